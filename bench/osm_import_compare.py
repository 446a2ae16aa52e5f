#!/usr/bin/env python3
"""roamr-data import-osm next to osmium tags-filter selecting the same tags, as whole processes.

For every size, a synthetic extract of that many nodes is written by osm_extract_generator (a
national extract's make-up: see bench/osm_extract_generator.cpp), and both commands run on it
alternately, one pair a round, the order swapped every round:

  import-osm   roamr-data import-osm EXTRACT -o OUT.RL --quiet
  tags-filter  osmium tags-filter EXTRACT <the main tags of every row of import-osm's table, and
               r/admin_level=4 for the state boundaries> -o OUT.osm.pbf --overwrite
               (with the objects they refer to, as osmium does by default: the nodes of the
               ways and the members of the relations, which import-osm needs as well)

It reports the medians and the median of the per-pair ratios (import-osm / tags-filter; the
goal is at most 1.5), and each command's peak resident memory (getrusage of the child, taken by
bench_tool timed). Both read the same file with libosmium's reader and its thread pool.

Cache states, set before every run on the extract:
  cold  the extract synced, then its pages dropped (posix_fadvise DONTNEED): cold with respect to
        the page cache only
  warm  the extract read through until all of it is in the page cache
The share of the extract in the page cache after setting it is recorded.

Extracts are generated for their rounds and deleted after them unless --keep is given; a size
is skipped with a message when the disk has not room for it (about 3.5 bytes a node, twice).

The figures go to a JSON file (--out).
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
import time

from bench_support import (build_flags, evict, git_commit, loadavg, log, pin_to_cpus, quote,
                           read_through)

# The main tag of every row of import-osm's table (tools/roamr-data/compose/osm_subjects.cpp).
FILTER = [
    "nwr/tourism=museum,gallery,zoo,aquarium,theme_park",
    "nwr/leisure=water_park,garden,park,nature_reserve",
    "nwr/amenity=planetarium",
    "nwr/man_made=observatory,lighthouse",
    "nwr/natural=cave_entrance",
    "nwr/historic",
    "nwr/railway=preserved",
    "nwr/boundary=national_park,protected_area",
    "r/admin_level=4",
]
BYTES_A_NODE = 3.5


def run_timed(tool, argv):
    """Runs argv as one process; returns (wall ns, peak RSS KiB, standard error text)."""
    with tempfile.TemporaryFile() as err, tempfile.TemporaryDirectory() as work:
        figures = os.path.join(work, "timed")
        actions = [(os.POSIX_SPAWN_DUP2, err.fileno(), 2),
                   (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
        pid = os.posix_spawn(tool, [tool, "timed", figures, *argv], os.environ,
                             file_actions=actions)
        _, status = os.waitpid(pid, 0)
        err.seek(0)
        text = err.read().decode(errors="replace")
        if os.waitstatus_to_exitcode(status) != 0:
            raise SystemExit(f"bench_tool timed {argv[0]} failed: {text}")
        with open(figures) as f:
            ns, rss, code = (int(x) for x in f.read().split())
        if code != 0:
            raise SystemExit(f"{quote(argv)} failed: exit status {code}: {text}")
        return ns, rss, text


def put_in_state(tool, path, state):
    """Puts the file in the cache state; returns its share in the page cache."""
    for attempt in range(5):
        share = float(subprocess.run([tool, "resident", path], capture_output=True, text=True,
                                     check=True).stdout.split()[0])
        if (share <= 0.001) if state == "cold" else (share >= 0.999):
            return share
        if attempt:
            time.sleep(0.2)
        (evict if state == "cold" else read_through)(path)
    raise SystemExit(f"cannot put {path} in the {state} state: {share}")


def version(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        return "?"


def listings_of(messages):
    """The count of "ROAMR.RL: 4,287 listings", the last line of an import that is not quiet."""
    for line in reversed(messages.splitlines()):
        if line.endswith(" listings"):
            return int(line.rsplit(" ", 2)[-2].replace(",", ""))
    return None


def measure(args, size, states):
    folder = tempfile.mkdtemp(prefix=f"osm-{size}-", dir=args.data)
    extract = os.path.join(folder, f"extract-{size}.osm.pbf")
    rows = []
    try:
        started = time.monotonic()
        subprocess.run([args.generator, str(size), extract], check=True)
        file_bytes = os.path.getsize(extract)
        log(f"{size} nodes: {file_bytes / 1e6:.1f} MB in {time.monotonic() - started:.1f} s")
        program = [args.roamr_data, "import-osm", extract, "-o",
                   os.path.join(folder, "ROAMR.RL"), "--quiet"]
        reference = [args.osmium, "tags-filter", "--no-progress", "--overwrite", extract,
                     *FILTER, "-o", os.path.join(folder, "filtered.osm.pbf")]
        # One run of each before timing: that both work, and what they select (the count is
        # said only without --quiet).
        _, _, messages = run_timed(args.tool, program[:-1])
        listings = listings_of(messages)
        if listings is None:
            raise SystemExit(f"import-osm said no count of listings: {messages}")
        written = os.path.getsize(os.path.join(folder, "ROAMR.RL"))
        run_timed(args.tool, reference)
        info = json.loads(subprocess.run(
            [args.osmium, "fileinfo", "-e", "-j", os.path.join(folder, "filtered.osm.pbf")],
            capture_output=True, text=True, check=True).stdout)["data"]["count"]
        for state in states:
            figures = {"program": [], "reference": [], "program_rss": [], "reference_rss": [],
                       "shares": []}
            for round_number in range(args.rounds):
                order = ["program", "reference"] if round_number % 2 == 0 else \
                    ["reference", "program"]
                for side in order:
                    figures["shares"].append(put_in_state(args.tool, extract, state))
                    ns, rss, _ = run_timed(args.tool,
                                           program if side == "program" else reference)
                    # Quiet, import-osm says no count: the same file says the same listings.
                    if side == "program" and \
                            os.path.getsize(os.path.join(folder, "ROAMR.RL")) != written:
                        raise SystemExit("import-osm wrote another file than its first run")
                    figures[side].append(ns / 1e6)
                    figures[side + "_rss"].append(rss)
            ratios = [p / r for p, r in zip(figures["program"], figures["reference"])]
            row = {
                "nodes": size, "file_bytes": file_bytes, "cache": state,
                "cache_shares": figures["shares"],
                "listings": listings, "filtered_objects": info,
                "program_ms": [round(x, 1) for x in figures["program"]],
                "reference_ms": [round(x, 1) for x in figures["reference"]],
                "program_median_ms": round(statistics.median(figures["program"]), 1),
                "reference_median_ms": round(statistics.median(figures["reference"]), 1),
                "ratio_median": round(statistics.median(ratios), 3),
                "ratio_min": round(min(ratios), 3), "ratio_max": round(max(ratios), 3),
                "program_peak_rss_kb": max(figures["program_rss"]),
                "reference_peak_rss_kb": max(figures["reference_rss"]),
            }
            log(f"  {state}: import-osm {row['program_median_ms']} ms, tags-filter "
                f"{row['reference_median_ms']} ms, ratio {row['ratio_median']} "
                f"({row['ratio_min']}-{row['ratio_max']}), peak {row['program_peak_rss_kb']} KiB "
                f"/ {row['reference_peak_rss_kb']} KiB, {listings} listings")
            rows.append(row)
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-bench", help="the benchmark build folder")
    parser.add_argument("--data", default=None, help="where the extracts are written")
    parser.add_argument("--sizes", default="20000000", help="node counts, comma-separated")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--states", default="cold,warm")
    parser.add_argument("--cpus", help="run everything under taskset -c CPUS, e.g. 0-3")
    parser.add_argument("--keep", action="store_true", help="keep the generated extracts")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    pin_to_cpus(args.cpus, "OSM_COMPARE_PINNED")
    args.tool = os.path.join(args.build, "bench_tool")
    args.generator = os.path.join(args.build, "osm_extract_generator")
    args.roamr_data = os.path.join(args.build, "roamr-data")
    args.osmium = shutil.which("osmium") or raise_missing("osmium")
    args.data = args.data or os.path.join(args.build, "bench-data")
    os.makedirs(args.data, exist_ok=True)
    states = args.states.split(",")
    result = {"meta": {
        "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": git_commit(), "build": build_flags(args.build), "rounds": args.rounds,
        "cpus_online": os.cpu_count(), "cpus_usable": len(os.sched_getaffinity(0)),
        "taskset": f"taskset -c {args.cpus}" if args.cpus else None,
        "loadavg_start": loadavg(), "kernel": os.uname().release,
        "osmium": version([args.osmium, "--version"]),
        "reference": ["osmium", "tags-filter", "EXTRACT", *FILTER, "-o", "OUT.osm.pbf"],
        "states": {
            "cold": "page cache only: the extract's pages dropped before every run",
            "warm": "all of the extract in the page cache before every run"},
    }, "rows": [], "skipped": []}
    for size in (int(s) for s in args.sizes.split(",")):
        free = shutil.disk_usage(args.data).free
        if free < 2 * BYTES_A_NODE * size:
            log(f"{size} nodes: skipped, {free / 1e9:.1f} GB free")
            result["skipped"].append({"nodes": size, "free_bytes": free})
            continue
        result["rows"].extend(measure(args, size, states))
    result["meta"]["loadavg_end"] = loadavg()
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)
        f.write("\n")
    log(f"figures in {args.out}")


def raise_missing(name):
    raise SystemExit(f"{name} is not installed (osmium-tool)")


if __name__ == "__main__":
    main()
