"""The package installs offline into a virtual environment with Debian's
setuptools and pip, and the installed copy finds this build's libraries."""

import os
import shutil
import subprocess
import sys

from conftest import BUILD, SOURCE


def test_the_package_installs_offline_into_a_venv(tmp_path, host):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True, timeout=120)
    python = str(venv / "bin" / "python")
    # A copy: an install from a source folder builds inside it.
    source = tmp_path / "source"
    shutil.copytree(os.path.join(SOURCE, "python"), source,
                    ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    install = subprocess.run(
        [python, "-m", "pip", "install", "--no-index", "--no-build-isolation", "--no-cache-dir", "--quiet",
         str(source)],
        capture_output=True, text=True, timeout=300, cwd=str(tmp_path),
        env=dict(os.environ, PIP_DISABLE_PIP_VERSION_CHECK="1", TMPDIR=str(tmp_path)))
    assert install.returncode == 0, install.stdout + install.stderr
    script = ("import halix; print(halix.__file__); c = halix.connect('HALIX', user='HLXDEMO', password='DEMOPASS');"
              "print(c.host_ccsid)")
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["HLX_LIBRARY_PATH"] = os.path.join(BUILD, "lib")
    run = subprocess.run([python, "-c", script], capture_output=True, text=True, timeout=120, cwd=str(tmp_path),
                         env=env)
    assert run.returncode == 0, run.stderr
    location, ccsid = run.stdout.split()
    assert location.startswith(str(venv)) and ccsid == "37"
