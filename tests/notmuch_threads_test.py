#!/usr/bin/env python3
"""Threads as a real mail indexer builds them: the messages of made-up logs
with a known reply tree go into a Maildir, notmuch indexes it in a private
database, and its threads must be the reply tree."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = None

# Message number -> the number it answers (None for a new topic). 107
# answers a message that is not in the log.
TREE = {
    "101": None,
    "102": "101",
    "103": "102",
    "104": "101",
    "105": None,
    "106": "105",
    "107": "999",
    "108": "103",
}


def make_log():
    lines = ["フォーラムのログ"]
    for number, reply in TREE.items():
        lines.append(f"No. {number} ABC0{number}0  青空 太郎  件名{number}")
        lines.append(f"99/11/04 12:{number[1:]}" + (f" {reply}へ" if reply else ""))
        lines.append(f"本文 {number}")
    lines.append("")
    return "\r\n".join(lines).encode("cp932")


class NotmuchThreadsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="plimber-notmuch-test-")
        self.maildir = os.path.join(self.dir, "mail")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(self.maildir, sub))
        config = os.path.join(self.dir, "notmuch-config")
        with open(config, "w") as f:
            f.write(f"[database]\npath={self.maildir}\n"
                    "[new]\ntags=unread;\n[maildir]\nsynchronize_flags=false\n")
        # A private configuration and database; nothing of the user's own.
        self.env = dict(os.environ, NOTMUCH_CONFIG=config, HOME=self.dir,
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                        XDG_DATA_HOME=os.path.join(self.dir, "data"))
        self.env.pop("NOTMUCH_PROFILE", None)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def convert(self, names, *args):
        """Converts logs of the made-up tree under `names` in one run and
        files every message into the Maildir's cur/."""
        logs = []
        for name in names:
            logs.append(os.path.join(self.dir, name))
            with open(logs[-1], "wb") as f:
                f.write(make_log())
        r = subprocess.run([CLI, "--yes", "--quiet", *args, *logs],
                           stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name in names:
            folder = os.path.join(self.dir, name[:3])
            for eml in sorted(os.listdir(folder)):
                shutil.copy(os.path.join(folder, eml),
                            os.path.join(self.maildir, "cur",
                                         f"{name[:3]}.{eml[:-4]}:2,"))

    def notmuch(self, *args):
        r = subprocess.run(["notmuch", *args], env=self.env,
                           capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def threads(self):
        """notmuch's threads, each as {message id: parent id or None}."""
        self.notmuch("new", "--quiet")
        shown = json.loads(self.notmuch("show", "--format=json", "--body=false",
                                        "--entire-thread=true", "*"))
        threads = []
        for thread in shown:
            parents = {}

            def walk(node, parent):
                message, replies = node
                parents[message["id"]] = parent
                for reply in replies:
                    walk(reply, message["id"])

            for root in thread:
                walk(root, None)
            threads.append(parents)
        return threads

    def expected(self, make_id):
        """The reply tree as threads of ids, with a missing parent left out."""
        roots = {}
        for number in TREE:
            root = number
            while TREE.get(root) in TREE:
                root = TREE[root]
            roots.setdefault(root, {})[make_id(number)] = (
                make_id(TREE[number]) if TREE[number] in TREE else None)
        return sorted(roots.values(), key=lambda t: sorted(t))

    def test_plain_output_of_one_log(self):
        # Message-Ids like <00101> have no "@"; notmuch takes them as they
        # stand and threads by them.
        self.convert(["forum.log"])
        threads = sorted(self.threads(), key=lambda t: sorted(t))
        self.assertEqual(threads, self.expected(lambda n: f"00{n}"))

    def test_plain_output_of_two_logs_merges_their_messages(self):
        # The plain Message-Ids are the message numbers alone, so the same
        # number in two logs is one message to notmuch: the store holds the
        # messages of one log, each with two files.
        self.convert(["forum.log", "other.log"])
        threads = sorted(self.threads(), key=lambda t: sorted(t))
        self.assertEqual(threads, self.expected(lambda n: f"00{n}"))
        self.assertEqual(self.notmuch("count", "*").strip(), b"8")
        self.assertEqual(
            self.notmuch("count", "--output=files", "*").strip(), b"16")

    def test_mime_output_keeps_logs_apart(self):
        names = ["forum.log", "other.log", "third.log"]
        self.convert(names, "--mime")
        threads = sorted(self.threads(), key=lambda t: sorted(t))
        expected = []
        for name in names:
            expected += self.expected(
                lambda n: f"00{n}.{name[:3]}@forum.example")
        self.assertEqual(threads, sorted(expected, key=lambda t: sorted(t)))
        self.assertEqual(self.notmuch("count", "*").strip(), b"24")
        # notmuch decodes the encoded subjects.
        self.assertEqual(
            self.notmuch("count", "subject:件名103").strip(), b"3")


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    if shutil.which("notmuch") is None:
        sys.exit("notmuch is not installed (scripts/setup.sh installs it)")
    unittest.main(verbosity=2)
