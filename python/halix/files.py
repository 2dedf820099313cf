"""Host database files, record by record: :class:`File`, which
:meth:`halix.Connection.open` returns."""

import concurrent.futures
import ctypes
import itertools
import tempfile

from . import _failures, _messages, _native, _ufcb
from ._codec import CELL_NULL
from .errors import DataError, InterfaceError, NotFound

_MODES = {"r": _ufcb.OPEN_READ_ONLY, "w": _ufcb.OPEN_WRITE_ONLY, "rw": _ufcb.OPEN_ALL}
_BLOCKS_AHEAD = 4  # blocks read while the worker decodes as many (fewer hand-overs)
_SPOOL_IN_MEMORY = 32 * 1024 * 1024  # write_many keeps this much in memory, the rest in a temporary file


def blocking_factor_for(record_length):
    """Records per transfer written, for records of `record_length` bytes:
    about 32 KB."""
    return max(2, min(1000, 32768 // (max(record_length, 1) + 64)))


def reading_factor_for(record_length, field_count):
    """Records per transfer read: as many as fill the host's block of 32 KB
    (a record's slot holds it, its number and feedback, and its null map),
    so that a file is read in as few requests as the host allows."""
    slot = max(record_length, 1) + _ufcb.SLOT_NULL_MAP_AT + max(field_count, 1)
    return max(2, min(1000, 32767 // slot))


class File(_failures.ClosedOnExit):
    """An open member of a host database file.

    Iterating yields its records from the current position (the first record
    when nothing was read yet): mappings of field name to value. In mode
    "rw" each record read is locked for update until the next read,
    update() or delete(). Use it in a ``with`` block, or call close().
    """

    def __init__(self, connection, qualified, library, name, member, mode, keyed, block, format, commitment):
        if mode not in _MODES:
            raise InterfaceError("mode is 'r', 'w' or 'rw', not %r" % (mode,))
        self.connection = connection
        self.name = qualified
        self.mode = mode
        self.keyed = bool(keyed)
        self._format = format
        self._ufcb = _ufcb.Block()
        self._open = False
        self._ahead = []  # the blocks read ahead, not decoded yet
        self._ended = False
        self._pool = None
        self._rows = iter(())
        self._positioned = False
        self._current = None  # (raw slot bytes) of the record read for update
        self.rrn = None
        if block is None:
            if mode == "r":
                factor = reading_factor_for(format.record_length, len(format.fields))
            else:
                factor = blocking_factor_for(format.record_length) if mode == "w" else 1
        else:
            if isinstance(block, bool) or not isinstance(block, int) or block < 0 or block > 32767:
                raise InterfaceError("block is a number of records from 1 to 32767, not %r" % (block,))
            factor = block
        length = _ufcb.build(self._ufcb.buffer, name, library, member, _MODES[mode], factor, keyed, commitment)
        _messages.clear()
        rc = _native.libraries().wvc9.WVCR_Open(self._ufcb.address, length, connection._location_arg)
        _failures.check(rc, "cannot open %s on %s" % (qualified, connection.location), _messages.collected())
        self._open = True
        self._blocked = self._ufcb.blocked()
        self._record_length = self._ufcb.record_length()
        self._increment = self._ufcb.record_increment()
        if format.whole_record or format.record_length != self._record_length:
            self._format = connection._whole_record_format(self._record_length)
        nf = len(self._format.fields)
        self._stride_in = max(self._increment, self._record_length + _ufcb.SLOT_NULL_MAP_AT + nf)
        nullable = any(f.allows_null for f in self._format.fields) and not self._format.whole_record
        self._null_map_in = self._record_length + _ufcb.SLOT_NULL_MAP_AT if nullable else -1
        self._null_map_out = self._increment - nf if not self._format.whole_record else -1
        per_read = self._ufcb.input_descriptor().recordsPerBlock if self._blocked and self._ufcb.part.input else 1
        self._decoder = self._format.decoder(per_read)
        self._lock = _ufcb.LOCK_UPDATE if mode == "rw" else _ufcb.LOCK_NONE
        self._reads_ahead = self._blocked and mode == "r"

    # ---- What the file is ----

    @property
    def fields(self):
        """The fields of the record format, in record order."""
        return list(self._format.fields)

    @property
    def key_fields(self):
        """The names of the key fields, in key order."""
        return [self._format.names[i] for i in self._format.key_fields]

    @property
    def record_count(self):
        """The records of the member when it was opened, as the host said."""
        self._check_open()
        return self._ufcb.member_records()

    @property
    def closed(self):
        return not self._open

    def __repr__(self):
        return "<halix.File %s mode %r%s>" % (self.name, self.mode, " closed" if not self._open else "")

    def _check_open(self):
        if not self._open:
            raise InterfaceError("%s is closed" % self.name)

    def _check_mode(self, wanted, what):
        self._check_open()
        if wanted not in self.mode:
            raise InterfaceError("%s of %s needs mode %r or 'rw', not %r" % (what, self.name, wanted, self.mode))

    # ---- Reading ----

    def _number_of(self, address, stride):
        at = address + self._record_length + _ufcb.SLOT_NUMBER_AT
        return lambda k: int.from_bytes(ctypes.string_at(at + k * stride, 4), "big")

    def _last_read(self):
        """The records of the last read, decoded."""
        count = self._ufcb.record_count()
        if count == 0:
            return []
        address = self._ufcb.input_records()
        stride = self._ufcb.input_descriptor().recordLength if self._blocked else self._stride_in
        rows = self._decoder.decode(address, count, stride, self._null_map_in, self._number_of(address, stride))
        if not self._blocked:
            self.rrn = self._number_of(address, stride)(0)
            if self.mode == "rw":
                self._current = ctypes.string_at(address, stride)
        return rows

    def _get(self, function, positioning, operation, control, what, found_nothing):
        self._check_open()
        _messages.clear()
        self._current = None
        rc = function(self._ufcb.address, _ufcb.options(positioning, self._lock, operation), control, len(control))
        _failures.check(rc, what, _messages.collected(), found_nothing)
        return self._last_read()

    def _fill(self):
        """Reads the next block from the host: it becomes the records pending;
        False at the end of the member."""
        if self._reads_ahead:
            return self._fill_ahead()
        positioning = _ufcb.POS_NEXT if self._positioned else _ufcb.POS_FIRST
        rows = self._get(_native.libraries().wvc9.WVCR_Get, positioning, _ufcb.OP_GET, b"",
                         "read of %s" % self.name, False)
        self._positioned = True
        self._rows = iter(rows)
        return bool(rows)

    # Blocked reads without locks read one block ahead: while a worker thread
    # decodes a block, this thread waits for the next one from the host (the
    # run-time's calls let other threads run), and the records are handed on
    # with the worker idle. The file stays this thread's: only it calls the
    # run-time's record functions.

    def _fetch_block(self):
        """The next block's records as bytes (data, count, stride), or None at
        the end of the member."""
        if self._ended:
            return None
        self._check_open()
        _messages.clear()
        positioning = _ufcb.POS_NEXT if self._positioned else _ufcb.POS_FIRST
        rc = _native.libraries().wvc9.WVCR_Get(self._ufcb.address, _ufcb.options(positioning, self._lock, _ufcb.OP_GET),
                                               b"", 0)
        _failures.check(rc, "read of %s" % self.name, _messages.collected())
        self._positioned = True
        count = self._ufcb.record_count()
        if count == 0:
            self._ended = True
            return None
        stride = self._ufcb.input_descriptor().recordLength
        return ctypes.string_at(self._ufcb.input_records(), count * stride), count, stride

    def _fetch_blocks(self):
        """The next few blocks (a list; empty at the end of the member)."""
        blocks = []
        while len(blocks) < _BLOCKS_AHEAD:
            block = self._fetch_block()
            if block is None:
                break
            blocks.append(block)
        return blocks

    def _decode_blocks(self, blocks):
        at = self._record_length + _ufcb.SLOT_NUMBER_AT
        rows = []
        for data, count, stride in blocks:
            number_of = lambda k: int.from_bytes(data[at + k * stride:at + k * stride + 4], "big")  # noqa: E731
            rows += self._decoder.decode(data, count, stride, self._null_map_in, number_of)
        return rows

    def _worker(self):
        if self._pool is None:
            self._pool = concurrent.futures.ThreadPoolExecutor(max_workers=1, thread_name_prefix="halix-decode")
        return self._pool

    def _fill_ahead(self):
        blocks, self._ahead = self._ahead, []
        if not blocks:
            blocks = self._fetch_blocks()
            if not blocks:
                self._rows = iter(())
                return False
        decoding = self._worker().submit(self._decode_blocks, blocks)
        try:
            self._ahead = self._fetch_blocks()
        finally:
            rows = decoding.result()
        self._rows = iter(rows)
        return bool(rows)

    def _drop_read_ahead(self):
        """Forgets the block read ahead: the next read starts elsewhere."""
        self._ahead = []
        self._ended = False

    def _blocks(self):
        """The pending records, then each block read: iterators that
        iteration and read() both take records from."""
        given = None
        while True:
            rows = self._rows
            if rows is not given:
                given = rows
                yield rows
            elif not self._fill():
                return

    def __iter__(self):
        self._check_mode("r", "reading")
        return itertools.chain.from_iterable(self._blocks())

    def read(self, n=-1):
        """The next `n` records (all the rest when n < 0) as a list; fewer at
        the end of the member, [] after it."""
        self._check_mode("r", "reading")
        records = []
        while True:
            wanted = n - len(records)
            records += list(self._rows) if n < 0 else list(itertools.islice(self._rows, wanted))
            if (n >= 0 and len(records) >= n) or not self._fill():
                return records

    def rewind(self):
        """Makes the next read start at the first record again."""
        self._check_open()
        self._drop_read_ahead()
        self._rows, self._positioned = iter(()), False

    def get(self, key=None, rrn=None):
        """The record with the key (the values of the leading key fields, a
        tuple or one value; the first such record), or with relative record
        number `rrn`. Raises NotFound when there is none. Reads go on after
        it."""
        self._check_mode("r", "reading")
        if (key is None) == (rrn is None):
            raise InterfaceError("get takes a key or an rrn")
        wvc9 = _native.libraries().wvc9
        self._drop_read_ahead()
        if rrn is not None:
            if isinstance(rrn, bool) or not isinstance(rrn, int) or not 1 <= rrn <= 0xFFFFFFFF:
                raise InterfaceError("rrn is a record number from 1, not %r" % (rrn,))
            what = "record number %d of %s" % (rrn, self.name)
            rows = self._get(wvc9.WVCR_Getd, _ufcb.POS_RECORD_NUMBER, _ufcb.OP_GET_DIRECT,
                             _ufcb.control_record_number(rrn), what, True)
        else:
            key_bytes, fields = self._key_bytes(key)
            what = "key %r of %s" % (key, self.name)
            rows = self._get(wvc9.WVCR_Getk, _ufcb.POS_KEY_EQUAL, _ufcb.OP_GET_BY_KEY,
                             _ufcb.control_key(key_bytes, fields), what, True)
        self._rows, self._positioned = iter(()), True
        if not rows:
            raise NotFound("%s: no such record" % what)
        return rows[0]

    def _key_bytes(self, key):
        if not self.keyed:
            raise InterfaceError("%s is open in arrival sequence: open it with keyed=True to read by key" % self.name)
        keys = self._format.key_fields
        if not keys:
            raise InterfaceError("%s has no key fields" % self.name)
        values = tuple(key) if isinstance(key, (tuple, list)) else (key,)
        if not 1 <= len(values) <= len(keys):
            raise InterfaceError("the key of %s is %d value(s) (%s), not %d" %
                                 (self.name, len(keys), ", ".join(self.key_fields), len(values)))
        key_bytes = b"".join(self._format.field_bytes(keys[i], value) for i, value in enumerate(values))
        if len(key_bytes) > 255:
            raise InterfaceError("the key is longer than a key can be (255 bytes)")
        return key_bytes, len(values)

    # ---- Writing ----

    def _slot_stride(self):
        return self._ufcb.output_descriptor().recordLength if self._blocked else self._increment

    def _put(self):
        """Sends the pending output; HostError (with records_written) when
        the host does not take all of it."""
        wvc9 = _native.libraries().wvc9
        descriptor = self._ufcb.output_descriptor() if self._blocked else None
        sent = descriptor.count if descriptor else 1
        if sent == 0:
            return 0
        _messages.clear()
        rc = wvc9.WVCR_Put(self._ufcb.address, None, 0)
        if rc != 0:
            taken = min(self._ufcb.record_count(), sent)
            if descriptor:
                descriptor.count = 0  # what the host did not take is not sent again at close
                descriptor.position = self._block_start()
            error = _failures.error_for(rc, "write to %s" % self.name, _messages.collected())
            error.records_written = taken
            raise error
        return sent

    def _block_start(self):
        return self._ufcb.output_descriptor().position

    def write(self, record):
        """Writes one record (a mapping of field names to values; fields not
        given get their default, else null when they may be null, else
        blanks or zero). With blocked output it goes with the block, when
        that is full or at close()/flush()."""
        self._check_mode("w", "writing")
        cells = self._format.cells((record,))
        self._write_cells(cells, 1)

    def _write_cells(self, cells, count, first=0):
        stride = self._slot_stride()
        if self._blocked:
            descriptor = self._ufcb.output_descriptor()
            self._format.encode_into(descriptor.position, stride, self._null_map_out, cells, first)
            descriptor.position += stride * count
            descriptor.count += count
            if descriptor.count >= descriptor.recordsPerBlock:
                return self._put()
            return 0
        self._format.encode_into(self._ufcb.part.output, stride, self._null_map_out, cells, first)
        return self._put()

    def write_many(self, records):
        """Writes the records in blocks and returns how many were written.
        Every record is converted before the first is sent: a value that does
        not fit raises DataError, naming the field and the record's position,
        with nothing written. A record the host refuses (a duplicate key)
        raises HostError whose records_written tells how many went before."""
        self._check_mode("w", "writing")
        self.flush()
        stride = self._slot_stride()
        per_block = self._ufcb.output_descriptor().recordsPerBlock if self._blocked else 1
        chunk_records = max(per_block, 1)
        scratch = ctypes.create_string_buffer(chunk_records * stride)
        total = 0
        with tempfile.SpooledTemporaryFile(max_size=_SPOOL_IN_MEMORY) as spool:
            chunk = []
            for record in records:
                chunk.append(record)
                if len(chunk) == chunk_records:
                    total += self._spool(spool, chunk, scratch, stride, total)
                    chunk = []
            if chunk:
                total += self._spool(spool, chunk, scratch, stride, total)
            spool.seek(0)
            written = 0
            while written < total:
                data = spool.read(chunk_records * stride)
                count = len(data) // stride
                target = self._ufcb.output_descriptor().position if self._blocked else self._ufcb.part.output
                ctypes.memmove(target, data, len(data))
                if self._blocked:
                    descriptor = self._ufcb.output_descriptor()
                    descriptor.position += len(data)
                    descriptor.count += count
                try:
                    self._put()
                except _failures.Error as error:
                    error.records_written = written + getattr(error, "records_written", 0)
                    raise
                written += count
        return total

    def _spool(self, spool, chunk, scratch, stride, first):
        cells = self._format.cells(chunk, first)
        self._format.encode_into(ctypes.addressof(scratch), stride, self._null_map_out, cells, first)
        spool.write(scratch.raw[:len(chunk) * stride])
        return len(chunk)

    def flush(self):
        """Sends the records written and still in the block."""
        self._check_open()
        if self._blocked and self._ufcb.part.output and self._ufcb.output_descriptor().count:
            self._put()

    def update(self, record):
        """Changes the record read last (mode "rw"): the fields `record` names
        take its values, the others keep theirs."""
        self._check_mode("rw", "update")
        if self.mode != "rw":
            raise InterfaceError("update of %s needs mode 'rw'" % self.name)
        if self._current is None:
            raise InterfaceError("no record of %s is read for update: read one first" % self.name)
        fmt = self._format
        r, nf = self._record_length, len(fmt.fields)
        current = self._current
        nulls = bytearray(current[r + _ufcb.SLOT_NULL_MAP_AT:r + _ufcb.SLOT_NULL_MAP_AT + nf])
        if len(nulls) < nf or self._null_map_in < 0:
            nulls = bytearray(b"\xF0" * nf)
        given = fmt._mapped(record, 0)
        merged = {}
        for i, name in enumerate(fmt.names):
            merged[name] = given[name] if name in given else _Keep
        slot = ctypes.create_string_buffer(self._increment)
        ctypes.memmove(slot, current, r)
        for i, name in enumerate(fmt.names):
            value = merged[name]
            if value is _Keep:
                continue
            field = fmt.c_fields[i]
            if value is None:
                if not fmt.fields[i].allows_null:
                    raise DataError("field %s cannot be null" % name, field=name)
                _native.libraries().flds.HLXF_Clear_Field(ctypes.byref(field), fmt.job_ccsid, slot)
                nulls[i] = 0xF1
                continue
            try:
                text = fmt.writers[i](value).encode("utf-8")
            except (ValueError, TypeError) as why:
                raise DataError("field %s: %s" % (name, why), field=name) from None
            if _native.libraries().flds.HLXF_Text_To_Field(ctypes.byref(field), text, len(text), fmt.job_ccsid,
                                                            slot) != 0:
                raise DataError("field %s: %s" % (name, _native.codec_error_text()), field=name)
            nulls[i] = 0xF0
        if self._null_map_out >= 0:
            ctypes.memmove(ctypes.addressof(slot) + self._null_map_out, bytes(nulls), nf)
        ctypes.memmove(self._ufcb.part.input, slot, self._increment)
        self._current = None
        _messages.clear()
        rc = _native.libraries().wvc9.WVCR_Upd(self._ufcb.address,
                                                _ufcb.options(_ufcb.POS_SAME, _ufcb.LOCK_UPDATE, _ufcb.OP_UPDATE))
        _failures.check(rc, "update of record %s of %s" % (self.rrn, self.name), _messages.collected())

    def delete(self):
        """Deletes the record read last (mode "rw")."""
        self._check_open()
        if self.mode != "rw":
            raise InterfaceError("delete of %s needs mode 'rw'" % self.name)
        if self._current is None:
            raise InterfaceError("no record of %s is read for update: read one first" % self.name)
        self._current = None
        _messages.clear()
        rc = _native.libraries().wvc9.WVCR_Del(self._ufcb.address)
        _failures.check(rc, "delete of record %s of %s" % (self.rrn, self.name), _messages.collected())

    # ---- The end ----

    def close(self):
        """Sends what is pending and closes the file; closing again does
        nothing."""
        if not self._open:
            return
        self._open = False
        self.connection._forget(self)
        self._drop_read_ahead()
        if self._pool is not None:
            self._pool.shutdown(wait=True)
            self._pool = None
        _messages.clear()
        rc = _native.libraries().wvc9.WVCR_Close(self._ufcb.address)
        _failures.check(rc, "close of %s" % self.name, _messages.collected())

    def __del__(self):
        if getattr(self, "_open", False):
            try:
                self.close()
            except Exception:
                pass


class _Keep:
    """A field update() leaves as it is."""


_ = CELL_NULL
