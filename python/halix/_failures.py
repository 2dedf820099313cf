"""The run-time's return codes as the package's errors."""

import ctypes

from . import _native
from .errors import (ConnectionError, Error, HostError, InterfaceError, NotFound, SecurityError,
                     REASON_NO_CREDENTIALS, REASON_PASSWORD_EXPIRED, REASON_PASSWORD_INCORRECT, REASON_REFUSED,
                     REASON_USER_DISABLED, REASON_USER_UNKNOWN)

# Messages that mean the object is not there: object, library, file,
# member, program.
NOT_FOUND_MESSAGES = frozenset({"CPF9801", "CPF9810", "CPF9811", "CPF9812", "CPF9815", "CPF8122", "CPD0170",
                                "CPF3C21", "MCH3401", "CPF2105", "CPF2110", "CPF4102"})

HOST_ERROR = 2
FAILED = 3
LOGON_CANCELLED = 10
NO_COMMITMENT = 13
CALL_HOST_MESSAGES = 0x30000008
CALL_HOST_FAILURE = 0x30000000

_WORDS = {
    1: "a communication failure",
    2: "the host ended the request with an error",
    3: "the request failed",
    8: "a text could not be converted for the host",
    10: "no sign-on",
    13: "no commitment control is active",
    17: "the host's release is older than V3R0M0",
    24: "the file is not open",
    25: "the file is open already",
    26: "the file belongs to another thread",
    103: "more than 25 parameters",
    104: "more parameter data than a call takes",
    205: "the host's remote-command server could not be started",
    206: "the CCSID of the host job could not be learnt",
    1050: "the network is down",
    1051: "the network cannot be reached",
    1052: "the network dropped the connection",
    1053: "the connection was ended",
    1054: "the host closed the connection",
    1060: "the host did not answer in time",
    1061: "the host refused the connection",
    1064: "the host is down",
    1065: "the host cannot be reached",
    2001: "no such host name",
    3001: "the host does not answer in TLS",
    3002: "the host's certificate is not trusted",
    3003: "the host's certificate has expired or is not valid yet",
    3004: "the host's certificate does not name the host",
    3005: "TLS cannot be set up here (HLX_TLS_CA, the CA file)",
    3006: "the server has no TLS port",
    CALL_HOST_MESSAGES: "the host sent a message of non-zero severity",
}

_REFUSALS = {1: REASON_PASSWORD_INCORRECT, 2: REASON_USER_UNKNOWN, 3: REASON_USER_DISABLED,
             4: REASON_PASSWORD_EXPIRED, 5: REASON_REFUSED}


def words(code):
    text = _WORDS.get(code)
    if text is None and (code & 0xFFFF0000) == CALL_HOST_FAILURE:
        text = "the host program call failed"
    return "return code %d (%s)" % (code, text) if text else "return code %d" % code


def _is_connection_code(code):
    return code == 1 or 1050 <= code <= 1099 or code == 2001 or 3001 <= code <= 3006 or code == 205


def sign_on_refusal():
    reason = ctypes.c_int(0)
    if _native.libraries().wvc9.WVCC_Get_Sign_On_Refusal(ctypes.byref(reason)) != 0:
        return None
    return _REFUSALS.get(reason.value)


def error_for(code, what, messages=(), found_nothing=False):
    """The error of return code `code` of a request described by `what`;
    `found_nothing` when a host error without messages means that the
    record asked for is not there."""
    messages = list(messages)
    if code in (HOST_ERROR, CALL_HOST_MESSAGES) or (code & 0xFFFF0000) == CALL_HOST_FAILURE:
        if any(m.id in NOT_FOUND_MESSAGES for m in messages):
            return NotFound("%s: not found" % what, code, messages)
        if found_nothing and not any(m.severity != 0 and m.id for m in messages):
            return NotFound("%s: no such record" % what, code, messages)
        return HostError("%s: %s" % (what, words(code)), code, messages)
    if code == LOGON_CANCELLED:
        reason = sign_on_refusal()
        detail = _native.last_error_text() if reason else ""
        if reason is None:
            reason = REASON_NO_CREDENTIALS
            detail = ("no credentials: give user and password, store them in the logon file (hlx login), "
                      "or let a responder or the terminal prompt answer")
        return SecurityError("%s: the sign-on failed: %s" % (what, detail), code, messages, reason=reason)
    if _is_connection_code(code):
        detail = _native.last_error_text()
        return ConnectionError("%s: %s%s" % (what, words(code), ": " + detail if detail else ""), code, messages)
    if code == FAILED:
        return InterfaceError("%s: %s; the error log %s tells why" % (what, words(code), _native.error_log_path()),
                              code, messages)
    if code in (NO_COMMITMENT, 17, 24, 25, 26, 103, 104, 15, 16):
        return InterfaceError("%s: %s" % (what, words(code)), code, messages)
    return Error("%s: %s" % (what, words(code)), code, messages)


def check(code, what, messages=(), found_nothing=False):
    if code != 0:
        raise error_for(code, what, messages, found_nothing)


class ClosedOnExit:
    """A ``with`` block closes the object at its end. When the block raised,
    an error of the close is dropped: the block's error is the one to see."""

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        if kind is None:
            self.close()
            return
        try:
            self.close()
        except Error:
            pass
