# Sourced by the benchmarks of hlx and halix (tool_path.sh, tool_memory.sh,
# bench/python/halix_read.sh): a scratch folder and sandboxed settings, the
# demo fixture with three more files of KEYNO (zoned 8) and DATA
# (characters, DATA_LENGTH long) - BIGF, SMALLF and NEWF -, a halixsim
# serving them as BENCH, and helpers:
#   hlx_in FILE ARGS...   hlx with the password line and FILE on standard input
#   median SECONDS...     the middle one of three
#   seconds COMMAND...    the wall time of one run
#   ratio A B             A / B
# Expects root, build and DATA_LENGTH set; sets scratch, sim_pid, hlx, login.
scratch=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home" ProgramFiles="$scratch/programs" HLX_PROFILE="$scratch/profile.ini"
export XDG_CONFIG_HOME="$scratch/home/.config" HLX_HOSTS="$scratch/hosts" HLX_PROMPT_TERMINAL=0
unset LC_ALL LC_CTYPE LANG HLX_ANSI_CODEPAGE
mkdir -p "$HOME"

python3 - "$root/hostsim/fixtures/demo.json" "$scratch/fixture.json" "$DATA_LENGTH" <<'PY'
import json, sys
fixture = json.load(open(sys.argv[1]))
for name in ("BIGF", "SMALLF", "NEWF"):
    fixture["files"].append({"library": "HLXDATA", "name": name, "text": "Tool benchmark", "format": name + "R",
        "ccsid": 37, "unique": False, "recordWait": 0,
        "fields": [{"name": "KEYNO", "type": "S", "length": 8, "decimals": 0},
                   {"name": "DATA", "type": "A", "length": int(sys.argv[3])}],
        "members": [{"name": name, "records": []}]})
json.dump(fixture, open(sys.argv[2], "w"))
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

hlx_in() {
  local input=$1
  shift
  { echo DEMOPASS; [[ -n "$input" ]] && cat "$input"; } | "${hlx[@]}" "$@"
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# rows_csv COUNT FILE: COUNT rows with a header as hlx write takes them and
# hlx read gives them, each DATA DATA_LENGTH characters at most.
rows_csv() {
  python3 - "$1" "$2" "$DATA_LENGTH" <<'PY'
import sys
count, path, length = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
with open(path, "w", newline="") as out:
    out.write("KEYNO,DATA\r\n")
    for k in range(1, count + 1):
        data = ("Record %d of the tool benchmark " % k) + "ABCDEFGHIJ"[k % 10] * length
        out.write("%d,%s\r\n" % (k, data[:length].rstrip()))
PY
}
