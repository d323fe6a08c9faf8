#!/usr/bin/env python3
"""Runs docs/examples/host.pas (built against the generated unit) in a fresh
folder: the checks of the C host, and its Cyrillic log line, a UTF-8 literal
in the source, reaches the log as Windows-1251.

Usage: pascal_host_test.py FOLDER PROGRAM   (the library found by name)
"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
folder, program = sys.argv[1:3]
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
env = dict(os.environ)
env.pop("VORNIX_LIBRARY", None)
env.pop("VORNIX_CODEPAGE", None)
subprocess.run([program], cwd=folder, check=True, timeout=60, env=env)
failed = subprocess.run([sys.executable, os.path.join(HERE, "..", "install", "check_host_run.py"), folder]).returncode
with open(os.path.join(folder, "Vornix_Log.txt"), "rb") as f:
    lines = f.read().splitlines()
greeting = "Привет из Паскаля".encode("cp1251")
if greeting not in lines:
    print(f"{folder}: the log lacks the line {greeting!r} (CP1251); it has {lines!r}", file=sys.stderr)
    failed = 1
sys.exit(1 if failed else 0)
