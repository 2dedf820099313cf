"""Connecting: the host's CCSID and release, and the errors of a sign-on
refused and of a host that cannot be reached. A sign-on is one per
location and process, so the refusals are tried in processes of their
own."""

import os
import subprocess
import sys

import pytest

import halix
from conftest import BUILD, SOURCE

_REFUSAL = """
import sys
sys.path.insert(0, %r)
import halix
try:
    halix.connect("HALIX", user=sys.argv[1], password=sys.argv[2])
    print("connected")
except halix.SecurityError as error:
    print(type(error).__name__, error.reason, error.return_code)
"""


def test_connection_tells_the_host_job_ccsid_and_release(conn):
    assert conn.host_ccsid == 37          # HLXDEMO's job CCSID in the demo host
    assert conn.version == (7, 4, 0)      # the simulator's default release
    assert str(conn.version) == "V7R4M0"
    assert conn.version >= (7, 1)


def test_the_runtime_names_its_version(host):
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as project:
        declared = next(line for line in project if line.startswith("project(")).split("VERSION ")[1].split()[0]
    assert halix.runtime_version() == declared


def test_a_connection_works_as_a_context_manager(host):
    with halix.connect("HALIX", user="HLXDEMO", password="DEMOPASS", timeout=30) as connection:
        with connection.open("HLXDATA/CUSTF") as customers:
            assert customers.read(1)[0]["CUSNAME"] == "Acme Tools"
    with pytest.raises(halix.InterfaceError):
        connection.open("HLXDATA/CUSTF")


@pytest.mark.parametrize("user, password, reason", [
    ("HLXDEMO", "WRONG", halix.REASON_PASSWORD_INCORRECT),
    ("NOBODY", "WHOEVER", halix.REASON_USER_UNKNOWN),
    ("HLXOFF", "OFFPASS", halix.REASON_USER_DISABLED),
])
def test_a_refused_sign_on_is_a_security_error_with_its_reason(host, user, password, reason):
    script = _REFUSAL % os.path.join(SOURCE, "python")
    run = subprocess.run([sys.executable, "-c", script, user, password], capture_output=True, text=True,
                         timeout=120)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["SecurityError"] + reason.split() + ["10"]


def test_an_unknown_location_is_a_connection_error(host):
    with pytest.raises(halix.ConnectionError) as raised:
        halix.connect("NOWHERE", user="HLXDEMO", password="DEMOPASS")
    assert raised.value.return_code == 2001


def test_the_errors_form_one_hierarchy():
    for kind in (halix.InterfaceError, halix.ConnectionError, halix.SecurityError, halix.HostError,
                 halix.DataError, halix.NotFound):
        assert issubclass(kind, halix.Error)
    assert issubclass(halix.NotFound, halix.HostError)


def test_a_server_alias_of_an_rst_file_names_the_location(host, tmp_path):
    rst = tmp_path / "HOSTS.RST"
    rst.write_text("DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(HALIX) NETWORK_PROTOCOL(*TCP)\n")
    with halix.connect("MAIN", user="HLXDEMO", password="DEMOPASS", rst=rst) as connection:
        assert connection.location == "HALIX"
        assert connection.host_ccsid == 37
    with pytest.raises(halix.InterfaceError) as raised:
        halix.connect("OTHER", user="HLXDEMO", password="DEMOPASS", rst=rst)
    assert raised.value.return_code == 17


_STORED = """
import sys
sys.path.insert(0, %r)
import halix
try:
    with halix.connect("HALIX") as connection:
        print("connected", connection.host_ccsid)
except halix.SecurityError as error:
    print(type(error).__name__, error.reason)
"""


def test_without_credentials_it_takes_the_logon_file_and_never_prompts(host, tmp_path):
    environment = dict(os.environ, HOME=str(tmp_path), XDG_CONFIG_HOME=str(tmp_path / ".config"),
                       HLX_PROFILE=str(tmp_path / "profile.ini"))
    script = _STORED % os.path.join(SOURCE, "python")
    nothing_stored = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                                    env=environment, stdin=subprocess.DEVNULL)
    assert nothing_stored.stdout.split() == ["SecurityError", "no", "credentials"], nothing_stored.stderr
    login = subprocess.run([os.path.join(BUILD, "bin", "hlx"), "login", "HALIX", "--user", "HLXDEMO",
                            "--password-stdin"], input="DEMOPASS\n", capture_output=True, text=True, timeout=120,
                           env=environment)
    assert login.returncode == 0, login.stderr
    stored = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                            env=environment, stdin=subprocess.DEVNULL)
    assert stored.stdout.split() == ["connected", "37"], stored.stderr
