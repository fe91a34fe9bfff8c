#!/usr/bin/python3
"""Bench-only: measures a drawing against the photo it was made from.

    sketch_measures.py PHOTO DRAWING [PERIOD_X PERIOD_Y]

Prints, on the drawing's grey (the mean of its three channels):
  corr_x, corr_y   self-correlation of the drawing's texture at a shift of PERIOD_X columns and
                   PERIOD_Y rows (100 and 200 by default, the repeat of the hatch tiles): the
                   drawing less its local mean (a Gaussian of deviation 4 pixels), so that the
                   photo's own large shapes do not count, only a pattern that repeats
  highlights       the drawing's mean grey where the photo is at 250 or above (and how many pixels)
  edges            per side (left, top, right, bottom) the mean of the outer 3-pixel band divided
                   by the mean of the band 10 to 20 pixels inside; below 0.75 is a dark stripe

Needs Debian's python3-opencv (bench/peers.sh installs it); never part of ./test.sh.
"""
import sys

import cv2
import numpy as np


def grey(path):
    img = cv2.imread(path, cv2.IMREAD_COLOR)
    if img is None:
        sys.exit("cannot read " + path)
    return img.astype(np.float64).mean(axis=2)


def texture(d):
    return d - cv2.GaussianBlur(d, (0, 0), 4)


def self_correlation(d, dx, dy):
    if dx:
        a, b = d[:, :-dx], d[:, dx:]
    else:
        a, b = d[:-dy, :], d[dy:, :]
    a = a - a.mean()
    b = b - b.mean()
    den = np.sqrt((a * a).sum() * (b * b).sum())
    return float((a * b).sum() / den) if den > 0 else 0.0


def edge_ratios(d):
    def ratio(outer, inner):
        return outer.mean() / max(inner.mean(), 1e-9)

    return {
        "left": ratio(d[:, :3], d[:, 10:20]),
        "top": ratio(d[:3, :], d[10:20, :]),
        "right": ratio(d[:, -3:], d[:, -20:-10]),
        "bottom": ratio(d[-3:, :], d[-20:-10, :]),
    }


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    photo, drawing = grey(sys.argv[1]), grey(sys.argv[2])
    px, py = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else (100, 200)
    if photo.shape != drawing.shape:
        sys.exit("the photo and the drawing differ in size")
    t = texture(drawing)
    line = "corr_x=%.2f corr_y=%.2f" % (self_correlation(t, px, 0), self_correlation(t, 0, py))
    bright = photo >= 250
    if bright.any():
        line += " highlights=%.0f (%d px)" % (drawing[bright].mean(), int(bright.sum()))
    else:
        line += " highlights=- (0 px)"
    line += " edges=" + ",".join("%s:%.2f" % (k, v) for k, v in edge_ratios(drawing).items())
    print(line)


if __name__ == "__main__":
    main()
