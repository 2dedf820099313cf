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
scratch=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home" ProgramFiles="$scratch/programs" HLX_PROFILE="$scratch/profile.ini"
export HLX_HOSTS="$scratch/hosts" HLX_PROMPT_TERMINAL=0
mkdir -p "$HOME"

# The demo fixture and three files of 100-byte records: BIGF (filled with
# ROWS records), SMALLF (100) and NEWF (the write's target).
python3 - "$root/hostsim/fixtures/demo.json" "$scratch/fixture.json" <<'PY'
import json, sys
fixture = json.load(open(sys.argv[1]))
for name in ("BIGF", "SMALLF", "NEWF"):
    fixture["files"].append({"library": "HLXDATA", "name": name, "text": "Tool path", "format": name + "R",
        "ccsid": 37, "unique": False, "recordWait": 0,
        "fields": [{"name": "KEYNO", "type": "S", "length": 8, "decimals": 0},
                   {"name": "DATA", "type": "A", "length": 92}],
        "members": [{"name": name, "records": []}]})
json.dump(fixture, open(sys.argv[2], "w"))
PY
# ROWS rows of CSV with a header, as hlx write takes them and hlx read gives them.
python3 - "$rows" "$scratch/rows.csv" "$scratch/small.csv" "$scratch/write.csv" <<'PY'
import sys
rows = int(sys.argv[1])
def write(path, count):
    with open(path, "w", newline="") as out:
        out.write("KEYNO,DATA\r\n")
        for k in range(1, count + 1):
            out.write("%d,Record %d of the tool path benchmark %s\r\n" % (k, k, "ABCDEFGHIJ"[k % 10] * 20))
write(sys.argv[2], rows)
write(sys.argv[3], 100)
write(sys.argv[4], 100000)
PY

"$build/bin/halixsim" --data "$scratch/host" --fixture "$scratch/fixture.json" --port-offset auto \
  >"$scratch/sim.out" 2>"$scratch/sim.err" &
sim_pid=$!
for _ in $(seq 1 100); do
  grep -q ready "$scratch/sim.out" 2>/dev/null && break
  sleep 0.1
done
offset=$(sed -n 's/^halixsim ready .* offset=\([0-9]*\)$/\1/p' "$scratch/sim.out")
[[ -n "$offset" ]] || { cat "$scratch/sim.err"; exit 1; }
echo "BENCH 127.0.0.1 $offset" > "$HLX_HOSTS"
hlx=("$build/bin/hlx")
login=(--user HLXDEMO --password-stdin)

# hlx_in FILE ARGS...: hlx with the password line and FILE on standard input.
hlx_in() {
  local input=$1
  shift
  { echo DEMOPASS; [[ -n "$input" ]] && cat "$input"; } | "${hlx[@]}" "$@"
}
# median SECONDS...: the middle one of three.
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
# seconds COMMAND...: the wall time of one run.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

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
