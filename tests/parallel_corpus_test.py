#!/usr/bin/env python3
"""plimber-cli with eight workers over a generated corpus (bench/make_corpus.py)
writes what one worker writes: the same message files, the same mbox file
and the same Maildir messages. Under ThreadSanitizer (the tsan preset) a
race in the workers fails the run.

    parallel_corpus_test.py PLIMBER_CLI"""

import os
import pathlib
import subprocess
import sys
import unittest

import cli_testing
from cli_testing import CliTestCase

MAKE_CORPUS = pathlib.Path(__file__).resolve().parent.parent / "bench" / \
    "make_corpus.py"


def files_under(folder):
    """Every file under `folder` with its bytes, by path below it."""
    return {str(p.relative_to(folder)): p.read_bytes()
            for p in sorted(pathlib.Path(folder).rglob("*")) if p.is_file()}


class EightWorkers(CliTestCase):
    TIMEOUT = 600  # a sanitizer build is slower

    def convert(self, jobs):
        """Converts a fresh copy of the corpus with `jobs` workers; returns
        the message folders, the mbox file and the Maildir's messages."""
        out = self.path(f"j{jobs}")
        subprocess.run([sys.executable, str(MAKE_CORPUS), "--logs", "16",
                        "--lines", "2000", "--seed", "7", "--no-mbox", out],
                       check=True)
        logs = sorted(str(p) for p in pathlib.Path(out, "logs").glob("*.log"))
        mbox, maildir = self.path(f"j{jobs}.mbox"), self.path(f"j{jobs}.maildir")
        r = self.run_cli("-j", str(jobs), "--yes", "--quiet", "-n", "5",
                         "--mbox", mbox, "--maildir", maildir, *logs)
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))
        self.assertEqual(r.stderr, b"")
        for log in logs:
            os.remove(log)
        delivered = sorted(files_under(os.path.join(maildir, "new")).values())
        with open(mbox, "rb") as f:
            return files_under(out), f.read(), delivered

    def test_eight_workers_write_what_one_writes(self):
        folders, mbox, delivered = self.convert(8)
        self.assertEqual(len({name.split("/")[1] for name in folders}), 16)
        self.assertEqual(len(delivered), len(folders))
        self.assertEqual((folders, mbox, delivered), self.convert(1))


if __name__ == "__main__":
    cli_testing.take_program()
    unittest.main()
