#!/usr/bin/env python3
"""roamr-data build on GeoJSON next to the CSV of the same listings, and on a CSV next to
sqlite3 loading and indexing it, as whole processes.

Two comparisons, each on files made for it from `roamr-data generate` (the same synthetic
listings the scan benchmarks use), each pair of commands run alternately, one pair a round, the
order swapped every round:

  geojson   roamr-data build LISTINGS.geojson -o OUT.RL --quiet        (what find writes)
  csv       roamr-data build LISTINGS.csv -o OUT.RL --quiet            (what dump writes)
            goal: the GeoJSON's peak memory and time at most 1.5 times the CSV's

  build     roamr-data build LISTINGS.csv -o OUT.RL --quiet
  sqlite3   sqlite3 NEW.db ".import --csv LISTINGS.csv listings"
                   "CREATE INDEX listings_at ON listings(latitude, longitude)"
            goal: build's time at most sqlite3's

Before timing, each command runs once and the counts are checked equal: the listings build
writes from either file, and the rows sqlite3 holds. Each command's wall time and peak resident
memory come from bench_tool timed (getrusage of the child). The output files are removed before
every run, so that each run writes anew.

Cache states, set on the input before every run:
  cold  the input synced, then its pages dropped (posix_fadvise DONTNEED): cold with respect to
        the page cache only
  warm  the input read through until all of it is in the page cache

It reports the medians and the median of the per-pair ratios. The files are deleted after their
rounds unless --keep is given. The figures go to a JSON file (--out).
"""

import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from bench_support import build_flags, git_commit, loadavg, log, pin_to_cpus
from osm_import_compare import put_in_state, run_timed, version


def listings_of(messages):
    """The count of "ROAMR.RL: 2,000,000 listings", the last line of a build that is not quiet."""
    for line in reversed(messages.splitlines()):
        if line.endswith(" listings"):
            return int(line.rsplit(" ", 2)[-2].replace(",", ""))
    return None


def loud(argv):
    """The command without --quiet, for the run whose messages give the counts."""
    return [a for a in argv if a != "--quiet"]


def remove(*paths):
    for path in paths:
        if os.path.exists(path):
            os.remove(path)


def pairs(args, state, sides, inputs, before):
    """Runs the two sides alternately; their times, peaks and the inputs' cache shares."""
    figures = {name: {"ms": [], "rss": []} for name in sides}
    shares = []
    for round_number in range(args.rounds):
        order = list(sides) if round_number % 2 == 0 else list(reversed(sides))
        for name in order:
            before[name]()
            shares.append(put_in_state(args.tool, inputs[name], state))
            ns, rss, _ = run_timed(args.tool, sides[name])
            figures[name]["ms"].append(ns / 1e6)
            figures[name]["rss"].append(rss)
    return figures, shares


def row_of(kind, state, figures, shares, first, second, extra):
    ratios = [a / b for a, b in zip(figures[first]["ms"], figures[second]["ms"])]
    rss_ratios = [a / b for a, b in zip(figures[first]["rss"], figures[second]["rss"])]
    row = {"comparison": kind, "cache": state, "cache_shares": shares, **extra}
    for name in (first, second):
        row[f"{name}_ms"] = [round(x, 1) for x in figures[name]["ms"]]
        row[f"{name}_median_ms"] = round(statistics.median(figures[name]["ms"]), 1)
        row[f"{name}_peak_rss_kb"] = max(figures[name]["rss"])
    row["time_ratio_median"] = round(statistics.median(ratios), 3)
    row["time_ratio_min"] = round(min(ratios), 3)
    row["time_ratio_max"] = round(max(ratios), 3)
    row["rss_ratio_median"] = round(statistics.median(rss_ratios), 3)
    log(f"  {kind} {state}: {first} {row[f'{first}_median_ms']} ms / {second} "
        f"{row[f'{second}_median_ms']} ms, ratio {row['time_ratio_median']} "
        f"({row['time_ratio_min']}-{row['time_ratio_max']}); peak {row[f'{first}_peak_rss_kb']} "
        f"KiB / {row[f'{second}_peak_rss_kb']} KiB, ratio {row['rss_ratio_median']}")
    return row


def make_listings(args, folder, count, geojson):
    data = os.path.join(folder, "generated.rl")
    subprocess.run([args.roamr_data, "generate", str(count), "-o", data, "--quiet"], check=True,
                   stderr=subprocess.DEVNULL)
    csv = os.path.join(folder, "listings.csv")
    with open(csv, "wb") as out:
        subprocess.run([args.roamr_data, "dump", data], stdout=out, check=True)
    result = {"csv": csv}
    if geojson:
        result["geojson"] = os.path.join(folder, "listings.geojson")
        subprocess.run([args.roamr_data, "find", "--format=geojson", "-o", result["geojson"],
                        data], check=True)
    remove(data, data + "X")
    return result


def geojson_vs_csv(args, count, states):
    folder = tempfile.mkdtemp(prefix=f"geojson-{count}-", dir=args.data)
    rows = []
    try:
        files = make_listings(args, folder, count, geojson=True)
        out = os.path.join(folder, "OUT.RL")
        sides = {name: [args.roamr_data, "build", files[name], "-o", out, "--quiet"]
                 for name in ("geojson", "csv")}
        clear = {name: (lambda: remove(out, out + "X")) for name in sides}
        counts = {}
        for name in sides:
            clear[name]()
            _, _, messages = run_timed(args.tool, loud(sides[name]))
            counts[name] = listings_of(messages)
        if counts["geojson"] != counts["csv"] or counts["csv"] != count:
            raise SystemExit(f"listings written differ: {counts}, generated {count}")
        extra = {"listings": count, "geojson_bytes": os.path.getsize(files["geojson"]),
                 "csv_bytes": os.path.getsize(files["csv"])}
        log(f"{count} listings: GeoJSON {extra['geojson_bytes'] / 1e6:.0f} MB, CSV "
            f"{extra['csv_bytes'] / 1e6:.0f} MB")
        for state in states:
            figures, shares = pairs(args, state, sides, files, clear)
            rows.append(row_of("geojson_vs_csv", state, figures, shares, "geojson", "csv", extra))
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    return rows


def build_vs_sqlite(args, count, states):
    folder = tempfile.mkdtemp(prefix=f"sqlite-{count}-", dir=args.data)
    rows = []
    try:
        files = make_listings(args, folder, count, geojson=False)
        out = os.path.join(folder, "OUT.RL")
        db = os.path.join(folder, "listings.db")
        sides = {
            "build": [args.roamr_data, "build", files["csv"], "-o", out, "--quiet"],
            "sqlite3": [args.sqlite3, db, f".import --csv {files['csv']} listings",
                        "CREATE INDEX listings_at ON listings(latitude, longitude)"],
        }
        clear = {"build": lambda: remove(out, out + "X"),
                 "sqlite3": lambda: remove(db, db + "-journal")}
        for name in sides:
            clear[name]()
            _, _, messages = run_timed(args.tool, loud(sides[name]))
            if name == "build" and listings_of(messages) != count:
                raise SystemExit(f"build wrote {listings_of(messages)} listings, not {count}")
        rows_held = int(subprocess.run([args.sqlite3, db, "SELECT count(*) FROM listings"],
                                       capture_output=True, text=True, check=True).stdout)
        if rows_held != count:
            raise SystemExit(f"sqlite3 holds {rows_held} rows, not {count}")
        extra = {"listings": count, "csv_bytes": os.path.getsize(files["csv"])}
        log(f"{count} listings: CSV {extra['csv_bytes'] / 1e6:.0f} MB")
        inputs = {"build": files["csv"], "sqlite3": files["csv"]}
        for state in states:
            figures, shares = pairs(args, state, sides, inputs, clear)
            rows.append(row_of("build_vs_sqlite", state, figures, shares, "build", "sqlite3",
                               extra))
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-bench", help="the benchmark build folder")
    parser.add_argument("--data", default=None, help="where the files are written")
    parser.add_argument("--geojson-listings", type=int, default=2000000,
                        help="listings of the GeoJSON comparison (2,000,000: about 1.1 GB)")
    parser.add_argument("--sqlite-listings", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--states", default="cold,warm")
    parser.add_argument("--cpus", help="run everything under taskset -c CPUS, e.g. 0-3")
    parser.add_argument("--keep", action="store_true", help="keep the generated files")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    pin_to_cpus(args.cpus, "INPUTS_COMPARE_PINNED")
    args.tool = os.path.join(args.build, "bench_tool")
    args.roamr_data = os.path.join(args.build, "roamr-data")
    args.sqlite3 = shutil.which("sqlite3") or sys.exit("sqlite3 is not installed")
    args.data = args.data or os.path.join(args.build, "bench-data")
    os.makedirs(args.data, exist_ok=True)
    states = args.states.split(",")
    result = {"meta": {
        "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": git_commit(), "build": build_flags(args.build), "rounds": args.rounds,
        "cpus_online": os.cpu_count(), "cpus_usable": len(os.sched_getaffinity(0)),
        "taskset": f"taskset -c {args.cpus}" if args.cpus else None,
        "loadavg_start": loadavg(), "kernel": os.uname().release,
        "sqlite3": version([args.sqlite3, "--version"]),
        "goals": {"geojson_vs_csv": "time and peak memory ratios at most 1.5",
                  "build_vs_sqlite": "time ratio at most 1"},
        "states": {
            "cold": "page cache only: the input's pages dropped before every run",
            "warm": "all of the input in the page cache before every run"},
    }, "rows": []}
    if args.geojson_listings > 0:
        result["rows"].extend(geojson_vs_csv(args, args.geojson_listings, states))
    if args.sqlite_listings > 0:
        result["rows"].extend(build_vs_sqlite(args, args.sqlite_listings, states))
    result["meta"]["loadavg_end"] = loadavg()
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)
        f.write("\n")
    log(f"figures in {args.out}")


if __name__ == "__main__":
    main()
