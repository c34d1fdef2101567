#!/usr/bin/env python3
"""The Windows plimber.exe started under Wine as a user starts it, in a
Japanese locale: its windows and boxes come up (its --screenshot mode shows
each and quits) and it writes nothing on standard error. Wine's own
messages are off (wine-run.sh), so whatever comes there is the program's.

    wine_window_start_test.py WINE_RUNNER PLIMBER_EXE"""

import os
import struct
import sys
import unittest

import cli_testing

RUNNER = PROGRAM = None
PICTURES = ("main", "options", "about", "question", "editor", "help")


def windows_path(path):
    """The path as Wine shows the Unix file system: drive Z: is /."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineWindowStartTest(cli_testing.CliTestCase):
    PREFIX = "plimber-wine-window-"
    # Starting Wine and its display takes a while, more so on a busy machine.
    TIMEOUT = 180

    def start(self, dpi):
        logs = self.path("ログ")
        os.mkdir(logs)
        for name in ("garden01.log", "園芸会議室.log"):
            self.write(os.path.join("ログ", name),
                       b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        settings = self.write("qdv.ini", (
            "[DefaultDir]=" + windows_path(logs) +
            "\r\n[DirName]=3\r\n[Editor]=z\r\n\r\n").encode("cp932"))
        out = self.path("out")
        os.mkdir(out)
        env = dict(os.environ, PLIMBER_WINE_DISPLAY="xvfb",
                   PLIMBER_WINE_DPI=str(dpi))
        r = self.run_cli("--settings", windows_path(settings), "--screenshot",
                         windows_path(out), prefix=[RUNNER], program=PROGRAM,
                         env=env, cwd=self.dir)
        return r, out

    def test_starts_without_a_word_on_standard_error(self):
        r, out = self.start(96)
        self.assertEqual(r.returncode, 0, r.stderr.decode("cp932", "replace"))
        self.assertEqual(r.stderr.decode("cp932", "replace"), "")
        for name in PICTURES:
            with self.subTest(name):
                with open(os.path.join(out, f"screenshot-{name}.png"),
                          "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                width, height = struct.unpack(">II", head[16:24])
                self.assertGreater(width, 100)
                self.assertGreater(height, 50)


if __name__ == "__main__":
    RUNNER = os.path.abspath(sys.argv.pop(1))
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
