#!/usr/bin/env python3
"""Peak memory of import-osm and build on comb-shaped outlines, whose long teeth cross every
band of latitude: the work of placing an area must grow with its edges, not their square.

  bench/outline_memory.py --tool build/roamr-data [--nodes 10000,20000,40000] [--keep DIR]

Writes an OSM XML extract and a GeoJSON file per size (a closed way of that many nodes, and ten
museum nodes so that the result is written), runs each under /usr/bin/time -v and prints the
peak resident memory and the time taken."""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile


def comb(nodes):
    """The points of a closed comb of about `nodes` points, in New Mexico, as (lon, lat)."""
    teeth = max(1, (nodes - 4) // 4)
    west, east = -106.5, -105.5
    width = (east - west) / teeth
    points = [(west, 35.0)]
    for t in range(teeth):
        x = west + t * width
        points += [(x, 35.1), (x, 36.0), (x + width / 2, 36.0), (x + width / 2, 35.1)]
    points += [(east, 35.1), (east, 35.0), (west, 35.0)]
    return points


FILLER = [(f"Filler {n}", 35.2, -106.6) for n in range(1, 11)]


def write_osm(path, points):
    with open(path, "w") as out:
        out.write("<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n")
        for n, (name, lat, lon) in enumerate(FILLER, start=1):
            out.write(f"<node id='{n}' lat='{lat}' lon='{lon}'><tag k='tourism' v='museum'/>"
                      f"<tag k='name' v='{name}'/><tag k='addr:state' v='NM'/></node>\n")
        first = 1000
        for i, (lon, lat) in enumerate(points[:-1]):
            out.write(f"<node id='{first + i}' lat='{lat:.7f}' lon='{lon:.7f}'/>\n")
        out.write("<way id='1'>")
        for i in range(len(points) - 1):
            out.write(f"<nd ref='{first + i}'/>")
        out.write(f"<nd ref='{first}'/><tag k='tourism' v='zoo'/><tag k='name' v='Comb Zoo'/>"
                  "<tag k='addr:state' v='NM'/></way>\n</osm>\n")


def write_geojson(path, points):
    features = [{"type": "Feature", "geometry": {"type": "Point", "coordinates": [lon, lat]},
                 "properties": {"tourism": "museum", "name": name, "addr:state": "NM"}}
                for name, lat, lon in FILLER]
    features.append({"type": "Feature",
                     "geometry": {"type": "Polygon", "coordinates": [[list(p) for p in points]]},
                     "properties": {"tourism": "zoo", "name": "Comb Zoo", "addr:state": "NM"}})
    with open(path, "w") as out:
        json.dump({"type": "FeatureCollection", "features": features}, out)


def measure(command):
    """(status, peak RSS in MB, seconds) of a command under /usr/bin/time -v."""
    run = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr)
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([\d:.]+)", run.stderr)
    seconds = 0.0
    if wall:
        for part in wall.group(1).split(":"):
            seconds = seconds * 60 + float(part)
    return run.returncode, int(peak.group(1)) / 1024 if peak else -1, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--nodes", default="10000,20000,40000,80000,160000")
    parser.add_argument("--keep", help="a folder for the generated files (else a temporary one)")
    args = parser.parse_args()
    folder = args.keep or tempfile.mkdtemp(prefix="outline-memory-")
    os.makedirs(folder, exist_ok=True)
    print(f"{'nodes':>8} {'input':>8} {'status':>6} {'peak MB':>9} {'seconds':>8}")
    for nodes in (int(n) for n in args.nodes.split(",")):
        points = comb(nodes)
        osm = os.path.join(folder, f"comb-{nodes}.osm")
        geojson = os.path.join(folder, f"comb-{nodes}.geojson")
        write_osm(osm, points)
        write_geojson(geojson, points)
        for kind, command in (("osm", ["import-osm", "--quiet", osm]),
                              ("geojson", ["build", "--quiet", geojson])):
            status, peak, seconds = measure(
                [args.tool] + command + ["-o", os.path.join(folder, "COMB.RL")])
            print(f"{nodes:>8} {kind:>8} {status:>6} {peak:>9.1f} {seconds:>8.2f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
