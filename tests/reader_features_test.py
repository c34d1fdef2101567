#!/usr/bin/env python3
"""What users need of plimber-cli in their mail readers: an mbox with LF
line ends, a Maildir (--maildir), UTF-8 output (--utf-8), the charset name
readers decode Windows Japanese text by, the whole References chain with
In-Reply-To, X-Plimber-Log, and a date line with two blanks before its
time.

Run by CTest (reader_features); by hand with
    python3 tests/reader_features_test.py build/default/plimber-cli [TEST]"""

import email
import email.policy
import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import reader_tools as tools

CLI = None
DOMAIN = "forum.example"

# Message number -> the number it answers: chains three deep, a second
# topic, and a reply to a message that is not in the log.
TREE = {
    "201": None,
    "202": "201",
    "203": "202",
    "204": "203",
    "205": "201",
    "206": "999",
    "207": "206",
    "208": None,
}

# Characters of each code page as a log holds them, the text a reader must
# show for them with --mime --utf-8, and whether they are Windows
# extensions that plain Shift_JIS lacks (NEC row 13, the NEC-selected and
# IBM extensions). Also the two tildes and half-width katakana.
CHARACTERS = [
    ("shift_jis", b"\x87\x40", "①", True),
    ("shift_jis", b"\x87\x41", "②", True),
    ("shift_jis", b"\xFA\x40", "ⅰ", True),
    ("shift_jis", b"\xEE\xEF", "ⅰ", True),
    ("shift_jis", b"\x87\x8A", "㈱", True),
    ("shift_jis", b"\xED\x40", "纊", True),
    ("shift_jis", b"\xFB\x40", "涖", True),
    ("shift_jis", b"\x81\x60", "～", False),
    ("shift_jis", b"\xB6\xC0\xB6\xC5", "ｶﾀｶﾅ", False),
    ("euc-jp", b"\xAD\xA1", "①", True),
    ("euc-jp", b"\xAD\xEA", "㈱", True),
    ("euc-jp", b"\xA1\xC1", "～", False),
    ("euc-jp", b"\x8E\xB6\x8E\xC0", "ｶﾀ", False),
    ("utf-8", "〜".encode(), "〜", False),
    ("utf-8", "～".encode(), "～", False),
]

# A byte of each code page that is no character of it.
BROKEN = {"shift_jis": b"\x85\x40", "euc-jp": b"\xB0\x21"}

CODECS = {"shift_jis": "cp932", "euc-jp": "euc_jp", "utf-8": "utf-8"}


def message_id(number, folder):
    return f"<00{number}.{folder}@{DOMAIN}>"


def parse(data):
    return email.message_from_bytes(data, policy=email.policy.default)


def body_of(data):
    for end in (b"\r\n\r\n", b"\n\n"):
        if end in data:
            return data.split(end, 1)[1]
    return b""


class FeaturesTest(tools.ReaderTestCase):
    def logs(self, *names, data=None):
        return [self.write(n, data or tools.forum_log(TREE)) for n in names]

    def message_files(self, folder):
        files = {}
        for path in sorted(glob.glob(os.path.join(self.dir, folder, "*.eml"))):
            with open(path, "rb") as f:
                files[os.path.basename(path)] = f.read()
        return files


class MboxTest(FeaturesTest):
    def test_mbox_has_lf_line_ends_and_every_tool_splits_it(self):
        mbox = os.path.join(self.dir, "run.mbox")
        tools.run_cli(CLI, "--mime", "--mbox", mbox,
                      *self.logs("forum.log", "other.log"))
        with open(mbox, "rb") as f:
            raw = f.read()
        self.assertNotIn(b"\r", raw)
        expected = []
        for folder in ("for", "oth"):
            for data in self.message_files(folder).values():
                # The message files keep CR LF.
                self.assertIn(b"\r\n", data)
                expected.append(re.sub(rb"(?m)^(>*From )", rb">\1",
                                       data.replace(b"\r\n", b"\n")))
        for split in (tools.formail_split, tools.reformail_split,
                      lambda p: self.mutt.messages(p, decode=False)):
            found = split(mbox)
            self.assertEqual(len(found), 2 * len(TREE), split)
            for message in found:
                self.assertEqual(tools.header_lines_ending_in_cr(message), [])
        bodies = re.split(rb"(?m)^From [^\n]*\n", raw)[1:]
        self.assertEqual([b.rstrip(b"\n") for b in bodies],
                         [e.rstrip(b"\n") for e in expected])


class MaildirTest(FeaturesTest):
    def test_maildir_holds_the_run_and_readers_thread_it(self):
        maildir = tools.make_maildir(os.path.join(self.dir, "mail"))
        names = ["forum.log", "other.log"]
        tools.run_cli(CLI, "--mime", "--maildir", maildir, *self.logs(*names))
        self.assertEqual(os.listdir(os.path.join(maildir, "tmp")), [])
        files = (glob.glob(os.path.join(maildir, "new", "*"))
                 + glob.glob(os.path.join(maildir, "cur", "*")))
        self.assertEqual(len(files), 2 * len(TREE))
        for path in files:
            with open(path, "rb") as f:
                self.assertNotIn(b"\r", f.read(), path)
        # The per-log folders are written as well.
        self.assertEqual(len(self.message_files("for")), len(TREE))
        raw = self.mutt.messages(maildir, decode=False)
        self.assertEqual(len(raw), 2 * len(TREE))
        for message in raw:
            self.assertEqual(tools.header_lines_ending_in_cr(message), [])
        expected = []
        for name in names:
            expected += tools.threads_of_reply_tree(
                TREE, lambda n: message_id(n, name[:3])[1:-1])
        notmuch = tools.Notmuch(self.dir, maildir)
        self.assertEqual(tools.sorted_threads(notmuch.threads()),
                         tools.sorted_threads(expected))


class HeaderFieldsTest(FeaturesTest):
    def test_references_hold_the_whole_chain_oldest_first(self):
        tools.run_cli(CLI, "--mime", *self.logs("forum.log"))
        files = self.message_files("for")
        for number, reply in TREE.items():
            with self.subTest(number=number):
                msg = parse(files[f"00{number}.eml"])
                if reply is None:
                    self.assertNotIn("In-Reply-To", msg)
                    self.assertNotIn("References", msg)
                    continue
                # The ancestors the log holds, oldest first.
                ancestors = []
                parent = reply
                while parent in TREE:
                    ancestors.insert(0, message_id(parent, "for"))
                    parent = TREE[parent]
                references = str(msg["References"]).split()
                if parent is None:
                    self.assertEqual(references, ancestors)
                else:
                    # A thread whose first message is not in the log starts
                    # at an ID of the log's own, which no other log's
                    # messages answer.
                    self.assertEqual(references,
                                     [f"<00{parent}.for.forum%2Elog@{DOMAIN}>"]
                                     + ancestors)
                self.assertEqual(msg["In-Reply-To"], references[-1])

    def test_each_message_names_its_log(self):
        for name, folder in (("forum.log", "for"), ("日記 2.log", "日記 2")):
            with self.subTest(log=name):
                args = ["-n", "4"] if folder == "日記 2" else []
                tools.run_cli(CLI, "--mime", *args, *self.logs(name))
                for data in self.message_files(folder).values():
                    header = tools.header_of(data)
                    self.assertTrue(header.isascii())
                    self.assertEqual(str(parse(data)["X-Plimber-Log"]), name)

    def test_a_date_line_with_two_blanks_before_the_time(self):
        log = ("No. 001 ABC01234  青空  件名\r\n99/01/25  08:29\r\n本文\r\n"
               "No. 002 ABC01234  青空  件名\r\n99/01/25  08:29 001へ\r\n本文\r\n")
        for name, args in (("plain.log", ()), ("mime.log", ("--mime",))):
            with self.subTest(args=args):
                tools.run_cli(CLI, *args,
                              *self.logs(name, data=log.encode("cp932")))
                files = self.message_files(name[:3])
                self.assertEqual(len(files), 2)
                for data in files.values():
                    if not args:
                        self.assertIn(b"\r\nDate: 25 Jan 1999 08:29:00 +0900\r\n",
                                      data)
                    date = parse(data)["Date"].datetime
                    self.assertEqual((date.year, date.month, date.day,
                                      date.hour, date.minute),
                                     (1999, 1, 25, 8, 29))


class Utf8Test(FeaturesTest):
    def log_of(self, code_page, texts):
        """A log of one message per text, each text as the end of the
        message's subject and as its body."""
        codec = CODECS[code_page]
        data = b""
        for i, text in enumerate(texts):
            data += (f"No. {i + 1:03d} ABC01234  Zelk  件".encode(codec) + text
                     + b"\r\n99/11/04 12:34\r\n" + "本文".encode(codec) + text
                     + b"\r\n")
        return data

    def assert_readers_show(self, data, text, in_mutt):
        """Python's email, iconv and mutt all show `text` as the end of the
        Subject and of the body of the message `data`."""
        msg = parse(data)
        self.assertEqual(str(msg["Subject"]), "件" + text)
        self.assertEqual(msg.get_content().rstrip("\r\n"), "本文" + text)
        r = subprocess.run(["iconv", "-f", msg.get_content_charset(),
                            "-t", "UTF-8"], input=body_of(data),
                           capture_output=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().rstrip("\r\n"), "本文" + text)
        # The message files keep CR LF; mutt's view is checked without it.
        in_mutt = in_mutt.replace("\r", "")
        self.assertIn("\nSubject: 件" + text + "\n", in_mutt)
        self.assertIn("\n本文" + text + "\n", in_mutt)

    def convert(self, code_page, texts, *args):
        """Converts a log of `texts` with `args` and returns its message
        files in order, mutt's view of each, and the run's output."""
        log = self.write("chars.log", self.log_of(code_page, texts))
        r = tools.run_cli(CLI, "--encoding", code_page, *args, log,
                          quiet=False)
        files = list(self.message_files("cha").values())
        maildir = tools.file_into_maildir(
            os.path.join(tempfile.mkdtemp(dir=self.dir), "mail"),
            sorted(glob.glob(os.path.join(self.dir, "cha", "*.eml"))))
        shown = self.mutt.messages(maildir)
        shown.sort(key=lambda m: re.search(r"Message-Id: <(\d+)", m,
                                           re.I).group(1))
        shutil.rmtree(os.path.join(self.dir, "cha"))
        return files, shown, r

    def test_utf_8_shows_every_character_and_keeps_broken_bytes(self):
        for code_page in CODECS:
            rows = [(b, t) for c, b, t, _ in CHARACTERS if c == code_page]
            texts = [b for b, _ in rows]
            broken = BROKEN.get(code_page)
            if broken:
                texts.append(broken)
            files, shown, r = self.convert(code_page, texts, "--mime",
                                           "--utf-8")
            for (data, in_mutt), (_, text) in zip(zip(files, shown), rows):
                with self.subTest(code_page=code_page, text=text):
                    self.assertEqual(parse(data).get_content_charset(),
                                     "utf-8")
                    self.assertTrue(tools.header_of(data).isascii())
                    self.assertIn(b"=?utf-8?", data.lower())
                    self.assert_readers_show(data, text, in_mutt)
            if broken:
                with self.subTest(code_page=code_page, broken=broken):
                    # The message with the broken byte is written as --mime
                    # alone writes it, and the run counts it.
                    plain, _, _ = self.convert(code_page, texts, "--mime")
                    self.assertEqual(files[-1], plain[-1])
                    self.assertRegex(
                        r.stdout.decode(),
                        r"(?m)^plimber-cli: .*; 1 message kept in its own "
                        r"code page \(bytes that do not convert to UTF-8\)$")

    def test_mime_labels_windows_text_so_readers_decode_it(self):
        rows = [(b, t) for c, b, t, extension in CHARACTERS
                if c == "shift_jis" and extension]
        plain = "漢字ｶﾅ".encode("cp932")
        files, shown, _ = self.convert("shift_jis",
                                       [b for b, _ in rows] + [plain],
                                       "--mime")
        for (data, in_mutt), (_, text) in zip(zip(files, shown), rows):
            with self.subTest(text=text):
                self.assertEqual(parse(data).get_content_charset(), "cp932")
                self.assert_readers_show(data, text, in_mutt)
        # Text without the extensions is labelled the same: one byte is one
        # character in every message.
        self.assertEqual(parse(files[-1]).get_content_charset(), "cp932")
        self.assert_readers_show(files[-1], "漢字ｶﾅ", shown[-1])


if __name__ == "__main__":
    CLI = tools.cli_from_arguments("formail", "reformail", "mutt", "tmux",
                                   "notmuch", "iconv")
    unittest.main(verbosity=2)
