#!/usr/bin/env python3
"""The Debian package, as Debian's tools and a fresh Debian 12 system see
it: lintian finds no error in it, its desktop entry is valid, its files are
where the system looks for them, and apt-get installs it with its
dependencies into a fresh root (scripts/debian-root.sh), where both programs
run and convert the samples as the build's own plimber-cli does, and
apt-get remove takes every file of it away again.

    debian_package_test.py DEB PLIMBER_CLI

The fresh root is an overlay over a cached debootstrap, in a mount namespace
of its own; the packages apt-get downloads are kept beside that cache. The
install skips, with its reason, where the machine cannot make such a root
(not root, no debootstrap, no mirror)."""

import fcntl
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = pathlib.Path(__file__).resolve().parent.parent
SAMPLES = TOP / "samples"
DEB = None
HOST_CLI = None

# What the package holds, by the place the system looks for it.
EXPECTED_FILES = {
    "usr/bin/plimber", "usr/bin/plimber-cli",
    "usr/share/applications/plimber.desktop",
    "usr/share/icons/hicolor/256x256/apps/plimber.png",
    "usr/share/man/man1/plimber.1.gz", "usr/share/man/man1/plimber-cli.1.gz",
    "usr/share/plimber/qdv.htm",
    "usr/share/doc/plimber/copyright", "usr/share/doc/plimber/changelog.gz",
    *(f"usr/share/plimber/{name}.ico"
      for name in ("end", "opt", "edit", "start", "info", "dev")),
}


def run(args, text=True, **options):
    return subprocess.run(args, capture_output=True, text=text, **options)


def package_files(deb):
    """The regular files of the package, without the leading "./"."""
    listing = run(["dpkg-deb", "--fsys-tarfile", deb], check=True,
                  text=False).stdout
    names = run(["tar", "-t", "-v"], input=listing, check=True,
                text=False).stdout.decode().splitlines()
    return {line.split()[-1].lstrip("./") for line in names
            if line.startswith("-")}


def version_of(deb):
    return re.match(r"plimber_([^_]+)_", os.path.basename(deb)).group(1)


def trees(folder):
    """Every file under `folder` with its bytes, by path below it."""
    out = {}
    for path in sorted(pathlib.Path(folder).rglob("*")):
        if path.is_file():
            out[str(path.relative_to(folder))] = path.read_bytes()
    return out


class PackageFiles(unittest.TestCase):
    def test_lintian_finds_no_error(self):
        if shutil.which("lintian") is None:
            self.skipTest("lintian is missing (scripts/setup.sh --tests)")
        r = run(["lintian", "--fail-on", "error", "--pedantic", "-I", DEB])
        # Its warnings and notes are for the reader of the run.
        print(r.stdout, end="", file=sys.stderr)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_files_are_where_the_system_looks(self):
        self.assertEqual(package_files(DEB), EXPECTED_FILES)

    def test_desktop_entry_and_manual_pages_are_valid(self):
        with tempfile.TemporaryDirectory(prefix="plimber-deb-") as tree:
            subprocess.run(["dpkg-deb", "-x", DEB, tree], check=True)
            r = run(["desktop-file-validate",
                     f"{tree}/usr/share/applications/plimber.desktop"])
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertEqual(r.stdout + r.stderr, "")
            for page in ("plimber", "plimber-cli"):
                with self.subTest(page=page):
                    r = run(["man", "--warnings", "-l",
                             f"{tree}/usr/share/man/man1/{page}.1.gz"],
                            env=dict(os.environ, MANWIDTH="80"))
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(r.stderr, "")
                    # The page is the program's own --help.
                    self.assertIn("--version", r.stdout.replace("‐", "-"))
                    self.assertIn("--settings", r.stdout.replace("‐", "-"))


class FreshRoot:
    """An overlay over the cached Debian root, mounted in a mount namespace
    that a sleeping process holds; commands run there through nsenter and
    chroot, and its files are seen here through that process's root
    (/proc/PID/root). The downloaded packages persist in the cache beside
    the root."""

    def __init__(self, base, archives):
        # One such root at a time on the machine: they share the downloaded
        # packages, and apt-get in a second one would find that folder
        # locked and fail. A second run waits here.
        archives.mkdir(parents=True, exist_ok=True)
        self.lock = open(archives.parent / f"{archives.name}.lock", "a")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="plimber-root-"))
        self.root = self.work / "root"
        for name in ("upper", "work", "root"):
            (self.work / name).mkdir()
        script = f"""set -e
mount -t overlay overlay -o lowerdir={base},upperdir={self.work}/upper,workdir={self.work}/work {self.root}
mkdir -p {self.root}/var/cache/apt/archives
mount --bind {archives} {self.root}/var/cache/apt/archives
mount -t proc proc {self.root}/proc
mount --rbind /dev {self.root}/dev
cp /etc/resolv.conf {self.root}/etc/resolv.conf 2>/dev/null || true
echo ready
exec sleep infinity
"""
        self.holder = subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True)
        line = self.holder.stdout.readline()
        if line.strip() != "ready":
            error = self.holder.stderr.read()
            self.close()
            raise RuntimeError(f"cannot mount a root: {error.strip()}")
        self.view = pathlib.Path(f"/proc/{self.holder.pid}/root",
                                 *self.root.parts[1:])

    def run(self, command, timeout=900):
        """Runs the shell command `command` as root in the fresh system."""
        return run(["nsenter", "-t", str(self.holder.pid), "-m", "chroot",
                    str(self.root), "/usr/bin/env", "-i",
                    "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root",
                    "LANG=C.UTF-8", "DEBIAN_FRONTEND=noninteractive",
                    "sh", "-c", command], timeout=timeout)

    def path(self, inside):
        """The path here of the path `inside` the root."""
        return self.view / inside.lstrip("/")

    def put(self, source, target):
        """Copies the file or folder `source` to `target` inside the root."""
        subprocess.run(["cp", "-r", str(source), str(self.path(target))],
                       check=True)

    def close(self):
        self.holder.kill()
        self.holder.wait()
        shutil.rmtree(self.work, ignore_errors=True)
        self.lock.close()


class FreshDebianSystem(unittest.TestCase):
    """One install, use and removal, in order."""

    @classmethod
    def setUpClass(cls):
        cls.system = None
        if os.geteuid() != 0:
            raise unittest.SkipTest("a fresh root needs root (chroot, mounts)")
        for tool in ("unshare", "nsenter", "chroot", "debootstrap"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"{tool} is missing "
                                        "(scripts/setup.sh --tests)")
        made = run([str(TOP / "scripts" / "debian-root.sh")])
        if made.returncode != 0:
            raise unittest.SkipTest("no fresh Debian root: " +
                                    made.stderr.strip().splitlines()[-1])
        base = pathlib.Path(made.stdout.strip())
        try:
            cls.system = FreshRoot(base, base.parent / "debian-12-archives")
        except RuntimeError as e:
            raise unittest.SkipTest(str(e))

    @classmethod
    def tearDownClass(cls):
        if cls.system is not None:
            cls.system.close()

    def check(self, command, timeout=900):
        r = self.system.run(command, timeout)
        self.assertEqual(r.returncode, 0,
                         f"{command}\n{r.stdout[-3000:]}{r.stderr[-3000:]}")
        return r.stdout

    def test_install_use_and_remove(self):
        s = self.system
        s.put(DEB, "/tmp/")
        s.put(SAMPLES, "/tmp/samples")
        self.check("apt-get -qq update")
        installed = self.check(f"apt-get install -y /tmp/{os.path.basename(DEB)}")
        print(next(line for line in installed.splitlines()
                   if "newly installed" in line), file=sys.stderr)
        self.assertEqual(self.check("dpkg-query -W -f='${Status}' plimber"),
                         "install ok installed")

        with self.subTest("plimber-cli"):
            self.assertEqual(self.check("plimber-cli --version").strip(),
                             f"plimber-cli {version_of(DEB)}")
            self.check("cd /tmp/samples && plimber-cli --yes --quiet -n 3 "
                       "*.log")
            with tempfile.TemporaryDirectory(prefix="plimber-deb-") as here:
                shutil.copytree(SAMPLES, f"{here}/samples")
                logs = sorted(str(p) for p in
                              pathlib.Path(here, "samples").glob("*.log"))
                subprocess.run([HOST_CLI, "--yes", "--quiet", "-n", "3",
                                *logs], check=True)
                expected = trees(f"{here}/samples")
            self.assertGreater(len(expected), len(logs))
            self.assertEqual(trees(s.path("/tmp/samples")), expected)

        with self.subTest("plimber"):
            self.assertEqual(
                self.check("QT_QPA_PLATFORM=offscreen plimber --version 2>/dev/null").strip(),
                f"plimber {version_of(DEB)}")
            # The window drawn: the libraries, the platform plugin and the
            # settings of an installed program, in the user's folder.
            self.check("mkdir /tmp/shots && cd /tmp && "
                       "QT_QPA_PLATFORM=offscreen plimber --screenshot /tmp/shots")
            self.assertTrue(list(s.path("/tmp/shots").glob("*.png")))
            self.assertTrue(s.path("/root/.config/plimber/qdv.ini").is_file())
            self.assertFalse(s.path("/usr/bin/qdv.ini").exists())

        self.check("apt-get remove -y plimber")
        self.assertNotEqual(
            self.system.run("dpkg-query -W -f='${Status}' plimber").stdout,
            "install ok installed")
        left = sorted(f for f in package_files(DEB)
                      if os.path.lexists(s.path(f)))
        self.assertEqual(left, [])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    HOST_CLI = os.path.abspath(sys.argv.pop(2))
    DEB = os.path.abspath(sys.argv.pop(1))
    unittest.main()
