#!/usr/bin/python3
"""Bench-only: how much a drawing's border differs from the drawing just inside it.

    border_jump.py PHOTO DRAWING [DRAWING...]

For each side (left, top, right, bottom) of each drawing, on its grey (the mean of the three
channels), each line parallel to the side is first smoothed along the side (a box of 15 pixels)
so that stroke texture does not count, then:
  line   mean over the side of |outer line - the line just inside it|
  band   mean over the side of |mean of lines 0..2 - mean of lines 3..5|
The same two figures are taken on the photo; a side counts only where the photo's own figures
are both below 8 (the photo runs on smoothly there). Prints per drawing the worst counted
figure and its side, then the figures of every side as drawing/photo.

Needs Debian's python3-opencv; never part of ./test.sh.
"""
import sys

import cv2
import numpy as np

SIDES = ("left", "top", "right", "bottom")


def grey(path):
    img = cv2.imread(path, cv2.IMREAD_COLOR)
    if img is None:
        sys.exit("cannot read " + path)
    return img.astype(np.float64).mean(axis=2)


def lines(g, side, count):
    """The first `count` lines from `side` inward, each as a row along the side."""
    if side == "left":
        return g[:, :count].T
    if side == "right":
        return g[:, ::-1][:, :count].T
    if side == "top":
        return g[:count, :]
    return g[::-1, :][:count, :]


def smooth(rows):
    return cv2.blur(rows, (15, 1), borderType=cv2.BORDER_REFLECT)


def figures(g, side):
    p = smooth(lines(g, side, 6))
    line = np.abs(p[0] - p[1]).mean()
    band = np.abs(p[0:3].mean(axis=0) - p[3:6].mean(axis=0)).mean()
    return line, band


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    photo = grey(sys.argv[1])
    smooth_sides = [s for s in SIDES if max(figures(photo, s)) < 8]
    for path in sys.argv[2:]:
        d = grey(path)
        worst, where, parts = 0.0, "-", []
        for s in SIDES:
            line, band = figures(d, s)
            pl, pb = figures(photo, s)
            parts.append("%s %.0f/%.0f %.0f/%.0f" % (s, line, pl, band, pb))
            if s in smooth_sides and max(line, band) > worst:
                worst, where = max(line, band), s
        print("%-28s jump %5.1f %-6s | %s" % (path.split("/")[-1], worst, where, "; ".join(parts)))


if __name__ == "__main__":
    main()
