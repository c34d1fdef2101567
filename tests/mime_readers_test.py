#!/usr/bin/env python3
"""--mime and --mime --utf-8 output in the readers people open it in, each
case with the reader that showed it: Python's email (policy.default) and
mailbox, mutt, neomutt, notmuch, mu, mhonarc, formail, and Dovecot over
IMAP. The logs are those of mime_cases.py: long body lines, control bytes,
the tildes of code page 932, two logs of one folder, a date line that is
no real date, headers without a member ID, a body line beginning "From "
and a long handle.

Run by CTest (mime_readers); by hand with
    python3 tests/mime_readers_test.py build/default/plimber-cli [TEST]"""

import email
import email.header
import email.policy
import glob
import mailbox
import os
import re
import shutil
import subprocess
import unittest

import mime_cases as cases
import reader_tools as tools

CLI = None
DOMAIN = "forum.example"
MODES = {"mime": ("--mime",), "utf-8": ("--mime", "--utf-8")}


def parse(data):
    return email.message_from_bytes(data, policy=email.policy.default)


def defects_of(msg):
    defects = list(msg.defects)
    for field in msg.keys():
        defects.extend(msg[field].defects)
    return defects


def body_of(data):
    return data.split(b"\r\n\r\n", 1)[1]


def number_of(message_id):
    return re.match(r"<?(\d+(?:-\d)?)\.", message_id).group(1)


class MimeReadersTest(tools.ReaderTestCase):
    PREFIX = "plimber-mime-readers-"

    def convert(self, mode):
        """Converts the logs of mime_cases in one run with `mode`, into
        their folders, an mbox and a Maildir; returns the message files by
        "folder/name"."""
        out = os.path.join(self.dir, mode)
        os.makedirs(out)
        logs = cases.write_logs(out)
        tools.run_cli(CLI, "-n", "3", *MODES.get(mode, ()), "--mbox",
                      os.path.join(out, "run.mbox"), "--maildir",
                      tools.make_maildir(os.path.join(out, "mail")), *logs)
        files = {}
        for folder in ("row", "gar"):
            for name, data in cases.message_files(
                    os.path.join(out, folder)).items():
                files[f"{folder}/{name}"] = data
        return files

    def out(self, mode, *parts):
        return os.path.join(self.dir, mode, *parts)


class PythonEmailTest(MimeReadersTest):
    def test_every_message_reads_cleanly_with_the_log_s_text(self):
        # The plain layout's messages of a repeated number are the same
        # bytes, and one file.
        plain = self.convert("plain")
        for mode in MODES:
            files = self.convert(mode)
            self.assertEqual(len(files), 16)
            for name, data in files.items():
                with self.subTest(mode=mode, file=name):
                    msg = parse(data)
                    self.assertEqual(defects_of(msg), [])
                    self.assertEqual(
                        msg.get_content_charset(),
                        "utf-8" if mode == "utf-8" else "cp932")
                    # The text decodes to the log's bytes (or their UTF-8),
                    # as the plain layout writes them.
                    text = body_of(plain[re.sub(r"-\d", "", name)])
                    if mode == "utf-8":
                        text = text.decode("cp932").encode("utf-8")
                    self.assertEqual(msg.get_payload(decode=True), text)
                    self.assertIsNotNone(msg["Date"].datetime)
            rows = {n[4:9]: parse(d) for n, d in files.items()
                    if n.startswith("row/")}
            with self.subTest(mode=mode, case="transfer encodings"):
                quoted = sorted(n for n, m in rows.items()
                                if m["Content-Transfer-Encoding"]
                                == "quoted-printable")
                self.assertEqual(quoted, ["00101", "00102"])
                for n, m in rows.items():
                    if n not in quoted:
                        self.assertEqual(m["Content-Transfer-Encoding"],
                                         "8bit")
            with self.subTest(mode=mode, case="a date lent"):
                self.assertEqual(rows["00105"]["Date"].datetime,
                                 rows["00104"]["Date"].datetime)
                self.assertEqual(rows["00105"]["X-Plimber-Date"],
                                 "99/13/40 25:70")
            with self.subTest(mode=mode, case="no member ID"):
                # Python reads a run of blanks in a name as one.
                for n, name in (("00106", "ななしさん I"), ("00107", "")):
                    address = rows[n]["From"].addresses[0]
                    self.assertEqual(address.addr_spec, f"unknown@{DOMAIN}")
                    self.assertEqual(address.display_name, name)
            with self.subTest(mode=mode, case="the tildes"):
                for n in ("00103", "00104"):
                    self.assertIn(cases.TILDES, rows[n].get_content())

    def test_a_long_handle_and_python_s_own_reading_of_it(self):
        for mode in MODES:
            files = self.convert(mode)
            data = files["row/00108.eml"]
            msg = parse(data)
            raw = re.search(rb"(?s)\r\nFrom: (.*?)\r\n(?! )",
                            b"\r\n" + data).group(1).decode()
            words = re.findall(r"=\?[^?]+\?B\?[^?]*\?=", raw)
            # RFC 2047 readers join the words: the handle whole.
            decoded = str(email.header.make_header(
                email.header.decode_header(raw.rsplit("<", 1)[0])))
            self.assertEqual(decoded.strip(), cases.LONG_HANDLE)
            name = msg["From"].addresses[0].display_name
            with self.subTest(mode=mode, words=len(words)):
                if len(words) == 1:
                    self.assertEqual(name, cases.LONG_HANDLE)
                else:
                    # policy.default puts a blank between adjacent encoded
                    # words of an address's name, where RFC 2047 ignores
                    # the blank: a fault of Python's own parser.
                    self.assertEqual(name.split(" "), [
                        email.header.decode_header(w)[0][0].decode("utf-8")
                        for w in words])
        # The UTF-8 handle needs more than one word; the CP932 one does not.
        self.assertGreater(len(words), 1)


class DovecotTest(MimeReadersTest):
    def setUp(self):
        super().setUp()
        self.server = tools.Dovecot(self.dir)
        self.addCleanup(self.server.stop)

    def append_all(self, imap, folder, messages):
        typ, answer = imap.create(folder)
        self.assertEqual(typ, "OK", answer)
        for data in messages:
            typ, answer = imap.append(folder, None, None, data)
            self.assertEqual(typ, "OK", answer)
        typ, _ = imap.select(folder)
        self.assertEqual(typ, "OK")

    def fetch_all(self, imap):
        typ, data = imap.fetch("1:*", "(BODY.PEEK[])")
        self.assertEqual(typ, "OK")
        return [part[1] for part in data if isinstance(part, tuple)]

    def test_append_then_fetch_gives_every_message_back_byte_for_byte(self):
        imap = self.server.connect()
        for mode in MODES:
            messages = list(self.convert(mode).values())
            self.append_all(imap, mode, messages)
            self.assertEqual(self.fetch_all(imap), messages)
        # The same message with its bytes written raw under 8bit comes back
        # changed: what quoted-printable saves it from.
        plain = self.convert("plain")["row/00102.eml"]
        mime = cases.message_files(self.out("mime", "row"))["00102.eml"]
        raw = (mime.split(b"\r\n\r\n")[0].replace(b"quoted-printable", b"8bit")
               + b"\r\n\r\n" + body_of(plain))
        self.assertIn(b"\0", raw)
        self.append_all(imap, "raw", [raw])
        self.assertNotEqual(self.fetch_all(imap), [raw])
        imap.logout()

    def test_search_finds_one_character_in_every_message_that_has_it(self):
        imap = self.server.connect()
        for mode in MODES:
            files = self.convert(mode)
            names = sorted(n for n in files if n.startswith("row/"))
            self.append_all(imap, mode, [files[n] for n in names])
            for text, expected in (("～", ["row/00103.eml", "row/00104.eml"]),
                                   ("∥", ["row/00103.eml", "row/00104.eml"]),
                                   ("〜", [])):
                with self.subTest(mode=mode, text=text):
                    imap.literal = text.encode("utf-8")
                    typ, data = imap.search("UTF-8", "BODY")
                    self.assertEqual(typ, "OK")
                    found = [names[int(i) - 1] for i in data[0].split()]
                    self.assertEqual(found, expected)
        imap.logout()

    def test_threads_by_references_never_cross_logs(self):
        imap = self.server.connect()
        for mode in MODES:
            files = self.convert(mode)
            names = sorted(n for n in files if n.startswith("gar/"))
            self.append_all(imap, mode, [files[n] for n in names])
            typ, data = imap.thread("REFERENCES", "UTF-8", "ALL")
            self.assertEqual(typ, "OK")
            threads = sorted(
                sorted(names[int(i) - 1][4:-4]
                       for i in re.findall(rb"\d+", group))
                for group in re.findall(rb"\(([\d ()]+?)\)(?=\(|$)",
                                        data[0]))
            with self.subTest(mode=mode):
                self.assertEqual(threads, expected_threads())
        imap.logout()


def expected_threads():
    """The threads of SHARED_FOLDER_LOGS as message numbers with their
    suffixes, garden01 first in the run, so garage01's repeated numbers
    get "-2"."""
    garden = [["00101", "00102"], ["00103"], ["00105"]]
    garage = [["00101-2", "00102-2"], ["00103-2"], ["00104"]]
    return sorted(garden + garage)


class ThreadsTest(MimeReadersTest):
    def threads_of(self, parents):
        """{id: parent or None} as sorted lists of the numbers of each
        thread."""
        def root(i):
            while parents.get(i) in parents:
                i = parents[i]
            return i
        groups = {}
        for i in parents:
            groups.setdefault(root(i), []).append(number_of(i))
        return sorted(sorted(g) for g in groups.values())

    def test_notmuch_and_mu_keep_each_log_s_threads(self):
        for mode in MODES:
            self.convert(mode)
            maildir = tools.make_maildir(self.out(mode, "gar-mail"))
            for path in sorted(glob.glob(self.out(mode, "gar", "*.eml"))):
                shutil.copy(path, os.path.join(
                    maildir, "cur", os.path.basename(path)[:-4] + ":2,"))
            with self.subTest(mode=mode, reader="notmuch"):
                notmuch = tools.Notmuch(self.out(mode), maildir)
                parents = {}
                for thread in notmuch.threads():
                    parents.update(thread)
                self.assertEqual(self.threads_of(parents), expected_threads())
                # Each reply's parent is the message of its own log.
                self.assertEqual(parents[f"00102-2.gar@{DOMAIN}"],
                                 f"00101-2.gar@{DOMAIN}")
                self.assertEqual(parents[f"00102.gar@{DOMAIN}"],
                                 f"00101.gar@{DOMAIN}")
            with self.subTest(mode=mode, reader="mu"):
                mu = tools.Mu(self.out(mode), maildir)
                self.assertEqual(self.threads_of(mu.threads()),
                                 expected_threads())


class MboxTest(MimeReadersTest):
    def test_every_tool_counts_the_messages_and_shows_the_from_quote(self):
        mutt = tools.Mutt(self.dir)
        neomutt = tools.Mutt(self.dir, "neomutt")
        for mode in MODES:
            files = self.convert(mode)
            mbox = self.out(mode, "run.mbox")
            count = len(files)
            with self.subTest(mode=mode, reader="formail"):
                split = tools.formail_split(mbox)
                self.assertEqual(len(split), count)
                self.assertIn(b"\n>From here on", split[6])
            with self.subTest(mode=mode, reader="Python mailbox"):
                box = mailbox.mbox(mbox, create=False)
                shown = [box.get_bytes(k) for k in box.keys()]
                box.close()
                self.assertEqual(len(shown), count)
                self.assertIn(b"\n>From here on", shown[6])
                maildir = mailbox.Maildir(self.out(mode, "mail"), create=False)
                self.assertEqual(len(maildir), count)
                self.assertTrue(any(b"\nFrom here on" in maildir.get_bytes(k)
                                    for k in maildir.keys()))
            for reader in (mutt, neomutt):
                with self.subTest(mode=mode, reader=reader.program):
                    shown = reader.messages(mbox)
                    self.assertEqual(len(shown), count)
                    self.assertIn("\n>From here on", shown[6])
            with self.subTest(mode=mode, reader="mhonarc"):
                pages, _ = tools.mhonarc_pages(self.out(mode), mbox)
                self.assertEqual(len(pages), count)
                self.assertIn("&gt;From here on", pages[6])
            # The message files and the Maildir are never quoted.
            self.assertIn(b"\r\nFrom here on", files["row/00107.eml"])


class ReadersShowTheMessagesTest(MimeReadersTest):
    def test_mutt_and_neomutt_show_names_dates_and_text(self):
        for mode in MODES:
            self.convert(mode)
            for program in ("mutt", "neomutt"):
                reader = tools.Mutt(self.dir, program)
                shown = reader.messages(self.out(mode, "run.mbox"))
                # neomutt folds the fields it shows.
                rows = [re.sub(r"\n[ \t]+", " ", m)
                        for m in shown[:len(cases.ROWS)]]
                with self.subTest(program=program, mode=mode):
                    self.assertIn(
                        "\nFrom: ななしさん  I <unknown@forum.example>\n", rows[5])
                    self.assertIn("\nFrom: unknown@forum.example\n", rows[6])
                    self.assertIn(f"\nFrom: {cases.LONG_HANDLE} <ABC01080@",
                                  rows[7])
                    self.assertIn("\nDate: 1 Mar 1999 12:30:00 +0900\n",
                                  rows[4])
                    self.assertIn("長" * 600 + "\n次の行", rows[0])
                    for row in rows[2:4]:
                        self.assertIn(cases.TILDES, row)

    def test_mu_and_mhonarc_read_the_names_and_the_tildes(self):
        for mode in MODES:
            self.convert(mode)
            mu = tools.Mu(self.out(mode), self.out(mode, "mail"))
            with self.subTest(mode=mode, reader="mu"):
                found = mu.find("from:unknown", "i f")
                self.assertEqual(sorted(number_of(i) for i, _ in found),
                                 ["00106", "00107"])
                self.assertEqual([f for i, f in found if "00106" in i],
                                 ["ななしさん  I <unknown@forum.example>"])
                self.assertEqual(len(mu.find("subject:長い行")), 1)
            with self.subTest(mode=mode, reader="mhonarc"):
                pages, _ = tools.mhonarc_pages(self.out(mode),
                                               self.out(mode, "run.mbox"))
                for page in pages[2:4]:
                    # U+FF5E, U+2225, U+FF0D: code page 932's readings.
                    self.assertIn("&#xFF5E;&#x2225;&#xFF0D;", page.upper()
                                  .replace("&#X", "&#x"))


if __name__ == "__main__":
    CLI = tools.cli_from_arguments("formail", "mutt", "neomutt", "tmux",
                                   "notmuch", "mu", "mhonarc", "dovecot")
    unittest.main(verbosity=2)
