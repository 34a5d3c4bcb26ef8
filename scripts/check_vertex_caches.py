#!/usr/bin/env python3
"""Reads a PC2 and an MDD cache of the same animation, written from the public
descriptions of the two formats (PC2: little-endian header "POINTCACHE2\\0",
version, points, start frame, sample rate, samples, then x y z floats; MDD:
big-endian frame count, points, one time per frame, then x y z floats per
frame with z negated, a Maya/3ds Max file holding the first frame twice), and
checks that both carry the same positions.

    check_vertex_caches.py take.pc2 take.mdd [--rest]
"""
import struct
import sys


def read_pc2(path):
    data = open(path, "rb").read()
    signature, version, points, start, rate, samples = struct.unpack("<12siiffi", data[:32])
    if signature != b"POINTCACHE2\0":
        raise SystemExit("%s: not a PC2 file" % path)
    frames = []
    for s in range(samples):
        at = 32 + 12 * points * s
        frames.append([struct.unpack("<fff", data[at + 12 * i:at + 12 * i + 12]) for i in range(points)])
    return frames


def read_mdd(path, rest):
    data = open(path, "rb").read()
    count, points = struct.unpack(">ii", data[:8])
    at = 8 + 4 * count
    frames = []
    for f in range(count + (1 if rest else 0)):
        base = at + 12 * points * f
        frame = [struct.unpack(">fff", data[base + 12 * i:base + 12 * i + 12]) for i in range(points)]
        frames.append([(x, y, -z) for (x, y, z) in frame])
    return frames[1:] if rest else frames


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    pc2 = read_pc2(sys.argv[1])
    mdd = read_mdd(sys.argv[2], "--rest" in sys.argv[3:])
    if pc2 != mdd:
        raise SystemExit("the caches differ")
    print("%d frames of %d points agree" % (len(pc2), len(pc2[0]) if pc2 else 0))


if __name__ == "__main__":
    main()
