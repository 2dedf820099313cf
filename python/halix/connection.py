"""A connection to a host: :func:`connect` and :class:`Connection`."""

import contextlib
import ctypes
import os
import shutil
import tempfile
import threading
from collections import namedtuple

from . import _failures, _hosts, _messages, _native, calls
from ._codec import Format
from ._native import HlxfField, HlxfFormat, text_arg
from .errors import InterfaceError
from .files import File

_LOCK_LEVELS = ("*CHG", "*CS", "*ALL", "*NONE")
_NAME_FIRST = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ$#@")
_NAME_NEXT = _NAME_FIRST | set("0123456789_.")


class Version(namedtuple("Version", "version release modification")):
    """The host's release, V7R4M0 as (7, 4, 0); compares as a tuple."""

    def __str__(self):
        return "V%dR%dM%d" % self


def _host_name(name, what, special=False):
    text = name.upper() if isinstance(name, str) else None
    if not text or len(text) > 10 or not (text[0] in _NAME_FIRST or (special and text[0] == "*")) or \
            any(c not in _NAME_NEXT for c in text[1:]):
        raise InterfaceError("not a %s name: %r" % (what, name))
    return text


def _seconds_as_ms(seconds):
    if isinstance(seconds, bool) or not isinstance(seconds, (int, float)) or not 0 < seconds <= 86400:
        raise InterfaceError("timeout takes seconds, more than 0 and at most 86400, not %r" % (seconds,))
    return str(max(1, int(seconds * 1000 + 0.5)))


def connect(location, user=None, password=None, rst=None, timeout=None, prompt=False, responder=None):
    """Connects to the host of remote location `location` and signs on.

    location
        a remote location of the hosts table ($HLX_HOSTS, else hlx's own,
        ~/.config/hlx/hosts); with `rst`, a server alias of that RST file.
    user, password
        the credentials for this process, in place of stored ones. Without
        them the run-time takes the location's entry in the logon file (hlx
        login stores one), the hosts table's user=, or a prompt.
    timeout
        seconds to wait for the host to connect and to answer (the
        process's waits from then on).
    prompt
        True lets the run-time ask on the terminal; it never does otherwise.
    responder
        the path of a responder program to answer the logon prompt
        ($HLX_PROMPT_RESPONDER; see the run-time's README).

    Raises SecurityError (with the reason) when the sign-on fails,
    ConnectionError when the host cannot be reached.
    """
    return Connection(location, user, password, rst, timeout, prompt, responder)


class Connection(_failures.ClosedOnExit):
    """A signed-on connection to a host, used by the thread that made it.
    Use it in a ``with`` block, or call close()."""

    def __init__(self, location, user, password, rst, timeout, prompt, responder):
        wvc9 = _native.libraries().wvc9
        _messages.register_handler()
        if not isinstance(location, str) or not location.strip():
            raise InterfaceError("a remote location name is needed, not %r" % (location,))
        if rst is not None:
            location = self._alias(rst, location)
        if len(location) > 255 or any(c.isspace() or c == "/" or not c.isprintable() for c in location):
            raise InterfaceError("not a remote location name: %r" % location)
        self.location = location
        self._location_arg = text_arg(location)
        self._thread = threading.get_ident()
        self._files = []
        self._formats = {}
        self._commit_folder = None
        self._lock_level = None
        self._in_transaction = False
        self._closed = False
        profile = _hosts.profile(location)
        if timeout is not None:
            os.environ["HLX_CONNECT_TIMEOUT_MS"] = os.environ["HLX_RECEIVE_TIMEOUT_MS"] = _seconds_as_ms(timeout)
        if prompt:
            os.environ.pop("HLX_PROMPT_TERMINAL", None)
        else:
            os.environ["HLX_PROMPT_TERMINAL"] = "0"
        if responder is not None:
            os.environ["HLX_PROMPT_RESPONDER"] = os.fspath(responder)
        if profile.ca:
            os.environ["HLX_TLS_CA"] = profile.ca
        wvc9.WVCC_Set_Network_Type(self._location_arg, b"*SNA" if profile.sna else b"*TCP")
        self._sign_on_with(user or profile.user, password)
        self.user = user or profile.user or None
        ccsid = ctypes.c_ushort(0)
        rc = wvc9.WVCC_Get_Server_CCSID(self._location_arg, ctypes.byref(ccsid))
        _failures.check(rc, "cannot connect to %s" % location)
        self.host_ccsid = ccsid.value
        number = wvc9.WVCR_Get_Server_Version(self._location_arg)
        self.version = Version((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF)

    def _alias(self, rst, alias):
        buffer = ctypes.create_string_buffer(256)
        rc = _native.libraries().wvc9.WVCR_Get_Server_Alias(text_arg(os.fspath(rst)), text_arg(alias), buffer, 256)
        if rc == 16:
            raise InterfaceError("no RST file %s" % rst, rc)
        if rc == 17:
            raise InterfaceError("the RST file %s defines no server alias %s" % (rst, alias), rc)
        _failures.check(rc, "the server alias %s of %s" % (alias, rst))
        return _native.text_of(buffer.value)

    def _sign_on_with(self, user, password):
        """Hands credentials given for this process to the run-time; the
        password goes in a buffer that is wiped after the call."""
        wvc9 = _native.libraries().wvc9
        if password is not None and not user:
            stored = ctypes.create_string_buffer(129)
            if wvc9.WVCC_GetUsrId(self._location_arg, stored) == 0:
                user = _native.text_of(stored.value)
            if not user:
                raise InterfaceError("a password needs a user ID: give user=, or a user= of the hosts table")
        if not user:
            return
        user_arg = text_arg(user)
        if len(user_arg) > 128:
            raise InterfaceError("the user ID is longer than 128 bytes")
        if password is None:
            # The prompt (or responder) asks for the password, the user ID filled in.
            wvc9.WVCC_Replace_UserID_and_Password(self._location_arg, user_arg, None)
            return
        secret = text_arg(password)
        if len(secret) > 128:
            raise InterfaceError("the password is longer than 128 bytes")
        buffer = ctypes.create_string_buffer(secret, len(secret) + 1)
        try:
            wvc9.WVCC_Replace_UserID_and_Password(self._location_arg, user_arg, buffer)
        finally:
            ctypes.memset(buffer, 0, len(buffer))
            del secret

    def __repr__(self):
        return "<halix.Connection %s%s%s>" % (self.location, " as %s" % self.user if self.user else "",
                                              " closed" if self._closed else "")

    def _check(self):
        if self._closed:
            raise InterfaceError("the connection to %s is closed" % self.location)
        if threading.get_ident() != self._thread:
            raise InterfaceError("the connection to %s belongs to the thread that made it: connect in this thread "
                                 "for a connection of its own" % self.location)

    # ---- Files ----

    def _format_of(self, library, name):
        key = (library, name)
        if key not in self._formats:
            described = HlxfFormat()
            host_code = ctypes.c_int(0)
            flds = _native.libraries().flds
            rc = flds.HLXF_Describe_File(self._location_arg, library.encode("ascii"), name.encode("ascii"),
                                         ctypes.byref(described), ctypes.byref(host_code))
            if rc != 0:
                return None
            try:
                fields = (HlxfField * described.fieldCount)()
                ctypes.memmove(fields, described.fields, ctypes.sizeof(fields))
                keys = [described.keyFields[i] for i in range(described.keyCount)]
                self._formats[key] = Format(fields, keys, described.recordLength, self.host_ccsid)
            finally:
                flds.HLXF_Free_Format(ctypes.byref(described))
        return self._formats[key]

    def _whole_record_format(self, record_length):
        return Format.whole(record_length, self.host_ccsid)

    def open(self, name, *, member=None, mode="r", keyed=False, block=None):
        """Opens the host file "LIB/FILE" (or "FILE", found through the job's
        library list) for reading ("r"), writing ("w") or both with updates
        and deletes ("rw"); `member` defaults to the first; `keyed` reads in
        key order and by key; `block` is the records per transfer (1: one
        at a time; default about 32 KB; "rw" reads one at a time). Inside a
        transaction() the file is opened under its commitment control.
        Raises NotFound for a missing library, file or member."""
        self._check()
        if not isinstance(name, str):
            raise InterfaceError("a file name LIB/FILE or FILE, not %r" % (name,))
        library, _, file = name.rpartition("/")
        library = _host_name(library, "library", special=True) if library else "*LIBL"
        file = _host_name(file, "file")
        member = _host_name(member, "member", special=True) if member is not None else None
        qualified = "%s/%s%s" % (library, file, "(%s)" % member if member else "")
        format = self._format_of(library, file) or Format.whole(0, self.host_ccsid)
        commitment = 0x80 if self._in_transaction else 0x00
        opened = File(self, qualified, library, file, member, mode, keyed, block, format, commitment)
        self._files.append(opened)
        return opened

    def _forget(self, file):
        if file in self._files:
            self._files.remove(file)

    # ---- Units of work ----

    @contextlib.contextmanager
    def transaction(self, lock_level="*CHG"):
        """A unit of work: files opened inside it change the host under
        commitment control; it commits at the end of the ``with`` block and
        rolls back when the block raises. A commit whose connection breaks
        raises ConnectionError with in_doubt set: the host may or may not
        have committed. One lock level per thread and process, the first
        one used (the run-time keeps the definition active)."""
        self._check()
        level = lock_level.upper() if isinstance(lock_level, str) else None
        if level not in _LOCK_LEVELS:
            raise InterfaceError("lock_level is one of %s, not %r" % (", ".join(_LOCK_LEVELS), lock_level))
        if self._in_transaction:
            raise InterfaceError("a transaction of %s is under way already" % self.location)
        self._start_commitment_control(level)
        wvc9 = _native.libraries().wvc9
        self._in_transaction = True
        try:
            yield self
        except BaseException:
            self._in_transaction = False
            _messages.clear()
            rc = wvc9.WVCR_Rollback()
            if rc != 0:
                # The rollback's failure is told, the block's error stays the cause.
                raise _failures.error_for(rc, "rollback on %s" % self.location, _messages.collected())
            raise
        self._in_transaction = False
        _messages.clear()
        rc = wvc9.WVCR_Comit()
        if rc != 0:
            error = _failures.error_for(rc, "commit on %s" % self.location, _messages.collected())
            if isinstance(error, _failures.ConnectionError):
                error.in_doubt = True
                error.text += ": the host may or may not have committed; read the files before doing it again"
                raise error
            wvc9.WVCR_Rollback()
            raise error

    def _start_commitment_control(self, level):
        if self._lock_level == level:
            return
        folder = tempfile.mkdtemp(prefix="halix-")
        try:
            path = os.path.join(folder, "COMMIT.RST")
            with open(path, "w", encoding="ascii") as rst:
                rst.write("DEFINE_SERVER SERVER_ALIAS_NAME(HALIX) REMOTE_LOCATION_NAME(%s) NETWORK_PROTOCOL(*TCP)\n"
                          "DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(HALIX) LOCK_LEVEL(%s)\n"
                          % (self.location, level))
            _messages.clear()
            rc = _native.libraries().wvc9.WVCR_Start_Commitment_Control(text_arg(path))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        if rc == _failures.NO_COMMITMENT:
            raise InterfaceError("commitment control of this thread is active already, on another connection or "
                                 "with another lock level than %s: a thread keeps the first it started" % level, rc)
        _failures.check(rc, "cannot start commitment control on %s" % self.location, _messages.collected())
        self._lock_level = level

    # ---- Programs and commands ----

    def call(self, program, *parameters):
        """Calls the host program "LIB/PGM" (or "PGM" through the library
        list) with In, InOut and Out parameters (at most 25); returns the
        values of the InOut and Out parameters, in their order, as a tuple.
        Raises HostError (NotFound for a missing program) with the host's
        messages when the call fails."""
        self._check()
        return calls.call(self, program, parameters)

    def command(self, command):
        """Runs a host command; returns the host's messages (HostMessage).
        Raises HostError (NotFound for a missing object) with the messages
        when the command fails."""
        self._check()
        return calls.command(self, command)

    # ---- The end ----

    def close(self):
        """Closes the connection's open files and its connection to the
        host's remote-command server. The DDM conversation of the location
        stays with the thread until it ends (the run-time keeps it)."""
        if self._closed:
            return
        first_error = None
        for opened in list(self._files):
            try:
                opened.close()
            except _failures.Error as error:
                first_error = first_error or error
        self._closed = True
        _native.libraries().wvc9.WVCC_Shutdown_Server_TCP(self._location_arg)
        if first_error:
            raise first_error
