#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the program on its
# bundled demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ -x build/app/ZARN ]; then
  exec build/app/ZARN "$@"
fi
echo "The main program (ZARN) is not built yet: this step of the project has the"
echo "libraries and their tests only. Running the test suite instead."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir build -j "$(nproc)" --output-on-failure
