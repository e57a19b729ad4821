#!/usr/bin/env bash
# Set-up, build, and the batch program on the shipped example data with
# its scripted answers. Output files land in build/example-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target Tolvenard_2019_batch
rm -rf build/example-run && mkdir -p build/example-run
cp examples/*.rwl examples/*.lst build/example-run/ 2>/dev/null || true
cd build/example-run
../src/batch/Tolvenard_2019_batch < ../../examples/batch_answers.txt
