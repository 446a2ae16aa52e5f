#!/usr/bin/env python3
"""Searches that use the sidecar's indexes next to what a user would run instead, as whole
processes, side by side, with the goals each comparison has and whether it meets them.

Data: for each size (--sizes, listings), a generated data file (`roamr-data generate N --seed 1`),
the sidecar the program under test writes for it (`roamr-data index`, again whenever another
build of roamr-data wrote it), the sidecar today's program writes (for "today"), a file of the
names alone, one a line, and a SQLite 3 database of the same listings (bench_tool sqlite-load:
every field as text, the coordinates as the program reads them, a B-tree index on (latitude,
longitude), an R*Tree of the points with a table of (listing, subject); then an FTS5 table of
the names with tokenize="trigram case_sensitive 1", the program's name search being
case-sensitive, external content on the listings' table). A size is made only when
the data folder stays within --max-gb with it; sizes from --large up are deleted after their
rounds unless --keep-large says otherwise.

Searches (the program's on the left, the references on the right):
  city LA 10 mi MUSEUM  search_once (the program's own search on the headless backend) against
                        sqlite3 with the R*Tree joined with the subjects and with the B-tree
                        plan, the program's single-precision box; the goal's reference is the
                        faster of the two. Also its median at the largest size over its median
                        at the smallest.
  near 25 mi            `roamr-data find --near=37.8,-122.27 --radius=25`, counted (--count) and
                        written to CSV (-o FILE), against sqlite3 with the R*Tree box and the
                        B-tree box, each with the great-circle distance in SQL as the program
                        works it out (bench_tool near-sql), counting or writing CSV in listing
                        order (sqlite3 -csv -header, its output to a file).
  near fixed            the same for an answer of about FIXED_ANSWER places: a radius found for
                        each size by halving on the B-tree count, recorded.
  name TEXT             search_once name TEXT and `roamr-data find --name=TEXT --count`, for a
                        selective, a common and a broad text, against FTS5 trigram (MATCH of the
                        text as a phrase, which matches it anywhere; not for texts of fewer than 3
                        characters, which a trigram cannot match) and `rg -c -F` on the names
                        file; the broad text also against today's program (search_once and find
                        of --today, on its own sidecar), for "no slower than today".

Method: every run is a new process started by bench_tool timed (wall time from fork to exit, peak
resident memory). Each comparison is a pair series: one program run and one reference run a
round, the order swapped every round, --rounds rounds; reported are the medians and the median,
least and greatest of the per-pair ratios program / reference (below 1: the program is faster).
Every count (the number printed, or the rows of a CSV file) is checked equal to the program's
before any time is taken and again in every timed run; a difference stops the run with no
figures. The programs are the build type the program ships with (the Makefile's BUILD_TYPE),
recorded from the build folder.

Cache states, set before every run for the files that run reads:
  cold  each file synced, then its pages dropped (posix_fadvise DONTNEED) and checked to be at
        most 1% resident: cold for the page cache only; executables, libraries, the kernel's
        other caches and the disk's own cache are left as they are
  warm  each file read through (when the run's files together are below WARM_SHARE of the
        memory) and in every case the same command run once, untimed, just before: what the run
        touches is in the page cache
Neither changes a file, so the sidecars still match their data file. The time of a process
doing next to nothing (roamr-data --version, sqlite3 on an empty database, rg --version) is
recorded too: at 1M listings the references take a few of those. The shares resident after
setting are recorded. The load average is recorded before and after each size and state; run it
under taskset on CPUs the rest of the machine leaves free (--cpus).

`index` of the program and of today's (--index-rounds, interleaved, each writing its own
sidecar beside a link to the data file, deleted after) is timed too where the disk allows: the
goal of at most 1.5 times today's time and a sidecar at most half as large again.

--table prints the goal table of earlier JSON files together (the sizes may come from several
runs).
"""

import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

import scan_compare as sc
from bench_support import build_flags, git_commit, link_into, loadavg, log, pin_to_cpus

CITY = ["CA-Los Angeles", "34.05", "118.24", "LOW", "MUSEUM"]
NEAR = ("37.8", "-122.27")
NEAR_MILES = 25
FIXED_ANSWER = 4500
NAME_SELECTIVE = "HARBOR MUSEUM"
NAME_COMMON = "ZOO"
NAME_BROAD = "A"
NAME_TEXTS = (NAME_SELECTIVE, NAME_COMMON, NAME_BROAD)
STATES = ("warm", "cold")
LARGE = 16_000_000
WARM_SHARE = 0.4
# Bytes a listing of each file of a size at most, for the disk limit (the database with its FTS
# table and SQLite's sorting while it builds the indexes).
BYTES_PER_LISTING = {"rl": 1009, "rlx": 130, "today_rlx": 60, "names": 25, "db": 570}
SQLITE_PLANS = {"rtree": "sqlite3 R*Tree", "index": "sqlite3 B-tree (lat, lon)"}


def tool_out(args, *argv):
    return subprocess.run([args.tool, *argv], check=True, capture_output=True,
                          text=True).stdout.strip()


def run_timed(argv, stdout_path=None):
    """Runs argv as one process through bench_tool timed: (wall ns, peak RSS KiB, stdout), its
    output to a new file at stdout_path when one is given."""
    if stdout_path is None:
        return sc.run_timed(argv)
    with open(stdout_path, "wb"):
        pass
    return sc.run_timed(argv, stdout_path)


def csv_rows(path):
    """The rows of a CSV file with a header line (no field holds a line break)."""
    with open(path, "rb") as f:
        lines = f.read().count(b"\n")
    return max(0, lines - 1)


class Files:
    """One size: data file, the program's sidecar, today's sidecar, names and database."""

    def __init__(self, args, size):
        self.args = args
        self.size = size
        base = os.path.join(args.data, f"listings-{size}")
        self.rl = base + ".rl"
        self.rlx = base + ".rlx"
        self.today_rlx = base + ".today.rlx"
        self.names = base + ".names"
        self.db = base + ".db"
        self.out = base + ".out"
        self.folder = {"program": base + ".run", "today": base + ".today"}
        self.made = {}

    def all(self):
        return [self.rl, self.rlx, self.rlx + ".writer", self.today_rlx, self.names, self.db]

    def bytes_to_come(self):
        """What making this size may still add to the disk, at most: the files not yet made,
        and the program's sidecar, which its own roamr-data may write anew."""
        paths = {"rl": self.rl, "rlx": self.rlx, "today_rlx": self.today_rlx,
                 "names": self.names, "db": self.db}
        return sum(self.size * BYTES_PER_LISTING[k] -
                   (os.path.getsize(p) if k == "rlx" and os.path.exists(p) else 0)
                   for k, p in paths.items() if k == "rlx" or not os.path.exists(p))

    def sidecar(self, which):
        return self.rlx if which == "program" and not self.args.program_is_today else \
            self.today_rlx

    def data_path(self, which):
        return os.path.join(self.folder[which], "ROAMR.RL")

    def has_fts(self):
        if not os.path.exists(self.db):
            return False
        out = subprocess.run(["sqlite3", self.db, "SELECT count(*) FROM sqlite_master WHERE name "
                              "IN ('listings_box', 'listing_subjects', 'listing_names')"],
                             capture_output=True, text=True).stdout
        return sc.first_int(out) == 3

    def make(self):
        args = self.args
        if not os.path.exists(self.rl):
            log(f"generating {self.rl}")
            subprocess.run([args.today_roamr_data, "generate", str(self.size), "-o", self.rl,
                            "--seed", "1"], check=True, stdout=subprocess.DEVNULL)
            if os.path.exists(self.today_rlx):
                os.remove(self.today_rlx)
        overwritten = False
        if not os.path.exists(self.today_rlx) or os.path.getmtime(self.today_rlx) < \
                os.path.getmtime(self.rl):
            log(f"today's sidecar of {self.rl}")
            subprocess.run([args.today_roamr_data, "index", self.rl], check=True,
                           stdout=subprocess.DEVNULL)
            shutil.copyfile(self.rlx, self.today_rlx + ".part")
            os.replace(self.today_rlx + ".part", self.today_rlx)
            overwritten = not args.program_is_today
        # Which roamr-data wrote the program's sidecar, so that another build's writes it anew.
        writer = f"{os.path.abspath(args.roamr_data)} {os.path.getmtime(args.roamr_data)}"
        stamp = self.rlx + ".writer"
        written_by = None
        if os.path.exists(stamp) and os.path.getmtime(stamp) >= os.path.getmtime(self.rlx):
            with open(stamp) as f:
                written_by = f.read().strip()
        if not args.program_is_today and (overwritten or written_by != writer or
                                          os.path.getmtime(self.rlx) < os.path.getmtime(self.rl)):
            log(f"indexing {self.rl} with {args.roamr_data}")
            start = time.perf_counter()
            subprocess.run([args.roamr_data, "index", self.rl], check=True,
                           stdout=subprocess.DEVNULL)
            self.made["index_s"] = round(time.perf_counter() - start, 2)
            with open(stamp, "w") as f:
                f.write(writer + "\n")
        self.made["sidecar_bytes"] = os.path.getsize(self.sidecar("program"))
        self.made["today_sidecar_bytes"] = os.path.getsize(self.today_rlx)
        for key, path in (("sidecar_magic", self.sidecar("program")),
                          ("today_sidecar_magic", self.today_rlx)):
            with open(path, "rb") as f:
                self.made[key] = f.read(8).decode("ascii", "replace").strip("\0\n")
        if not os.path.exists(self.names) or os.path.getmtime(self.names) < \
                os.path.getmtime(self.rl):
            log(f"writing the names of {self.rl}")
            subprocess.run([args.tool, "names-dump", self.rl, self.names + ".part"], check=True)
            os.replace(self.names + ".part", self.names)
        if not self.has_fts() or os.path.getmtime(self.db) < os.path.getmtime(self.rl):
            log(f"loading {self.db}")
            part = self.db + ".part"
            subprocess.run([args.tool, "sqlite-load", self.rl, part], check=True)
            subprocess.run(["sqlite3", part,
                            "CREATE VIRTUAL TABLE listing_names USING fts5(name_text, "
                            "content='listings', content_rowid='rowid', "
                            "tokenize='trigram case_sensitive 1'); INSERT INTO "
                            "listing_names(listing_names) VALUES('rebuild');"], check=True)
            os.replace(part, self.db)
        os.makedirs(self.out, exist_ok=True)
        for which, folder in self.folder.items():
            os.makedirs(folder, exist_ok=True)
            for name, target in (("ROAMR.RL", self.rl), ("ROAMR.RLX", self.sidecar(which))):
                link_into(folder, name, target)

    def delete(self):
        for path in self.all():
            if os.path.exists(path):
                os.remove(path)
        for folder in [*self.folder.values(), self.out]:
            shutil.rmtree(folder, ignore_errors=True)


class Run:
    """One command: its argv, the files it reads, and how its count is read (from what it
    prints, or from the rows of the CSV file it writes)."""

    def __init__(self, name, argv, files, csv=None, stdout_to_csv=False):
        self.name = name
        self.argv = argv
        self.files = files
        self.csv = csv
        self.stdout_to_csv = stdout_to_csv

    def __call__(self):
        if self.csv and os.path.exists(self.csv):
            os.remove(self.csv)
        ns, rss, out = run_timed(self.argv, self.csv if self.stdout_to_csv else None)
        count = csv_rows(self.csv) if self.csv else sc.first_int(out)
        return ns, rss, count


class Case:
    """A search: the program's runs, the references, and which reference pairs with which
    program run (all with all unless `pairs` says otherwise)."""

    def __init__(self, label, goal, programs, refs, pairs=None, detail=None):
        self.label = label
        self.goal = goal
        self.programs = programs
        self.refs = refs
        self.pairs = pairs or [(p.name, r.name) for p in programs for r in refs]
        self.detail = detail or {}


def fixed_radius(args, files):
    """A radius round NEAR whose answer is within 3% of FIXED_ANSWER, by halving on the B-tree
    count; then the middle of the widest gap between the distances of the listings ranked
    within 3% of it, so that no listing lies at the limit: there the coordinates' text and
    their single-precision value can decide apart, a difference of rounding, not of searches."""

    def sql_out(miles, output):
        sql = tool_out(args, "near-sql", *NEAR, f"{miles:.6f}", "index", output)
        return subprocess.run(["sqlite3", files.db, sql], check=True, capture_output=True,
                              text=True).stdout

    low, high = 0.05, 200.0
    for _ in range(60):
        miles = (low + high) / 2
        found = sc.first_int(sql_out(miles, "count"))
        if abs(found - FIXED_ANSWER) <= FIXED_ANSWER * 0.02:
            break
        if found < FIXED_ANSWER:
            low = miles
        else:
            high = miles
    distances = [float(x) for x in sql_out(miles * 1.05, "distances").split()]
    first, last = int(FIXED_ANSWER * 0.97), min(int(FIXED_ANSWER * 1.03), len(distances) - 1)
    gap = max(range(first, last), key=lambda i: distances[i] - distances[i - 1])
    return round((distances[gap] + distances[gap - 1]) / 2, 6)


def near_case(args, files, label, miles, output, goal):
    find = [args.roamr_data, "find", f"--near={NEAR[0]},{NEAR[1]}", f"--radius={miles}",
            f"--data={files.data_path('program')}"]
    program_files = [files.rl, files.sidecar("program")]
    refs = []
    for plan, name in SQLITE_PLANS.items():
        sql = tool_out(args, "near-sql", *NEAR, str(miles), plan, output)
        if output == "count":
            refs.append(Run(name, ["sqlite3", files.db, sql], [files.db]))
        else:
            refs.append(Run(name, ["sqlite3", "-csv", "-header", files.db, sql], [files.db],
                            csv=os.path.join(files.out, f"{plan}.csv"), stdout_to_csv=True))
    if output == "count":
        program = Run("find --count", [*find, "--count"], program_files)
    else:
        program = Run("find -o CSV", [*find, "-o", os.path.join(files.out, "find.csv")],
                      program_files, csv=os.path.join(files.out, "find.csv"))
    return Case(label, goal, [program], refs, detail={"miles": miles})


def cases(args, files):
    run_dir = files.folder["program"]
    program_files = [files.rl, files.sidecar("program")]
    today_files = [files.rl, files.today_rlx]
    found = [Case("city LA 10 mi MUSEUM", "sqlite", [
        Run("search_once", [args.search_once, run_dir, "city", *CITY], program_files)], [
        Run(SQLITE_PLANS[plan], ["sqlite3", files.db, tool_out(args, "city-sql", *CITY[1:], plan)],
            [files.db]) for plan in SQLITE_PLANS])]
    fixed = fixed_radius(args, files)
    for output in ("count", "csv"):
        found.append(near_case(args, files, f"near {NEAR_MILES} mi {output}", NEAR_MILES, output,
                               "sqlite"))
    for output in ("count", "csv"):
        found.append(near_case(args, files, f"near fixed {output}", fixed, output, "sqlite"))
    for text in NAME_TEXTS:
        programs = [
            Run("search_once name", [args.search_once, run_dir, "name", text], program_files),
            Run("find --name --count", [args.roamr_data, "find", f"--name={text}", "--count",
                                        f"--data={files.data_path('program')}"], program_files)]
        refs = [Run("rg -c -F on the names", ["rg", "-c", "-F", "--no-config", text,
                                               files.names], [files.names])]
        if len(text) >= 3:
            escaped = text.replace('"', '""').replace("'", "''")
            refs.append(Run("sqlite3 FTS5 trigram", [
                "sqlite3", files.db,
                f"SELECT count(*) FROM listing_names WHERE listing_names MATCH '\"{escaped}\"';"],
                [files.db]))
        pairs = [(p.name, r.name) for p in programs for r in refs]
        if text == NAME_BROAD and not args.program_is_today:
            today_dir = files.folder["today"]
            refs += [
                Run("today search_once name", [args.today_search_once, today_dir, "name", text],
                    today_files),
                Run("today find --name --count", [
                    args.today_roamr_data, "find", f"--name={text}", "--count",
                    f"--data={files.data_path('today')}"], today_files)]
            pairs += [("search_once name", "today search_once name"),
                      ("find --name --count", "today find --name --count")]
        goal = "today" if text == NAME_BROAD else "names"
        found.append(Case(f"name {text}", goal, programs, refs, pairs))
    return found


def check_counts(found, size):
    counts = {}
    for case in found:
        got = {run.name: run()[2] for run in [*case.programs, *case.refs]}
        expected = got[case.programs[0].name]
        if any(v != expected for v in got.values()):
            raise SystemExit(f"{size} listings, {case.label}: the counts differ: {got}; no times "
                             "are reported")
        counts[case.label] = expected
    return counts


def data_bytes(folder):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(folder) for f in fs
               if not os.path.islink(os.path.join(d, f)))


def memory_bytes():
    return os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")


def prepare(args, run, state):
    """Puts the files `run` reads in the state; returns their shares resident."""
    if state == "cold":
        return sc.put_in_state(args, run.files, "cold")
    shares = None
    if sum(os.path.getsize(p) for p in run.files) < WARM_SHARE * memory_bytes():
        shares = sc.put_in_state(args, run.files, "warm")
    run()  # untimed: what the run touches is then in the cache
    return shares or {os.path.basename(p): s for p, s in sc.resident(args, run.files).items()}


def measure_pair(args, program, reference, state, expected, what):
    timings = {program.name: [], reference.name: []}
    shares = []
    for round_number in range(args.rounds):
        order = [program, reference]
        if round_number % 2:
            order.reverse()
        for run in order:
            shares.append(prepare(args, run, state))
            ns, rss, count = run()
            if count != expected:
                raise SystemExit(f"{what}: {run.name} counted {count}, not {expected}: no times "
                                 "are reported")
            timings[run.name].append((ns, rss))
    return timings[program.name], timings[reference.name], shares


def row_of(case, program, reference, p, r, size, state, count, shares):
    summary = sc.summarise([n for n, _ in p], [n for n, _ in r], size)
    return {"size": size, "cache": state, "search": case.label, "goal": case.goal,
            "program": program.name, "reference": reference.name, "matches": count,
            "counts_equal": True, "program_peak_rss_kb": max(x for _, x in p),
            "reference_peak_rss_kb": max(x for _, x in r),
            "resident_share_min": min(min(s.values()) for s in shares if s),
            "resident_share_max": max(max(s.values()) for s in shares if s),
            **case.detail, **summary}


def process_floors(args):
    """The wall time of each kind of process doing next to nothing, medians of 9 in ms: what no
    search of its can go below."""
    floors = {}
    for name, argv in (("roamr-data --version", [args.roamr_data, "--version"]),
                       ("sqlite3 :memory: SELECT 1", ["sqlite3", ":memory:", "SELECT 1"]),
                       ("rg --version", ["rg", "--version"])):
        floors[name] = round(statistics.median(sc.run_timed(argv)[0] for _ in range(9)) / 1e6, 3)
    return floors


def measure_index(args, files):
    """`roamr-data index` of the program beside today's, each writing a sidecar of its own
    beside a link to the data file, interleaved: wall time, peak memory and the sidecar's size.
    The data file is left in whatever state the page cache has it, recorded."""
    folders = {which: f"{files.rl}.index-{which}" for which in ("program", "today")}
    tools = {"program": args.roamr_data, "today": args.today_roamr_data}
    runs = {which: [] for which in folders}
    sizes = {}
    try:
        for which, folder in folders.items():
            os.makedirs(folder, exist_ok=True)
            link_into(folder, "ROAMR.RL", files.rl)
        resident = sc.resident(args, [files.rl])[files.rl]
        for round_number in range(args.index_rounds):
            order = list(folders)
            if round_number % 2:
                order.reverse()
            for which in order:
                ns, rss, _ = sc.run_timed([tools[which], "index",
                                           os.path.join(folders[which], "ROAMR.RL")])
                runs[which].append((ns, rss))
                sizes[which] = os.path.getsize(os.path.join(folders[which], "ROAMR.RLX"))
    finally:
        for folder in folders.values():
            shutil.rmtree(folder, ignore_errors=True)
    summary = sc.summarise([n for n, _ in runs["program"]], [n for n, _ in runs["today"]],
                           files.size)
    return {"data_file_resident_share": resident, "sidecar_bytes": sizes["program"],
            "today_sidecar_bytes": sizes["today"],
            "sidecar_growth": round(sizes["program"] / sizes["today"], 3),
            "program_peak_rss_kb": max(r for _, r in runs["program"]),
            "today_peak_rss_kb": max(r for _, r in runs["today"]), **summary}


def measure_size(args, files, result):
    files.make()
    found = cases(args, files)
    counts = check_counts(found, files.size)
    log(f"{files.size} listings: counts {counts}")
    result["sizes"][str(files.size)] = {"counts": counts, "made": files.made,
                                        "fixed_miles": found[3].detail["miles"]}
    room = args.max_gb * 1e9 - data_bytes(args.data) - files.size * (
        BYTES_PER_LISTING["rlx"] + BYTES_PER_LISTING["today_rlx"])
    if args.index_rounds and not args.program_is_today and room > 0:
        log(f"{files.size} listings: index, the program's and today's")
        index = measure_index(args, files)
        result["sizes"][str(files.size)]["index"] = index
        log(f"  index {index['program_median_ms']:.0f} ms, today's {index['reference_median_ms']:.0f}"
            f" ms, ratio {index['ratio_median']}; sidecar {index['sidecar_growth']} times today's")
    for state in args.states:
        block = {"loadavg": loadavg()}
        log(f"{files.size} listings, {state}: load {block['loadavg']}")
        for case in found:
            programs = {p.name: p for p in case.programs}
            refs = {r.name: r for r in case.refs}
            for pname, rname in case.pairs:
                what = f"{files.size} listings, {state}, {case.label}"
                p, r, shares = measure_pair(args, programs[pname], refs[rname], state,
                                            counts[case.label], what)
                row = row_of(case, programs[pname], refs[rname], p, r, files.size, state,
                             counts[case.label], shares)
                result["rows"].append(row)
                log(f"  {state} {case.label:22} {pname:20} {rname:28} "
                    f"{row['program_median_ms']:9.2f} ms {row['reference_median_ms']:9.2f} ms "
                    f"ratio {row['ratio_median']}")
        block["loadavg_after"] = loadavg()
        result["cache"][f"{files.size}-{state}"] = block


# The table of goals ----------------------------------------------------------------------------

def goal_lines(rows):
    """(size, cache, search, program, against, ratio, limit, met) for every goal, from rows."""
    lines = []
    by = {}
    for row in rows:
        by.setdefault((row["size"], row["cache"], row["search"], row["program"]), []).append(row)
    for (size, cache, search, program), group in sorted(by.items()):
        goal = group[0]["goal"]
        if goal == "sqlite":
            sqlite = [r for r in group if r["reference"].startswith("sqlite3")]
            best = min(sqlite, key=lambda r: r["reference_median_ms"])
            lines.append((size, cache, search, program, f"faster SQLite: {best['reference']}",
                          best, 0.5))
        elif goal == "names":
            for row in group:
                lines.append((size, cache, search, program, row["reference"], row, 0.5))
        elif goal == "today":
            for row in group:
                if row["reference"].startswith("today"):
                    lines.append((size, cache, search, program, row["reference"], row, 1.0))
    return lines


def label_of(result):
    meta = result["meta"]
    return meta.get("label") or os.path.basename(meta["program"])


def print_table(results):
    rows = [{**row, "program": f"{label_of(result)}: {row['program']}"}
            for result in results for row in result["rows"]]
    print(f"\n{'listings':>9} {'cache':5} {'search':22} {'program':32} {'against':42} "
          f"{'program':>10} {'reference':>10} {'ratio':>6} {'range':>11} {'goal':>6} met")
    for size, cache, search, program, against, row, limit in goal_lines(rows):
        met = "yes" if row["ratio_median"] <= limit else "NO"
        if row["ratio_min"] <= limit < row["ratio_max"]:
            met += " (the pairs span the goal)"
        print(f"{size:>9} {cache:5} {search:22} {program:32} {against:42} "
              f"{row['program_median_ms']:>8.2f}ms {row['reference_median_ms']:>8.2f}ms "
              f"{row['ratio_median']:>6.2f} {row['ratio_min']:>5.2f}-{row['ratio_max']:<5.2f} "
              f"{'<=' + str(limit):>6} {met}")
    # The program's city runs of every pair series at a size, together.
    city = {}
    for row in rows:
        if row["search"].startswith("city"):
            city.setdefault((row["program"], row["cache"]), {}).setdefault(
                row["size"], []).extend(row["program_ms"])
    for (program, cache), runs in sorted(city.items()):
        times = {size: statistics.median(ms) for size, ms in runs.items()}
        if len(times) > 1:
            small, large = min(times), max(times)
            growth = times[large] / times[small]
            print(f"{program} city LA 10 mi MUSEUM, {cache}: {times[large]:.2f} ms at {large} "
                  f"over {times[small]:.2f} ms at {small} = {growth:.2f} (goal <= 1.5): "
                  f"{'yes' if growth <= 1.5 else 'NO'}")
    for result in results:
        for size, block in result.get("sizes", {}).items():
            index = block.get("index")
            if index:
                print(f"{label_of(result)} index, {size} listings: {index['program_median_ms']:.0f}"
                      f" ms against today's {index['reference_median_ms']:.0f} ms, ratio "
                      f"{index['ratio_median']:.2f} (goal <= 1.5); sidecar "
                      f"{index['sidecar_bytes'] / 1e6:.1f} MB against "
                      f"{index['today_sidecar_bytes'] / 1e6:.1f} MB, "
                      f"{index['sidecar_growth']:.2f} (goal <= 1.5); peak memory "
                      f"{index['program_peak_rss_kb'] / 1024:.0f} MiB against "
                      f"{index['today_peak_rss_kb'] / 1024:.0f} MiB")
    print("\nprogram, reference: medians of the rounds; ratio: median of the per-pair ratios "
          "program / reference (range: least-greatest); counts checked equal in every run")
    for result in results:
        meta = result["meta"]
        print(f"{meta['date']} commit {meta['commit']} program {meta['program']} "
              f"({meta['program_build'].get('build_type', '?')}), today {meta['today']}; "
              f"{meta['taskset'] or 'no taskset'}; load {meta['loadavg_start']} -> "
              f"{meta.get('loadavg_end')}; a process doing nothing: "
              f"{meta.get('process_floor_ms', '-')} ms")
        for size, why in result.get("skipped", {}).items():
            print(f"  {size} listings skipped: {why}")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", help="the benchmark build folder (bench_tool; the program "
                        "unless --program)")
    parser.add_argument("--program", help="the folder of the roamr-data and search_once to time")
    parser.add_argument("--today", help="the folder of today's roamr-data and search_once, a "
                        "build kept from before the indexes (default: the program itself)")
    parser.add_argument("--data", help="where the generated files live")
    parser.add_argument("--sizes", default=f"1000000,4000000,{LARGE}")
    parser.add_argument("--states", default=",".join(STATES))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--index-rounds", type=int, default=5,
                        help="rounds of index, the program's beside today's (0: none)")
    parser.add_argument("--label", help="the program's name in the table (default: its folder's)")
    parser.add_argument("--cpus", help="run everything under taskset -c CPUS")
    parser.add_argument("--large", type=int, default=LARGE)
    parser.add_argument("--keep-large", action="store_true")
    parser.add_argument("--delete-after", action="store_true",
                        help="delete every size's files after its rounds")
    parser.add_argument("--max-gb", type=float, default=30,
                        help="the most the data folder may hold, in GB")
    parser.add_argument("--out", help="the JSON file for the figures")
    parser.add_argument("--also", nargs="*", default=[],
                        help="earlier JSON files whose rows join the printed table")
    parser.add_argument("--table", nargs="+", help="print the table of these JSON files only")
    args = parser.parse_args()
    if not args.table and not (args.build and args.data):
        parser.error("--build and --data are needed to measure")
    args.states = args.states.split(",")
    if not set(args.states) <= set(STATES):
        parser.error(f"--states: one or more of {', '.join(STATES)}")
    return args


def main():
    args = parse_args()
    if args.table:
        results = []
        for path in args.table:
            with open(path) as f:
                results.append(json.load(f))
        print_table(results)
        return
    pin_to_cpus(args.cpus, "WFX_INDEX_COMPARE_TASKSET")
    program_dir = os.path.abspath(args.program or args.build)
    today_dir = os.path.abspath(args.today or program_dir)
    args.roamr_data = os.path.join(program_dir, "roamr-data")
    args.search_once = os.path.join(program_dir, "search_once")
    args.today_roamr_data = os.path.join(today_dir, "roamr-data")
    args.today_search_once = os.path.join(today_dir, "search_once")
    args.program_is_today = program_dir == today_dir
    args.tool = os.path.abspath(os.path.join(args.build, "bench_tool"))
    sc.TOOL = args.tool
    for tool in ("sqlite3", "rg"):
        if shutil.which(tool) is None:
            raise SystemExit(f"{tool} is not installed")
    os.makedirs(args.data, exist_ok=True)
    today_commit = None
    if os.path.exists(os.path.join(today_dir, "COMMIT")):
        with open(os.path.join(today_dir, "COMMIT")) as f:
            today_commit = f.read().strip()
    result = {"meta": {
        "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": git_commit(), "program": program_dir,
        "label": args.label or os.path.basename(program_dir), "today": today_dir,
        "today_commit": today_commit, "program_build": build_flags(program_dir),
        "today_build": build_flags(today_dir), "rounds": args.rounds,
        "cpus_online": os.cpu_count(), "cpus_usable": sorted(os.sched_getaffinity(0)),
        "taskset": f"taskset -c {args.cpus}" if args.cpus else None,
        "loadavg_start": loadavg(), "kernel": os.uname().release,
        "memory_bytes": memory_bytes(),
        "states": {"cold": "page cache only: the run's files synced and dropped "
                           "(posix_fadvise DONTNEED), at most 1% resident, before every run",
                   "warm": f"the run's files read through when together below {WARM_SHARE} of "
                           "the memory, and the same command run once untimed just before "
                           "every run"},
        "city": CITY, "near": NEAR, "near_miles": NEAR_MILES, "fixed_answer": FIXED_ANSWER,
        "name_texts": NAME_TEXTS}, "rows": [], "cache": {}, "sizes": {}, "skipped": {}}
    for size in [int(s) for s in args.sizes.split(",")]:
        files = Files(args, size)
        needed = data_bytes(args.data) + files.bytes_to_come()
        free = shutil.disk_usage(args.data).free
        why = None
        if needed > args.max_gb * 1e9:
            why = (f"the data folder would hold about {needed / 1e9:.1f} GB, more than "
                   f"{args.max_gb} GB")
        elif files.bytes_to_come() + 2e9 > free:
            why = f"needs about {files.bytes_to_come() / 1e9:.1f} GB more, {free / 1e9:.1f} free"
        if why:
            log(f"skipping {size} listings: {why}")
            result["skipped"][str(size)] = why
            continue
        try:
            measure_size(args, files, result)
        finally:
            if args.delete_after or (size >= args.large and not args.keep_large):
                log(f"deleting the files of {size} listings")
                files.delete()
    result["meta"]["loadavg_end"] = loadavg()
    result["meta"]["process_floor_ms"] = process_floors(args)
    out = args.out or os.path.join(os.path.dirname(os.path.abspath(__file__)), "results",
                                   "index-compare-" + datetime.datetime.now(
                                       datetime.timezone.utc).strftime("%Y%m%dT%H%M%S") + ".json")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + ".part", "w") as f:
        json.dump(result, f, indent=1)
    os.replace(out + ".part", out)
    log(f"figures written to {out}")
    previous = []
    for path in args.also:
        with open(path) as f:
            previous.append(json.load(f))
    print_table([*previous, result])


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
