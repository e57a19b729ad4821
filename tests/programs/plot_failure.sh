#!/usr/bin/env bash
# A plot the plotting library cannot draw (at the first plot menu: max. x
# 1e30, then save) is answered at the menu, and the run goes on to its
# normal end, writing every file as a run without that detour does. It
# used to end the process from inside the library with status 1, the
# report left empty.
set -u
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
program=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run <name> <answers...>: the batch program on nm046, headless, each
# answer a line, then empty lines for every question left.
run() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  cp "$data/nm046.rwl" "$dir"/
  echo nm046.rwl > "$dir/list.txt"
  { printf '%s\n' "$@"; yes '' | head -n 400; } > "$dir/answers.txt"
  (cd "$dir" && env -u DISPLAY timeout 300 "$program" < answers.txt > stdout.txt 2> stderr.txt; echo $? > status)
}

empty12=("" "" "" "" "" "" "" "" "" "" "" "")
run plain list.txt
run detour list.txt "${empty12[@]}" 14 1e30 s x.ps

for name in plain detour; do
  status=$(cat "$work/$name/status")
  if [ "$status" -ne 0 ]; then echo "$name run: status $status"; cat "$work/$name/stderr.txt"; exit 1; fi
done
if grep -q "PLPLOT ERROR" "$work/detour/stderr.txt"; then echo "the library's error reached the console:"; cat "$work/detour/stderr.txt"; exit 1; fi
grep -q "Plot file x.ps not saved." "$work/detour/stderr.txt" || { echo "no notice of the lost save:"; cat "$work/detour/stderr.txt"; exit 1; }
[ ! -e "$work/detour/x.ps" ] || { echo "x.ps was left behind"; exit 1; }
for file in "$work"/plain/*; do
  name=$(basename "$file")
  case "$name" in answers.txt|stdout.txt|stderr.txt|status) continue ;; esac
  cmp -s "$file" "$work/detour/$name" || { echo "$name differs from the run without the detour"; exit 1; }
done
echo "plot failure answered at the menu; every output file as without it"
