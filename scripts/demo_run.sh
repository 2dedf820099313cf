#!/usr/bin/env bash
# Runs the demo against an already built tree: scripts/demo_run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ProgramFiles="$scratch/ProgramFiles" HOME="$scratch/home" HLX_PROFILE="$scratch/profile.ini"
mkdir -p "$ProgramFiles" "$HOME"
shared="$ProgramFiles/Norvex/Shared Files"
mkdir -p "$shared"
printf 'HALIXSIM   # the host simulator\n# a comment line\nHOSTB\n' > "$shared/FVDCTCP.TXT"

echo "== TCP server table: $shared/FVDCTCP.TXT"
"$build/bin/log_error_example" "demo: first entry" "demo: second entry"
echo "== Error log: $shared/FVDCERRS.LOG"
cat "$shared/FVDCERRS.LOG"
