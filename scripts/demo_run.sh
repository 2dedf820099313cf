#!/usr/bin/env bash
# Runs the demo against an already built tree: scripts/demo_run.sh BUILD_DIR
# Starts the host simulator with the demo fixture in a scratch folder, runs
# the demo client against the run-time libraries (the main job: records
# written, read, changed and committed over DDM, a host program, host
# commands, conversions), soaks the simulator briefly and stops it, starts
# it again on the same store to show what was committed is kept, then shows
# the error log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
scratch=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

export HOME="$scratch/home" ProgramFiles="$scratch/ProgramFiles" HLX_PROFILE="$scratch/profile.ini"
export HLX_HOSTS="$scratch/hosts"
shared="$ProgramFiles/Norvex/Shared Files"
mkdir -p "$HOME" "$shared" "$scratch/app"

# The simulator picks a port offset where all its ports are free and below
# the system's outgoing ports, and names it at the end of its ready line.
# start_sim OFFSET-OPTION [FIXTURE-OPTIONS...]: starts halixsim on the store
# of the scratch folder and waits for its ready line.
start_sim() {
  "$build/bin/halixsim" --data "$scratch/host" --port-offset "$@" >"$scratch/sim.out" 2>>"$scratch/sim.err" &
  sim_pid=$!
  for _ in $(seq 1 100); do
    grep -q "ready" "$scratch/sim.out" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$scratch/sim.err"; exit 1; }
    sleep 0.1
  done
  cat "$scratch/sim.out"
  offset=$(sed -n 's/^halixsim ready .* offset=\([0-9]*\)$/\1/p' "$scratch/sim.out")
  [[ -n "$offset" ]] || { echo "halixsim did not get ready"; cat "$scratch/sim.err"; exit 1; }
}

echo "== Starting halixsim (demo fixture, port offset chosen by the simulator)"
start_sim auto --fixture "$root/hostsim/fixtures/demo.json"

# The workstation's configuration: the hosts table of the transport
# stand-ins, the TCP server table and the application's alias file.
echo "HALIXSIM 127.0.0.1 $offset" > "$HLX_HOSTS"
printf 'HALIXSIM   # the host simulator\n# a comment line\n' > "$shared/FVDCTCP.TXT"
cat > "$scratch/app/demo.RST" <<'RST'
DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIXSIM) NETWORK_PROTOCOL(*TCP)
              TEXT(The host simulator)
DEFINE_FILE FILE_ALIAS_NAME(CUST) REMOTE_FILE_NAME(CUSTF) SERVER_ALIAS_NAME(MAIN)
            TEXT(Customer master file)
DEFINE_PROGRAM PROGRAM_ALIAS_NAME(PAY) REMOTE_PROGRAM_NAME(PAYCALC) SERVER_ALIAS_NAME(MAIN)
DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(MAIN) LOCK_LEVEL(*CHG)
RST

# The demo fixture's user (test data of the simulator, not a secret).
export HLX_DEMO_USER=HLXDEMO HLX_DEMO_PASSWORD=DEMOPASS
(cd "$scratch/app" && "$build/bin/demo_client" demo)

# Host API services: the job's libraries, the programs of HLXDEMO and the
# system date format (the demo fixture's user; test data, not a secret).
echo "== Host API services (hapi_lists_example)"
HLX_USER=HLXDEMO HLX_PASSWORD=DEMOPASS "$build/bin/hapi_lists_example" HALIXSIM HLXDEMO

# Database file information: the record formats of the rich file TOOLREF,
# every attribute of its field REFNAME and its key fields in key order.
echo "== Database file information (recl_fields_example)"
CODECACHEDIR="$scratch/cache" HLX_USER=HLXDEMO HLX_PASSWORD=DEMOPASS \
  "$build/bin/recl_fields_example" HALIXSIM HLXDATA TOOLREF REFNAME

echo "== Soaking halixsim briefly (connects, disconnects, random bytes)"
"$root/scripts/hostsim_soak.sh" "$offset" 20
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=
echo "== Starting halixsim again on the same store (no fixture)"
start_sim "$offset"
(cd "$scratch/app" && "$build/bin/demo_client" demo --check)
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=
echo "== halixsim log (last lines)"
tail -5 "$scratch/sim.err"
echo "== Error log: $shared/FVDCERRS.LOG"
cat "$shared/FVDCERRS.LOG"
