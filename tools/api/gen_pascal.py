#!/usr/bin/env python3
"""Writes the Free Pascal unit of the engine (vornix.pas) from the API list.

The unit loads the library at run time by name (dynlibs) and binds every
export to a procedure variable of the same name; one source serves Linux
(cdecl) and Windows (stdcall) through the macro vxcall. Records keep the
header's layout ({$packrecords c}, packed where the header packs them),
8-bit booleans are the byte-sized TVxBool and strings PAnsiChar.

Usage: gen_pascal.py API.json OUTPUT.pas [--soname NAME]
  --soname: the library's file name on Linux (default libvornix.so); when it
  is another, the unit falls back to libvornix.so.
"""

import argparse
import json
import os
import sys
import tempfile

SCALARS = {
    "char": "AnsiChar",
    "signed char": "ShortInt",
    "unsigned char": "Byte",
    "short": "SmallInt",
    "unsigned short": "Word",
    "int": "LongInt",
    "unsigned": "LongWord",
    "unsigned int": "LongWord",
    "long long": "Int64",
    "unsigned long long": "QWord",
    "int8_t": "ShortInt",
    "uint8_t": "Byte",
    "int16_t": "SmallInt",
    "uint16_t": "Word",
    "int32_t": "LongInt",
    "uint32_t": "LongWord",
    "int64_t": "Int64",
    "uint64_t": "QWord",
    "float": "Single",
    "double": "Double",
    "size_t": "PtrUInt",
    "intptr_t": "PtrInt",
    "uintptr_t": "PtrUInt",
}
# Pointer types the System unit declares; the unit declares the others.
SYSTEM_POINTERS = {"AnsiChar": "PAnsiChar", "PAnsiChar": "PPAnsiChar", "Byte": "PByte", "ShortInt": "PShortInt",
                   "SmallInt": "PSmallInt", "Word": "PWord", "LongInt": "PLongInt", "LongWord": "PLongWord",
                   "Int64": "PInt64", "QWord": "PQWord", "Single": "PSingle", "Double": "PDouble",
                   "PtrInt": "PPtrInt", "PtrUInt": "PPtrUInt", "Pointer": "PPointer"}
# Reserved words (and Result, which a function cannot take as a parameter)
# that C names may use; such names get a trailing underscore.
RESERVED = set("""
absolute and array as asm begin case class const constructor destructor dispinterface div do downto else end
except exports file finalization finally for function goto if implementation in inherited initialization inline
interface is label library mod nil not object of on operator or out packed procedure program property raise record
repeat resourcestring result self set shl shr string then threadvar to try type unit until uses var while with xor
""".split())
# The C aliases with a Pascal name of their own.
ALIASES = {"vx_bool": "TVxBool"}


def ident(name):
    return name + "_" if name.lower() in RESERVED else name


class Types:
    def __init__(self, api):
        self.aliases = {t["name"]: t["type"] for t in api["types"]}
        self.records = {r["name"] for r in api["records"]}
        self.callbacks = {c["name"] for c in api["callbacks"]}
        self.extra_pointers = {}  # Pascal pointer name -> pointed-to type, declared by the unit

    def pascal(self, ctype):
        """The Pascal type identifier of a C type (parameters need identifiers)."""
        stars = ctype.count("*")
        words = [w for w in ctype.replace("*", " ").split() if w not in ("const", "struct")]
        base = " ".join(words)
        if base == "void":
            if stars == 0:
                return None
            t, stars = "Pointer", stars - 1
        elif base in ALIASES:
            t = ALIASES[base]
        elif base in self.aliases:
            return self.pascal(self.aliases[base] + "*" * stars)
        elif base in self.records or base in self.callbacks:
            t = base
        elif base in SCALARS:
            t = SCALARS[base]
        else:
            raise SystemExit(f"gen_pascal: no Pascal type for '{ctype}'")
        for _ in range(stars):
            if t in SYSTEM_POINTERS:
                t = SYSTEM_POINTERS[t]
            else:
                p = "P" + t[1:] if t.startswith("T") else "P" + t
                self.extra_pointers[p] = t
                t = p
        return t


def comment(text):
    return "{ " + text.replace("}", ")").replace("{", "(") + " }"


PRELUDE = """\
// Free Pascal binding of the Vornix engine {version}, generated from vornix_api.json.
//
//  Every export is a procedure variable of this unit with the same name and the
//  header's types; the unit's initialization loads the library by name
//  ({soname} on Linux, vornix.dll on Windows; the environment variable
//  VORNIX_LIBRARY names another file) and binds them all. When the library or
//  one of its exports is missing, the program stops with a line on standard
//  error saying which. Compile with -dVORNIX_MANUAL_LOAD to call LoadVornix
//  yourself instead.
//
//  - Calling convention: cdecl on Linux, stdcall on Windows. Declare your
//    callbacks with the same convention; the macro lines below, copied into
//    your program, let one source serve both:
//      {{$MACRO ON}}
//      {{$IFDEF WINDOWS}}{{$DEFINE vxcall := stdcall}}{{$ELSE}}{{$DEFINE vxcall := cdecl}}{{$ENDIF}}
//  - Booleans are 8-bit (TVxBool = Byte): pass 0 or 1 (Ord(b)); results are 0 or 1.
//  - Strings are PAnsiChar in the engine's code page (Windows-1251 unless
//    VORNIX_CODEPAGE names another). A program with Cyrillic literals needs
//    {{$codepage utf8}} and an AnsiString(1251) variable (on Linux also the
//    cwstring unit) so that the engine receives CP1251 bytes.
//  - Records passed by value (SceneSetObj) are plain value parameters: const
//    would let the compiler pass them by reference on i386-win32.
//  - Floating-point exceptions: loading the library masks them for the whole
//    process, and they stay masked (the engine's drawing code relies on it).
//    From then on a division by zero in the program gives an infinity or NaN
//    instead of an exception.
//
//  Generated file: do not edit; change engine/include/vornix.h instead.
unit vornix;

{{$mode objfpc}}{{$H+}}
{{$packrecords c}}
{{$MACRO ON}}
{{$IFDEF WINDOWS}}{{$DEFINE vxcall := stdcall}}{{$ELSE}}{{$DEFINE vxcall := cdecl}}{{$ENDIF}}

interface

uses dynlibs;

const
  VornixVersion = '{version}';
{{$IFDEF WINDOWS}}
  VornixLibraryName = 'vornix.dll';
{{$ELSE}}
  VornixLibraryName = '{soname}';
{{$ENDIF}}
"""

LOADER = """
var
  { The loaded library, NilHandle until LoadVornix succeeds. }
  VornixLibrary: TLibHandle = NilHandle;
  { Why the last LoadVornix failed. }
  VornixLoadError: AnsiString = '';

{ Loads the library (FileName, or VornixLibraryName when empty) and binds every
  export; False with VornixLoadError set when the library or an export is missing. }
function LoadVornix(const FileName: AnsiString = ''): Boolean;

implementation

uses SysUtils;

function Bind(const Name: AnsiString; out Proc): Boolean;
begin
  Pointer(Proc) := GetProcedureAddress(VornixLibrary, Name);
  Result := Pointer(Proc) <> nil;
  if not Result then
    VornixLoadError := VornixLoadError + ' ' + Name;
end;

function LoadVornix(const FileName: AnsiString): Boolean;
var
  Name: AnsiString;
begin
  Name := FileName;
  if Name = '' then
    Name := VornixLibraryName;
  VornixLoadError := '';
  VornixLibrary := LoadLibrary(Name);
  if VornixLibrary = NilHandle then
  begin
    VornixLoadError := 'vornix: cannot load ' + Name + ': ' + GetLoadErrorStr;
{$IFNDEF WINDOWS}
    { A program may carry the library under its unversioned name. }
    if (FileName = '') and (VornixLibraryName <> 'libvornix.so') then
      VornixLibrary := LoadLibrary('libvornix.so');
{$ENDIF}
    if VornixLibrary = NilHandle then
      Exit(False);
    VornixLoadError := '';
    Name := 'libvornix.so';
  end;
  Result := True;
"""

UNBIND_HEAD = """\
  if not Result then
  begin
    VornixLoadError := 'vornix: ' + Name + ' lacks the exports' + VornixLoadError;
    UnloadLibrary(VornixLibrary);
    VornixLibrary := NilHandle;
    { What was bound pointed into the library just unloaded. }"""

EPILOGUE = """\
  end;
end;

{$IFNDEF VORNIX_MANUAL_LOAD}
initialization
  if not LoadVornix(GetEnvironmentVariable('VORNIX_LIBRARY')) then
  begin
    WriteLn(StdErr, VornixLoadError);
    Halt(1);
  end;
{$ENDIF}
end.
"""


def signature(ty, args, result):
    params = "; ".join(f"{ident(a['name'])}: {ty.pascal(a['type'])}" for a in args)
    params = f"({params})" if params else ""
    res = ty.pascal(result)
    return (f"function{params}: {res}" if res else f"procedure{params}") + "; vxcall"


def generate(api, soname="libvornix.so"):
    ty = Types(api)
    out = [PRELUDE.format(version=api.get("version", ""), soname=soname)]
    for g in api["constant_groups"]:
        if g.get("description"):
            out.append(f"  {comment(g['description'])}")
        for c in g["constants"]:
            note = f" {comment(c['description'])}" if c.get("description") else ""
            out.append(f"  {c['name']} = {c['value']};{note}")
    out.append("\ntype")
    for t in api["types"]:
        out.append(f"  {comment(t['description'])}")
        out.append(f"  {ALIASES.get(t['name'], t['name'])} = {ty.pascal(t['type'])};")
    for cb in api["callbacks"]:
        out.append(f"  {comment(cb['description'])}")
        out.append(f"  {cb['name']} = {signature(ty, cb['arguments'], cb['result'])};")
    body = []
    for r in api["records"]:
        body.append(f"  {comment(r['description'])}")
        body.append(f"  {r['name']} = {'packed ' if r['packed'] else ''}record")
        for f in r["fields"]:
            t = ty.pascal(f["type"])
            if "count" in f:
                t = f"array[0..{f['count'] - 1}] of {t}"
            body.append(f"    {ident(f['name'])}: {t};")
        body.append("  end;")
    functions = []
    for fn in api["functions"]:
        functions.append(f"  {comment(fn['description'])}")
        functions.append(f"  {fn['name']}: {signature(ty, fn['arguments'], fn['result'])};")
    # Pointer types first: a record may point at one declared after it.
    for p, t in sorted(ty.extra_pointers.items()):
        out.append(f"  {p} = ^{t};")
    out += body
    out.append("\nvar")
    out += functions
    out.append(LOADER)
    for fn in api["functions"]:
        out.append(f"  Result := Bind('{fn['name']}', {fn['name']}) and Result;")
    out.append(UNBIND_HEAD)
    for fn in api["functions"]:
        out.append(f"    Pointer({fn['name']}) := nil;")
    out.append(EPILOGUE)
    return "\n".join(out)


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("api")
    ap.add_argument("output")
    ap.add_argument("--soname", default="libvornix.so")
    args = ap.parse_args(argv)
    with open(args.api, encoding="utf-8") as f:
        api = json.load(f)
    text = generate(api, args.soname)
    out_dir = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(out_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".vornix_pas.")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(tmp, 0o644)
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
