#!/usr/bin/env python3
"""plimber-cli under faults: output that cannot be written, a full disk,
logs that are pipes or devices. Each fault must give a clear message on
standard error, exit status 1, leave the files already written whole, and
let the run go on with the next log. The faults are ones that still fail for
root (CI runs as root, which ignores permission bits)."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

CLI = None


def message_log(count, body_size=0, first=1):
    """A log of `count` messages numbered from `first`, each with a body of
    about `body_size` bytes."""
    out = [b"banner of the forum\r\n"]
    for n in range(first, first + count):
        out.append(b"No. %03d AAA%05d  handle  subject%d\r\n" % (n, n, n))
        out.append(b"99/01/02 10:%02d\r\n" % (n % 60))
        line = ("本文の行です。" * 8).encode("cp932")
        for _ in range(body_size // (len(line) + 2)):
            out.append(line + b"\r\n")
    return b"".join(out)


def unshare_works():
    """Whether this machine lets a test mount its own file systems in a new
    user and mount namespace."""
    if shutil.which("unshare") is None:
        return False
    try:
        r = subprocess.run(["unshare", "-rm", "sh", "-c",
                            "mount -t tmpfs -o size=64k tmpfs /mnt"],
                           capture_output=True, timeout=20)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return r.returncode == 0


class FaultTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="plimber-fault-test-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def run_cli(self, *args, preexec_fn=None):
        return subprocess.run([CLI, "--yes", *args], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60,
                              preexec_fn=preexec_fn)

    def reference(self, data):
        """The message files that `data` gives when nothing goes wrong."""
        ref = tempfile.mkdtemp(prefix="plimber-fault-ref-")
        try:
            log = os.path.join(ref, "ref.log")
            with open(log, "wb") as f:
                f.write(data)
            r = self.run_cli(log)
            self.assertEqual(r.returncode, 0, r.stderr)
            out = {}
            for name in os.listdir(os.path.join(ref, "ref")):
                with open(os.path.join(ref, "ref", name), "rb") as f:
                    out[name] = f.read()
            return out
        finally:
            shutil.rmtree(ref)

    def assert_written_whole(self, folder, reference):
        """Every file in `folder` is exactly its reference: none is cut short
        or left half-written. Returns their names, sorted."""
        names = sorted(n for n in os.listdir(folder)
                       if os.path.isfile(os.path.join(folder, n)))
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), reference[name], name)
        return names

    def test_the_output_folder_cannot_be_written(self):
        data = message_log(3)
        cases = [
            # a file where the folder should be
            ("file_in_the_way", lambda: self.write("abc", b"not a folder"),
             "abc: cannot make the output folder: File exists "
             "(something that is not a folder has that name)", []),
            # a message file name taken by a folder: the files before it stay
            ("folder_named_like_a_message",
             lambda: os.makedirs(self.path("abc", "00002.eml")),
             "00002.eml: Is a directory", ["00001.eml"]),
        ]
        reference = self.reference(data)
        for name, fault, reason, kept in cases:
            with self.subTest(name):
                shutil.rmtree(self.dir)
                os.mkdir(self.dir)
                log = self.write("abc.log", data)
                good = self.write("good.log", data)
                fault()
                r = self.run_cli(log, good)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(b"plimber-cli: error: ", r.stderr)
                self.assertIn(reason.encode(), r.stderr)
                if os.path.isdir(self.path("abc")):
                    self.assertEqual(self.assert_written_whole(
                        self.path("abc"), reference), kept)
                # the run went on with the next log
                self.assertEqual(self.assert_written_whole(
                    self.path("goo"), reference), sorted(reference))
                self.assertIn(b"1 converted, 0 skipped, 1 failed", r.stdout)

    @unittest.skipUnless(unshare_works(), "cannot mount a read-only folder "
                         "here (no user and mount namespaces)")
    def test_a_read_only_file_system(self):
        # Root may write anywhere except on a read-only mount.
        log = self.write("abc.log", message_log(2))
        script = ('mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" '
                  '&& exec "$2" --yes "$3"')
        r = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh",
                            self.dir, CLI, log], stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(f"{self.path('abc')}: cannot make the output folder: "
                      "Read-only file system".encode(), r.stderr)
        self.assertEqual(os.listdir(self.dir), ["abc.log"])

    def full_disk_case(self, data, run):
        """Runs the tool through `run` on a log of `data` and checks what a
        full disk must leave: exit 1, the file and the reason named, every
        file written whole, and fewer files than the log holds."""
        reference = self.reference(data)
        r = run()
        self.assertEqual(r.returncode, 1, r.stderr)
        err = r.stderr.decode()
        self.assertRegex(err, r"plimber-cli: error: .*abc[/\\]\d{5}\.eml: "
                         r"(No space left on device|File too large)")
        written = self.assert_written_whole(self.path("abc"), reference)
        self.assertGreater(len(written), 0)
        self.assertLess(len(written), len(reference))
        self.assertIn(b"0 converted, 0 skipped, 1 failed", r.stdout)

    @unittest.skipUnless(unshare_works(), "cannot mount a small tmpfs here "
                         "(no user and mount namespaces)")
    def test_a_full_disk(self):
        # A 128 KB file system that holds the log (about 80 KB) but not all
        # of its message files. The mount lives only inside the namespace, so
        # the folder is copied out there for checking.
        data = message_log(40, body_size=2000)
        log = self.write("source.log", data)
        mnt = tempfile.mkdtemp(prefix="plimber-fault-mnt-")
        script = ('mount -t tmpfs -o size=128k tmpfs "$1" && '
                  'cp "$3" "$1/abc.log" && '
                  '{ "$2" --yes "$1/abc.log"; s=$?; cp -r "$1/abc" "$4"; '
                  'exit $s; }')
        try:
            self.full_disk_case(data, lambda: subprocess.run(
                ["unshare", "-rm", "sh", "-c", script, "sh", mnt, CLI, log,
                 self.path("abc")],
                stdin=subprocess.DEVNULL, capture_output=True, timeout=60))
        finally:
            os.rmdir(mnt)

    def test_a_file_size_limit(self):
        # A per-process limit on file size fails writes like a full disk;
        # SIGXFSZ is ignored so that the write reports it instead.
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (2000, 2000))
        big_first = message_log(2) + message_log(1, body_size=5000, first=3)
        self.write("abc.log", big_first)
        self.full_disk_case(
            big_first, lambda: self.run_cli(self.path("abc.log"),
                                            preexec_fn=limit))

    def test_pipes_and_devices_are_refused_without_waiting(self):
        fifo = self.path("pipe.log")
        os.mkfifo(fifo)
        good = self.write("good.log", message_log(1))
        # A pipe that a writer holds open and never closes, too.
        held = self.path("held.log")
        os.mkfifo(held)
        writer_fd = []
        opener = threading.Thread(
            target=lambda: writer_fd.append(os.open(held, os.O_WRONLY)))
        opener.start()
        reader = os.open(held, os.O_RDONLY | os.O_NONBLOCK)
        opener.join(timeout=10)
        try:
            r = self.run_cli(fifo, held, "/dev/zero", "/dev/null", good)
        finally:
            for fd in writer_fd + [reader]:
                os.close(fd)
        self.assertEqual(r.returncode, 1, r.stderr)
        err = r.stderr.decode()
        for path in (fifo, held, "/dev/zero", "/dev/null"):
            self.assertIn(f"plimber-cli: error: {path}: is not a regular file "
                          "(a device, pipe or socket)", err)
        self.assertTrue(os.path.isfile(self.path("goo", "00001.eml")))
        self.assertFalse(os.path.exists(self.path("pip")))


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
