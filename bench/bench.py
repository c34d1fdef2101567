#!/usr/bin/env python3
"""Whole-run benchmark of plimber-cli against the floor and two peers.

Run it through bench/run.sh, which builds what it needs. For each corpus
(small: 20 logs x 5,000 lines; large: 200 logs x 20,000 lines) every round
times, pair by pair, the floor next to each of

  plimber   plimber-cli --yes --full-auto -q -n 5 LOG...
  csplit    GNU csplit at the header lines, one call per log
  mailsplit git mailsplit on the same messages as one mbox per log

and records each tool's time as a ratio to the floor's time of the same
pair, so that the load of a shared machine cancels out. Every run writes
into fresh output folders; removing them, and the sync after it, is not
timed. Peak memory is the maximum resident set size that /usr/bin/time
reports. The scale section times plimber-cli and the floor on single logs
of 1, 2 and 4 million lines.
"""

import argparse
import hashlib
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
NAME_LENGTH = 5  # f0001.log -> folder f0001

CORPORA = {
    "small": (20, 5000),
    "large": (200, 20000),
}
# Processes of the parallel floor, as many as the workers it is set beside.
PARALLEL_FLOOR = 4
SCALE_LINES = [1_000_000, 2_000_000, 4_000_000]
# One log of about a gigabyte (45 MB a million lines).
GIGABYTE_LINES = 23_000_000
# The two logs converted side by side for the memory of kept logs.
SIDE_BY_SIDE_LINES = 1_000_000
# The body line of the message that is one line.
LONG_LINE_MB = 50


def default_jobs():
    """The workers plimber-cli takes when not told: one a core, at most
    eight (DefaultJobs)."""
    return min(os.cpu_count() or 1, 8)


def make_corpus(scratch, name, logs, lines, seed, mbox=True):
    """Generates the corpus once; a stamp of the generator and its arguments
    says whether an existing one can be reused."""
    folder = os.path.join(scratch, name)
    with open(os.path.join(HERE, "make_corpus.py"), "rb") as f:
        stamp = "%s %d %d %d %s" % (hashlib.sha256(f.read()).hexdigest(),
                                    logs, lines, seed, mbox)
    stamp_path = os.path.join(folder, "stamp")
    if os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return folder
    shutil.rmtree(folder, ignore_errors=True)
    args = [sys.executable, os.path.join(HERE, "make_corpus.py"),
            "--logs", str(logs), "--lines", str(lines), "--seed", str(seed)]
    if not mbox:
        args.append("--no-mbox")
    subprocess.run(args + [folder], check=True)
    with open(stamp_path, "w") as f:
        f.write(stamp)
    return folder


def files_in(folder, ext):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)
                  if n.endswith(ext))


class Tool:
    def __init__(self, name, argv, inputs):
        self.name = name
        self.argv = argv
        self.inputs = inputs  # the folder whose output folders to remove

    def clean(self):
        """Removes the output folders, then syncs, so that no write of one
        run is still under way in the next."""
        folders = [e.path for e in os.scandir(self.inputs)
                   if e.is_dir(follow_symlinks=False)]
        if folders:
            subprocess.run(["rm", "-rf", "--"] + folders, check=True)
        subprocess.run(["sync"], check=True)

    def run(self):
        """Times one run in fresh output folders, which are removed again
        right after it: (seconds, peak KiB); self.user is the CPU time it
        spent outside the kernel."""
        self.clean()
        with tempfile.NamedTemporaryFile("r") as report:
            argv = ["/usr/bin/time", "-f", "%M", "-o", report.name] + \
                self.argv
            start = time.perf_counter()
            child = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
            _, status, usage = os.wait4(child.pid, 0)
            seconds = time.perf_counter() - start
            child.returncode = os.waitstatus_to_exitcode(status)
            if child.returncode != 0:
                sys.exit("bench: %s failed with status %d" %
                         (self.name, child.returncode))
            peak = int(report.read().split()[-1])
        self.clean()
        # /usr/bin/time's own share is a millisecond at most.
        self.user = usage.ru_utime
        self.system = usage.ru_stime
        return seconds, peak


class Rerun(Tool):
    """A second run into the output folders a first run made, timed."""

    def run(self):
        self.clean()
        subprocess.run(self.argv, stdout=subprocess.DEVNULL, check=True)
        subprocess.run(["sync"], check=True)
        clean, self.clean = self.clean, lambda: None
        try:
            result = Tool.run(self)
        finally:
            self.clean = clean
        self.clean()
        return result


def tools_for(corpus, build, compare=None):
    logs_dir = os.path.join(corpus, "logs")
    logs = files_in(logs_dir, ".log")
    floor = Tool("floor", [os.path.join(build, "bench", "plimber-floor"),
                           str(NAME_LENGTH)] + logs, logs_dir)
    cli = [os.path.join(build, "plimber-cli"), "--yes", "--full-auto", "-n",
           str(NAME_LENGTH)]
    plimber = Tool("plimber", cli + ["-j", "1"] + logs, logs_dir)
    peers = [plimber, Rerun("plimber, re-run", cli + ["-j", "1"] + logs,
                            logs_dir)]
    for jobs in ("2", "4"):
        peers.append(Tool("plimber -j " + jobs, cli + ["-j", jobs] + logs,
                          logs_dir))
    peers.append(Tool("plimber -j default", cli + logs, logs_dir))
    peers.append(Rerun("plimber -j default, re-run", cli + logs, logs_dir))
    if compare:
        # Another plimber-cli, for instance an earlier build, in the same
        # rounds, so that the two are paired against one floor.
        other = [compare] + cli[1:]
        peers.append(Tool("compared -j 1", other + ["-j", "1"] + logs,
                          logs_dir))
        peers.append(Tool("compared -j default", other + logs, logs_dir))
    # The floor on the same split as four workers and as the default ones:
    # N processes, each on every Nth log.
    for n in sorted({PARALLEL_FLOOR, default_jobs()}):
        peers.append(Tool(parallel_floor_name(n),
                          parallel_floor(floor.argv[:2], logs, n), logs_dir))
    mbox_dir = os.path.join(corpus, "mbox")
    if os.path.isdir(mbox_dir):
        # One call per file, as each peer takes one input; the shell loop
        # costs a millisecond or two per log. The logs are named f0001.log
        # and so on, so the folder of a log's first five characters, as
        # plimber-cli makes it, is its name without ".log".
        csplit = (
            'for f in "$@"; do d="${f%.log}"; mkdir "$d" &&'
            ' csplit -s -z -f "$d/" -b %05d.eml "$f" "/^No\\. [0-9].[0-9]/"'
            ' "{*}" || exit 1; done')
        mailsplit = (
            'for f in "$@"; do d="${f%.mbox}"; mkdir "$d" &&'
            ' git mailsplit --keep-cr -d5 -o"$d" "$f" >/dev/null || exit 1;'
            ' done')
        peers.append(Tool("csplit", ["sh", "-c", csplit, "sh"] + logs,
                          logs_dir))
        peers.append(Tool("mailsplit", ["sh", "-c", mailsplit, "sh"] +
                          files_in(mbox_dir, ".mbox"), mbox_dir))
    return floor, peers


def parallel_floor_name(n):
    return "floor x%d processes" % n


def parallel_floor(argv, logs, n):
    """A shell command that runs the floor as `n` processes at once, each
    on every nth log."""
    parts = [logs[i::n] for i in range(n)]
    script = " ".join(
        "%s & p%d=$!;" % (" ".join(shlex.quote(a) for a in argv + q), i)
        for i, q in enumerate(parts) if q)
    script += " && ".join(" wait $p%d" % i for i, q in enumerate(parts) if q)
    return ["sh", "-c", script]


def spread(values):
    return "%.3f-%.3f" % (min(values), max(values))


def bench_corpus(name, corpus, build, rounds, compare=None):
    floor, peers = tools_for(corpus, build, compare)
    for tool in [floor] + peers:  # warm the page cache and the binaries
        tool.run()
    times = {t.name: [] for t in [floor] + peers}
    user = []
    peaks = {t.name: [] for t in [floor] + peers}
    ratios = {t.name: [] for t in peers}
    for r in range(rounds):
        for peer in peers:
            pair = (floor, peer) if r % 2 == 0 else (peer, floor)
            result = {}
            for tool in pair:
                result[tool.name] = tool.run()
                times[tool.name].append(result[tool.name][0])
                if tool.name == "plimber":
                    user.append(tool.user)
                peaks[tool.name].append(result[tool.name][1])
            ratios[peer.name].append(result[peer.name][0] /
                                     result[floor.name][0])
        print("  %s round %d/%d: %s" % (
            name, r + 1, rounds, ", ".join(
                "%s %.2fx" % (p.name, ratios[p.name][-1]) for p in peers)),
            file=sys.stderr)
    logs = files_in(os.path.join(corpus, "logs"), ".log")
    sizes = [os.path.getsize(f) for f in logs]
    rows = []
    for tool in [floor] + peers:
        t = times[tool.name]
        ratio = ratios.get(tool.name)
        rows.append("| %s | %d | %s | %.3f | %s | %s | %s | %.1f |" % (
            name, rounds, tool.name, statistics.median(t), spread(t),
            "%.2f" % statistics.median(ratio) if ratio else "1",
            spread(ratio) if ratio else "-",
            statistics.median(peaks[tool.name]) / 1024))
    summary = {
        "bytes": sum(sizes), "largest": max(sizes), "logs": len(logs),
        "plimber": statistics.median(times["plimber"]),
        "floor": statistics.median(times["floor"]),
        "peak": statistics.median(peaks["plimber"]),
        "user": statistics.median(user),
        "ratios": ratios,
    }
    return rows, summary


def start_peak(build):
    """The peak memory of plimber-cli doing nothing but start, in KiB."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name,
                        os.path.join(build, "plimber-cli"), "--version"],
                       check=True, stdout=subprocess.DEVNULL)
        return int(report.read().split()[-1])


def bench_scale(scratch, build, rounds):
    lines_rows = []
    for lines in SCALE_LINES:
        name = "one-%dk" % (lines // 1000)
        corpus = make_corpus(scratch, name, 1, lines, 7, mbox=False)
        floor, peers = tools_for(corpus, build)
        plimber = peers[0]
        plimber.run()
        floor.run()
        pt, ft, pk, pu = [], [], [], []
        for _ in range(rounds):
            seconds, peak = plimber.run()
            pt.append(seconds)
            pk.append(peak)
            pu.append(plimber.user)
            ft.append(floor.run()[0])
        size = os.path.getsize(files_in(os.path.join(corpus, "logs"),
                                        ".log")[0])
        lines_rows.append((lines, size, statistics.median(pt),
                           statistics.median(ft), statistics.median(pk),
                           statistics.median(pu)))
        shutil.rmtree(corpus)
    return lines_rows


class WithFiles(Tool):
    """A tool whose run also leaves files in the logs' folder (an mbox),
    which its clean removes with the output folders."""

    def __init__(self, name, argv, inputs, files):
        Tool.__init__(self, name, argv, inputs)
        self.files = files

    def clean(self):
        for path in self.files:
            if os.path.exists(path):
                os.remove(path)
        Tool.clean(self)


def paired(a, b, rounds, label):
    """Times `b` against `a`, pair by pair in alternating order: the ratios
    of b's time to a's, and each one's peak memory in KiB."""
    a.run(), b.run()
    ratios, peaks = [], {a.name: [], b.name: []}
    for r in range(rounds):
        pair = (a, b) if r % 2 == 0 else (b, a)
        result = {t.name: t.run() for t in pair}
        ratios.append(result[b.name][0] / result[a.name][0])
        for t in pair:
            peaks[t.name].append(result[t.name][1])
        print("  %s round %d/%d: %.2fx" % (label, r + 1, rounds, ratios[-1]),
              file=sys.stderr)
    return ratios, {k: statistics.median(v) for k, v in peaks.items()}


def ratio_text(ratios):
    return "%.2f x (%s)" % (statistics.median(ratios), spread(ratios))


def long_line_log(folder, mb):
    """A log whose first message's body is one line of `mb` MB of Japanese
    and ASCII text, and a short second message."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "f0001.log")
    text = "本文の行です。Japanese and ASCII text, 全角　空白も。".encode("cp932")
    line = (text * ((mb << 20) // len(text) + 1))[:mb << 20]
    with open(path, "wb") as f:
        f.write(b"No. 001 AAA00001  handle  subject\r\n99/03/01 12:00\r\n")
        f.write(line)
        f.write(b"\r\nNo. 002 AAA00002  handle  subject\r\n"
                b"99/03/02 12:01 001\x82\xd6\r\nlast\r\n")
    return path


def bench_outputs(scratch, build, rounds, summaries, compare=None,
                  gigabyte=True):
    """Every output beside the plain run, the default workers beside the
    floor as as many processes, the memory of logs converted before their
    turn and of a message of one huge line, and a log of a gigabyte: the
    rows of the table with their goals, for this build and the compared
    one."""
    builds = [("this", os.path.join(build, "plimber-cli"))]
    if compare:
        builds.append(("compared", compare))
    figures = {}  # (row, build) -> text
    jobs = default_jobs()
    cores = os.cpu_count() or 1

    large = summaries.get("large")
    if large:
        r = large["ratios"]
        floor_n = r.get(parallel_floor_name(jobs))
        for which, one, default in (
                ("this", "plimber", "plimber -j default"),
                ("compared", "compared -j 1", "compared -j default")):
            if one not in r:
                continue
            figures[("j1", which)] = ratio_text(r[one])
            figures[("default", which)] = "%s, the slowest round %.2f x" % (
                ratio_text(r[default]), max(r[default]))
            if floor_n:
                figures[("floor-n", which)] = ratio_text(
                    [d / f for d, f in zip(r[default], floor_n)])

    corpus = make_corpus(scratch, "large", *CORPORA["large"], 1)
    logs_dir = os.path.join(corpus, "logs")
    logs = files_in(logs_dir, ".log")
    mbox = os.path.join(logs_dir, "run.mbox")
    maildir = os.path.join(logs_dir, "maildir")
    for which, cli in builds:
        base = [cli, "--yes", "--full-auto", "-q", "-n", str(NAME_LENGTH)]
        plain = Tool("plain", base + logs, logs_dir)
        for row, extra in (("maildir", ["--maildir", maildir]),
                           ("mbox", ["--mbox", mbox]),
                           ("utf8", ["--utf-8"]),
                           ("mime", ["--mime"])):
            other = WithFiles(row, base + extra + logs, logs_dir, [mbox])
            ratios, _ = paired(plain, other, rounds, "%s %s" % (which, row))
            figures[(row, which)] = ratio_text(ratios)

    # What one folder that every message goes into costs at the least: the
    # floor as as many processes as workers, each message also written into
    # one folder, against the same without it.
    floor_argv = [os.path.join(build, "bench", "plimber-floor"),
                  str(NAME_LENGTH)]
    one_folder = os.path.join(logs_dir, "one-folder")
    ratios, _ = paired(
        Tool("floor", parallel_floor(floor_argv, logs, jobs), logs_dir),
        Tool("floor, also", parallel_floor(
            floor_argv + ["--also", one_folder], logs, jobs), logs_dir),
        rounds, "floor into one folder")
    figures[("one-folder", "this")] = ratio_text(ratios)

    # Logs converted side by side: each of them but the one whose turn it
    # is waits for its turn in the mbox.
    side = make_corpus(scratch, "side-by-side", 4, SIDE_BY_SIDE_LINES, 3,
                       mbox=False)
    side_dir = os.path.join(side, "logs")
    side_logs = files_in(side_dir, ".log")
    side_mbox = os.path.join(side_dir, "run.mbox")
    side_maildir = os.path.join(side_dir, "maildir")
    long_dir = os.path.join(scratch, "long-line")
    long_log = long_line_log(long_dir, LONG_LINE_MB)
    long_size = os.path.getsize(long_log)
    long_mbox = os.path.join(long_dir, "run.mbox")
    long_maildir = os.path.join(long_dir, "maildir")
    runs = max(1, rounds // 2)

    def peak(tool):
        return statistics.median(tool.run()[1] for _ in range(runs))

    for which, cli in builds:
        base = [cli, "--yes", "--full-auto", "-q", "-n", str(NAME_LENGTH)]
        for n in ("2", "4"):
            without = peak(Tool("plain", base + ["-j", n] + side_logs,
                                side_dir))
            for row, extra in (("side-mbox", ["--mbox", side_mbox]),
                               ("side-maildir", ["--maildir", side_maildir])):
                with_sink = peak(WithFiles(
                    row, base + ["-j", n] + extra + side_logs, side_dir,
                    [side_mbox]))
                figures[(row + n, which)] = "%.2f x (%.1f MiB against %.1f)" \
                    % (with_sink / without, with_sink / 1024, without / 1024)
        for row, extra in (
                ("long-plain", ["-j", "1"]),
                ("long-mbox", ["-j", "1", "--mbox", long_mbox]),
                ("long-mime", ["--mime"]),
                ("long-utf8", ["--utf-8", "--mbox", long_mbox,
                               "--maildir", long_maildir])):
            kib = peak(WithFiles(row, base + extra + [long_log], long_dir,
                                 [long_mbox]))
            figures[(row, which)] = "%.2f x (%.1f MiB)" % (
                kib * 1024 / long_size, kib / 1024)
    shutil.rmtree(long_dir)

    if gigabyte:
        big = make_corpus(scratch, "one-gigabyte", 1, GIGABYTE_LINES, 11,
                          mbox=False)
        floor, peers = tools_for(big, build, compare)
        tools = [p for p in peers if p.name in ("plimber", "compared -j 1")]
        for tool in [floor] + tools:
            tool.run()
        ratios = {t.name: [] for t in tools}
        peaks = {t.name: [] for t in tools}
        for r in range(3):
            for tool in tools:
                pair = (floor, tool) if r % 2 == 0 else (tool, floor)
                result = {t.name: t.run() for t in pair}
                ratios[tool.name].append(result[tool.name][0] /
                                         result[floor.name][0])
                peaks[tool.name].append(result[tool.name][1])
            print("  one gigabyte round %d/3: %s" % (r + 1, ", ".join(
                "%s %.2fx" % (k, v[-1]) for k, v in ratios.items())),
                file=sys.stderr)
        size = os.path.getsize(files_in(os.path.join(big, "logs"),
                                        ".log")[0])
        for which, name in (("this", "plimber"), ("compared", "compared -j 1")):
            if name in ratios:
                figures[("gigabyte", which)] = "%s, peak %.2f x the log" % (
                    ratio_text(ratios[name]),
                    statistics.median(peaks[name]) * 1024 / size)

    rows = [
        ("j1", "large corpus, `-j 1` against the floor", "within 1.05 x"),
        ("default", "large corpus, default workers (%d of %d cores) against "
         "the floor" % (jobs, cores), "at most 0.25 x in every round"),
        ("floor-n", "large corpus, default workers against the floor as %d "
         "processes" % jobs, "within 1.1 x"),
        ("maildir", "large corpus, `--maildir` against the plain run "
         "(default workers)", "within 1.5 x"),
        ("one-folder", "large corpus, the floor as %d processes with each "
         "message also written into one folder, against the same without: "
         "the least `--maildir` can cost" % jobs, "(a floor)"),
        ("mbox", "large corpus, `--mbox` against the plain run (default "
         "workers)", "within 1.15 x"),
        ("utf8", "large corpus, `--utf-8` against the plain run (default "
         "workers)", "within 1.2 x"),
        ("mime", "large corpus, `--mime` against the plain run (default "
         "workers)", "no more than the compared build's"),
    ]
    for n in ("2", "4"):
        rows += [
            ("side-mbox" + n, "4 logs of %.0f MB side by side, `-j %s`: peak "
             "with `--mbox` against without" % (
                 os.path.getsize(side_logs[0]) / 1e6, n), "within 1.2 x"),
            ("side-maildir" + n, "the same, peak with `--maildir` against "
             "without", "within 1.2 x")]
    rows += [
        ("long-plain", "a message whose body is one %d MB line: peak "
         "against the log, `-j 1`" % LONG_LINE_MB, "within 1.5 x"),
        ("long-mbox", "the same with `--mbox`, `-j 1`", "within 1.5 x"),
        ("long-mime", "the same with `--mime`", "within 1.5 x"),
        ("long-utf8", "the same with `--utf-8 --mbox --maildir`",
         "within 1.5 x"),
    ]
    if gigabyte:
        rows.append(("gigabyte", "one log of %d lines (about 1 GB) against "
                     "the floor, 3 rounds" % GIGABYTE_LINES, "within 1.1 x"))
    out = []
    for key, what, goal in rows:
        out.append("| %s | %s | %s | %s |" % (
            what, figures.get((key, "this"), "-"),
            figures.get((key, "compared"), "-"), goal))
    return out


def html_rows(label, pairs):
    """The rows of one build's pairs of runs: (seconds, peak KiB, CPU
    seconds) without --html and with it, round by round."""
    ratios = [h[0] / p[0] for p, h in pairs]
    cpu_ratios = [h[2] / p[2] for p, h in pairs]
    peak = [statistics.median(run[1] for run in side) for side in zip(*pairs)]
    cpu = [statistics.median(run[2] for run in side) for side in zip(*pairs)]
    return [
        "| %s, --html against the same run without it (default workers) "
        "| %.2f x (%s) | at most 2 x |" % (
            label, statistics.median(ratios), spread(ratios)),
        "| %s, CPU time (user and system) with --html against without "
        "| %.2f x (%s; %.1f s against %.1f s) | (what a shared machine's "
        "load moves least) |" % (
            label, statistics.median(cpu_ratios), spread(cpu_ratios),
            cpu[1], cpu[0]),
        "| %s, peak memory with --html against without | %.2f x (%.1f MiB "
        "against %.1f MiB) | at most 1.5 x |" % (
            label, peak[1] / peak[0], peak[1] / 1024, peak[0] / 1024),
    ]


def knows_option(cli, option):
    """Whether plimber-cli `cli` lists `option` in its --help."""
    shown = subprocess.run([cli, "--help"], capture_output=True, text=True)
    return option in shown.stdout + shown.stderr


def bench_html(scratch, build, rounds, compare=None):
    """The HTML archive: the large corpus with --html beside the same run
    without it, pair by pair (and so for the compared plimber-cli, in the
    same rounds); the small corpus's archive beside mhonarc on the same
    messages (an mbox of --mime --utf-8); and how long a search takes in
    Chromium in the large corpus's archive."""
    cli = [os.path.join(build, "plimber-cli"), "--yes", "--full-auto", "-q",
           "-n", str(NAME_LENGTH)]
    out = []
    large = make_corpus(scratch, "large", *CORPORA["large"], 1)
    logs_dir = os.path.join(large, "logs")
    logs = files_in(logs_dir, ".log")
    site = os.path.join(logs_dir, "site")
    builds = [("large corpus", cli)]
    # A compared build from before the archive has no --html to time.
    if compare and knows_option(compare, "--html"):
        builds.append(("compared, large corpus", [compare] + cli[1:]))
    tools = [(label, Tool("plimber", argv + logs, logs_dir),
              Tool("plimber --html", argv + ["--html", site] + logs,
                   logs_dir)) for label, argv in builds]
    for _, plain, html in tools:
        plain.run(), html.run()
    pairs = {label: [] for label, _, _ in tools}
    for r in range(rounds):
        for label, plain, html in tools:
            runs = {}
            for t in (plain, html) if r % 2 == 0 else (html, plain):
                seconds, peak = t.run()
                runs[t] = (seconds, peak, t.user + t.system)
            pairs[label].append((runs[plain], runs[html]))
            print("  %s, html round %d/%d: %.2fx" % (
                label, r + 1, rounds, runs[html][0] / runs[plain][0]),
                file=sys.stderr)
    for label, _, _ in tools:
        out += html_rows(label, pairs[label])

    small = make_corpus(scratch, "small", *CORPORA["small"], 1)
    small_logs_dir = os.path.join(small, "logs")
    small_logs = files_in(small_logs_dir, ".log")
    mbox = os.path.join(scratch, "small-utf8.mbox")
    subprocess.run(cli + ["--mime", "--utf-8", "--mbox", mbox] + small_logs,
                   check=True, stdout=subprocess.DEVNULL)
    Tool("plimber", [], small_logs_dir).clean()
    mhonarc_dir = os.path.join(scratch, "mhonarc")
    small_html = Tool("plimber --html", cli + [
        "--html", os.path.join(small_logs_dir, "site")] + small_logs,
        small_logs_dir)
    mhonarc = Tool("mhonarc", [
        "sh", "-c", 'rm -rf "$1" && mkdir "$1" && mhonarc -quiet -outdir '
        '"$1" "$2"', "sh", mhonarc_dir, mbox], scratch)
    mhonarc.clean = lambda: None
    times = {"html": [], "mhonarc": []}
    for r in range(max(1, rounds // 2)):
        times["html"].append(small_html.run()[0])
        times["mhonarc"].append(mhonarc.run()[0])
    shutil.rmtree(mhonarc_dir, ignore_errors=True)
    speedup = statistics.median(times["mhonarc"]) / statistics.median(
        times["html"])
    out.append("| small corpus, mhonarc's time against plimber --html's "
               "(%.2f s against %.3f s) | %.0f x faster | at least 50 x "
               "faster |" % (statistics.median(times["mhonarc"]),
                             statistics.median(times["html"]), speedup))

    # A search in the large corpus's archive, in one log's pages and in the
    # list of every log (which loads the logs' search data one by one).
    subprocess.run(cli + ["--html", site] + logs, check=True,
                   stdout=subprocess.DEVNULL)
    first = sorted(n for n in os.listdir(site)
                   if os.path.isdir(os.path.join(site, n)))[0]
    browser = os.path.join(HERE, "..", "tests", "browser")
    if not os.path.isdir(os.path.join(browser, "node_modules")):
        out.append("| search in Chromium | not timed: the browser tests' "
                   "packages are missing (scripts/setup.sh --tests) | |")
        Tool("plimber", [], logs_dir).clean()
        return out
    timed = subprocess.run(
        ["node", os.path.join(browser, "archive_test.mjs"), "--time", site,
         "種まき", first + "/index.html", "index.html"],
        capture_output=True, text=True)
    if timed.returncode != 0:
        print(timed.stderr, file=sys.stderr)
        out.append("| search in Chromium | not timed: the browser failed "
                   "(its words are above the table) | |")
    for line in timed.stdout.splitlines():
        t = json.loads(line)
        goal = "at most 300 ms" if t["page"] != "index.html" else \
            "(every log's data loaded in turn)"
        out.append("| search \"%s\" in Chromium on %s: %d matches shown | "
                   "%d ms (again: %d ms) | %s |" % (
                       t["word"], t["page"], t["matches"], t["first_ms"],
                       t["again_ms"], goal))
    Tool("plimber", [], logs_dir).clean()
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--scratch", required=True,
                        help="folder for the corpora and output, on the "
                        "disk to measure")
    parser.add_argument("--rounds", type=int, default=5,
                        help="rounds for the large corpus and (halved) the "
                        "single logs")
    parser.add_argument("--small-rounds", type=int, default=15)
    parser.add_argument("--corpora", default="small,large")
    parser.add_argument("--no-scale", action="store_true")
    parser.add_argument("--no-micro", action="store_true")
    parser.add_argument("--no-html", action="store_true")
    parser.add_argument("--no-outputs", action="store_true",
                        help="leave out the outputs beside the plain run "
                        "and the memory shapes")
    parser.add_argument("--no-gigabyte", action="store_true",
                        help="leave out the log of a gigabyte")
    parser.add_argument("--keep", action="store_true",
                        help="keep the generated corpora for the next run")
    parser.add_argument("--compare", metavar="PLIMBER_CLI",
                        help="also time this plimber-cli (-j 1 and the "
                        "default) in the same rounds")
    args = parser.parse_args()
    os.makedirs(args.scratch, exist_ok=True)
    out = []

    out.append("## Whole runs (times in seconds, peak memory in MiB)\n")
    out.append("| corpus | rounds | tool | median s | min-max s "
               "| x floor (median) | x floor (min-max) | peak MiB |")
    out.append("|---|---|---|---|---|---|---|---|")
    summaries = {}
    for name in filter(None, args.corpora.split(",")):
        logs, lines = CORPORA[name]
        corpus = make_corpus(args.scratch, name, logs, lines, 1)
        rows, summaries[name] = bench_corpus(
            name, corpus, args.build,
            args.small_rounds if name == "small" else args.rounds,
            args.compare)
        out += rows
        print("\n".join(rows), file=sys.stderr)
    out.append("")
    start = start_peak(args.build)
    out.append("- plimber-cli's own peak memory, converting nothing: %.1f "
               "MiB" % (start / 1024))
    for name, s in summaries.items():
        out.append("- %s: %d logs, %.1f MB, largest log %.2f MB; plimber "
                   "peak %.1f MiB, %.2f MiB above its own = %.2f x the "
                   "largest log" % (
                       name, s["logs"], s["bytes"] / 1e6, s["largest"] / 1e6,
                       s["peak"] / 1024, (s["peak"] - start) / 1024,
                       (s["peak"] - start) * 1024 / s["largest"]))
    if "small" in summaries and "large" in summaries:
        small, large = summaries["small"], summaries["large"]
        out.append("- small to large: %.1f x the bytes, plimber %.1f x the "
                   "time (its CPU time outside the kernel %.1f x; the floor "
                   "%.1f x), peak memory %.2f x (the largest log %.1f x)" % (
                       large["bytes"] / small["bytes"],
                       large["plimber"] / small["plimber"],
                       large["user"] / small["user"],
                       large["floor"] / small["floor"],
                       large["peak"] / small["peak"],
                       large["largest"] / small["largest"]))

    if not args.no_scale:
        scale_rounds = max(1, (args.rounds + 1) // 2)
        rows = bench_scale(args.scratch, args.build, scale_rounds)
        out.append("\n## One log, growing (median of %d runs)\n" %
                   scale_rounds)
        out.append("| lines | MB | plimber s | floor s | x floor | s per "
                   "million lines | user s per million lines | peak MiB "
                   "| peak / log size |")
        out.append("|---|---|---|---|---|---|---|---|---|")
        for lines, size, pt, ft, pk, pu in rows:
            out.append("| %d | %.1f | %.3f | %.3f | %.2f | %.3f | %.3f | "
                       "%.1f | %.2f |" % (
                           lines, size / 1e6, pt, ft, pt / ft,
                           pt / (lines / 1e6), pu / (lines / 1e6),
                           pk / 1024, pk * 1024 / size))

    if not args.no_outputs:
        out.append("\n## Every output beside the plain run (median and range "
                   "of %d rounds; the load: %s)\n" % (
                       args.rounds, " ".join("%.1f" % l
                                             for l in os.getloadavg())))
        out.append("| what | this build | compared build | goal |")
        out.append("|---|---|---|---|")
        rows = bench_outputs(args.scratch, args.build, args.rounds,
                             summaries, args.compare,
                             gigabyte=not args.no_gigabyte)
        out += rows
        print("\n".join(rows), file=sys.stderr)

    if not args.no_html:
        out.append("\n## The HTML archive (median of %d rounds)\n" %
                   args.rounds)
        out.append("| what | figure | goal |")
        out.append("|---|---|---|")
        rows = bench_html(args.scratch, args.build, args.rounds,
                          args.compare)
        out += rows
        print("\n".join(rows), file=sys.stderr)

    if not args.no_micro:
        corpus = make_corpus(args.scratch, "large", *CORPORA["large"], 1)
        log = files_in(os.path.join(corpus, "logs"), ".log")[0]
        micro = subprocess.run(
            [os.path.join(args.build, "bench", "plimber-core-bench"),
             "--benchmark_color=false", log],
            check=True, capture_output=True, text=True).stdout
        out.append("\n## Hot paths, on %s\n" % os.path.basename(log))
        out.append("```\n" + micro.rstrip() + "\n```")

    if not args.keep:
        shutil.rmtree(args.scratch)
    text = "\n".join(out) + "\n"
    print(text)
    with open(os.path.join(args.build, "bench-results.md"), "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
