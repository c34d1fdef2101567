#!/usr/bin/env python3
"""Thunderbird opens plimber-cli's output as a user would: the run's mbox
file as a local folder and single .eml files, for the plain layout, --mime
and --mime --utf-8. Thunderbird runs under Xvfb with openbox, with a fresh
profile in a temporary folder and no network; the check reads back the
message count Thunderbird keeps in the folder's summary file (.msf) and the
window title of each opened message, and takes screenshots.

    tests/thunderbird_check.py PLIMBER_CLI [--screenshots FOLDER]

With --screenshots, the pictures go into FOLDER (docs/ for the README) as
thunderbird-LAYOUT-folder.png and thunderbird-LAYOUT-message.png; without,
into the temporary folder, removed afterwards. Exits 77 (skipped) when
Thunderbird, Xvfb, openbox, xdotool or xwd is missing. Every process it
starts is ended by its id, and every wait has a deadline."""

import argparse
import email
import email.policy
import glob
import json
import mailbox
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, HERE)
import mime_cases  # noqa: E402
import reader_tools as tools  # noqa: E402

LAYOUTS = {"plain": (), "mime": ("--mime",), "utf-8": ("--mime", "--utf-8")}
# The messages opened as single files, from the samples and the cases.
OPENED = ["gar/00102.eml", "row/00104.eml"]
WIDTH, HEIGHT = 1280, 800
SKIPPED = 77
TITLE_END = " - Mozilla Thunderbird"

PREFS = """\
user_pref("mail.account.account1.server", "server1");
user_pref("mail.accountmanager.accounts", "account1");
user_pref("mail.accountmanager.localfoldersserver", "server1");
user_pref("mail.server.server1.directory-rel", "[ProfD]Mail/Local Folders");
user_pref("mail.server.server1.hostname", "Local Folders");
user_pref("mail.server.server1.name", "Local Folders");
user_pref("mail.server.server1.type", "none");
user_pref("mail.server.server1.userName", "nobody");
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mail.provider.enabled", false);
user_pref("mail.startup.enabledMailCheckOnce", true);
user_pref("mailnews.start_page.enabled", false);
user_pref("mail.rights.version", 1);
user_pref("mail.spotlight.firstRunDone", true);
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("app.update.checkInstallTime", false);
user_pref("extensions.update.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("network.proxy.type", 0);
user_pref("network.dns.disableIPv6", true);
user_pref("offline.autoDetect", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("services.settings.server", "http://127.0.0.1:1/");
user_pref("mailnews.auto_config_url", "");
user_pref("mail.cloud_files.enabled", false);
"""


class Failed(Exception):
    pass


def xwd_to_png(xwd, png):
    """A screenshot of xwd's format as a PNG file: 24 or 32 bits a pixel,
    true colour, as Xvfb's screens are."""
    header = struct.unpack(">25I", xwd[:100])
    (header_size, _, _, _, width, height, _, byte_order, _, _, _, bits,
     line_bytes) = header[:13]
    colours = header[19]
    step = bits // 8
    start = header_size + colours * 12
    rows = []
    for y in range(height):
        line = xwd[start + y * line_bytes:start + y * line_bytes + width * step]
        pixels = bytearray(width * 3)
        if byte_order == 0:  # least significant byte first: blue first
            order = (2, 1, 0)
        else:
            order = (step - 3, step - 2, step - 1)
        for channel, at in enumerate(order):
            pixels[channel::3] = line[at::step]
        rows.append(b"\0" + bytes(pixels))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                             0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
                + chunk(b"IEND", b""))


def msf_message_count(path):
    """The message count of a folder's summary file (Mork): the numMsgs
    cell of its folder-info row, in hex."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    column = re.search(r"\(([0-9A-F]+)=numMsgs\)", text)
    if not column:
        raise Failed(f"{path}: no numMsgs column")
    cells = re.findall(rf"\(\^{column.group(1)}=([0-9A-Fa-f]+)\)", text)
    if not cells:
        raise Failed(f"{path}: no message count")
    return int(cells[-1], 16)


class Desktop:
    """Xvfb on a free display with openbox on it, for one Thunderbird at a
    time."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        read, write = os.pipe()
        self.xvfb = self.start(["Xvfb", "-displayfd", str(write), "-screen",
                                "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten",
                                "tcp"], pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                raise Failed("Xvfb did not start")
            number += os.read(read, 16)
        os.close(read)
        self.env = dict(os.environ, DISPLAY=f":{number.decode().strip()}",
                        HOME=os.path.join(work, "home"), TZ="Asia/Tokyo",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",
                     "XAUTHORITY", "MOZ_HEADLESS"):
            self.env.pop(name, None)
        os.makedirs(self.env["HOME"], exist_ok=True)
        # On a busy machine the first openbox may lose its race for the
        # screen to the display's own start; a second one is given the time
        # the first did not have.
        for attempt in range(2):
            openbox = self.start(["openbox", "--sm-disable"], env=self.env)
            try:
                self.wait_for(lambda: b"window id" in self.run(
                    "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
                    "openbox to take the screen", 60)
                break
            except Failed:
                if attempt == 1:
                    raise
                self.stop(openbox)

    def start(self, command, **options):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.processes.append(process)
        return process

    def run(self, *command, check=True):
        r = subprocess.run(command, env=self.env, capture_output=True,
                           timeout=30)
        if check and r.returncode != 0:
            raise Failed(f"{command[0]} failed: {r.stderr.decode()}")
        return r.stdout

    @staticmethod
    def wait_for(condition, what, seconds):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise Failed(f"timed out waiting for {what}")
            time.sleep(0.2)

    def titles(self):
        """The titles of the screen's managed windows."""
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        titles = []
        for window in re.findall(rb"0x[0-9a-f]+", out):
            name = self.run("xprop", "-id", window.decode(), "_NET_WM_NAME",
                            check=False)
            m = re.search(rb'= "(.*)"$', name.strip())
            if m:
                titles.append(m.group(1).decode("utf-8", "replace"))
        return titles

    def screenshot(self, png):
        xwd_to_png(self.run("xwd", "-root", "-silent"), png)

    def stop(self, process):
        """Ends a process and its session by its id: TERM, then KILL."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if process.poll() is not None:
                break
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                continue
        if process.poll() is None:
            process.wait(10)

    def close(self):
        for process in reversed(self.processes):
            self.stop(process)


def convert(cli, work, layout):
    """Converts the samples and the cases with `layout` into a folder of
    their own, with an mbox; returns the folder."""
    out = os.path.join(work, layout)
    os.makedirs(out)
    logs = [shutil.copy(p, out)
            for p in sorted(glob.glob(os.path.join(ROOT, "samples", "*.log")))]
    logs.append(os.path.join(out, "rows.log"))
    with open(logs[-1], "wb") as f:
        f.write(mime_cases.rows_log())
    tools.run_cli(cli, *LAYOUTS[layout], "--mbox",
                  os.path.join(out, "run.mbox"), *logs)
    return out


def expected_title(path, layout):
    """The title an opened message's window shows: its Subject as a mail
    reader decodes it, for the MIME layouts."""
    with open(path, "rb") as f:
        msg = email.message_from_bytes(f.read(), policy=email.policy.default)
    return str(msg["Subject"]) + TITLE_END if layout != "plain" else None


def check_layout(cli, work, layout, screenshots, report):
    out = convert(cli, work, layout)
    profile = os.path.join(work, f"profile-{layout}")
    folders = os.path.join(profile, "Mail", "Local Folders")
    os.makedirs(folders)
    with open(os.path.join(profile, "prefs.js"), "w") as f:
        f.write(PREFS)
    folder = f"plimber-{layout}"
    # The mbox goes into Local Folders as a user copies it there.
    shutil.copy(os.path.join(out, "run.mbox"), os.path.join(folders, folder))
    box = mailbox.mbox(os.path.join(out, "run.mbox"), create=False)
    count = len(box)
    box.close()
    # Thunderbird starts on the folder, with each message file open in a
    # tab of its own, as its session would have left them.
    tabs = [{"mode": "mail3PaneTab",
             "state": {"firstTab": True, "folderPaneVisible": True,
                       "messagePaneVisible": True,
                       "folderURI": "mailbox://nobody@Local%20Folders/"
                                    + urllib.parse.quote(folder)},
             "ext": {}}]
    for name in OPENED:
        uri = "file://" + urllib.parse.quote(os.path.join(out, name))
        tabs.append({"mode": "mailMessageTab",
                     "state": {"messageURI":
                               uri + "?type=application/x-message-display"},
                     "ext": {}})
    with open(os.path.join(profile, "session.json"), "w") as f:
        json.dump({"rev": 0, "windows": [{"type": "3pane", "tabs": {
            "rev": 0, "selectedIndex": 0, "tabs": tabs}}]}, f)

    desktop = Desktop(os.path.join(work, f"desktop-{layout}"))
    try:
        bird = desktop.start(["thunderbird", "--no-remote", "--profile",
                              profile], env=desktop.env)
        folder_title = f"{folder} - Local Folders{TITLE_END}"
        desktop.wait_for(lambda: folder_title in desktop.titles(),
                         f"the folder {folder}", 120)
        msf = os.path.join(folders, folder + ".msf")
        desktop.wait_for(lambda: os.path.exists(msf), f"{msf}", 60)
        window = desktop.run("xdotool", "search", "--onlyvisible", "--name",
                             re.escape(folder_title)).split()[0].decode()
        desktop.run("xdotool", "windowsize", "--sync", window, str(WIDTH),
                    str(HEIGHT - 20), check=False)
        desktop.run("xdotool", "windowmove", "--sync", window, "0", "0",
                    check=False)
        # The first message of the list, shown beside it.
        time.sleep(2)
        desktop.run("xdotool", "mousemove", "--sync", "450", "185", "click",
                    "1")
        time.sleep(3)
        desktop.screenshot(os.path.join(screenshots,
                                        f"thunderbird-{layout}-folder.png"))
        titles = []
        for name in OPENED:
            before = desktop.titles()
            desktop.run("xdotool", "windowactivate", "--sync", window,
                        check=False)
            desktop.run("xdotool", "key", "ctrl+Tab")
            desktop.wait_for(lambda: desktop.titles() != before,
                             f"the tab of {name}", 30)
            time.sleep(2)
            title = [t for t in desktop.titles() if t.endswith(TITLE_END)]
            titles.append(title[0] if title else "")
            expected = expected_title(os.path.join(out, name), layout)
            if expected is not None and titles[-1] != expected:
                raise Failed(f"{layout}: {name} shows as {titles[-1]!r}, "
                             f"not {expected!r}")
            if name == OPENED[-1]:
                desktop.screenshot(os.path.join(
                    screenshots, f"thunderbird-{layout}-message.png"))
        desktop.stop(bird)
        counted = msf_message_count(msf)
        if counted != count:
            raise Failed(f"{layout}: Thunderbird counts {counted} messages "
                         f"in the folder, the mbox holds {count}")
        report.append(f"{layout}: {counted} messages in {folder}; opened "
                      + ", ".join(repr(t) for t in titles))
    finally:
        desktop.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli")
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    missing = tools.missing_tools("thunderbird", "Xvfb", "openbox", "xdotool")
    if shutil.which("xwd") is None:
        missing.append("xwd (package x11-apps)")
    if shutil.which("xprop") is None:
        missing.append("xprop (package x11-utils)")
    if missing:
        print(f"skipped: not installed: {', '.join(missing)} "
              "(scripts/setup.sh --tests installs them)", file=sys.stderr)
        return SKIPPED
    # However Thunderbird behaves, the check ends well inside CTest's
    # timeout, and ends what it started on the way out.
    def out_of_time(signum, frame):
        raise Failed("the whole check took longer than 10 minutes")
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(600)
    work = tempfile.mkdtemp(prefix="plimber-thunderbird-")
    screenshots = os.path.abspath(args.screenshots or work)
    os.makedirs(screenshots, exist_ok=True)
    report = []
    try:
        for layout in LAYOUTS:
            check_layout(os.path.abspath(args.cli), work, layout, screenshots,
                         report)
    except (Failed, subprocess.TimeoutExpired, AssertionError) as e:
        print(f"thunderbird check failed: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for line in report:
        print(line)
    print(f"{len(report)} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
