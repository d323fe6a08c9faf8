#!/usr/bin/env python3
"""The code the README and the host guide show is the code the tests build:
the README's C host is docs/examples/host.c verbatim; every C block of the
guide is either an excerpt (its lines, in order) of one of the C examples in
docs/examples, which other tests build and run, or a piece of a host that
compiles on its own against vornix.h; every Python block is an excerpt of
docs/examples/host.py, every Pascal block one of docs/examples/host.pas and
every C++ block one of a C++ example.

Usage: docs_examples_test.py SOURCE_DIR C_COMPILER
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

SRC = sys.argv[1]
CC = sys.argv[2]

# What a piece of a host may take for granted besides its own includes.
PRELUDE = "#include <stdint.h>\n#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n#include <vornix.h>\n"
# Pieces declare callbacks and variables their neighbours would use.
FLAGS = ["-std=c11", "-Wall", "-Wextra", "-Werror", "-Wno-unused-function", "-Wno-unused-parameter",
         "-Wno-unused-variable", "-Wno-unused-const-variable", "-fsyntax-only"]


def blocks(path, language):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return re.findall(r"^```" + language + r"\n(.*?)^```$", text, flags=re.S | re.M)


def read(*parts):
    with open(os.path.join(SRC, *parts), encoding="utf-8") as f:
        return f.read()


def is_excerpt(block, whole):
    lines = iter(whole.splitlines())
    return all(any(line == candidate for candidate in lines) for line in block.splitlines())


def compile_errors(block, name):
    """The compiler's complaints about a piece of a host, "" when it compiles."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "piece.c")
        with open(path, "w", encoding="utf-8") as f:
            f.write(PRELUDE + f'#line 1 "{name}"\n' + block)
        r = subprocess.run([CC, *FLAGS, "-I", os.path.join(SRC, "engine", "include"), path],
                           capture_output=True, text=True)
        return "" if r.returncode == 0 else (r.stderr or f"exit status {r.returncode}")


class DocsExamplesTest(unittest.TestCase):
    def test_readme_shows_the_c_example_verbatim(self):
        readme = blocks(os.path.join(SRC, "README.md"), "c")
        self.assertTrue(readme)
        self.assertEqual(readme[0], read("docs", "examples", "host.c"))

    def test_guide_blocks_are_excerpts_or_compile(self):
        guide = os.path.join(SRC, "docs", "host-guide.md")
        examples = {os.path.basename(p): read("docs", "examples", os.path.basename(p))
                    for p in sorted(glob.glob(os.path.join(SRC, "docs", "examples", "*.c")))}
        self.assertIn("host.c", examples)
        self.assertIn("panel_x11.c", examples)
        excerpts = pieces = 0
        for n, block in enumerate(blocks(guide, "c"), 1):
            with self.subTest(block=n):
                if any(is_excerpt(block, whole) for whole in examples.values()):
                    excerpts += 1
                    continue
                pieces += 1
                errors = compile_errors(block, f"host-guide.md C block {n}")
                self.assertEqual(errors, "", f"neither an excerpt of an example nor a piece that compiles:\n{block}")
        python = blocks(guide, "python")
        for block in python:
            self.assertTrue(is_excerpt(block, read("docs", "examples", "host.py")), f"not an excerpt of host.py:\n{block}")
        cpp_examples = [read("docs", "examples", os.path.basename(p))
                        for p in sorted(glob.glob(os.path.join(SRC, "docs", "examples", "*.cpp")))]
        for block in blocks(guide, "cpp"):
            self.assertTrue(any(is_excerpt(block, whole) for whole in cpp_examples),
                            f"not an excerpt of a C++ example:\n{block}")
        pascal = blocks(guide, "pascal")
        for block in pascal:
            self.assertTrue(is_excerpt(block, read("docs", "examples", "host.pas")),
                            f"not an excerpt of host.pas:\n{block}")
        self.assertGreaterEqual(excerpts, 3)
        self.assertGreaterEqual(pieces, 20)  # one or more for each family of the header
        self.assertGreaterEqual(len(python), 1)
        self.assertGreaterEqual(len(pascal), 5)

    def test_excerpt_check_sees_changes(self):
        whole = "a\nb\nc\n"
        self.assertTrue(is_excerpt("a\nc\n", whole))
        self.assertFalse(is_excerpt("c\na\n", whole))
        self.assertFalse(is_excerpt("a\nB\n", whole))

    def test_compile_check_sees_wrong_calls(self):
        self.assertEqual(compile_errors("static void Draw(void) { DrawCube(1.0f, 1.0f, 1.0f); }\n", "good"), "")
        for wrong in ["static void Draw(void) { DrawCube(1.0f, 1.0f); }\n",            # an argument short
                      "static void Draw(void) { DrawCubes(1.0f, 1.0f, 1.0f); }\n",     # no such export
                      "static void Init(void) { int32_t* t = LoadModel(\"a\", 0, 0); }\n"]:  # wrong result type
            self.assertNotEqual(compile_errors(wrong, "wrong"), "", wrong)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
