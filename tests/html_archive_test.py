"""The HTML archive of plimber-cli --html: every page valid HTML (the Nu
HTML checker), no link broken, every message file's fields and body on its
page, nothing of a log become markup, an earlier archive replaced whole and
a folder that is no archive left alone; then the archive read in Debian's
Chromium (tests/browser/archive_test.mjs): links followed, searches
typed, screenshots taken.

    html_archive_test.py PLIMBER_CLI [--screenshots DIR]
"""

import html
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

import cli_testing
from cli_testing import CliTestCase

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BROWSER = os.path.join(HERE, "browser")
VNU = os.path.join(BROWSER, "node_modules", "vnu-jar", "build", "dist",
                   "vnu.jar")
SCREENSHOTS = None  # --screenshots DIR: where the browser test puts them


def message(number, member, handle, subject, date, reply, body):
    header = "No. %s %s  %s  %s" % (number, member, handle, subject)
    date_line = date + ("  %sへ" % reply if reply else "")
    return [header, date_line] + body + [""]


# A forum log with threads, a reply whose parent the log does not hold, a
# number that repeats with other text, 種子 and "catalogue" in some
# messages, markup in fields and bodies, ideographic spaces and a byte
# that is no character.
FIXTURE = (["＊＊＊　園芸フォーラム　＊＊＊", ""]
           + message("201", "GRN00012", "みどり", "種子の保存について",
                     "99/04/01 20:15", None,
                     ["種子は冷暗所に保存しています。", "皆さんはどうですか？"])
           + message("202", "GRN00345", "トマト", "Re: 種子の保存",
                     "99/04/01 22:40", "201",
                     ["　　冷蔵庫に入れています。", "The Catalogue says so too."])
           + message("203", "GRN00012", "みどり", "<script>alert(1)</script>",
                     "99/04/02 07:05", "202",
                     ["a < b && c > d \"quoted\" 'single'",
                      "</pre><script>alert(2)</script>", "<b>not bold</b>"])
           + message("204", "GRN00678", "Leaf", "New catalogue",
                     "99/04/03 12:00", None,
                     ["ｃａｔａｌｏｇｕｅ in full width.", "No seeds here."])
           + message("205", "GRN00901", "O'Neil&<i>", "Reply to an old thread",
                     "99/04/03 13:00", "150",
                     ["An answer to a message of an earlier log."])
           + message("202", "GRN00999", "二度目", "again",
                     "99/04/04 09:00", "201",
                     ["The same number with other text.", "種 子 apart."])
           + message("206", "GRN00345", "トマト", "bad byte",
                     "99/04/05 10:00", "203",
                     ["this byte \x00FD is no character"]))


def fixture_bytes():
    text = "\r\n".join(FIXTURE) + "\r\n"
    data = text.encode("cp932")
    # The stand-in above for a byte that no Shift_JIS text has.
    return data.replace(b"\x00FD", b"\xfd")


def fold(text):
    """As the archive's search folds: full-width ASCII, case, blanks."""
    out = []
    for c in text:
        if 0xFF01 <= ord(c) <= 0xFF5E:
            c = chr(ord(c) - 0xFEE0)
        if c in "\u3000\n\t":
            c = " "
        out.append(c.lower() if "A" <= c <= "Z" else c)
    return "".join(out)


class Links(html.parser.HTMLParser):
    """The links, tags and texts of a page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.tags = []
        self.texts = {}  # the text inside the first tag of each class
        self._in = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append((tag, attrs))
        for name in ("href", "src"):
            if name in attrs:
                self.links.append(attrs[name])
        cls = attrs.get("class", "")
        if tag in ("h1", "pre") or cls in ("who", "id"):
            key = tag if tag in ("h1", "pre") else cls
            if key not in self.texts:
                self._in.append(key)
                self.texts[key] = ""
                return
        self._in.append(None)

    def handle_endtag(self, tag):
        if self._in:
            self._in.pop()

    def handle_data(self, data):
        for key in self._in:
            if key:
                self.texts[key] += data


def parse(path):
    parser = Links()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return parser


def eml_parts(data):
    """From, Subject and body of a plain-layout message file."""
    # Python reads the byte 0xFD as a private-use character, which the
    # system's converter does not give: the archive shows U+FFFD.
    text = data.decode("cp932").replace("\uf8f1", "\ufffd")
    head, body = text.split("\r\n\r\n", 1)
    fields = dict(line.split(": ", 1) for line in head.split("\r\n"))
    handle, member = re.match(r"(.*) <(.*)@", fields["From"]).groups()
    return handle.rstrip(" "), member, fields["Subject"], body[:-4]


class HtmlArchiveTest(CliTestCase):
    TIMEOUT = 300

    def make_archive(self):
        self.write("fixture.log", fixture_bytes())
        for name in ("garden01.log", "garden02.log", "travel99.log"):
            shutil.copy(os.path.join(ROOT, "samples", name), self.path(name))
        logs = [self.path(n) for n in ("fixture.log", "garden01.log",
                                       "garden02.log", "travel99.log")]
        run = self.run_cli("--yes", "-n", "7", "--html", self.path("site"),
                           *logs)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run

    def test_every_message_file_has_its_page(self):
        run = self.make_archive()
        out = run.stdout.decode()
        self.assertIn("fixture.log: 7 message files written", out)
        self.assertIn("1 byte shown as U+FFFD in the HTML archive", out)
        self.assertIn("17 messages of 4 logs written as the HTML archive", out)
        site = self.path("site")
        for log, folder in (("fixture", "fixture"), ("garden01", "garden0"),
                            ("travel99", "travel9")):
            emls = sorted(os.listdir(self.path(folder)))
            if log == "garden01":  # garden02 shares the folder
                emls = emls[:4]
            for eml in emls:
                page = os.path.join(site, log, eml[:-4] + ".html")
                with self.subTest(page=page):
                    handle, member, subject, body = eml_parts(
                        self.read(folder, eml))
                    p = parse(page)
                    self.assertEqual(p.texts["h1"], subject or "（件名なし）")
                    self.assertEqual(p.texts["who"], handle)
                    self.assertEqual(p.texts["id"], member)
                    self.assertEqual(p.texts["pre"],
                                     body.replace("\r\n", "\n"))
        self.assertTrue(os.path.exists(os.path.join(site, "fixture",
                                                    "00202-2.html")))
        page = open(os.path.join(site, "fixture", "00206.html"),
                    encoding="utf-8").read()
        self.assertIn("this byte \ufffd is no character", page)

    def test_nothing_of_a_log_becomes_markup(self):
        self.make_archive()
        site = self.path("site")
        for folder, _, files in os.walk(site):
            for name in files:
                if not name.endswith(".html"):
                    continue
                p = parse(os.path.join(folder, name))
                with self.subTest(page=name):
                    scripts = [a.get("src") for t, a in p.tags
                               if t == "script"]
                    self.assertIn(scripts, ([], ["archive.js"],
                                            ["../archive.js"]))
                    self.assertFalse({"b", "i"} & {t for t, _ in p.tags})
        page = parse(os.path.join(site, "fixture", "00203.html"))
        self.assertEqual(page.texts["h1"], "<script>alert(1)</script>")
        self.assertEqual(page.texts["pre"],
                         "a < b && c > d \"quoted\" 'single'\n"
                         "</pre><script>alert(2)</script>\n<b>not bold</b>\n\n")
        self.assertEqual(parse(os.path.join(site, "fixture", "00205.html"))
                         .texts["who"], "O'Neil&<i>")

    def test_pages_are_valid_html_and_no_link_is_broken(self):
        self.make_archive()
        site = self.path("site")
        pages = []
        for folder, _, files in os.walk(site):
            pages += [os.path.join(folder, n) for n in files
                      if n.endswith(".html")]
        self.assertTrue(os.path.exists(VNU), "npm ci in tests/browser")
        check = subprocess.run(
            ["java", "-jar", VNU, "--errors-only", "--also-check-css",
             os.path.join(site, "style.css")] + sorted(pages),
            capture_output=True, text=True, timeout=self.TIMEOUT)
        self.assertEqual(check.returncode, 0, check.stderr + check.stdout)
        # Every link leads to a file of the archive, and every page is
        # reached from the list of logs.
        seen, todo = set(), [os.path.join(site, "index.html")]
        while todo:
            page = todo.pop()
            if page in seen:
                continue
            seen.add(page)
            for link in parse(page).links:
                target = os.path.normpath(os.path.join(
                    os.path.dirname(page),
                    html.unescape(link).split("#")[0]))
                self.assertTrue(os.path.isfile(target), (page, link))
                self.assertTrue(target.startswith(site), (page, link))
                if target.endswith(".html"):
                    todo.append(target)
        self.assertEqual(seen, set(pages))

    def test_an_archive_is_replaced_whole_and_nothing_else_is(self):
        self.make_archive()
        self.assertTrue(os.path.isdir(self.path("site", "travel99")))
        run = self.run_cli("--yes", "-n", "7", "--html", self.path("site"),
                           self.path("garden01.log"))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(os.listdir(self.path("site"))),
                         ["archive.js", "garden01", "index.html",
                          "plimber-archive.txt", "style.css"])
        os.mkdir(self.path("mine"))
        self.write("mine/letter.txt", b"keep")
        run = self.run_cli("--yes", "-n", "7", "--html", self.path("mine"),
                           self.path("garden01.log"))
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"cannot write the HTML archive", run.stderr)
        self.assertEqual(os.listdir(self.path("mine")), ["letter.txt"])
        self.assertEqual(sorted(n for n in os.listdir(self.dir)
                                if "partial" in n), [])

    def test_read_in_a_browser(self):
        self.make_archive()
        site = self.path("site")
        searches = []
        for query in ("種子", "catalogue"):
            for scope, logs in (("fixture/index.html", ["fixture"]),
                                ("index.html", ["fixture", "garden01",
                                                "garden02", "travel99"])):
                found = []
                for log in logs:
                    for name in sorted(os.listdir(os.path.join(site, log))):
                        if not re.match(r"\d.*\.html$", name):
                            continue
                        p = parse(os.path.join(site, log, name))
                        text = "\n".join(p.texts.get(k, "") for k in
                                         ("h1", "who", "id", "pre"))
                        if fold(query) in fold(text):
                            found.append(log + "/" + name)
                searches.append({"query": query, "page": scope,
                                 "found": found})
        expect = {
            "log": "fixture/index.html",
            "message": "fixture/00202.html",
            "parent": "fixture/00201.html",
            "replies": ["fixture/00203.html"],
            "prevByDate": "fixture/00201.html",
            "nextByDate": "fixture/00203.html",
            "nextByThread": "fixture/00203.html",
            "searches": searches,
        }
        # 種子 stands in two messages; "種 子" apart is no match.
        self.assertEqual(searches[0]["found"],
                         ["fixture/00201.html", "fixture/00202.html"])
        shots = SCREENSHOTS or self.path("shots")
        os.makedirs(shots, exist_ok=True)
        run = subprocess.run(
            ["node", os.path.join(BROWSER, "archive_test.mjs"), site,
             json.dumps(expect), shots],
            capture_output=True, text=True, timeout=self.TIMEOUT)
        print(run.stdout, file=sys.stderr)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        for name in (n for n in os.listdir(shots) if n.startswith("html-")):
            self.assertGreater(os.path.getsize(os.path.join(shots, name)),
                               10000, name)


if __name__ == "__main__":
    cli_testing.take_program()
    if "--screenshots" in sys.argv:
        at = sys.argv.index("--screenshots")
        SCREENSHOTS = os.path.abspath(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    unittest.main()
