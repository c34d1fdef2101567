#!/usr/bin/env python3
"""Every --mime and --mime --utf-8 message of the samples, of a generated
corpus (bench/make_corpus.py) and of the cases of mime_cases.py, checked
against the message format: no line over 998 bytes, no CR or LF but as a
line end, no 8-bit byte in the header, and a Date and a Message-ID of the
right syntax in every message, once each."""

import datetime
import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

import cli_testing
import mime_cases

CLI = None
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

DAYS = "Mon|Tue|Wed|Thu|Fri|Sat|Sun"
MONTHS = "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec"
# RFC 5322 3.3, without the obsolete forms and comments.
DATE = re.compile(
    rf"^(?:({DAYS}), )?(\d{{1,2}}) ({MONTHS}) (\d{{4}}) "
    r"(\d\d):(\d\d)(?::(\d\d))? ([+-]\d{4})$")
# RFC 5322 3.6.4: msg-id as dot-atom-text "@" dot-atom-text.
ATEXT = r"[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]"
DOT_ATOM = rf"{ATEXT}+(?:\.{ATEXT}+)*"
MSG_ID = re.compile(rf"^<{DOT_ATOM}@{DOT_ATOM}>$")


def header_fields(header):
    """(name, unfolded value) of each field of a header (bytes, CR LF
    line ends, without the empty line)."""
    fields = []
    for line in header.split(b"\r\n"):
        if line[:1] in (b" ", b"\t") and fields:
            fields[-1][1] += b" " + line.strip()
        else:
            name, _, value = line.partition(b":")
            fields.append([name.decode("ascii"), value.strip()])
    return [(n, v.decode("ascii")) for n, v in fields]


def problems_of(data):
    """What is wrong with one message, as a list of texts."""
    problems = []
    if b"\r\n\r\n" not in data:
        return ["no empty line after the header"]
    header = data.split(b"\r\n\r\n", 1)[0]
    lines = data.split(b"\r\n")
    for i, line in enumerate(lines):
        if b"\r" in line or b"\n" in line:
            problems.append(f"line {i + 1}: a CR or LF that ends no line")
        if len(line) > 998:
            problems.append(f"line {i + 1}: {len(line)} bytes")
    if any(b >= 0x80 for b in header):
        problems.append("an 8-bit byte in the header")
        return problems
    fields = header_fields(header)
    dates = [v for n, v in fields if n.lower() == "date"]
    ids = [v for n, v in fields if n.lower() == "message-id"]
    if len(dates) != 1:
        problems.append(f"{len(dates)} Date fields")
    for value in dates:
        m = DATE.match(value)
        if not m:
            problems.append(f"Date of the wrong syntax: {value!r}")
            continue
        day_name, day, month, year, hour, minute, second, _ = m.groups()
        try:
            when = datetime.datetime(int(year), MONTHS.split("|").index(month)
                                     + 1, int(day), int(hour), int(minute),
                                     int(second or 0))
        except ValueError:
            problems.append(f"Date that is no date: {value!r}")
            continue
        if day_name and DAYS.split("|")[when.weekday()] != day_name:
            problems.append(f"Date with the wrong day of the week: {value!r}")
    if len(ids) != 1:
        problems.append(f"{len(ids)} Message-ID fields")
    for value in ids:
        if not MSG_ID.match(value):
            problems.append(f"Message-ID of the wrong syntax: {value!r}")
    for name, value in fields:
        if name.lower() in ("in-reply-to", "references"):
            for token in value.split():
                if not MSG_ID.match(token):
                    problems.append(f"{name} of the wrong syntax: {token!r}")
    return problems


class CheckerTest(unittest.TestCase):
    def test_the_checker_finds_each_fault(self):
        good = (b"From: a <a@forum.example>\r\nSubject: s\r\n"
                b"Date: 1 Mar 1999 10:00:00 +0900\r\n"
                b"Message-Id: <00101.gar@forum.example>\r\n"
                b"References: <00100.gar@forum.example>\r\n\r\nbody\r\n")
        self.assertEqual(problems_of(good), [])
        faults = [
            (b"body\r\n", b"x" * 999 + b"\r\n"),
            (b"body\r\n", b"a\rb\r\n"),
            (b"body\r\n", b"a\nb\r\n"),
            (b"Subject: s", "Subject: 日本".encode("cp932")),
            (b"Date: 1 Mar 1999 10:00:00 +0900\r\n", b""),
            (b"1 Mar 1999 10:00", b"99/13/40 25:70"),
            (b"1 Mar 1999", b"31 Feb 1999"),
            (b"1 Mar 1999", b"Tue, 1 Mar 1999"),
            (b"<00101.gar@forum.example>", b"<00101>"),
            (b"<00100.gar@forum.example>", b"<\"a b\"@x>"),
        ]
        for old, new in faults:
            with self.subTest(fault=new):
                self.assertNotEqual(problems_of(good.replace(old, new)), [])


class MimeOutputTest(cli_testing.CliTestCase):
    PREFIX = "plimber-mime-check-"
    TIMEOUT = 300

    def logs(self):
        """The samples, a generated corpus and the cases, each in a folder
        of its own."""
        paths = []
        samples = os.path.join(self.dir, "samples")
        os.makedirs(samples)
        for path in sorted(glob.glob(os.path.join(ROOT, "samples", "*.log"))):
            paths.append(shutil.copy(path, samples))
        corpus = os.path.join(self.dir, "corpus")
        subprocess.run([sys.executable,
                        os.path.join(ROOT, "bench", "make_corpus.py"),
                        "--logs", "4", "--lines", "3000", "--seed", "7",
                        "--no-mbox", corpus], check=True, timeout=120)
        paths += sorted(glob.glob(os.path.join(corpus, "logs", "*.log")))
        rows = os.path.join(self.dir, "cases")
        os.makedirs(rows)
        paths += mime_cases.write_logs(rows)
        return paths

    def test_every_message_keeps_the_format(self):
        logs = self.logs()
        for args in (("--mime",), ("--mime", "--utf-8")):
            r = self.run_cli("--yes", "--quiet", "-n", "3", *args, *logs)
            self.assertEqual(r.returncode, 0, r.stderr)
            files = sorted(glob.glob(os.path.join(self.dir, "**", "*.eml"),
                                     recursive=True))
            # Every message of the corpus, its repeated numbers included.
            self.assertGreater(len(files), 300)
            found = {}
            for path in files:
                with open(path, "rb") as f:
                    problems = problems_of(f.read())
                if problems:
                    found[os.path.relpath(path, self.dir)] = problems
            self.assertEqual(found, {}, args)
            for path in files:
                os.remove(path)


if __name__ == "__main__":
    CLI = cli_testing.take_program()
    unittest.main(verbosity=2)
