#!/usr/bin/python3
"""Bench-only: what common image tools make of a photo, to set our effects beside, and their time.

    peers.py time [PHOTO]                 times cv2.stylization on one thread (the effects' goal)
    peers.py render NAME PHOTO OUTPUT     renders one peer: stylization, oilpainting, pencil,
                                          pencil-colour, detail, cartoon

Needs Debian's python3-opencv (bench/peers.sh installs it); never part of ./test.sh.
"""
import sys
import time

import cv2

cv2.setNumThreads(1)


def stylization(img):
    return cv2.stylization(img, sigma_s=60, sigma_r=0.45)


def oilpainting(img):
    return cv2.xphoto.oilPainting(img, 7, 1)


def pencil(img):
    return cv2.pencilSketch(img, sigma_s=60, sigma_r=0.07, shade_factor=0.05)[0]


def pencil_colour(img):
    return cv2.pencilSketch(img, sigma_s=60, sigma_r=0.07, shade_factor=0.05)[1]


def detail(img):
    return cv2.detailEnhance(img, sigma_s=10, sigma_r=0.15)


def cartoon(img):
    # The common recipe: repeated bilateral smoothing, edges from an adaptive threshold.
    colour = img
    for _ in range(5):
        colour = cv2.bilateralFilter(colour, 9, 75, 75)
    grey = cv2.medianBlur(cv2.cvtColor(img, cv2.COLOR_BGR2GRAY), 7)
    edges = cv2.adaptiveThreshold(grey, 255, cv2.ADAPTIVE_THRESH_MEAN_C, cv2.THRESH_BINARY, 9, 2)
    return cv2.bitwise_and(colour, colour, mask=edges)


PEERS = {"stylization": stylization, "oilpainting": oilpainting, "pencil": pencil,
         "pencil-colour": pencil_colour, "detail": detail, "cartoon": cartoon}


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "time":
        photo = sys.argv[2] if len(sys.argv) > 2 else "bench/data/photo-4000x3000.png"
        img = cv2.imread(photo)
        if img is None:
            sys.exit("cannot read " + photo)
        start = time.perf_counter()
        stylization(img)
        print("stylization %dx%d ms=%.0f" % (img.shape[1], img.shape[0], (time.perf_counter() - start) * 1000))
        return
    if len(sys.argv) == 5 and sys.argv[1] == "render" and sys.argv[2] in PEERS:
        img = cv2.imread(sys.argv[3])
        if img is None:
            sys.exit("cannot read " + sys.argv[3])
        start = time.perf_counter()
        out = PEERS[sys.argv[2]](img)
        ms = (time.perf_counter() - start) * 1000
        cv2.imwrite(sys.argv[4], out)
        print("%s ms=%.0f" % (sys.argv[2], ms))
        return
    sys.exit(__doc__)


if __name__ == "__main__":
    main()
