#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds, runs
# the whole suite, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests labelled tsan (the record-file tests,
# the threaded ones among them) under ThreadSanitizer, then each fuzz target
# briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)

scripts/build.sh release
(cd build/release && ctest -j"$jobs" --output-on-failure)

scripts/build.sh sanitize
(cd build/sanitize &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest -j"$jobs" --output-on-failure)

# A data race reported by the run-time or by the simulator ends the process
# that has it, and so fails the test.
scripts/build.sh tsan
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j"$jobs" -L tsan --output-on-failure)

if [[ -n "$(find fuzz -name '*_fuzz.cpp' -print -quit)" ]]; then
  scripts/build.sh fuzz
  scripts/fuzz_smoke.sh "${FUZZ_SECONDS:-10}"
fi
echo "all test runs passed"
