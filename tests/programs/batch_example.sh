#!/usr/bin/env bash
# The shipped example: the batch program on examples/datasets.lst with its
# answer script, without an X display, ends normally and writes every file
# of both data sets and the four collection files.
set -u
# In a sanitizer build, leaks of the plotting library are not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
program=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/*.rwl "$examples"/datasets.lst "$work"/
cd "$work"
env -u DISPLAY "$program" < "$examples/batch_answers.txt" > stdout.txt 2> stderr.txt
status=$?
if [ "$status" -ne 0 ]; then echo "status $status"; cat stderr.txt; tail -20 stdout.txt; exit 1; fi
grep -q "Normal termination of program Tolvenard_TolvenardsBatch" stdout.txt || { echo "no normal end"; tail -20 stdout.txt; exit 1; }
grep -q "Total series read in:            8  1681  1969   289" stdout.txt || { echo "nm046 counts wrong"; exit 1; }
grep -q "Total series read in:           35  1176  1963   788" stdout.txt || { echo "co021 counts wrong"; exit 1; }
for base in nm046 co021; do
  for suffix in _out_vTolvenardsBatch.txt _STD_PTR_Data.txt _STD_PTR_Curves.txt _STD_PTR_Resids.txt \
                _SSF_PTR_Data.txt _SSF_PTR_Curves.txt _SSF_PTR_Resids.txt _Std_RBAR.txt _Ssf_RBAR.txt \
                _crns_col.txt _crns_tuc.txt _spectra.txt; do
    [ -s "$base$suffix" ] || { echo "missing or empty: $base$suffix"; exit 1; }
  done
done
# One line per year of the span after the header, with the stabilized columns.
[ "$(wc -l < nm046_crns_col.txt)" -eq 290 ] || { echo "nm046_crns_col.txt: wrong line count"; exit 1; }
head -1 co021_crns_col.txt | grep -q "StdStb  SsfStb$" || { echo "co021_crns_col.txt: wrong header"; exit 1; }
# Each collection file holds both data sets' chronologies, nm046 first.
for file in STD_Crns.txt SSF_Crns.txt STDSTB_Crns.txt SSFSTB_Crns.txt; do
  first=$(grep -n "^nm046\." "$file" | head -1 | cut -d: -f1)
  second=$(grep -n "^co021\." "$file" | head -1 | cut -d: -f1)
  [ -n "$first" ] && [ -n "$second" ] && [ "$first" -lt "$second" ] || { echo "$file: data sets missing or out of order"; exit 1; }
done
echo "example run ended normally"
