#!/usr/bin/env bash
# A program whose console input ends at a prompt stops with status 1, a
# message on standard error, and the files it had opened closed.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$program" < /dev/null > stdout.txt 2> stderr.txt
status=$?
if [ "$status" -ne 1 ]; then echo "expected status 1, got $status"; exit 1; fi
grep -q "Console input ended" stderr.txt || { echo "no end-of-input message on stderr:"; cat stderr.txt; exit 1; }
echo "end of input handled: status $status"
