#!/usr/bin/env python3
"""plimber-cli under faults: output that cannot be written, a full disk,
limits on file size and memory, logs that are pipes or devices, things of a
message file's name in the output folder, repeated message numbers, and the
settings file; runs into the files of an earlier run, runs that are killed,
two runs that write one mbox file at once, and a log that grows while it is
read. Each fault must give a clear message on standard error and exit
status 1, leave every file written whole and no fragment, lose no file
that was there, and let the run go on with the other messages and logs.

CI runs as root, which ignores permission bits: the cases where permissions
matter run again as an unprivileged user (setpriv --reuid=65534). A case the
machine cannot do skips with its reason."""

import os
import pty
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import cli_testing

CLI = None
NOBODY = 65534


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


def message(number, subject, body=b"body"):
    """One message of a log, its number as the log's bytes."""
    return (b"No. " + number + b" AAA00001  handle  " + subject +
            b"\r\n99/01/02 10:00\r\n" + body + b"\r\n")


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


def unprivileged():
    """The command prefix that runs a program as an unprivileged user, or
    None when there is none: empty when this test is not root already."""
    if os.geteuid() != 0:
        return []
    prefix = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
              "--clear-groups"]
    if shutil.which("setpriv") is None:
        return None
    r = subprocess.run(prefix + ["true"], capture_output=True)
    return prefix if r.returncode == 0 else None


def memory_limit_works():
    """Whether plimber-cli runs at all under a limit on its address space: a
    build with AddressSanitizer reserves far more than any such limit."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (350000 << 10, 350000 << 10))
    r = subprocess.run([CLI, "--version"], capture_output=True,
                       preexec_fn=limit)
    return r.returncode == 0


def peak_memory(argv, preexec_fn=None):
    """Runs `argv` and returns (exit status, standard error, its peak
    resident memory in KiB), the peak taken in a process of its own so that
    RUSAGE_CHILDREN holds this one run only."""
    probe = ("import resource,subprocess,sys;"
             "r=subprocess.run(sys.argv[1:],stdin=subprocess.DEVNULL,"
             "stdout=subprocess.DEVNULL,stderr=subprocess.PIPE);"
             "sys.stderr.buffer.write(r.stderr);"
             "print(r.returncode,resource.getrusage("
             "resource.RUSAGE_CHILDREN).ru_maxrss)")
    r = subprocess.run([sys.executable, "-c", probe] + argv,
                       capture_output=True, timeout=120, preexec_fn=preexec_fn)
    code, peak = r.stdout.split()
    return int(code), r.stderr, int(peak)


def temporary_files(folder):
    """The temporary files plimber-cli makes beside the files it replaces,
    in `folder`."""
    return sorted(n for n in os.listdir(folder)
                  if n.startswith(".plimber-") and n.endswith(".tmp"))


def files_of(folder):
    """Every file in `folder` (not below it) with its bytes."""
    out = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


UNPRIVILEGED = None
MEMORY_LIMIT = None


class FaultCase(cli_testing.CliTestCase):
    """What the fault tests share: a folder every user may write, runs as
    root or an unprivileged user, and the files a log gives when nothing
    goes wrong."""

    PREFIX = "plimber-fault-test-"

    def setUp(self):
        super().setUp()
        # An unprivileged run must reach the logs and make its folders.
        os.chmod(self.dir, 0o777)

    def fresh(self):
        shutil.rmtree(self.dir)
        os.mkdir(self.dir)
        os.chmod(self.dir, 0o777)

    def as_user(self, user):
        """The command prefix for `user`, "root" or "nobody"; skips the
        test when the machine cannot run as that user."""
        if user == "root":
            return []
        if UNPRIVILEGED is None:
            self.skipTest("no way to run as an unprivileged user here")
        return UNPRIVILEGED

    def run_cli(self, *args, preexec_fn=None, user="root", yes=True,
                cli=None, env=None):
        return super().run_cli(*(["--yes"] if yes else []), *args,
                               prefix=self.as_user(user), program=cli,
                               preexec_fn=preexec_fn, env=env)

    def interactive(self, answers, *args, user="root"):
        """Runs the tool with a terminal on standard input and `answers`
        typed into it."""
        master, slave = pty.openpty()
        proc = subprocess.Popen(self.as_user(user) + [CLI, *args],
                                stdin=slave, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        os.close(slave)
        os.write(master, answers)
        out, err = proc.communicate(timeout=60)
        os.close(master)
        return proc.returncode, out, err

    def reference(self, data, *options, name="ref.log"):
        """The message files that `data` gives when nothing goes wrong, as
        a log called `name` (which --mime writes into every message)."""
        ref = tempfile.mkdtemp(prefix="plimber-fault-ref-")
        try:
            log = os.path.join(ref, name)
            with open(log, "wb") as f:
                f.write(data)
            r = self.run_cli(*options, log)
            self.assertEqual(r.returncode, 0, r.stderr)
            return files_of(os.path.join(ref, name[:3]))
        finally:
            shutil.rmtree(ref)

    def assert_written_whole(self, folder, reference, besides=()):
        """Every file in `folder`, besides those named, is exactly its
        reference: none is cut short or left half-written. Returns their
        names, sorted."""
        names = sorted(n for n in os.listdir(folder)
                       if os.path.isfile(os.path.join(folder, n))
                       and not os.path.islink(os.path.join(folder, n))
                       and n not in besides)
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), reference[name], name)
        return names


class FaultTest(FaultCase):
    def test_something_of_a_message_files_name_is_in_the_way(self):
        # The log's output folder is there and holds, under the name of its
        # second message's file, something that must not be written; the
        # other messages, and the next log, are written all the same.
        data = message_log(3)
        reference = self.reference(data)
        outside = self.path("outside.txt")
        held = []

        def fifo(name):
            os.mkfifo(name)
            os.chmod(name, 0o666)

        def fifo_with_a_reader(name):
            fifo(name)
            held.append(os.open(name, os.O_RDONLY | os.O_NONBLOCK))

        def link(name):
            self.write("outside.txt", b"not to be touched")
            os.symlink(outside, name)

        def dangling_link(name):
            os.symlink(outside, name)

        def device(name):
            try:
                os.mknod(name, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            except PermissionError:
                self.skipTest("cannot make a device here")
            os.chmod(name, 0o666)

        def folder(name):
            os.mkdir(name)

        def denied(name):
            with open(name, "wb") as f:
                f.write(b"read-only")
            os.chmod(name, 0o444)

        cases = [
            # case, user, fault, reason
            ("a FIFO", "root", fifo, "not a regular file"),
            ("a FIFO", "nobody", fifo, "not a regular file"),
            ("a FIFO that a reader holds open", "root", fifo_with_a_reader,
             "not a regular file"),
            ("a symbolic link", "root", link,
             "a symbolic link has that name (it is not followed)"),
            ("a symbolic link", "nobody", link,
             "a symbolic link has that name (it is not followed)"),
            ("a dangling symbolic link", "root", dangling_link,
             "a symbolic link has that name (it is not followed)"),
            ("a device", "root", device, "not a regular file"),
            ("a folder", "root", folder, "is a folder"),
            ("a folder", "nobody", folder, "is a folder"),
            ("a file that may not be written", "nobody", denied,
             "Permission denied"),
        ]
        for case, user, fault, reason in cases:
            with self.subTest(case, user=user):
                self.fresh()
                log = self.write("abc.log", data)
                good = self.write("good.log", data)
                os.mkdir(self.path("abc"))
                os.chmod(self.path("abc"), 0o777)
                in_the_way = self.path("abc", "00002.eml")
                fault(in_the_way)
                try:
                    r = self.run_cli(log, good, user=user)
                    if held:
                        # Nothing went into the pipe.
                        self.assertEqual(os.read(held[0], 1), b"")
                finally:
                    for fd in held:
                        os.close(fd)
                    held.clear()
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(f"plimber-cli: error: {in_the_way}: {reason}\n"
                              .encode(), r.stderr)
                self.assertEqual(self.assert_written_whole(
                    self.path("abc"), reference, besides=["00002.eml"]),
                    ["00001.eml", "00003.eml"])
                self.assertEqual(self.assert_written_whole(
                    self.path("goo"), reference), sorted(reference))
                self.assertIn(b"1 converted, 0 skipped, 1 failed; "
                              b"5 message files written\n", r.stdout)
                if os.path.lexists(outside):
                    self.assertTrue(os.path.islink(in_the_way))
                if os.path.exists(outside):
                    self.assertEqual(self.read("outside.txt"),
                                     b"not to be touched")

    def test_the_output_folder_cannot_be_made(self):
        data = message_log(3)
        reference = self.reference(data)
        cases = [
            # case, user, fault, error
            ("a file where the folder should be", "root",
             lambda: self.write("abc", b"not a folder"),
             "abc: cannot make the output folder: File exists "
             "(something that is not a folder has that name)"),
            ("a shown folder that may not be written", "nobody",
             lambda: os.chmod(self.dir, 0o755),
             "abc: cannot make the output folder: Permission denied"),
        ]
        for case, user, fault, error in cases:
            with self.subTest(case, user=user):
                self.fresh()
                log = self.write("abc.log", data)
                os.mkdir(self.path("w"))
                os.chmod(self.path("w"), 0o777)
                good = self.write(os.path.join("w", "good.log"), data)
                fault()
                # Asked on a terminal: the only question is the start
                # question of each log, answered OK; there is no folder to
                # ask about.
                code, out, err = self.interactive(b"o\no\n", log, good,
                                                  user=user)
                self.assertEqual(code, 1, err)
                self.assertNotIn(b"DiskError", err)
                self.assertIn(f"plimber-cli: error: {self.path(error)}\n"
                              .encode(), err)
                self.assertIn(b"1 converted, 0 skipped, 1 failed", out)
                self.assertEqual(self.assert_written_whole(
                    self.path("w", "goo"), reference), sorted(reference))

    def test_the_output_folder_is_a_symbolic_link(self):
        # Treated like a folder that is there: asked about, and the line for
        # the log names where the files really went.
        data = message_log(2)
        reference = self.reference(data)
        for answers, code, written in ((b"o\ny\n", 0, sorted(reference)),
                                       (b"o\nn\n", 0, [])):
            with self.subTest(answers=answers):
                self.fresh()
                log = self.write("abc.log", data)
                real = self.path("elsewhere")
                os.mkdir(real)
                os.symlink(real, self.path("abc"))
                status, out, err = self.interactive(answers, log)
                self.assertEqual(status, code, err)
                self.assertIn(b"[ DiskError!!]", err)
                self.assertEqual(self.assert_written_whole(real, reference),
                                 written)
                self.assertTrue(os.path.islink(self.path("abc")))
                if written:
                    self.assertIn(
                        f"abc.log: 2 message files written to "
                        f"{self.path('abc')} (a symbolic link to {real})\n"
                        .encode(), out)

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
                         r"No space left on device")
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
        # A per-process limit on file size, with SIGXFSZ left at what it is
        # by default (ending the process): the message or mbox file that
        # would pass the limit fails, leaves no fragment, and the run goes
        # on.
        def limit(size):
            def preexec():
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
                resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
            return preexec

        big_third = (message_log(2) + message_log(1, body_size=5000, first=3)
                     + message_log(1, first=4))
        many = message_log(120, body_size=400)
        cases = [
            # case, log, limit, options, error, message files kept
            ("a message file", big_third, 2000, [],
             "{abc}/00003.eml: File too large",
             ["00001.eml", "00002.eml", "00004.eml"]),
            ("the mbox file", many, 50000, ["--mbox", "{mbox}"],
             "cannot write the mbox file {mbox}: File too large", None),
        ]
        for case, data, size, options, error, kept in cases:
            with self.subTest(case):
                self.fresh()
                reference = self.reference(data)
                mbox = self.write("run.mbox", b"an earlier mbox")
                log = self.write("abc.log", data)
                good = self.write("good.log", message_log(1))
                fill = {"abc": self.path("abc"), "mbox": mbox}
                r = self.run_cli(*[o.format(**fill) for o in options], log,
                                 good, preexec_fn=limit(size))
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(f"plimber-cli: error: {error.format(**fill)}\n"
                              .encode(), r.stderr)
                written = self.assert_written_whole(self.path("abc"),
                                                    reference)
                self.assertEqual(written, kept or sorted(reference))
                self.assertTrue(os.path.isfile(self.path("goo", "00001.eml")))
                self.assertEqual(self.read("run.mbox"), b"an earlier mbox")
                self.assertEqual(sorted(os.listdir(self.dir)),
                                 ["abc", "abc.log", "goo", "good.log",
                                  "run.mbox"])

    def test_running_out_of_memory(self):
        # A 50 MB header or date line converts under a limit of 350,000 KB
        # on the address space; a limit the log cannot fit into fails that
        # log alone, and the next one converts.
        if not MEMORY_LIMIT:
            self.skipTest("this build cannot run under a memory limit "
                          "(AddressSanitizer reserves more)")
        long_subject = ("件名".encode("cp932") + b"x") * (50 * 2**20 // 5)
        long_header = message(b"001", long_subject)
        # Its first character takes two bytes, so that every later one needs
        # a column of its own.
        long_date = (b"No. 001 AAA00001  handle  subject\r\n" +
                     "日付".encode("cp932") + b" 99/01/02 10:00 " +
                     b"x" * (50 << 20) + b"\r\nbody\r\n")
        cases = [
            # case, log, limit in KiB, whether it converts
            ("a long header line", long_header, 350000, True),
            ("a long date line", long_date, 350000, True),
            ("a long header line, too little memory", long_header, 100000,
             False),
        ]
        for case, data, kib, converts in cases:
            with self.subTest(case):
                self.fresh()
                log = self.write("abc.log", data)
                good = self.write("good.log", message_log(2))

                def limit():
                    resource.setrlimit(resource.RLIMIT_AS,
                                       (kib << 10, kib << 10))
                r = self.run_cli(log, good, preexec_fn=limit)
                self.assertTrue(os.path.isfile(self.path("goo", "00002.eml")))
                if converts:
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(os.listdir(self.path("abc")),
                                     ["00001.eml"])
                    if data is long_header:
                        self.assertIn(long_subject, self.read("abc",
                                                              "00001.eml"))
                else:
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(f"plimber-cli: error: {log}: not enough "
                                  "memory\n".encode(), r.stderr)
                    self.assertIn(b"1 converted, 0 skipped, 1 failed",
                                  r.stdout)

    def test_repeated_message_numbers(self):
        # Two reads of a forum in one log, and numbers that differ only in a
        # character a file name cannot hold: no message replaces another.
        first = message(b"001", b"first")
        data = (first + message(b"001", b"second") + first +
                message("1あ8".encode("cp932"), b"kana-a") +
                message("1い8".encode("cp932"), b"kana-i"))
        files = {"00001.eml": b"first", "00001-2.eml": b"second",
                 "001_8.eml": b"kana-a", "001_8-2.eml": b"kana-i"}
        for options, ids in (
                ([], {"00001-2.eml": b"<00001>",
                      "001_8-2.eml": "<001い8>".encode("cp932")}),
                (["--mime"], {"00001-2.eml": b"<00001-2.abc@forum.example>",
                              "001_8-2.eml":
                              b"<001%82%A28-2.abc@forum.example>"})):
            with self.subTest(options=options):
                self.fresh()
                log = self.write("abc.log", data)
                os.mkdir(self.path("abc"))
                self.write("abc/00001-2.eml", b"left by an earlier run")
                for _ in range(2):  # a second run replaces the first's files
                    r = self.run_cli(*options, log)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(sorted(os.listdir(self.path("abc"))),
                                     sorted(files))
                    for name, subject in files.items():
                        self.assertIn(b"Subject: " + subject,
                                      self.read("abc", name))
                    for name, id in ids.items():
                        self.assertIn(b"Message-Id: " + id + b"\r\n",
                                      self.read("abc", name))
                    self.assertIn(b"abc.log: 4 message files written to " +
                                  self.path("abc").encode() +
                                  b", 3 repeated message numbers\n", r.stdout)
                    self.assertIn(b"1 converted, 0 skipped, 0 failed; "
                                  b"4 message files written, "
                                  b"3 repeated message numbers\n", r.stdout)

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


class RerunTest(FaultCase):
    """Runs into the files of an earlier run, runs that are killed, and the
    run's other outputs when more than one run writes them."""

    def start(self, *args):
        """Starts plimber-cli with --yes and `args`, not waiting for it."""
        return subprocess.Popen([CLI, "--yes", *args],
                                stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def kill_when(self, proc, ready, timeout=60):
        """Kills `proc` with SIGKILL as soon as `ready()` holds; returns
        whether it was still running then."""
        deadline = time.monotonic() + timeout
        while proc.poll() is None and time.monotonic() < deadline:
            if ready():
                proc.kill()
                proc.communicate()
                return True
            time.sleep(0.001)
        proc.communicate()
        return False

    def count_in(self, folder):
        try:
            return len(os.listdir(folder))
        except FileNotFoundError:
            return 0

    def test_a_re_run_that_changes_nothing_leaves_every_file(self):
        data = message_log(30, body_size=500)
        log = self.write("abc.log", data)
        r = self.run_cli(log)
        self.assertEqual(r.returncode, 0, r.stderr)
        first = files_of(self.path("abc"))
        r = self.run_cli(log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(files_of(self.path("abc")) == first)
        self.assertEqual(temporary_files(self.path("abc")), [])

    @unittest.skipUnless(unshare_works(), "cannot mount a small tmpfs here "
                         "(no user and mount namespaces)")
    def test_a_re_run_on_a_disk_that_fills(self):
        # A first run writes 20 files into a 256 KB file system, and a filler
        # takes what is left. A run that writes the same bytes needs no room
        # at all; a run that writes bigger ones (--utf-8) replaces none of
        # the files, as there is no room for their new bytes, and every file
        # stays as the first run left it.
        # Each file takes one page in plain text and two in UTF-8.
        data = message_log(20, body_size=3000)
        plain = self.reference(data)
        utf8 = self.reference(data, "--utf-8", name="abc.log")
        for name in plain:
            self.assertLess(len(plain[name]), 4096)
            self.assertGreater(len(utf8[name]), 4096)
        log = self.write("source.log", data)
        mnt = tempfile.mkdtemp(prefix="plimber-fault-mnt-")
        script = ('mount -t tmpfs -o size=256k tmpfs "$1" && '
                  'cp "$3" "$1/abc.log" && "$2" --yes -q "$1/abc.log" && '
                  '{ dd if=/dev/zero of="$1/fill" bs=4k 2>/dev/null; '
                  '"$2" --yes -q "$1/abc.log"; a=$?; '
                  '"$2" --yes -q --utf-8 "$1/abc.log"; b=$?; '
                  'cp -r "$1/abc" "$4"; echo "$a $b"; }')
        try:
            r = subprocess.run(
                ["unshare", "-rm", "sh", "-c", script, "sh", mnt, CLI, log,
                 self.path("abc")],
                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        finally:
            os.rmdir(mnt)
        self.assertEqual(r.stdout.split()[-2:], [b"0", b"1"], r.stderr)
        self.assertIn(b"No space left on device", r.stderr)
        written = files_of(self.path("abc"))
        self.assertEqual(sorted(written), sorted(plain))
        for name, bytes_ in written.items():
            self.assertTrue(bytes_ in (plain[name], utf8[name]), name)
        self.assertEqual(temporary_files(self.path("abc")), [])

    def killed_run_case(self, options, gone, ready):
        """A run with `options` into the files of a plain first run less
        the messages `gone`, killed with SIGKILL once `ready(folder)` holds,
        and the run after it: the
        killed run leaves every file that was there whole (the first run's
        bytes or its own) but the one it was making, and the run after it
        mends everything and takes away what the killed one left."""
        data = (message_log(200) + message_log(1, body_size=40 << 20,
                                               first=201) +
                message_log(50, first=202))
        log = self.write("abc.log", data)
        plain = self.reference(data)
        final = self.reference(data, *options, name="abc.log")
        r = self.run_cli("-q", log)
        self.assertEqual(r.returncode, 0, r.stderr)
        folder = self.path("abc")
        for n in gone:
            os.remove(os.path.join(folder, "%05d.eml" % n))
        before = files_of(folder)
        proc = self.start("-q", *options, log)
        self.assertTrue(self.kill_when(proc, lambda: ready(folder)),
                        "the run ended before it was killed")
        after = {n: b for n, b in files_of(folder).items()
                 if n not in temporary_files(folder)}
        incomplete = [n for n, b in after.items()
                      if b not in (plain.get(n), final.get(n))]
        self.assertLessEqual(len(incomplete), 1, incomplete)
        for name in incomplete:
            self.assertTrue(name not in before,
                            f"{name}, there before the run, is cut short")
        for name in before:
            self.assertTrue(after.get(name) in (plain[name], final[name]),
                            f"{name} is lost or cut short")
        r = self.run_cli("-q", *options, log)
        self.assertEqual(r.returncode, 0, r.stderr)
        mended = files_of(folder)
        self.assertEqual(sorted(mended), sorted(final))
        for name, bytes_ in final.items():
            self.assertTrue(mended[name] == bytes_, f"{name} is not mended")

    def test_a_killed_run_loses_nothing_that_was_there(self):
        # Killed while it makes the big message's file anew.
        def making_the_big_one(folder):
            try:
                return os.path.getsize(os.path.join(folder, "00201.eml")) > 0
            except FileNotFoundError:
                return False

        self.killed_run_case([], list(range(150, 200)) + [201],
                             making_the_big_one)

    def test_a_killed_run_that_replaces_files_loses_none_of_them(self):
        # Killed while it writes the big message's new bytes (--mime): into
        # a temporary file, or, written in place, into the file itself.
        big = self.path("abc", "00201.eml")
        seen = {}

        def replacing_the_big_one(folder):
            for name in temporary_files(folder):
                try:
                    if os.path.getsize(os.path.join(folder, name)) > 1 << 20:
                        return True
                except FileNotFoundError:
                    pass
            stamp = os.stat(big).st_mtime_ns
            return seen.setdefault("stamp", stamp) != stamp

        self.killed_run_case(["--mime"], range(150, 200),
                             replacing_the_big_one)

    def test_a_hard_link_with_a_message_files_name(self):
        data = message_log(3)
        reference = self.reference(data)
        for user in ("root", "nobody"):
            with self.subTest(user=user):
                self.fresh()
                log = self.write("abc.log", data)
                os.mkdir(self.path("abc"))
                os.chmod(self.path("abc"), 0o777)
                victim = self.write("victim.txt", b"the victim's own bytes")
                os.chmod(victim, 0o666)
                os.link(victim, self.path("abc", "00002.eml"))
                r = self.run_cli(log, user=user)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(self.read("victim.txt"),
                                 b"the victim's own bytes")
                self.assertTrue(files_of(self.path("abc")) == reference)

    def test_the_output_folder_swapped_for_a_link_mid_run(self):
        # Once the run has begun writing, the folder is moved away and a
        # link to another folder put in its place: the files keep going
        # into the folder the run opened.
        data = message_log(20000)
        log = self.write("abc.log", data)
        elsewhere = self.path("elsewhere")
        os.mkdir(elsewhere)
        proc = self.start("-q", log)
        deadline = time.monotonic() + 60
        while (self.count_in(self.path("abc")) < 100 and proc.poll() is None
               and time.monotonic() < deadline):
            time.sleep(0.001)
        self.assertIsNone(proc.poll(), "the run ended before the swap")
        os.rename(self.path("abc"), self.path("moved"))
        os.symlink(elsewhere, self.path("abc"))
        out, err = proc.communicate(timeout=120)
        self.assertEqual(proc.returncode, 0, err)
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertEqual(self.count_in(self.path("moved")), 20000)

    def test_two_runs_write_one_mbox_at_once(self):
        # Each run has a temporary file of its own; the last to finish
        # leaves its complete mbox, and each says what it wrote.
        first = self.write("first.log", message_log(4000, first=1))
        second = self.write("second.log", message_log(4000, first=5001))
        references = []
        for log in (first, second):
            r = self.run_cli("-q", "--mbox", self.path("ref.mbox"), log)
            self.assertEqual(r.returncode, 0, r.stderr)
            references.append(self.read("ref.mbox"))
        self.assertNotEqual(references[0], references[1])
        os.remove(self.path("ref.mbox"))
        mbox = self.path("run.mbox")
        for attempt in range(5):
            with self.subTest(attempt=attempt):
                runs = [self.start("--mbox", mbox, log)
                        for log in (first, second)]
                outputs = [proc.communicate(timeout=120) for proc in runs]
                for proc, (out, err) in zip(runs, outputs):
                    self.assertEqual(proc.returncode, 0, err)
                    self.assertIn(b"4000 messages written to " +
                                  mbox.encode(), out)
                self.assertTrue(self.read("run.mbox") in references,
                                "the mbox is neither run's whole mbox")
                self.assertEqual(temporary_files(self.dir), [])

    def test_the_mbox_file_named_by_its_path(self):
        data = message_log(3)
        cases = [
            # case, how the path is made, whether the run may go on
            ("a symbolic link", "link", True),
            ("a name near the longest path", "long", True),
            ("one of the run's message files", "message", False),
            ("one of the run's message files, by another path",
             "message elsewise", False),
        ]
        for case, kind, goes_on in cases:
            with self.subTest(case):
                self.fresh()
                log = self.write("abc.log", data)
                if kind == "link":
                    os.mkdir(self.path("real"))
                    self.write("real/run.mbox", b"an earlier mbox")
                    os.symlink("real/run.mbox", self.path("run.mbox"))
                    mbox = self.path("run.mbox")
                elif kind == "long":
                    folder = self.dir
                    limit = os.pathconf(self.dir, "PC_PATH_MAX")
                    while len(folder) < limit - 300:
                        folder = os.path.join(folder, "d" * 200)
                        os.mkdir(folder)
                    mbox = os.path.join(folder, "m" * (limit - 2 -
                                                       len(folder)))
                    self.assertEqual(len(mbox), limit - 1)
                elif kind == "message":
                    os.mkdir(self.path("abc"))
                    mbox = self.path("abc", "00002.eml")
                else:
                    mbox = os.path.join(self.dir, ".", "abc", "..", "abc",
                                        "00002.EML")
                r = self.run_cli("--mbox", mbox, log)
                if not goes_on:
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertIn(b"would be one of the run's message files",
                                  r.stderr)
                    self.assertFalse(os.path.exists(self.path("abc",
                                                              "00001.eml")))
                    continue
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(mbox, "rb") as f:
                    self.assertEqual(f.read().count(b"\nFrom "), 2)
                if kind == "link":
                    self.assertTrue(os.path.islink(self.path("run.mbox")))
                    self.assertEqual(temporary_files(self.path("real")), [])

    def test_a_killed_maildir_run_then_a_run_again(self):
        # Each message is delivered once, and what the killed run left in
        # tmp/ is gone after the next.
        data = message_log(3000, body_size=300)
        log = self.write("abc.log", data)
        maildir = self.path("mail")
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                shutil.rmtree(maildir, ignore_errors=True)
                proc = self.start("-q", "--maildir", maildir, log)
                self.kill_when(proc, lambda: self.count_in(
                    os.path.join(maildir, "new")) > 500 * (attempt + 1))
                r = self.run_cli("-q", "--maildir", maildir, log)
                self.assertEqual(r.returncode, 0, r.stderr)
                bodies = []
                for folder in ("new", "cur"):
                    for name in os.listdir(os.path.join(maildir, folder)):
                        with open(os.path.join(maildir, folder, name),
                                  "rb") as f:
                            bodies.append(f.read())
                self.assertEqual(len(bodies), 3000)
                self.assertEqual(len(set(bodies)), 3000)
                self.assertEqual(os.listdir(os.path.join(maildir, "tmp")), [])

    def test_a_log_that_grows_while_it_is_read(self):
        # A writer appends to the log, a piece each millisecond, for as long
        # as the run lasts: the log is read as far as it was when it was
        # opened, and the run says so.
        log = self.write("abc.log", message_log(20000, body_size=1000))
        chunk = message_log(50, first=30001)
        stop = threading.Event()

        def grow():
            with open(log, "ab") as f:
                while not stop.is_set():
                    f.write(chunk)
                    f.flush()
                    time.sleep(0.001)

        writer = threading.Thread(target=grow)
        writer.start()
        try:
            r = self.run_cli(log)
        finally:
            stop.set()
            writer.join()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(f"plimber-cli: note: {log} grew while it was read"
                      .encode(), r.stderr)
        made = self.count_in(self.path("abc"))
        with open(log, "rb") as f:
            in_the_end = f.read().count(b"\r\nNo. ")
        self.assertGreaterEqual(made, 20000)
        self.assertLess(made, in_the_end)

    def test_control_characters_in_names_are_shown_escaped(self):
        name = "a\x1b[2Jb\x07.log"
        log = self.write(name, message_log(1))
        r = self.run_cli(log)
        self.assertEqual(r.returncode, 0, r.stderr)
        for stream in (r.stdout, r.stderr):
            self.assertNotIn(b"\x1b", stream)
            self.assertNotIn(b"\x07", stream)
        self.assertIn(b"a\\x1B[2Jb\\x07.log: 1 message file written to " +
                      self.path("a\\x1B[").encode() + b"\n", r.stdout)
        # A failure names the file the same way.
        os.remove(self.path("a\x1b[", "00001.eml"))
        os.mkdir(self.path("a\x1b[", "00001.eml"))
        r = self.run_cli(log)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertNotIn(b"\x1b", r.stderr)
        self.assertIn(self.path("a\\x1B[", "00001.eml").encode() +
                      b": is a folder\n", r.stderr)


class SettingsFaultTest(cli_testing.CliTestCase):
    """The settings file as plimber-cli meets it: a copy of the tool in a
    folder of its own, with the settings file beside it."""

    PREFIX = "plimber-settings-test-"

    def setUp(self):
        super().setUp()
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        self.cli = shutil.copy(CLI, self.bin)
        self.ini = os.path.join(self.bin, "qdv.ini")
        self.log = os.path.join(self.dir, "garden.log")
        with open(self.log, "wb") as f:
            f.write(message_log(1))
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.env = dict(os.environ, HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"))

    def run_cli(self, *args):
        return super().run_cli(*args, program=self.cli, env=self.env)

    def write_ini(self, data, size=None):
        with open(self.ini, "wb") as f:
            f.write(data)
            if size is not None:
                f.truncate(size)

    def test_a_folder_name_length_below_zero(self):
        self.write_ini(b"[DefaultDir]=/x\r\n[DirName]=-5\r\n[Editor]=vi \r\n")
        r = self.run_cli("--yes", self.log)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn(f"plimber-cli: error: {self.ini}: line 2: the "
                      "folder-name length -5 is not a number from 0 to 32767"
                      .encode(), r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "gar")))
        # -n is another length, and the file's does not matter then.
        r = self.run_cli("--yes", "-n", "2", self.log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isdir(os.path.join(self.dir, "ga")))

    def test_a_folder_name_length_that_is_no_number(self):
        # Read as 0, the folder would be the log's own and its files would
        # replace what is there: it is refused as a length below zero is.
        cases = [
            # case, line 2
            ("words", b"[DirName]=three"),
            ("binary", b"[DirName]=\x00\xff\x1b[2J\x01"),
            ("lines out of order", b"[Editor]=vi "),
            ("nothing after the label", b"[DirName]="),
        ]
        for case, line in cases:
            with self.subTest(case):
                shutil.rmtree(os.path.join(self.dir, "gar"),
                              ignore_errors=True)
                self.write_ini(b"[DefaultDir]=/x\r\n" + line +
                               b"\r\n[Editor]=vi \r\n")
                r = self.run_cli("--yes", self.log)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(f"plimber-cli: error: {self.ini}: line 2: "
                              .encode(), r.stderr)
                self.assertIn(b"holds no folder-name length after "
                              b"\"[DirName]=\"; mend the file or give -n N",
                              r.stderr)
                self.assertNotIn(b"\x1b", r.stderr)
                self.assertEqual(sorted(os.listdir(self.dir)),
                                 ["bin", "garden.log", "home"])
                r = self.run_cli("--yes", "-n", "2", self.log)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(os.path.isdir(os.path.join(self.dir, "ga")))
                shutil.rmtree(os.path.join(self.dir, "ga"))

    def test_stray_bytes_are_shown_escaped(self):
        self.write_ini(b"[DefaultDir]=/logs\x1b[2J\xff\r\n[DirName]=4\r\n"
                       b"[Editor]=vi\x07 \xc2\x9b\xe3\x81\x82\r\n")
        r = self.run_cli("--settings")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(
            r.stdout, f"settings file: {self.ini}\n[DefaultDir]=/logs\\x1B"
            "[2J\\xFF\n[DirName]=4\n[Editor]=vi\\x07 \\xC2\\x9Bあ\n".encode())

    def test_a_huge_settings_file_is_read_only_as_far_as_needed(self):
        # 300 MB, nearly all of it after the five lines.
        self.write_ini(b"[DefaultDir]=/x\r\n[DirName]=4\r\n[Editor]=vi \r\n"
                       b"[Encoding]=shift_jis\r\n[Mime]=0\r\n", 300 << 20)
        code, err, peak_kib = peak_memory([self.cli, "--settings"])
        self.assertEqual(code, 0, err)
        self.assertIn(f"plimber-cli: warning: {self.ini}: only its first 64 "
                      "KiB were read".encode(), err)
        self.assertLess(peak_kib, 64 << 10)
        r = self.run_cli("--yes", self.log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isdir(os.path.join(self.dir, "gard")))

    def test_nothing_is_written_outside_the_output_folders(self):
        # Neither beside the program nor in the user's folders, with or
        # without a settings file; a file made and removed again still
        # changes its folder's time.
        for ini in (None, b"[DefaultDir]=/x\r\n[DirName]=4\r\n[Editor]=vi \r\n"):
            with self.subTest(settings=ini is not None):
                if ini is not None:
                    self.write_ini(ini)
                before = [os.stat(d).st_mtime_ns for d in (self.bin,
                                                           self.home)]
                r = self.run_cli("--yes", self.log)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual([os.stat(d).st_mtime_ns
                                  for d in (self.bin, self.home)], before)
                self.assertEqual(os.listdir(self.home), [])


class MboxMemoryTest(unittest.TestCase):
    def test_the_mbox_file_is_written_as_the_messages_are(self):
        if not MEMORY_LIMIT:
            self.skipTest("the memory of this build is not the program's own "
                          "(AddressSanitizer)")
        work = tempfile.mkdtemp(prefix="plimber-mbox-test-")
        try:
            logs = []
            for n in range(4):
                logs.append(os.path.join(work, f"log{n}.log"))
                with open(logs[-1], "wb") as f:
                    f.write(message_log(900, body_size=8000))
            # One worker streams the mbox file; with several, each log's
            # messages wait for their turn beside the log they come from,
            # so a worker holds at most about three times its log.
            mbox = ["--mbox", os.path.join(work, "run.mbox")]
            argv = [CLI, "--yes", "--quiet", "-n", "4"] + logs
            peaks = []
            for extra in (["-j", "1"], ["-j", "1"] + mbox, ["-j", "4"] + mbox):
                code, err, peak = peak_memory(argv + extra)
                self.assertEqual(code, 0, err)
                peaks.append(peak)
            self.assertGreater(os.path.getsize(os.path.join(work, "run.mbox")),
                               4 * 900 * 8000)
            self.assertLess(peaks[1], peaks[0] * 1.2, peaks)
            log_kib = os.path.getsize(logs[0]) / 1024
            self.assertLess(peaks[2] - peaks[0], 4 * 3 * log_kib, peaks)
        finally:
            shutil.rmtree(work)


class OutputMemoryTest(unittest.TestCase):
    """The memory a run's outputs take beside the run without them, in the
    shapes that would hold a log's text whole."""

    def setUp(self):
        if not MEMORY_LIMIT:
            self.skipTest("the memory of this build is not the program's own "
                          "(AddressSanitizer)")
        self.work = tempfile.mkdtemp(prefix="plimber-outputs-test-")
        self.addCleanup(shutil.rmtree, self.work)

    def peak(self, *args):
        code, err, peak = peak_memory([CLI, "--yes", "--quiet", *args])
        self.assertEqual(code, 0, err)
        for name in os.listdir(self.work):
            path = os.path.join(self.work, name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif not name.endswith(".log"):
                os.remove(path)
        return peak

    def test_logs_converted_before_their_turn_wait_within_a_bound(self):
        # Four logs of 20 MB side by side: all but the one whose turn it is
        # are converted early, and what they give the mbox waits in a spill
        # file past a bound; the Maildir takes their messages as they come.
        logs = []
        for n in range(4):
            logs.append(os.path.join(self.work, f"log{n}.log"))
            with open(logs[-1], "wb") as f:
                f.write(message_log(2500, body_size=8000))
        mbox = os.path.join(self.work, "run.mbox")
        maildir = os.path.join(self.work, "mail")
        for jobs in ("2", "4"):
            without = self.peak("-n", "4", "-j", jobs, *logs)
            for extra in (["--mbox", mbox], ["--maildir", maildir]):
                with self.subTest(jobs=jobs, output=extra[0]):
                    peak = self.peak("-n", "4", "-j", jobs, *extra, *logs)
                    self.assertLess(peak, without * 1.2, (peak, without))

    def test_a_message_of_one_huge_line_is_written_in_pieces(self):
        # The body is one line of 50 MB; it is written from the log's bytes,
        # or converted a piece at a time, never composed whole.
        line = ("本文の行です。" * 8).encode("cp932") + b" ASCII = text "
        line = (line * ((50 << 20) // len(line) + 1))[:50 << 20]
        log = os.path.join(self.work, "abc.log")
        with open(log, "wb") as f:
            f.write(b"No. 001 AAA00001  handle  s\r\n99/01/02 10:00\r\n" +
                    line + b"\r\nNo. 002 AAA00002  handle  t\r\n"
                    b"99/01/02 10:01\r\nlast\r\n")
        size_kib = os.path.getsize(log) / 1024
        mbox = os.path.join(self.work, "run.mbox")
        maildir = os.path.join(self.work, "mail")
        for extra in (["-j", "1"], ["-j", "1", "--mbox", mbox], ["--mime"],
                      ["--utf-8", "--mbox", mbox, "--maildir", maildir]):
            with self.subTest(extra=extra):
                peak = self.peak(*extra, log)
                self.assertLess(peak, size_kib * 1.5, (peak, size_kib))


class LineMemoryTest(unittest.TestCase):
    def test_a_log_of_empty_lines_takes_less_than_twice_its_size(self):
        if not MEMORY_LIMIT:
            self.skipTest("the memory of this build is not the program's own "
                          "(AddressSanitizer)")
        work = tempfile.mkdtemp(prefix="plimber-lines-test-")
        try:
            small = os.path.join(work, "small.log")
            with open(small, "wb") as f:
                f.write(message_log(1))
            # What a run of a tiny log peaks at (no less than the probe's own
            # process before it starts the program) is not the log's.
            code, err, baseline = peak_memory([CLI, "--yes", "--quiet",
                                               "-n", "5", small])
            self.assertEqual(code, 0, err)
            # Ten million lines: the most lines a log of its size can hold,
            # so that whatever is kept a line shows against the log's bytes.
            for end in (b"\r\n", b"\n"):
                with self.subTest(end=end):
                    log = os.path.join(work, "empty.log")
                    with open(log, "wb") as f:
                        for n in range(1, 101):
                            f.write(b"No. %03d AAA%05d  handle  s%s"
                                    b"99/01/02 10:00%s" % (n, n, end, end))
                            f.write(end * 100_000)
                    code, err, peak = peak_memory([CLI, "--yes", "--quiet",
                                                   "-n", "5", log])
                    self.assertEqual(code, 0, err)
                    self.assertEqual(len(os.listdir(os.path.join(work, "empty"))),
                                     100)
                    shutil.rmtree(os.path.join(work, "empty"))
                    log_kib = os.path.getsize(log) / 1024
                    self.assertLess(peak - baseline, 2 * log_kib,
                                    (peak, baseline, log_kib))
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    CLI = cli_testing.take_program()
    UNPRIVILEGED = unprivileged()
    MEMORY_LIMIT = memory_limit_works()
    unittest.main(verbosity=2)
