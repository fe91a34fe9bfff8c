#!/usr/bin/python3
"""Bench-only: photos with busy sides (gravel, foliage, brick) for the side measures.

    busy_photos.py OUTDIR

Writes, from python3-skimage's data (gravel.png, grass.png, brick.png, coffee.png, chelsea.png,
rocket.jpg, motorcycle_left.png):
  lake.png           800 x 600: sky, a far shore, water, fine gravel along the bottom 160 rows
  forest.png         768 x 512: a canopy of leaves against the sky across the top, trunks, a meadow
  forestcrop.png     400 x 300: the top middle of forest.png
  coffeegravel.png   coffee with fine gravel along its bottom 110 rows
  chelseacanopy.png  chelsea under a canopy about 100 rows deep
  wall.png           640 x 480: a brick wall along the left, gravel along the bottom, sky
  rocket.png, motorcycle.png   the two photos as they are (rocket's bottom and the shelves at the
                     top of the motorcycle are busy)
Needs Debian's python3-opencv and python3-skimage; never part of ./test.sh.
"""
import os
import sys

import cv2
import numpy as np

DATA = "/usr/lib/python3/dist-packages/skimage/data/"


def texture(name, scale, w, h):
    """A grey texture, scaled, tiled to w x h."""
    g = cv2.imread(DATA + name, cv2.IMREAD_GRAYSCALE).astype(np.float64)
    if scale != 1:
        g = cv2.resize(g, None, fx=scale, fy=scale, interpolation=cv2.INTER_AREA)
    return np.tile(g, (h // g.shape[0] + 1, w // g.shape[1] + 1))[:h, :w]


def tint(t, bgr, lo, hi):
    """A grey texture as a colour one: bgr times lo..hi by the texture's level."""
    f = lo + (hi - lo) * t / 255.0
    return np.stack([f * bgr[0], f * bgr[1], f * bgr[2]], axis=2)


def canopy(w, h):
    """Dark leaves against a light sky: grass.png's dark parts as leaves."""
    t = texture("grass.png", 1, w, h)
    leaf = np.clip((120 - t) / 25, 0, 1)[..., None]
    sky = np.stack([235 + 0 * t, 215 + 0 * t, 190 + 0 * t], axis=2)
    green = np.stack([30 + 0.25 * t, 70 + 0.5 * t, 40 + 0.3 * t], axis=2)
    return cv2.GaussianBlur(sky * (1 - leaf) + green * leaf, (0, 0), 0.7)


def blend(under, over, weight):
    return under * (1 - weight[..., None]) + over * weight[..., None]


def save(out, name, img):
    cv2.imwrite(os.path.join(out, name), np.clip(img, 0, 255).round().astype(np.uint8))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    h, w = 600, 800
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    img = np.stack([235 - 60 * y / 200, 200 - 50 * y / 200, 160 - 40 * y / 200], axis=2)
    img[(y >= 200) & (y < 250)] = (70, 95, 80)
    ripple = 4 * np.sin(x / 7 + y / 3)
    water = np.stack([150 - 30 * (y - 250) / 200 + ripple, 120 - 20 * (y - 250) / 200 + ripple, 80 + 0 * x], axis=2)
    img[y >= 250] = water[y >= 250]
    gravel = tint(texture("gravel.png", 0.5, w, h), (120, 135, 150), 0.1, 1.5)
    save(out, "lake.png", blend(img, gravel, np.clip((y - 440) / 20, 0, 1)))

    h, w = 512, 768
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    ground = np.stack([90 + 30 * (y / h), 140 + 20 * (y / h), 150 + 10 * (y / h)], axis=2)
    ground += 3 * np.random.default_rng(3).normal(size=(h, w, 1))
    img = blend(ground, canopy(w, h), np.clip((260 - y) / 30 + 0.5 * np.sin(x / 40), 0, 1))
    bark = np.stack([40 + 0 * x, 55 + 0 * x, 70 + 0 * x], axis=2) + tint(texture("grass.png", 1, w, h), (1, 1, 1), 0, 25)
    for cx in (120, 330, 520, 690):
        trunk = (np.abs(x - cx - 5 * np.sin(y / 50)) < 14) & (y > 150)
        img[trunk] = bark[trunk]
    img = np.clip(img, 0, 255).round()
    save(out, "forest.png", img)
    save(out, "forestcrop.png", img[0:300, 200:600])

    coffee = cv2.imread(DATA + "coffee.png").astype(np.float64)
    h, w = coffee.shape[:2]
    y = np.mgrid[0:h, 0:w][0].astype(np.float64)
    gravel = tint(texture("gravel.png", 0.5, w, h), (120, 135, 150), 0.1, 1.5)
    save(out, "coffeegravel.png", blend(coffee, gravel, np.clip((y - (h - 110)) / 12, 0, 1)))

    chelsea = cv2.imread(DATA + "chelsea.png").astype(np.float64)
    h, w = chelsea.shape[:2]
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    save(out, "chelseacanopy.png", blend(chelsea, canopy(w, h), np.clip((100 + 12 * np.sin(x / 37) - y) / 15, 0, 1)))

    h, w = 480, 640
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    img = np.stack([220 - 40 * y / h, 190 - 30 * y / h, 150 - 20 * y / h], axis=2)
    img = blend(img, tint(texture("brick.png", 1, w, h), (70, 90, 150), 0.4, 1.2), np.clip((180 - x) / 10, 0, 1))
    img = blend(img, tint(texture("gravel.png", 1, w, h), (110, 120, 130), 0.3, 1.2), np.clip((y - 380) / 10, 0, 1))
    save(out, "wall.png", img)

    for name, src in (("rocket.png", "rocket.jpg"), ("motorcycle.png", "motorcycle_left.png")):
        cv2.imwrite(os.path.join(out, name), cv2.imread(DATA + src, cv2.IMREAD_COLOR))


if __name__ == "__main__":
    main()
