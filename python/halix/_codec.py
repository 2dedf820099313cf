"""Records between the host's bytes and Python values, through the record
codec of libHLX4FLDS.so: the codec turns fields into text and back (many
records per call), this module turns that text into values of the field's
Python type and back.

    character  str (CCSID 65535: bytes)    zoned, packed  decimal.Decimal
    binary     int (with decimal positions: decimal.Decimal)
    date       datetime.date               time           datetime.time
    timestamp  datetime.datetime           other          bytes
    the null value  None
"""

import ctypes
import decimal
import math
from array import array

from . import _datetimes
from ._native import HlxfField, codec_error_text, libraries
from .errors import DataError

TYPE_CHARACTER, TYPE_ZONED, TYPE_PACKED, TYPE_BINARY = 1, 2, 3, 4
TYPE_DATE, TYPE_TIME, TYPE_TIMESTAMP, TYPE_OTHER = 5, 6, 7, 8
BINARY_CCSID = 65535

CELL_VALUE, CELL_NULL, CELL_SHOWN_AS_HEX, CELL_EMPTY = 0, 1, 2, 3
_OK, _BUFFER_TOO_SMALL = 0, 11

_TYPE_NAMES = {TYPE_CHARACTER: "character", TYPE_ZONED: "zoned", TYPE_PACKED: "packed", TYPE_BINARY: "binary",
               TYPE_DATE: "date", TYPE_TIME: "time", TYPE_TIMESTAMP: "timestamp", TYPE_OTHER: "other"}
_MISSING = object()


class Field:
    """One field of a record format, as the host describes it."""

    def __init__(self, c_field):
        self.name = c_field.name.decode("ascii", "replace")
        self.type = c_field.type
        self.length = c_field.length
        self.decimals = c_field.decimals
        self.offset = c_field.offset
        self.byte_length = c_field.byteLength
        self.ccsid = c_field.ccsid
        self.allows_null = bool(c_field.allowsNull)
        self.default = c_field.defaultValue.decode("utf-8", "replace") if c_field.hasDefault else None
        self.date_format = c_field.dateFormat.decode("ascii", "replace")
        self.separator = c_field.separator.decode("ascii", "replace") if c_field.separator != b"\0" else ""

    @property
    def type_name(self):
        return _TYPE_NAMES.get(self.type, "other")

    @property
    def binary(self):
        return self.type == TYPE_CHARACTER and self.ccsid == BINARY_CCSID

    def __repr__(self):
        size = "%d,%d" % (self.length, self.decimals) if self.type in (TYPE_ZONED, TYPE_PACKED) else str(self.length)
        return "<Field %s %s(%s)%s>" % (self.name, self.type_name, size, " null-capable" if self.allows_null else "")


# ---- Text of the codec as Python values -----------------------------------------

# Date, time and timestamp fields of a format _datetimes knows; others
# are read and written as the host's text.
_DATE_TIME = {
    TYPE_DATE: ("date", _datetimes.date_reader, _datetimes.date_writer),
    TYPE_TIME: ("time", _datetimes.time_reader, _datetimes.time_writer),
    TYPE_TIMESTAMP: ("timestamp", _datetimes.timestamp_reader, _datetimes.timestamp_writer),
}


def _hex_bytes(text):
    return bytes.fromhex(text)


def _shown_hex_bytes(text):
    return bytes.fromhex(text[2:-1])  # X'..'


def _binary_reader(field):
    return int if field.decimals == 0 else decimal.Decimal


def reader_of(field):
    """The function from the codec's text to the field's value (None: the
    text itself)."""
    if field.type == TYPE_CHARACTER:
        return _hex_bytes if field.binary else None
    if field.type in (TYPE_ZONED, TYPE_PACKED):
        return decimal.Decimal
    if field.type == TYPE_BINARY:
        return _binary_reader(field)
    if field.type in _DATE_TIME:
        kind, read, _ = _DATE_TIME[field.type]
        return read(field) if _datetimes.known(field, kind) else None
    return _shown_hex_bytes


# ---- Python values as the codec's text -------------------------------------------

def _character_writer(value):
    if not isinstance(value, str):
        raise ValueError("a %s for a character field: give a str" % type(value).__name__)
    return value


def _bytes_writer(value):
    if not isinstance(value, (bytes, bytearray, memoryview)):
        raise ValueError("a %s for a field of bytes (CCSID 65535): give bytes" % type(value).__name__)
    return bytes(value).hex()


def _number_writer(value):
    if isinstance(value, bool) or not isinstance(value, (int, decimal.Decimal, float, str)):
        raise ValueError("a %s for a numeric field: give an int, a Decimal or its digits as a str" %
                         type(value).__name__)
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        if not math.isfinite(value):
            raise ValueError("%r is not a number a field can hold" % value)
        value = decimal.Decimal(repr(value))
    if isinstance(value, decimal.Decimal):
        if not value.is_finite():
            raise ValueError("%s is not a number a field can hold" % value)
        return format(value, "f")
    return value.strip()


def writer_of(field):
    """The function from a Python value to the codec's text; it raises
    ValueError with the reason for a value of the wrong kind."""
    if field.type == TYPE_CHARACTER:
        return _bytes_writer if field.binary else _character_writer
    if field.type in (TYPE_ZONED, TYPE_PACKED, TYPE_BINARY):
        return _number_writer
    if field.type in _DATE_TIME:
        kind, _, write = _DATE_TIME[field.type]
        return write(field) if _datetimes.known(field, kind) else _character_writer
    return _bytes_writer


# ---- The record format ------------------------------------------------------------

class Format:
    """A record format: its fields, key fields and the conversions of each,
    with the C array the codec reads."""

    def __init__(self, c_fields, key_fields, record_length, job_ccsid, whole_record=False):
        self.c_fields = c_fields
        self.fields = [Field(f) for f in c_fields]
        self.key_fields = list(key_fields)
        self.record_length = record_length
        self.job_ccsid = job_ccsid
        self.whole_record = whole_record  # not described: one text of the whole record
        self.names = tuple("record" if whole_record else f.name for f in self.fields)
        self.index = {name: i for i, name in enumerate(self.names)}
        self.make_record = _record_maker(self.names)
        self.readers = [reader_of(f) for f in self.fields]
        self.writers = [writer_of(f) for f in self.fields]
        self.text_size = sum(libraries().flds.HLXF_Text_Size(ctypes.byref(f)) for f in c_fields)
        self._defaults = [self._default_cell(i) for i in range(len(self.fields))]

    @classmethod
    def whole(cls, record_length, job_ccsid):
        """The format of a file the host did not describe: its record as one
        text in the job's CCSID."""
        array_type = HlxfField * 1
        c_fields = array_type()
        c_fields[0].name = b"RECORD"
        c_fields[0].type = TYPE_CHARACTER
        c_fields[0].length = c_fields[0].byteLength = record_length
        c_fields[0].ccsid = job_ccsid
        return cls(c_fields, [], record_length, job_ccsid, whole_record=True)

    def _default_cell(self, i):
        """The cell of a field a record does not give: its default, else the
        null value when it may be null, else its empty value (blanks, zero,
        the first valid date)."""
        field = self.fields[i]
        if field.default == "*NULL":
            return (CELL_NULL if field.allows_null else CELL_EMPTY), b""
        if field.default is not None:
            text = field.default.encode("utf-8")
            scratch = ctypes.create_string_buffer(field.offset + field.byte_length + 1)
            if libraries().flds.HLXF_Text_To_Field(ctypes.byref(self.c_fields[i]), text, len(text), self.job_ccsid,
                                                    scratch) == _OK:
                return CELL_VALUE, text
            return CELL_EMPTY, b""
        return (CELL_NULL if field.allows_null else CELL_EMPTY), b""

    # ---- Reading ----

    def decoder(self, records_per_call):
        return Decoder(self, records_per_call)

    # ---- Writing ----

    def _mapped(self, record, position):
        """The record with its keys as the format's names (any letter case);
        DataError for a key that names no field."""
        if not hasattr(record, "keys"):
            raise DataError("record %d is a %s, not a mapping of field names to values" %
                            (position, type(record).__name__), record=position)
        mapped = {}
        for key, value in record.items():
            name = key.upper() if isinstance(key, str) and not self.whole_record else key
            if name not in self.index:
                raise DataError("record %d: %r names no field of the file (its fields: %s)" %
                                (position, key, ", ".join(self.names)), record=position)
            if name in mapped:
                raise DataError("record %d: field %s given twice" % (position, name), field=name, record=position)
            mapped[name] = value
        return mapped

    def cells(self, records, first=0):
        """The cells of the records for HLXF_Texts_To_Records: (texts, lengths,
        states, count). Raises DataError for a value of the wrong kind or a
        null the field cannot hold, naming the field and the record's
        position (from `first`)."""
        texts, states = [], bytearray()
        names, writers, fields, defaults = self.names, self.writers, self.fields, self._defaults
        count = 0
        for position, record in enumerate(records, first):
            get = getattr(record, "get", None)
            found = 0
            if get is not None:
                for name in names:
                    if name in record:
                        found += 1
            if get is None or found != len(record):
                record = self._mapped(record, position)
                get = record.get
            for i, name in enumerate(names):
                value = get(name, _MISSING)
                if value is _MISSING:
                    state, text = defaults[i]
                elif value is None:
                    if not fields[i].allows_null:
                        raise DataError("field %s of record %d cannot be null" % (name, position),
                                        field=name, record=position)
                    state, text = CELL_NULL, b""
                else:
                    try:
                        text = writers[i](value).encode("utf-8")
                    except (ValueError, TypeError) as why:
                        raise DataError("field %s of record %d: %s" % (name, position, why),
                                        field=name, record=position) from None
                    state = CELL_VALUE
                states.append(state)
                texts.append(text)
            count += 1
        lengths = array("i", map(len, texts))
        return b"".join(texts), lengths, bytes(states), count

    def encode_into(self, address, stride, null_map_offset, cells, first=0):
        """Writes the records of `cells` at `address`, `stride` bytes apart;
        DataError naming the field and record when one does not fit."""
        texts, lengths, states, count = cells
        if count == 0:
            return
        failed = ctypes.c_int(-1)
        lengths_address = lengths.buffer_info()[0]
        rc = libraries().flds.HLXF_Texts_To_Records(
            self.c_fields, len(self.fields), texts, lengths_address, states, count, self.job_ccsid, address,
            stride, null_map_offset, ctypes.byref(failed))
        if rc != _OK:
            cell = failed.value
            if cell < 0:
                raise DataError("the records cannot be written: %s" % codec_error_text())
            field = self.names[cell % len(self.fields)]
            position = first + cell // len(self.fields)
            raise DataError("field %s of record %d: %s" % (field, position, codec_error_text()),
                            field=field, record=position)

    def field_bytes(self, i, value):
        """The host bytes of field i for `value` (a key's part)."""
        field = self.fields[i]
        try:
            text = self.writers[i](value).encode("utf-8")
        except (ValueError, TypeError) as why:
            raise DataError("key field %s: %s" % (field.name, why), field=field.name) from None
        record = ctypes.create_string_buffer(field.offset + field.byte_length + 1)
        if libraries().flds.HLXF_Text_To_Field(ctypes.byref(self.c_fields[i]), text, len(text), self.job_ccsid,
                                                record) != _OK:
            raise DataError("key field %s: %s" % (field.name, codec_error_text()), field=field.name)
        return record.raw[field.offset:field.offset + field.byte_length]


def _record_maker(names):
    """A function of one value per field that returns the record's dict: a
    dict display with the names as constants, which Python builds at
    about twice the speed of dict(zip(names, values))."""
    parameters = ", ".join("v%d" % i for i in range(len(names)))
    items = ", ".join("%r: v%d" % (name, i) for i, name in enumerate(names))
    return eval("lambda %s: {%s}" % (parameters, items), {"__builtins__": {}})


class Decoder:
    """Turns blocks of records into dicts: one call of the codec for the
    whole block, then each column converted at once."""

    def __init__(self, format, records_per_call):
        self.format = format
        self.cell_count = len(format.fields)
        self._room_for(max(1, records_per_call))

    def _room_for(self, records):
        """Buffers for `records` records a call."""
        self.capacity = records
        cells = records * self.cell_count
        self.text = ctypes.create_string_buffer(records * self.format.text_size + 16)
        self.lengths = (ctypes.c_int * cells)()
        self.states = ctypes.create_string_buffer(cells)
        self.used = ctypes.c_size_t(0)
        self.no_marks = bytes(cells)

    def _texts(self, address, count, stride, null_map_offset):
        fmt = self.format
        flds = libraries().flds
        rc = flds.HLXF_Records_To_Text(fmt.c_fields, self.cell_count, address, count, stride, null_map_offset,
                                        fmt.job_ccsid, self.text, len(self.text), ctypes.byref(self.used),
                                        self.lengths, self.states)
        if rc == _BUFFER_TOO_SMALL:
            self.text = ctypes.create_string_buffer(self.used.value + 16)
            rc = flds.HLXF_Records_To_Text(fmt.c_fields, self.cell_count, address, count, stride, null_map_offset,
                                            fmt.job_ccsid, self.text, len(self.text), ctypes.byref(self.used),
                                            self.lengths, self.states)
        if rc != _OK:
            raise DataError("the records cannot be decoded (code %d)" % rc)
        cells = count * self.cell_count
        data = ctypes.string_at(self.text, self.used.value)
        try:
            texts = data.decode("utf-8").split("\0")
        except UnicodeDecodeError as why:
            raise DataError("the codec gave text that is not UTF-8: %s" % why) from None
        if len(texts) != cells + 1:
            # A text holds a NUL of its own: cut by the lengths instead.
            texts, at = [], 0
            for length in self.lengths[:cells]:
                texts.append(data[at:at + length].decode("utf-8"))
                at += length + 1
        return texts, self.states.raw[:cells]

    def decode(self, address, count, stride, null_map_offset, number_of=None):
        """The records at `address` as dicts; `number_of(k)` (the record number
        of the k-th, when known) names a record in an error."""
        if count <= 0:
            return []
        if count > self.capacity:
            self._room_for(count)
        texts, states = self._texts(address, count, stride, null_map_offset)
        nf = self.cell_count
        cells = count * nf
        marked = states != self.no_marks[:cells]
        columns = []
        for j, read in enumerate(self.format.readers):
            column = texts[j:cells:nf]
            marks = states[j::nf] if marked else None
            try:
                if marks and marks.strip(b"\0"):
                    if CELL_SHOWN_AS_HEX in marks:
                        column = self._marked_column(j, column, marks, read, number_of)
                    elif read is None:
                        column = [None if m else t for t, m in zip(column, marks)]
                    else:
                        column = [None if m else read(t) for t, m in zip(column, marks)]
                elif read is not None:
                    column = list(map(read, column))
            except (ValueError, ArithmeticError):
                column = self._marked_column(j, column, marks or bytes(count), read, number_of)
            columns.append(column)
        return list(map(self.format.make_record, *columns))

    def _error(self, j, k, text, why, number_of):
        field = self.format.fields[j]
        number = number_of(k) if number_of else None
        where = "record number %d" % number if number else "a record"
        return DataError("field %s of %s holds %r, not a %s value: %s" %
                         (field.name, where, text, field.type_name, why), field=field.name, record=number)

    def _marked_column(self, j, column, marks, read, number_of):
        """A column with null values or bytes that are no value of the type,
        value by value: the error names the record."""
        field = self.format.fields[j]
        values = []
        for k, (text, mark) in enumerate(zip(column, marks)):
            if mark == CELL_NULL:
                values.append(None)
            elif mark == CELL_SHOWN_AS_HEX and field.type != TYPE_OTHER:
                raise self._error(j, k, text, "its bytes are no value of the type", number_of)
            elif read is None:
                values.append(text)
            else:
                try:
                    values.append(read(text))
                except (ValueError, ArithmeticError) as why:
                    raise self._error(j, k, text, why, number_of) from None
        return values
