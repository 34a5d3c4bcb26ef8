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
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "/": ["....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."],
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


# ---- Tool-bar, overlay, animation and menu icons --------------------------
# Every command icon is a 24 x 24 picture (16 x 16 for menu entries): a symbol
# picked from the icon's base name, drawn in the tone of its state.
ICON_REST = (0xB4, 0xB4, 0xB8, 255)
ICON_ON_BODY = (0x45, 0x45, 0x48, 255)
ICON_OVER_BODY = (0x36, 0x36, 0x39, 255)


def circle(c, cx, cy, r, ink, fill=False):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if (fill and d <= r * r) or (not fill and abs(d - r * r) <= r):
                c.put(x, y, ink)


def dashed(c, x0, y0, x1, y1, ink):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        if (i // 2) % 2 == 0:
            c.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), ink)


def arrow_cursor(c, ink, x=7, y=4):
    c.line(x, y, x, y + 13, ink)
    c.line(x, y, x + 9, y + 9, ink)
    c.line(x + 9, y + 9, x + 4, y + 9, ink)
    c.line(x + 4, y + 9, x, y + 13, ink)
    c.line(x + 4, y + 10, x + 7, y + 15, ink)


def pin(c, ink):
    circle(c, 12, 7, 3, ink, True)
    c.rect(12, 10, 12, 19, ink)


def polygon(c, ink, s=0):
    pts = [(12, 4 + s), (20 - s, 10), (17 - s, 19 - s), (7 + s, 19 - s), (4 + s, 10)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        c.line(*a, *b, ink)


def sewing(c, ink):
    c.rect(3, 5, 9, 19, ink)
    c.rect(15, 5, 21, 19, ink)
    for y in (8, 12, 16):
        dashed(c, 10, y, 14, y, ink)


def stitch(c, ink):
    c.frame(3, 4, 20, 19, ink)
    dashed(c, 6, 8, 17, 8, ink)
    dashed(c, 6, 15, 17, 15, ink)


def texture(c, ink):
    for y in range(4, 20):
        for x in range(4, 20):
            if ((x - 4) // 4 + (y - 4) // 4) % 2 == 0:
                c.put(x, y, ink)


def ruler(c, ink):
    c.frame(2, 9, 21, 15, ink)
    for x in range(4, 21, 3):
        c.rect(x, 9, x, 11, ink)


def person(c, ink):
    circle(c, 12, 5, 2, ink, True)
    c.rect(10, 8, 14, 15, ink)
    c.line(10, 9, 6, 14, ink)
    c.line(14, 9, 18, 14, ink)
    c.rect(10, 16, 10, 20, ink)
    c.rect(14, 16, 14, 20, ink)


def garment(c, ink):
    c.line(8, 4, 3, 9, ink)
    c.line(16, 4, 21, 9, ink)
    c.line(3, 9, 6, 11, ink)
    c.line(21, 9, 18, 11, ink)
    c.rect(6, 10, 6, 20, ink)
    c.rect(18, 10, 18, 20, ink)
    c.rect(6, 20, 18, 20, ink)
    c.line(8, 4, 12, 7, ink)
    c.line(16, 4, 12, 7, ink)


def eye(c, ink):
    c.line(3, 12, 8, 7, ink)
    c.line(8, 7, 16, 7, ink)
    c.line(16, 7, 21, 12, ink)
    c.line(3, 12, 8, 17, ink)
    c.line(8, 17, 16, 17, ink)
    c.line(16, 17, 21, 12, ink)
    circle(c, 12, 12, 2, ink, True)


def play(c, ink):
    for k in range(8):
        c.rect(8 + k, 5 + k // 2 + k // 2, 8 + k, 19 - k // 2 - k // 2, ink)


def stop(c, ink):
    c.rect(7, 7, 16, 16, ink)


def tool_symbol(c, base, ink):
    """Draws the symbol its base name asks for; the checks go from the
    particular to the general."""
    rules = [
        ("unfreeze", None),
        ("freeze", lambda: [c.line(12, 3, 12, 20, ink), c.line(4, 7, 20, 16, ink), c.line(4, 16, 20, 7, ink)]),
        ("pattern_all", lambda: [garment(c, ink), c.rect(2, 21, 21, 21, ink)]),
        ("morph", lambda: [person(c, ink), circle(c, 19, 5, 2, ink)]),
        ("avtst", lambda: [person(c, ink), c.rect(3, 3, 6, 6, ink)]),
        ("motion", lambda: person(c, ink)),
        ("shape_01polygon", lambda: polygon(c, ink)),
        ("shape_02square", lambda: c.frame(4, 5, 19, 18, ink)),
        ("shape_03circle", lambda: circle(c, 12, 12, 8, ink)),
        ("shape_04polygon", lambda: [c.frame(2, 2, 21, 21, ink), polygon(c, ink, 3)]),
        ("shape_05square", lambda: [c.frame(2, 2, 21, 21, ink), c.frame(7, 7, 16, 16, ink)]),
        ("shape_06circle", lambda: [c.frame(2, 2, 21, 21, ink), circle(c, 12, 12, 5, ink)]),
        ("shape_07dart", lambda: [c.rect(2, 4, 21, 4, ink), c.line(7, 4, 12, 19, ink), c.line(17, 4, 12, 19, ink)]),
        ("shape_08trace", lambda: [dashed(c, 4, 4, 19, 4, ink), dashed(c, 4, 19, 19, 19, ink),
                                   dashed(c, 4, 4, 4, 19, ink), dashed(c, 19, 4, 19, 19, ink)]),
        ("curve_01modi", lambda: [c.line(3, 18, 8, 8, ink), c.line(8, 8, 15, 6, ink), c.line(15, 6, 20, 14, ink)]),
        ("curve_02point", lambda: [c.line(3, 18, 10, 7, ink), c.line(10, 7, 20, 14, ink),
                                   c.frame(8, 5, 12, 9, ink)]),
        ("curve_03add", lambda: [c.line(3, 18, 20, 8, ink), c.rect(15, 2, 15, 8, ink), c.rect(12, 5, 18, 5, ink)]),
        ("sublayer", lambda: [c.frame(3, 3, 15, 15, ink), c.frame(8, 8, 20, 20, ink)]),
        ("sewing_01sel", lambda: [sewing(c, ink), arrow_cursor(c, HOVER if ink != HOVER else GLYPH, 12, 9)]),
        ("sewing_03free", lambda: [c.rect(3, 5, 9, 19, ink), c.rect(15, 5, 21, 19, ink), c.line(10, 7, 14, 17, ink)]),
        ("sewing_04view", lambda: [sewing(c, ink), c.rect(2, 21, 21, 21, ink)]),
        ("sewing", lambda: sewing(c, ink)),
        ("texture_01sel", lambda: [texture(c, ink), c.rect(14, 14, 21, 21, CLEAR), arrow_cursor(c, ink, 14, 10)]),
        ("texture_02nor", lambda: [c.frame(3, 3, 20, 20, ink), circle(c, 12, 12, 4, ink, True)]),
        ("texture_03view", lambda: [texture(c, ink), c.rect(2, 21, 21, 21, ink)]),
        ("stitch_01sel", lambda: [stitch(c, ink), c.rect(20, 12, 21, 21, ink)]),
        ("stitch_03free", lambda: [c.frame(3, 4, 20, 19, ink), dashed(c, 6, 16, 17, 7, ink)]),
        ("stitch_04sewingline", lambda: [sewing(c, ink), dashed(c, 4, 21, 20, 21, ink)]),
        ("stitch", lambda: stitch(c, ink)),
        ("selvage", lambda: [c.rect(11, 3, 12, 20, ink), c.line(12, 3, 8, 7, ink), c.line(12, 3, 16, 7, ink),
                             c.line(12, 20, 8, 16, ink), c.line(12, 20, 16, 16, ink)]),
        ("spec_01edit", lambda: arrow_cursor(c, ink)),
        ("spec_02free", lambda: [c.line(4, 18, 8, 10, ink), c.line(8, 10, 13, 16, ink), c.line(13, 16, 20, 5, ink)]),
        ("spec_03nor", lambda: [c.line(4, 18, 9, 6, ink), c.line(9, 6, 14, 16, ink), c.line(14, 16, 20, 5, ink)]),
        ("spec_04new", lambda: [c.frame(3, 4, 20, 16, ink), c.line(7, 16, 5, 21, ink), c.line(5, 21, 11, 16, ink)]),
        ("measure_01sel", lambda: [ruler(c, ink), arrow_cursor(c, ink, 13, 7)]),
        ("measure_02", lambda: [circle(c, 12, 12, 8, ink), c.rect(4, 12, 20, 12, ink)]),
        ("measure_03_3", lambda: [ruler(c, ink), c.rect(20, 2, 20, 21, ink)]),
        ("measure_03", lambda: ruler(c, ink)),
        ("box_selection", lambda: [dashed(c, 3, 3, 20, 3, ink), dashed(c, 3, 20, 20, 20, ink),
                                   dashed(c, 3, 3, 3, 20, ink), dashed(c, 20, 3, 20, 20, ink)]),
        ("lasso_selection", lambda: [circle(c, 12, 10, 8, ink), c.line(8, 17, 6, 21, ink)]),
        ("point_selection", lambda: [circle(c, 12, 12, 3, ink, True), circle(c, 12, 12, 8, ink)]),
        ("box_pinning", lambda: [c.frame(2, 2, 21, 21, ink), pin(c, ink)]),
        ("lasso_pinning", lambda: [circle(c, 12, 12, 10, ink), pin(c, ink)]),
        ("point_pinning", lambda: [pin(c, ink), c.rect(8, 20, 16, 20, ink)]),
        ("common_sel01", lambda: arrow_cursor(c, ink)),
        ("common_sel02", lambda: [c.frame(3, 3, 20, 20, ink), c.rect(2, 2, 4, 4, ink), c.rect(19, 19, 21, 21, ink),
                                  c.rect(19, 2, 21, 4, ink), c.rect(2, 19, 4, 21, ink)]),
        ("3d_sel", lambda: [arrow_cursor(c, ink), c.line(16, 14, 21, 14, ink), c.line(18, 11, 18, 17, ink)]),
        ("2d_sync", lambda: [c.line(4, 9, 18, 9, ink), c.line(18, 9, 14, 5, ink),
                             c.line(20, 15, 6, 15, ink), c.line(6, 15, 10, 19, ink)]),
        ("simul", lambda: play(c, ink)),
        ("left_double", lambda: [c.rect(4, 6, 5, 17, ink), c.line(18, 6, 8, 12, ink), c.line(8, 12, 18, 17, ink)]),
        ("right_double", lambda: [c.rect(18, 6, 19, 17, ink), c.line(5, 6, 15, 12, ink), c.line(15, 12, 5, 17, ink)]),
        ("re", lambda: [circle(c, 12, 12, 7, ink), c.line(19, 12, 21, 9, ink), c.line(19, 12, 16, 10, ink)]),
    ]
    for key, draw in rules:
        if key in base:
            if draw is None:  # "unfreeze": the freeze mark struck through
                tool_symbol(c, "freeze", ink)
                c.line(3, 3, 20, 20, HOVER if ink != HOVER else GLYPH)
                return
            draw()
            return
    raise KeyError(base)


def tool_icon(base, state, size=24):
    """state: none, on, over or onover."""
    c = Canvas(size, size, CLEAR)
    if state in ("on", "onover"):
        c.rect(0, 0, size - 1, size - 1, ICON_ON_BODY)
        c.rect(0, size - 2, size - 1, size - 1, ACCENT)
    elif state == "over":
        c.rect(0, 0, size - 1, size - 1, ICON_OVER_BODY)
    ink = {"none": ICON_REST, "on": ACCENT, "over": HOVER, "onover": HOVER}[state]
    tool_symbol(c, base, ink)
    return c


TOOL_BASES = [
    "3d_cloth_04pattern_all", "3d_cloth_03pattern_all", "3d_cloth_01freeze", "3d_cloth_02unfreeze", "3d_sel",
    "3d_avt_02morph", "3d_avt_03avtst", "common_sel01", "common_sel02", "2d_shape_01polygon", "2d_shape_02square",
    "2d_shape_03circle", "2d_shape_04polygon", "2d_shape_05square", "2d_shape_06circle", "2d_shape_07dart",
    "2d_shape_08trace", "2d_curve_01modi", "2d_curve_02point", "2d_curve_03add", "2d_sublayer",
    "common_sewing_01sel", "common_sewing_02nor", "common_sewing_03free", "common_texture_01sel",
    "common_texture_02nor", "common_stitch_01sel", "common_stitch_02nor", "common_stitch_03free",
    "common_stitch_04sewingline", "common_selvage_01sel", "spec_01edit", "spec_02free", "spec_03nor", "spec_04new",
    "3d_measure_01sel", "3d_measure_02_1", "3d_measure_02_2", "3d_measure_03_1", "3d_measure_03_2",
    "3d_measure_03_3", "3d_box_selection", "3d_lasso_selection", "3d_point_selection", "3d_box_pinning",
    "3d_lasso_pinning", "3d_point_pinning",
]
TOOL_BASES_FOUR = ["2d_sync", "common_sewing_04view", "common_texture_03view", "common_stitch_05veiw",
                   "common_selvage_02viewl"]


# The overlay panels over the 3D view: switches (off/on) and styles.
def overlay_symbol(c, base, ink):
    kind = base.split("_")[-1]
    marks = {
        "01View": lambda: garment(c, ink) if base.startswith("CLT") else person(c, ink),
        "02Pressure": lambda: [garment(c, ink), circle(c, 12, 14, 2, ink, True)],
        "03Pin": lambda: pin(c, ink),
        "04Sim": lambda: sewing(c, ink),
        "05Thread": lambda: [dashed(c, 3, 12, 20, 12, ink), c.line(3, 6, 20, 18, ink)],
        "06Length": lambda: ruler(c, ink),
        "02Arrangement": lambda: [c.frame(3, 3, 20, 20, ink), person(c, ink)],
        "03Points": lambda: [circle(c, 6, 6, 2, ink, True), circle(c, 17, 6, 2, ink, True),
                             circle(c, 6, 17, 2, ink, True), circle(c, 17, 17, 2, ink, True)],
        "04XRay": lambda: [person(c, ink), c.frame(2, 2, 21, 21, ink)],
        "05Length": lambda: [ruler(c, ink), c.rect(12, 3, 12, 8, ink)],
        "01Thick": lambda: [c.rect(4, 6, 19, 9, ink), c.rect(4, 14, 19, 17, ink)],
        "02Texture": lambda: texture(c, ink),
        "03Monochrom": lambda: c.rect(5, 5, 18, 18, ink),
        "02Monochrome": lambda: c.rect(5, 5, 18, 18, ink),
        "01Texture": lambda: texture(c, ink),
        "04Mesh": lambda: [c.frame(3, 3, 20, 20, ink), c.line(3, 3, 20, 20, ink), c.rect(3, 11, 20, 11, ink),
                           c.rect(11, 3, 11, 20, ink)],
        "03Mesh": lambda: [c.frame(3, 3, 20, 20, ink), c.line(3, 20, 20, 3, ink), c.rect(3, 11, 20, 11, ink)],
        "05Stress": lambda: [circle(c, 12, 12, 8, ink), circle(c, 12, 12, 4, ink, True)],
        "06Strain": lambda: [c.line(3, 12, 20, 12, ink), c.line(3, 12, 7, 8, ink), c.line(20, 12, 16, 8, ink),
                             c.line(3, 12, 7, 16, ink), c.line(20, 12, 16, 16, ink)],
        "06Stress": lambda: [circle(c, 12, 12, 8, ink), c.rect(8, 11, 16, 13, ink)],
    }
    marks[kind]()


def overlay_icon(base, lit, hovered, pressed=False):
    c = Canvas(28, 28, CLEAR)
    if lit:
        c.rect(1, 1, 26, 26, ICON_ON_BODY)
    if pressed:
        c.frame(0, 0, 27, 27, ACCENT)
    ink = HOVER if hovered else ACCENT if lit else ICON_REST
    inner = Canvas(24, 24, CLEAR)
    overlay_symbol(inner, base, ink)
    for y in range(24):
        for x in range(24):
            pixel = inner.pixels[y * 24 + x]
            if pixel[3]:
                c.put(x + 2, y + 2, pixel)
    return c


OVERLAY_SWITCHES = ["CLT_01View", "CLT_02Pressure", "CLT_03Pin", "CLT_04Sim", "CLT_05Thread", "CLT_06Length",
                    "AVT_01View", "AVT_02Arrangement", "AVT_03Points", "AVT_04XRay", "AVT_05Length"]
OVERLAY_STYLES = ["CLT_Grouup_01Thick", "CLT_Grouup_02Texture", "CLT_Grouup_03Monochrom", "CLT_Grouup_04Mesh",
                  "AVT_Grouup_01Texture", "AVT_Grouup_02Monochrome", "AVT_Grouup_03Mesh", "CLT_Grouup_05Stress",
                  "CLT_Grouup_06Strain", "CLT_Grouup_06Stress"]


def menu_icon(draw):
    c = Canvas(16, 16, CLEAR)
    draw(c, GLYPH)
    return c


MENU_ICONS = {
    "TitleBar/titlebar_menu_new.png": lambda c, ink: [c.frame(3, 1, 12, 14, ink), c.line(9, 1, 12, 4, ink)],
    "TitleBar/titlebar_menu_print.png": lambda c, ink: [c.frame(1, 6, 14, 11, ink), c.frame(4, 1, 11, 6, ink),
                                                       c.rect(4, 10, 11, 14, ink)],
    "TitleBar/titlebar_menu_copy.png": lambda c, ink: [c.frame(1, 1, 9, 10, ink), c.frame(5, 5, 14, 14, ink)],
    "TitleBar/titlebar_menu_past.png": lambda c, ink: [c.frame(2, 2, 13, 14, ink), c.rect(5, 1, 10, 3, ink)],
    "cut.png": lambda c, ink: [circle(c, 4, 12, 2, ink), circle(c, 11, 12, 2, ink), c.line(5, 10, 11, 1, ink),
                               c.line(10, 10, 4, 1, ink)],
    "save.png": lambda c, ink: [c.frame(1, 1, 14, 14, ink), c.rect(4, 1, 11, 5, ink), c.rect(3, 9, 12, 14, ink)],
    "Icon/open01.png": lambda c, ink: [c.frame(1, 4, 14, 13, ink), c.rect(1, 2, 6, 4, ink)],
    "Icon/save01.png": lambda c, ink: [c.frame(1, 1, 14, 14, ink), c.rect(4, 9, 11, 14, ink)],
    "Icon/icon_transform_pattern.png": lambda c, ink: [c.frame(2, 2, 13, 13, ink), c.rect(1, 1, 3, 3, ink),
                                                       c.rect(12, 12, 14, 14, ink)],
    "menu_PinFixedAdd.png": lambda c, ink: [circle(c, 8, 5, 3, ink, True), c.rect(8, 8, 8, 14, ink)],
    "menu_PinFixedAttach.png": lambda c, ink: [circle(c, 8, 5, 3, ink, True), c.rect(8, 8, 8, 14, ink),
                                               c.rect(2, 14, 13, 14, ink)],
    "menu_PinFixedRelease.png": lambda c, ink: [circle(c, 8, 5, 3, ink), c.rect(8, 8, 8, 12, ink)],
    "Tandrel_icon_s.png": lambda c, ink: [c.rect(3, 3, 12, 12, HOVER)],
    "Tandrel_icon_32.png": lambda c, ink: [c.rect(3, 3, 12, 12, ACCENT), c.frame(1, 1, 14, 14, HOVER)],
}


def command_icons():
    for base in TOOL_BASES:
        for state in ("none", "on", "over"):
            yield f"ToolBar/toolbar_{base}_{state}.png", tool_icon(base, state)
    for base in TOOL_BASES_FOUR:
        for state in ("none", "on", "over", "onover"):
            yield f"ToolBar/toolbar_{base}_{state}.png", tool_icon(base, state)
    for state, file_state in (("none", "none"), ("on", "on"), ("over", "over"), ("onover", "on_over")):
        yield f"ToolBar/toolbar_3d_simul_{file_state}.png", tool_icon("simul", state)
    for base in ("left_double", "right_double", "re"):
        for state in ("none", "on", "over"):
            yield f"Animation/ani_btn_{base}_{state}.png", tool_icon(base, state)
    for name, state, draw in (("play_none", "none", play), ("stop_over", "on", stop), ("play_on", "over", play),
                              ("stop_on", "onover", stop)):
        c = tool_icon("simul", state)
        if draw is stop:
            c = Canvas(24, 24, CLEAR)
            c.rect(0, 22, 23, 23, ACCENT)
            stop(c, HOVER if state == "onover" else ACCENT)
        yield f"Animation/ani_btn_{name}.png", c
    for name, state, recording in (("ani_02rec_none", "none", False), ("ani_02rec_stop_none", "on", True),
                                   ("ani_02rec_over", "over", False), ("ani_02rec_stop_over", "onover", True)):
        c = Canvas(24, 24, CLEAR)
        ink = {"none": ICON_REST, "on": ACCENT, "over": HOVER, "onover": HOVER}[state]
        circle(c, 12, 12, 7, CLOSE_HOVER if not recording else ink, True)
        if recording:
            stop(c, BAR)
        yield f"Animation/{name}.png", c
    for name, state, mark in (("play_none", "none", play), ("stop_none", "on", stop), ("none", "none", None),
                              ("play_over", "over", play), ("stop_over", "onover", stop)):
        c = tool_icon("motion", state)
        if mark is not None:
            small = Canvas(24, 24, CLEAR)
            mark(small, ACCENT if state != "none" else ICON_REST)
            for y in range(24):
                for x in range(24):
                    pixel = small.pixels[y * 24 + x]
                    if pixel[3] and x % 2 == 0:
                        c.put(x // 2 + 12, y // 2 + 12, pixel)
        else:
            for y in range(24):
                for x in range(24):
                    pixel = c.pixels[y * 24 + x]
                    if pixel[3]:
                        c.pixels[y * 24 + x] = [0x66, 0x66, 0x69, 255]
        yield f"ToolBar/toolbar_3d_avt_01motion_{name}.png", c
    for base in OVERLAY_SWITCHES:
        for suffix, lit, hovered, pressed in (("Off", False, False, False), ("On", True, False, False),
                                              ("Off_Over", False, True, False), ("On_Over", True, True, False),
                                              ("Off_Press", False, True, True), ("On_Press", True, True, True)):
            yield f"IconIn3D/{base}_{suffix}.png", overlay_icon(base, lit, hovered, pressed)
    for base in OVERLAY_STYLES:
        for suffix, lit, hovered in (("Normal", False, False), ("Selected", True, False),
                                     ("Normal_Over", False, True), ("Selected_Over", True, True)):
            yield f"IconIn3D/{base}_{suffix}.png", overlay_icon(base, lit, hovered)
    for name, draw in MENU_ICONS.items():
        yield name, menu_icon(draw)


# ---- Library browser and animation editor ---------------------------------
PAPER = (0xD8, 0xD8, 0xDC, 255)
PAPER_FOLD = (0x9B, 0x9B, 0x9D, 255)
INK_DARK = (0x2B, 0x2B, 0x2D, 255)
FOLDER = (0xE0, 0xB0, 0x4A, 255)
FOLDER_BACK = (0xB8, 0x8A, 0x2C, 255)
FIXED_FAVOURITE = (0xFF, 0xF0, 0x8E, 255)

# The kinds with an icon of their own, each marked with its extension.
KIND_ICONS = ["anm", "arr", "avs", "avt", "cmp", "cmt", "fab", "zfab", "mea", "mtn", "pac", "pan", "pos", "tco",
              "zpac", "raze", "dae", "obj", "dxf", "mdl", "dsn", "zip", "mc", "pc2", "mdd", "stl", "pacx", "amx"]
# The band colour of a kind's icon by what the file holds.
KIND_BANDS = {
    "garment": ((0xFF, 0x74, 0x1F, 255), {"pac", "zpac", "pacx", "dxf", "amx", "dsn", "raze", "mdl"}),
    "avatar": ((0x4A, 0x90, 0xD9, 255), {"avt", "avs", "dae", "obj", "stl", "mea", "arr", "pan"}),
    "motion": ((0x5C, 0xB8, 0x5C, 255), {"anm", "mtn", "pos", "mc", "pc2", "mdd"}),
    "fabric": ((0xB0, 0x6A, 0xD0, 255), {"fab", "zfab", "cmp", "cmt", "tco", "zip"}),
}


def document(c, band):
    """A sheet with a folded corner and a coloured band across it."""
    c.rect(12, 4, 51, 59, PAPER)
    for k in range(10):
        c.rect(42 + k, 4, 51, 4 + k, CLEAR)
    c.line(42, 4, 51, 13, PAPER_FOLD)
    c.rect(42, 4, 42, 13, PAPER_FOLD)
    c.rect(42, 13, 51, 13, PAPER_FOLD)
    c.frame(12, 4, 12, 59, PAPER_FOLD)
    c.rect(12, 59, 51, 59, PAPER_FOLD)
    c.rect(51, 13, 51, 59, PAPER_FOLD)
    c.rect(13, 34, 50, 47, band)


def kind_icon(extension):
    c = Canvas(64, 64, CLEAR)
    band = next((tone for tone, kinds in KIND_BANDS.values() if extension in kinds), GLYPH)
    document(c, band)
    word = extension.upper()
    c.text(32 - text_width(word) // 2, 38, word, INK_DARK)
    return c


def other_icon():
    c = Canvas(64, 64, CLEAR)
    document(c, PAPER_FOLD)
    for y in (20, 25, 52):
        c.rect(18, y, 45, y, PAPER_FOLD)
    return c


def folder_icon():
    c = Canvas(64, 64, CLEAR)
    c.rect(6, 12, 26, 17, FOLDER_BACK)
    c.rect(6, 16, 57, 52, FOLDER_BACK)
    c.rect(6, 22, 57, 52, FOLDER)
    c.rect(6, 22, 57, 22, (0xF2, 0xCC, 0x72, 255))
    return c


def library_logo():
    c = Canvas(14, 14, CLEAR)
    c.rect(1, 2, 12, 12, HOVER)
    for k in range(3):
        c.line(1, 5 + 3 * k, 12, 3 + 3 * k, BAR)
    return c


def library_background():
    # The grid's column behind its tiles: the panel's own tone.
    return Canvas(270, 8, (0x35, 0x35, 0x37, 255))


def speed_button(word, state):
    c = Canvas(24, 24, CLEAR)
    if state == "over":
        c.rect(0, 0, 23, 23, ICON_OVER_BODY)
    elif state == "on":
        c.rect(0, 0, 23, 23, ICON_ON_BODY)
        c.rect(0, 22, 23, 23, ACCENT)
    ink = {"none": ICON_REST, "over": HOVER, "on": ACCENT}[state]
    c.text(12 - text_width(word) // 2, 8, word, ink)
    return c


def magnifier(plus):
    c = Canvas(16, 16, CLEAR)
    circle(c, 6, 6, 5, GLYPH)
    c.line(10, 10, 14, 14, GLYPH)
    c.line(10, 11, 13, 14, GLYPH)
    c.rect(4, 6, 8, 6, GLYPH)
    if plus:
        c.rect(6, 4, 6, 8, GLYPH)
    return c


def time_pointer():
    """The current-time mark over the ruler: a head that points down."""
    c = Canvas(11, 14, CLEAR)
    c.rect(0, 0, 10, 8, (0xFF, 0x30, 0x30, 255))
    for k in range(5):
        c.rect(1 + k, 9 + k, 9 - k, 9 + k, (0xFF, 0x30, 0x30, 255))
    c.frame(0, 0, 10, 8, (0x8A, 0x10, 0x10, 255))
    return c


def layer_eye(shown):
    c = Canvas(11, 9, CLEAR)
    ink = GLYPH if shown else (0x66, 0x66, 0x69, 255)
    c.line(0, 4, 3, 1, ink)
    c.line(3, 1, 7, 1, ink)
    c.line(7, 1, 10, 4, ink)
    c.line(0, 4, 3, 7, ink)
    c.line(3, 7, 7, 7, ink)
    c.line(7, 7, 10, 4, ink)
    if shown:
        circle(c, 5, 4, 1, ink, True)
    else:
        c.line(1, 8, 9, 0, ink)
    return c


SPEED_WORDS = {"025x": "1/4X", "05x": "1/2X", "1x": "1X", "2x": "2X", "4x": "4X", "8x": "8X"}


def browser_and_timeline_pictures():
    for extension in KIND_ICONS:
        yield f"Library/library_img_file_{extension}.png", kind_icon(extension)
    yield "Library/library_img_file_other.png", other_icon()
    yield "Library/library_img_file_user_L.png", folder_icon()
    yield "Library/library_img_file_tlm_S.png", library_logo()
    yield "Library/library_img_bg.png", library_background()
    for speed, word in SPEED_WORDS.items():
        for state in ("none", "over", "on"):
            yield f"Animation/ani_btn_{speed}_{state}.png", speed_button(word, state)
    yield "Animation/ani_img_zoomin.png", magnifier(True)
    yield "Animation/ani_img_zoomout.png", magnifier(False)
    yield "Animation/ani_img_pointer.png", time_pointer()
    yield "Animation/ani_img_eye_1.png", layer_eye(True)
    yield "Animation/ani_img_eye_2.png", layer_eye(False)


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
    yield from command_icons()
    yield from browser_and_timeline_pictures()


def main():
    # The manifest lists where each picture lies; the program names it by its
    # first folder and its file name (ToolBar/2D/x.png is ToolBar/x.png).
    listed = {}
    for line in (ROOT / "pictures.manifest").read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            path = line.split()[0]
            parts = path.split("/")
            listed["/".join([parts[0], parts[-1]]) if len(parts) > 2 else path] = path
    missing = []
    for name, canvas in pictures():
        target = ROOT / listed.get(name, name)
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
