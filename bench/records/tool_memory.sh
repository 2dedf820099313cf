#!/usr/bin/env bash
# hlx's memory and its own CPU time on large files (not part of the tests;
# release build): bench/records/tool_memory.sh [BUILD_DIR [ROWS]]
#   - hlx write of ROWS (1,000,000) rows of 113-byte records: its peak
#     resident memory (it converts every row before the first is sent, into
#     a temporary file: the memory stays that of a few blocks, whatever the
#     input's size), and hlx write --format text's streamed sibling, hlx read
#     --format text of the same file;
#   - hlx read --format csv of the ROWS records: hlx's own CPU time (user and
#     system) beside the simulator's for the same read.
# Needs GNU time (/usr/bin/time).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
rows=${2:-1000000}
DATA_LENGTH=105  # 113-byte records
source "$root/bench/records/tool_bench_host.sh"
rows_csv "$rows" "$scratch/rows.csv"
{ echo DEMOPASS; cat "$scratch/rows.csv"; } >"$scratch/write.in"
echo DEMOPASS >"$scratch/password"

# Runs COMMAND... under GNU time; then peak_mb and cpu_seconds (user and
# system) tell its figures.
measured() { /usr/bin/time -f '%M %U %S' -o "$scratch/time.txt" "$@"; }
peak_mb() { awk '{ printf "%.1f", $1 / 1024 }' "$scratch/time.txt"; }
cpu_seconds() { awk '{ printf "%.2f", $2 + $3 }' "$scratch/time.txt"; }
# The simulator's CPU seconds so far.
sim_cpu() { awk '{ printf "%.2f", ($14 + $15) / 100 }' "/proc/$sim_pid/stat"; }

measured "${hlx[@]}" write BENCH HLXDATA/BIGF "${login[@]}" <"$scratch/write.in" >/dev/null
write_mb=$(peak_mb) write_cpu=$(cpu_seconds)
measured "${hlx[@]}" read BENCH HLXDATA/BIGF "${login[@]}" <"$scratch/password" >/dev/null
text_mb=$(peak_mb) text_cpu=$(cpu_seconds)
before=$(sim_cpu)
measured "${hlx[@]}" read BENCH HLXDATA/BIGF --format csv "${login[@]}" <"$scratch/password" >"$scratch/read.csv"
after=$(sim_cpu)
read_mb=$(peak_mb) read_cpu=$(cpu_seconds)
cmp -s "$scratch/read.csv" "$scratch/rows.csv" || echo "note: hlx read's CSV differs from the rows written"
input_mb=$(awk -v b="$(stat -c %s "$scratch/rows.csv")" 'BEGIN { printf "%.0f", b / 1048576 }')
printf 'hlx write of %s rows (%s MB of CSV): peak resident %s MB, CPU %s s\n' "$rows" "$input_mb" "$write_mb" "$write_cpu"
printf 'hlx read --format text of them:        peak resident %s MB, CPU %s s\n' "$text_mb" "$text_cpu"
printf 'hlx read --format csv of them:         hlx CPU %s s, halixsim CPU %s s, peak resident %s MB\n' \
  "$read_cpu" "$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.2f", b - a }')" "$read_mb"
