#!/usr/bin/env bash
# The tool's own path beside the sqlite3 shell, measured in the same run (not
# part of the tests; release build): bench/records/tool_path.sh [BUILD_DIR [ROWS]]
#   - hlx write of 100,000 CSV rows (100-byte records) against the sqlite3
#     shell's .import of the same rows into a local table,
#   - hlx read --format csv of ROWS (1,000,000) records against the sqlite3
#     shell's CSV export of the same rows from a local table,
#   - the cold open: hlx read --limit 1 of the file of ROWS records against
#     one of 100 records, and the system calls of that run (strace -c -f).
# Each figure is the median of three runs, wall clock; ratios are hlx / the
# reference. Needs sqlite3 and strace (scripts/setup.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
rows=${2:-1000000}
DATA_LENGTH=92  # 100-byte records
source "$root/bench/records/tool_bench_host.sh"
rows_csv "$rows" "$scratch/rows.csv"
rows_csv 100 "$scratch/small.csv"
rows_csv 100000 "$scratch/write.csv"

hlx_in "$scratch/rows.csv" write BENCH HLXDATA/BIGF "${login[@]}" >/dev/null
hlx_in "$scratch/small.csv" write BENCH HLXDATA/SMALLF "${login[@]}" >/dev/null
sqlite3 "$scratch/local.db" ".import --csv $scratch/rows.csv t"

write_once() { hlx_in "$scratch/write.csv" write BENCH HLXDATA/NEWF "${login[@]}"; }
import_once() { rm -f "$scratch/import.db"; sqlite3 "$scratch/import.db" ".import --csv $scratch/write.csv t"; }
read_once() { hlx_in "" read BENCH HLXDATA/BIGF --format csv "${login[@]}" >"$scratch/read.csv"; }
export_once() { sqlite3 -csv -header "$scratch/local.db" "SELECT * FROM t" >"$scratch/export.csv"; }
first_big() { hlx_in "" read BENCH HLXDATA/BIGF --limit 1 "${login[@]}"; }
first_small() { hlx_in "" read BENCH HLXDATA/SMALLF --limit 1 "${login[@]}"; }

declare -a w i r e b s
for n in 1 2 3; do
  w+=("$(seconds write_once)"); i+=("$(seconds import_once)")
  r+=("$(seconds read_once)"); e+=("$(seconds export_once)")
  b+=("$(seconds first_big)"); s+=("$(seconds first_small)")
done
cmp -s "$scratch/read.csv" "$scratch/rows.csv" || echo "note: hlx read's CSV differs from the rows written"
W=$(median "${w[@]}") I=$(median "${i[@]}") R=$(median "${r[@]}") E=$(median "${e[@]}")
B=$(median "${b[@]}") S=$(median "${s[@]}")
printf 'hlx write of 100000 rows       %7.3f s   sqlite3 .import %7.3f s   ratio %s\n' "$W" "$I" "$(ratio "$W" "$I")"
printf 'hlx read --format csv of %s %7.3f s   sqlite3 export  %7.3f s   ratio %s\n' "$rows" "$R" "$E" "$(ratio "$R" "$E")"
printf 'hlx read --limit 1, %s rec %6.3f s   of 100 records  %7.3f s   ratio %s\n' "$rows" "$B" "$S" "$(ratio "$B" "$S")"
echo DEMOPASS >"$scratch/password"
strace -f -c -o "$scratch/strace.txt" "${hlx[@]}" read BENCH HLXDATA/BIGF --limit 1 "${login[@]}" \
  <"$scratch/password" >/dev/null
echo "system calls of that cold open: $(awk '$NF == "total" {print ($(NF-1) ~ /^[0-9]+$/ && NF == 6) ? $(NF-2) : $(NF-1)}' "$scratch/strace.txt")"
cat "$scratch/strace.txt" >&2
