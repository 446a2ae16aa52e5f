#!/usr/bin/env python3
"""A hostile probe of roamr-data: mutated OpenStreetMap XML, PBF and compressed extracts, CSV,
GeoJSON, find's options and outputs, and edited sidecars, each run through the release build
and the AddressSanitizer/UndefinedBehaviorSanitizer build, counting crashes, hangs, wrong
results and lost files.

  tests/tools/hostile_probe.py --tool build/roamr-data --sanitized build-asan/roamr-data \\
      [--seed 1] [--scale 1.0] [--jobs 4] [--json results.json]

A crash is a death by a signal or a sanitizer's report; a hang is a run past the time limit; a
wrong result is a file written with a listing off the globe or at 0,0, a count that disagrees
with the summary or with a search without the sidecar, a written file that check refuses, or a
status that says the opposite of what happened; a lost file is an input or an earlier output
that changed when it should not have, or a temporary file left behind. Not a ctest test: it
runs for minutes. Each failure is kept in the work folder (--keep) for a look."""

import argparse
import concurrent.futures
import csv
import gzip
import bz2
import hashlib
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(SOURCE, "tests", "tools", "fixtures")
TIMEOUT = 30  # seconds a run may take, under the sanitizers too

SANITIZER_ENV = {
    "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0:exitcode=99",
    "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1:exitcode=98",
}
SANITIZER_MARKS = ("AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "LeakSanitizer", "stack-overflow")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def snapshot(folder):
    """Every file of a folder (not below) with its digest."""
    return {name: digest(os.path.join(folder, name)) for name in sorted(os.listdir(folder))
            if os.path.isfile(os.path.join(folder, name))}


# ---- mutations -------------------------------------------------------------------------------

def mutate_bytes(rng, data, rounds=None):
    data = bytearray(data)
    for _ in range(rounds if rounds is not None else rng.randint(1, 4)):
        if not data:
            data += bytes([rng.randrange(256)])
            continue
        at = rng.randrange(len(data))
        choice = rng.randrange(6)
        if choice == 0:
            data[at] = rng.randrange(256)
        elif choice == 1:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
        elif choice == 2:
            del data[at:at + rng.randint(1, 64)]
        elif choice == 3:
            end = min(len(data), at + rng.randint(1, 200))
            data[at:at] = data[at:end] * rng.randint(1, 3)
        elif choice == 4:
            del data[at:]
        else:
            data[at:at] = rng.choice([b"\x00", b"\xff\xfe", b"\xc3", b"\xe2\x80", b"&", b"<",
                                      b"\"", b"'", b",", b"\n", b"\r", b";", b"\t", b"]]>"])
    return bytes(data)


EXTREME_NUMBERS = ["95", "-200", "90.0000001", "-90", "180", "-180.0000001", "1e308", "-1e308",
                   "nan", "inf", "0", "0.0", "", "abc", "1" * 400, "-0", "35.1234567891234"]


def osm_special(rng):
    """A hand-made extract of one of the shapes that broke the import before."""
    nodes, ways, relations = [], [], []
    for n in range(1, 11):
        nodes.append(f"<node id='{n}' lat='35.1' lon='-106.6'><tag k='tourism' v='museum'/>"
                     f"<tag k='name' v='Filler {n}'/><tag k='addr:state' v='NM'/></node>")
    shape = rng.randrange(7)
    tags = "<tag k='tourism' v='museum'/><tag k='name' v='Shape'/>"
    if rng.random() < 0.7:
        tags += "<tag k='addr:state' v='NM'/>"
    if shape == 0:  # a bow tie
        pts = [(35.0, -106.0), (35.1, -105.9), (35.0, -105.9), (35.1, -106.0)]
    elif shape == 1:  # flat
        pts = [(35.2, -106.0), (35.2, -105.9), (35.2, -105.8)]
    elif shape == 2:  # a comb
        teeth = rng.randint(50, 800)
        pts = [(35.0, -106.5)]
        for t in range(teeth):
            x = -106.5 + t / teeth
            pts += [(35.1, x), (36.0, x), (36.0, x + 0.5 / teeth), (35.1, x + 0.5 / teeth)]
        pts += [(35.1, -105.5), (35.0, -105.5)]
    elif shape == 3:  # nodes off the globe
        for i, (lat, lon) in enumerate([("95", "-106"), ("35", "-200"), ("90.0000001", "-106"),
                                        (None, "-106"), ("35", None)]):
            where = (f" lat='{lat}'" if lat else "") + (f" lon='{lon}'" if lon else "")
            nodes.append(f"<node id='{900 + i}'{where}>{tags}</node>")
        pts = None
    elif shape == 4:  # a long tag value
        size = rng.choice([1020, 1024, 1025, 3000, 20000])
        text = rng.choice(["a", "\u00e9", "&amp;", "\u20ac"]) * (size // 2)
        nodes.append(f"<node id='950' lat='35.2' lon='-106.5'>{tags}"
                     f"<tag k='description' v='{text}'/></node>")
        pts = None
    elif shape == 5:  # negative ids
        nodes = [n.replace("id='", "id='-") for n in nodes]
        pts = None
    else:  # an open outer ring
        pts = [(35.3, -106.0), (35.3, -105.9), (35.4, -105.9)]
    if pts:
        refs = []
        for i, (lat, lon) in enumerate(pts):
            nodes.append(f"<node id='{1000 + i}' lat='{lat}' lon='{lon}'/>")
            refs.append(1000 + i)
        closed = shape != 6
        body = "".join(f"<nd ref='{r}'/>" for r in refs + ([refs[0]] if closed else []))
        if closed:
            ways.append(f"<way id='1'>{body}{tags}</way>")
        else:
            ways.append(f"<way id='1'>{body}</way>")
            relations.append("<relation id='1'><member type='way' ref='1' role='outer'/>"
                             f"<tag k='type' v='multipolygon'/>{tags}</relation>")
    return ("<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n" +
            "\n".join(nodes + ways + relations) + "\n</osm>\n").encode()


def mutate_osm_xml(rng, base):
    text = base.decode("utf-8", "replace")
    for _ in range(rng.randint(0, 3)):
        choice = rng.randrange(5)
        if choice == 0:
            text = re.sub(r"(lat|lon)='[^']*'", lambda m: f"{m.group(1)}='{rng.choice(EXTREME_NUMBERS)}'"
                          if rng.random() < 0.2 else m.group(0), text)
        elif choice == 1:
            text = re.sub(r"(id|ref)='(\d+)'", lambda m: f"{m.group(1)}='-{m.group(2)}'"
                          if rng.random() < 0.2 else m.group(0), text)
        elif choice == 2:
            text = re.sub(r"v='([^']*)'", lambda m: "v='" + m.group(1) * rng.randint(1, 600) + "'"
                          if rng.random() < 0.05 else m.group(0), text)
        elif choice == 3:
            lines = text.split("\n")
            if len(lines) > 3:
                i = rng.randrange(1, len(lines) - 1)
                if rng.random() < 0.5:
                    del lines[i]
                else:
                    lines.insert(i, lines[rng.randrange(1, len(lines) - 1)])
            text = "\n".join(lines)
        else:
            text = text.replace("<!--", "").replace("k='name'", rng.choice(
                ["k='name'", "k='NAME'", "k=''", "k='name:en'"]), 1)
    data = text.encode()
    if rng.random() < 0.15:
        data = mutate_bytes(rng, data)
    return data


def csv_rows():
    with open(os.path.join(SOURCE, "data", "listings.csv"), newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


CSV_EXTREMES = ["", "x" * 200, "95", "-200", "1e308", "nan", "\"", ",", ";", "\t", "\n",
                "CAF\u00c9 CR\u00c8ME", "\u20ac", "\x01", "   ", "ZOO", "zoo", "XX", "(505) 555-0100",
                "12345-6789", "0", "-0.0000001"]


def mutate_csv(rng, rows):
    header, body = rows[0], [list(r) for r in rng.sample(rows[1:], rng.randint(8, 40))]
    for _ in range(rng.choice([0, 0, 1, 1, 2, 4])):
        row = rng.choice(body)
        column = rng.randrange(len(row))
        row[column] = rng.choice(CSV_EXTREMES + [row[column] * rng.randint(2, 5)])
    if rng.random() < 0.2:
        order = list(range(len(header)))
        rng.shuffle(order)
        header = [header[i] for i in order]
        body = [[r[i] for i in order] for r in body]
    out = io.StringIO()
    csv.writer(out, delimiter=rng.choice([",", ",", ";", "\t"])).writerows([header] + body)
    text = out.getvalue()
    if rng.random() < 0.2:
        text = "\ufeff" + text
    encoding = rng.choice(["utf-8", "utf-8", "latin1", "windows-1252"])
    data = text.encode("utf-8") if encoding == "utf-8" or rng.random() < 0.5 else \
        text.encode(encoding, "replace")
    if rng.random() < 0.15:
        data = mutate_bytes(rng, data)
    return data, encoding


JSON_EXTREMES = [None, True, 0, -1e308, 1e308, -500, 100, "", "x" * 3000, [], {}, [[[]]],
                 [-106.5, 35.1], [-500, 100], ["a", 1], {"type": "Point"}]


def mutate_json_value(rng, value, rate, depth=0):
    if rng.random() < rate or depth > 12:
        choice = rng.random()
        if choice < 0.1:
            # Written in after the dump: Python's own encoder recurses.
            return f"__NESTED_{rng.randint(10, 5000)}__"
        return rng.choice(JSON_EXTREMES)
    if isinstance(value, dict):
        out = {}
        for key, item in value.items():
            if rng.random() < rate / 2:
                continue
            out[key] = mutate_json_value(rng, item, rate, depth + 1)
        return out
    if isinstance(value, list):
        return [mutate_json_value(rng, item, rate, depth + 1) for item in value]
    return value


def mutate_geojson(rng, bases):
    document = json.loads(rng.choice(bases))
    if isinstance(document.get("features"), list) and len(document["features"]) > 12:
        document["features"] = rng.sample(document["features"],
                                          rng.randint(12, min(40, len(document["features"]))))
    document = mutate_json_value(rng, document, rng.choice([0.0, 0.0, 0.0005, 0.002, 0.01]))
    text = re.sub(r'"__NESTED_(\d+)__"', lambda m: "[" * int(m.group(1)) + "0" +
                  "]" * int(m.group(1)), json.dumps(document))
    data = text.encode()
    if rng.random() < 0.1:
        data = mutate_bytes(rng, data)
    return data


# ---- running -------------------------------------------------------------------------------

class Probe:
    def __init__(self, tool, sanitized, work, keep):
        self.tools = [("release", tool, {})] + ([("sanitized", sanitized, SANITIZER_ENV)]
                                                if sanitized else [])
        self.work = work
        self.keep = keep

    def run(self, build, folder, words, stdin=None):
        name, tool, extra = build
        env = dict(os.environ, TMPDIR=folder, **extra)
        env.pop("ROAMR_DATA", None)
        try:
            done = subprocess.run([tool] + words, cwd=folder, env=env, capture_output=True,
                                  timeout=TIMEOUT, stdin=stdin or subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return None, "", ""
        return done.returncode, done.stdout.decode("utf-8", "replace"), \
            done.stderr.decode("utf-8", "replace")


def crashed(status, err):
    return status is not None and (status < 0 or status >= 128 or status in (98, 99) or
                                   any(mark in err for mark in SANITIZER_MARKS))


def listings_ok(probe, build, folder, data):
    """Why the written data file is wrong, or None: every listing on the globe and not at 0,0,
    and check content with it."""
    status, out, err = probe.run(build, folder, ["dump", data])
    if status != 0:
        return f"dump of the written file failed: {err.strip()[:200]}"
    rows = list(csv.reader(io.StringIO(out)))
    header = rows[0]
    lat, lon = header.index("latitude"), header.index("longitude")
    for row in rows[1:]:
        try:
            a, o = float(row[lat]), float(row[lon])
        except ValueError:
            return f"a listing with unreadable coordinates {row[lat]!r},{row[lon]!r}"
        if not (-90 <= a <= 90 and -180 <= o <= 180):
            return f"a listing off the globe at {a},{o}"
        if a == 0 and o == 0:
            return f"a listing at 0,0: {row[3]!r}"
    status, _, err = probe.run(build, folder, ["check", data])
    if status != 0:
        return "check refuses the written file"
    return None


def written_count(err):
    m = re.search(r"written (\d+)", err)
    return int(m.group(1)) if m else None


def case_build(probe, build, folder, inputs, words, previous, rng):
    """One build-like run. Returns (outcome, detail). Now and then the output is one of the
    inputs, under its name or another, which must be refused with nothing changed."""
    onto = None
    if rng.random() < 0.08:
        onto = rng.choice(inputs)
        choice = rng.randrange(3)
        if choice == 1:
            os.link(os.path.join(folder, onto), os.path.join(folder, "same-file"))
            onto = "same-file"
        elif choice == 2:
            onto = "./sub/../" + onto
        words = words[:words.index("-o") + 1] + [onto]
    before = snapshot(folder)
    status, out, err = probe.run(build, folder, words)
    if status is None:
        return "hang", " ".join(words)
    if crashed(status, err):
        return "crash", err[-600:]
    after = snapshot(folder)
    if onto is not None:
        if after != before:
            return "lost", f"-o {onto}, an input, changed the folder: {' '.join(words)}"
        if status != 2:
            return "wrong", f"-o {onto}, an input, ended with status {status}"
        return "ok", ""
    leftovers = [n for n in after if n not in before and n not in ("OUT.RL", "OUT.RLX")]
    if leftovers:
        return "lost", f"left behind: {leftovers}"
    for name in inputs:
        if after.get(name) != before.get(name):
            return "lost", f"input {name} changed"
    if status == 0:
        problem = listings_ok(probe, build, folder, "OUT.RL")
        if problem:
            return "wrong", problem
        count = written_count(err)
        listings = os.path.getsize(os.path.join(folder, "OUT.RL")) // 1009
        if count is not None and "joined" in err and count != listings:
            return "wrong", f"the summary says written {count}, the file holds {listings}"
        return "ok", "written"
    else:
        for name in ("OUT.RL", "OUT.RLX"):
            if previous and after.get(name) != before.get(name):
                return "lost", f"a failed run changed {name}"
    return "ok", ""


def seeded_output(probe, folder, seed_data):
    """An earlier output beside the inputs, which a failed run must leave as it was."""
    shutil.copy(seed_data, os.path.join(folder, "OUT.RL"))
    shutil.copy(seed_data + "X", os.path.join(folder, "OUT.RLX"))
    return True


def run_case(args):
    probe, kind, number, seed, material = args
    rng = random.Random(seed * 1_000_003 + number)
    folder = tempfile.mkdtemp(prefix=f"{kind}-{number}-", dir=probe.work)
    results = []
    try:
        for build in probe.tools:
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            # The same input for both builds: the case's generator starts from the same seed.
            outcome, detail = one_case(probe, build, folder, kind, random.Random(seed * 7 + number),
                                       material)
            results.append((build[0], outcome, detail))
            if outcome != "ok" and probe.keep:
                keep = os.path.join(probe.keep, f"{kind}-{number}-{build[0]}")
                shutil.copytree(folder, keep, dirs_exist_ok=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return kind, number, results


def one_case(probe, build, folder, kind, rng, material):
    write = lambda name, data: open(os.path.join(folder, name), "wb").write(data)
    if kind in ("osm-xml", "osm-pbf", "osm-compressed"):
        if kind == "osm-pbf":
            data = mutate_bytes(rng, rng.choice(material["pbf"]), rng.randint(0, 3))
            names = ["in.osm.pbf"]
            write(names[0], data)
        else:
            base = osm_special(rng) if rng.random() < 0.5 else material["osm"]
            data = mutate_osm_xml(rng, base)
            if kind == "osm-compressed":
                packed = gzip.compress(data) if rng.random() < 0.5 else bz2.compress(data)
                suffix = ".osm.gz" if packed[:2] == b"\x1f\x8b" else ".osm.bz2"
                if rng.random() < 0.6:
                    packed = packed[:rng.randrange(len(packed))] if rng.random() < 0.5 else \
                        mutate_bytes(rng, packed, 1)
                names = ["in" + suffix]
                write(names[0], packed)
            else:
                names = ["in.osm"]
                write(names[0], data)
                if rng.random() < 0.2:  # a second file, its ids perhaps the same
                    names.append("second.osm")
                    write(names[1], osm_special(rng))
        previous = seeded_output(probe, folder, material["data"]) if rng.random() < 0.5 else False
        return case_build(probe, build, folder, names,
                          ["import-osm", "--quiet"] + names + ["-o", "OUT.RL"], previous, rng)
    if kind == "csv":
        data, encoding = mutate_csv(rng, material["csv"])
        write("in.csv", data)
        previous = seeded_output(probe, folder, material["data"]) if rng.random() < 0.5 else False
        words = ["build", "--quiet", "in.csv", "-o", "OUT.RL"]
        if encoding != "utf-8" or rng.random() < 0.1:
            words.insert(2, f"--encoding={encoding}")
        return case_build(probe, build, folder, ["in.csv"], words, previous, rng)
    if kind == "geojson":
        write("in.geojson", mutate_geojson(rng, material["geojson"]))
        previous = seeded_output(probe, folder, material["data"]) if rng.random() < 0.5 else False
        return case_build(probe, build, folder, ["in.geojson"],
                          ["build", "--quiet", "in.geojson", "-o", "OUT.RL"], previous, rng)
    if kind == "find":
        return case_find(probe, build, folder, rng, material)
    if kind == "sidecar":
        return case_sidecar(probe, build, folder, rng, material)
    raise ValueError(kind)


FIND_IN = ["all of U.S.A.", "CA CALIFORNIA (state)", "ca-los a", "nm", "NM-ALBUQUERQUE",
           "zz", "", "a" * 300, "\u00e9", "tx-", "AK"]
FIND_SUBJECTS = ["MUSEUM", "zoo", "all", "ART", "nothing", "", "x" * 100]


def find_words(rng):
    words = ["find"]
    if rng.random() < 0.6:
        words.append("--in=" + rng.choice(FIND_IN))
    if rng.random() < 0.3:
        words.append("--range=" + rng.choice(["10", "50", "100", "0", "-1", "abc", "1e9"]))
    for _ in range(rng.choice([0, 0, 1, 2, 4])):
        words.append("--subject=" + rng.choice(FIND_SUBJECTS))
    if rng.random() < 0.2:
        words.append("--name=" + rng.choice(["MUSEUM", "zoo", "", "A" * 41, "%", "\u00c9"]))
    if rng.random() < 0.25:
        words.append("--near=" + rng.choice(["34.05,-118.24", "95,0", "0,0", "a,b", "34",
                                             "-90,-180", "nan,nan"]))
        words.append("--radius=" + rng.choice(["10", "0", "-5", "100000", "1e400"]))
    if rng.random() < 0.2:
        words.append("--sort=" + rng.choice(["distance", "listing", "name"]))
    if rng.random() < 0.5:
        words.append("--format=" + rng.choice(["csv", "jsonl", "geojson", "gpx", "kml", "xls"]))
    if rng.random() < 0.1:
        words.append("--count")
    return words


def case_find(probe, build, folder, rng, material):
    shutil.copy(material["data"], os.path.join(folder, "ROAMR.RL"))
    shutil.copy(material["data"] + "X", os.path.join(folder, "ROAMR.RLX"))
    words = find_words(rng) if rng.random() < 0.5 else ["find"] + rng.choice(SIDECAR_QUERIES)
    target = rng.choice([None, None, "out.txt", "ROAMR.RL", "ROAMR.RLX", "./ROAMR.RL",
                         "sub/../ROAMR.RL", "link.RL"])
    if target == "link.RL":
        os.link(os.path.join(folder, "ROAMR.RL"), os.path.join(folder, "link.RL"))
    if target:
        words += ["-o", target]
    words += rng.choice([["ROAMR.RL"], ["--data=ROAMR.RL"], ["--data=./ROAMR.RL"]])
    before = snapshot(folder)
    status, out, err = probe.run(build, folder, words)
    if status is None:
        return "hang", " ".join(words)
    if crashed(status, err):
        return "crash", err[-600:]
    after = snapshot(folder)
    for name in ("ROAMR.RL", "ROAMR.RLX", "link.RL"):
        if before.get(name) != after.get(name):
            return "lost", f"find changed {name}: {' '.join(words)}"
    if status not in (0, 1, 2):
        return "wrong", f"status {status}"
    if target in ("ROAMR.RL", "ROAMR.RLX", "./ROAMR.RL", "sub/../ROAMR.RL", "link.RL") and \
            status != 2:
        return "wrong", f"an output onto the data file was not refused: {' '.join(words)}"
    if status == 2 and target == "out.txt" and "out.txt" in after and "out.txt" not in before:
        return "wrong", "a failed find wrote its output"
    if status == 0 and target == "out.txt" and "out.txt" not in after:
        return "wrong", "find said it selected listings but wrote no file"
    if status in (0, 1) and not target and "--count" not in words and "--format" not in \
            " ".join(words):
        listed = max(0, len(list(csv.reader(io.StringIO(out)))) - 1)
        if (listed > 0) != (status == 0):
            return "wrong", f"status {status} with {listed} listings written"
    return "ok", "written" if status == 0 else ""


# Searches that select something from the bundled listings, through both columns of the sidecar.
SIDECAR_QUERIES = [["--in=all of U.S.A."], ["--in=CA CALIFORNIA (state)"],
                   ["--in=ca-los a", "--range=100"], ["--name=MUSEUM"], ["--name=ZOO"],
                   ["--subject=ZOO", "--in=TX TEXAS (state)"], ["--subject=MUSEUM"],
                   ["--near=34.05,-118.24", "--radius=100"]]


def case_sidecar(probe, build, folder, rng, material):
    """A data file with an edited sidecar (or an edited data file): find must select what it
    selects with no sidecar at all."""
    data = os.path.join(folder, "ROAMR.RL")
    sidecar = data + "X"
    shutil.copy2(material["data"], data)
    shutil.copy2(material["data"] + "X", sidecar)
    edit = rng.randrange(7)
    size = os.path.getsize(sidecar)
    if edit == 0:  # bytes anywhere in the sidecar
        with open(sidecar, "r+b") as f:
            for _ in range(rng.randint(1, 6)):
                f.seek(rng.randrange(size))
                f.write(bytes([rng.randrange(256)]))
    elif edit == 1:  # the header
        with open(sidecar, "r+b") as f:
            f.seek(rng.randrange(264))
            f.write(bytes([rng.randrange(256)]))
    elif edit == 2:  # cut or lengthened
        with open(sidecar, "r+b") as f:
            f.truncate(rng.randrange(size + 200))
    elif edit == 3:  # a listing edited in place within the second, the time not put back
        stat = os.stat(data)
        with open(material["edited"], "rb") as f:
            edited = f.read()
        with open(data, "r+b") as f:
            for _ in range(rng.randint(1, 3)):
                at = rng.randrange(len(edited) // 1009) * 1009
                f.seek(at)
                f.write(edited[at:at + 1009])
        second = stat.st_mtime_ns - stat.st_mtime_ns % 1_000_000_000
        os.utime(data, ns=(stat.st_atime_ns, second + rng.randrange(1, 1_000_000_000)))
    elif edit == 4:  # a copy that kept only the second
        stat = os.stat(data)
        os.utime(data, ns=(stat.st_atime_ns, stat.st_mtime_ns - stat.st_mtime_ns % 1_000_000_000))
    elif edit == 5:  # the other format version's mark
        with open(sidecar, "r+b") as f:
            f.seek(6)
            f.write(rng.choice([b"1", b"2", b"3", b"5", b"9"]))
    else:  # the sidecar of another file
        shutil.copy(material["other"] + "X", sidecar)
    words = ["find"] + rng.choice(SIDECAR_QUERIES) + ["--count"]
    bare = os.path.join(folder, "bare")
    os.mkdir(bare)
    shutil.copy2(data, os.path.join(bare, "ROAMR.RL"))
    before = snapshot(folder)
    status, out, err = probe.run(build, folder, words + ["ROAMR.RL"])
    if status is None:
        return "hang", " ".join(words)
    if crashed(status, err):
        return "crash", err[-600:]
    wanted, wanted_out, _ = probe.run(build, bare, words + ["ROAMR.RL"])
    if snapshot(folder) != before:
        return "lost", "find changed the data file or its sidecar"
    if (status, out) != (wanted, wanted_out):
        return "wrong", f"with the sidecar {status} {out.strip()!r}, without {wanted} " \
                        f"{wanted_out.strip()!r} (edit {edit}): {' '.join(words)}"
    status, report, _ = probe.run(build, folder, ["check", "ROAMR.RL"])
    if crashed(status, report):
        return "crash", report[-600:]
    if edit in (2, 3, 5, 6) and report.strip().endswith(": matches, format version 4"):
        return "wrong", f"check says a changed sidecar matches (edit {edit})"
    if edit == 4 and not report.strip().endswith(": matches, format version 4"):
        return "wrong", "check says a copy that kept the second does not match"
    return "ok", "written" if wanted == 0 else ""


def material_for(probe, work):
    folder = os.path.join(work, "material")
    os.mkdir(folder)
    tool = probe.tools[0][1]
    data = os.path.join(folder, "ROAMR.RL")
    subprocess.run([tool, "build", "--quiet", os.path.join(SOURCE, "data", "listings.csv"), "-o",
                    data], check=True, capture_output=True)
    # The same listings with other subjects and names, for edits made in place.
    with open(os.path.join(SOURCE, "data", "listings.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    for row in rows[1:]:
        row[0], row[1], row[2], row[3] = "ZOO", "", "", "ZEBRA ZOO " + row[3][:20]
    edited_csv = os.path.join(folder, "edited.csv")
    with open(edited_csv, "w", newline="", encoding="utf-8") as f:
        csv.writer(f).writerows(rows)
    edited = os.path.join(folder, "EDITED.RL")
    subprocess.run([tool, "build", "--quiet", edited_csv, "-o", edited], check=True,
                   capture_output=True)
    other = os.path.join(folder, "OTHER.RL")
    subprocess.run([tool, "generate", "600", "-o", other], check=True, capture_output=True)
    with open(os.path.join(FIXTURES, "osm_places.osm"), "rb") as f:
        osm = f.read()
    pbf = []
    for i, source in enumerate([os.path.join(FIXTURES, "osm_places.osm"),
                                os.path.join(FIXTURES, "osm_ways_first.osm")]):
        target = os.path.join(folder, f"base{i}.osm.pbf")
        if shutil.which("osmium"):
            subprocess.run(["osmium", "cat", "--no-progress", "--overwrite", "-o", target, source],
                           check=True, capture_output=True)
            with open(target, "rb") as f:
                pbf.append(f.read())
    geojson = []
    for fmt_words in (["--in=all of U.S.A.", "--format=geojson"],
                      ["--in=CA CALIFORNIA (state)", "--format=geojson"]):
        done = subprocess.run([tool, "find"] + fmt_words + [data], capture_output=True,
                              check=True)
        geojson.append(done.stdout.decode())
    with open(os.path.join(FIXTURES, "osm_export.geojson")) as f:
        geojson.append(f.read())
    return {"data": data, "other": other, "edited": edited, "osm": osm, "pbf": pbf or [osm],
            "csv": csv_rows(), "geojson": geojson}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--sanitized", help="the ASan/UBSan build's roamr-data")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--scale", type=float, default=1.0, help="multiplies every count")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--keep", help="a folder for the cases that failed")
    parser.add_argument("--json", help="write the figures here as well")
    args = parser.parse_args()
    counts = {"osm-xml": 700, "osm-pbf": 300, "osm-compressed": 300, "csv": 700,
              "geojson": 500, "find": 500, "sidecar": 300}
    work = tempfile.mkdtemp(prefix="hostile-probe-")
    probe = Probe(os.path.abspath(args.tool),
                  os.path.abspath(args.sanitized) if args.sanitized else None, work, args.keep)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    material = material_for(probe, work)
    cases = [(probe, kind, n, args.seed, material) for kind, count in counts.items()
             for n in range(int(count * args.scale))]
    tally = {}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for kind, number, results in pool.map(run_case, cases):
            for build, outcome, detail in results:
                row = tally.setdefault(kind, {}).setdefault(
                    build, {"inputs": 0, "written": 0, "ok": 0, "crash": 0, "hang": 0,
                            "wrong": 0, "lost": 0})
                row["inputs"] += 1
                row[outcome] += 1
                row["written"] += detail == "written"
                if outcome != "ok":
                    failures.append((kind, number, build, outcome, detail))
    shutil.rmtree(work, ignore_errors=True)
    print(f"{'kind':<16}{'build':<11}{'inputs':>7}{'written':>8}{'crash':>7}{'hang':>6}"
          f"{'wrong':>7}{'lost':>6}")
    for kind, builds in tally.items():
        for build, row in builds.items():
            print(f"{kind:<16}{build:<11}{row['inputs']:>7}{row['written']:>8}{row['crash']:>7}"
                  f"{row['hang']:>6}{row['wrong']:>7}{row['lost']:>6}")
    for kind, number, build, outcome, detail in failures[:40]:
        print(f"{outcome}: {kind} {number} ({build}): {detail}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"seed": args.seed, "scale": args.scale, "tally": tally,
                       "failures": failures}, f, indent=1)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
