"""The fixtures of the halix package's tests: a sandbox folder standing in
for HOME and the run-time's files, and one halixsim of the session's own
(the demo host plus a file of every field kind), named HALIX in the hosts
table. HLX_BUILD_DIR names the build tree (its bin/ and lib/)."""

import json
import os
import selectors
import shutil
import subprocess
import sys
import tempfile

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.environ.get("HLX_BUILD_DIR") or os.path.join(SOURCE, "build", "release")
PASSWORD = "DEMOPASS"  # the demo fixture's user HLXDEMO

# The sandbox is set before halix is imported: the run-time reads its
# settings once.
_SANDBOX = tempfile.mkdtemp(prefix="halix-tests-")
for folder in ("home", "home/.config", "home/.local/share", "ProgramFiles", "windows", "c"):
    os.makedirs(os.path.join(_SANDBOX, folder), exist_ok=True)
os.environ.update({
    "HOME": os.path.join(_SANDBOX, "home"),
    "XDG_CONFIG_HOME": os.path.join(_SANDBOX, "home/.config"),
    "XDG_DATA_HOME": os.path.join(_SANDBOX, "home/.local/share"),
    "ProgramFiles": os.path.join(_SANDBOX, "ProgramFiles"),
    "windir": os.path.join(_SANDBOX, "windows"),
    "SystemDrive": os.path.join(_SANDBOX, "c"),
    "HLX_PROFILE": os.path.join(_SANDBOX, "profile.ini"),
    "HLX_HOSTS": os.path.join(_SANDBOX, "hosts"),
    "HLX_PROMPT_TERMINAL": "0",
    "HLX_LIBRARY_PATH": os.path.join(BUILD, "lib"),
})
for name in ("QUILDIR", "MERCDIR", "CODECACHEDIR", "HLX_ANSI_CODEPAGE", "HLX_MSGDIR", "HLX_PROMPT_RESPONDER",
             "HLX_CONNECT_TIMEOUT_MS", "HLX_RECEIVE_TIMEOUT_MS", "HLX_TLS_CA", "HLX_TRACE", "HLX_TRACE_FILE",
             "LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"):
    os.environ.pop(name, None)
sys.path.insert(0, os.path.join(SOURCE, "python"))

# A file of every field kind, beside the demo host's files.
KINDS_FILE = {
    "library": "HLXDATA", "name": "KINDSF", "text": "Every field kind", "format": "KINDSR", "ccsid": 37,
    "unique": True,
    "fields": [
        {"name": "KNO", "type": "B", "length": 9, "text": "Binary, 4 bytes"},
        {"name": "KSHORT", "type": "B", "length": 4, "text": "Binary, 2 bytes"},
        {"name": "KNAME", "type": "A", "length": 12, "text": "Character"},
        {"name": "KZONED", "type": "S", "length": 5, "decimals": 2, "text": "Zoned"},
        {"name": "KPACKED", "type": "P", "length": 7, "decimals": 3, "text": "Packed"},
        {"name": "KDATE", "type": "L", "text": "Date"},
        {"name": "KTIME", "type": "T", "text": "Time"},
        {"name": "KSTAMP", "type": "Z", "text": "Timestamp"},
        {"name": "KRAW", "type": "A", "length": 4, "ccsid": 65535, "text": "Bytes"},
        {"name": "KNOTE", "type": "A", "length": 10, "nullable": True, "text": "Null-capable"},
    ],
    "keys": ["KNO"],
    "members": [{"name": "KINDSF", "records": [
        {"KNO": 1, "KSHORT": -7, "KNAME": "First", "KZONED": "-12.50", "KPACKED": "1234.567",
         "KDATE": "2024-02-29", "KTIME": "23.59.58", "KSTAMP": "2024-02-29-23.59.58.123456",
         "KRAW": "AB12", "KNOTE": "note"},
        {"KNO": 2, "KSHORT": 300, "KNAME": "Second", "KZONED": "0.00", "KPACKED": "-0.001",
         "KDATE": "1999-12-31", "KTIME": "00.00.00", "KSTAMP": "1999-12-31-00.00.00.000000",
         "KRAW": "\u0000\u0000\u0000\u0000", "KNOTE": None},
    ]}],
}


class Simulator:
    """A halixsim with its own data folder; `offset` its port offset."""

    def __init__(self, folder, fixture):
        self.log_path = os.path.join(folder, "halixsim.log")
        log = open(self.log_path, "ab")
        self.process = subprocess.Popen(
            [os.path.join(BUILD, "bin", "halixsim"), "--port-offset", "auto", "--data", os.path.join(folder, "data"),
             "--fixture", fixture], stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL)
        log.close()
        line = self._ready_line()
        if not line.startswith("halixsim ready") or " offset=" not in line:
            self.stop()
            raise RuntimeError("halixsim did not start: %r; %s" % (line, open(self.log_path).read()))
        self.offset = int(line.rsplit(" offset=", 1)[1].split()[0])

    def _ready_line(self):
        selector = selectors.DefaultSelector()
        selector.register(self.process.stdout, selectors.EVENT_READ)
        line = b""
        while selector.select(timeout=30):
            byte = os.read(self.process.stdout.fileno(), 1)
            if not byte or byte == b"\n":
                break
            line += byte
        selector.close()
        return line.decode("utf-8", "replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


@pytest.fixture(scope="session")
def sandbox():
    yield _SANDBOX
    if not os.environ.get("HLX_KEEP_SANDBOX"):
        shutil.rmtree(_SANDBOX, ignore_errors=True)


@pytest.fixture(scope="session")
def host(sandbox):
    """The session's halixsim, HALIX in the hosts table."""
    with open(os.path.join(SOURCE, "hostsim", "fixtures", "demo.json"), encoding="utf-8") as demo:
        fixture = json.load(demo)
    fixture["files"].append(KINDS_FILE)
    path = os.path.join(sandbox, "fixture.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(fixture, out)
    simulator = Simulator(sandbox, path)
    with open(os.environ["HLX_HOSTS"], "w", encoding="ascii") as hosts:
        hosts.write("HALIX 127.0.0.1 %d\n" % simulator.offset)
    yield simulator
    simulator.stop()


@pytest.fixture(scope="session")
def conn(host):
    """A connection of the session, signed on as HLXDEMO."""
    import halix
    connection = halix.connect("HALIX", user="HLXDEMO", password=PASSWORD)
    yield connection
    connection.close()
