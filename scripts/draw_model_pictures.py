#!/usr/bin/env python3
"""Draws the generated pictures of the data tree under Model/.

Model/Texture/체크/jrsy28_1.jpg is the picture a new texture shape shows: a
two-tone check of 32-pixel squares, 256 x 256 pixels. Every 8 x 8 block of
the check is of one colour, so the JPEG is written here directly: a baseline
JPEG whose blocks carry only their mean (DC) value, with a quantisation of 1
so the colours come back as drawn. An existing file is left alone.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "Model"
CHECK = ROOT / "Texture" / "체크" / "jrsy28_1.jpg"
SIZE = 256
SQUARE = 32
LIGHT = (0xE8, 0xE4, 0xD8)
DARK = (0x5A, 0x6E, 0x8C)

# The standard luminance DC table; the AC table holds only end-of-block.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
AC_BITS = [1] + [0] * 15
AC_VALUES = [0x00]


def canonical_codes(bits, values):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.value = (self.value << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0x00)
                self.value = 0
                self.count = 0

    def flush(self):
        while self.count != 0:
            self.write(1, 1)


def segment(marker, body):
    return bytes([0xFF, marker]) + (len(body) + 2).to_bytes(2, "big") + body


def ycbcr(rgb):
    r, g, b = rgb
    return (0.299 * r + 0.587 * g + 0.114 * b,
            -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
            0.5 * r - 0.418688 * g - 0.081312 * b + 128)


def check_colour(bx, by):
    return DARK if ((bx * 8) // SQUARE + (by * 8) // SQUARE) % 2 else LIGHT


def encode_check():
    dc = canonical_codes(DC_BITS, DC_VALUES)
    ac = canonical_codes(AC_BITS, AC_VALUES)
    bits = BitWriter()
    previous = [0, 0, 0]
    blocks = SIZE // 8
    for by in range(blocks):
        for bx in range(blocks):
            # Rows run top down in a JPEG; the check is symmetric either way.
            for component, level in enumerate(ycbcr(check_colour(bx, by))):
                value = int(round(8 * (level - 128)))
                diff = value - previous[component]
                previous[component] = value
                category = abs(diff).bit_length()
                code, length = dc[category]
                bits.write(code, length)
                if category:
                    bits.write(diff if diff > 0 else diff + (1 << category) - 1, category)
                code, length = ac[0x00]
                bits.write(code, length)
    bits.flush()

    jfif = segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    dqt = segment(0xDB, bytes([0x00]) + bytes([1] * 64))
    sof = segment(0xC0, bytes([8]) + SIZE.to_bytes(2, "big") + SIZE.to_bytes(2, "big") + bytes([3])
                  + b"".join(bytes([i + 1, 0x11, 0]) for i in range(3)))
    dht = segment(0xC4, bytes([0x00] + DC_BITS + DC_VALUES) + bytes([0x10] + AC_BITS + AC_VALUES))
    sos = segment(0xDA, bytes([3]) + b"".join(bytes([i + 1, 0x00]) for i in range(3)) + bytes([0, 63, 0]))
    return b"\xFF\xD8" + jfif + dqt + sof + dht + sos + bytes(bits.out) + b"\xFF\xD9"


def main():
    if CHECK.exists():
        return 0
    CHECK.parent.mkdir(parents=True, exist_ok=True)
    CHECK.write_bytes(encode_check())
    print("drew " + str(CHECK.relative_to(ROOT.parent)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
