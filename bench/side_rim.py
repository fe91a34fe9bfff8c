#!/usr/bin/python3
"""Bench-only: how much lighter a drawing's outer line is than the drawing a few lines in, whole sides.

    side_rim.py PHOTO DRAWING [DRAWING...]
    side_rim.py --check          # the measure on lines painted in by hand

Works on grey (the mean of the three channels) of the drawing less the photo; line 0 is a
side's outer line, line k the k-th line inside it, each running along the side. A side's rim is
the mean of line 0 less the mean of lines 4..10, leaving out 12 pixels at each end of the side
(+ a lighter outer line, - a darker one). Unlike border_jump.py it takes every side whole, busy
or smooth, so a line along gravel or foliage counts too.

Prints per drawing the rim largest in size and its side, then every side's rim. Needs Debian's
python3-opencv; never part of ./test.sh.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from border_jump import SIDES, command_line, grey, lines  # noqa: E402

SKIP, INNER = 12, (4, 11)


def rims(photo, drawing):
    """Every side's rim of a drawing (grey) over its photo (grey)."""
    if photo.shape != drawing.shape:
        raise ValueError("the drawing's size %s differs from the photo's %s" % (drawing.shape, photo.shape))
    result = {}
    for side in SIDES:
        d = lines(drawing - photo, side, INNER[1])[:, SKIP:-SKIP]
        result[side] = float(d[0].mean() - d[INNER[0]:INNER[1]].mean())
    return result


def check():
    """A light or dark line painted along a side of a busy drawing reads at its size."""
    h, w = 240, 320
    rng = np.random.default_rng(11)
    photo = np.clip(120 + 45 * rng.standard_normal((h, w)), 0, 255)
    # A drawing that follows the photo loosely, with its own grain, as the effects' drawings do.
    drawing = np.clip(0.6 * photo + 70 + 12 * rng.standard_normal((h, w)), 0, 255)
    unpainted = rims(photo, drawing)
    # Unpainted, the grain alone leaves each side within a point or two of 0.
    ok = all(abs(v) < 2.0 for v in unpainted.values())

    def case(name, painted, expected):
        """What painting adds to each side's rim must be what was painted on line 0."""
        nonlocal ok
        got = rims(photo, painted)
        print("%-34s %s" % (name, "  ".join("%s %+.1f" % (s, got[s]) for s in SIDES)))
        ok &= all(abs(got[s] - unpainted[s] - expected[s]) < 0.05 for s in SIDES)

    zero = {s: 0.0 for s in SIDES}
    case("nothing painted", drawing, zero)
    light = drawing.copy()
    light[-1, :] += 15  # a light line along the bottom only
    case("line 0 of the bottom lighter by 15", light, dict(zero, bottom=15.0))
    dark = drawing.copy()
    dark[:, 0] -= 10
    dark[:, -1] += 10
    case("left -10, right +10", dark, dict(zero, left=-10.0, right=10.0))
    # Paint in the corners only (the 12 pixels at each end): the sides along them do not see it.
    corners = drawing.copy()
    corners[0, :12] += 40
    corners[0, -12:] += 40
    case("top's 12-px ends +40", corners, zero)
    # Lines 1..3 are neither the rim nor the inside.
    band = drawing.copy()
    band[1:4, :] += 30
    case("top's lines 1..3 +30", band, zero)
    print("passed" if ok else "FAILED")
    return ok


def report(photo_path, path):
    r = rims(grey(photo_path), grey(path))
    worst = max(SIDES, key=lambda s: abs(r[s]))
    parts = ["%s %+.1f" % (s, r[s]) for s in SIDES]
    return "rim %+6.1f %-6s | %s" % (r[worst], worst, "; ".join(parts)), True


def main():
    command_line(check, report, __doc__)


if __name__ == "__main__":
    main()
