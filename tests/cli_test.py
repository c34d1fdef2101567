#!/usr/bin/env python3
"""plimber-cli end to end: the real binary on the bundled samples and on
small logs made here, checked byte for byte."""

import os
import pty
import shutil
import subprocess
import unittest

import cli_testing

CLI = None
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")


def sjis(text):
    return text.encode("cp932")


def eml(sender, subject, date, number, reply, body):
    head = (f"From: {sender}\r\nSubject: {subject}\r\nDate: {date}\r\n"
            f"Message-Id: <{number}>\r\nReferences: <{reply}>\r\n\r\n")
    return sjis(head) + body + b"\r\n\r\n"


class CliTest(cli_testing.CliTestCase):
    PREFIX = "plimber-cli-test-"

    def test_help_and_version(self):
        for flag, text in (("--help", b"usage: plimber-cli"),
                           ("--version", b"plimber-cli ")):
            r = self.run_cli(flag)
            self.assertEqual(r.returncode, 0)
            self.assertTrue(r.stdout.startswith(text), r.stdout)
            self.assertEqual(r.stderr, b"")

    def test_usage_errors(self):
        log = self.write("a.log", b"")
        cases = [
            ((), b"no log files given"),
            (("--frobnicate", log), b"unknown option '--frobnicate'"),
            (("-n", "abc", log), b"the folder-name length 'abc' is not a number from 0 to 32767"),
            (("-n", "40000", log), b"the folder-name length '40000' is not a number"),
            (("-n",), b"-n needs a number"),
            (("--dir-name-length",), b"--dir-name-length needs a number"),
            (("--dir-name-length=", log), b"the folder-name length '' is not"),
            (("-n=5", log), b"the folder-name length '=5' is not"),
            (("--encoding",), b"--encoding needs a code page name"),
            (("--encoding=latin-1", log), b"unknown encoding 'latin-1'"),
            (("--mbox",), b"--mbox needs a file name"),
            (("--mbox=", log), b"--mbox needs a file name"),
            (("-yq", log), b"unknown option '-yq'"),
            (("--yes=1", log), b"unknown option '--yes=1'"),
            (("--frobnicate", "--help"), b"unknown option '--frobnicate'"),
            ((log,), b"standard input is not a terminal"),
        ]
        for args, message in cases:
            r = self.run_cli(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(b"plimber-cli: error: " + message, r.stderr, args)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "a.l")))

    def test_options_take_their_values_in_every_spelling(self):
        message = b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n"
        cases = [
            (("-n", "5"), "abcde"),
            (("-n5",), "abcde"),
            (("--dir-name-length", "5"), "abcde"),
            (("--dir-name-length=5",), "abcde"),
            # The last one given counts.
            (("-n", "2", "-n4"), "abcd"),
        ]
        for args, folder in cases:
            with self.subTest(args=args):
                log = self.write("abcdefgh.log", message)
                r = self.run_cli("--yes", *args, log)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(os.path.isfile(
                    os.path.join(self.dir, folder, "00001.eml")))
                shutil.rmtree(os.path.join(self.dir, folder))
        for args in (("--encoding", "auto"), ("--encoding=auto",)):
            with self.subTest(args=args):
                r = self.run_cli("--yes", *args, log)
                self.assertIn(b"(read as shift_jis)", r.stdout)
                shutil.rmtree(os.path.join(self.dir, "abc"))
        for n, args in enumerate((("--mbox", "one.mbox"), ("--mbox=two.mbox",))):
            with self.subTest(args=args):
                r = self.run_cli("--yes", *args, log, cwd=self.dir)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(os.path.isfile(
                    os.path.join(self.dir, ("one.mbox", "two.mbox")[n])))
                shutil.rmtree(os.path.join(self.dir, "abc"))
        # --help and --version stop the command where they stand.
        r = self.run_cli("--help", "--frobnicate")
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith(b"usage: plimber-cli"), r.stdout)

    def test_samples_convert_byte_for_byte(self):
        for name in os.listdir(SAMPLES):
            shutil.copy(os.path.join(SAMPLES, name), self.dir)
        logs = sorted(os.path.join(self.dir, n) for n in os.listdir(self.dir))
        r = self.run_cli("--yes", *logs)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "gar"))),
                         ["00101.eml", "00102.eml", "00103.eml", "00104.eml",
                          "00105.eml", "00106.eml"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "tra"))),
                         ["00998.eml", "00999.eml", "01000.eml", "01001.eml"])
        self.assertEqual(
            self.read("gar", "00102.eml"),
            eml("トマト 好き <GRN00345@forum.example>", "Re:春の種まき",
                "1 Mar 1999 22:40:00 +0900", "00102", "00101",
                sjis("みどりさん、こんばんは。\r\n私は毎年ミニトマトからです。\r\n"
                     "　（苗を買うことも多いですが）\r\n\r\n")))
        # A header-like line that is not confirmed stays in the body above it.
        self.assertIn(sjis("No. 1ab 見出しのような行ですが、次の行に日付がありません\r\n"),
                      self.read("gar", "00103.eml"))
        # Numbers past 999 keep all their digits, in the file name and in the
        # references.
        self.assertIn(b"References: <00999>\r\n", self.read("tra", "01000.eml"))
        self.assertIn(b"Date: 1 Jan 2000 10:30:00 +0900\r\n",
                      self.read("tra", "01001.eml"))
        self.assertIn(b"garden01.log: 4 message files written to ", r.stdout)
        self.assertIn(b"3 converted, 0 skipped, 0 failed; 10 message files written",
                      r.stdout)

    def test_broken_shift_jis_bytes_are_kept(self):
        body = b"lone lead \x82\r\nbad pair \x82\x20x\r\n\xff\xfe\x80\r\n"
        log = self.write("broken.log", b"No. 001 AAA00001  a  s\r\n"
                         b"99/01/01 10:00\r\n" + body)
        r = self.run_cli("--yes", log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.read("bro", "00001.eml"),
                         eml("a  <AAA00001@forum.example>", "s",
                             "1 Jan 1999 10:00:00 +0900", "00001", "", body))

    def test_counts_of_one_read_as_one(self):
        log = self.write("one.log", b"No. 001 AAA00001  a  s\r\n"
                         b"99/01/01 10:00\r\nbody\r\n")
        r = self.run_cli("--yes", "--mbox", os.path.join(self.dir, "all.mbox"),
                         log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"one.log: 1 message file written to ", r.stdout)
        self.assertIn(b"1 converted, 0 skipped, 0 failed; 1 message file written\n",
                      r.stdout)
        self.assertIn(b"plimber-cli: 1 message written to ", r.stdout)
    def test_a_binary_file_is_skipped_as_not_a_log(self):
        log = self.write("photo.jpg", bytes(range(256)) * 8)
        r = self.run_cli("--yes", log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"skipped (no message header lines)", r.stdout)
        self.assertEqual(os.listdir(self.dir), ["photo.jpg"])

    def test_failures_are_reported_and_the_run_goes_on(self):
        good = self.write("goodlonger.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        missing = os.path.join(self.dir, "missing.log")
        in_the_way = self.write("x.log", b"No. 002 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        r = self.run_cli("--yes", "-n", "9", missing, in_the_way, good)
        self.assertEqual(r.returncode, 1)
        err = r.stderr.decode()
        self.assertIn(f"plimber-cli: error: {missing}: No such file or directory", err)
        self.assertIn(f"plimber-cli: error: {in_the_way}: cannot make the output folder", err)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "goodlonge", "00001.eml")))

    def test_quiet_prints_errors_only(self):
        log = self.write("q.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        r = self.run_cli("--yes", "--quiet", "-n", "1", log)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, b"")
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "q", "00001.eml")))

    def test_folder_name_length_from_the_settings_file(self):
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        cli = shutil.copy(CLI, bin_dir)
        log = self.write("garden.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        # Without a settings file: 3, and no file is made.
        r = subprocess.run([cli, "--show-settings"], capture_output=True)
        self.assertIn(b"[DirName]=3\n", r.stdout)
        self.assertIn(b"(not made yet)", r.stdout)
        self.assertFalse(os.path.exists(os.path.join(bin_dir, "qdv.ini")))
        with open(os.path.join(bin_dir, "qdv.ini"), "wb") as f:
            f.write(b"[DefaultDir]=/x\r\n[DirName]=5\r\n[Editor]=vi \r\n\r\n")
        r = subprocess.run([cli, "--show-settings"], capture_output=True)
        self.assertEqual(r.stdout, f"settings file: {bin_dir}/qdv.ini\n"
                         "[DefaultDir]=/x\n[DirName]=5\n[Editor]=vi \n".encode())
        r = subprocess.run([cli, "--yes", log], capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "garde", "00001.eml")))
        # -n still wins.
        r = subprocess.run([cli, "--yes", "-n", "2", log], capture_output=True)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "ga", "00001.eml")))

    def test_settings_file_named_on_the_command_line(self):
        log = self.write("garden.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        ini = self.write("my.ini", b"[DefaultDir]=/x\r\n[DirName]=4\r\n"
                         b"[Editor]=vi \r\n\r\n")
        shown = (f"settings file: {ini}\n"
                 "[DefaultDir]=/x\n[DirName]=4\n[Editor]=vi \n").encode()
        for args in (("--settings", ini, "--show-settings"),
                     ("--show-settings", f"--settings={ini}")):
            r = self.run_cli(*args)
            self.assertEqual((r.returncode, r.stdout, r.stderr), (0, shown, b""),
                             args)
        # The file's folder-name length is the run's default.
        r = self.run_cli("--settings", ini, "--yes", log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "gard", "00001.eml")))
        # A named file that is not there is an error, not the defaults.
        missing = os.path.join(self.dir, "nope.ini")
        r = self.run_cli("--settings", missing, "--yes", log)
        self.assertEqual(r.returncode, 2)
        self.assertIn(f"plimber-cli: error: {missing}: the settings file "
                      "does not exist".encode(), r.stderr)
        self.assertFalse(os.path.exists(missing))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "gar")))

    def test_old_spelling_of_show_settings(self):
        # --settings alone shows the settings, with a note on standard
        # error that names the spelling for it.
        r = self.run_cli("--settings")
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith(b"settings file: "), r.stdout)
        self.assertIn(b"[DirName]=", r.stdout)
        self.assertIn(b"plimber-cli: note: '--settings' without a file", r.stderr)
        self.assertIn(b"'--show-settings'", r.stderr)

    def interactive(self, answers, *args):
        """Runs the tool with a terminal on standard input and `answers`
        typed into it. Skips the test where the machine has no
        pseudo-terminals (a container without /dev/pts)."""
        try:
            master, slave = pty.openpty()
        except OSError as e:
            self.skipTest(f"no pseudo-terminal to type the answers into: {e}")
        proc = subprocess.Popen([CLI, *args], stdin=slave,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(slave)
        os.write(master, answers)
        out, err = proc.communicate(timeout=60)
        os.close(master)
        return proc.returncode, out, err

    def test_questions_on_the_terminal(self):
        a = self.write("abc1.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        b = self.write("abc2.log", b"No. 002 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        # OK, OK, then No at the folder-exists question: abc2 is skipped.
        code, out, err = self.interactive(b"o\nok\nn\n", a, b)
        self.assertEqual(code, 0, err)
        folder = os.path.join(self.dir, "abc").encode()
        self.assertIn(b"[ start?] Convert abc1.log and the logs after it, "
                      b"asking before each (Semi Auto)?\n"
                      b"Its messages go into " + folder + os.sep.encode(), err)
        self.assertIn(b"[ DiskError!!] The folder " + folder +
                      b" is there already", err)
        self.assertIn(b"[y]es / [n]o? ", err)
        self.assertEqual(os.listdir(os.path.join(self.dir, "abc")), ["00001.eml"])
        self.assertIn(b"abc2.log: skipped", out)

    def test_not_a_log_on_the_terminal(self):
        notes = self.write("notes.txt", b"shopping list\r\n")
        log = self.write("abc1.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        # Full Auto: one start question, then Cancel at the not-a-log one.
        code, out, err = self.interactive(b"ok\nc\n", "--full-auto", notes, log)
        self.assertEqual(code, 3, err)
        self.assertIn(b"[ log?] notes.txt may not be a log file", err)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "abc")))
        self.assertIn(b"run cancelled", out)

    def test_cancel_on_the_terminal(self):
        a = self.write("abc1.log", b"No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n")
        code, out, err = self.interactive(b"c\n", a)
        self.assertEqual(code, 3, err)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "abc")))


if __name__ == "__main__":
    CLI = cli_testing.take_program()
    unittest.main(verbosity=2)
