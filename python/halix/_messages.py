"""The host's messages: those of record file requests, which the run-time
hands to a message handler as they arrive, and the message area of
program and command calls."""

import ctypes
import struct
import threading

from . import _native
from .errors import HostMessage

_collected = threading.local()
_handler = None
_registered_lock = threading.Lock()


def _note_message(message_id):
    """The run-time's message handler: keeps the message for the thread whose
    request got it, and lets the request go on (its return code tells)."""
    try:
        text = ctypes.create_string_buffer(1024)
        last_id = ctypes.create_string_buffer(8)
        needed = _native.libraries().wvc9.WVCR_Get_Last_Host_Message(last_id, text, len(text))
        identifier = (message_id or b"")[:7].decode("ascii", "replace")
        same = last_id.value.decode("ascii", "replace") == identifier
        shown = _native.text_of(text.value) if same and 1 < needed <= len(text) else ""
        messages = getattr(_collected, "messages", None)
        if messages is None:
            messages = _collected.messages = []
        messages.append(HostMessage(identifier, "", -1, shown))
    except Exception:  # a handler must never raise into the run-time
        pass
    return 1


def register_handler():
    """Registers the handler once for the process."""
    global _handler
    with _registered_lock:
        if _handler is None:
            _handler = _native.MESSAGE_HANDLER(_note_message)
            _native.libraries().wvc9.WVCR_Register_Msg_Handler(_handler)


def clear():
    _collected.messages = []


def collected():
    """The messages the calling thread's requests got since the last clear."""
    return list(getattr(_collected, "messages", None) or [])


class MessageArea:
    """The message area of a host call: a buffer the run-time fills with the
    host's messages (16-bit words in the workstation's byte order)."""

    SIZE = 32768
    _HEADER, _ENTRY_FIXED = 6, 13

    def __init__(self):
        self.buffer = ctypes.create_string_buffer(self.SIZE)
        struct.pack_into("=H", self.buffer, 0, self.SIZE)

    def messages(self):
        raw = self.buffer.raw
        used, count = struct.unpack_from("=HH", raw, 2)
        used = min(used, len(raw))
        at, found = self._HEADER, []
        for _ in range(count):
            if at + self._ENTRY_FIXED > used:
                break
            length, severity = struct.unpack_from("=HH", raw, at)
            if length < self._ENTRY_FIXED or at + length > used:
                break
            entry = raw[at:at + length]
            found.append(HostMessage(_native.text_of(entry[6:13]).strip(), _native.text_of(entry[4:6]).strip(),
                                     severity, _native.text_of(entry[13:])))
            at += length
        return found
