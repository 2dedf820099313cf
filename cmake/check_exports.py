#!/usr/bin/env python3
"""Checks a shared library against its export list (a linker version script).

  check_exports.py --library LIB.so --list LIB.map [--nm NM] [--inputs FILE...]

Fails (exit 1, one line per finding) when
  - the library exports a symbol its list does not name;
  - the list names a symbol (by its exact name, not a pattern) that the
    library does not export;
  - one of the inputs (the objects or archives the library is made of) marks
    a symbol for export (a strong global symbol of default visibility) that
    the list does not name: it would be hidden without anyone noticing;
  - the library refers to exit, _exit, _Exit, quick_exit or abort: a library
    never ends its host process;
  - the list names a version node ("HLX4WVC9_1 { ... };") and the library
    exports a symbol without it.
A deliverable's list names one node, the library's name and the generation
of its interface: applications linked against it record the version of each
symbol they use, and a symbol added in a later release goes into a node of
its own that inherits the one before (the SONAME stays while nothing is
taken away).
Symbols of the C++ standard library that the compiler instantiates in a
library (templates, their statics) and those the sanitizers add are not the
library's own and are left to the list's "local: *".
"""
import argparse
import fnmatch
import re
import subprocess
import sys

FORBIDDEN = {"exit", "_exit", "_Exit", "quick_exit", "abort"}
# Symbols the sanitizers add beside a program's own (ODR indicators and the
# like); they are the instrumentation's, not the library's.
SANITIZER_PREFIXES = ("__odr_asan", "__asan_", "__ubsan_", "__tsan_", "__sanitizer_", "__sancov")
# Mangled prefixes of the standard library's own names.
STD_PREFIXES = ("_ZNSt", "_ZNKSt", "_ZSt", "_ZNVSt", "_ZZNSt", "_ZZNKSt", "_ZZSt", "_ZN9__gnu_cxx",
                "_ZNK9__gnu_cxx", "_ZTVNSt", "_ZTINSt", "_ZTSNSt", "_ZGVZNSt")


def parse_list(path):
    """The global patterns of a version script: (c_patterns, cpp_patterns,
    nodes), the patterns each a list of (pattern, exact), nodes the names of
    its version nodes."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"#[^\n]*", " ", text)
    nodes = re.findall(r"([A-Za-z_][\w.]*)\s*\{", text)
    c_patterns, cpp_patterns = [], []
    section = None
    language = "C"
    for token in re.findall(r'extern\s+"C\+\+"\s*\{|"[^"]*"|\b(?:global|local)\s*:|\}|[^\s;{}"]+', text):
        if token.startswith("extern"):
            language = "C++"
        elif token == "}":
            if language == "C++":
                language = "C"
        elif token.endswith(":") and token[:-1].strip() in ("global", "local"):
            section = token[:-1].strip()
        elif section == "global":
            exact = token.startswith('"')
            name = token.strip('"')
            (cpp_patterns if language == "C++" else c_patterns).append((name, exact or not re.search(r"[*?\[]", name)))
    return c_patterns, cpp_patterns, nodes


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[: len(names)]


def listed(name, demangled, c_patterns, cpp_patterns):
    for pattern, exact in c_patterns:
        if (name == pattern) if exact else fnmatch.fnmatchcase(name, pattern):
            return True
    for pattern, exact in cpp_patterns:
        if (demangled == pattern) if exact else fnmatch.fnmatchcase(demangled, pattern):
            return True
    return False


def nm_lines(nm, args):
    out = subprocess.run([nm] + args, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("check_exports: %s %s failed: %s" % (nm, " ".join(args), out.stderr.strip()))
    return out.stdout.splitlines()


def exported_symbols(nm, library):
    """(name, version) of each defined dynamic symbol; version "" without one."""
    symbols = []
    for line in nm_lines(nm, ["-D", "--defined-only", library]):
        parts = line.split()
        if len(parts) >= 3 and parts[1] != "A" and parts[2] not in ("_init", "_fini"):
            name, _, version = parts[2].partition("@")
            symbols.append((name, version.lstrip("@")))
    return symbols


def undefined_symbols(nm, library):
    return [line.split()[-1].split("@")[0] for line in nm_lines(nm, ["-D", "--undefined-only", library]) if line.strip()]


def marked_symbols(readelf, inputs):
    """Strong global symbols of default visibility defined in the inputs."""
    names = []
    for path in inputs:
        out = subprocess.run([readelf, "-sW", path], capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit("check_exports: %s -sW %s failed: %s" % (readelf, path, out.stderr.strip()))
        for line in out.stdout.splitlines():
            parts = line.split()
            # Num: Value Size Type Bind Vis Ndx Name
            if len(parts) == 8 and parts[0].endswith(":") and parts[4] == "GLOBAL" and parts[5] == "DEFAULT" \
                    and parts[6] != "UND" and parts[3] in ("FUNC", "OBJECT", "TLS"):
                names.append(parts[7])
    return [n for n in names if not n.startswith(STD_PREFIXES + SANITIZER_PREFIXES)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--library", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--inputs", nargs="*", default=[])
    args = parser.parse_args()

    c_patterns, cpp_patterns, nodes = parse_list(args.list)
    findings = []

    symbols = exported_symbols(args.nm, args.library)
    exported = [name for name, _ in symbols]
    exported_demangled = demangle(exported)
    for (name, version), demangled in zip(symbols, exported_demangled):
        if not listed(name, demangled, c_patterns, cpp_patterns):
            findings.append("exported but not in the export list: %s" % demangled)
        elif nodes and version not in nodes:
            findings.append("exported without the version %s: %s" % (" or ".join(nodes), demangled))

    exported_set = set(exported) | set(exported_demangled)
    for pattern, exact in c_patterns + cpp_patterns:
        if exact and pattern not in exported_set:
            findings.append("in the export list but not exported: %s" % pattern)

    marked = sorted(set(marked_symbols(args.readelf, args.inputs)))
    for name, demangled in zip(marked, demangle(marked)):
        if not listed(name, demangled, c_patterns, cpp_patterns):
            findings.append("marked for export but not in the export list: %s" % demangled)

    for name in undefined_symbols(args.nm, args.library):
        if name in FORBIDDEN:
            findings.append("refers to %s: a library never ends its host process" % name)

    for finding in findings:
        print("%s: %s" % (args.library.rsplit("/", 1)[-1], finding))
    if findings:
        return 1
    print("%s: %d exported symbols, all in %s" % (args.library.rsplit("/", 1)[-1], len(exported), args.list))
    return 0


if __name__ == "__main__":
    sys.exit(main())
