#!/usr/bin/env python3
"""Counts the triangles of an OBJ file by the decade of their area: python3 benchmarks/triangle_areas.py FILE.obj

The mesh that `scripts/bench JOB --obj FILE` writes moves no point of the solid, so its slivers are the solid's own. The
file holds six digits, so a sliver narrower than that shows an area of 0."""

import math
import sys


def main(path):
    points = []
    counts = {}
    total = 0
    with open(path) as lines:
        for line in lines:
            if line.startswith("v "):
                points.append(tuple(float(word) for word in line.split()[1:4]))
            elif line.startswith("f "):
                a, b, c = (points[int(word.split("/")[0]) - 1] for word in line.split()[1:4])
                u = [b[k] - a[k] for k in range(3)]
                v = [c[k] - a[k] for k in range(3)]
                cross = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
                area = math.sqrt(sum(x * x for x in cross)) / 2
                decade = max(-12, math.floor(math.log10(area))) if area > 0 else None
                counts[decade] = counts.get(decade, 0) + 1
                total += 1
    print(f"{len(points)} vertices, {total} triangles")
    below = 0
    for decade in sorted(counts, key=lambda d: -99 if d is None else d):
        below += counts[decade]
        label = "0 as written" if decade is None else f"below 1e{decade + 1}"
        print(f"area {label:>12}: {counts[decade]:>9} triangles, {below / total:6.1%} so far")


if __name__ == "__main__":
    main(sys.argv[1])
