#!/usr/bin/env python3
"""The Python binding's friendlier forms: exports with output arguments
called without them return what the engine wrote (a record, a tuple, a str),
the raw ctypes forms still work and agree, length-prefixed strings read and
write as str, and a wrong argument type names the export, the argument and
its C type. A session in a new folder, on a model converted by obj2kmd.

Usage: python_outputs_test.py OBJ2KMD   (PYTHONPATH: the binding's folder)
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

import vornix

OBJ2KMD = sys.argv[1]
GL_RGB = 0x1907


class OutputFormsTest(unittest.TestCase):
    def test_wrong_types_name_the_export_and_the_c_type(self):
        for call, message in [
            (lambda: vornix.SetViewAngle("wide"), "SetViewAngle: argument 1 (Angle) must be float, not str"),
            (lambda: vornix.CreateTexture(2, 1, "rgb", b""),
             "CreateTexture: argument 3 (Format) must be uint16_t, not str"),
            (lambda: vornix.ModelMaterial("one"), "ModelMaterial: argument 1 (ModelID) must be int32_t, not str"),
            (lambda: vornix.Get3DPosFree(1, 2.5), "Get3DPosFree: argument 2 (Y) must be int32_t, not float"),
            (lambda: vornix.LoadModel(3, 1, 0), "LoadModel: argument 1 (FileName) must be const char*, not int"),
        ]:
            with self.subTest(message):
                with self.assertRaises(vornix.ArgumentTypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)
                # Still what ctypes raises, and a TypeError.
                self.assertIsInstance(caught.exception, ctypes.ArgumentError)
                self.assertIsInstance(caught.exception, TypeError)
        with self.assertRaises(TypeError) as caught:
            vornix.ModelMaterial(1, 2, 3)
        self.assertEqual(str(caught.exception),
                         "ModelMaterial() takes (ModelID) or (Out, ModelID), not 3 arguments")

    def test_length_prefixed_strings_as_str(self):
        m = vornix.TModelMaterial()
        m.set_text("Texture2Name", "Кирпич.bmp")
        self.assertEqual(m.Texture2Name[0], 10)
        self.assertEqual(bytes(m.Texture2Name[1:11]), "Кирпич.bmp".encode("cp1251"))
        self.assertEqual(m.text("Texture2Name"), "Кирпич.bmp")
        m.set_text("Texture2Name", "x" * 128)
        self.assertEqual(m.text("Texture2Name"), "x" * 128)
        with self.assertRaises(ValueError):
            m.set_text("Texture2Name", "x" * 129)
        # A length byte beyond the field reads no further than the field.
        m.Texture3Name[0] = 255
        self.assertEqual(len(m.text("Texture3Name")), 128)

    def test_outputs_come_back_as_results(self):
        folder = tempfile.mkdtemp(prefix="vornix-python-outputs-")
        self.addCleanup(shutil.rmtree, folder, True)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(folder)
        with open("box.obj", "w") as f:
            f.write("mtllib box.mtl\nusemtl skin\nv 0 0 0\nv 4 0 0\nv 4 2 0\nv 0 2 1\nvt 0 0\nvt 1 0\nvt 1 1\n"
                    "f 1/1 2/2 3/3\nf 1/1 3/3 4/3\n")
        with open("box.mtl", "w") as f:
            f.write("newmtl skin\nKd 1 0.5 0\nmap_Kd wall.bmp\n")
        subprocess.run([OBJ2KMD, "box.obj", "box.kmd"], check=True, capture_output=True)
        with wave.open("horn.wav", "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(8000)
            w.writeframes(b"\x00\x10" * 800)
        got = {}

        def on_init():
            try:
                record_outputs()
            except Exception as e:  # the engine would only print it and run on
                got["error"] = e
            vornix.QuitEngine()

        def record_outputs():
            got["version"] = vornix.EngineVersion()
            buffer = ctypes.create_string_buffer(26)
            vornix.EngineVersion(buffer)
            got["version_raw"] = buffer.raw[1:1 + buffer.raw[0]].decode("cp1251")

            model = vornix.LoadModel("box.kmd", 0, 0)
            got["material"] = vornix.ModelMaterial(model)
            raw = vornix.TModelMaterial()
            vornix.ModelMaterial(ctypes.byref(raw), model)
            got["material_raw"] = bytes(raw)
            got["box"] = vornix.ModelBoundingBox(model, 0)
            out = (ctypes.c_float * 3)()
            vornix.ModelBoundingBox(out, model, 0)
            got["box_raw"] = tuple(out)

            texture = vornix.CreateTexture(2, 1, GL_RGB, bytes(6))
            vornix.WriteTextureInfo(texture, 2, 1, 0, vornix.VX_TEXTURE_RGB)
            info = vornix.GetTextureInfo(texture)
            got["info"] = (info.Texture == texture, info.Width, info.Height, info.Kind)

            vornix.DirectSoundInit()
            sample = vornix.LoadSample("horn.wav", False, "")
            vornix.SetSample3DPosition(sample, 1.5, -2.0, 3.25)
            got["position"] = vornix.GetSample3DPosition(sample)
            x, y, z = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
            vornix.GetSample3DPosition(sample, ctypes.byref(x), ctypes.byref(y), ctypes.byref(z))
            got["position_raw"] = (x.value, y.value, z.value)

        vornix.SetEngineInitParametrs(160, 120, 32, 60, False, False, False, True)
        vornix.PleaseNoLogo()
        vornix.RegProcedure(vornix.VX_CALLBACK_INIT, on_init)
        vornix.StartEngine()

        self.assertNotIn("error", got)
        self.assertIsInstance(got["version"], str)
        self.assertTrue(got["version"])
        self.assertEqual(got["version"], got["version_raw"])
        material = got["material"]
        self.assertIsInstance(material, vornix.TModelMaterial)
        self.assertEqual(material.text("Texture1Name"), "wall.bmp")
        self.assertEqual(tuple(material.Color), (255, 128, 0))
        self.assertEqual(bytes(material), got["material_raw"])
        self.assertEqual(len(got["box"]), 3)
        self.assertEqual(got["box"], got["box_raw"])
        self.assertEqual(got["box"], (4.0, 2.0, 1.0))
        self.assertEqual(got["info"], (True, 2, 1, vornix.VX_TEXTURE_RGB))
        self.assertEqual(got["position"], (1.5, -2.0, 3.25))
        self.assertEqual(got["position_raw"], got["position"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
