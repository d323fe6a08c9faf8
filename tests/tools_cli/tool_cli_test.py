#!/usr/bin/env python3
"""One tool's command line as a script meets it.

usage: tool_cli_test.py NAME PROGRAM VERSION MAN_DIR

--help goes to standard output with exit 0 and lists every option with an
example; --version prints the project's version; each wrong command line of
the tool's table exits 2 with one line saying what is wrong, and leaves no
file behind; the manual page made from the help exists and holds every
option the help names.
"""
import os
import re
import subprocess
import sys
import tempfile


def without_loader_noise(text):
    """The loader's complaint about a preloaded library of the other word size
    (the sanitizer runs preload Mesa) is not the program's output."""
    return "".join(l for l in text.splitlines(True) if not l.startswith("ERROR: ld.so: "))

name, program, version, man_dir = sys.argv[1:5]

# Wrong command lines and the words that must say what is wrong.
WRONG = {
    "qpk": [
        ([], "qpk: no command given"),
        (["frobnicate", "x.qpk"], "qpk: unknown command frobnicate"),
        (["list"], "qpk: list needs a PACKAGE"),
        (["list", "a.qpk", "b.qpk"], "qpk: list takes only a PACKAGE, not b.qpk"),
        (["create", "a.qpk"], "qpk: create needs at least one FILE or FOLDER to pack"),
        (["extract", "a.qpk", "-o"], "qpk: -o needs a folder"),
        (["extract", "a.qpk", "--all"], "qpk: unknown option --all"),
    ],
    "fontmaker": [
        ([], "fontmaker: no FONT and OUTPUT.fnt given"),
        (["--size", "0", "f.ttf", "o.fnt"], "fontmaker: --size needs a whole number from 1 to 1024, not 0"),
        (["--size", "1025", "f.ttf", "o.fnt"], "fontmaker: --size needs a whole number from 1 to 1024, not 1025"),
        (["--outline", "17", "f.ttf", "o.fnt"], "fontmaker: --outline needs a whole number from 1 to 16, not 17"),
        (["--pad", "-1", "f.ttf", "o.fnt"], "fontmaker: --pad needs a whole number from 0 to 16, not -1"),
        (["--size"], "fontmaker: --size needs a value"),
        (["--outline", "2", "--pad", "2", "f.ttf", "o.fnt"], "fontmaker: --outline and --pad exclude each other"),
        (["--bold", "f.ttf", "o.fnt"], "fontmaker: unknown option --bold"),
        (["f.ttf"], "fontmaker: no OUTPUT.fnt given"),
    ],
    "obj2kmd": [
        ([], "obj2kmd: no INPUT.obj and OUTPUT.kmd given"),
        (["in.obj"], "obj2kmd: no OUTPUT.kmd given"),
        (["a.obj", "b.kmd", "c"], "obj2kmd: one INPUT.obj and one OUTPUT.kmd only; c is one too many"),
        (["--scale", "2", "a.obj", "b.kmd"], "obj2kmd: unknown option --scale"),
    ],
    "vxnet": [
        ([], "vxnet: no command given"),
        (["listen", "--port", "65536"], "vxnet: --port needs a number from 0 to 65535"),
        (["send", "--count", "0"], "vxnet: --count needs a number from 1 to 1000000"),
        (["listen", "--loud"], "vxnet: unknown option --loud"),
        (["shout"], "vxnet: unknown command shout"),
    ],
    "vornix-view": [
        ([], "vornix-view: no FILE.kmd or SCENE given"),
        (["a.kmd", "b.kmd"], "vornix-view: one FILE only; b.kmd is one too many"),
        (["--size", "100x100", "a.kmd"], "vornix-view: --size needs WIDTHxHEIGHT from 160x120 to 4096x4096, not 100x100"),
        (["--size", "800", "a.kmd"], "vornix-view: --size needs WIDTHxHEIGHT from 160x120 to 4096x4096, not 800"),
        (["--frames", "0", "a.kmd"], "vornix-view: --frames needs a whole number from 1 to 100000, not 0"),
        (["--frames", "100001", "a.kmd"], "vornix-view: --frames needs a whole number from 1 to 100000, not 100001"),
        (["a.kmd", "--frame"], "vornix-view: --frame needs a value"),
        (["a.kmd", "--size"], "vornix-view: --size needs a value"),
        (["--frame", "x", "a.kmd"], "vornix-view: --frame needs a whole number from 1 to 100000, not x"),
        (["--models", "m", "a.kmd"], "vornix-view: --models is for a scene; a.kmd is a model"),
        (["--screenshot", "d", "a.kmd"], "vornix-view: --screenshot needs --frames"),
        (["a.kmd", "--textures"], "vornix-view: --textures needs a value"),
        (["--wire", "a.kmd"], "vornix-view: unknown option --wire"),
    ],
    "make_demo_data": [
        ([], "make_demo_data: no OUTDIR given"),
        (["--outdir", "x"], "make_demo_data: unknown option --outdir"),
        (["a", "b"], "make_demo_data: one OUTDIR only; b is one too many"),
    ],
}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(args, cwd):
    r = subprocess.run([program] + args, cwd=cwd, capture_output=True, text=True, timeout=30)
    r.stderr = without_loader_noise(r.stderr)
    return r


with tempfile.TemporaryDirectory() as cwd:
    for flag in ["--help", "-h"]:
        r = run([flag], cwd)
        check(r.returncode == 0, f"{flag}: exit {r.returncode}")
        check(r.stderr == "", f"{flag}: wrote to standard error: {r.stderr!r}")
        check(r.stdout.startswith("Usage: " + name + " "), f"{flag}: no usage line first: {r.stdout[:80]!r}")
    help_text = run(["--help"], cwd).stdout
    examples = re.split(r"^Examples?:$", help_text, maxsplit=1, flags=re.M)
    check(len(examples) == 2 and name + " " in examples[1], "--help gives no example")
    check("--version" in help_text, "--help does not list --version")
    options = sorted(set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-[a-z])\b", help_text)))

    r = run(["--version"], cwd)
    check(r.returncode == 0 and r.stdout == f"{name} {version}\n", f"--version printed {r.stdout!r} exit {r.returncode}")

    for args, said in WRONG[name]:
        r = run(args, cwd)
        check(r.returncode == 2, f"{args}: exit {r.returncode}")
        check(r.stdout == "", f"{args}: wrote to standard output: {r.stdout!r}")
        check(r.stderr.startswith(said), f"{args}: said {r.stderr!r}, not {said!r}")
        check(r.stderr.endswith("\n") and r.stderr.count("\n") == 1, f"{args}: not one line: {r.stderr!r}")
    check(os.listdir(cwd) == [], f"the runs left {os.listdir(cwd)}")

page = os.path.join(man_dir, name + ".1")
check(os.path.isfile(page), f"no manual page {page}")
if os.path.isfile(page):
    with open(page, encoding="utf-8") as f:
        man = f.read().replace("\\-", "-").replace("\\fB", "").replace("\\fR", "").replace("\\fI", "")
    check(re.search(r'^\.TH "?' + re.escape(name.upper()) + r'"? "?1"?', man, re.M) is not None, "no .TH line")
    check(f"{name} {version}" in man, "the manual page does not carry the version")
    for option in options:
        check(option in man, f"the manual page lacks {option}")

if failures:
    print(f"{name}: " + "\n".join(failures))
    sys.exit(1)
print(f"{name}: help, version, {len(WRONG[name])} wrong command lines and the manual page ({len(options)} options) hold")
