#!/usr/bin/env python3
"""Draws the 3D window's background picture of the data tree.

Model/Environment/img_3dwindow_bg_TL3.png is a vertical gradient, 4 x 256
pixels (the window stretches it), from a light grey-blue at the top to a
darker slate at the bottom, written as an 8-bit RGB PNG with the standard
library only. An existing file is left alone.
"""
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "Model"
PICTURE = ROOT / "Environment" / "img_3dwindow_bg_TL3.png"
WIDTH = 4
HEIGHT = 256
TOP = (0xC8, 0xCF, 0xD8)
BOTTOM = (0x4A, 0x52, 0x5E)


def chunk(kind, body):
    data = kind + body
    return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data) & 0xFFFFFFFF)


def gradient_rows():
    rows = bytearray()
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        colour = bytes(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))
        rows += b"\x00" + colour * WIDTH
    return bytes(rows)


def main():
    if PICTURE.exists():
        return
    PICTURE.parent.mkdir(parents=True, exist_ok=True)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(gradient_rows(), 9))
           + chunk(b"IEND", b""))
    PICTURE.write_bytes(png)


if __name__ == "__main__":
    main()
