#!/usr/bin/env python3
"""The API list read from vornix.h agrees with the built library.

Usage: api_exports_test.py vornix_api.json libvornix.so
Every function in the list is exported and every export is in the list
(nm -D --defined-only), and declarations of each shape come out with their
exact C types.
"""
import json
import subprocess
import sys
import unittest

API_PATH, LIBRARY_PATH = sys.argv[1], sys.argv[2]


def exported_functions(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        # Names starting with "__" belong to the compiler and its runtimes (a
        # sanitizer build adds some); no export of ours is named that way.
        if len(parts) == 3 and parts[1] in ("T", "W", "i") and not parts[2].startswith("__"):
            names.add(parts[2].split("@")[0])
    return names


class ApiListTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(API_PATH, encoding="utf-8") as f:
            cls.api = json.load(f)
        cls.functions = {f["name"]: f for f in cls.api["functions"]}

    def test_list_and_library_agree_both_ways(self):
        library = exported_functions(LIBRARY_PATH)
        listed = set(self.functions)
        self.assertGreater(len(listed), 200)
        self.assertEqual(sorted(listed - library), [], "in the API list, not exported")
        self.assertEqual(sorted(library - listed), [], "exported, not in the API list")

    def test_every_entry_is_complete(self):
        family_ids = {f["id"] for f in self.api["families"]}
        for f in self.api["functions"]:
            with self.subTest(f["name"]):
                self.assertIn(f["family"], family_ids)
                self.assertTrue(f["description"].strip())
                self.assertNotIn("\n", f["description"])
                self.assertTrue(f["result"])
                for a in f["arguments"]:
                    self.assertRegex(a["name"], r"^[A-Za-z_]\w*$")
                    self.assertTrue(a["type"])
        for r in self.api["records"]:
            self.assertTrue(r["fields"], r["name"])

    def test_declarations_of_each_shape(self):
        # name -> (family id, result, [(argument type, argument name)])
        cases = {
            "PleaseNoLogo": ("settings_version_and_capabilities", "void", []),
            "DLL_ver": ("settings_version_and_capabilities", "uint8_t", []),
            "RegProcedure": ("settings_version_and_capabilities", "void", [("uint16_t", "Kind"), ("TVxProc", "Proc")]),
            "EngineVersion": ("settings_version_and_capabilities", "void", [("char*", "Buffer")]),
            "GetWindowHandle": ("settings_version_and_capabilities", "void*", []),
            "EngineProcessMessages": ("input_and_window_messages", "void", [("const TVxMessage*", "Msg")]),
            "GetKeyboardText": ("input_and_window_messages", "const char*", []),
            "CreateConsole": ("console", "void", [("int32_t", "Font"), ("double", "Scale"), ("uint32_t", "Texture")]),
            "RegisterCommandValue": ("console", "void", [("const char*", "Name"), ("int32_t*", "Variable"),
                                                          ("int32_t", "Upper"), ("int32_t", "Lower")]),
            "LoadTextureFromPackage": ("textures_and_images", "uint32_t",
                                       [("const char*", "PackageName"), ("const char*", "FileName"),
                                        ("uint8_t", "Detail"), ("int32_t", "TransparentColor")]),
            "GetTextureInfo": ("textures_and_images", "void", [("TTextureInfo*", "Info"), ("uint32_t", "Texture")]),
            "PackageStreamData": ("packages", "const void*", [("const void*", "Stream")]),
            "SceneSetObj": ("scenes", "void", [("int32_t", "SceneID"), ("int32_t", "Index"), ("TSceneObject", "Object")]),
            "GetSample3DPosition": ("sound", "void", [("int32_t", "Sample"), ("double*", "X"), ("double*", "Y"),
                                                       ("double*", "Z")]),
            "NET_Recv": ("network", "int32_t", [("void*", "Buffer"), ("int32_t", "Size"), ("const char**", "Host"),
                                                 ("int32_t*", "Port"), ("int32_t*", "Length")]),
            "_glTexCoord2f": ("3d_drawing", "void", [("float", "S"), ("float", "T"), ("int32_t", "Layer")]),
        }
        for name, (family, result, args) in cases.items():
            with self.subTest(name):
                f = self.functions[name]
                self.assertEqual(f["family"], family)
                self.assertEqual(f["result"], result)
                self.assertEqual([(a["type"], a["name"]) for a in f["arguments"]], args)
        self.assertEqual(len(self.functions["RenderTexture2D"]["arguments"]), 25)
        self.assertEqual(self.functions["NET_GetLocalIP"]["description"][:38], "This machine's first IPv4 address, or ")

    def test_records_callbacks_and_constants(self):
        records = {r["name"]: r for r in self.api["records"]}
        self.assertTrue(records["TTextureInfo"]["packed"])
        self.assertFalse(records["TSceneObject"]["packed"])
        obj = {f["name"]: f for f in records["TSceneObject"]["fields"]}
        self.assertEqual((obj["Name"]["type"], obj["Name"]["count"]), ("uint8_t", 129))
        self.assertEqual(obj["Material"]["type"], "TModelMaterial")
        self.assertEqual([n for n in obj if n in "XYZ"], ["X", "Y", "Z"])  # 'float X, Y, Z;'
        geometry = {f["name"]: f for f in records["TModelGeometry"]["fields"]}
        self.assertEqual(geometry["Tangents"]["type"], "TTangentSpace*")
        callbacks = {c["name"]: c for c in self.api["callbacks"]}
        self.assertEqual((callbacks["TVxProc"]["result"], callbacks["TVxProc"]["arguments"]), ("void", []))
        constants = {c["name"]: c["value"] for g in self.api["constant_groups"] for c in g["constants"]}
        self.assertEqual(constants["VX_CALLBACK_QUIT"], 3)
        self.assertEqual(constants["VX_FRAGMENT_PROGRAM"], 0x8804)
        self.assertEqual(constants["VX_SHADER_OFF_BOTH"], -3)
        self.assertEqual({t["name"]: t["type"] for t in self.api["types"]}["vx_bool"], "uint8_t")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
