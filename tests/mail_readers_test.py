#!/usr/bin/env python3
"""plimber-cli for today's mail readers: the same made-up log in Shift_JIS,
EUC-JP and UTF-8, the --mime message files read back by Python's email
parser, and the --mbox file."""

import email
import email.policy
import mailbox
import os
import re
import tempfile
import unittest

import cli_testing

CLI = None

# Python's codec for each of the tool's code pages, and the MIME charset:
# CP932 for every Shift_JIS log, so that a byte is one character in all of
# them.
CODE_PAGES = {
    "shift_jis": ("cp932", "CP932"),
    "euc-jp": ("euc_jp", "EUC-JP"),
    "utf-8": ("utf-8", "UTF-8"),
}

# A made-up log with what depends on counting characters: ideographic spaces
# between the fields of a header, half-width katakana (one byte in Shift_JIS,
# two in EUC-JP, three in UTF-8), a short second word of a Japanese handle,
# reply marks, long subjects, and a body line that mbox must quote. Only
# characters that all three code pages have.
LOG = (
    "会議室の掲示板です\r\n"
    "No. 201 ABC01234　波野　凪　　週末の集まり\r\n"
    "99/11/04 12:34\r\n"
    "こんにちは、皆さん。\r\n"
    "　字下げした行\r\n"
    "From the organisers: see you.\r\n"
    "No. 202 ABC05678  ﾐﾄﾞﾘ  Re:週末の集まり\r\n"
    "99/11/04 13:00 201へ\r\n"
    "ﾊﾝｶｸの本文です。\r\n"
    "No. 1203 XYZ00001  青空 太郎  長い件名のテストです日本語のテキストがずっと続いて行の長さの上限を越えます\r\n"
    "99/11/05 08:00 202へ\r\n"
    "返信です。\r\n"
    "\r\n"
    "No. 204 ABC01234  Zelk Re: hello\r\n"
    "00/01/02 23:59 1203へ\r\n"
    ">From quoted already\r\n"
    "the last line\r\n"
)

# What each message's From name, address, Subject and reply are, read as a
# person would read the log.
EXPECTED = {
    "00201.eml": ("波野 凪", "ABC01234", "週末の集まり", None),
    "00202.eml": ("ﾐﾄﾞﾘ", "ABC05678", "Re:週末の集まり", "00201"),
    "01203.eml": ("青空 太郎", "XYZ00001",
                  "長い件名のテストです日本語のテキストがずっと続いて行の長さの上限を越えます",
                  "00202"),
    "00204.eml": ("Zelk Re:", "ABC01234", "hello", "01203"),
}


def ancestors(file_name):
    """The numbers of the messages a message of EXPECTED answers, oldest
    first."""
    chain = []
    reply = EXPECTED[file_name][3]
    while reply is not None:
        chain.insert(0, reply)
        reply = EXPECTED[f"{reply}.eml"][3]
    return chain


# The Shift_JIS output of the log with the plain layout, written out.
PLAIN_00202 = (
    "From: ﾐﾄﾞﾘ  <ABC05678@forum.example>\r\n"
    "Subject: Re:週末の集まり\r\n"
    "Date: 4 Nov 1999 13:00:00 +0900\r\n"
    "Message-Id: <00202>\r\n"
    "References: <00201>\r\n"
    "\r\n"
    "ﾊﾝｶｸの本文です。\r\n"
    "\r\n"
    "\r\n"
).encode("cp932")


class MailReadersTest(cli_testing.CliTestCase):
    PREFIX = "plimber-mail-test-"

    def run_cli(self, *args):
        return super().run_cli("--yes", *args)

    def convert(self, name, data, *args, folder_name=None):
        """Writes the log into a folder of its own, converts it and returns
        the message files of its output folder, by name."""
        folder = tempfile.mkdtemp(dir=self.dir)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        r = self.run_cli(*args, path)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = os.path.join(folder, folder_name or name[:3])
        files = {}
        for n in sorted(os.listdir(out)):
            with open(os.path.join(out, n), "rb") as f:
                files[n] = f.read()
        return files, r

    def test_each_code_page_gives_the_same_messages(self):
        plain, _ = self.convert("con.log", LOG.encode("cp932"))
        self.assertEqual(sorted(plain), sorted(EXPECTED))
        self.assertEqual(plain["00202.eml"], PLAIN_00202)
        # The folded ideographic spaces part the fields of the header line.
        self.assertTrue(plain["00201.eml"].startswith(
            "From: 波野 凪  <ABC01234@forum.example>\r\n".encode("cp932")))
        for name, (codec, _) in CODE_PAGES.items():
            for encoding in (name, "auto"):
                with self.subTest(code_page=name, encoding=encoding):
                    files, r = self.convert("con.log", LOG.encode(codec),
                                            "--encoding", encoding)
                    self.assertEqual(sorted(files), sorted(plain))
                    for n, data in plain.items():
                        self.assertEqual(
                            files[n], data.decode("cp932").encode(codec), n)
                    if encoding == "auto":
                        self.assertIn(f"(read as {name})".encode(), r.stdout)

    def test_auto_never_changes_a_shift_jis_log(self):
        samples = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "..", "samples")
        texts = [LOG.encode("cp932")]
        for n in sorted(os.listdir(samples)):
            with open(os.path.join(samples, n), "rb") as f:
                texts.append(f.read())
        # Half-width katakana that are valid EUC-JP or UTF-8 byte for byte.
        texts.append("No. 001 ABC01234  ﾐﾄﾞﾘ  ﾃｽﾄﾃﾞｽ\r\n99/01/01 10:00\r\nﾃｱ\r\n"
                     .encode("cp932"))
        texts.append("No. 001 ABC01234  ﾃｱ  x\r\n99/01/01 10:00\r\n"
                     .encode("cp932"))
        for i, data in enumerate(texts):
            with self.subTest(log=i):
                plain, _ = self.convert("abc.log", data)
                auto, r = self.convert("abc.log", data, "--encoding", "auto")
                self.assertEqual(auto, plain)
                self.assertIn(b"(read as shift_jis)", r.stdout)

    def parse(self, data):
        """The message parsed by the standard library, with every defect it
        found in the message and in its header fields."""
        msg = email.message_from_bytes(data, policy=email.policy.default)
        defects = list(msg.defects)
        for field in msg.keys():
            defects.extend(msg[field].defects)
        return msg, defects

    def test_mime_messages_read_cleanly(self):
        seen_ids = {}
        for name, (codec, charset) in CODE_PAGES.items():
            for log in ("con.log", "dup.log"):
                files, _ = self.convert(log, LOG.encode(codec), "--mime",
                                        "--encoding", name)
                folder = log[:3]
                for n, data in files.items():
                    with self.subTest(code_page=name, log=log, file=n):
                        handle, sender, subject, reply = EXPECTED[n]
                        msg, defects = self.parse(data)
                        self.assertEqual(defects, [])
                        self.assertEqual(msg["From"].addresses[0].display_name,
                                         handle)
                        self.assertEqual(msg["From"].addresses[0].addr_spec,
                                         f"{sender}@forum.example")
                        self.assertEqual(str(msg["Subject"]), subject)
                        self.assertEqual(msg.get_content_charset(),
                                         charset.lower())
                        self.assertEqual(msg["Content-Transfer-Encoding"],
                                         "8bit")
                        self.assertEqual(msg["MIME-Version"], "1.0")
                        number = n[:-4]
                        self.assertEqual(msg["Message-Id"],
                                         f"<{number}.{folder}@forum.example>")
                        if reply is None:
                            self.assertNotIn("References", msg)
                            self.assertNotIn("In-Reply-To", msg)
                        else:
                            self.assertEqual(
                                msg["In-Reply-To"],
                                f"<{reply}.{folder}@forum.example>")
                            self.assertEqual(
                                str(msg["References"]).split(),
                                [f"<{a}.{folder}@forum.example>"
                                 for a in ancestors(n)])
                        self.assertIsNotNone(msg["Date"].datetime)
                        # The body is the log's bytes, as the plain layout
                        # writes them.
                        body = data.split(b"\r\n\r\n", 1)[1]
                        self.assertEqual(msg.get_content().encode(codec), body)
                        for line in data.split(b"\r\n\r\n", 1)[0].split(b"\r\n"):
                            self.assertLessEqual(len(line), 78, line)
                            self.assertTrue(line.isascii(), line)
                        seen_ids.setdefault(msg["Message-Id"], set()).add(log)
        # Logs with different folders never share a Message-Id.
        self.assertTrue(all(len(logs) == 1 for logs in seen_ids.values()))

    def test_mime_messages_of_odd_headers_read_cleanly(self):
        log = (
            "No. 001  \r\n:/\r\n"
            "No. 1:2 AAA00001  a  s\r\n99/01/01 10:00\r\n"
            "No. 003 AAA00001  Zelk Re: hello\r\n99/13/45 10:00 1:2へ\r\n"
            "No. 004 AAA00001  a.b  " + "x" * 100 + "\r\n99/01/01 10:0\r\n"
            "No. 005 AAA00001  say\"hi\"  =?utf-8?B?Zm9v?=\r\n"
            "/01/01 10:00 0034 へ\r\n"
            "No. 006 ABC 0001  a  s\r\n99/01/01 10:00 005へ\r\n"
            "No. 007 日本語テス  日本語テスト  s\r\n99/01/01 10:00\r\n"
            "No. 008 AAA00001  " + "日本語テスト" * 20 + " 日本  s\r\n"
            "99/01/01 10:00\r\n"
        )
        files, _ = self.convert("odd.log", log.encode("cp932"), "--mime")
        self.assertEqual(len(files), 8)
        for n, data in files.items():
            with self.subTest(file=n):
                msg, defects = self.parse(data)
                self.assertEqual(defects, [])
                for line in data.split(b"\r\n\r\n", 1)[0].split(b"\r\n"):
                    self.assertLessEqual(len(line), 78, line)
        parsed = {n: self.parse(d)[0] for n, d in files.items()}
        # No real date: the Date of the nearest message before with one
        # (after, for the first), and the date line's own text beside it.
        lent = {"00001.eml": ("1999-01-01 10:00", "(none)"),
                "00003.eml": ("1999-01-01 10:00", "99/13/45 10:00"),
                "00004.eml": ("1999-01-01 10:00", "99/01/01 10:0"),
                "00005.eml": ("1999-01-01 10:00", "/01/01 10:00")}
        for n, (date, text) in lent.items():
            self.assertEqual(
                parsed[n]["Date"].datetime.strftime("%Y-%m-%d %H:%M"), date, n)
            if text != "(none)":
                self.assertEqual(parsed[n].get("X-Plimber-Date"), text, n)
        self.assertNotIn("X-Plimber-Date", parsed["00001.eml"])
        self.assertEqual(parsed["00003.eml"]["From"].addresses[0].display_name,
                         "Zelk Re:")
        self.assertEqual(parsed["00003.eml"]["References"],
                         "<001%3A2.odd@forum.example>")
        self.assertEqual(parsed["001_2.eml"]["Message-Id"],
                         "<001%3A2.odd@forum.example>")
        self.assertEqual(str(parsed["00004.eml"]["Subject"]), "x" * 100)
        self.assertEqual(str(parsed["00005.eml"]["Subject"]), "=?utf-8?B?Zm9v?=")
        self.assertEqual(parsed["00005.eml"]["From"].addresses[0].display_name,
                         'say"hi"')
        self.assertEqual(parsed["00006.eml"]["From"].addresses[0].username,
                         "ABC 0001")

    def test_mime_ids_of_unusual_folder_names_are_clean(self):
        files, _ = self.convert("日記 2.log", LOG.encode("cp932"), "--mime",
                                "-n", "4", folder_name="日記 2")
        msg, defects = self.parse(files["00202.eml"])
        self.assertEqual(defects, [])
        self.assertEqual(msg["Message-Id"],
                         "<00202.%E6%97%A5%E8%A8%98%202@forum.example>")

    def test_mbox_holds_the_run_quoted(self):
        logs = []
        for n in ("one.log", "two.log"):
            logs.append(os.path.join(self.dir, n))
            with open(logs[-1], "wb") as f:
                f.write(LOG.encode("cp932"))
        mbox_path = os.path.join(self.dir, "run.mbox")
        r = self.run_cli("--mime", "--mbox", mbox_path, *logs)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(f"8 messages written to {mbox_path}".encode(), r.stdout)
        with open(mbox_path, "rb") as f:
            raw = f.read()
        # Every message after its "From " line, in the order of the run.
        expected = b""
        for log in ("one", "two"):
            for n in ("00201.eml", "00202.eml", "01203.eml", "00204.eml"):
                with open(os.path.join(self.dir, log[:3], n), "rb") as f:
                    # The mbox has LF line ends, as mail programs here
                    # expect; the message files keep CR LF.
                    data = f.read()
                    self.assertIn(b"\r\n", data)
                    expected += re.sub(rb"(?m)^(>*From )", rb">\1",
                                       data.replace(b"\r\n", b"\n"))
        self.assertNotIn(b"\r", raw)
        separators = re.findall(rb"(?m)^From [^\n]*\n", raw)
        self.assertEqual(separators[0],
                         b"From ABC01234@forum.example Thu Nov  4 12:34:00 1999\n")
        self.assertEqual(len(separators), 8)
        self.assertEqual(re.sub(rb"(?m)^From [^\n]*\n", b"", raw), expected)
        self.assertIn(b"\n>From the organisers", raw)
        self.assertIn(b"\n>>From quoted already", raw)
        # A mail reader's mbox parser finds the same messages.
        box = mailbox.mbox(mbox_path, create=False)
        subjects = [str(email.message_from_bytes(
            box.get_bytes(k), policy=email.policy.default)["Subject"])
            for k in box.keys()]
        box.close()
        self.assertEqual(subjects, [e[2] for e in EXPECTED.values()] * 2)
        # The message files are written as well.
        self.assertEqual(len(os.listdir(os.path.join(self.dir, "one"))), 4)

    def test_mbox_failures(self):
        log = os.path.join(self.dir, "one.log")
        with open(log, "wb") as f:
            f.write(LOG.encode("cp932"))
        missing = os.path.join(self.dir, "no", "run.mbox")
        r = self.run_cli("--mbox", missing, log)
        self.assertEqual(r.returncode, 1)
        self.assertIn(f"plimber-cli: error: cannot write the mbox file {missing}: "
                      "No such file or directory".encode(), r.stderr)
        self.assertNotIn(b"messages written to", r.stdout)
        self.assertEqual(len(os.listdir(os.path.join(self.dir, "one"))), 4)
        # The mbox never replaces a log of the run.
        r = self.run_cli("--mbox", log, log)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"is one of the logs", r.stderr)
        with open(log, "rb") as f:
            self.assertEqual(f.read(), LOG.encode("cp932"))

    def test_option_errors(self):
        log = os.path.join(self.dir, "one.log")
        with open(log, "wb") as f:
            f.write(b"")
        cases = [
            (("--encoding", "latin-1", log), b"unknown encoding 'latin-1'"),
            (("--encoding",), b"--encoding needs a code page name"),
            (("--mbox",), b"--mbox needs a file name"),
            (("--mbox=", log), b"--mbox needs a file name"),
        ]
        for args, message in cases:
            r = self.run_cli(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(b"plimber-cli: error: " + message, r.stderr, args)


if __name__ == "__main__":
    CLI = cli_testing.take_program()
    unittest.main(verbosity=2)
