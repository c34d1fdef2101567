#!/usr/bin/env python3
"""Huge inputs: converts logs of millions of lines and logs with one line of
50 MB through plimber-cli, checks every message file byte for byte, and
prints the time and the peak memory of each run against the log's size.

    scripts/huge_inputs.py [PLIMBER_CLI] [--lines N] [--line-mb M]

Not a test run by CTest: it takes a minute and measures, it does not judge
speed. It fails only when a message file is wrong or a run fails."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOMAIN = "forum.example"

BODY_TEXT = ("本文の行です。Japanese and ASCII text, 全角　空白も。".encode("cp932"))


def header(number, subject=b"subject"):
    return b"No. %03d AAA%05d  handle  %s" % (number, number, subject)


def date_line(number):
    return b"99/03/%02d 12:%02d %03d\x82\xd6" % (number % 28 + 1, number % 60,
                                              max(number - 1, 0))


def expected(number, subject, body_lines):
    date = b"%d Mar 1999 12:%02d" % (number % 28 + 1, number % 60)
    reply = b"%05d" % max(number - 1, 0)
    head = (b"From: handle  <AAA%05d@%s>\r\nSubject: %s\r\nDate: %s:00 +0900\r\n"
            b"Message-Id: <%05d>\r\nReferences: <%s>\r\n\r\n"
            % (number, DOMAIN.encode(), subject, date, number, reply))
    return head + b"".join(l + b"\r\n" for l in body_lines) + b"\r\n\r\n"


def many_lines(total_lines):
    """About `total_lines` lines in 600 messages; each body line differs."""
    messages = 600
    per = max(total_lines // messages - 2, 0)
    log, files = [b"banner line\r\n"], {}
    for n in range(1, messages + 1):
        body = [BODY_TEXT + b" %d/%d" % (n, i) for i in range(per)]
        log += [header(n), b"\r\n", date_line(n), b"\r\n"]
        log += [l + b"\r\n" for l in body]
        files["%05d.eml" % n] = expected(n, b"subject", body)
    return b"".join(log), files


def empty_lines(total_lines, end):
    """About `total_lines` lines in 600 messages, the body lines all empty
    and every line ended by `end`: the most lines a log of its size holds."""
    messages = 600
    per = max(total_lines // messages - 2, 0)
    log, files = [b"banner line" + end], {}
    for n in range(1, messages + 1):
        log += [header(n), end, date_line(n), end, end * per]
        files["%05d.eml" % n] = expected(n, b"subject", [b""] * per)
    return b"".join(log), files


def long_body_line(mb):
    line = (BODY_TEXT * (mb * 1024 * 1024 // len(BODY_TEXT) + 1))[:mb << 20]
    log = (header(1) + b"\r\n" + date_line(1) + b"\r\n" + line + b"\r\n" +
           header(2) + b"\r\n" + date_line(2) + b"\r\nlast\r\n")
    return log, {"00001.eml": expected(1, b"subject", [line]),
                 "00002.eml": expected(2, b"subject", [b"last"])}


def long_header_line(mb):
    # A subject of one word, so that it comes out as it stands.
    word = "件名".encode("cp932") + b"x"
    subject = (word * (mb * 1024 * 1024 // len(word) + 1))[:mb << 20]
    log = header(1, subject) + b"\r\n" + date_line(1) + b"\r\nbody\r\n"
    return log, {"00001.eml": expected(1, subject, [b"body"])}


def long_date_line(mb):
    tail = b" " * (mb << 20)
    log = header(1) + b"\r\n" + date_line(1) + tail + b"\r\nbody\r\n"
    return log, {"00001.eml": expected(1, b"subject", [b"body"])}


def measure(cli, name, log, files, work):
    folder = os.path.join(work, name.replace(" ", "-"))
    os.mkdir(folder)
    path = os.path.join(folder, "abc.log")
    with open(path, "wb") as f:
        f.write(log)
    lines = log.count(b"\n")
    del log
    # The tool's peak memory: it runs under a Python process of its own, so
    # that RUSAGE_CHILDREN there holds this one run only.
    probe = (f"import resource,subprocess,sys,time;t=time.time();"
             f"r=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL);"
             f"print(r.returncode,time.time()-t,"
             f"resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", probe, cli, "--yes", "--quiet",
                          path], capture_output=True, check=True, text=True)
    code, seconds, peak_kb = out.stdout.split()
    size = os.path.getsize(path)
    ok = code == "0"
    out_dir = os.path.join(folder, "abc")
    written = sorted(os.listdir(out_dir)) if os.path.isdir(out_dir) else []
    ok = ok and written == sorted(files)
    for fname, data in files.items():
        if not ok:
            break
        with open(os.path.join(out_dir, fname), "rb") as f:
            ok = f.read() == data
    shutil.rmtree(folder)
    peak = int(peak_kb) * 1024
    print(f"{name:18} {lines:>10,} lines {size / 2**20:8.1f} MB  "
          f"{float(seconds):6.2f} s  peak {peak / 2**20:8.1f} MB "
          f"({peak / size:4.2f} x the log)  "
          f"{'correct' if ok else 'WRONG'}", flush=True)
    return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli", nargs="?",
                        default=os.path.join(ROOT, "build", "default",
                                             "plimber-cli"))
    parser.add_argument("--lines", type=int, default=3_000_000)
    parser.add_argument("--line-mb", type=int, default=50)
    parser.add_argument("--empty-lines", type=int, default=10_000_000)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="plimber-huge-")
    try:
        ok = True
        for name, make in (("millions of lines", lambda: many_lines(args.lines)),
                           ("empty lines CR LF",
                            lambda: empty_lines(args.empty_lines, b"\r\n")),
                           ("empty lines LF",
                            lambda: empty_lines(args.empty_lines, b"\n")),
                           ("one long body line", lambda: long_body_line(args.line_mb)),
                           ("long header line", lambda: long_header_line(args.line_mb)),
                           ("long date line", lambda: long_date_line(args.line_mb))):
            log, files = make()
            ok = measure(args.cli, name, log, files, work) and ok
        return 0 if ok else 1
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
