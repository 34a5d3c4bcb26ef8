#!/usr/bin/env python3
"""Draws the widget kit's placeholder pictures.

Every picture the kit loads is listed in TandrelLoom/Resources/pictures.manifest
as "Folder/file.png width height". This script draws a plain picture of that
size for each listed file that does not exist yet: a body in a palette tone
chosen by the file's state word, with a one-pixel edge so border-image slices
have something to stretch. Existing files are left alone, so a picture drawn
by hand replaces its placeholder for good. The progress digits are drawn as
seven-segment figures so that each digit can be told apart, and the OK and
cancel button icons as a tick and a cross, and the size dialogs' proportion
lock as a whole or a broken bracket. The build reads
the same manifest.
"""
import pathlib
import re
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "TandrelLoom" / "Resources"

# Body and edge tones (RGBA) by the state word that ends the file name.
TONES = {
    "over": ((0x64, 0x64, 0x6A, 255), (0xFF, 0x74, 0x1F, 255)),
    "press": ((0x2B, 0x2B, 0x2D, 255), (0xFF, 0x74, 0x1F, 255)),
    "on": ((0x51, 0x51, 0x53, 255), (0xFF, 0xC9, 0x54, 255)),
    "off": ((0x35, 0x35, 0x37, 255), (0x8C, 0x8C, 0x8E, 255)),
    "disable": ((0x2F, 0x2F, 0x30, 255), (0x5C, 0x5C, 0x5F, 255)),
    "deact": ((0x2F, 0x2F, 0x30, 255), (0x5C, 0x5C, 0x5F, 255)),
    "deactivate": ((0x2F, 0x2F, 0x30, 255), (0x5C, 0x5C, 0x5F, 255)),
    # A new sketch's paper: white to its edge.
    "sketch": ((0xFF, 0xFF, 0xFF, 255), (0xFF, 0xFF, 0xFF, 255)),
}
DEFAULT_TONE = ((0x4C, 0x4C, 0x4E, 255), (0x0E, 0x0E, 0x0E, 255))


def tone_for(name):
    words = pathlib.Path(name).stem.split("_")
    for word in reversed(words):
        if word in TONES:
            return TONES[word]
    return DEFAULT_TONE


# Seven-segment layout of the progress digits: segments a-g lit per digit.
SEGMENTS = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd",
            6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg"}
DIGIT_NAME = re.compile(r"pop_img_progress_(?:0([0-8])|(9))\.png$")


def on_segment(x, y, width, height, lit):
    """Whether pixel (x, y) lies on a lit segment of a digit filling the picture."""
    t = max(2, width // 8)
    left, right, top, bottom, middle = t, width - 1 - t, t, height - 1 - t, height // 2
    horizontal = left <= x <= right
    upper = top <= y <= middle
    lower = middle <= y <= bottom
    shapes = {
        "a": horizontal and top <= y < top + t,
        "g": horizontal and middle - t // 2 <= y < middle - t // 2 + t,
        "d": horizontal and bottom - t < y <= bottom,
        "f": upper and left <= x < left + t,
        "b": upper and right - t < x <= right,
        "e": lower and left <= x < left + t,
        "c": lower and right - t < x <= right,
    }
    return any(shapes[s] for s in lit)


# The OK and cancel button icons are drawn as a tick and a cross on a clear
# ground, in colours no button face uses, so that a look at a dialog tells
# the two buttons (and their icons) apart.
MARK_NAME = re.compile(r"_icon_(ok|cancel)_")
MARK_TONES = {"ok": (0xFF, 0xC9, 0x54, 255), "cancel": (0xFF, 0x74, 0x1F, 255)}


def on_mark(x, y, width, height, mark):
    """Whether pixel (x, y) lies on a two-pixel tick or cross filling the picture."""
    u = x / (width - 1)
    v = y / (height - 1)
    if mark == "cancel":
        return 0.15 <= u <= 0.85 and (abs(u - v) < 0.12 or abs(u + v - 1) < 0.12)
    short = 0.1 <= u <= 0.4 and abs(v - (0.5 + (u - 0.1))) < 0.12
    long = 0.4 <= u <= 0.9 and abs(v - (0.8 - (u - 0.4) * 1.3)) < 0.12
    return short or long


# The proportion lock of the size dialogs is drawn as a bracket that joins
# the width and height rows: whole while they keep their ratio (img_ratio_1),
# broken in the middle while they do not (img_ratio_2).
LINK_NAME = re.compile(r"img_ratio_([12])\.png$")
LINK_TONES = {"1": (0xFF, 0xC9, 0x54, 255), "2": (0x8C, 0x8C, 0x8E, 255)}


def on_link(x, y, width, height, link):
    """Whether pixel (x, y) lies on the two-pixel bracket of the lock."""
    top, bottom = height // 4, height - 1 - height // 4
    right = width - 5
    arm = 2 <= x <= right and (top <= y <= top + 1 or bottom - 1 <= y <= bottom)
    bar = right - 1 <= x <= right and top <= y <= bottom
    if link == "2" and abs(y - height // 2) <= 3:
        bar = False
    return arm or bar


def png_bytes(width, height, body, edge, digit=None, mark=None, link=None):
    rows = bytearray()
    lit = SEGMENTS.get(digit, "")
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            if digit is not None:
                rows.extend((0xEA, 0xEA, 0xEF, 255) if on_segment(x, y, width, height, lit) else (0, 0, 0, 0))
                continue
            if mark is not None:
                rows.extend(MARK_TONES[mark] if on_mark(x, y, width, height, mark) else (0, 0, 0, 0))
                continue
            if link is not None:
                rows.extend(LINK_TONES[link] if on_link(x, y, width, height, link) else (0, 0, 0, 0))
                continue
            on_edge = x in (0, width - 1) or y in (0, height - 1)
            rows.extend(edge if on_edge else body)

    def chunk(kind, data):
        payload = kind + data
        return struct.pack(">I", len(data)) + payload + struct.pack(">I", zlib.crc32(payload) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    drawn = 0
    for line in (ROOT / "pictures.manifest").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, width, height = line.split()
        target = ROOT / name
        if target.exists():
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        body, edge = tone_for(name)
        match = DIGIT_NAME.search(name)
        digit = int(match.group(1) or match.group(2)) if match else None
        mark = MARK_NAME.search(name)
        link = LINK_NAME.search(name)
        target.write_bytes(png_bytes(int(width), int(height), body, edge, digit, mark.group(1) if mark else None,
                                     link.group(1) if link else None))
        drawn += 1
    print(f"drew {drawn} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
