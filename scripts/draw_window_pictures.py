#!/usr/bin/env python3
"""Draws the main window's own pictures: the title bar's buttons, logo and
separator, the Open menu's icon and the start-up splash.

Each picture is drawn from simple shapes and a 5 x 7 pixel letter set kept in
this file, so every file here is ours and is drawn again identically on every
run (unlike the kit's placeholders, these are rewritten each time). The names
and sizes are also listed in TandrelLoom/Resources/pictures.manifest, which the
build bundles.
"""
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "TandrelLoom" / "Resources"

CLEAR = (0, 0, 0, 0)
BAR = (0x2B, 0x2B, 0x2D, 255)          # the title bar's own tone
GLYPH = (0xC8, 0xC8, 0xCC, 255)        # a button's symbol at rest
HOVER = (0xFF, 0x74, 0x1F, 255)        # the accent of a hovered button
ON_BODY = (0x51, 0x51, 0x53, 255)
ACCENT = (0xFF, 0xC9, 0x54, 255)
CLOSE_HOVER = (0xD0, 0x3A, 0x2E, 255)

# 5 x 7 letters, one string per row, "#" lit.
LETTERS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    " ": ["....."] * 7,
}


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [list(fill) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1, y0..y1 (inclusive)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def text(self, x, y, words, colour, scale=1):
        for letter in words:
            rows = LETTERS[letter]
            for row, bits in enumerate(rows):
                for column, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + column * scale, y + row * scale,
                                  x + (column + 1) * scale - 1, y + (row + 1) * scale - 1, colour)
            x += 6 * scale

    def png(self):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            payload = kind + data
            return struct.pack(">I", len(data)) + payload + struct.pack(">I", zlib.crc32(payload) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def text_width(words, scale=1):
    return len(words) * 6 * scale - scale


# Symbols of the 24 x 18 title bar buttons, each drawn in the given colour.
def symbol_small(c, ink):
    c.rect(7, 12, 16, 13, ink)


def symbol_fit(c, ink):
    c.frame(7, 4, 16, 13, ink)
    c.rect(7, 5, 16, 5, ink)


def symbol_resize(c, ink):
    c.frame(10, 3, 17, 10, ink)
    c.rect(6, 7, 13, 14, BAR)
    c.frame(6, 7, 13, 14, ink)


def symbol_close(c, ink):
    for d in (0, 1):
        c.line(7 + d, 4, 16 + d, 13, ink)
        c.line(16 + d, 4, 7 + d, 13, ink)


def symbol_save(c, ink):
    c.frame(6, 3, 17, 14, ink)
    c.rect(9, 3, 14, 6, ink)
    c.rect(8, 10, 15, 14, ink)


def symbol_open(c, ink):
    c.rect(5, 4, 10, 5, ink)
    c.frame(5, 5, 18, 14, ink)
    c.line(5, 14, 8, 8, ink)
    c.rect(8, 8, 19, 8, ink)
    c.line(19, 8, 18, 14, ink)


def symbol_undo(c, ink):
    c.rect(8, 8, 16, 9, ink)
    c.rect(16, 8, 17, 14, ink)
    c.line(5, 8, 9, 4, ink)
    c.line(5, 9, 9, 13, ink)


def symbol_redo(c, ink):
    c.rect(7, 8, 15, 9, ink)
    c.rect(6, 8, 7, 14, ink)
    c.line(18, 8, 14, 4, ink)
    c.line(18, 9, 14, 13, ink)


def symbol_notice(c, ink):
    c.rect(11, 3, 12, 11, ink)
    c.rect(11, 13, 12, 14, ink)


BUTTONS = {
    "win_small": symbol_small,
    "win_fit": symbol_fit,
    "win_resize": symbol_resize,
    "win_close": symbol_close,
    "save": symbol_save,
    "open": symbol_open,
    "undo": symbol_undo,
    "redo": symbol_redo,
    "notice": symbol_notice,
}


def title_button(symbol, hovered, close=False):
    c = Canvas(24, 18, BAR)
    if hovered and close:
        c.rect(0, 0, 23, 17, CLOSE_HOVER)
    ink = (255, 255, 255, 255) if hovered and close else HOVER if hovered else GLYPH
    symbol(c, ink)
    return c


def mode_button(word, state):
    """The simulation and animation tabs: 118 x 30, the word centred."""
    c = Canvas(118, 30, BAR)
    if state == "on":
        c.rect(2, 4, 115, 29, ON_BODY)
        c.rect(2, 27, 115, 29, ACCENT)
        ink = ACCENT
    elif state == "over":
        c.rect(2, 4, 115, 29, (0x3A, 0x3A, 0x3C, 255))
        ink = HOVER
    else:
        ink = GLYPH
    c.text((118 - text_width(word)) // 2, 13, word, ink)
    return c


def logo():
    """The title bar's mark: a square of cloth folds and the name."""
    name = "TANDREL LOOM"
    c = Canvas(30 + text_width(name, 1) + 10, 35, CLEAR)
    c.rect(6, 9, 25, 28, HOVER)
    for k in range(4):
        c.line(6, 13 + 4 * k, 25, 9 + 4 * k, BAR)
    c.text(32, 15, name, GLYPH)
    return c


def separator():
    c = Canvas(2, 35, CLEAR)
    c.rect(0, 8, 0, 30, (0x17, 0x17, 0x18, 255))
    c.rect(1, 8, 1, 30, (0x45, 0x45, 0x48, 255))
    return c


def splash():
    """600 x 340: a dark field with a hanging cloth, the name and the edition."""
    width, height = 600, 340
    c = Canvas(width, height, BAR)
    for y in range(height):
        shade = 0x22 + (0x3A - 0x22) * y // height
        c.rect(0, y, width - 1, y, (shade, shade, shade + 2, 255))
    # A cloth hung from a bar: its folds are stripes that widen downwards.
    c.rect(60, 70, 240, 73, GLYPH)
    for y in range(74, 280):
        spread = (y - 74) // 8
        for x in range(70 - spread, 231 + spread):
            fold = ((x - 70 + spread) * 6 // (160 + 2 * spread)) % 2
            c.put(x, y, HOVER if fold == 0 else (0xC8, 0x5A, 0x18, 255))
    c.text(280, 120, "TANDREL", GLYPH, 5)
    c.text(280, 170, "LOOM", GLYPH, 5)
    c.text(280, 230, "3 PRO", ACCENT, 3)
    c.frame(0, 0, width - 1, height - 1, (0x0E, 0x0E, 0x0E, 255))
    return c


def pictures():
    for name, symbol in BUTTONS.items():
        close = name == "win_close"
        yield f"TitleBar/titlebar_btn_{name}_none.png", title_button(symbol, False, close)
        yield f"TitleBar/titlebar_btn_{name}_over.png", title_button(symbol, True, close)
    for mode, word in (("simulation", "SIMULATION"), ("animation", "ANIMATION")):
        for state in ("none", "on", "over"):
            yield f"TitleBar/titlebar_btn_{mode}_{state}.png", mode_button(word, state)
    menu_icon = Canvas(16, 16, CLEAR)
    symbol_open(menu_icon, GLYPH)
    yield "TitleBar/titlebar_menu_open.png", menu_icon
    yield "TitleBar/titlebar_img_logo.png", logo()
    yield "TitleBar/titlebar_img_separate.png", separator()
    yield "Popup/splash.png", splash()


def main():
    listed = {line.split()[0] for line in (ROOT / "pictures.manifest").read_text().splitlines()
              if line.strip() and not line.startswith("#")}
    missing = []
    for name, canvas in pictures():
        target = ROOT / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(canvas.png())
        if name not in listed:
            missing.append(f"{name} {canvas.width} {canvas.height}")
    if missing:
        print("not in pictures.manifest (the build would not bundle them):\n  " + "\n  ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
