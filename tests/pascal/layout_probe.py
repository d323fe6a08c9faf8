#!/usr/bin/env python3
"""The record layouts of the generated Free Pascal unit against a C
compiler's. A Pascal program prints every record's size and every field's
offset as Free Pascal lays them out; a C file turns those numbers into static
assertions against vornix.h, so compiling it (with the compiler of the same
target) checks the two agree.

  layout_probe.py pascal API_JSON UNIT     the probe program, on stdout
  layout_probe.py c API_JSON OUTPUT        the C file for the probe's OUTPUT
"""
import json
import re
import sys

RESERVED_SUFFIX = "_"


def pascal_field(name, unit_source):
    """The field's name in the unit (reserved words carry a suffix)."""
    return name if re.search(rf"^\s+{name}:", unit_source, re.M) else name + RESERVED_SUFFIX


def probe_program(api, unit_source):
    body = []
    for r in api["records"]:
        n = r["name"]
        body.append(f"  WriteLn('{n} ', SizeOf({n}));")
        for f in r["fields"]:
            pf = pascal_field(f["name"], unit_source)
            body.append(f"  WriteLn('{n}.{f['name']} ', PtrUInt(@P{n[1:]}(nil)^.{pf}));")
    pointers = "\n".join(f"  P{r['name'][1:]} = ^{r['name']};" for r in api["records"]
                         if f"  P{r['name'][1:]} = ^" not in unit_source)
    return ("program layout;\n{$mode objfpc}\nuses vornix;\n" + (f"type\n{pointers}\n" if pointers else "") +
            "begin\n" + "\n".join(body) + "\nend.\n")


def parse_output(text):
    """{record or record.field: number} from the probe's output (LF or CR LF)."""
    return dict(line.split(" ") for line in text.splitlines() if line.strip())


def c_assertions(api, layout):
    missing = [r["name"] for r in api["records"] if r["name"] not in layout]
    if missing:
        raise ValueError("the probe's output lacks " + ", ".join(missing))
    lines = ["#include <stddef.h>", "#include \"vornix.h\""]
    for r in api["records"]:
        lines.append(f"_Static_assert(sizeof({r['name']}) == {layout[r['name']]}, \"size of {r['name']}\");")
        for f in r["fields"]:
            key = f"{r['name']}.{f['name']}"
            lines.append(f"_Static_assert(offsetof({r['name']}, {f['name']}) == {layout[key]}, "
                         f"\"offset of {key}\");")
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 4 or argv[1] not in ("pascal", "c"):
        sys.exit(__doc__)
    with open(argv[2], encoding="utf-8") as f:
        api = json.load(f)
    with open(argv[3], encoding="utf-8") as f:
        text = f.read()
    sys.stdout.write(probe_program(api, text) if argv[1] == "pascal" else c_assertions(api, parse_output(text)))


if __name__ == "__main__":
    main(sys.argv)
