#!/usr/bin/env python3
"""Writes the ctypes binding of the engine from the API list (vornix_api.json).

Records become ctypes.Structure classes (packed where the header packs them),
callback types CFUNCTYPE types, constants module constants, and every export a
module function of the same name with its argument and result types set.
Strings are bytes in the engine's code page; str arguments are encoded on the
way in, and encode()/decode() convert explicitly.

Usage: gen_python.py API.json OUTPUT.py [--library-dir REL]... [--library-name NAME]...
  --library-dir: a folder, relative to the installed module, to look for
  the library in (tried in order, after $VORNIX_LIBRARY and before the
  system's library search).
  --library-name: a file name of the library on Linux, tried in order in each
  folder and then on the system's search path (default: libvornix.so).
"""

import argparse
import json
import os
import sys
import tempfile

SCALARS = {
    "void": "None",
    "char": "ctypes.c_char",
    "signed char": "ctypes.c_byte",
    "unsigned char": "ctypes.c_ubyte",
    "short": "ctypes.c_short",
    "unsigned short": "ctypes.c_ushort",
    "int": "ctypes.c_int",
    "unsigned": "ctypes.c_uint",
    "unsigned int": "ctypes.c_uint",
    "long": "ctypes.c_long",
    "unsigned long": "ctypes.c_ulong",
    "long long": "ctypes.c_longlong",
    "unsigned long long": "ctypes.c_ulonglong",
    "int8_t": "ctypes.c_int8",
    "uint8_t": "ctypes.c_uint8",
    "int16_t": "ctypes.c_int16",
    "uint16_t": "ctypes.c_uint16",
    "int32_t": "ctypes.c_int32",
    "uint32_t": "ctypes.c_uint32",
    "int64_t": "ctypes.c_int64",
    "uint64_t": "ctypes.c_uint64",
    "float": "ctypes.c_float",
    "double": "ctypes.c_double",
    "size_t": "ctypes.c_size_t",
    "intptr_t": "ctypes.c_ssize_t",
    "uintptr_t": "ctypes.c_size_t",
}


class Types:
    def __init__(self, api):
        self.aliases = {t["name"]: t["type"] for t in api["types"]}
        self.records = {r["name"] for r in api["records"]}
        self.callbacks = {c["name"] for c in api["callbacks"]}

    def split(self, ctype):
        """'const char**' -> ('char', 2, True): base type, pointer depth, const base."""
        stars = ctype.count("*")
        words = ctype.replace("*", " ").split()
        const = bool(words) and words[0] == "const" or (len(words) > 1 and words[1] == "const")
        words = [w for w in words if w not in ("const", "struct")]
        return " ".join(words), stars, const

    def py(self, ctype, role):
        """The ctypes expression of a C type. role: 'arg', 'result' or 'field'."""
        base, stars, const = self.split(ctype)
        while base in self.aliases:
            b2, s2, _ = self.split(self.aliases[base])
            base, stars = b2, stars + s2
        if base == "char" and stars == 1:
            if role == "field":
                return "ctypes.c_char_p"
            if const or role == "result":
                return "_String"       # bytes in, bytes (or None) out; str encoded
            return "ctypes.POINTER(ctypes.c_char)"  # a buffer the engine writes into
        if base == "void" and stars >= 1:
            t = "ctypes.c_void_p"
            stars -= 1
        elif base in self.records:
            t = base
        elif base in self.callbacks:
            t = base
        elif base in SCALARS:
            t = SCALARS[base]
        else:
            raise SystemExit(f"gen_python: no ctypes type for '{ctype}'")
        if t == "None" and stars == 0:
            return t
        for _ in range(stars):
            t = f"ctypes.POINTER({t})"
        return t


PRELUDE = '''\
"""Python binding of the Vornix engine, generated from vornix_api.json.

Every export is a function of this module with the same name and C types.
Strings are bytes in the engine's code page (Windows-1251 unless
VORNIX_CODEPAGE names another): pass bytes, or str, which is encoded; decode()
turns the engine's bytes into str. Records are ctypes.Structure classes: pass
ctypes.byref(record) where the header takes a pointer. Python functions passed
where the engine takes a procedure are wrapped and kept alive by this module
for as long as the process runs, since the engine may call them at any time.

Generated file: do not edit; change engine/include/vornix.h instead.
"""
import ctypes
import ctypes.util
import os
import sys

VERSION = {version!r}

_WIN32 = sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4
# Exports and callbacks use the standard calling convention on 32-bit Windows.
_FUNCTYPE = ctypes.WINFUNCTYPE if _WIN32 else ctypes.CFUNCTYPE
_LIBRARY_NAMES = ["vornix.dll"] if sys.platform == "win32" else {library_names!r}
_LIBRARY_DIRS = {library_dirs!r}


def codepage():
    """The Python codec of the engine's code page."""
    cp = os.environ.get("VORNIX_CODEPAGE", "") or "1251"
    return "cp" + cp if cp.isdigit() else cp


def encode(text):
    """str -> bytes in the engine's code page (bytes pass unchanged)."""
    if isinstance(text, bytes):
        return text
    return text.encode(codepage())


def decode(data):
    """Bytes from the engine -> str (None stays None)."""
    if data is None:
        return None
    return bytes(data).decode(codepage(), errors="replace")


class _String(ctypes.c_char_p):
    """A NUL-terminated string in the engine's code page."""

    @classmethod
    def from_param(cls, value):
        if isinstance(value, str):
            value = encode(value)
        return super().from_param(value)

    def _check_retval_(self):  # results come back as bytes, like c_char_p's
        return self.value


def _find_library():
    tried = []
    explicit = os.environ.get("VORNIX_LIBRARY")
    if explicit:
        return ctypes.CDLL(explicit) if not _WIN32 else ctypes.WinDLL(explicit), explicit
    here = os.path.dirname(os.path.abspath(__file__))
    for rel in _LIBRARY_DIRS:
        for name in _LIBRARY_NAMES:
            path = os.path.normpath(os.path.join(here, rel, name))
            tried.append(path)
            if os.path.exists(path):
                return (ctypes.WinDLL(path) if _WIN32 else ctypes.CDLL(path)), path
    found = ctypes.util.find_library("vornix") or _LIBRARY_NAMES[0]
    try:
        return (ctypes.WinDLL(found) if _WIN32 else ctypes.CDLL(found)), found
    except OSError as e:
        raise OSError(f"vornix: cannot load the engine library (set VORNIX_LIBRARY); tried {{tried + [found]}}: {{e}}")


_lib, library_path = _find_library()

# Procedures handed to the engine: the engine keeps calling them after the call
# that registered them returns, so their ctypes wrappers must never be freed.
_kept_procedures = []


def _procedure(kind, value):
    if value is None or isinstance(value, kind):
        if value is not None:
            _kept_procedures.append(value)
        return value
    if not callable(value):
        raise TypeError(f"expected a callable for {{kind.__name__}}, got {{type(value).__name__}}")
    wrapped = kind(value)
    _kept_procedures.append(wrapped)
    return wrapped


def _bind(name, restype, argtypes):
    f = getattr(_lib, name)
    f.restype = restype
    f.argtypes = argtypes
    return f

'''


def generate(api, library_dirs, library_names=("libvornix.so",)):
    ty = Types(api)
    out = [PRELUDE.format(version=api.get("version", ""), library_dirs=library_dirs,
                          library_names=list(library_names))]
    out.append("# ---- Constants\n")
    for g in api["constant_groups"]:
        if g.get("description"):
            out.append(f"# {g['description']}")
        for c in g["constants"]:
            out.append(f"{c['name']} = {c['value']}")
        out.append("")
    out.append("\n# ---- Callback types\n")
    for cb in api["callbacks"]:
        res = ty.py(cb["result"], "result")
        args = ", ".join([res] + [ty.py(a["type"], "arg") for a in cb["arguments"]])
        out.append(f"# {cb['description']}")
        out.append(f"{cb['name']} = _FUNCTYPE({args})")
    out.append("\n\n# ---- Records\n")
    for r in api["records"]:
        out.append(f"class {r['name']}(ctypes.Structure):")
        out.append(f"    \"\"\"{r['description']}\"\"\"")
        if r["packed"]:
            out.append("    _pack_ = 1")
        out.append("\n")
    for r in api["records"]:
        out.append(f"{r['name']}._fields_ = [")
        for f in r["fields"]:
            t = ty.py(f["type"], "field")
            if "count" in f:
                t = f"{t} * {f['count']}"
            out.append(f"    ({f['name']!r}, {t}),")
        out.append("]")
    out.append("\n\n# ---- Exports\n")
    for fn in api["functions"]:
        res = ty.py(fn["result"], "result")
        argt = [ty.py(a["type"], "arg") for a in fn["arguments"]]
        names = [a["name"] for a in fn["arguments"]]
        cb_args = [(i, a) for i, a in enumerate(fn["arguments"]) if ty.split(a["type"])[0] in ty.callbacks
                   and ty.split(a["type"])[1] == 0]
        sig = ", ".join(f"{n}: {a['type']}" for n, a in zip(names, fn["arguments"]))
        doc = f"{fn['result']} {fn['name']}({sig}): {fn['description']}"
        raw = f"_bind({fn['name']!r}, {res}, [{', '.join(argt)}])"
        if not cb_args:
            out.append(f"{fn['name']} = {raw}")
            out.append(f"{fn['name']}.__doc__ = {doc!r}")
        else:
            params = ", ".join(names)
            out.append(f"_raw_{fn['name']} = {raw}")
            out.append(f"\n\ndef {fn['name']}({params}):")
            out.append(f"    {doc!r}")
            for i, a in cb_args:
                out.append(f"    {a['name']} = _procedure({ty.split(a['type'])[0]}, {a['name']})")
            out.append(f"    return _raw_{fn['name']}({params})\n\n")
    out.append("")
    return "\n".join(out)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("api")
    ap.add_argument("output")
    ap.add_argument("--library-dir", action="append", default=[])
    ap.add_argument("--library-name", action="append", default=[])
    args = ap.parse_args(argv)
    with open(args.api, encoding="utf-8") as f:
        api = json.load(f)
    text = generate(api, args.library_dir, args.library_name or ["libvornix.so"])
    out_dir = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(out_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".vornix_py.")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(tmp, 0o644)
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
