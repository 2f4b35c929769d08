#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to furlong
# (for example --headless --run-for 60).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target furlong
exec ./build/app/furlong "$@"
