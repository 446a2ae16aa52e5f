#!/usr/bin/env python3
"""The scan next to what a user would run instead, as whole processes, side by side.

For every data file size and two stated page-cache states, it runs the program's search and a
reference alternately (one pair a round, the order swapped every round), on the headless backend
and in a real terminal (a private tmux server), and reports the medians and the median of the
per-pair ratios (program / reference, below 1 means the program is faster). Every round starts
the program as a new process, in the terminal too, so the first search's costs are in every
figure.

Cache states, set before every run on every file either side of the pair reads:
  cold  each file synced, then its pages dropped (posix_fadvise DONTNEED): cold with respect to
        the page cache only; the executables and libraries, the kernel's other caches and the
        disk's own cache are left as they are
  warm  each file read through until all of it is in the page cache
Neither changes a file or its time of change, so the sidecar still matches its data file. The
share of each file in the page cache after setting it is recorded.

The program runs with the column sidecar ROAMR.RLX that roamr-data writes beside the data file
("sidecar") and with the data file alone ("no sidecar").

Searches and their references:
  city  CA-Los Angeles, 10 miles, MUSEUM: against `cat FILE` (output to /dev/null), a read()
        loop and a loop touching one byte of every mapped record (these three select nothing:
        they are the floor of reading the data file), the floor loop (C, one pass over the
        sidecar's entries with the same test), and SQLite 3 on the same listings with a full
        scan, with an index on (latitude, longitude), and with an R*Tree on the coordinates
        joined with a table of the listings' subjects, all with the program's single-precision
        box.
  name  the name search for each of NAME_TEXTS (a selective text, a common word, one letter):
        against `rg -c -F TEXT` on a file of the names, one a line, and SQLite 3's LIKE on the
        name column (made case-sensitive, as the program's search is).
Every count is checked against the program's, before any time is taken and in every timed run; a
difference stops the run. In the terminal a round starts roamr anew in a new window, goes to the
geography form by keys, sets the cache state, and times from the Alt+S key to the result on
screen; the references are timed from their start to their exit, writing to the terminal (cat is
left out there: it would copy the binary file onto the screen).

Sizes of LARGE listings and more are generated for their rounds and deleted after them (about 1.5
kB a listing with the database), and skipped with a message when the disk has not room for them.

The figures go to a JSON file (--out) that a later run compares with (--compare).
"""

import argparse
import datetime
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_support import (build_flags, evict, git_commit, link_into, loadavg, log, quote,
                           read_through)

CITY = ["CA-Los Angeles", "34.05", "118.24", "LOW", "MUSEUM"]
NAME_TEXTS = ["HARBOR MUSEUM", "ZOO", "A"]
# The criteria form's keys for the city search: "C" jumps to the California rows, Los Angeles is
# 17 below; the range options go in tab order (100, 50, 10 miles); "M" twice reaches MUSEUM.
CITY_KEYS = ["C"] + ["Down"] * 17 + ["Tab", "Down", "Tab", "M", "M"]
STATES = ("cold", "warm")
VARIANTS = ("sidecar", "no-sidecar")
LARGE = 16_000_000
# Bytes a listing of each file at most, measured on generated files and rounded up (the
# sidecar with its names column), for the free-space check.
BYTES_PER_LISTING = {"rl": 1009, "rlx": 60, "db": 420, "names": 48}
TEMPORARY_BYTES_PER_LISTING = 420  # the database is loaded beside its old copy


TOOL = None  # bench_tool of the benchmark build, set by main


def run_timed(argv, stdout_path=None):
    """Runs argv as one process; returns (wall ns, peak RSS KiB, stdout text).

    bench_tool timed starts it and takes both figures: a child started from this Python
    process would carry its memory into the child's peak until the exec."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryDirectory() as work:
        figures = os.path.join(work, "timed")
        if stdout_path is None:
            actions = [(os.POSIX_SPAWN_DUP2, out.fileno(), 1)]
        else:
            actions = [(os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY, 0)]
        launcher = [TOOL, "timed", figures, *argv]
        pid = os.posix_spawn(TOOL, launcher, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise SystemExit(f"bench_tool timed {argv[0]} failed: status {status}")
        with open(figures) as f:
            ns, rss, code = (int(x) for x in f.read().split())
        if code not in (0, 1):  # rg -c says 1 for no match
            raise SystemExit(f"{quote(argv)} failed: exit status {code}")
        out.seek(0)
        return ns, rss, out.read().decode(errors="replace")


def first_int(text):
    match = re.search(r"-?\d+", text)
    return int(match.group(0)) if match else None


def tool_out(args, *argv):
    return subprocess.run([args.tool, *argv], check=True, capture_output=True,
                          text=True).stdout.strip()


class Files:
    """The data of one size: the listing file, its sidecar, the names file and the database."""

    def __init__(self, args, size):
        self.args = args
        self.size = size
        base = os.path.join(args.data, f"listings-{size}")
        self.rl = base + ".rl"
        self.rlx = base + ".rlx"  # the column sidecar that roamr-data writes beside the file
        self.names = base + ".names"
        self.db = base + ".db"
        # Where the program runs: ROAMR.RL and ROAMR.RLX as links to the files, and a folder
        # with ROAMR.RL alone, where it reads the listings themselves.
        self.folder = {"sidecar": base + ".run", "no-sidecar": base + ".scan"}

    def all(self):
        return [self.rl, self.rlx, self.names, self.db]

    def program_files(self, variant):
        return [self.rl, self.rlx] if variant == "sidecar" else [self.rl]

    def bytes_present(self):
        return sum(os.path.getsize(p) for p in self.all() if os.path.exists(p))

    def bytes_needed(self):
        """What this size takes on disk at most while it is made, less what is already there."""
        total = self.size * (sum(BYTES_PER_LISTING.values()) + TEMPORARY_BYTES_PER_LISTING)
        return max(0, int(total * 1.1) - self.bytes_present())

    def stale(self, path):
        return not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(self.rl)

    def db_has_rtree(self):
        if self.stale(self.db):
            return False
        out = subprocess.run(["sqlite3", self.db, "SELECT count(*) FROM sqlite_master WHERE "
                              "name IN ('listings_box', 'listing_subjects')"],
                             capture_output=True, text=True).stdout
        return first_int(out) == 2

    def make(self):
        args = self.args
        if not os.path.exists(self.rl):
            log(f"generating {self.rl}")
            subprocess.run([args.roamr_data, "generate", str(self.size), "-o", self.rl, "--seed",
                            "1"], check=True, stdout=subprocess.DEVNULL)
        if self.stale(self.rlx):
            log(f"indexing {self.rl}")
            subprocess.run([args.roamr_data, "index", self.rl], check=True)
        if self.stale(self.names):
            log(f"writing the names of {self.rl}")
            subprocess.run([args.tool, "names-dump", self.rl, self.names + ".part"], check=True)
            os.replace(self.names + ".part", self.names)
        if not self.db_has_rtree():
            log(f"loading {self.db}")
            subprocess.run([args.tool, "sqlite-load", self.rl, self.db + ".part"], check=True)
            os.replace(self.db + ".part", self.db)
        for variant, folder in self.folder.items():
            os.makedirs(folder, exist_ok=True)
            links = {"ROAMR.RL": self.rl}
            if variant == "sidecar":
                links["ROAMR.RLX"] = self.rlx
            for name, target in links.items():
                link_into(folder, name, target)

    def delete(self):
        for path in self.all():
            if os.path.exists(path):
                os.remove(path)
        for folder in self.folder.values():
            shutil.rmtree(folder, ignore_errors=True)


def resident(args, paths):
    out = tool_out(args, "resident", *paths).split()
    return dict(zip(paths, (float(x) for x in out)))


def put_in_state(args, paths, state):
    """Puts every file of `paths` in the cache state; returns each one's share in the cache."""
    shares = resident(args, paths)
    for attempt in range(5):
        wrong = [p for p, share in shares.items()
                 if (share > 0.001 if state == "cold" else share < 0.999)]
        if not wrong:
            break
        if attempt:
            time.sleep(0.2)  # pages still being written back are kept: try again
        for path in wrong:
            if state == "cold":
                evict(path)
            else:
                read_through(path)
        shares.update(resident(args, wrong))
    limit_ok = all(s <= 0.01 if state == "cold" else s >= 0.99 for s in shares.values())
    if not limit_ok:
        raise SystemExit(f"cannot put the files in the {state} state: {shares}")
    return {os.path.basename(p): s for p, s in shares.items()}


class Search:
    """One search of the program with its references: (name, argv, files, selects)."""

    def __init__(self, kind, text, program_args, refs):
        self.kind = kind
        self.text = text
        self.label = kind if kind == "city" else f"name {text}"
        self.program_args = program_args
        self.refs = refs


def searches(args, files):
    sql = {plan: tool_out(args, "city-sql", *CITY[1:], plan) for plan in ("full", "index",
                                                                           "rtree")}
    floor = tool_out(args, "floor-args", files.rl, files.rlx, *CITY[1:]).split()
    city = Search("city", None, ["city", *CITY], [
        ("cat", ["cat", files.rl], [files.rl], False),
        ("read() loop", [args.tool, "read-loop", files.rl], [files.rl], False),
        ("touch one byte per record", [args.tool, "touch-records", files.rl], [files.rl], False),
        ("floor loop on the sidecar", [args.floor_loop, files.rlx, *floor], [files.rlx], True),
        ("sqlite3 full scan", ["sqlite3", files.db, sql["full"]], [files.db], True),
        ("sqlite3 (lat, lon) index", ["sqlite3", files.db, sql["index"]], [files.db], True),
        ("sqlite3 R*Tree + subjects", ["sqlite3", files.db, sql["rtree"]], [files.db], True),
    ])
    found = [city]
    if not args.name_search:
        return found
    for text in NAME_TEXTS:
        like = text.replace("'", "''")
        found.append(Search("name", text, ["name", text], [
            ("rg -c -F on the names", ["rg", "-c", "-F", "--no-config", text, files.names],
             [files.names], True),
            ("sqlite3 LIKE on the name", ["sqlite3", files.db, "PRAGMA case_sensitive_like=ON; "
                                          f"SELECT count(*) FROM listings WHERE name_text LIKE "
                                          f"'%{like}%';"], [files.db], True),
        ]))
    return found


def program_argv(args, files, search, variant):
    return [args.search_once, files.folder[variant], *search.program_args]


def check_counts(args, files, found):
    """The program's count of every search, the same with every variant and every reference."""
    counts = {}
    for search in found:
        got = {v: first_int(run_timed(program_argv(args, files, search, v))[2])
               for v in args.variants}
        expected = got[args.variants[0]]
        for name, argv, _, selects in search.refs:
            if selects:
                got[name] = first_int(run_timed(argv)[2])
        wrong = {k: v for k, v in got.items() if v != expected}
        if wrong:
            raise SystemExit(f"{files.size} listings, {search.label}: the counts differ: {got}; "
                             "no times are reported")
        counts[search.label] = expected
    return counts


def expect_count(what, got, expected):
    if got != expected:
        raise SystemExit(f"{what} counted {got}, not {expected}: no times are reported")


def summarise(program_ns, reference_ns, listings):
    ratios = [p / r for p, r in zip(program_ns, reference_ns)]
    p = statistics.median(program_ns)
    return {
        "program_ms": [round(x / 1e6, 3) for x in program_ns],
        "reference_ms": [round(x / 1e6, 3) for x in reference_ns],
        "program_median_ms": round(p / 1e6, 3),
        "reference_median_ms": round(statistics.median(reference_ns) / 1e6, 3),
        "ratio_median": round(statistics.median(ratios), 3),
        "ratio_min": round(min(ratios), 3),
        "ratio_max": round(max(ratios), 3),
        "program_ns_per_listing": round(p / listings, 2),
    }


def pair_rounds(args, run_program, run_reference, prepare):
    """Rounds of one program run and one reference run, the order swapped every round, each run
    after `prepare` has put its files in the state; returns both lists of (ns, rss)."""
    program, reference = [], []
    for round_number in range(args.rounds):
        order = [(run_program, program), (run_reference, reference)]
        if round_number % 2:
            order.reverse()
        for run, into in order:
            prepare()
            into.append(run())
    return program, reference


def row_of(mode, variant, search, name, program, reference, size, count, selects):
    return {"mode": mode, "program": variant, "search": search.label, "reference": name,
            "matches": count, "counts_equal": True if selects else None,
            "program_peak_rss_kb": max(r for _, r in program),
            "reference_peak_rss_kb": max(r for _, r in reference),
            **summarise([n for n, _ in program], [n for n, _ in reference], size)}


def measure_headless(args, files, found, state, counts):
    rows = []
    for variant in args.variants:
        for search in found:
            expected = counts[search.label]
            for name, argv, ref_files, selects in search.refs:
                paths = sorted(set(files.program_files(variant) + ref_files))

                def run_program():
                    ns, rss, out = run_timed(program_argv(args, files, search, variant))
                    expect_count(f"the program ({variant}, {search.label})", first_int(out),
                                 expected)
                    return ns, rss

                def run_reference():
                    # Output to a file, not /dev/null, where a grep may stop at the first match;
                    # cat's copy goes to /dev/null, as a user's would.
                    ns, rss, out = run_timed(argv, os.devnull if name == "cat" else None)
                    if selects:
                        expect_count(name, first_int(out), expected)
                    return ns, rss

                program, reference = pair_rounds(args, run_program, run_reference,
                                                 lambda: put_in_state(args, paths, state))
                rows.append(row_of("headless", variant, search, name, program, reference,
                                   files.size, expected, selects))
                log(f"  headless {variant:10} {search.label:18} {name:28} "
                    f"ratio {rows[-1]['ratio_median']}")
    return rows


class Terminal:
    """A private tmux server, 80 x 25: a new window with a new roamr for every round, and a window
    where the references run, writing to the terminal."""

    def __init__(self, args, size):
        self.args = args
        self.socket = f"wfx-compare-{os.getpid()}-{size}"
        self.work = tempfile.mkdtemp(prefix="wfx-compare-")
        self.rounds = 0
        self.term = "tmux-256color"
        if subprocess.run(["infocmp", self.term], capture_output=True).returncode != 0:
            self.term = "screen-256color"
        self.tm("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sleep 86400", ";",
                "set", "-s", "escape-time", "10", ";", "set", "-g", "default-terminal", self.term,
                ";", "set", "-g", "default-size", "80x25")
        self.tm("new-window", "-d", "-t", "main", "-n", "ref", "-e", f"TERM={self.term}",
                "sleep 86400")

    def tm(self, *argv):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *argv], check=True,
                              capture_output=True, text=True).stdout

    def screen(self, window):
        return self.tm("capture-pane", "-p", "-t", f"main:{window}")

    def wait_text(self, window, text, seconds=30):
        deadline = time.monotonic() + seconds
        while text not in self.screen(window):
            if time.monotonic() > deadline:
                raise SystemExit(f"the terminal never showed {text!r}:\n{self.screen(window)}")
            time.sleep(0.02)

    def keys(self, window, *keys):
        for key in keys:
            self.tm("send-keys", "-t", f"main:{window}", key)
            time.sleep(0.03)

    def start_program(self, folder):
        """A new roamr in a new window, on the geography form with the criteria set."""
        self.rounds += 1
        window = f"run{self.rounds}"
        paths = {k: os.path.join(self.work, f"{k}{self.rounds}") for k in ("go", "rss", "bytes")}
        open(paths["bytes"], "wb").close()
        script = os.path.join(self.work, f"run{self.rounds}.sh")
        with open(script, "w") as f:
            f.write(f"while [ ! -e {shlex.quote(paths['go'])} ]; do sleep 0.01; done\n"
                    f"cd {shlex.quote(folder)} && exec /usr/bin/time -f %M -o "
                    f"{shlex.quote(paths['rss'])} {shlex.quote(self.args.roamr)} --sound=off\n")
        self.tm("new-window", "-d", "-t", "main", "-n", window, "-e", f"TERM={self.term}",
                "-e", "LANG=C.UTF-8", "-e", "LC_ALL=", f"sh {shlex.quote(script)}")
        self.tm("pipe-pane", "-t", f"main:{window}", "-O", f"cat > {shlex.quote(paths['bytes'])}")
        open(paths["go"], "w").close()
        self.wait_text(window, "Continue")
        self.keys(window, "Enter")
        self.wait_text(window, "TYPE OF SEARCH")
        self.keys(window, "Enter")
        self.wait_text(window, "SELECT WITH GEOGRAPHY")
        self.keys(window, *CITY_KEYS)
        time.sleep(0.3)
        return window, paths

    def search(self, window, paths):
        """The city search from the key to the result: (ns, terminal bytes, count shown)."""
        with open(paths["bytes"], "rb") as f:
            f.seek(0, os.SEEK_END)
            before = f.tell()
            start = time.perf_counter_ns()
            self.tm("send-keys", "-t", f"main:{window}", "M-s")
            seen = b""
            deadline = time.monotonic() + 600
            while b"Matched points" not in seen:
                chunk = f.read()
                if chunk:
                    seen = seen[-64:] + chunk
                else:
                    if time.monotonic() > deadline:
                        raise SystemExit("the search never ended")
                    time.sleep(0.0002)
            ns = time.perf_counter_ns() - start
        time.sleep(0.15)
        written = os.path.getsize(paths["bytes"]) - before
        match = re.search(r"Matched points: *(\d+)", self.screen(window))
        return ns, written, int(match.group(1)) if match else None

    def stop_program(self, window, paths):
        """Leaves roamr from the result screen; its peak memory in KiB."""
        self.keys(window, "M-n")
        self.wait_text(window, "TYPE OF SEARCH")
        self.keys(window, "M-x")
        deadline = time.monotonic() + 10
        while not (os.path.exists(paths["rss"]) and os.path.getsize(paths["rss"])):
            if time.monotonic() > deadline:
                raise SystemExit(f"roamr did not end:\n{self.screen(window)}")
            time.sleep(0.02)
        with open(paths["rss"]) as f:
            return int(f.read().split()[-1])

    def reference(self, argv):
        """argv run in the reference window: (ns, peak RSS KiB, what it left on the screen)."""
        out = os.path.join(self.work, "timed")
        if os.path.exists(out):
            os.remove(out)
        self.tm("respawn-window", "-k", "-t", "main:ref",
                f"clear; {quote([self.args.tool, 'timed', out, *argv])}; exec sleep 86400")
        deadline = time.monotonic() + 600
        while not os.path.exists(out):
            if time.monotonic() > deadline:
                raise SystemExit(f"{argv[0]} never ended in the terminal")
            time.sleep(0.001)
        with open(out) as f:
            ns, rss, _ = f.read().split()
        return int(ns), int(rss), self.screen("ref")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "kill-server"],
                       capture_output=True)
        shutil.rmtree(self.work, ignore_errors=True)


def measure_terminal(args, files, found, state, counts):
    rows = []
    city = found[0]
    expected = counts[city.label]
    terminal = Terminal(args, files.size)
    written = []
    try:
        for variant in args.variants:
            for name, argv, ref_files, selects in city.refs:
                if name == "cat":
                    continue
                paths = sorted(set(files.program_files(variant) + ref_files))
                program, reference = [], []
                for round_number in range(args.rounds):
                    # The new process starts and reaches the form before the state is set.
                    window, run_paths = terminal.start_program(files.folder[variant])
                    steps = [("program", program), ("reference", reference)]
                    if round_number % 2:
                        steps.reverse()
                    for step, into in steps:
                        put_in_state(args, paths, state)
                        if step == "program":
                            ns, nbytes, count = terminal.search(window, run_paths)
                            expect_count(f"the terminal ({variant})", count, expected)
                            written.append(nbytes)
                            into.append([ns, None])
                        else:
                            ns, rss, screen = terminal.reference(argv)
                            if selects:
                                expect_count(f"{name} in the terminal", first_int(screen),
                                             expected)
                            into.append((ns, rss))
                    program[-1][1] = terminal.stop_program(window, run_paths)
                rows.append(row_of("terminal", variant, city, name, program, reference,
                                   files.size, expected, selects))
                log(f"  terminal {variant:10} {city.label:18} {name:28} "
                    f"ratio {rows[-1]['ratio_median']}")
    finally:
        terminal.close()
    extra = {"terminal_bytes_per_scan_max": max(written) if written else None,
             "terminal_bytes_per_scan_median": statistics.median(written) if written else None}
    return rows, extra


def key(row):
    return (row["size"], row["cache"], row["mode"], row["program"], row["search"],
            row["reference"])


def kib(value):
    return f"{value / 1024:.1f}" if value else "-"


def print_table(result, previous):
    old = {key(row): row for row in (previous or {}).get("rows", []) if "search" in row}
    groups = {}
    for row in result["rows"]:
        groups.setdefault((row["size"], row["cache"]), []).append(row)
    for (size, cache), rows in groups.items():
        print(f"\n{size} listings, {cache} ({result['meta']['states'][cache]})")
        print(f"{'mode':8} {'program':10} {'search':18} {'reference':28} {'program':>9} "
              f"{'ref':>9} {'ratio':>6} {'counts':>13} {'prog MiB':>8} {'ref MiB':>8}"
              + (f" {'was':>9}" if old else ""))
        for row in rows:
            counts = f"{row['matches']}={row['matches']}" if row["counts_equal"] else "-"
            line = (f"{row['mode']:8} {row['program']:10} {row['search']:18} "
                    f"{row['reference']:28} {row['program_median_ms']:>7.1f}ms "
                    f"{row['reference_median_ms']:>7.1f}ms {row['ratio_median']:>6.2f} "
                    f"{counts:>13} {kib(row['program_peak_rss_kb']):>8} "
                    f"{kib(row['reference_peak_rss_kb']):>8}")
            if old:
                before = old.get(key(row))
                line += f" {before['program_median_ms']:>7.1f}ms" if before else f" {'-':>9}"
            print(line)
    print("\nprogram, ref: medians of the rounds; ratio: median over the rounds of program time / "
          "reference time (below 1: the program is faster); counts: the program's = the "
          "reference's, checked in every run (- for a reference that selects nothing); MiB: "
          "peak resident memory over the rounds")
    for size, skipped in result["skipped"].items():
        print(f"{size} listings: skipped: {skipped}")
    meta = result["meta"]
    print(f"load average before {meta['loadavg_start']}, after {meta['loadavg_end']}; CPUs "
          f"usable {meta['cpus_usable']} of {meta['cpus_online']}"
          + (f" ({meta['taskset']})" if meta.get("taskset") else "")
          + f"; peak memory of a process doing nothing: {kib(meta['peak_rss_floor_kb'])} MiB")


def confine(args):
    """Runs the script again under taskset, once, when --cpus names the CPUs."""
    if not args.cpus or os.environ.get("WFX_COMPARE_TASKSET") == args.cpus:
        return
    if shutil.which("taskset") is None:
        raise SystemExit("taskset is not installed")
    os.environ["WFX_COMPARE_TASKSET"] = args.cpus
    os.execvp("taskset", ["taskset", "-c", args.cpus, sys.executable, *sys.argv])


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the benchmark build folder")
    parser.add_argument("--data", required=True, help="where the generated files live")
    parser.add_argument("--sizes", default=f"100000,1000000,4000000,{LARGE}")
    parser.add_argument("--states", default=",".join(STATES))
    parser.add_argument("--modes", default="headless,terminal")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--variants", default=",".join(VARIANTS),
                        help="the program with its sidecar, without it, or both")
    parser.add_argument("--cpus", help="run everything under taskset -c CPUS, e.g. 0,1")
    parser.add_argument("--program", help="another roamr/search_once folder to time instead")
    parser.add_argument("--keep-large", action="store_true",
                        help=f"keep the files of {LARGE} listings and more after their rounds")
    parser.add_argument("--reserve-gb", type=float, default=2,
                        help="disk space to leave free, in GB")
    parser.add_argument("--out", help="the JSON file for the figures")
    parser.add_argument("--compare", help="an earlier JSON file to set beside the figures")
    args = parser.parse_args()
    for name, allowed in (("states", STATES), ("variants", VARIANTS)):
        values = getattr(args, name).split(",")
        if not set(values) <= set(allowed):
            parser.error(f"--{name}: one or more of {', '.join(allowed)}")
        setattr(args, name, values)
    return args


def room_for(args, files):
    """None when the disk has room for this size, else why not."""
    needed = files.bytes_needed() + int(args.reserve_gb * 1e9)
    free = shutil.disk_usage(args.data).free
    if free >= needed:
        return None
    return (f"needs about {needed / 1e9:.1f} GB free in {args.data} for its files and "
            f"references, has {free / 1e9:.1f} GB")


def measure_size(args, files, result):
    files.make()
    # Does this program have the name search yet?
    probe = subprocess.run([args.search_once, files.folder["sidecar"], "name", "X"],
                           capture_output=True, text=True)
    args.name_search = probe.returncode == 0
    found = searches(args, files)
    counts = check_counts(args, files, found)
    log(f"{files.size} listings: counts {counts}")
    for state in args.states:
        block = {"loadavg": loadavg(), "counts": counts,
                 "set": put_in_state(args, files.all(), state)}
        log(f"{files.size} listings, {state}: load {block['loadavg']}")
        rows = []
        if "headless" in args.modes:
            rows += measure_headless(args, files, found, state, counts)
        if "terminal" in args.modes:
            terminal, extra = measure_terminal(args, files, found, state, counts)
            rows += terminal
            block.update(extra)
        block["loadavg_after"] = loadavg()
        result["cache"][f"{files.size}-{state}"] = block
        for row in rows:
            row.update({"size": files.size, "cache": state})
            result["rows"].append(row)


def main():
    args = parse_args()
    confine(args)
    program_dir = args.program or args.build
    args.roamr = os.path.abspath(os.path.join(program_dir, "roamr"))
    args.search_once = os.path.abspath(os.path.join(program_dir, "search_once"))
    args.tool = os.path.abspath(os.path.join(args.build, "bench_tool"))
    global TOOL
    TOOL = args.tool
    args.floor_loop = os.path.abspath(os.path.join(args.build, "floor_loop"))
    args.roamr_data = os.path.abspath(os.path.join(args.build, "roamr-data"))
    for tool in ("sqlite3", "rg", "cat", "tmux", "/usr/bin/time"):
        if shutil.which(tool) is None:
            raise SystemExit(f"{tool} is not installed")
    os.makedirs(args.data, exist_ok=True)

    result = {"meta": {
        "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": git_commit(), "build": build_flags(program_dir), "rounds": args.rounds,
        "cpus_online": os.cpu_count(), "cpus_usable": len(os.sched_getaffinity(0)),
        "taskset": f"taskset -c {args.cpus}" if args.cpus else None,
        "loadavg_start": loadavg(), "kernel": os.uname().release,
        "states": {"cold": "page cache only: the files' pages dropped before every run",
                   "warm": "all of every file in the page cache before every run"},
        "city": CITY, "name_texts": NAME_TEXTS}, "rows": [], "cache": {}, "skipped": {}}

    for size in [int(s) for s in args.sizes.split(",")]:
        files = Files(args, size)
        why_not = room_for(args, files)
        if why_not:
            log(f"skipping {size} listings: {why_not}")
            result["skipped"][str(size)] = why_not
            continue
        try:
            measure_size(args, files, result)
        finally:
            if size >= LARGE and not args.keep_large:
                log(f"deleting the files of {size} listings")
                files.delete()

    result["meta"]["loadavg_end"] = loadavg()
    # The peak memory of a process that does nothing, as measured here: the least any figure is.
    result["meta"]["peak_rss_floor_kb"] = run_timed(["true"])[1]
    previous = None
    if args.compare:
        with open(args.compare) as f:
            previous = json.load(f)
    if args.out:
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w") as f:
            json.dump(result, f, indent=1)
        log(f"figures written to {args.out}")
    print_table(result, previous)


if __name__ == "__main__":
    main()
