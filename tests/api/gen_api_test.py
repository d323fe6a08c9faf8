#!/usr/bin/env python3
"""The header reader on small headers: declarations it must read, and
headers it must refuse (with the line) rather than leave an export out."""
import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "api")
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, TOOLS)
import gen_api  # noqa: E402

HEAD = """\
#ifndef T_H
#define T_H
#include <stdint.h>
#define VX_CALL
/* An 8-bit boolean. */
typedef uint8_t vx_bool;
/* A host procedure. */
typedef void (VX_CALL *TVxProc)(void);
"""


def parse(body):
    return gen_api.parse_header(HEAD + textwrap.dedent(body) + "#endif\n")


class ReadsDeclarations(unittest.TestCase):
    def test_new_families_in_the_header_style(self):
        api = parse("""
            /* ---- Plug-ins ------------------------------------------------ */

            /* Plug-ins are libraries that join the frame loop.
             * They are named by their file name. */

            /* Loads a plug-in library; false when it cannot be loaded. */
            VX_API vx_bool VX_CALL LoadPlugin(const char* FileName);
            /* The plug-in's module handle, or null. */
            VX_API void* VX_CALL GetPluginHandle(const char* FileName);
            /* A plug-in's message hook. */
            typedef vx_bool (VX_CALL *TVxPluginMessage)(const TVxMessage* Msg, uintptr_t WParam);

            /* ---- Video textures, display lists and 3D fonts ---------------- */

            /* One frame's position of a video texture. */
            #pragma pack(push, 1)
            typedef struct TVxVideoFrame {
                int32_t  Index;    /* from 0 */
                uint8_t  Flags[3];
                float    U, V,
                         *Weights;
            } TVxVideoFrame;
            #pragma pack(pop)

            /* Opens an AVI file as a texture that follows the video;
               -1 on failure. */
            VX_API int32_t VX_CALL CreateAVITexture(const char* FileName, TVxProc OnEnd,
                                                    unsigned int Flags);
            /* Writes Text as 3D outlines. */
            VX_API void VX_CALL Write3D(int32_t Font, const char *Text, const TVxVideoFrame * const* Frames);
            """)
        families = [(f["id"], f.get("description", "")) for f in api["families"]]
        self.assertEqual(families, [
            ("plug_ins", "Plug-ins are libraries that join the frame loop. They are named by their file name."),
            ("video_textures_display_lists_and_3d_fonts", "")])
        fns = {f["name"]: f for f in api["functions"]}
        self.assertEqual(list(fns), ["LoadPlugin", "GetPluginHandle", "CreateAVITexture", "Write3D"])
        self.assertEqual(fns["LoadPlugin"]["result"], "vx_bool")
        self.assertEqual(fns["LoadPlugin"]["description"], "Loads a plug-in library; false when it cannot be loaded.")
        self.assertEqual(fns["GetPluginHandle"]["result"], "void*")
        self.assertEqual(fns["CreateAVITexture"]["description"],
                         "Opens an AVI file as a texture that follows the video; -1 on failure.")
        self.assertEqual([(a["type"], a["name"]) for a in fns["CreateAVITexture"]["arguments"]],
                         [("const char*", "FileName"), ("TVxProc", "OnEnd"), ("unsigned int", "Flags")])
        self.assertEqual([a["type"] for a in fns["Write3D"]["arguments"]],
                         ["int32_t", "const char*", "const TVxVideoFrame* const*"])
        cb = api["callbacks"][-1]
        self.assertEqual((cb["name"], cb["family"], cb["result"]), ("TVxPluginMessage", "plug_ins", "vx_bool"))
        rec = api["records"][0]
        self.assertTrue(rec["packed"])
        self.assertEqual(rec["description"], "One frame's position of a video texture.")
        self.assertEqual([(f["name"], f["type"], f.get("count"), f.get("description")) for f in rec["fields"]], [
            ("Index", "int32_t", None, "from 0"), ("Flags", "uint8_t", 3, None),
            ("U", "float", None, None), ("V", "float", None, None), ("Weights", "float*", None, None)])

    def test_packing_ends_at_pop(self):
        api = parse("""
            /* ---- Models ---- */
            #pragma pack(push, 1)
            /* Packed. */
            typedef struct A { uint8_t X; } A;
            #pragma pack(pop)
            /* Natural. */
            typedef struct B { uint8_t X; uint32_t Y; } B;
            """)
        self.assertEqual([(r["name"], r["packed"]) for r in api["records"]], [("A", True), ("B", False)])


class RefusesHeaders(unittest.TestCase):
    CASES = [
        ("no comment", "/* ---- F ---- */\nVX_API void VX_CALL Foo(void);\n", "Foo has no one-line comment"),
        ("blank line under the comment", "/* ---- F ---- */\n/* Foo. */\n\nVX_API void VX_CALL Foo(void);\n",
         "Foo has no one-line comment"),
        ("no calling convention", "/* ---- F ---- */\n/* Foo. */\nVX_API void Foo(void);\n", "exports are declared as"),
        ("inline function pointer", "/* ---- F ---- */\n/* Foo. */\nVX_API void VX_CALL Foo(void (*Cb)(int));\n",
         "callback typedef"),
        ("unnamed argument", "/* ---- F ---- */\n/* Foo. */\nVX_API void VX_CALL Foo(int32_t);\n",
         "needs a type and a name"),
        ("before any family", "/* Foo. */\nVX_API void VX_CALL Foo(void);\n", "before the first family"),
        ("declared twice", "/* ---- F ---- */\n/* Foo. */\nVX_API void VX_CALL Foo(void);\n"
                           "/* Foo. */\nVX_API void VX_CALL Foo(void);\n", "declared twice: Foo"),
        ("unknown declaration", "/* ---- F ---- */\n/* x. */\nextern int x;\n", "cannot read declaration"),
        ("computed enum value", "/* ---- F ---- */\n/* E. */\nenum { A = 1 << 2 };\n", "only literal values"),
        ("union", "/* ---- F ---- */\n/* U. */\ntypedef union U { int32_t A; } U;\n", "cannot read declaration"),
    ]

    def test_cases(self):
        for what, body, message in self.CASES:
            with self.subTest(what):
                with self.assertRaises(gen_api.HeaderError) as e:
                    parse(body)
                self.assertIn(message, str(e.exception))
                self.assertRegex(str(e.exception), r"^line \d+: ")

    def test_command_line_fails_and_keeps_the_old_list(self):
        with tempfile.TemporaryDirectory() as d:
            header, out = os.path.join(d, "h.h"), os.path.join(d, "api.json")
            with open(out, "w") as f:
                f.write("old")
            with open(header, "w") as f:
                f.write(HEAD + "/* ---- F ---- */\nVX_API void VX_CALL Foo(void);\n#endif\n")
            r = subprocess.run([sys.executable, os.path.join(TOOLS, "gen_api.py"), header, out],
                               capture_output=True, text=True)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn("h.h:line ", r.stderr)
            with open(out) as f:
                self.assertEqual(f.read(), "old")
            with open(header, "w") as f:
                f.write(HEAD + "/* ---- F ---- */\n/* Foo. */\nVX_API void VX_CALL Foo(void);\n#endif\n")
            r = subprocess.run([sys.executable, os.path.join(TOOLS, "gen_api.py"), header, out, "--version", "9.8"])
            self.assertEqual(r.returncode, 0)
            with open(out) as f:
                doc = json.load(f)
            self.assertEqual((doc["version"], [f["name"] for f in doc["functions"]]), ("9.8", ["Foo"]))
            self.assertEqual(sorted(os.listdir(d)), ["api.json", "h.h"])  # no temporary file left


if __name__ == "__main__":
    unittest.main()
