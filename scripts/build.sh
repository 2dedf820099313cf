#!/usr/bin/env bash
# Configures and builds one variant: scripts/build.sh [release|sanitize|tsan|fuzz]
# into build/<variant>.
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-release}
# Debug information is line tables only (-g1): enough for file and line in
# backtraces and sanitizer reports, and it compiles and links a good deal
# faster than full debug information.
case "$variant" in
  release)  args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  sanitize) args=(-DCMAKE_BUILD_TYPE=Debug -DHLX_SANITIZE=ON -DHLX_BUILD_BENCH=OFF
                  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1) ;;
  tsan)     args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHLX_SANITIZE_THREADS=ON -DHLX_BUILD_BENCH=OFF
                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1") ;;
  fuzz)     args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHLX_FUZZ=ON -DHLX_BUILD_TESTS=OFF
                  -DHLX_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  *) echo "usage: $0 [release|sanitize|tsan|fuzz]" >&2; exit 2 ;;
esac
# A compiler cache, when the machine has one, makes rebuilds of other checkouts
# of the same sources cheap; the build does not depend on it.
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "build/$variant" -G Ninja "${args[@]}" >/dev/null
# The fuzz variant needs only the fuzz programs, the tsan variant the tests
# labelled tsan (the record-file tests, the threaded ones among them, and the
# error log's) and what they run; everything else is built and tested by the
# other two.
targets=()
[[ $variant == fuzz ]] && targets=(--target fuzz_targets)
[[ $variant == tsan ]] && targets=(--target hostcomm_record_file_tests hostcomm_base_tests)
cmake --build "build/$variant" "${targets[@]}"
