#!/usr/bin/env bash
# Installs what is needed, builds the program (only the program and the
# libraries it needs: no tests, no benchmarks) and starts it on its
# bundled demo data (the installed-data folder falls back to data/ of this
# tree). The program opens on the desktop's display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target ZARN
exec build/app/ZARN "$@"
