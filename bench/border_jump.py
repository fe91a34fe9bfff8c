#!/usr/bin/python3
"""Bench-only: how much a drawing's sides differ in tone from the drawing just inside them.

    border_jump.py PHOTO DRAWING [DRAWING...]
    border_jump.py --check          # the measure on painted-on stripes and fringes

Works on grey (the mean of the three channels); line 0 is a side's outer line, line k the k-th
line inside it, each line running along the side. Each side is cut into stretches of 48 pixels
along it, leaving out 12 pixels at each end. A stretch counts only where the photo is smooth
near the side: its lines 0..21 have a standard deviation under 12 and its own jump (below) is
under 4. On a stretch:
  outer  mean of line 0     - mean of lines 4..10
  band   mean of lines 0..2 - mean of lines 4..10
each taken on the drawing less the same on the photo, and the one larger in size kept (with
its sign: + a lighter side, - a darker one). A side's figure is the median over its counted
stretches, so a stripe or fringe that runs along most of the side shows at its full size while
a stroke that happens to end at the side does not.

Prints per drawing the figure largest in size and its side, then every side's figure with the
number of stretches counted ("-" where none counts). Needs Debian's python3-opencv; never part
of ./test.sh.
"""
import sys

import cv2
import numpy as np

SIDES = ("left", "top", "right", "bottom")
STRETCH, SKIP = 48, 12
NEAR, INNER = 22, (4, 11)
SMOOTH_DEVIATION, OWN_JUMP = 12.0, 4.0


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


def jumps(rows):
    """(outer, band) of a stretch given as its lines from the side inward."""
    inner = rows[INNER[0]:INNER[1]].mean()
    return rows[0].mean() - inner, rows[0:3].mean() - inner


def side_figure(photo, drawing, side):
    """The side's figure and the number of stretches counted (None, 0 where none counts)."""
    p, d = lines(photo, side, NEAR), lines(drawing, side, INNER[1])
    values = []
    for a in range(SKIP, p.shape[1] - SKIP - STRETCH + 1, STRETCH):
        ps, ds = p[:, a:a + STRETCH], d[:, a:a + STRETCH]
        own = jumps(ps)
        if ps.std() >= SMOOTH_DEVIATION or max(abs(own[0]), abs(own[1])) >= OWN_JUMP:
            continue
        outer, band = (j - o for j, o in zip(jumps(ds), own))
        values.append(outer if abs(outer) >= abs(band) else band)
    if not values:
        return None, 0
    return float(np.median(values)), len(values)


def figures(photo, drawing):
    if photo.shape != drawing.shape:
        raise ValueError("the drawing's size %s differs from the photo's %s" % (drawing.shape, photo.shape))
    return {s: side_figure(photo, drawing, s) for s in SIDES}


def check():
    """A smooth photo with a stripe or a fringe painted on every side reads at the stripe's size."""
    h, w = 300, 400
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    photo = 110 + 30 * np.sin(x / 90.0) + 20 * np.cos(y / 70.0)
    photo += np.random.default_rng(7).normal(0, 2, (h, w))
    cases = (  # name, added tone by distance from the side, expected figure
        ("2-px stripe of +18", lambda d: np.where(d < 2, 18.0, 0.0), 18.0),
        ("2-px stripe of -18", lambda d: np.where(d < 2, -18.0, 0.0), -18.0),
        ("+40 fading to 0 over 16 px", lambda d: np.clip(40.0 * (16 - d) / 16, 0, None), 17.5),
        ("+40 fading by e every 3 px", lambda d: 40.0 * np.exp(-d / 3.0), 35.2),
        ("nothing", lambda d: 0 * d, 0.0),
    )
    distance = np.minimum.reduce([x, y, w - 1 - x, h - 1 - y])
    ok = True
    for name, added, expected in cases:
        got = figures(photo, photo + added(distance))
        print("%-28s %s" % (name, "  ".join("%s %+.1f" % (s, got[s][0]) for s in SIDES)))
        ok &= all(abs(got[s][0] - expected) < 1.0 for s in SIDES)
    # A side whose photo has its own step there is left out.
    stepped = photo.copy()
    stepped[:3, :] += 30
    ok &= figures(stepped, stepped)["top"] == (None, 0)
    print("passed" if ok else "FAILED")
    return ok


def command_line(check, report, usage):
    """The command line the side measures share: `--check` runs check(); PHOTO DRAWING...
    prints, per drawing, the line of report(photo path, drawing path), which gives (line, ok),
    and exits 1 when any is not ok."""
    if sys.argv[1:] == ["--check"]:
        sys.exit(0 if check() else 1)
    if len(sys.argv) < 3:
        sys.exit(usage)
    failed = False
    for path in sys.argv[2:]:
        line, ok = report(sys.argv[1], path)
        print("%-28s %s" % (path.split("/")[-1], line))
        failed |= not ok
    sys.exit(1 if failed else 0)


def report(photo_path, path):
    f = figures(grey(photo_path), grey(path))
    counted = [(abs(v), v, s) for s, (v, n) in f.items() if v is not None]
    worst = max(counted) if counted else (0, 0.0, "-")
    parts = ["%s %s" % (s, "-" if v is None else "%+.1f (%d)" % (v, n)) for s, (v, n) in f.items()]
    return "side %+6.1f %-6s | %s" % (worst[1], worst[2], "; ".join(parts)), True


def main():
    command_line(check, report, __doc__)


if __name__ == "__main__":
    main()
