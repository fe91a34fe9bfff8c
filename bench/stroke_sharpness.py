#!/usr/bin/python3
"""Bench-only: how sharp one retouch stroke of painting 4 stays on its high-resolution picture.

    stroke_sharpness.py [--build DIR] [--out DIR] [--factors 2,4,10] [--size 640x400] PHOTO
    stroke_sharpness.py --check        # the measure on a blur made by hand

PHOTO is brought to the size asked for (largest centred part, bilinear, by make-bench-photo).
Painting 4 is drawn on it with seed 1, then for each factor F the strokes are replayed at F
times its size (atelvion-render --hd F) with and without one stroke across the middle (from a
fifth to four fifths of the width, on the middle row, the brush at its default 99). Factor 1
is a stroke at the photo's own scale: on the painting itself, with no replay.

Inside the pixels the stroke changed (those that differ between the two pictures):
  sharpness kept  mean |Laplacian| after over before, the Laplacian 4 v - (the four neighbours)
                  per channel, summed over the channels; 1 keeps it all, a blurred band less.
  psnr            of the stroked picture against the un-stroked one, in dB.
Also the render tool's time of the stroke (release to recorded undo step), the processor time
it took (all threads; under load the time waits for the processors, this much less) and the
changed pixels. Works on the tool's BMP outputs with numpy alone (Debian's python3-numpy); never part
of ./test.sh.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

import numpy as np


def read_bmp(path):
    """A 24-bit BMP as rows x columns x 3 (blue, green, red), rows top-down."""
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError("%s is not a BMP picture" % path)
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    if bits != 24:
        raise ValueError("%s has %d bits a pixel, not 24" % (path, bits))
    stride = (width * 3 + 3) // 4 * 4
    rows = np.frombuffer(data, np.uint8, stride * abs(height), offset).reshape(abs(height), stride)
    picture = rows[:, : width * 3].reshape(abs(height), width, 3)
    return picture[::-1] if height > 0 else picture


def laplacian(picture):
    """|4 v - up - down - left - right| summed over the channels, for the inner pixels (the
    outermost rows and columns get 0)."""
    p = picture.astype(np.int32)
    out = np.zeros(p.shape[:2], np.int64)
    inner = 4 * p[1:-1, 1:-1] - p[:-2, 1:-1] - p[2:, 1:-1] - p[1:-1, :-2] - p[1:-1, 2:]
    out[1:-1, 1:-1] = np.abs(inner).sum(axis=2)
    return out


def measure(before, after):
    """(sharpness kept, psnr in dB, changed pixels) of `after` against `before`."""
    if before.shape != after.shape:
        raise ValueError("the pictures differ in size: %s and %s" % (before.shape, after.shape))
    changed = (before != after).any(axis=2)
    n = int(changed.sum())
    if n == 0:
        return float("nan"), float("inf"), 0
    lap_before = laplacian(before)[changed].mean()
    lap_after = laplacian(after)[changed].mean()
    diff = before.astype(np.float64)[changed] - after.astype(np.float64)[changed]
    mse = (diff * diff).mean()
    psnr = float("inf") if mse == 0 else 10 * np.log10(255.0 * 255.0 / mse)
    return lap_after / lap_before if lap_before else float("nan"), psnr, n


def run(args):
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return out


def render(build, photo, output, extra):
    """The tool's time in ms (the stroke's, with --retouch) and the stroke's processor time."""
    line = run([os.path.join(build, "bench", "atelvion-render"), "--effect", "7", "--seed", "1"] + extra +
               [photo, output])
    ms = re.search(r"\bms=([0-9.]+)", line)
    cpu = re.search(r"\bstroke_cpu_ms=([0-9.]+)", line)
    return (float(ms.group(1)) if ms else float("nan")), (float(cpu.group(1)) if cpu else float("nan"))


def stroke_of(width, height):
    return "%d,%d,%d,%d" % (width // 5, height // 2, width * 4 // 5, height // 2)


def measure_factors(build, photo_file, size, factors, work):
    width, height = size
    photo = os.path.join(work, "photo.bmp")
    run([os.path.join(build, "bench", "make-bench-photo"), photo_file, photo, str(width), str(height)])
    print("factor  sharpness kept  psnr (dB)  changed pixels  stroke ms  processor ms")
    for f in factors:
        before = os.path.join(work, "before-%g.bmp" % f)
        after = os.path.join(work, "after-%g.bmp" % f)
        w, h = int(round(width * f)), int(round(height * f))
        if f == 1:
            # The painting itself, then the stroke over it at the photo's scale.
            render(build, photo, before, [])
            ms, cpu = render(build, photo, after, ["--result", before, "--retouch", stroke_of(w, h)])
        else:
            render(build, photo, before, ["--hd", "%g" % f])
            ms, cpu = render(build, photo, after, ["--hd", "%g" % f, "--retouch", stroke_of(w, h)])
        kept, psnr, n = measure(read_bmp(before), read_bmp(after))
        print("%5g %%  %14.2f  %9.1f  %14d  %9.0f  %12.0f" % (f * 100, kept, psnr, n, ms, cpu))


def check():
    """The measure on pictures made here: a sharp random picture whose band is replaced by
    another sharp random band, then by that band blurred (3 x 3 box mean, once or twice)."""
    rng = np.random.default_rng(7)
    before = rng.integers(0, 256, (60, 80, 3)).astype(np.uint8)
    band = (slice(20, 40), slice(10, 70))
    other = rng.integers(0, 256, before[band].shape).astype(np.float64)
    for passes in (0, 1, 2):
        part = other
        for _ in range(passes):
            padded = np.pad(part, ((1, 1), (1, 1), (0, 0)), mode="edge")
            part = sum(padded[1 + dy:padded.shape[0] - 1 + dy, 1 + dx:padded.shape[1] - 1 + dx]
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1)) / 9
        after = before.copy()
        after[band] = np.round(part).astype(np.uint8)
        kept, psnr, n = measure(before, after)
        print("band %s: sharpness kept %.2f, psnr %.1f dB over %d pixels" %
              ("sharp" if passes == 0 else "blurred x%d" % passes, kept, psnr, n))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("photo", nargs="?")
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--out", help="keep the pictures here (default: a temporary folder)")
    parser.add_argument("--factors", default="1,2,4,10")
    parser.add_argument("--size", default="640x400")
    parser.add_argument("--check", action="store_true")
    a = parser.parse_args()
    if a.check:
        check()
        return 0
    if not a.photo:
        parser.error("give a PHOTO, or --check")
    size = tuple(int(v) for v in a.size.split("x"))
    factors = [float(v) for v in a.factors.split(",")]
    if a.out:
        os.makedirs(a.out, exist_ok=True)
        measure_factors(a.build, a.photo, size, factors, a.out)
    else:
        with tempfile.TemporaryDirectory() as work:
            measure_factors(a.build, a.photo, size, factors, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
