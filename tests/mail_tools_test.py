#!/usr/bin/env python3
"""The mail tools users open plimber-cli's output in: which charset name
they all decode Windows Japanese text by, what they make of an mbox file's
line ends, and how they read the message files and mbox of a run today."""

import base64
import email
import email.policy
import glob
import os
import subprocess
import unittest

import reader_tools as tools

CLI = None

# Characters of the Windows Japanese code page that plain Shift_JIS lacks
# (NEC row 13, NEC-selected and IBM extensions, and the characters whose
# mapping differs), with half-width katakana.
WINDOWS_TEXT = "①②ⅰⅱ㈱№～∥－￢纊褜 ｶﾀｶﾅ"

# Charset name -> whether Python's email (policy.default), mutt and iconv
# decode WINDOWS_TEXT right under it. Windows-31J is the name registered
# with IANA, but Python does not know it; Shift_JIS is the strict JIS table.
LABELS = {
    "CP932": (True, True, True),
    "MS932": (True, True, True),
    "Windows-31J": (False, True, True),
    "Shift_JIS": (False, False, False),
}

# Message number -> the number it answers.
TREE = {"101": None, "102": "101", "103": "102", "104": "103", "105": None}


def labelled_message(label, number):
    """A message whose Subject and text are WINDOWS_TEXT in code page 932,
    labelled `label`, with LF line ends."""
    data = WINDOWS_TEXT.encode("cp932")
    subject = f"=?{label}?B?{base64.b64encode(data).decode()}?="
    head = (f"From: =?{label}?B?{base64.b64encode('青空'.encode('cp932')).decode()}?="
            f" <ABC01234@forum.example>\n"
            f"Subject: {subject}\n"
            f"Date: 4 Nov 1999 12:{number:02d}:00 +0900\n"
            f"Message-Id: <{number}.test@forum.example>\n"
            "MIME-Version: 1.0\n"
            f"Content-Type: text/plain; charset={label}\n"
            "Content-Transfer-Encoding: 8bit\n\n")
    return head.encode() + data + b"\n"


def mbox_of(messages, line_end=b"\n"):
    out = b""
    for i, message in enumerate(messages):
        out += (f"From ABC01234@forum.example Thu Nov  4 12:{i:02d}:00 1999\n"
                .encode() + message + b"\n")
    return out.replace(b"\n", line_end)


def decoded_subject(shown):
    """The Subject of a message as mutt shows it, as text."""
    for line in shown.split("\n"):
        if line.startswith("Subject: "):
            return line[len("Subject: "):]
    return None


class CharsetNameTest(tools.ReaderTestCase):
    def test_which_names_the_readers_decode_windows_text_by(self):
        labels = list(LABELS)
        messages = [labelled_message(label, i) for i, label in enumerate(labels)]
        shown = self.mutt.messages(self.write("labels.mbox", mbox_of(messages)))
        self.assertEqual(len(shown), len(labels))
        for label, message, in_mutt in zip(labels, messages, shown):
            with self.subTest(label=label):
                msg = email.message_from_bytes(message,
                                               policy=email.policy.default)
                try:
                    body = msg.get_content()
                except LookupError:
                    body = None
                python = (str(msg["Subject"]) == WINDOWS_TEXT
                          and body == WINDOWS_TEXT + "\n")
                mutt = (decoded_subject(in_mutt) == WINDOWS_TEXT
                        and in_mutt.rstrip("\n").endswith(
                            "\n\n" + WINDOWS_TEXT))
                r = subprocess.run(["iconv", "-f", label, "-t", "UTF-8"],
                                   input=WINDOWS_TEXT.encode("cp932"),
                                   capture_output=True, timeout=30)
                iconv = r.returncode == 0 and r.stdout.decode() == WINDOWS_TEXT
                self.assertEqual((python, mutt, iconv), LABELS[label])


class MboxLineEndsTest(tools.ReaderTestCase):
    """The tools on a hand-made mbox of three messages: what they make of
    LF line ends and of CR LF, which is what the mbox checks rest on."""

    def messages(self):
        return [labelled_message("CP932", i) for i in range(3)]

    def test_lf_line_ends_split_into_every_message(self):
        path = self.write("lf.mbox", mbox_of(self.messages()))
        for split in (tools.formail_split, tools.reformail_split,
                      lambda p: self.mutt.messages(p, decode=False)):
            found = split(path)
            self.assertEqual(len(found), 3, split)
            for message in found:
                self.assertEqual(tools.header_lines_ending_in_cr(message), [])
        subjects = [decoded_subject(m) for m in self.mutt.messages(path)]
        self.assertEqual(subjects, [WINDOWS_TEXT] * 3)

    def test_cr_lf_line_ends_are_what_users_see(self):
        path = self.write("crlf.mbox", mbox_of(self.messages(), b"\r\n"))
        # formail takes the whole file for one message.
        self.assertEqual(len(tools.formail_split(path)), 1)
        # mutt finds the messages but keeps the CR in their fields.
        shown = self.mutt.messages(path)
        self.assertEqual(len(shown), 3)
        self.assertTrue(all(decoded_subject(m) == WINDOWS_TEXT + "\r"
                            for m in shown), shown)
        raw = self.mutt.messages(path, decode=False)
        self.assertTrue(all(tools.header_lines_ending_in_cr(m) for m in raw))


class RunOutputTest(tools.ReaderTestCase):
    """plimber-cli's output of today, in the readers."""

    def convert(self, *args):
        log = self.write("forum.log", tools.forum_log(TREE))
        tools.run_cli(CLI, *args, log)
        return sorted(glob.glob(os.path.join(self.dir, "for", "*.eml")))

    def test_mutt_and_notmuch_read_every_message_file(self):
        files = self.convert("--mime")
        self.assertEqual(len(files), len(TREE))
        maildir = tools.file_into_maildir(os.path.join(self.dir, "mail"),
                                          files)
        shown = self.mutt.messages(maildir)
        self.assertEqual(len(shown), len(TREE))
        # The message files keep CR LF line ends; mutt shows the CR.
        self.assertEqual(sorted(decoded_subject(m).rstrip("\r") for m in shown),
                         [f"件名{n}" for n in TREE])
        notmuch = tools.Notmuch(self.dir, maildir)
        notmuch.index()
        self.assertEqual(notmuch.count(), len(TREE))

    def test_reformail_and_mutt_split_the_mbox(self):
        mbox = os.path.join(self.dir, "run.mbox")
        self.convert("--mime", "--mbox", mbox)
        self.assertEqual(len(tools.reformail_split(mbox)), len(TREE))
        self.assertEqual(len(self.mutt.messages(mbox, decode=False)),
                         len(TREE))


if __name__ == "__main__":
    CLI = tools.cli_from_arguments("formail", "reformail", "mutt", "tmux",
                                   "notmuch", "iconv")
    unittest.main(verbosity=2)
