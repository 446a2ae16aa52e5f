#!/usr/bin/env python3
"""The program's start-up next to a minimal curses program's: the time to the first frame.

Every run is a fresh process on a pseudo-terminal of 80 x 25 cells (TERM as --term, LANG
C.UTF-8), started with posix_spawn in a session of its own. A run is timed from just before the
spawn to the last byte of its first frame: the first output after which the terminal stays quiet
for --quiet seconds (both programs then wait for a key and write nothing more). The run then
gets F10, which ends both (the title screen's eXit; any key for the reference), and its exit
status must be 0. The first frame must hold its own mark ("Continue" on the title screen, "A
FIRST FRAME" for the reference), or the run stops.

The programs and the reference run alternately, one run of each a round, their order turned
every round; the result is each program's median time and the median of its per-round ratios
(program / reference). Several programs (--program LABEL=PATH) are measured in the same rounds,
such as two builds of the same source.
"""

import argparse
import datetime
import fcntl
import json
import os
import select
import statistics
import struct
import sys
import termios
import time

from bench_support import git_commit, loadavg, log

F10 = b"\x1b[21~"
MARKS = {"reference": b"A FIRST FRAME"}
PROGRAM_MARK = b"ontinue"  # "Continue" with its access key in a colour of its own


def run_once(argv, cwd, env, mark, quiet):
    """One fresh process on a new pseudo-terminal: ns to the end of its first frame."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    actions = [(os.POSIX_SPAWN_DUP2, slave, fd) for fd in (0, 1, 2)]
    actions.append((os.POSIX_SPAWN_CLOSE, master))
    old_cwd = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
    finally:
        os.chdir(old_cwd)
    os.close(slave)
    seen = b""
    last = None
    try:
        while True:
            ready, _, _ = select.select([master], [], [], quiet if last else 10)
            if not ready:
                if last is None:
                    raise SystemExit(f"{argv[0]} wrote nothing in 10 s")
                break
            chunk = os.read(master, 65536)
            if not chunk:
                break
            last = time.perf_counter_ns()
            seen += chunk
        if mark not in seen:
            raise SystemExit(f"{argv[0]}: the first frame lacks {mark!r}:\n{seen[-400:]!r}")
        os.write(master, F10)
        deadline = time.monotonic() + 10
        while True:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    if not os.read(master, 65536):
                        break
                except OSError:  # the slave side closed: the process has ended
                    break
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                pid = None
                break
            if time.monotonic() > deadline:
                raise SystemExit(f"{argv[0]} did not end after F10")
    finally:
        os.close(master)
    if pid is not None:
        _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{argv[0]} ended with {os.waitstatus_to_exitcode(status)}")
    return last - start


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", action="append", required=True, metavar="LABEL=PATH",
                        help="a build of roamr to time (repeatable)")
    parser.add_argument("--reference", required=True, help="the minimal curses program")
    parser.add_argument("--cwd", default=".", help="the folder the programs start in")
    parser.add_argument("--rounds", type=int, default=41)
    parser.add_argument("--warmup", type=int, default=3, help="untimed rounds first")
    parser.add_argument("--quiet", type=float, default=0.05,
                        help="seconds without output that end the first frame")
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--cpus", help="run every process on these CPUs (e.g. 0,1)")
    parser.add_argument("--out", help="write the figures to this JSON file")
    args = parser.parse_args()

    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    env = {"PATH": "/usr/bin:/bin", "TERM": args.term, "LANG": "C.UTF-8",
           "HOME": os.environ.get("HOME", "/tmp")}
    runs = [("reference", [os.path.abspath(args.reference)], MARKS["reference"])]
    for entry in args.program:
        label, _, path = entry.partition("=")
        runs.append((label, [os.path.abspath(path)], PROGRAM_MARK))

    times = {label: [] for label, _, _ in runs}
    ratios = {label: [] for label, _, _ in runs[1:]}
    for round_number in range(args.warmup + args.rounds):
        order = runs if round_number % 2 == 0 else list(reversed(runs))
        got = {label: run_once(argv, args.cwd, env, mark, args.quiet)
               for label, argv, mark in order}
        if round_number < args.warmup:
            continue
        for label, ns in got.items():
            times[label].append(ns)
        for label in ratios:
            ratios[label].append(got[label] / got["reference"])

    result = {
        "when": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": git_commit(), "loadavg": loadavg(), "rounds": args.rounds, "term": args.term,
        "quiet_s": args.quiet, "cpus": args.cpus,
        "median_ms": {label: statistics.median(v) / 1e6 for label, v in times.items()},
        "median_ratio": {label: statistics.median(v) for label, v in ratios.items()},
        "ratio_quartiles": {label: statistics.quantiles(v, n=4) for label, v in ratios.items()},
    }
    ref_ms = result["median_ms"]["reference"]
    print(f"first frame, median of {args.rounds} rounds (TERM={args.term}):")
    print(f"  {'reference':<20} {ref_ms:7.2f} ms")
    for label in ratios:
        q = result["ratio_quartiles"][label]
        print(f"  {label:<20} {result['median_ms'][label]:7.2f} ms   ratio "
              f"{result['median_ratio'][label]:.3f} (quartiles {q[0]:.3f}-{q[2]:.3f})")
    if args.out:
        with open(args.out, "w") as f:
            json.dump(result, f, indent=1)
        log(f"figures written to {args.out}")


if __name__ == "__main__":
    sys.exit(main())
