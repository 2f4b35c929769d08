#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# A bounded fuzz run of the encrypted preference layer (clang's libFuzzer).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFURLONG_FUZZ=ON \
  -DFURLONG_FUZZ_SECONDS=30 -DFURLONG_WITH_SDL=OFF > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_prefs_serializer
ctest --test-dir build-fuzz -R '^fuzz_' --output-on-failure
