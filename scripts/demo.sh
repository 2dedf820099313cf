#!/usr/bin/env bash
# The main job: builds the project and runs the demo. Until the host simulator
# and the host calls exist, the demo shows the run-time's configuration and
# error log working in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release >/dev/null
exec scripts/demo_run.sh build/release
