"""halix: host database files, programs and commands of a Halix host from
Python, over the Halix workstation run-time (libHLX4WVC9.so and its
record codec libHLX4FLDS.so, through ctypes).

    import halix

    with halix.connect("HALIX", user="HLXDEMO", password=secret) as conn:
        with conn.open("HLXDATA/CUSTF") as customers:
            for record in customers:
                print(record["CUSNO"], record["CUSNAME"])

See docs/python.md of the run-time for a guide.
"""

from .calls import In, InOut, Out
from .connection import Connection, Version, connect
from .conversion import from_host, to_host
from .errors import (ConnectionError, DataError, Error, HostError, HostMessage, InterfaceError, NotFound,
                     SecurityError, REASON_NO_CREDENTIALS, REASON_PASSWORD_EXPIRED, REASON_PASSWORD_INCORRECT,
                     REASON_REFUSED, REASON_USER_DISABLED, REASON_USER_UNKNOWN)
from .files import File

__version__ = "0.1"

__all__ = [
    "connect", "Connection", "File", "Version", "In", "InOut", "Out", "to_host", "from_host", "HostMessage",
    "Error", "InterfaceError", "ConnectionError", "SecurityError", "HostError", "DataError", "NotFound",
    "REASON_NO_CREDENTIALS", "REASON_PASSWORD_INCORRECT", "REASON_USER_UNKNOWN", "REASON_USER_DISABLED",
    "REASON_PASSWORD_EXPIRED", "REASON_REFUSED", "runtime_version",
]


def runtime_version():
    """The version of the run-time's libraries this package uses ("0.1")."""
    from ._native import library_version
    return library_version()
