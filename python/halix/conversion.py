"""Text between Python and a host CCSID, through the run-time's conversion
tables (libHLX4CPXL.so)."""

import ctypes

from . import _native
from .errors import DataError, InterfaceError

_UTF8 = 1208
_OK, _SOME_NOT_CONVERTED = 0, 6107
_BINARY = 65535


def _ccsid(ccsid):
    if isinstance(ccsid, bool) or not isinstance(ccsid, int) or not 1 <= ccsid <= 65534:
        raise InterfaceError("a CCSID from 1 to 65534, not %r" % (ccsid,))
    return ccsid


def _convert(source, source_ccsid, target_ccsid, errors, what):
    if errors not in ("strict", "replace"):
        raise InterfaceError("errors is 'strict' or 'replace', not %r" % (errors,))
    if not source:
        return b""
    target = ctypes.create_string_buffer(len(source) * 4 + 16)
    count, first, written = ctypes.c_uint32(0), ctypes.c_uint32(0), ctypes.c_uint32(0)
    rc = _native.libraries().cpxl.FVDCXL_Convert(source_ccsid, target_ccsid, source, target, len(source), len(target),
                                                  ctypes.byref(count), ctypes.byref(first), ctypes.byref(written))
    if rc == _SOME_NOT_CONVERTED or (rc == _OK and count.value):
        if errors == "strict":
            raise DataError("%s: %d character(s) have no place in the target, the first at byte %d" %
                            (what, count.value, first.value))
    elif rc != _OK:
        raise DataError("%s: no conversion between CCSID %d and %d (code %d)" % (what, source_ccsid, target_ccsid, rc))
    return target.raw[:written.value]


def to_host(text, ccsid, errors="strict"):
    """`text` in the host CCSID `ccsid` as bytes. A character the CCSID lacks
    raises DataError, or with errors="replace" becomes its substitute."""
    if not isinstance(text, str):
        raise InterfaceError("to_host takes a str, not %s" % type(text).__name__)
    return _convert(text.encode("utf-8", "surrogatepass"), _UTF8, _ccsid(ccsid), errors,
                    "text for CCSID %s" % ccsid)


def from_host(data, ccsid, errors="strict"):
    """Bytes of the host CCSID `ccsid` as a str (trailing blanks kept). Bytes
    without a character raise DataError, or with errors="replace" become
    U+FFFD's stand-in of the workstation side."""
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise InterfaceError("from_host takes bytes, not %s" % type(data).__name__)
    converted = _convert(bytes(data), _ccsid(ccsid), _UTF8, errors, "bytes of CCSID %s" % ccsid)
    return converted.decode("utf-8", "replace")
