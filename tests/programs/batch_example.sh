#!/usr/bin/env bash
# The shipped example: the batch program on examples/datasets.lst with its
# answer script ends normally and writes a report for every data set.
set -u
program=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/*.rwl "$examples"/datasets.lst "$work"/
cd "$work"
"$program" < "$examples/batch_answers.txt" > stdout.txt 2> stderr.txt
status=$?
if [ "$status" -ne 0 ]; then echo "status $status"; cat stderr.txt; tail -20 stdout.txt; exit 1; fi
grep -q "Normal termination of program Tolvenard_TolvenardsBatch" stdout.txt || { echo "no normal end"; tail -20 stdout.txt; exit 1; }
for report in nm046_out_vTolvenardsBatch.txt co021_out_vTolvenardsBatch.txt; do
  grep -q "TOTAL SERIES READ IN:" "$report" || { echo "report $report incomplete"; exit 1; }
done
grep -q "Total series read in:            8  1681  1969   289" stdout.txt || { echo "nm046 counts wrong"; exit 1; }
grep -q "Total series read in:           35  1176  1963   788" stdout.txt || { echo "co021 counts wrong"; exit 1; }
echo "example run ended normally"
