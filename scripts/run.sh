#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the program on its
# bundled demo data (the installed-data folder falls back to data/ of this
# tree). The program opens on the desktop's display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
exec build/app/ZARN "$@"
