#!/usr/bin/env python3
"""The Windows plimber-cli end to end under Wine: Windows paths with
backslashes, Japanese file names through the Windows command line, the
message files byte for byte, and failures with the system's own words.
The MIME, UTF-8, mbox and code-page detection output is compared byte for
byte with the Linux build's plimber-cli (the mbox after its line ends).

    wine_cli_test.py WINE_RUNNER PLIMBER_CLI_EXE LINUX_PLIMBER_CLI"""

import os
import shutil
import subprocess
import sys
import unittest

import cli_testing

RUNNER = CLI = LINUX_CLI = None

# A Shift_JIS log with the Windows extension characters, the two tildes,
# half-width kana, a broken byte, a reply chain and a date with two blanks
# before its time.
SJIS_LOG = (
    "No. 001 ABC01234  波野 凪  ①と㈱の話\r\n99/11/04 12:34\r\n"
    "ⅰ～ｶﾀｶﾅ纊\r\n\r\n"
    "No. 002 XYZ00001  Zelk  Re:話\r\n99/11/04  13:05 001へ\r\n"
    "From the start\r\n"
    "No. 003 ABC01234  波野 凪  Re:Re:話\r\n99/11/05 08:00 002へ\r\n"
).encode("cp932") + b"\x85\x40 broken\r\n"

# EUC-JP text that the Windows and glibc converters read alike: no 0xA1C1
# (a different tilde on each), no NEC row 13, no JIS X 0212.
EUC_LOG = (
    "No. 001 ABC01234  波野 凪  週末の集まり\r\n99/11/04 12:34\r\n"
    "本文ｶﾀｶﾅです。\r\n"
    "No. 002 XYZ00001  Zelk  Re:集まり\r\n99/11/04 13:05 001へ\r\n"
    "返信です。\r\n"
).encode("euc_jp")


def windows_path(path):
    """The path as Wine shows the Unix file system: drive Z: is /."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def sjis(text):
    return text.encode("cp932")


class WineCliTest(cli_testing.CliTestCase):
    PREFIX = "plimber-wine-test-"
    # Starting Wine takes a while, more so on a busy machine.
    TIMEOUT = 120

    def run_cli(self, *args):
        return super().run_cli(*args, prefix=[RUNNER])

    def test_a_japanese_log_name_converts_byte_for_byte(self):
        body = sjis("波野です。\r\n\r\n　全角の空白はそのまま。\r\n")
        # A folder name with a blank: one argument through the Windows
        # command line.
        os.mkdir(os.path.join(self.dir, "ログ 置き場"))
        log = self.write(os.path.join("ログ 置き場", "週末の集まり.log"), sjis(
            "＊＊＊　掲示板　＊＊＊\r\n"
            "No. 042 ABC01234　Zelk  週末の集まり 予定\r\n"
            "99/11/04 12:34 017へ\r\n") + body)
        r = self.run_cli("--yes", "-n", "3", windows_path(log))
        self.assertEqual(r.returncode, 0, r.stderr)
        folder = os.path.join(self.dir, "ログ 置き場", "週末の")
        self.assertEqual(os.listdir(folder), ["00042.eml"])
        with open(os.path.join(folder, "00042.eml"), "rb") as f:
            self.assertEqual(f.read(), sjis(
                "From: Zelk  <ABC01234@forum.example>\r\n"
                "Subject: 週末の集まり予定\r\n"
                "Date: 4 Nov 1999 12:34:00 +0900\r\n"
                "Message-Id: <00042>\r\n"
                "References: <00017>\r\n\r\n") + body + b"\r\n\r\n")
        # The folder is shown as Windows writes it: backslashes.
        self.assertIn(("週末の集まり.log: 1 message file written to "
                       + windows_path(folder)).encode(), r.stdout)

    def test_failures_name_the_file_in_windows_words(self):
        good = self.write("good.log", b"No. 001 AAA00001  a  s\r\n"
                          b"99/01/01 10:00\r\n")
        os.mkdir(os.path.join(self.dir, "folder.log"))
        missing = windows_path(os.path.join(self.dir, "missing.log"))
        folder = windows_path(os.path.join(self.dir, "folder.log"))
        r = self.run_cli("--yes", missing, folder, windows_path(good))
        self.assertEqual(r.returncode, 1, r.stderr)
        err = r.stderr.decode()
        self.assertIn(f"plimber-cli: error: {missing}: ", err)
        self.assertIn(f"plimber-cli: error: {folder}: is a folder, not a log "
                      "file", err)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "goo",
                                                    "00001.eml")))

    def test_a_folder_in_the_way_of_a_message_file_is_told_as_a_folder(self):
        # Windows refuses it as access denied; it is told as on Linux.
        log = self.write("abc.log", b"No. 001 AAA00001  a  s\r\n"
                         b"99/01/01 10:00\r\nNo. 002 AAA00001  a  s\r\n"
                         b"99/01/01 10:00\r\n")
        os.makedirs(os.path.join(self.dir, "abc", "00001.eml"))
        r = self.run_cli("--yes", windows_path(log))
        self.assertEqual(r.returncode, 1, r.stderr)
        in_the_way = windows_path(os.path.join(self.dir, "abc", "00001.eml"))
        self.assertIn(f"plimber-cli: error: {in_the_way}: is a folder\n",
                      r.stderr.decode().replace("\r\n", "\n"))
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "abc",
                                                    "00002.eml")))

    def test_settings_beside_a_program_in_a_japanese_folder(self):
        # GetModuleFileNameA gives the program's path in the ANSI code page,
        # and the settings file is text in it too.
        tools = os.path.join(self.dir, "道具箱")
        os.mkdir(tools)
        cli = os.path.join(tools, "plimber-cli.exe")
        shutil.copy(CLI, cli)
        with open(os.path.join(tools, "qdv.ini"), "wb") as f:
            f.write(sjis("[DefaultDir]=C:\\ログ\\会議室\r\n[DirName]=5\r\n"
                         "[Editor]=z\r\n\r\n"))
        r = subprocess.run([RUNNER, cli, "--show-settings"], capture_output=True,
                           timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.decode().splitlines()
        self.assertEqual(lines[0], "settings file: " + windows_path(
            os.path.join(tools, "qdv.ini")))
        self.assertEqual(lines[1], "[DefaultDir]=C:\\ログ\\会議室")
        self.assertEqual(lines[2], "[DirName]=5")
        # Wine, as Windows 11, has no write.exe in its Windows folder: the
        # default editor is Notepad.
        self.assertRegex(
            lines[3], r"(?i)^\[Editor\]=C:\\windows\\system32\\notepad\.exe $")
        # Its folder-name length is the default for a run.
        log = self.write("abcdefg.log", b"No. 001 AAA00001  a  s\r\n"
                         b"99/01/01 10:00\r\n")
        r = subprocess.run([RUNNER, cli, "--yes", windows_path(log)],
                           capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "abcde",
                                                    "00001.eml")))

    def test_a_folder_name_loses_its_trailing_dot_as_windows_makes_it(self):
        log = self.write("雑談9808b.log", b"No. 001 AAA00001  a  s\r\n"
                         b"99/01/01 10:00\r\n")
        r = self.run_cli("--yes", "-n", "8", windows_path(log))
        self.assertEqual(r.returncode, 0, r.stderr)
        folder = os.path.join(self.dir, "雑談9808b")
        self.assertEqual(os.listdir(folder), ["00001.eml"])
        self.assertIn(("written to " + windows_path(folder) + "\n").encode(),
                      r.stdout.replace(b"\r\n", b"\n"))

    def run_both(self, name, data, *args):
        """Converts the log `data` as `name` with each build, in a folder of
        its own, and returns each build's files by relative path."""
        outputs = []
        for build, run in (("linux", self.run_linux), ("windows", None)):
            folder = os.path.join(self.dir, build)
            os.makedirs(folder, exist_ok=True)
            log = self.write(os.path.join(build, name), data)
            mbox = os.path.join(folder, "run.mbox")
            extra = [a if a != "MBOX" else mbox for a in args]
            if run is None:
                extra = [windows_path(mbox) if a == mbox else a for a in extra]
                r = self.run_cli("--yes", "-n", "3", *extra, windows_path(log))
            else:
                r = run("--yes", "-n", "3", *extra, log)
            self.assertEqual(r.returncode, 0, (build, args, r.stderr))
            files = {}
            for root, _, names in os.walk(folder):
                for n in names:
                    path = os.path.join(root, n)
                    with open(path, "rb") as f:
                        files[os.path.relpath(path, folder)] = f.read()
            shutil.rmtree(folder)
            outputs.append(files)
        return outputs

    def run_linux(self, *args):
        return subprocess.run([LINUX_CLI, *args], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)

    def test_mime_utf_8_mbox_and_detection_match_the_linux_build(self):
        cases = [
            ("sjis.log", SJIS_LOG, ("--mime",)),
            ("sjis.log", SJIS_LOG, ("--utf-8",)),
            ("sjis.log", SJIS_LOG, ("--mime", "--mbox", "MBOX")),
            ("sjis.log", SJIS_LOG, ("--utf-8", "--mbox", "MBOX")),
            ("euc.log", EUC_LOG, ("--encoding", "auto")),
            ("euc.log", EUC_LOG, ("--encoding", "auto", "--utf-8")),
            ("euc.log", EUC_LOG, ("--encoding", "euc-jp", "--mime")),
        ]
        for name, data, args in cases:
            with self.subTest(log=name, args=args):
                linux, windows = self.run_both(name, data, *args)
                self.assertEqual(sorted(linux), sorted(windows))
                self.assertGreaterEqual(len(linux), 3)
                for path in linux:
                    if path != "run.mbox":
                        self.assertEqual(windows[path], linux[path], path)
                        continue
                    # The system's line ends: CR LF on Windows, LF here.
                    self.assertNotIn(b"\r", linux[path])
                    self.assertEqual(windows[path].count(b"\r\n"),
                                     windows[path].count(b"\n"))
                    self.assertEqual(windows[path].replace(b"\r\n", b"\n"),
                                     linux[path])

    def test_a_device_is_refused(self):
        r = self.run_cli("--yes", "NUL")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(b"is not a regular file (a device, pipe or socket)",
                      r.stderr)


if __name__ == "__main__":
    RUNNER = sys.argv.pop(1)
    LINUX_CLI = sys.argv.pop(2)
    if not os.access(LINUX_CLI, os.X_OK):
        sys.exit(f"the Linux build's plimber-cli is not at {LINUX_CLI}: "
                 "build the default preset first (scripts/test.sh does)")
    CLI = cli_testing.take_program()
    unittest.main(verbosity=2)
