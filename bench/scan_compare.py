#!/usr/bin/env python3
"""The scan next to what a user would run instead, as whole processes, side by side.

For every data file size and two stated page-cache states of every file involved, it runs the
program's search and a reference alternately (program, reference, program, reference, ...), on
the headless backend and in a real terminal (a private tmux server), and reports the medians and
the median of the per-pair ratios (program / reference, below 1 means the program is faster).

Cache states, set on each file used (the listing file, its CSV dump, the SQLite database):
  written   rewritten with write() and synced just before: the pages a copy leaves in the cache
  readback  its pages dropped (posix_fadvise DONTNEED on that file alone), then read once
The machine's caches are never dropped. The share of each file in the cache is recorded.

The program runs as shipped, with the column sidecar ROAMR.RLX that roamr-data writes beside the
data file ("sidecar"), and with the data file alone, reading every listing ("scan").

Searches and their references:
  city  CA-Los Angeles, 10 miles, MUSEUM: against `cat FILE` (output to /dev/null), a read()
        loop, a loop touching one byte of every mapped record, and SQLite 3 on the same listings
        with a full scan and with its index on (latitude, longitude), all with the program's
        single-precision box. cat and the two loops select nothing: they are the floor.
  name  the name search for NAME_TEXT: against `grep -c -F NAME_TEXT` on the CSV dump.
The counts of every selecting reference are checked equal to the program's before any time is
taken. In the terminal the program is timed from the Alt+S key to the result on screen; the
references are timed from their start to their exit, writing to the terminal (cat is left out
there: it would copy the binary file onto the screen).

The figures go to a JSON file (--out) that a later run compares with (--compare).
"""

import argparse
import datetime
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CITY = ["CA-Los Angeles", "34.05", "118.24", "LOW", "MUSEUM"]
NAME_TEXT = "HARBOR MUSEUM"
# The criteria form's keys for the city search: "C" jumps to the California rows, Los Angeles is
# 17 below; the range options go in tab order (100, 50, 10 miles); "M" twice reaches MUSEUM.
CITY_KEYS = ["C"] + ["Down"] * 17 + ["Tab", "Down", "Tab", "M", "M"]


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def loadavg():
    return [round(x, 2) for x in os.getloadavg()]


def run_timed(argv, stdout_path=os.devnull):
    """Runs argv as one process; returns (wall ns, peak RSS KiB, stdout text)."""
    with tempfile.TemporaryFile() as out:
        if stdout_path is None:
            actions = [(os.POSIX_SPAWN_DUP2, out.fileno(), 1)]
        else:
            actions = [(os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY, 0)]
        start = time.perf_counter_ns()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        ns = time.perf_counter_ns() - start
        if os.waitstatus_to_exitcode(status) not in (0, 1):  # grep -c says 1 for no match
            raise SystemExit(f"{argv[0]} failed: status {status}")
        out.seek(0)
        return ns, usage.ru_maxrss, out.read().decode(errors="replace")


def run_count(argv):
    return int(run_timed(argv, stdout_path=None)[2].split()[0])


class Files:
    """The data of one size: the listing file, its CSV dump and the SQLite database."""

    def __init__(self, args, size):
        self.size = size
        base = os.path.join(args.data, f"listings-{size}")
        self.rl = base + ".rl"
        self.csv = base + ".csv"
        self.db = base + ".db"
        self.rlx = base + ".rlx"  # the column sidecar that roamr-data writes beside the file
        # Where the program runs: ROAMR.RL and ROAMR.RLX as links to the files, and a folder
        # with ROAMR.RL alone, where it reads the listings themselves.
        self.folder = base + ".run"
        self.folder_scan = base + ".scan"
        tool = args.tool
        if not os.path.exists(self.rl):
            log(f"generating {self.rl}")
            subprocess.run([args.roamr_data, "generate", str(size), "-o", self.rl, "--seed", "1"],
                           check=True, stdout=subprocess.DEVNULL)
        if not os.path.exists(self.rlx) or os.path.getmtime(self.rlx) < os.path.getmtime(self.rl):
            log(f"indexing {self.rl}")
            subprocess.run([args.roamr_data, "index", self.rl], check=True)
        if not os.path.exists(self.csv) or os.path.getmtime(self.csv) < os.path.getmtime(self.rl):
            log(f"dumping {self.csv}")
            with open(self.csv + ".part", "wb") as out:
                subprocess.run([args.roamr_data, "dump", self.rl], check=True, stdout=out)
            os.replace(self.csv + ".part", self.csv)
        if not os.path.exists(self.db) or os.path.getmtime(self.db) < os.path.getmtime(self.rl):
            log(f"loading {self.db}")
            subprocess.run([tool, "sqlite-load", self.rl, self.db + ".part"], check=True)
            os.replace(self.db + ".part", self.db)
        for folder, links in ((self.folder, {"ROAMR.RL": self.rl, "ROAMR.RLX": self.rlx}),
                              (self.folder_scan, {"ROAMR.RL": self.rl})):
            os.makedirs(folder, exist_ok=True)
            for name, target in links.items():
                link = os.path.join(folder, name)
                if os.path.lexists(link):
                    os.remove(link)
                os.symlink(os.path.abspath(target), link)

    def all(self):
        return [self.rl, self.rlx, self.csv, self.db]


def set_cache_state(args, files, state):
    shares = {}
    for path in files.all():
        command = "cache-written" if state == "written" else "cache-readback"
        out = subprocess.run([args.tool, command, path], check=True, capture_output=True,
                             text=True).stdout.split()
        shares[os.path.basename(path)] = [float(x) for x in out]
    return shares


def resident(args, files):
    return {os.path.basename(p): float(subprocess.run([args.tool, "resident", p], check=True,
                                                       capture_output=True, text=True).stdout)
            for p in files.all()}


def references(args, files):
    """(search, name, argv, selects) for every reference, in the order they are run."""
    sql = {plan: subprocess.run([args.tool, "city-sql", *CITY[1:], plan], check=True,
                                capture_output=True, text=True).stdout.strip()
           for plan in ("full", "index")}
    refs = [
        ("city", "cat", ["cat", files.rl], False),
        ("city", "read() loop", [args.tool, "read-loop", files.rl], False),
        ("city", "touch one byte per record", [args.tool, "touch-records", files.rl], False),
        ("city", "sqlite3 full scan", ["sqlite3", files.db, sql["full"]], True),
        ("city", "sqlite3 (lat, lon) index", ["sqlite3", files.db, sql["index"]], True),
    ]
    if args.name_search:
        refs.append(("name", "grep -c -F on the CSV", ["grep", "-c", "-F", NAME_TEXT, files.csv],
                     True))
    return refs


# The program as it is shipped (roamr-data writes the sidecar with the data file), and reading the
# listings themselves (no sidecar beside the file).
VARIANTS = ("sidecar", "scan")


def program_argv(args, files, search, variant="sidecar"):
    folder = files.folder if variant == "sidecar" else files.folder_scan
    if search == "city":
        return [args.search_once, folder, "city", *CITY]
    return [args.search_once, folder, "name", NAME_TEXT]


def check_counts(args, files, refs, program_count):
    counts = {}
    for search, name, argv, selects in refs:
        if not selects:
            continue
        got = run_count(argv)
        counts[name] = got
        if got != program_count[search]:
            raise SystemExit(f"{files.size} listings: {name} counts {got}, the program's {search} "
                             f"search {program_count[search]}: no times are reported")
    return counts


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


def measure_headless(args, files, refs):
    rows = []
    peak = {}
    for variant in args.variants:
        for search, name, argv, _ in refs:
            program_ns, reference_ns = [], []
            for _ in range(args.rounds):
                ns, rss, _ = run_timed(program_argv(args, files, search, variant))
                peak[variant] = max(peak.get(variant, 0), rss)
                program_ns.append(ns)
                # Output to a file, not /dev/null: GNU grep stops at the first match when it
                # sees /dev/null. cat's copy goes to /dev/null, as a user's would.
                reference_ns.append(run_timed(argv, os.devnull if name == "cat" else None)[0])
            rows.append({"mode": "headless", "program": variant, "search": search,
                         "reference": name, **summarise(program_ns, reference_ns, files.size)})
    return rows, peak


class Terminal:
    """The program in a private tmux server, 80 x 25, its output counted through pipe-pane."""

    def __init__(self, args, files, work, variant):
        self.args = args
        self.socket = f"wfx-compare-{os.getpid()}-{files.size}"
        self.work = work
        self.bytes_path = os.path.join(work, "bytes")
        self.rss_path = os.path.join(work, "rss")
        term = "tmux-256color"
        if subprocess.run(["infocmp", term], capture_output=True).returncode != 0:
            term = "screen-256color"
        self.tm("new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "sleep 3600", ";",
                "set", "-s", "escape-time", "10", ";", "set", "-g", "default-terminal", term, ";",
                "set", "-g", "default-size", "80x25")
        open(self.bytes_path, "wb").close()
        go = os.path.join(work, "go")
        script = os.path.join(work, "run.sh")
        with open(script, "w") as f:
            f.write(f"while [ ! -e '{go}' ]; do sleep 0.01; done\n"
                    f"cd '{files.folder if variant == 'sidecar' else files.folder_scan}' && "
                    f"exec /usr/bin/time -f %M -o '{self.rss_path}' "
                    f"'{args.roamr}' --sound=off\n")
        self.tm("new-window", "-d", "-t", "main", "-n", "run", "-e", f"TERM={term}",
                "-e", "LANG=C.UTF-8", "-e", "LC_ALL=", f"sh {script}")
        self.tm("pipe-pane", "-t", "main:run", "-O", f"cat > '{self.bytes_path}'")
        self.tm("new-window", "-d", "-t", "main", "-n", "ref", "-e", f"TERM={term}", "sleep 3600")
        open(go, "w").close()
        self.wait_text("Continue")
        self.keys("Enter")
        self.wait_text("TYPE OF SEARCH")
        self.keys("Enter")
        self.wait_text("SELECT WITH GEOGRAPHY")
        self.keys(*CITY_KEYS)
        time.sleep(0.3)

    def tm(self, *argv):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *argv], check=True,
                              capture_output=True, text=True).stdout

    def screen(self, window="run"):
        return self.tm("capture-pane", "-p", "-t", f"main:{window}")

    def wait_text(self, text, seconds=30):
        deadline = time.monotonic() + seconds
        while text not in self.screen():
            if time.monotonic() > deadline:
                raise SystemExit(f"the terminal never showed {text!r}:\n{self.screen()}")
            time.sleep(0.02)

    def keys(self, *keys):
        for key in keys:
            self.tm("send-keys", "-t", "main:run", key)
            time.sleep(0.03)

    def search(self):
        """One city search from the key to the result: (ns, terminal bytes, count shown)."""
        with open(self.bytes_path, "rb") as f:
            f.seek(0, os.SEEK_END)
            before = f.tell()
            start = time.perf_counter_ns()
            self.tm("send-keys", "-t", "main:run", "M-s")
            seen = b""
            deadline = time.monotonic() + 600
            while b"Matched points" not in seen:
                chunk = f.read()
                if chunk:
                    seen = seen[-64:] + chunk if len(seen) > 1 << 20 else seen + chunk
                else:
                    if time.monotonic() > deadline:
                        raise SystemExit("the search never ended")
                    time.sleep(0.0002)
            ns = time.perf_counter_ns() - start
        time.sleep(0.15)
        written = os.path.getsize(self.bytes_path) - before
        match = re.search(r"Matched points: *(\d+)", self.screen())
        count = int(match.group(1)) if match else -1
        self.keys("M-n")
        self.wait_text("TYPE OF SEARCH")
        self.keys("M-g")
        self.wait_text("SELECT WITH GEOGRAPHY")
        time.sleep(0.1)
        return ns, written, count

    def reference(self, argv):
        out = os.path.join(self.work, "timed")
        if os.path.exists(out):
            os.remove(out)
        command = " ".join("'" + a.replace("'", "'\\''") + "'" for a in
                           [self.args.tool, "timed", out, *argv])
        self.tm("respawn-window", "-k", "-t", "main:ref", f"{command}; exec sleep 3600")
        deadline = time.monotonic() + 600
        while not os.path.exists(out):
            if time.monotonic() > deadline:
                raise SystemExit(f"{argv[0]} never ended in the terminal")
            time.sleep(0.001)
        with open(out) as f:
            return int(f.read().split()[0])

    def close(self):
        try:
            self.keys("M-x")
            deadline = time.monotonic() + 5
            while not (os.path.exists(self.rss_path) and os.path.getsize(self.rss_path)):
                if time.monotonic() > deadline:
                    break
                time.sleep(0.02)
        finally:
            subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "kill-server"],
                           capture_output=True)
        try:
            with open(self.rss_path) as f:
                return int(f.read().split()[-1])
        except (OSError, ValueError, IndexError):
            return None


def measure_terminal(args, files, refs, expected):
    rows = []
    work = tempfile.mkdtemp(prefix="wfx-compare-")
    terminal = Terminal(args, files, work, args.variants[0])
    written = []
    try:
        for search, name, argv, _ in refs:
            if search != "city" or name == "cat":
                continue
            program_ns, reference_ns = [], []
            for _ in range(args.rounds):
                ns, nbytes, count = terminal.search()
                if count != expected:
                    raise SystemExit(f"the terminal showed {count} matches, not {expected}")
                program_ns.append(ns)
                written.append(nbytes)
                reference_ns.append(terminal.reference(argv))
            rows.append({"mode": "terminal", "program": args.variants[0], "search": search,
                         "reference": name,
                         **summarise(program_ns, reference_ns, files.size)})
    finally:
        rss = terminal.close()
        shutil.rmtree(work, ignore_errors=True)
    return rows, {"terminal_bytes_per_scan_max": max(written) if written else None,
                  "terminal_bytes_per_scan_median": statistics.median(written) if written else None,
                  "terminal_peak_rss_kb": rss}


def git_commit():
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        return subprocess.run(["git", "-C", here, "describe", "--always", "--dirty"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"


def build_flags(build):
    flags = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            cache = dict(line.rstrip("\n").split("=", 1) for line in f
                         if "=" in line and not line.startswith(("#", "//")))
    except OSError:
        return flags
    build_type = cache.get("CMAKE_BUILD_TYPE:STRING", "")
    flags["build_type"] = build_type
    flags["cxx_flags"] = (cache.get("CMAKE_CXX_FLAGS:STRING", "") + " " +
                          cache.get(f"CMAKE_CXX_FLAGS_{build_type.upper()}:STRING", "")).strip()
    return flags


def key(row, program=None):
    return (row["size"], row["cache"], row["mode"], program or row.get("program", "-"),
            row["reference"])


def print_table(result, previous):
    old = {}
    if previous:
        for row in previous.get("rows", []):
            old[key(row)] = row
    print()
    print(f"{'listings':>9} {'cache':8} {'mode':8} {'program':8} {'reference':28} {'program':>9} "
          f"{'ref':>9} {'ratio':>6} {'ns/list':>8}" + (f" {'was':>9}" if old else ""))
    for row in result["rows"]:
        line = (f"{row['size']:>9} {row['cache']:8} {row['mode']:8} {row.get('program', '-'):8} "
                f"{row['reference']:28} "
                f"{row['program_median_ms']:>7.1f}ms {row['reference_median_ms']:>7.1f}ms "
                f"{row['ratio_median']:>6.2f} {row['program_ns_per_listing']:>8.1f}")
        before = old.get(key(row))
        if before is None and row.get("program") == "scan":
            before = old.get(key(row, "-"))  # an earlier program without the sidecar
        if old:
            line += f" {before['program_median_ms']:>7.1f}ms" if before else f" {'-':>9}"
        print(line)
    print("ratio: median over the pairs of program time / reference time (below 1: the program "
          "is faster)")
    for size in result["memory"]:
        m = result["memory"][size]
        print(f"{size:>9} listings: peak memory headless with the sidecar "
              f"{m.get('headless_sidecar_peak_rss_kb')} KiB, reading the listings "
              f"{m.get('headless_scan_peak_rss_kb')} KiB, in the terminal "
              f"{m.get('terminal_peak_rss_kb')} KiB; terminal bytes per scan at most "
              f"{m.get('terminal_bytes_per_scan_max')}")
    print(f"load average before {result['meta']['loadavg_start']}, after "
          f"{result['meta']['loadavg_end']}; CPUs usable {result['meta']['cpus_usable']} of "
          f"{result['meta']['cpus_online']}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the benchmark build folder")
    parser.add_argument("--data", required=True, help="where the generated files live")
    parser.add_argument("--sizes", default="100000,1000000,4000000")
    parser.add_argument("--states", default="written,readback")
    parser.add_argument("--modes", default="headless,terminal")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--variants", default=",".join(VARIANTS),
                        help="the program with its sidecar, reading the listings, or both")
    parser.add_argument("--cpus", help="run everything on these CPUs only, e.g. 0,1")
    parser.add_argument("--program", help="another roamr/search_once folder to time instead")
    parser.add_argument("--out", help="the JSON file for the figures")
    parser.add_argument("--compare", help="an earlier JSON file to set beside the figures")
    args = parser.parse_args()

    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    args.variants = args.variants.split(",")
    program_dir = args.program or args.build
    args.roamr = os.path.abspath(os.path.join(program_dir, "roamr"))
    args.search_once = os.path.abspath(os.path.join(program_dir, "search_once"))
    args.tool = os.path.abspath(os.path.join(args.build, "bench_tool"))
    args.roamr_data = os.path.abspath(os.path.join(args.build, "roamr-data"))
    for tool in ("sqlite3", "grep", "cat", "tmux"):
        if shutil.which(tool) is None:
            raise SystemExit(f"{tool} is not installed")
    os.makedirs(args.data, exist_ok=True)

    result = {"meta": {
        "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": git_commit(), "build": build_flags(program_dir), "rounds": args.rounds,
        "cpus_online": os.cpu_count(), "cpus_usable": len(os.sched_getaffinity(0)),
        "loadavg_start": loadavg(), "kernel": os.uname().release,
        "city": CITY, "name_text": NAME_TEXT}, "rows": [], "memory": {}, "cache": {}}

    for size in [int(s) for s in args.sizes.split(",")]:
        files = Files(args, size)
        # Does this program have the name search yet?
        probe = subprocess.run(program_argv(args, files, "name"), capture_output=True, text=True)
        args.name_search = probe.returncode == 0
        refs = references(args, files)
        memory = {}
        for state in args.states.split(","):
            shares = set_cache_state(args, files, state)
            program_count = {"city": run_count(program_argv(args, files, "city"))}
            if args.name_search:
                program_count["name"] = run_count(program_argv(args, files, "name"))
            for variant in args.variants:
                for search in program_count:
                    got = run_count(program_argv(args, files, search, variant))
                    if got != program_count[search]:
                        raise SystemExit(f"{size} listings: the program counts {got} with "
                                         f"{variant}, {program_count[search]} otherwise")
            counts = check_counts(args, files, refs, program_count)
            # The checks read the files: put them back in the stated state before timing.
            shares = set_cache_state(args, files, state)
            block = {"size": size, "cache": state, "loadavg": loadavg(), "counts": counts,
                     "program_counts": program_count, "set": shares}
            log(f"{size} listings, {state}: load {block['loadavg']}")
            rows = []
            if "headless" in args.modes:
                headless, peak = measure_headless(args, files, refs)
                rows += headless
                for variant, rss in peak.items():
                    name = f"headless_{variant}_peak_rss_kb"
                    memory[name] = max(memory.get(name, 0), rss)
            if "terminal" in args.modes:
                terminal, extra = measure_terminal(args, files, refs, program_count["city"])
                rows += terminal
                for key, value in extra.items():
                    if value is not None:
                        memory[key] = max(memory.get(key, 0), value)
            block["resident_after"] = resident(args, files)
            block["loadavg_after"] = loadavg()
            result["cache"][f"{size}-{state}"] = block
            for row in rows:
                row.update({"size": size, "cache": state, "matches": program_count[row["search"]]})
                result["rows"].append(row)
        result["memory"][str(size)] = memory

    result["meta"]["loadavg_end"] = loadavg()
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
