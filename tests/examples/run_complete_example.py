#!/usr/bin/env python3
"""Runs one of the complete example hosts of docs/examples in a fresh folder
with the data it needs, made here with the project's tools, and checks its
screenshot and log. Needs an X display (and xdotool for the console).

  run_complete_example.py model   FOLDER PROGRAM OBJ2KMD               docs/examples/model_viewer.c
  run_complete_example.py package FOLDER PROGRAM OBJ2KMD QPK FONTMAKER docs/examples/package_host.c
  run_complete_example.py console FOLDER PROGRAM FONTMAKER             docs/examples/console_host.c
"""
import os
import shutil
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "api"))
from session_common import near, read_bmp  # noqa: E402

FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BLACK = (0, 0, 0)


def write_tga(path, width, height, rgb):
    """An uncompressed 24-bit TGA of one colour (rows bottom-up, BGR)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0)
    with open(path, "wb") as f:
        f.write(header + bytes([rgb[2], rgb[1], rgb[0]]) * (width * height))


def write_box(folder, texture):
    """box.obj: a cube of side 2 with texture coordinates, its material
    naming `texture` (box.mtl)."""
    corners = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1), (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]
    faces = [(4, 5, 6, 7), (0, 3, 2, 1), (0, 1, 5, 4), (2, 3, 7, 6), (1, 2, 6, 5), (0, 4, 7, 3)]
    lines = ["mtllib box.mtl", "usemtl skin"] + [f"v {x} {y} {z}" for x, y, z in corners]
    lines += ["vt 0 0", "vt 1 0", "vt 1 1", "vt 0 1"]
    lines += ["f " + " ".join(f"{i + 1}/{k + 1}" for k, i in enumerate(face)) for face in faces]
    with open(os.path.join(folder, "box.obj"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(folder, "box.mtl"), "w") as f:
        f.write(f"newmtl skin\nKd 1 1 1\nmap_Kd {texture}\n")


def tool(folder, *command):
    subprocess.run(list(command), cwd=folder, check=True, capture_output=True, timeout=60)


def log_lines(folder):
    with open(os.path.join(folder, "Vornix_Log.txt"), "rb") as f:
        return f.read().decode("cp1251").splitlines()


def screenshot(folder, failures):
    path = os.path.join(folder, "ScreenShot0.bmp")
    if not os.path.exists(path):
        failures.append("no ScreenShot0.bmp")
        return None
    w, h, pixel = read_bmp(path)
    if (w, h) != (640, 480):
        failures.append(f"screenshot is {w}x{h}")
        return None
    return pixel


def check_pixels(pixel, expected, failures):
    for x, y, want in expected:
        if not near(pixel(x, y), want):
            failures.append(f"pixel ({x}, {y}) is {pixel(x, y)}, not {want}")


def run_model(folder, program, obj2kmd):
    green = (40, 200, 60)
    write_tga(os.path.join(folder, "skin.tga"), 8, 8, green)
    write_box(folder, "skin.tga")
    tool(folder, obj2kmd, "box.obj", "box.kmd")
    os.remove(os.path.join(folder, "box.mtl"))  # the model carries its material
    subprocess.run([program], cwd=folder, check=True, timeout=60)
    failures = []
    log = log_lines(folder)
    for line in ('Model "box.kmd" loaded successfully.', 'Texture "skin.tga" loaded successfully.'):
        if line not in log:
            failures.append(f"the log lacks {line}")
    pixel = screenshot(folder, failures)
    if pixel:
        check_pixels(pixel, [(5, 5, BLACK), (635, 475, BLACK)], failures)
        # Lit and textured: the material's green, darker or lighter, never
        # the untextured white.
        r, g, b = pixel(320, 240)
        if not (g > 60 and g > 2 * r and g > 2 * b):
            failures.append(f"the model's centre is {(r, g, b)}, not its green texture")
    return failures


def run_package(folder, program, obj2kmd, qpk, fontmaker):
    data = os.path.join(folder, "data")
    os.makedirs(data)
    write_tga(os.path.join(data, "sign.tga"), 8, 8, (255, 0, 255))
    write_box(data, "none.tga")
    tool(data, obj2kmd, "box.obj", "box.kmd")
    tool(data, fontmaker, "--size", "24", FONT_FILE, "sans.fnt")
    tool(data, qpk, "create", os.path.join(folder, "data.qpk"), "sign.tga", "box.kmd", "sans.fnt")
    shutil.rmtree(data)
    subprocess.run([program], cwd=folder, check=True, timeout=60)
    failures = []
    log = log_lines(folder)
    for line in ('Texture "sign.tga" loaded successfully from package "data.qpk".',
                 'Model "box.kmd" loaded successfully.', 'Font "sans.fnt" loaded successfully.'):
        if line not in log:
            failures.append(f"the log lacks {line}")
    pixel = screenshot(folder, failures)
    if pixel:
        magenta, cyan, yellow = (255, 0, 255), (0, 255, 255), (255, 255, 0)
        check_pixels(pixel, [(60, 60, magenta), (320, 240, cyan), (600, 240, BLACK), (5, 300, BLACK)], failures)
        text = [pixel(x, y) for x in range(10, 330) for y in range(420, 450)]
        if sum(near(p, yellow) for p in text) < 200:
            failures.append("the text from the package's font is not drawn in yellow")
    return failures


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True, timeout=30).stdout


def press(key):
    # The console reads held keys once per process step: hold each a while.
    xdotool("keydown", key)
    time.sleep(0.1)
    xdotool("keyup", key)
    time.sleep(0.2)


def run_console(folder, program, fontmaker):
    tool(folder, fontmaker, "--size", "24", FONT_FILE, "sans.fnt")
    proc = subprocess.Popen([program], cwd=folder)
    try:
        window = ""
        for _ in range(100):
            found = subprocess.run(["xdotool", "search", "--name", "^Vornix console host$"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                window = found[0]
                break
            time.sleep(0.1)
        if not window:
            return ["the console host's window did not appear"]
        time.sleep(0.5)
        xdotool("windowfocus", "--sync", window)
        press("grave")
        for line in ("say hello from the console", "speed 7", "speed 11"):
            xdotool("type", "--delay", "30", line)
            press("Return")
        press("grave")  # closed and opened again: the command line keeps working
        time.sleep(0.6)
        press("grave")
        time.sleep(0.6)
        xdotool("type", "--delay", "30", "quit")
        press("Return")
        proc.wait(timeout=30)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    failures = []
    if proc.returncode != 0:
        failures.append(f"exit status {proc.returncode}")
    log = log_lines(folder)
    # speed 11 lies above the upper bound 10 and leaves 7.
    for line in ("hello from the console", "speed at quit: 7"):
        if line not in log:
            failures.append(f"the log lacks {line!r}: {log[-8:]}")
    pixel = screenshot(folder, failures)
    if pixel:
        green = (0, 192, 0)
        check_pixels(pixel, [(5, 420, green), (295, 420, green), (305, 420, BLACK)], failures)
    return failures


if __name__ == "__main__":
    kind, folder, program, *tools = sys.argv[1:]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    failures = {"model": run_model, "package": run_package, "console": run_console}[kind](folder, program, *tools)
    for f in failures:
        print(f"{kind} example: {f}", file=sys.stderr)
    sys.exit(1 if failures else 0)
