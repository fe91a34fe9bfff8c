#!/usr/bin/python3
"""Bench-only: near-white specks along a drawing's sides where the photo is dark.

    border_specks.py PHOTO DRAWING [DRAWING...]
    border_specks.py --check          # the count on specks painted in by hand

A speck is a pixel of the drawing whose every channel is 235 or more where the photo's grey
(the mean of its three channels) is under 128: paper left bare, or paint lifted to white, over
a dark part of the photo. Line 0 is a side's outer line, line k the k-th line inside it, each
running along the side. A side's inside count is the mean speck count of its lines 5 to 10;
the side passes when lines 0 and 1 each hold at most 2 x inside + 2 specks.

Prints per drawing and side the counts of lines 0, 1 and 2, the inside count, and "ok" or
"SPECKS"; the exit status is 1 when a side of any drawing fails. Needs Debian's python3-opencv;
never part of ./test.sh.
"""
import os
import sys

import cv2
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from border_jump import command_line  # noqa: E402

SIDES = ("left", "top", "right", "bottom")
WHITE, DARK = 235, 128
INSIDE = (5, 11)


def read(path):
    img = cv2.imread(path, cv2.IMREAD_COLOR)
    if img is None:
        sys.exit("cannot read " + path)
    return img


def lines(a, side, count):
    """The first `count` lines from `side` inward, each as a row along the side."""
    if side == "left":
        return np.swapaxes(a[:, :count], 0, 1)
    if side == "right":
        return np.swapaxes(a[:, ::-1][:, :count], 0, 1)
    if side == "top":
        return a[:count]
    return a[::-1][:count]


def specks(photo, drawing):
    """Per pixel: True where the drawing is near-white over a dark photo."""
    if photo.shape != drawing.shape:
        raise ValueError("the drawing's size %s differs from the photo's %s" % (drawing.shape, photo.shape))
    dark = photo.astype(np.float64).mean(axis=2) < DARK
    return dark & (drawing >= WHITE).all(axis=2)


def side_counts(mask, side):
    """(counts of lines 0, 1, 2, inside count per line, passes) of one side."""
    per_line = lines(mask, side, INSIDE[1]).sum(axis=1)
    inside = float(per_line[INSIDE[0]:INSIDE[1]].mean())
    limit = 2 * inside + 2
    return int(per_line[0]), int(per_line[1]), int(per_line[2]), inside, bool(per_line[:2].max() <= limit)


def counts(photo, drawing):
    mask = specks(photo, drawing)
    return {s: side_counts(mask, s) for s in SIDES}


def check():
    """A dark busy photo drawn mid-grey with a few specks inside; specks painted along a side's
    outer lines make that side, and only that side, fail."""
    rng = np.random.default_rng(9)
    h, w = 240, 320
    photo = rng.integers(20, 110, (h, w, 3), dtype=np.uint8)
    drawing = np.full((h, w, 3), 120, np.uint8)
    y, x = np.mgrid[0:h, 0:w]
    drawing[(x + 7 * y) % 50 == 0] = 250  # 4 to 7 specks on every line, evenly

    ok = True
    base = counts(photo, drawing)
    ok &= all(c[4] for c in base.values())
    print("%-34s %s" % ("specks inside only", "  ".join("%s %d/%d/%.1f" % (s, c[0], c[1], c[3]) for s, c in base.items())))
    for side in SIDES:
        for line, number in ((0, 30), (1, 30), (0, 3)):
            painted = drawing.copy()
            along = lines(painted, side, line + 1)[line]  # a view into `painted`
            along[rng.choice(along.shape[0], number, replace=False)] = (240, 250, 245)
            got = counts(photo, painted)
            fails = [s for s in SIDES if not got[s][4]]
            # 30 more specks on one line exceed twice the inside's count; 3 more do not.
            expected = [side] if number == 30 else []
            print("%-34s %s" % ("%d specks on %s line %d" % (number, side, line),
                                "fails " + ",".join(fails) if fails else "passes"))
            ok &= fails == expected
    # A light photo under the white counts nothing.
    light = photo.copy()
    light[:3] = 200
    top = drawing.copy()
    top[:3] = 255
    ok &= counts(light, top)["top"][:3] == (0, 0, 0)
    print("passed" if ok else "FAILED")
    return ok


def report(photo_path, path):
    c = counts(read(photo_path), read(path))
    parts = ["%s %d %d %d / %.1f %s" % (s, v[0], v[1], v[2], v[3], "ok" if v[4] else "SPECKS") for s, v in c.items()]
    return "; ".join(parts), all(v[4] for v in c.values())


def main():
    command_line(check, report, __doc__)


if __name__ == "__main__":
    main()
