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


# Exports whose pointer arguments are outputs: called without them, the
# binding makes them and returns what the engine wrote (a record, a tuple for
# an array, a number, a str for a length-prefixed string).
OUTPUTS = {
    "EngineVersion": {"Buffer": ("string", 26)},
    "GetMousePos": {"Pos": ("array", 2)},
    "GetTextureInfo": {"Info": ("record",)},
    "LoadTGATexture": {"Texture": ("scalar",)},
    "ModelBoundingBox": {"Out": ("array", 3)},
    "GetModelGeometry": {"Out": ("record",)},
    "ModelMaterial": {"Out": ("record",)},
    "SceneGetObj": {"Out": ("record",)},
    "SceneBoundingBox": {"Out": ("array", 3)},
    "Get3DPos": {"Result": ("array", 3)},
    "Get3DPosFree": {"Result": ("array", 3)},
    "Get2DPos": {"Result": ("array", 2)},
    "GetSample3DPosition": {"X": ("scalar",), "Y": ("scalar",), "Z": ("scalar",)},
}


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
import re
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


class ArgumentTypeError(ctypes.ArgumentError, TypeError):
    """An argument ctypes cannot convert to the export's C type; the message
    names the export, the argument and the type it takes."""


def _call(name, raw, params, args, shown=None):
    """Calls an export, turning ctypes' anonymous conversion error into one
    that names the export, the argument and its C type. shown: the caller's
    position of each C argument, when the caller left the outputs out."""
    try:
        return raw(*args)
    except ctypes.ArgumentError as e:
        m = re.match(r"argument (\d+):", str(e))
        if not m or not 1 <= int(m.group(1)) <= len(params):
            raise ArgumentTypeError(f"{{name}}: {{e}}") from None
        i = int(m.group(1))
        arg, ctype = params[i - 1]
        position = shown[i - 1] if shown else i
        raise ArgumentTypeError(f"{{name}}: argument {{position}} ({{arg}}) must be {{ctype}}, "
                                f"not {{type(args[i - 1]).__name__}}") from None


def _forms(name, args, short, full):
    if len(args) not in (len(short), len(full)):
        raise TypeError(f"{{name}}() takes ({{', '.join(short)}}) or ({{', '.join(full)}}), "
                        f"not {{len(args)}} arguments")
    return len(args) == len(short)


def short_string(field):
    """A length-prefixed string (one length byte, then the characters) as str."""
    data = bytes(field)
    if not data:
        return ""
    return decode(data[1:1 + min(data[0], len(data) - 1)])


def set_short_string(field, text):
    """Writes str or bytes into a length-prefixed string field; too long a text raises ValueError."""
    data = encode(text)
    if len(data) > len(field) - 1:
        raise ValueError(f"{{len(data)}} bytes do not fit a length-prefixed string of {{len(field) - 1}}")
    field[0] = len(data)
    for i, b in enumerate(data):
        field[1 + i] = b


class _Record(ctypes.Structure):
    """Records: text(name) reads a length-prefixed string field as str,
    set_text(name, value) writes one."""

    def text(self, name):
        return short_string(getattr(self, name))

    def set_text(self, name, value):
        set_short_string(getattr(self, name), value)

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
        out.append(f"class {r['name']}(_Record):")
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
    names = {fn["name"] for fn in api["functions"]}
    for export, outs in OUTPUTS.items():
        fn = next((f for f in api["functions"] if f["name"] == export), None)
        if fn is None:
            raise SystemExit(f"gen_python: the output table names {export}, which the API list lacks")
        missing = set(outs) - {a["name"] for a in fn["arguments"]}
        if missing:
            raise SystemExit(f"gen_python: {export} has no argument {sorted(missing)}")
    for fn in api["functions"]:
        name = fn["name"]
        res = ty.py(fn["result"], "result")
        argt = [ty.py(a["type"], "arg") for a in fn["arguments"]]
        params = [a["name"] for a in fn["arguments"]]
        sig = ", ".join(f"{n}: {a['type']}" for n, a in zip(params, fn["arguments"]))
        doc = f"{fn['result']} {name}({sig}): {fn['description']}"
        out.append(f"_raw_{name} = _bind({name!r}, {res}, [{', '.join(argt)}])")
        out.append(f"_args_{name} = {tuple((a['name'], a['type']) for a in fn['arguments'])!r}")
        procs = [a for a in fn["arguments"] if ty.split(a["type"])[0] in ty.callbacks and ty.split(a["type"])[1] == 0]
        convert = [f"    {a['name']} = _procedure({ty.split(a['type'])[0]}, {a['name']})" for a in procs]
        if name not in OUTPUTS:
            out.append(f"\n\ndef {name}({', '.join(params)}):")
            out.append(f"    {doc!r}")
            out += convert
            out.append(f"    return _call({name!r}, _raw_{name}, _args_{name}, ({''.join(p + ', ' for p in params)}))\n\n")
            continue
        outs = OUTPUTS[name]
        inputs = [p for p in params if p not in outs]
        made, results, told = [], [], []
        for a in fn["arguments"]:
            if a["name"] not in outs:
                continue
            kind = outs[a["name"]]
            base = ty.py(ty.split(a["type"])[0], "field")
            if kind[0] == "record":
                made.append(f"        {a['name']} = {base}()")
                results.append(a["name"])
                told.append(f"a {base}")
            elif kind[0] == "array":
                made.append(f"        {a['name']} = ({base} * {kind[1]})()")
                results.append(f"tuple({a['name']})")
                told.append(f"a tuple of {kind[1]} ({a['name']})")
            elif kind[0] == "scalar":
                made.append(f"        {a['name']} = {base}()")
                results.append(f"{a['name']}.value")
                told.append(a["name"])
            elif kind[0] == "string":
                made.append(f"        {a['name']} = ctypes.create_string_buffer({kind[1]})")
                results.append(f"short_string({a['name']}.raw)")
                told.append("a str")
        # Arrays and string buffers pass as pointers to their first element.
        call_args = ", ".join(f"ctypes.byref({p})" if p in outs and outs[p][0] in ("record", "scalar") else p
                              for p in params)
        returned = ", ".join(results)
        if fn["result"] != "void":
            returned = "result, " + returned
        elif len(results) == 1:
            returned = results[0]
        told = ([f"the {fn['result']} result"] if fn["result"] != "void" else []) + told
        form = f"{name}({', '.join(inputs)}) returns " + (told[0] if len(told) == 1 else f"({', '.join(told)})")
        out.append(f"\n\ndef {name}(*args):")
        out.append(f"    {(form + '; with all arguments, the raw call. ' + doc)!r}")
        out.append(f"    if _forms({name!r}, args, {tuple(inputs)!r}, {tuple(params)!r}):")
        if inputs:
            out.append(f"        {', '.join(inputs)}, = args")
        out += made
        shown = tuple(inputs.index(p) + 1 if p in inputs else None for p in params)
        out.append(f"        {'result = ' if fn['result'] != 'void' else ''}_call({name!r}, _raw_{name}, _args_{name}, "
                   f"({call_args},), {shown!r})")
        out.append(f"        return {returned}")
        out.append(f"    return _call({name!r}, _raw_{name}, _args_{name}, args)\n\n")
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
