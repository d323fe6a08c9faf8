#!/usr/bin/env python3
"""The code the README and the host guide show is the code the tests build:
the README's C host is docs/examples/host.c verbatim, and every code block of
the guide is an excerpt (its lines, in order) of the example in its language.

Usage: docs_examples_test.py SOURCE_DIR
"""
import os
import re
import sys
import unittest

SRC = sys.argv[1]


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


class DocsExamplesTest(unittest.TestCase):
    def test_readme_shows_the_c_example_verbatim(self):
        readme = blocks(os.path.join(SRC, "README.md"), "c")
        self.assertTrue(readme)
        self.assertEqual(readme[0], read("docs", "examples", "host.c"))

    def test_guide_blocks_are_excerpts_of_the_examples(self):
        guide = os.path.join(SRC, "docs", "host-guide.md")
        found = 0
        for language, example in [("c", "host.c"), ("python", "host.py")]:
            whole = read("docs", "examples", example)
            for block in blocks(guide, language):
                found += 1
                self.assertTrue(is_excerpt(block, whole), f"not an excerpt of {example}:\n{block}")
        self.assertGreaterEqual(found, 2)

    def test_excerpt_check_sees_changes(self):
        whole = "a\nb\nc\n"
        self.assertTrue(is_excerpt("a\nc\n", whole))
        self.assertFalse(is_excerpt("c\na\n", whole))
        self.assertFalse(is_excerpt("a\nB\n", whole))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
