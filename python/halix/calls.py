"""Host programs and commands: the parameters of :meth:`Connection.call`
and the calls themselves."""

import ctypes

from . import _failures, _messages, _native
from .conversion import from_host, to_host
from .errors import InterfaceError

MAX_PARAMETERS = 25
MAX_DATA = 60000
_USAGE_INPUT, _USAGE_OUTPUT, _USAGE_INPUT_OUTPUT = 1, 2, 3


class _Parameter:
    usage = _USAGE_INPUT

    def __init__(self, value):
        if not isinstance(value, (str, bytes, bytearray, memoryview)):
            raise InterfaceError("%s takes a str or bytes, not %s" % (type(self).__name__, type(value).__name__))
        self.value = value if isinstance(value, str) else bytes(value)

    def host_bytes(self, ccsid):
        """The bytes sent: text converted to the host's CCSID."""
        return to_host(self.value, ccsid) if isinstance(self.value, str) else self.value

    def result(self, data, ccsid):
        return from_host(data, ccsid, errors="replace") if isinstance(self.value, str) else data

    def __repr__(self):
        return "%s(%r)" % (type(self).__name__, self.value)


class In(_Parameter):
    """An input parameter: a str (converted to the host's CCSID) or bytes
    (sent as they are)."""


class InOut(_Parameter):
    """An input and output parameter; its output is of the kind given: a str
    (converted from the host's CCSID) or bytes."""

    usage = _USAGE_INPUT_OUTPUT


class Out(_Parameter):
    """An output parameter of `length` bytes; its output is bytes, or with
    text=True a str converted from the host's CCSID."""

    usage = _USAGE_OUTPUT

    def __init__(self, length, text=False):
        if isinstance(length, bool) or not isinstance(length, int) or not 1 <= length <= MAX_DATA:
            raise InterfaceError("Out takes a length of 1 to %d bytes, not %r" % (MAX_DATA, length))
        self.value = "" if text else b""
        self.length = length

    def host_bytes(self, ccsid):
        return bytes(self.length)

    def __repr__(self):
        return "Out(%d%s)" % (self.length, ", text=True" if isinstance(self.value, str) else "")


def call(connection, program, parameters):
    if not isinstance(program, str) or not program or len(program) > 21:
        raise InterfaceError("a program name LIB/PGM or PGM, not %r" % (program,))
    if len(parameters) > MAX_PARAMETERS:
        raise InterfaceError("%d parameters: a call takes at most %d" % (len(parameters), MAX_PARAMETERS))
    for p in parameters:
        if not isinstance(p, _Parameter):
            raise InterfaceError("parameters are In, InOut or Out, not %r" % (p,))
    ccsid = connection.host_ccsid
    sent = [p.host_bytes(ccsid) for p in parameters]
    total = sum(map(len, sent))
    if total > MAX_DATA:
        raise InterfaceError("%d bytes of parameters: a call takes at most %d" % (total, MAX_DATA))
    descriptor = (ctypes.c_ushort * (2 + 3 * MAX_PARAMETERS))()
    descriptor[0], descriptor[1] = total, len(parameters)
    data = ctypes.create_string_buffer(b"".join(sent), max(total, 1))
    offset = 0
    for i, (p, value) in enumerate(zip(parameters, sent)):
        descriptor[2 + 3 * i:5 + 3 * i] = [offset, len(value), p.usage]
        offset += len(value)
    area = _messages.MessageArea()
    rc = _native.libraries().wvc9.WVCC_Run_Server_Pgm(_native.text_arg(program), connection._location_arg,
                                                    descriptor, data, area.buffer)
    messages = area.messages()
    _failures.check(rc, "the call of %s" % program, messages)
    return _outputs(parameters, descriptor, data.raw, ccsid)


def _outputs(parameters, descriptor, data, ccsid):
    """The outputs as the rewritten descriptor places them (over SNA the
    buffer comes back in place: the descriptor as it was sent)."""
    wanted = [p for p in parameters if p.usage != _USAGE_INPUT]
    outputs = []
    for i in range(min(descriptor[1], MAX_PARAMETERS)):
        offset, length, usage = descriptor[2 + 3 * i:5 + 3 * i]
        if usage == _USAGE_INPUT:
            continue
        if offset + length > len(data) or len(outputs) == len(wanted):
            break
        outputs.append(wanted[len(outputs)].result(data[offset:offset + length], ccsid))
    return tuple(outputs)


def command(connection, text):
    if not isinstance(text, str) or not text.strip():
        raise InterfaceError("a host command is needed, not %r" % (text,))
    area = _messages.MessageArea()
    rc = _native.libraries().wvc9.WVCC_Run_Host_Cmd(connection._location_arg, _native.text_arg(text), area.buffer)
    messages = area.messages()
    _failures.check(rc, "the command %s" % text.split()[0], messages)
    return messages

