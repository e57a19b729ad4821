#!/usr/bin/env bash
# The shipped example of the single-file program: examples/nm046.rwl with
# examples/single_answers.txt, without an X display, ends normally with
# status 0, every answer used, and writes every file of the data set; the
# exit status of an abnormal end (a series with a gap) and of "/" tell
# those ends apart.
set -u
# In a sanitizer build, leaks of the plotting library are not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
program=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/nm046.rwl "$work"/
cd "$work"
env -u DISPLAY "$program" < "$examples/single_answers.txt" > stdout.txt 2> stderr.txt
status=$?
if [ "$status" -ne 0 ]; then echo "status $status"; cat stderr.txt; tail -20 stdout.txt; exit 1; fi
tail -c 100 stdout.txt | grep -q "Normal termination of Tolvenards_Version Tolvenards_2019" ||
  { echo "no normal end"; tail -20 stdout.txt; exit 1; }
grep -q "Total series read in:            8  1681  1969   289" stdout.txt || { echo "nm046 counts wrong"; exit 1; }
for suffix in _out_vTolvenards_2019.txt _STD_PTR_Data.txt _STD_PTR_Curves.txt _STD_PTR_Resids.txt \
              _SSF_PTR_Data.txt _SSF_PTR_Curves.txt _SSF_PTR_Resids.txt _Std_RBAR.txt _Ssf_RBAR.txt \
              _crns_col.txt _crns_tuc.txt _spectra.txt; do
  [ -s "nm046$suffix" ] || { echo "missing or empty: nm046$suffix"; exit 1; }
done
[ "$(wc -l < nm046_crns_col.txt)" -eq 290 ] || { echo "nm046_crns_col.txt: wrong line count"; exit 1; }
# The answer script is used up exactly: one line fewer ends the input at
# "Hit RETURN to Quit", which changes nothing.
head -n -1 "$examples/single_answers.txt" | env -u DISPLAY "$program" > /dev/null 2>&1 ||
  { echo "the script has answers to spare or too few"; exit 1; }
head -n -2 "$examples/single_answers.txt" | env -u DISPLAY "$program" > /dev/null 2>&1
[ $? -eq 1 ] || { echo "the script has answers to spare"; exit 1; }

printf 'GAP1    1701   100    -5   130   999\n' > gap.rwl
printf 'gap.rwl\n1\n\n' | "$program" > /dev/null 2>&1
[ $? -eq 2 ] || { echo "a gap does not end with status 2"; exit 1; }
printf '/\n' | "$program" > /dev/null 2>&1
[ $? -eq 4 ] || { echo "/ does not end with status 4"; exit 1; }
echo "single-file example ended normally"
