#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh --sanitize AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DZARN_SANITIZE=ON -DZARN_BUILD_BENCH=OFF)
fi

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
# The same suite once more under a decimal-comma locale: file formats and
# sentences must not follow the user's number format.
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  echo "Running again under LC_ALL=de_DE.UTF-8"
  LC_ALL=de_DE.UTF-8 ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
fi
