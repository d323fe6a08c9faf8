#!/usr/bin/env python3
"""The generated binding's records have the C compiler's layout, and its
functions the list's arguments.

Usage: binding_layout_test.py vornix_api.json INCLUDE_DIR CC
Every record's size and every field's offset as ctypes computes them become
static assertions in a C file compiled against vornix.h: a wrong packing,
type or field order fails the compile.
"""
import ctypes
import json
import os
import subprocess
import sys
import tempfile
import unittest

import vornix

API_PATH, INCLUDE_DIR, CC = sys.argv[1:4]


class BindingLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(API_PATH, encoding="utf-8") as f:
            cls.api = json.load(f)

    def test_records_match_the_c_compiler(self):
        lines = ["#include <stddef.h>", "#include \"vornix.h\""]
        for r in self.api["records"]:
            cls = getattr(vornix, r["name"])
            lines.append(f"_Static_assert(sizeof({r['name']}) == {ctypes.sizeof(cls)}, \"size of {r['name']}\");")
            for f in r["fields"]:
                off = getattr(cls, f["name"]).offset
                lines.append(f"_Static_assert(offsetof({r['name']}, {f['name']}) == {off}, "
                             f"\"offset of {r['name']}.{f['name']}\");")
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "layout.c")
            with open(src, "w") as out:
                out.write("\n".join(lines) + "\n")
            r = subprocess.run([CC, "-std=c11", "-fsyntax-only", "-I", INCLUDE_DIR, src],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)
        # The sizes hosts rely on (the records are exchanged by value and by pointer).
        for name, size in [("TTextureInfo", 16), ("TVertex3D", 28), ("TModelMaterial", 396), ("TSceneObject", 572)]:
            self.assertEqual(ctypes.sizeof(getattr(vornix, name)), size, name)

    def test_functions_take_the_listed_arguments(self):
        for f in self.api["functions"]:
            with self.subTest(f["name"]):
                fn = getattr(vornix, f["name"])
                raw = getattr(vornix, "_raw_" + f["name"], fn)
                self.assertEqual(len(raw.argtypes), len(f["arguments"]))
                self.assertEqual(raw.restype is None, f["result"] == "void")
                self.assertTrue(fn.__doc__.endswith(f["description"]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
