#!/usr/bin/env bash
# The Python package halix reading records into dicts beside hlx read
# --format csv piped into Python's csv.DictReader, in the same run (not part
# of the tests; release build): bench/python/halix_read.sh [BUILD_DIR [ROWS]]
# ROWS (1,000,000) records of 100 bytes (KEYNO zoned 8, DATA 92 characters)
# are written once with hlx write; each figure is the median of three
# reads, in records per second. The package should be at least as fast.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
rows=${2:-1000000}
DATA_LENGTH=92  # 100-byte records
source "$root/bench/records/tool_bench_host.sh"
rows_csv "$rows" "$scratch/rows.csv"
hlx_in "$scratch/rows.csv" write BENCH HLXDATA/BIGF "${login[@]}" >/dev/null
HLX_LIBRARY_PATH="$build/lib" PYTHONPATH="$root/python" PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 "$root/bench/python/halix_read.py" "$build/bin/hlx" BENCH HLXDATA/BIGF "$rows"
