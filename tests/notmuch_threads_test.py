#!/usr/bin/env python3
"""Threads as a real mail indexer builds them: the messages of made-up logs
with a known reply tree go into a Maildir, notmuch indexes it in a private
database, and its threads must be the reply tree."""

import os
import shutil
import unittest

import cli_testing
import reader_tools as tools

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


class NotmuchThreadsTest(cli_testing.CliTestCase):
    PREFIX = "plimber-notmuch-test-"

    def setUp(self):
        super().setUp()
        self.maildir = tools.make_maildir(os.path.join(self.dir, "mail"))
        self.notmuch = tools.Notmuch(self.dir, self.maildir)

    def convert(self, names, *args):
        """Converts logs of the made-up tree under `names` in one run and
        files every message into the Maildir's cur/."""
        logs = []
        for name in names:
            logs.append(os.path.join(self.dir, name))
            with open(logs[-1], "wb") as f:
                f.write(tools.forum_log(TREE))
        tools.run_cli(CLI, *args, *logs)
        for name in names:
            folder = os.path.join(self.dir, name[:3])
            for eml in sorted(os.listdir(folder)):
                shutil.copy(os.path.join(folder, eml),
                            os.path.join(self.maildir, "cur",
                                         f"{name[:3]}.{eml[:-4]}:2,"))

    def threads(self):
        return tools.sorted_threads(self.notmuch.threads())

    def test_plain_output_of_one_log(self):
        # Message-Ids like <00101> have no "@"; notmuch takes them as they
        # stand and threads by them.
        self.convert(["forum.log"])
        self.assertEqual(self.threads(),
                         tools.threads_of_reply_tree(TREE, lambda n: f"00{n}"))

    def test_plain_output_of_two_logs_merges_their_messages(self):
        # The plain Message-Ids are the message numbers alone, so the same
        # number in two logs is one message to notmuch: the store holds the
        # messages of one log, each with two files.
        self.convert(["forum.log", "other.log"])
        self.assertEqual(self.threads(),
                         tools.threads_of_reply_tree(TREE, lambda n: f"00{n}"))
        self.assertEqual(self.notmuch.count(), 8)
        self.assertEqual(self.notmuch.count(output="files"), 16)

    def test_mime_output_keeps_logs_apart(self):
        names = ["forum.log", "other.log", "third.log"]
        self.convert(names, "--mime")
        expected = []
        for name in names:
            expected += tools.threads_of_reply_tree(
                TREE, lambda n: f"00{n}.{name[:3]}@forum.example")
        self.assertEqual(self.threads(), tools.sorted_threads(expected))
        self.assertEqual(self.notmuch.count(), 24)
        # notmuch decodes the encoded subjects.
        self.assertEqual(self.notmuch.count("subject:件名103"), 3)


if __name__ == "__main__":
    CLI = tools.cli_from_arguments("notmuch")
    unittest.main(verbosity=2)
