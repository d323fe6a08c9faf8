#!/usr/bin/env python3
"""The generated Free Pascal unit (vornix.pas): its records have the C
compiler's layout, it declares every export of the list, LoadVornix binds the
library and names what is missing, and a program whose library cannot be
loaded stops with a line saying so.

Usage: pascal_unit_test.py vornix_api.json vornix.pas INCLUDE_DIR CC FPC LIBRARY
Every record's size and every field's offset as Free Pascal lays them out
become static assertions in a C file compiled against vornix.h.
"""
import ctypes
import ctypes.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout_probe  # noqa: E402

API_PATH, UNIT, INCLUDE_DIR, CC, FPC, LIBRARY = sys.argv[1:7]


class PascalUnitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(API_PATH, encoding="utf-8") as f:
            cls.api = json.load(f)
        with open(UNIT, encoding="utf-8") as f:
            cls.unit = f.read()
        cls.work = tempfile.mkdtemp()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def build(self, name, source, *defines):
        """Compiles a program against the unit; the path of the executable."""
        d = os.path.join(self.work, name)
        os.makedirs(d)
        with open(os.path.join(d, name + ".pas"), "w", encoding="utf-8") as f:
            f.write(source)
        shutil.copy(UNIT, d)
        r = subprocess.run([FPC, "-Sew", "-vew", *[f"-d{x}" for x in defines], "-FU" + d, "-Fu" + d,
                            os.path.join(d, name + ".pas")], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return os.path.join(d, name)

    def test_records_match_the_c_compiler(self):
        exe = self.build("layout", layout_probe.probe_program(self.api, self.unit), "VORNIX_MANUAL_LOAD")
        out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout
        layout = layout_probe.parse_output(out)
        src = os.path.join(self.work, "layout.c")
        with open(src, "w") as f:
            f.write(layout_probe.c_assertions(self.api, layout))
        r = subprocess.run([CC, "-std=c11", "-fsyntax-only", "-I", INCLUDE_DIR, src], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        # The sizes the engine pins with its own static assertions.
        for name, size in [("TTextureInfo", 16), ("TVxPoint2D", 8), ("TVxVertex2D", 16), ("TTangentSpace", 28),
                           ("TVertex3D", 28), ("TModelMaterial", 396), ("TSceneObject", 572),
                           ("TModelGeometry", 8 + 6 * ctypes.sizeof(ctypes.c_void_p))]:
            self.assertEqual(int(layout[name]), size, name)

    def test_every_export_is_declared_and_bound(self):
        for f in self.api["functions"]:
            with self.subTest(f["name"]):
                self.assertRegex(self.unit, rf"\n  {f['name']}: (procedure|function)\b")
                self.assertIn(f"Bind('{f['name']}', {f['name']})", self.unit)
        # 8-bit booleans are a byte, records by value are value parameters.
        self.assertIn("TVxBool = Byte;", self.unit)
        self.assertRegex(self.unit, r"\n  SceneSetObj: procedure\(SceneID: LongInt; Index: LongInt; "
                                    r"Object_: TSceneObject\); vxcall;")
        self.assertRegex(self.unit, r"\{\$IFDEF WINDOWS\}\{\$DEFINE vxcall := stdcall\}"
                                    r"\{\$ELSE\}\{\$DEFINE vxcall := cdecl\}\{\$ENDIF\}")

    def test_load_binds_or_names_what_is_missing(self):
        source = """program load;
{$mode objfpc}{$H+}
uses vornix;
begin
  WriteLn(LoadVornix(ParamStr(1)), ' ', VornixLoadError);
  if VornixLibrary <> NilHandle then
    WriteLn('bound ', Assigned(StartEngine));
end.
"""
        exe = self.build("load", source, "VORNIX_MANUAL_LOAD")
        run = lambda lib: subprocess.run([exe, lib], capture_output=True, text=True, check=True).stdout
        self.assertEqual(run(LIBRARY), "TRUE \nbound TRUE\n")
        other = ctypes.util.find_library("z")
        self.assertTrue(other)
        out = run(other)
        self.assertTrue(out.startswith(f"FALSE vornix: {other} lacks the exports SetEngineInitParametrs "), out)
        self.assertIn(" StartEngine ", out)
        out = run(os.path.join(self.work, "missing.so"))
        self.assertTrue(out.startswith(f"FALSE vornix: cannot load {self.work}/missing.so: "), out)

    def test_a_failed_load_leaves_nothing_bound(self):
        # A library with one of the exports: it is bound, then the library is
        # unloaded for the others it lacks, so the binding must go with it.
        source = os.path.join(self.work, "partial.c")
        with open(source, "w") as f:
            f.write("void PleaseNoLogo(void) {}\n")
        partial = os.path.join(self.work, "libpartial.so")
        subprocess.run([CC, "-shared", "-fPIC", "-o", partial, source], check=True)
        program = """program partial;
{$mode objfpc}{$H+}
uses vornix;
begin
  WriteLn(LoadVornix(ParamStr(1)), ' ', Assigned(PleaseNoLogo), ' ', Assigned(StartEngine));
end.
"""
        exe = self.build("partial", program, "VORNIX_MANUAL_LOAD")
        out = subprocess.run([exe, partial], capture_output=True, text=True, check=True).stdout
        self.assertEqual(out, "FALSE FALSE FALSE\n")

    def test_a_program_without_its_library_stops_saying_so(self):
        exe = self.build("plain", "program plain;\nuses vornix;\nbegin\n  WriteLn('ran');\nend.\n")
        env = dict(os.environ, VORNIX_LIBRARY=os.path.join(self.work, "missing.so"))
        r = subprocess.run([exe], capture_output=True, text=True, env=env)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, "")
        self.assertTrue(r.stderr.startswith(f"vornix: cannot load {self.work}/missing.so: "), r.stderr)
        r = subprocess.run([exe], capture_output=True, text=True, env=dict(os.environ, VORNIX_LIBRARY=LIBRARY))
        self.assertEqual((r.returncode, r.stdout), (0, "ran\n"), r.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
