"""The timing half of halix_read.sh: halix_read.py HLX LOCATION FILE ROWS.
Reads FILE three times each way and prints the medians in records per
second: halix iterating the file into dicts, and hlx read --format csv into
csv.DictReader (the tool's start and sign-on counted, as a script pays
them)."""

import csv
import io
import statistics
import subprocess
import sys
import time

import halix

PASSWORD = "DEMOPASS"  # the demo host's user HLXDEMO


def with_halix(connection, name):
    count = 0
    with connection.open(name) as records:
        for record in records:
            count += 1
    return count, record


def with_hlx_csv(hlx, location, name):
    tool = subprocess.Popen([hlx, "read", location, name, "--format", "csv", "--user", "HLXDEMO", "--password-stdin"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    tool.stdin.write((PASSWORD + "\n").encode())
    tool.stdin.close()
    count = 0
    for row in csv.DictReader(io.TextIOWrapper(tool.stdout, encoding="utf-8", newline="")):
        count += 1
    if tool.wait() != 0:
        raise SystemExit("hlx read failed")
    return count, row


def timed(function, *args):
    start = time.perf_counter()
    count, last = function(*args)
    return time.perf_counter() - start, count, last


def main():
    hlx, location, name, rows = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    connection = halix.connect(location, user="HLXDEMO", password=PASSWORD)
    package, tool = [], []
    for _ in range(3):
        seconds, count, last_record = timed(with_halix, connection, name)
        assert count == rows, count
        package.append(seconds)
        seconds, count, last_row = timed(with_hlx_csv, hlx, location, name)
        assert count == rows, count
        tool.append(seconds)
    assert str(last_record["KEYNO"]) == last_row["KEYNO"] and last_record["DATA"] == last_row["DATA"]
    a, b = statistics.median(package), statistics.median(tool)
    print("halix, records into dicts           %9.0f records/s  (%.3f s for %d)" % (rows / a, a, rows))
    print("hlx read --format csv | DictReader  %9.0f records/s  (%.3f s for %d)" % (rows / b, b, rows))
    print("ratio halix / csv                   %9.2f" % (b / a))
    connection.close()


if __name__ == "__main__":
    main()
