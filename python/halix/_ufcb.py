"""The file control block (UFCB) of the record file functions, as
``include/hlx/ufcb.h`` lays it out for C programs: the host's part built
for an open, the option bytes and control lists of the reads, and the
feedback the run-time fills. Kept in step with that header, whose inline
functions a binding cannot call."""

import ctypes

from . import _native

# The host's part (offsets from its start).
FILE = 0
FILE_MARK = 10
LIBRARY = 12
LIBRARY_MARK = 22
MEMBER = 24
OPEN_OPTIONS = 46
VERSION = 48
BLOCKING = 56
NULLS = 60
PARAMETERS = 80
HOST_MAX = 128

OPEN_READ_ONLY = 0x1022
OPEN_WRITE_ONLY = 0x1012
OPEN_ALL = 0x103E
_OPEN_UPDATE_OR_DELETE = 0x0008 | 0x0004
CLOSE_PERMANENT = 0x02

COMMIT_NONE = 0x00
COMMIT_DEFINITION = 0x80  # the lock level of the active definition

# Option bytes: positioning, lock, operation.
POS_FIRST = 0x01
POS_NEXT = 0x03
POS_SAME = 0x21
POS_RECORD_NUMBER = 0x08
POS_KEY_EQUAL = 0x0B
POS_NEXT_EQUAL_KEY = 0x0E  # the next record with the same key
LOCK_NONE = 0x00
LOCK_UPDATE = 0x03
OP_GET = 0x01
OP_GET_DIRECT = 0x02
OP_GET_BY_KEY = 0x03
OP_UPDATE = 0x07

# A record slot: the record (R bytes), its record number at R + 2, the
# null-field map at R + 11; one sent carries the map at its end.
SLOT_NUMBER_AT = 2
SLOT_NULL_MAP_AT = 11

WORKSTATION_SIZE = ctypes.sizeof(_native.UfcbWorkstationPart)
SIZE = WORKSTATION_SIZE + HOST_MAX


def options(positioning, lock, operation):
    """The four option bytes of a record operation."""
    return bytes((positioning, lock, 0x00, operation))


def _host_name(name):
    """A host name as its field: blank-padded to 10 characters, CCSID 37."""
    field = ctypes.create_string_buffer(name.encode("ascii").ljust(10), 10)
    if _native.libraries().wvc9.WVCR_Convert_BPString_To_Ccsid(field, 10, 37) != 0:
        raise _native.InterfaceError("the name %r cannot be converted for the host" % name)
    return field.raw


def build(block, file, library, member, open_options, blocking_factor, keyed, commitment):
    """Fills `block` (SIZE bytes, zeroed) with the host's part the open
    describes; returns the length to pass to WVCR_Open."""
    host = bytearray(HOST_MAX)
    host[FILE:FILE + 10] = _host_name(file)
    host[LIBRARY:LIBRARY + 10] = _host_name(library or "*LIBL")
    host[MEMBER:MEMBER + 10] = _host_name(member or "*FIRST")
    host[FILE_MARK:FILE_MARK + 2] = (0x0048).to_bytes(2, "big")
    host[LIBRARY_MARK:LIBRARY_MARK + 2] = (0x0049).to_bytes(2, "big")
    host[OPEN_OPTIONS:OPEN_OPTIONS + 2] = (open_options & 0x1FFF).to_bytes(2, "big")
    host[OPEN_OPTIONS] |= CLOSE_PERMANENT << 5
    host[VERSION:VERSION + 4] = b"\xF0\xF1\xF0\xF0"
    updates = open_options & _OPEN_UPDATE_OR_DELETE
    factor = 1 if updates or blocking_factor < 1 else blocking_factor
    if factor > 1:
        host[BLOCKING] = 0x20
    host[NULLS] = 0x02
    parameters = bytearray(b"\x00\x06\x00")  # level check: none
    if not (open_options == OPEN_WRITE_ONLY and not keyed):
        parameters += b"\x00\x3C" + (b"\x00" if keyed else b"\x80")  # access path
    if commitment != COMMIT_NONE:
        parameters += b"\x00\x3B" + bytes((commitment,))
    parameters += b"\x00\x3A" + (b"\xC0" if factor > 1 else b"\x40") + factor.to_bytes(2, "big")
    parameters += b"\x7F\xFF"
    host[PARAMETERS:PARAMETERS + len(parameters)] = parameters
    ctypes.memmove(ctypes.addressof(block) + WORKSTATION_SIZE, bytes(host), HOST_MAX)
    return WORKSTATION_SIZE + PARAMETERS + len(parameters)


def _control_start():
    return b"\x0F\x00\x02\x00\x00"  # member number 0


def control_record_number(number):
    """The control list of a read by relative record number."""
    return _control_start() + b"\x02\x00\x04" + number.to_bytes(4, "big") + b"\xFF"


def control_key(key, key_fields):
    """The control list of a read by key: `key` the key fields' bytes in key
    order, at full length, host form."""
    return (_control_start() + b"\x08\x00\x04" + key_fields.to_bytes(4, "big") +
            b"\x07" + len(key).to_bytes(2, "big") + key + b"\xFF")


class Block:
    """The file control block of one open file: its bytes and what the
    run-time hangs on it."""

    def __init__(self):
        self.buffer = ctypes.create_string_buffer(SIZE)
        self.part = _native.UfcbWorkstationPart.from_buffer(self.buffer)
        self.address = ctypes.addressof(self.buffer)

    def blocked(self):
        return bool(self.buffer.raw[WORKSTATION_SIZE + BLOCKING] & 0x20)

    def _feedback16(self, area, offset):
        return int.from_bytes(ctypes.string_at(area + offset, 2), "big")

    def record_length(self):
        return self._feedback16(self.part.openFeedback, 44)

    def record_increment(self):
        return self._feedback16(self.part.openFeedback, 109)

    def record_count(self):
        """The records the last operation transferred."""
        return self._feedback16(self.part.ioFeedback, 126)

    def member_records(self):
        return int.from_bytes(ctypes.string_at(self.part.openFeedback + 75, 4), "big")

    def input_descriptor(self):
        return _native.WvcrBlockDescriptor.from_address(self.part.input)

    def output_descriptor(self):
        return _native.WvcrBlockDescriptor.from_address(self.part.output)

    def input_records(self):
        """The address of the first record of the last read."""
        return self.input_descriptor().position if self.blocked() else self.part.input
