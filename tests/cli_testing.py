"""What the end-to-end tests of plimber-cli share: the program's path from
the test program's command line, a temporary folder for each test, files
written into it, and the program run on them."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

# plimber-cli, as take_program() found it.
CLI = None


def take_program():
    """Takes plimber-cli's path off the command line of a test program and
    returns it whole, so that a test may run it from any folder."""
    global CLI
    CLI = os.path.abspath(sys.argv.pop(1))
    return CLI


class CliTestCase(unittest.TestCase):
    """A test with a temporary folder of its own, self.dir, removed with
    everything in it afterwards."""

    PREFIX = "plimber-test-"  # the start of the folder's name
    TIMEOUT = 60  # seconds a run of the program may take

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix=self.PREFIX)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, name, data):
        """Writes `data` to the file `name` in the folder; returns its path."""
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, *parts):
        with open(self.path(*parts), "rb") as f:
            return f.read()

    def run_cli(self, *args, stdin=subprocess.DEVNULL, prefix=(),
                program=None, **options):
        """Runs plimber-cli (or `program`) with `args`, after the command
        `prefix` when one is given, and returns its completed process with
        its output. `options` go to subprocess.run (env, cwd, preexec_fn)."""
        return subprocess.run([*prefix, program or CLI, *args], stdin=stdin,
                              capture_output=True, timeout=self.TIMEOUT,
                              **options)
