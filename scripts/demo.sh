#!/usr/bin/env bash
# The main job: builds the project and runs the demo against the host
# simulator, in a scratch folder (see scripts/demo_run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release >/dev/null
exec scripts/demo_run.sh build/release
