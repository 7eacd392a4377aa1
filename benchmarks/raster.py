#!/usr/bin/env python3
"""Writes a finishing job to standard output: raster.py ROWS COLUMNS.

A ball of radius 3 follows a back-and-forth raster of ROWS by COLUMNS points over
z = 22 + 4 sin(x / 9) cos(y / 13), from -45 to 45 in x and y, on the block of the
sample jobs. 50 by 100 is `finish`, 200 by 250 `finish_long`, 400 by 500 `finish_huge`.
"""
import math
import sys


def numbers(*values):
    return " ".join(f"{round(v, 6) + 0.0:.10g}" for v in values)


def raster(rows, columns):
    lines = [f"# Ball-end raster of {rows} by {columns} points over a free-form surface.", "facets 16 20",
             "stock box -50 -50 0 50 50 30", "tool", f"arc {numbers(0, 3, 90)}",
             f"line {numbers(3, 30)}", f"line {numbers(0, 30)}", "path mill"]
    for row in range(rows):
        y = -45 + 90 * row / (rows - 1)
        for column in range(columns):
            x = (-45 + 90 * column / (columns - 1)) * (-1) ** row
            lines.append(f"to {numbers(x, y, 22 + 4 * math.sin(x / 9) * math.cos(y / 13))}")
    return lines


def main():
    if len(sys.argv) != 3 or not all(a.isdigit() and int(a) > 1 for a in sys.argv[1:]):
        sys.exit("usage: raster.py ROWS COLUMNS, both above 1")
    print("\n".join(raster(int(sys.argv[1]), int(sys.argv[2]))))


if __name__ == "__main__":
    main()
