#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out a program folder and starts the program on it.
# Usage: ./run.sh [PROGRAM_FOLDER]   (default: ./program, seeded from the demo data set when new)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALENT_BUILD_TESTS=OFF \
    -DCORVALENT_BUILD_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)" --target corvalent
folder=$(realpath -m "${1:-program}")
bash scripts/make-program-folder.sh "$folder"
cp build-run/corvalent "$folder/corvalent"
export CORVALENT_PROGRAM_DIR="$folder"
exec "$folder/corvalent"
