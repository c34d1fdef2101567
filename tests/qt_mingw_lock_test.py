#!/usr/bin/env python3
"""scripts/qt-mingw.sh started twice at once on one cache: the second run
waits for the first, then takes the Qt it built; neither removes the other's
work. The source fetch and the build are stand-ins on PATH (a build that
takes two seconds and counts itself); everything else is the real script.

    qt_mingw_lock_test.py"""

import os
import pathlib
import shutil
import subprocess
import tempfile
import time
import unittest

TOP = pathlib.Path(__file__).resolve().parent.parent
SCRIPT = TOP / "scripts" / "qt-mingw.sh"

# Stand-ins for what fetches and builds Qt. The build appends a line to
# $STANDIN_LOG when it starts and when it ends; the install copies what the
# build made, and fails when that is gone.
STANDINS = {
    "apt-get": """#!/bin/sh
for arg; do [ "$arg" = source ] && touch qt6-base_0.dsc; done
exit 0
""",
    "dpkg-source": """#!/bin/sh
for last; do :; done
mkdir -p "$last"
""",
    "cmake": """#!/bin/sh
case "$1" in
  -S)
    build=$4
    mkdir -p "$build"
    for arg; do
      case "$arg" in -DCMAKE_INSTALL_PREFIX=*) echo "${arg#*=}" >"$build/prefix" ;; esac
    done ;;
  --build)
    echo "build start $$" >>"$STANDIN_LOG"
    sleep 2
    echo built >"$2/qt"
    echo "build end $$" >>"$STANDIN_LOG" ;;
  --install)
    prefix=$(cat "$2/prefix") || exit 1
    mkdir -p "$prefix" && cp "$2/qt" "$prefix/qt" ;;
esac
""",
}


class TwoRunsAtOnce(unittest.TestCase):
    def setUp(self):
        for tool in ("flock", "dpkg-query", "x86_64-w64-mingw32-g++-posix"):
            if shutil.which(tool) is None:
                self.skipTest(f"{tool} is missing (scripts/setup.sh --tests)")
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="plimber-qt-lock-"))
        self.addCleanup(shutil.rmtree, self.dir)
        bin_dir = self.dir / "bin"
        bin_dir.mkdir()
        for name, text in STANDINS.items():
            (bin_dir / name).write_text(text)
            (bin_dir / name).chmod(0o755)
        self.log = self.dir / "standin.log"
        self.log.touch()
        self.env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}",
                        PLIMBER_QT_CACHE=str(self.dir / "cache"),
                        STANDIN_LOG=str(self.log))

    def start(self):
        return subprocess.Popen([str(SCRIPT)], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)

    def wait_for_build_start(self):
        deadline = time.monotonic() + 60
        while "build start" not in self.log.read_text():
            self.assertLess(time.monotonic(), deadline,
                            "the first run never started its build")
            time.sleep(0.05)

    def test_second_run_waits_and_reuses_the_first_build(self):
        first = self.start()
        self.wait_for_build_start()
        second = self.start()
        results = [p.communicate(timeout=120) for p in (first, second)]
        for p, (out, err) in zip((first, second), results):
            self.assertEqual(p.returncode, 0, err)
        prefixes = [out.strip() for out, _ in results]
        self.assertEqual(prefixes[0], prefixes[1])
        prefix = pathlib.Path(prefixes[0])
        self.assertEqual((prefix / "qt").read_text(), "built\n")
        self.assertTrue((prefix / ".plimber-complete").exists())
        builds = [line for line in self.log.read_text().splitlines()
                  if line.startswith("build start")]
        self.assertEqual(len(builds), 1, self.log.read_text())
        self.assertIn("waiting for the other build", results[1][1])
        # The build folder is gone once the Qt is installed.
        cache = self.dir / "cache"
        self.assertEqual(sorted(p.name for p in cache.glob("qt-build-*")
                                if p.is_dir()), [])

    def test_run_after_a_finished_build_builds_nothing(self):
        out, err = self.start().communicate(timeout=120)
        again = subprocess.run([str(SCRIPT)], env=self.env, text=True,
                               capture_output=True, timeout=60)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, out)
        self.assertEqual(self.log.read_text().count("build start"), 1)


if __name__ == "__main__":
    unittest.main()
