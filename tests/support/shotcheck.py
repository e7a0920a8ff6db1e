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
  shotcheck.py titlebar SHOT.png X Y W K TITLE
      The program's own title bar above the client area that starts at device pixel X, Y and is W
      device pixels wide, drawn at scale K: 18 x K pixels of the active or inactive bar colour
      holding only the title, whole (its ink as wide as the same text drawn by ImageMagick in the
      dialog font, give or take a pixel per scale step), and at its right end one close button
      (grey face, black cross) and nothing else: no maximize or minimize button. Exit status 0
      with a line of what was measured, 1 with the fault otherwise.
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


BAR_COLOURS = {bytes.fromhex("000080"): "active", bytes.fromhex("808080"): "inactive"}


def rendered_width(title, k):
    """The ink width of title in the dialog font (DejaVu Sans Bold, 11 pixels) at scale k."""
    out = subprocess.run(["convert", "-background", "white", "-fill", "black", "-font", "DejaVu-Sans-Bold",
                          "-pointsize", str(11 * k), "label:" + title, "-trim", "-format", "%w", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return int(out)


def titlebar(shot, x, y, w, k, title):
    bar = 18 * k
    button_left = w - 18 * k  # the close button: 16 x 14 at 2, 2 from the bar's top right corner
    raw = crop(shot, x, y - bar, w, bar)
    at = lambda i, j: raw[(j * w + i) * 3:(j * w + i) * 3 + 3]
    colour = at(0, 0)
    if colour not in BAR_COLOURS:
        print(f"the bar's corner is #{colour.hex()}, not a title bar colour")
        return 1
    ink = [i for i in range(button_left) if any(at(i, j) != colour for j in range(bar))]
    if not ink:
        print("the bar shows no title")
        return 1
    left, right = ink[0], ink[-1]
    want = rendered_width(title, k)
    got = right - left + 1
    if abs(got - want) > k + 1:
        print(f"the title's ink is {got} pixels wide (columns {left}..{right}), '{title}' is {want}")
        return 1
    if left < 2 * k or right >= button_left - 2 * k:
        print(f"the title's ink reaches the bar's edge or the close button (columns {left}..{right})")
        return 1
    for j in range(bar):
        for i in range(button_left, w):
            inside = 2 * k <= j < 16 * k and button_left + 0 <= i < w - 2 * k
            if not inside and at(i, j) != colour:
                print(f"device pixel ({x + i}, {y - bar + j}) beside the close button is #{at(i, j).hex()}")
                return 1
    face = at(button_left + 2 * k, 4 * k)
    cross = at(button_left + 7 * k, 2 * k + 6 * k)
    if face.hex() != "c0c0c0" or cross.hex() != "000000":
        print(f"no close button: its face is #{face.hex()} and its cross #{cross.hex()}")
        return 1
    print(f"{BAR_COLOURS[colour]} bar, '{title}' {got} pixels wide (drawn alone: {want}), one close button")
    return 0


def main(argv):
    if argv[1] == "blocks":
        ref, rx, ry, shot, sx, sy, k, x, y, w, h = argv[2], *map(int, argv[3:5]), argv[5], *map(int, argv[6:13])
        return blocks(ref, rx, ry, shot, sx, sy, k, x, y, w, h)
    if argv[1] == "titlebar":
        return titlebar(argv[2], *map(int, argv[3:7]), argv[7])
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
