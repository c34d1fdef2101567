#!/usr/bin/env python3
"""The Windows installer under Wine, as a user of each kind meets it: a
silent install (/S) for every user on a Japanese system and one for the user
alone, with a desktop shortcut, on an English one. Each time the installed
plimber-cli.exe converts the samples as the Linux build's plimber-cli does,
the installed plimber.exe opens on the samples and converts them through its
menu and questions (keys sent with xdotool), and the uninstaller listed in
the system's programs, run silently, removes every installed file and the
shortcuts and leaves the user's settings.

    windows_installer_test.py WINE_RUN INSTALLER LINUX_CLI

Each install runs in a new Wine prefix, with a home folder of its own (where
Wine puts the desktop), on one virtual screen (Xvfb)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TOP = pathlib.Path(__file__).resolve().parent.parent
SAMPLES = TOP / "samples"
WINE_RUN = INSTALLER = LINUX_CLI = None

# What the installer puts into the program folder.
PROGRAM_FILES = {"plimber.exe", "plimber-cli.exe", "qdv.htm", "end.ico",
                 "opt.ico", "edit.ico", "start.ico", "info.ico", "dev.ico",
                 "uninstall.exe"}
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Plimber"
# Folder-name length 8: each sample log gets a folder of its own.
NAME_LENGTH = "8"


def windows_path(path):
    """The path Wine shows for the Unix path `path` (drive Z: is /)."""
    return "Z:" + str(path).replace("/", "\\")


def files_under(folder):
    return {str(p.relative_to(folder)): p.read_bytes()
            for p in sorted(pathlib.Path(folder).rglob("*")) if p.is_file()}


class Installs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("Xvfb", "xdotool", "xwd", "wineserver"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"{tool} is missing "
                                        "(scripts/setup.sh --tests)")
        read, write = os.pipe()
        cls.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0",
             "1280x1024x24", "-dpi", "96", "-nolisten", "tcp"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            cls.display = ":" + f.readline().strip()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.kill()
        cls.xvfb.wait()

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="plimber-installer-"))
        home = self.dir / "home"
        home.mkdir()
        self.prefix = self.dir / "prefix"
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix),
                        HOME=str(home), DISPLAY=self.display)
        self.env.pop("PLIMBER_WINE_DISPLAY", None)
        self.env.pop("XAUTHORITY", None)

    def tearDown(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_wine(self, args, locale, timeout):
        """Runs the Windows program `args` to its end; returns its exit
        status, standard output and error. The output goes through files:
        the Wine processes a program starts (its desktop) would hold pipes
        open past its end."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            code = subprocess.run(
                [WINE_RUN, *args], env=dict(self.env, PLIMBER_WINE_LOCALE=locale),
                stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                timeout=timeout).returncode
            out.seek(0)
            err.seek(0)
            return (code, out.read().decode("cp932", errors="replace"),
                    err.read().decode("cp932", errors="replace"))

    def wine(self, *args, locale, timeout=300):
        code, out, err = self.run_wine(args, locale, timeout)
        self.assertEqual(code, 0, f"{args}: {err}")
        return out

    def wait_for_wine(self):
        """Waits until every program of the prefix has ended."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)

    def registry(self, key, locale):
        """The values of the registry key `key` by name, or None."""
        code, out, _ = self.run_wine(["reg", "query", key], locale, 120)
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            m = re.match(r"\s+(\S+)\s+REG_\w+\s+(.*)$", line)
            if m:
                values[m.group(1)] = m.group(2).strip()
        return values

    def shortcuts(self):
        """Every Plimber.lnk of the prefix and the home folder."""
        found = []
        for top in (self.prefix / "drive_c", pathlib.Path(self.env["HOME"])):
            found += [p for p in top.rglob("Plimber.lnk")]
        return sorted(found)

    def expected_output(self, logs):
        """What the Linux build's plimber-cli makes of copies of `logs`."""
        work = self.dir / "linux"
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(SAMPLES, work)
        subprocess.run([LINUX_CLI, "--yes", "--quiet", "-n", NAME_LENGTH,
                        *(str(work / log) for log in logs)], check=True)
        return files_under(work)

    def fresh_samples(self, name):
        folder = self.dir / name
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(SAMPLES, folder)
        return folder

    def light_blue_pixels(self):
        """How many pixels of the screen have the window's list colour,
        (192, 192, 255), as xwd gives them: blue, green, red, pad."""
        screen = subprocess.run(["xwd", "-root", "-silent"], env=self.env,
                                capture_output=True).stdout
        return screen.count(b"\xff\xc0\xc0")

    def convert_in_the_window(self, program_dir, samples, locale):
        """Opens the installed plimber.exe on `samples` (its settings file
        names the folder), selects every log, chooses "file" -> "run" and
        answers each question with OK, until the logs' folders are there."""
        settings = program_dir / "qdv.ini"
        settings.write_bytes(f"[DefaultDir]={windows_path(samples)}\r\n"
                             f"[DirName]={NAME_LENGTH}\r\n[Editor]=z\r\n\r\n"
                             .encode("cp932"))
        logs = sorted(p.stem for p in samples.glob("*.log"))
        window = subprocess.Popen(
            [WINE_RUN, windows_path(program_dir / "plimber.exe")],
            env=dict(self.env, PLIMBER_WINE_LOCALE=locale),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        try:
            key = lambda *keys: subprocess.run(
                ["xdotool", "key", "--delay", "300", *keys], env=self.env,
                check=True)
            # Keys count once the window is drawn, its folder and file lists
            # light blue; the file list has the focus.
            deadline = time.monotonic() + 120
            while self.light_blue_pixels() < 20000:
                self.assertLess(time.monotonic(), deadline, "no window")
                time.sleep(0.5)
            time.sleep(1)
            subprocess.run(["xdotool", "mousemove", "1", "1"], env=self.env)
            key("ctrl+a", "alt", "Down", "Down", "Return")
            # One " start?" question a log.
            deadline = time.monotonic() + 120
            while not all((samples / log).is_dir() and
                          any((samples / log).iterdir()) for log in logs):
                self.assertLess(time.monotonic(), deadline,
                                f"the run made {sorted(samples.iterdir())}")
                key("Return")
                time.sleep(1.5)
            time.sleep(2)
            key("alt+F4")
            window.wait(timeout=60)
        finally:
            if window.poll() is None:
                window.kill()
        self.wait_for_wine()
        return logs

    def check_install(self, args, locale, language, program_dir, key_root,
                      shortcut_places):
        self.wine(windows_path(INSTALLER), "/S", *args, locale=locale)
        self.wait_for_wine()
        self.assertEqual({p.name for p in program_dir.iterdir()},
                         PROGRAM_FILES)
        self.assertEqual(sorted(str(p.relative_to(self.dir)) for p in
                                self.shortcuts()), sorted(shortcut_places))
        entry = self.registry(f"{key_root}\\{UNINSTALL_KEY}", locale)
        self.assertIsNotNone(entry, "no entry in the system's programs")
        version = re.search(r"plimber-(.+)-setup-x64\.exe$", INSTALLER).group(1)
        self.assertEqual(entry["DisplayName"], "Plimber")
        self.assertEqual(entry["DisplayVersion"], version)
        self.assertEqual(self.registry(f"{key_root}\\Software\\Plimber",
                                       locale)["Language"], language)

        # The installed programs start and convert the samples.
        self.assertEqual(
            self.wine(windows_path(program_dir / "plimber-cli.exe"),
                      "--version", locale=locale, timeout=60).strip(),
            f"plimber-cli {version}")
        cli_samples = self.fresh_samples("cli-samples")
        logs = sorted(p.name for p in cli_samples.glob("*.log"))
        self.wine(windows_path(program_dir / "plimber-cli.exe"), "--yes",
                  "--quiet", "-n", NAME_LENGTH,
                  *(windows_path(cli_samples / log) for log in logs),
                  locale=locale)
        expected = self.expected_output(logs)
        self.assertEqual(files_under(cli_samples), expected)
        window_samples = self.fresh_samples("window-samples")
        self.convert_in_the_window(program_dir, window_samples, locale)
        self.assertEqual(files_under(window_samples), expected)

        # Removed as the system's programs list removes it, silently.
        settings = (program_dir / "qdv.ini").read_bytes()
        command = re.findall(r'"[^"]+"|\S+', entry["QuietUninstallString"])
        self.wine(*(part.strip('"') for part in command), locale=locale)
        self.wait_for_wine()
        left = sorted(p.name for p in program_dir.iterdir()) \
            if program_dir.exists() else []
        self.assertEqual(left, ["qdv.ini"])
        self.assertEqual((program_dir / "qdv.ini").read_bytes(), settings)
        self.assertEqual(self.shortcuts(), [])
        self.assertIsNone(self.registry(f"{key_root}\\{UNINSTALL_KEY}",
                                        locale))
        shutil.rmtree(program_dir)

    def test_every_user_on_a_japanese_system(self):
        self.check_install(
            [], "ja_JP.UTF-8", "1041",
            self.prefix / "drive_c" / "Program Files" / "Plimber", "HKLM",
            ["prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/"
             "Programs/Plimber.lnk"])

    def test_this_user_alone_on_an_english_system_with_a_desktop_shortcut(self):
        user = os.environ.get("USER") or \
            subprocess.run(["id", "-un"], capture_output=True,
                           text=True).stdout.strip()
        appdata = pathlib.Path("prefix", "drive_c", "users", user, "AppData")
        self.check_install(
            ["/CurrentUser", "/DesktopShortcut"], "C.UTF-8", "1033",
            self.dir / appdata / "Local" / "Programs" / "Plimber", "HKCU",
            [str(appdata / "Roaming/Microsoft/Windows/Start Menu/Programs/"
                 "Plimber.lnk"), "home/Plimber.lnk"])


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    LINUX_CLI = os.path.abspath(sys.argv.pop(3))
    INSTALLER = os.path.abspath(sys.argv.pop(2))
    WINE_RUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
