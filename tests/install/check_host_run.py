#!/usr/bin/env python3
"""Checks what the example host (docs/examples/host.c or host.py) left in the
folder it ran in: a log that ends the run cleanly, and the screenshot its quit
callback took (orange left half, blue right half, a white square in the middle)."""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "api"))
from session_common import near, read_bmp  # noqa: E402

folder = sys.argv[1]
failures = []
with open(os.path.join(folder, "Vornix_Log.txt"), "rb") as f:
    log = f.read()
if b"Engine Closed." not in log:
    failures.append("the log does not end with \"Engine Closed.\"")
shot = os.path.join(folder, "ScreenShot0.bmp")
if not os.path.exists(shot):
    failures.append("no ScreenShot0.bmp")
else:
    w, h, pixel = read_bmp(shot)
    if (w, h) != (640, 480):
        failures.append(f"screenshot is {w}x{h}")
    else:
        for x, y, want in [(20, 20, (255, 160, 0)), (150, 400, (255, 160, 0)), (620, 20, (0, 96, 255)),
                           (500, 400, (0, 96, 255)), (320, 240, (255, 255, 255)), (285, 205, (255, 255, 255)),
                           (275, 240, (255, 160, 0)), (365, 240, (0, 96, 255))]:
            if not near(pixel(x, y), want):
                failures.append(f"pixel ({x}, {y}) is {pixel(x, y)}, not {want}")
for f in failures:
    print(f"{folder}: {f}", file=sys.stderr)
sys.exit(1 if failures else 0)
