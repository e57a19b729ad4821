#!/usr/bin/env bash
# The README's instructions for reading the chronology files, run as
# written on the batch example's outputs: the column table with
# read.table, one Tucson block cut out with awk and read by columns with
# read.fwf, and one data set's block of a collection file; each must give
# the years, indices and depths of the column table. Skipped (77) where R
# is not installed.
set -u
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
program=$1
examples=$2
readme=$3
command -v Rscript > /dev/null || { echo "Rscript is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/*.rwl "$examples"/datasets.lst "$work"/
cd "$work"
env -u DISPLAY "$program" < "$examples/batch_answers.txt" > stdout.txt 2> stderr.txt ||
  { echo "the example run failed"; cat stderr.txt; exit 1; }

# The README's code lines (indented by four blanks), by their first words.
code() { grep -E "^    $1" "$readme" | sed 's/^    //'; }
awk_block=$(code "awk 'substr\\(\\\$0, 83, 6\\)")
r_table=$(code "col <- read.table")
r_block=$(code "(blk|decade|index|depth|year|keep|crn) <- ")
[ -n "$awk_block" ] && [ -n "$r_table" ] && [ "$(echo "$r_block" | wc -l)" -eq 7 ] ||
  { echo "README: reading instructions not found"; exit 1; }
awk_collected=$(code "awk 'substr\\(\\\$0, 1, 6\\)")
[ -n "$awk_collected" ] || { echo "README: collection-file instruction not found"; exit 1; }

eval "$awk_block" || exit 1
eval "$awk_collected" || exit 1
cat > check.R <<REOF
$r_table
$r_block
m <- match(crn\$year, col\$Year)
stopifnot(nrow(crn) == 289, min(crn\$year) == 1681, max(crn\$year) == 1969, !anyNA(m),
          all(abs(crn\$index - col\$SsfCrn[m]) < 1e-9), all(crn\$depth == col\$SSize[m]))
col <- read.table("co021_crns_col.txt", header = TRUE)
$(echo "$r_block" | sed 's/"nm046_ssfcrn.txt"/"co021_ssfcrn.txt"/; s/, skip = 2)/)/')
m <- match(crn\$year, col\$Year)
stopifnot(nrow(crn) == 788, !anyNA(m), all(abs(crn\$index - col\$SsfCrn[m]) < 1e-9), all(crn\$depth == col\$SSize[m]))
cat("read as the README says\n")
REOF
Rscript check.R
