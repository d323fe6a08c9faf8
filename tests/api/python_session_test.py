#!/usr/bin/env python3
"""A whole host session driven through the generated Python binding.

Start-up parameters, the four callbacks and a timer given as plain Python
functions (nothing else holds them: the binding must keep them alive), a
texture made from bytes, a record read back through a pointer, code-page
strings both ways, a screenshot whose pixels are checked, and QuitEngine.
The engine writes its log in the working folder: the test runs in a new one.
"""
import ctypes
import gc
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session_common import near, read_bmp  # noqa: E402

import vornix  # noqa: E402  (the folder comes from PYTHONPATH)

GL_RGB = 0x1907
WIDTH, HEIGHT = 320, 240
RED, BLUE = (255, 0, 0), (0, 0, 255)


class SessionTest(unittest.TestCase):
    def test_whole_session(self):
        folder = tempfile.mkdtemp(prefix="vornix-python-session-")
        self.addCleanup(shutil.rmtree, folder, True)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(folder)
        os.makedirs("shots", exist_ok=True)
        with open("station.ini", "wb") as f:
            f.write("[Станция]\r\nИмя=Москва\r\n".encode("cp1251"))
        calls = {"init": 0, "process": 0, "draw": 0, "quit": 0, "timer": 0}
        state = {}

        def register():
            # Closures nobody else references: only the binding keeps them alive.
            def on_init():
                calls["init"] += 1
                # Two texels, red then blue, stretched over the whole window below.
                state["texture"] = vornix.CreateTexture(2, 1, GL_RGB, bytes([255, 0, 0, 0, 0, 255]))
                vornix.WriteTextureInfo(state["texture"], 2, 1, 0, vornix.VX_TEXTURE_RGB)
                info = vornix.TTextureInfo()
                vornix.GetTextureInfo(ctypes.byref(info), state["texture"])
                state["info"] = (info.Texture, info.Width, info.Height, info.Kind)
                state["ini"] = vornix.decode(vornix.ReadValueFromIniFile("station.ini", "Станция", "Имя"))
                state["ini_missing"] = vornix.ReadValueFromIniFile("station.ini", "Станция", "Нет")
                vornix.AddTimer(lambda: calls.__setitem__("timer", calls["timer"] + 1), 10)

            def on_process():
                calls["process"] += 1

            def on_draw():
                calls["draw"] += 1
                vornix.Begin2D()
                vornix.DrawTexture2D_Simple(state["texture"], 0, 0, WIDTH, HEIGHT, False, False)
                vornix.End2D()
                if calls["draw"] == 10:
                    state["shot"] = vornix.PrintScreen(b"shots")
                    vornix.QuitEngine()

            def on_quit():
                calls["quit"] += 1

            vornix.RegProcedure(vornix.VX_CALLBACK_INIT, on_init)
            vornix.RegProcedure(vornix.VX_CALLBACK_PROCESS, on_process)
            vornix.RegProcedure(vornix.VX_CALLBACK_DRAW, on_draw)
            vornix.RegProcedure(vornix.VX_CALLBACK_QUIT, on_quit)

        vornix.SetEngineInitParametrs(WIDTH, HEIGHT, 32, 60, False, False, False, True)
        vornix.ApplicationName("Вокзал")
        vornix.PleaseNoLogo()
        vornix.TextureFiltering(False)
        register()
        gc.collect()

        # Its result is the last message's wParam, which depends on timing: the
        # callbacks' counts tell whether the engine ran.
        self.assertIsInstance(vornix.StartEngine(), int)

        self.assertEqual(calls["init"], 1)
        self.assertEqual(calls["quit"], 1)
        self.assertEqual(calls["draw"], 10)
        self.assertGreater(calls["process"], 0)
        self.assertGreater(calls["timer"], 0)
        self.assertNotEqual(state["texture"], 0)
        self.assertEqual(state["info"], (state["texture"], 2, 1, vornix.VX_TEXTURE_RGB))
        self.assertEqual(state["ini"], "Москва")
        self.assertEqual(state["ini_missing"], b"-1")

        self.assertGreaterEqual(state["shot"], 0)
        w, h, pixel = read_bmp(os.path.join("shots", f"ScreenShot{state['shot']}.bmp"))
        self.assertEqual((w, h), (WIDTH, HEIGHT))
        for x, y, want in [(5, 5, RED), (WIDTH // 4, HEIGHT // 2, RED), (WIDTH // 2 - 2, HEIGHT - 5, RED),
                           (WIDTH // 2 + 2, 5, BLUE), (3 * WIDTH // 4, HEIGHT // 2, BLUE), (WIDTH - 5, HEIGHT - 5, BLUE)]:
            self.assertTrue(near(pixel(x, y), want), f"pixel ({x}, {y}) is {pixel(x, y)}, not {want}")

        with open("Vornix_Log.txt", "rb") as f:
            log = f.read()
        self.assertIn(b"Engine Closed.", log)

    def test_arguments_are_checked_before_the_call(self):
        # ctypes refuses what cannot be an argument instead of passing garbage to C.
        with self.assertRaises(ctypes.ArgumentError):
            vornix.SetViewAngle("wide")
        with self.assertRaises(TypeError):
            vornix.RegProcedure(vornix.VX_CALLBACK_DRAW, 42)
        with self.assertRaises(TypeError):
            vornix.AddTimer()  # two arguments


if __name__ == "__main__":
    unittest.main()
