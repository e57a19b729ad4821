#!/usr/bin/env bash
# Set-up, build, and the single-file program on one shipped example data
# file with its scripted answers. Output files land in
# build/example-run-single/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target Tolvenards_2019
rm -rf build/example-run-single && mkdir -p build/example-run-single
cp examples/nm046.rwl build/example-run-single/
cd build/example-run-single
../src/single/Tolvenards_2019 < ../../examples/single_answers.txt
