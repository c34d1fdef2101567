#!/usr/bin/env python3
"""README's worked example against the sample and what plimber-cli writes.

README marks each example block with a comment line before it:
  <!-- readme-example: log samples/X.log -->   the block is a run of lines of
                                               that sample, as they stand
  <!-- readme-example: eml FOLDER/N.eml -->    the block is that whole file
  <!-- readme-example: lines-of FOLDER/N.eml -->  each line of the block is a
                                               line of that file
  <!-- readme-example: utf8-eml FOLDER/N.eml -->  the block is that whole file
                                               as --mime --utf-8 writes it
The message files are those of converting every sample with -n 3."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = None
TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MARK = re.compile(r"^( *)<!-- readme-example: (\S+) (\S+) -->\n\1```\n(.*?)^\1```$",
                  re.M | re.S)


def examples():
    with open(os.path.join(TOP, "README.md"), encoding="utf-8") as f:
        text = f.read()
    found = []
    for indent, kind, target, block in MARK.findall(text):
        lines = [line[len(indent):] for line in block.split("\n")[:-1]]
        found.append((kind, target, lines))
    return found


class ReadmeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="plimber-readme-test-")
        logs = []
        for name in sorted(os.listdir(os.path.join(TOP, "samples"))):
            logs.append(shutil.copy(os.path.join(TOP, "samples", name), cls.dir))
        r = subprocess.run([CLI, "--yes", "--quiet", "-n", "3", *logs],
                           capture_output=True, timeout=60)
        assert r.returncode == 0, r.stderr
        cls.utf8_dir = os.path.join(cls.dir, "utf-8")
        os.mkdir(cls.utf8_dir)
        logs = [shutil.copy(log, cls.utf8_dir) for log in logs]
        r = subprocess.run([CLI, "--yes", "--quiet", "-n", "3", "--mime",
                            "--utf-8", *logs], capture_output=True, timeout=60)
        assert r.returncode == 0, r.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def message_file(self, name, folder=None, codec="cp932"):
        with open(os.path.join(folder or self.dir, *name.split("/")),
                  "rb") as f:
            return f.read().decode(codec)

    def test_readme_has_the_examples(self):
        kinds = [kind for kind, _, _ in examples()]
        self.assertIn("log", kinds)
        self.assertIn("eml", kinds)
        self.assertIn("utf8-eml", kinds)

    def test_examples_match(self):
        for kind, target, lines in examples():
            with self.subTest(kind=kind, target=target):
                if kind == "log":
                    with open(os.path.join(TOP, target), "rb") as f:
                        log = f.read().decode("cp932").split("\r\n")
                    starts = [i for i, line in enumerate(log) if line == lines[0]]
                    self.assertTrue(
                        any(log[i:i + len(lines)] == lines for i in starts),
                        f"not a run of lines of {target}: {lines}")
                elif kind == "eml":
                    self.assertEqual(self.message_file(target),
                                     "".join(line + "\r\n" for line in lines))
                elif kind == "utf8-eml":
                    self.assertEqual(
                        self.message_file(target, self.utf8_dir, "utf-8"),
                        "".join(line + "\r\n" for line in lines))
                elif kind == "lines-of":
                    have = self.message_file(target).split("\r\n")
                    for line in lines:
                        self.assertIn(line, have)
                else:
                    self.fail(f"unknown example kind {kind}")


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
