"""The run-time's shared libraries, found and loaded once, with the C
prototypes of the functions this package calls (hlx4wvc9.h, hlx4flds.h,
hlx4cpxl.h).

Where the libraries are looked for, in this order:

1. the folders of ``HLX_LIBRARY_PATH`` (separated by ``:``), such as a
   build tree's ``build/release/lib``;
2. the ``lib`` folders (``lib/<multiarch>``, ``lib64``, ``lib``) of an
   installed prefix: ``HLX_PREFIX``, this Python's prefix, ``/usr/local``
   and ``/usr``;
3. the system's loader (the Debian packages' libraries by their SONAME).
"""

import ctypes
import os
import sys
import sysconfig
import threading

from .errors import InterfaceError

# The libraries by name; the first is the one whose folder decides.
_MAIN = "libHLX4WVC9"
_OTHERS = ("libHLX4CPXL", "libHLX4FLDS")
_SONAME_VERSION = "0"

_lock = threading.Lock()
_loaded = None


class Libraries:
    """The loaded libraries: ``wvc9``, ``cpxl``, ``flds`` and the folder
    they came from (``None`` when the system's loader found them)."""

    def __init__(self, wvc9, cpxl, flds, folder):
        self.wvc9 = wvc9
        self.cpxl = cpxl
        self.flds = flds
        self.folder = folder


def _candidate_folders():
    for folder in os.environ.get("HLX_LIBRARY_PATH", "").split(":"):
        if folder:
            yield folder
    multiarch = sysconfig.get_config_var("MULTIARCH") or ""
    prefixes = [os.environ.get("HLX_PREFIX", ""), sys.prefix, "/usr/local", "/usr"]
    for prefix in prefixes:
        if not prefix:
            continue
        for lib in (os.path.join("lib", multiarch) if multiarch else None, "lib64", "lib"):
            if lib:
                yield os.path.join(prefix, lib)


def _file_in(folder, name):
    """The library's file in the folder: the development link, else the
    versioned name the runtime package ships; None when neither exists."""
    for candidate in (name + ".so", name + ".so." + _SONAME_VERSION):
        path = os.path.join(folder, candidate)
        if os.path.isfile(path):
            return path
    return None


def _open(names_to_paths):
    try:
        return [ctypes.CDLL(path) for path in names_to_paths]
    except OSError as error:
        raise InterfaceError("the run-time's libraries cannot be loaded: %s" % error) from None


def _find():
    for folder in _candidate_folders():
        if _file_in(folder, _MAIN):
            paths = [_file_in(folder, name) for name in (_MAIN,) + _OTHERS]
            if None in paths:
                missing = [n for n, p in zip((_MAIN,) + _OTHERS, paths) if p is None]
                raise InterfaceError("%s holds %s.so but not %s" % (folder, _MAIN, ", ".join(missing)))
            return _open(paths), folder
    sonames = [name + ".so." + _SONAME_VERSION for name in (_MAIN,) + _OTHERS]
    try:
        return [ctypes.CDLL(soname) for soname in sonames], None
    except OSError:
        raise InterfaceError(
            "the run-time's libraries (%s) were not found: set HLX_LIBRARY_PATH to the folder that holds them "
            "(a build tree's build/release/lib), or install the run-time" % ", ".join(sonames)) from None


def _set_process_defaults():
    """Settings the run-time reads once, before its first call: the
    workstation code page is UTF-8 unless one was chosen, and the hosts
    table is hlx's own unless one was named."""
    os.environ.setdefault("HLX_ANSI_CODEPAGE", "1208")
    if not os.environ.get("HLX_HOSTS"):
        config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        os.environ["HLX_HOSTS"] = os.path.join(config, "hlx", "hosts")


def libraries():
    """The loaded libraries, loading them on first use."""
    global _loaded
    if _loaded is not None:
        return _loaded
    with _lock:
        if _loaded is None:
            _set_process_defaults()
            (wvc9, cpxl, flds), folder = _find()
            _declare(wvc9, cpxl, flds)
            _loaded = Libraries(wvc9, cpxl, flds, folder)
    return _loaded


# ---- C types ----------------------------------------------------------------

c_int_p = ctypes.POINTER(ctypes.c_int)
c_u2_p = ctypes.POINTER(ctypes.c_ushort)
c_u32_p = ctypes.POINTER(ctypes.c_uint32)


class HlxfField(ctypes.Structure):
    """One field of a record format (hlx4flds.h)."""

    _fields_ = [
        ("name", ctypes.c_char * 11),
        ("type", ctypes.c_int),
        ("length", ctypes.c_int),
        ("decimals", ctypes.c_int),
        ("offset", ctypes.c_int),
        ("byteLength", ctypes.c_int),
        ("ccsid", ctypes.c_int),
        ("allowsNull", ctypes.c_int),
        ("hasDefault", ctypes.c_int),
        ("defaultValue", ctypes.c_char * 256),
        ("dateFormat", ctypes.c_char * 5),
        ("separator", ctypes.c_char),
    ]


class HlxfFormat(ctypes.Structure):
    _fields_ = [
        ("fieldCount", ctypes.c_int),
        ("fields", ctypes.POINTER(HlxfField)),
        ("keyCount", ctypes.c_int),
        ("keyFields", c_int_p),
        ("recordLength", ctypes.c_int),
    ]


class WvcrBlockDescriptor(ctypes.Structure):
    _fields_ = [
        ("position", ctypes.c_void_p),
        ("count", ctypes.c_ushort),
        ("recordsPerBlock", ctypes.c_ushort),
        ("recordLength", ctypes.c_ushort),
        ("readLength", ctypes.c_ushort),
        ("nullMapOffset", ctypes.c_ushort),
        ("nullKeyMapOffset", ctypes.c_ushort),
    ]


class UfcbWorkstationPart(ctypes.Structure):
    """The workstation part of a file control block (_UFCB_T); the host's
    part follows it."""

    _fields_ = [
        ("openReply", ctypes.c_void_p),
        ("input", ctypes.c_void_p),
        ("output", ctypes.c_void_p),
        ("openFeedback", ctypes.c_void_p),
        ("ioFeedback", ctypes.c_void_p),
        ("state", ctypes.c_void_p),
        ("reserved", ctypes.c_ubyte * 8),
    ]


MESSAGE_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_char_p)


def _prototype(library, name, restype, *argtypes):
    function = getattr(library, name)
    function.restype = restype
    function.argtypes = list(argtypes)


def _declare(wvc9, cpxl, flds):
    c_int, c_char_p, c_void_p, c_size_t = ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_size_t
    u2, c_ubyte_p = ctypes.c_ushort, ctypes.POINTER(ctypes.c_ubyte)
    field_p = ctypes.POINTER(HlxfField)
    for name, restype, argtypes in [
        ("WVCC_Get_Last_Error_Text", c_int, (c_char_p, c_int_p, c_int_p)),
        ("WVCR_Register_Msg_Handler", c_int, (MESSAGE_HANDLER,)),
        ("WVCR_Get_Last_Host_Message", c_int, (c_char_p, c_char_p, c_int)),
        ("WVCR_Get_Error_Log_Path", c_int, (c_char_p, c_int)),
        ("WVCC_Get_Library_Version", c_int, (c_char_p, c_int)),
        ("WVCC_Set_Network_Type", None, (c_char_p, c_char_p)),
        ("WVCR_Convert_BPString_To_Ccsid", c_int, (c_char_p, c_int, u2)),
        ("WVCR_Get_Server_Alias", c_int, (c_char_p, c_char_p, c_char_p, c_int)),
        ("WVCC_GetUsrId", c_int, (c_char_p, c_char_p)),
        ("WVCC_Set_UserID_and_Password", c_int, (c_char_p, c_char_p, c_char_p)),
        ("WVCC_Replace_UserID_and_Password", c_int, (c_char_p, c_char_p, c_void_p)),
        ("WVCC_Get_Sign_On_Refusal", c_int, (c_int_p,)),
        ("WVCR_Open", c_int, (c_void_p, u2, c_char_p)),
        ("WVCR_Close", c_int, (c_void_p,)),
        ("WVCR_Get", c_int, (c_void_p, c_char_p, c_char_p, u2)),
        ("WVCR_Getk", c_int, (c_void_p, c_char_p, c_char_p, u2)),
        ("WVCR_Getd", c_int, (c_void_p, c_char_p, c_char_p, u2)),
        ("WVCR_Put", c_int, (c_void_p, c_char_p, u2)),
        ("WVCR_Upd", c_int, (c_void_p, c_char_p)),
        ("WVCR_Del", c_int, (c_void_p,)),
        ("WVCR_Start_Commitment_Control", c_int, (c_char_p,)),
        ("WVCR_Comit", c_int, ()),
        ("WVCR_Rollback", c_int, ()),
        ("WVCC_Run_Server_Pgm", c_int, (c_char_p, c_char_p, c_u2_p, c_void_p, c_void_p)),
        ("WVCC_Run_Host_Cmd", c_int, (c_char_p, c_char_p, c_void_p)),
        ("WVCC_Get_Server_CCSID", c_int, (c_char_p, c_u2_p)),
        ("WVCR_Get_Server_Version", ctypes.c_uint32, (c_char_p,)),
        ("WVCC_Shutdown_Server_TCP", None, (c_char_p,)),
    ]:
        _prototype(wvc9, name, restype, *argtypes)
    _prototype(cpxl, "FVDCXL_Convert", c_int, ctypes.c_uint32, ctypes.c_uint32, c_char_p, c_void_p, ctypes.c_uint32,
               ctypes.c_uint32, c_u32_p, c_u32_p, c_u32_p)
    for name, restype, argtypes in [
        ("HLXF_Describe_File", c_int, (c_char_p, c_char_p, c_char_p, ctypes.POINTER(HlxfFormat), c_int_p)),
        ("HLXF_Free_Format", None, (ctypes.POINTER(HlxfFormat),)),
        ("HLXF_Text_Size", c_int, (field_p,)),
        ("HLXF_Field_To_Text", c_int, (field_p, c_void_p, c_int, c_char_p, c_int, c_int_p)),
        ("HLXF_Text_To_Field", c_int, (field_p, c_char_p, c_size_t, c_int, c_void_p)),
        ("HLXF_Clear_Field", c_int, (field_p, c_int, c_void_p)),
        ("HLXF_Last_Error_Text", c_int, (c_char_p, c_int)),
        ("HLXF_Records_To_Text", c_int, (field_p, c_int, c_void_p, c_int, c_int, c_int, c_int, c_void_p, c_size_t,
                                         ctypes.POINTER(c_size_t), c_void_p, c_void_p)),
        ("HLXF_Texts_To_Records", c_int, (field_p, c_int, c_char_p, c_void_p, c_char_p, c_int, c_int, c_void_p, c_int,
                                          c_int, c_int_p)),
    ]:
        _prototype(flds, name, restype, *argtypes)
    del c_ubyte_p


# ---- Small helpers over the C conventions -------------------------------------

def workstation_codec():
    """The Python codec of the workstation code page the run-time uses for
    commands, user IDs, passwords and host messages."""
    page = os.environ.get("HLX_ANSI_CODEPAGE", "1208").strip()
    if page in ("1208", ""):
        return "utf-8"
    if page in ("1200", "13488", "61952"):
        raise InterfaceError("HLX_ANSI_CODEPAGE=%s (UTF-16) is not supported by this package: use 1208" % page)
    return "cp" + page


def text_arg(text):
    """A str as the bytes of the workstation code page, for a char* argument."""
    try:
        return text.encode(workstation_codec())
    except UnicodeEncodeError:
        raise InterfaceError("%r cannot be written in the workstation code page %s" %
                             (text, os.environ.get("HLX_ANSI_CODEPAGE"))) from None


def text_of(data):
    """Bytes of the workstation code page as a str."""
    return data.decode(workstation_codec(), "replace")


def sized_text(function, *args, size=1024):
    """The text of a C function that copies it with its NUL into a buffer
    and returns the size it needs."""
    while True:
        buffer = ctypes.create_string_buffer(size)
        needed = function(*args, buffer, size)
        if needed <= size:
            return text_of(buffer.value) if needed > 1 else ""
        size = needed


def last_error_text():
    """The calling thread's last connection error text ("" when none)."""
    wvc9 = libraries().wvc9
    buffer = ctypes.create_string_buffer(2048)
    size, length = ctypes.c_int(len(buffer)), ctypes.c_int(0)
    wvc9.WVCC_Get_Last_Error_Text(buffer, ctypes.byref(size), ctypes.byref(length))
    return text_of(buffer.raw[:max(0, min(length.value, len(buffer)))])


def codec_error_text():
    """The calling thread's last error text of the record codec."""
    return sized_text(libraries().flds.HLXF_Last_Error_Text, size=512)


def error_log_path():
    return sized_text(libraries().wvc9.WVCR_Get_Error_Log_Path, size=4096)


def library_version():
    return sized_text(libraries().wvc9.WVCC_Get_Library_Version, size=64)
