#!/usr/bin/env python3
"""Runs an example host of docs/examples in a fresh folder and checks what it
did. Needs an X display.

  run_example.py host FOLDER PROGRAM    docs/examples/host.c: the checks of the install test
  run_example.py panel FOLDER PROGRAM     docs/examples/panel_x11.c and
  run_example.py panel-qt FOLDER PROGRAM  docs/examples/panel_qt.cpp, driven with xdotool: the
                                          window focused, the right arrow held for a while,
                                          then Escape
"""
import os
import re
import select
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "api"))
from session_common import near, read_bmp  # noqa: E402

TITLES = {"panel": "Vornix in a host's window", "panel-qt": "Vornix in a Qt widget"}
BLUE, WHITE, ORANGE = (0x10, 0x30, 0x60), (0xFF, 0xFF, 0xFF), (0xFF, 0xC0, 0x00)


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def xdotool(*args, timeout=30):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True, timeout=timeout).stdout


def run_host(folder, program):
    fresh(folder)
    subprocess.run([program], cwd=folder, check=True, timeout=60)
    return subprocess.run([sys.executable, os.path.join(HERE, "..", "install", "check_host_run.py"), folder]).returncode


def run_panel(kind, folder, program):
    fresh(folder)
    proc = subprocess.Popen([program], cwd=folder, stdout=subprocess.PIPE, text=True)
    try:
        # The host says so once the engine has started in its window.
        ready, _, _ = select.select([proc.stdout], [], [], 60)
        started = proc.stdout.readline() if ready else ""
        m = re.match(r"the engine draws into window (0x[0-9a-f]+)$", started.strip())
        if not m:
            print(f"{kind} example: did not start: {started!r}", file=sys.stderr)
            return 1
        window = str(int(m.group(1), 16))
        titled = xdotool("search", "--name", "^" + TITLES[kind] + "$").split()
        if window not in titled:
            print(f"{kind} example: window {window} is not the one titled {TITLES[kind]!r} ({titled})", file=sys.stderr)
            return 1
        xdotool("windowfocus", "--sync", window)
        xdotool("keydown", "Right")
        time.sleep(0.6)  # about 30 process steps of 2 pixels each
        xdotool("keyup", "Right")
        time.sleep(0.1)
        xdotool("key", "Escape")
        out, _ = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    out = started + out
    print(out, end="")
    failures = []
    if proc.returncode != 0:
        failures.append(f"exit status {proc.returncode}")
    if "centre of the window: ffffff" not in out:
        failures.append("the X server does not show the white square in the host's window")
    m = re.search(r"(\d+) process steps, (\d+) frames, square at x (\d+)", out)
    if not m:
        failures.append("no summary line")
        steps = frames = square = 0
    else:
        steps, frames, square = map(int, m.groups())
    if steps < 20 or frames < 20:
        failures.append(f"only {steps} process steps and {frames} frames while the keys were pressed")
    if square < 40:
        failures.append(f"the held right arrow moved the square only to x {square}")
    with open(os.path.join(folder, "Vornix_Log.txt"), "rb") as f:
        log = f.read()
    for line in (b"Draw_To_Panel Mode.", b"Engine Closed."):
        if line not in log:
            failures.append(f"the log lacks {line.decode()}")
    shot = os.path.join(folder, "ScreenShot0.bmp")
    if not os.path.exists(shot):
        failures.append("the quit callback left no ScreenShot0.bmp")
    else:
        w, h, pixel = read_bmp(shot)
        if (w, h) != (320, 240):
            failures.append(f"screenshot is {w}x{h}")
        else:
            for x, y, want in [(5, 230, BLUE), (160, 120, WHITE), (10, 40, BLUE), (min(square + 20, 299), 40, ORANGE)]:
                if not near(pixel(x, y), want):
                    failures.append(f"screenshot pixel ({x}, {y}) is {pixel(x, y)}, not {want}")
    for f in failures:
        print(f"{kind} example: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    kind, folder, program = sys.argv[1:4]
    sys.exit(run_host(folder, program) if kind == "host" else run_panel(kind, folder, program))
