#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares screenshots of the game window taken at different scales.

  shotcheck.py blocks REF.png RX RY SHOT.png SX SY K X Y W H
      The area X, Y, W, H of the window (in scale-1 pixels) on SHOT, whose window starts at device
      pixel SX, SY and is drawn at scale K, must be exactly the same area of REF (window at RX, RY,
      scale 1) with every pixel a K x K block. Exit status 0 when it is, 1 with the first
      difference otherwise.
  shotcheck.py pixel SHOT.png X Y
      Prints the colour of one device pixel as #RRGGBB.
  shotcheck.py find SHOT.png RRGGBB
      Prints X Y of the first pixel of that colour in reading order, or nothing.
Pictures are read through ImageMagick's convert (raw RGB), so no Python imaging library is needed.
"""
import subprocess
import sys


def crop(path, x, y, w, h):
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != w * h * 3:
        raise SystemExit(f"{path}: the area {w}x{h}+{x}+{y} is not wholly inside the picture")
    return raw


def size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    w, h = out.split()
    return int(w), int(h)


def blocks(ref, rx, ry, shot, sx, sy, k, x, y, w, h):
    a = crop(ref, rx + x, ry + y, w, h)
    b = crop(shot, sx + k * x, sy + k * y, k * w, k * h)
    for j in range(k * h):
        for i in range(k * w):
            want = a[((j // k) * w + i // k) * 3:((j // k) * w + i // k) * 3 + 3]
            got = b[(j * k * w + i) * 3:(j * k * w + i) * 3 + 3]
            if want != got:
                print(f"device pixel ({sx + k * x + i}, {sy + k * y + j}) is #{got.hex()}, "
                      f"expected #{want.hex()} from scale-1 pixel ({x + i // k}, {y + j // k})")
                return 1
    return 0


def main(argv):
    if argv[1] == "blocks":
        ref, rx, ry, shot, sx, sy, k, x, y, w, h = argv[2], *map(int, argv[3:5]), argv[5], *map(int, argv[6:13])
        return blocks(ref, rx, ry, shot, sx, sy, k, x, y, w, h)
    if argv[1] == "pixel":
        print("#" + crop(argv[2], int(argv[3]), int(argv[4]), 1, 1).hex().upper())
        return 0
    if argv[1] == "find":
        w, h = size(argv[2])
        raw = crop(argv[2], 0, 0, w, h)
        want = bytes.fromhex(argv[3])
        for p in range(0, len(raw), 3):
            if raw[p:p + 3] == want:
                print((p // 3) % w, (p // 3) // w)
                break
        return 0
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
