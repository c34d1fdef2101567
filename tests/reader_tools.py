"""The real mail readers and tools that users open plimber-cli's output in,
run from tests: formail and reformail split an mbox file, mutt reads an mbox
file or a Maildir in a terminal of its own, notmuch indexes a Maildir and
builds threads. Each runs with a private home folder and configuration, so
nothing of the user's own is read or changed."""

import glob
import imaplib
import json
import os
import pwd
import re
import shutil
import socket
import subprocess
import sys
import time

import cli_testing

# The Debian package of each tool, for the message when one is missing.
PACKAGES = {"formail": "procmail", "reformail": "maildrop", "mutt": "mutt",
            "neomutt": "neomutt", "notmuch": "notmuch", "tmux": "tmux",
            "iconv": "libc-bin", "mu": "maildir-utils", "mhonarc": "mhonarc",
            "dovecot": "dovecot-imapd", "thunderbird": "thunderbird",
            "Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool"}


def missing_tools(*tools):
    """The tools of `tools` that are not installed, with their packages."""
    return [f"{t} (package {PACKAGES[t]})" for t in tools
            if shutil.which(t) is None]


# The exit status of a test program that skips (CTest's SKIP_RETURN_CODE).
SKIPPED = 77


def cli_from_arguments(*needed):
    """Takes plimber-cli's path off the command line for a test program,
    and ends the program as skipped, saying why, when a tool of `needed` is
    not installed."""
    cli = cli_testing.take_program()
    missing = missing_tools(*needed)
    if missing:
        print(f"skipped: not installed: {', '.join(missing)} "
              "(scripts/setup.sh --tests installs them)", file=sys.stderr)
        sys.exit(SKIPPED)
    return cli


def header_of(message):
    """The header of a message's bytes: everything before the first empty
    line, with either line end."""
    for end in (b"\r\n\r\n", b"\n\n"):
        at = message.find(end)
        if at >= 0:
            return message[:at + len(end) // 2]
    return message


def header_lines_ending_in_cr(message):
    """The header lines of a message that end in CR before their LF: a
    reader that splits lines at LF alone keeps the CR in the field."""
    return [line for line in header_of(message).split(b"\n")
            if line.endswith(b"\r")]


def _split_with(tool, mbox_path):
    """The messages that `tool -s` finds in an mbox file, each as the bytes
    it hands to the program it runs once per message."""
    with open(mbox_path, "rb") as f:
        r = subprocess.run(
            [tool, "-s", "sh", "-c", "cat; printf '\\0'"], stdin=f,
            capture_output=True, timeout=120)
    if r.returncode != 0:
        raise AssertionError(f"{tool} -s failed: {r.stderr.decode()}")
    return r.stdout.split(b"\0")[:-1]


def formail_split(mbox_path):
    return _split_with("formail", mbox_path)


def reformail_split(mbox_path):
    return _split_with("reformail", mbox_path)


class Mutt:
    """mutt (or neomutt) in batch: it opens a mailbox read-only in a tmux
    session of its own, pipes every message to a file and exits."""

    def __init__(self, work_dir, program="mutt"):
        self.program = program
        self.dir = work_dir
        self.home = os.path.join(work_dir, "mutt-home")
        # Without ~/Mail mutt's first start asks whether to make it, and the
        # question would take the keys meant for the mailbox.
        os.makedirs(os.path.join(self.home, "Mail"), exist_ok=True)
        # mutt pipes each tagged message to this program on its own; the
        # program ends each with a NUL, which no message holds.
        self.collect = os.path.join(work_dir, "mutt-collect")
        with open(self.collect, "w") as f:
            f.write("#!/bin/sh\ncat >> \"$1\"\nprintf '\\0' >> \"$1\"\n")
        os.chmod(self.collect, 0o755)

    def messages(self, mailbox, decode=True, timeout=60):
        """The messages mutt reads in `mailbox` (an mbox file or a Maildir),
        in its index order. With `decode`, as mutt shows them: header fields
        decoded and the text converted to UTF-8, as text; else the bytes of
        each message as mutt parsed them out of the mailbox."""
        out = os.path.join(self.dir, "mutt-out")
        if os.path.exists(out):
            os.remove(out)
        settings = ("set pipe_split=yes wait_key=no charset=utf-8 "
                    "sort=mailbox-order "
                    f"pipe_decode={'yes' if decode else 'no'}")
        keys = (f"<tag-pattern>~A<enter><tag-prefix><pipe-message>"
                f"{self.collect} {out}<enter><exit>")
        command = (f"{self.program} -n -R -F /dev/null -f '{mailbox}' "
                   f"-e '{settings}' -e 'push \"{keys}\"'; "
                   f"echo $? > '{out}.status'")
        self._run_in_terminal(command, out + ".status", timeout)
        data = b""
        if os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
        messages = data.split(b"\0")[:-1]
        return [m.decode("utf-8") for m in messages] if decode else messages

    def _run_in_terminal(self, command, status_path, timeout):
        if os.path.exists(status_path):
            os.remove(status_path)
        socket = os.path.join(self.dir, "tmux.socket")
        env = dict(os.environ, HOME=self.home, LC_ALL="C.UTF-8")
        for name in ("MAIL", "MAILDIR", "MUTTRC", "EMAIL"):
            env.pop(name, None)
        tmux = ["tmux", "-S", socket, "-f", "/dev/null"]
        subprocess.run([*tmux, "new-session", "-d", "-x", "132", "-y", "40",
                        command], env=env, check=True, timeout=30)
        deadline = time.monotonic() + timeout
        try:
            while not os.path.exists(status_path):
                if time.monotonic() > deadline:
                    screen = subprocess.run(
                        [*tmux, "capture-pane", "-p"], capture_output=True,
                        timeout=30).stdout.decode("utf-8", "replace")
                    raise AssertionError(
                        f"{self.program} did not finish in {timeout}s:\n"
                        f"{screen}")
                time.sleep(0.05)
        finally:
            subprocess.run([*tmux, "kill-server"], capture_output=True,
                           timeout=30)
        with open(status_path) as f:
            status = f.read().strip()
        if status != "0":
            raise AssertionError(
                f"{self.program} exited with status {status}")


def forum_log(tree, extra_body=""):
    """A made-up log of the messages of `tree` (message number -> the
    number it answers, or None) in that order, in Shift_JIS. Each message
    has a sender, subject and body of its own; `extra_body` ends each
    body."""
    lines = ["フォーラムのログ"]
    for number, reply in tree.items():
        lines.append(f"No. {number} ABC0{number}0  青空 太郎  件名{number}")
        lines.append(f"99/11/04 12:{number[1:]}" + (f" {reply}へ" if reply else ""))
        lines.append(f"本文 {number}{extra_body}")
    lines.append("")
    return "\r\n".join(lines).encode("cp932")


def run_cli(cli, *args, quiet=True):
    """Runs plimber-cli answering every question Yes, and returns its
    completed process; fails unless it exits 0."""
    r = subprocess.run([cli, "--yes", *(["--quiet"] if quiet else []), *args],
                       stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=120)
    if r.returncode != 0:
        raise AssertionError(f"plimber-cli {' '.join(args)} exited "
                             f"{r.returncode}: {r.stderr.decode()}")
    return r


def make_maildir(path):
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(path, sub), exist_ok=True)
    return path


def file_into_maildir(maildir, message_paths):
    """Copies message files into a Maildir's cur/ under unique names, as a
    mail program delivers them, and returns the Maildir."""
    make_maildir(maildir)
    for i, path in enumerate(message_paths):
        shutil.copy(path, os.path.join(maildir, "cur",
                                       f"{i:06d}.plimber:2,"))
    return maildir


class Notmuch:
    """notmuch over one Maildir, with a private configuration and
    database."""

    def __init__(self, work_dir, maildir):
        self.maildir = maildir
        config = os.path.join(work_dir, "notmuch-config")
        with open(config, "w") as f:
            f.write(f"[database]\npath={maildir}\n"
                    "[new]\ntags=unread;\n[maildir]\nsynchronize_flags=false\n")
        self.env = dict(os.environ, NOTMUCH_CONFIG=config, HOME=work_dir,
                        XDG_CONFIG_HOME=os.path.join(work_dir, "config"),
                        XDG_DATA_HOME=os.path.join(work_dir, "data"))
        self.env.pop("NOTMUCH_PROFILE", None)

    def run(self, *args):
        r = subprocess.run(["notmuch", *args], env=self.env,
                           capture_output=True, timeout=120)
        if r.returncode != 0:
            raise AssertionError(f"notmuch {' '.join(args)} failed: "
                                 f"{r.stderr.decode()}")
        return r.stdout

    def index(self):
        """Adds the Maildir's new and changed files to the database."""
        self.run("new", "--quiet")

    def count(self, query="*", output="messages"):
        return int(self.run("count", f"--output={output}", query))

    def threads(self):
        """Indexes the Maildir and returns notmuch's threads, each as
        {message id: parent id or None}."""
        self.index()
        shown = json.loads(self.run("show", "--format=json", "--body=false",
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


def threads_of_reply_tree(tree, make_id):
    """The threads a reader should build from `tree` (message number -> the
    number it answers, or None), each as {id: parent id or None}. A reply to
    a message that is not in the tree starts a thread of its own."""
    roots = {}
    for number in tree:
        root = number
        while tree.get(root) in tree:
            root = tree[root]
        roots.setdefault(root, {})[make_id(number)] = (
            make_id(tree[number]) if tree[number] in tree else None)
    return sorted(roots.values(), key=sorted)


def sorted_threads(threads):
    return sorted(threads, key=sorted)



class ReaderTestCase(cli_testing.CliTestCase):
    """A test with a temporary folder of its own and mutt set up in it."""

    PREFIX = "plimber-readers-test-"

    def setUp(self):
        super().setUp()
        self.mutt = Mutt(self.dir)


class Mu:
    """mu (maildir-utils) over one Maildir, with a store of its own."""

    def __init__(self, work_dir, maildir):
        self.home = os.path.join(work_dir, "mu-home")
        self.env = dict(os.environ, HOME=work_dir, LC_ALL="C.UTF-8")
        self.run("init", f"--maildir={maildir}")
        self.run("index")

    def run(self, *args):
        r = subprocess.run(["mu", args[0], f"--muhome={self.home}", *args[1:]],
                           env=self.env, capture_output=True, timeout=120)
        # mu find exits 4 when nothing matches.
        if r.returncode not in (0, 4):
            raise AssertionError(f"mu {' '.join(args)} failed: "
                                 f"{r.stderr.decode()}")
        return r.stdout.decode("utf-8")

    def find(self, query, fields="i f s d"):
        """The matches of `query`, each as the list of `fields`, separated
        by tabs in mu's output."""
        out = self.run("find", f"--fields={fields.replace(' ', chr(9))}",
                       "--sortfield=date", query)
        return [line.split("\t") for line in out.splitlines()]

    def threads(self):
        """mu's threads of every message: message id -> parent id or None,
        from its indented thread view."""
        out = self.run("find", "--threads", "--fields=i", "maildir:/")
        parents, stack = {}, []
        for line in out.splitlines():
            m = re.match(r"^(\s*)(\\->\s)?(\S+)$", line)
            depth = len(m.group(1)) // 2 + (1 if m.group(2) else 0)
            del stack[depth:]
            parents[m.group(3)] = stack[-1] if stack else None
            stack.append(m.group(3))
        return parents


def mhonarc_pages(work_dir, mbox_path):
    """The HTML pages mhonarc makes of an mbox file: the message pages in
    order, and the threads page."""
    out = os.path.join(work_dir, "mhonarc")
    os.makedirs(out, exist_ok=True)
    r = subprocess.run(["mhonarc", "-quiet", "-outdir", out, mbox_path],
                       env=dict(os.environ, HOME=work_dir),
                       capture_output=True, timeout=120)
    if r.returncode != 0:
        raise AssertionError(f"mhonarc failed: {r.stderr.decode()}")
    pages = []
    for path in sorted(glob.glob(os.path.join(out, "msg*.html"))):
        with open(path, encoding="utf-8", errors="replace") as f:
            pages.append(f.read())
    with open(os.path.join(out, "threads.html"), encoding="utf-8",
              errors="replace") as f:
        return pages, f.read()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Dovecot:
    """A private Dovecot IMAP server on a free port of the loopback
    address: its configuration, state and mail in a temporary folder, one
    user with a password, plaintext login on loopback only. Its master runs
    in the foreground as a child of the test and is ended with it."""

    USER, PASSWORD = "reader", "secret"

    def __init__(self, work_dir):
        self.dir = os.path.join(work_dir, "dovecot")
        os.makedirs(self.dir)
        os.chmod(self.dir, 0o755)
        self.port = free_port()
        me = pwd.getpwuid(os.getuid())
        # As root (CI), Dovecot's own users run its parts, and the mail
        # belongs to nobody, as Dovecot does not serve root's mail.
        root = os.getuid() == 0
        mail = pwd.getpwnam("nobody") if root else me
        if root:
            # Its parts must reach the folders below the test's own.
            os.chmod(work_dir, 0o711)
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        os.chown(home, mail.pw_uid, mail.pw_gid)
        config = os.path.join(self.dir, "dovecot.conf")
        with open(config, "w") as f:
            f.write(f"""\
base_dir = {self.dir}/run
state_dir = {self.dir}/state
log_path = {self.dir}/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
default_internal_user = {'dovecot' if root else me.pw_name}
default_login_user = {'dovenull' if root else me.pw_name}
first_valid_uid = 1
passdb {{
  driver = static
  args = password={self.PASSWORD}
}}
userdb {{
  driver = static
  args = uid={mail.pw_uid} gid={mail.pw_gid} home={home}/%u
}}
mail_location = maildir:~/Maildir
service imap-login {{
  inet_listener imap {{
    address = 127.0.0.1
    port = {self.port}
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
""")
        self.log = os.path.join(self.dir, "dovecot.log")
        self.process = subprocess.Popen(
            ["dovecot", "-F", "-c", config], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port),
                                         timeout=1).close()
                break
            except OSError:
                if self.process.poll() is not None or \
                        time.monotonic() > deadline:
                    self.stop()
                    raise AssertionError("dovecot did not start:\n"
                                         + self.log_text())
                time.sleep(0.05)

    def log_text(self):
        if not os.path.exists(self.log):
            return ""
        with open(self.log, errors="replace") as f:
            return f.read()

    def connect(self):
        imap = imaplib.IMAP4("127.0.0.1", self.port, timeout=60)
        imap.login(self.USER, self.PASSWORD)
        return imap

    def stop(self):
        """Ends the master, which ends its processes."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(30)
