#!/usr/bin/python3
"""Writes DXF test fixtures with an independent writer, ezdxf (Debian package
python3-ezdxf), and the C++ header that embeds them for the core tests.

    /usr/bin/python3 tools/make_dxf_fixtures.py

Fixtures:
- aama_r12.dxf: DXF-AAMA style R12 file: one block per piece on numbered
  layers (1 cut line split in two open parts, 14 sew line, 3 curve points,
  4 notches, 7 grain line, 8 an internal line), a PIECE NAME text in each
  block and one INSERT per block;
- aama_r12_crlf.dxf, aama_r12_cr.dxf: the same bytes with CR LF and CR ends;
- lw_r2000.dxf: R2000 file with an LWPOLYLINE of 5 points and a SPLINE of
  7 control points and 11 fit points in model space.
"""

import math
import os

import ezdxf

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, "Tests", "Fixtures", "Dxf")
HEADER_PATH = os.path.join(ROOT, "Tests", "Support", "EzdxfFixtures.h")


def add_piece(doc, name, x0, width, height):
    block = doc.blocks.new(name=name)
    # The cut line in two open parts that meet end to end.
    corners = [(x0, 0), (x0 + width, 0), (x0 + width, height), (x0, height)]
    block.add_polyline2d(corners[:3], dxfattribs={"layer": "1"})
    block.add_polyline2d([corners[2], corners[3], corners[0]], dxfattribs={"layer": "1"})
    inset = [(x0 + 10, 10), (x0 + width - 10, 10), (x0 + width - 10, height - 10), (x0 + 10, height - 10)]
    block.add_polyline2d(inset, close=True, dxfattribs={"layer": "14"})
    block.add_point((x0 + width, height / 2), dxfattribs={"layer": "4", "angle": 0.0})
    block.add_point((x0 + width / 2, 0), dxfattribs={"layer": "4", "angle": 270.0})
    block.add_point((x0 + width, height), dxfattribs={"layer": "3"})
    block.add_line((x0 + width / 2, 20), (x0 + width / 2, height - 20), dxfattribs={"layer": "7"})
    block.add_polyline2d([(x0 + 20, 30), (x0 + 40, 30)], dxfattribs={"layer": "8"})
    block.add_text("PIECE NAME: " + name.title(), dxfattribs={"layer": "1", "height": 2.5})
    doc.modelspace().add_blockref(name, (0, 0), dxfattribs={"layer": "1"})


def write_r12():
    doc = ezdxf.new("R12")
    for layer in ("1", "3", "4", "7", "8", "14"):
        doc.layers.add(layer)
    add_piece(doc, "FRONT", 0, 200, 300)
    add_piece(doc, "BACK", 300, 180, 280)
    add_piece(doc, "SLEEVE", 600, 120, 400)
    doc.modelspace().add_text("Author: ezdxf fixture", dxfattribs={"layer": "1"})
    path = os.path.join(FOLDER, "aama_r12.dxf")
    doc.saveas(path)
    with open(path, "rb") as f:
        data = f.read().replace(b"\r\n", b"\n")
    with open(path, "wb") as f:
        f.write(data)
    with open(os.path.join(FOLDER, "aama_r12_crlf.dxf"), "wb") as f:
        f.write(data.replace(b"\n", b"\r\n"))
    with open(os.path.join(FOLDER, "aama_r12_cr.dxf"), "wb") as f:
        f.write(data.replace(b"\n", b"\r"))


def write_r2000():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 10), (5, 15), (0, 10)], close=True, dxfattribs={"layer": "1"})
    control = [(i * 10.0, 20 + 5 * math.sin(i)) for i in range(7)]
    spline = msp.add_open_spline(control, degree=3, dxfattribs={"layer": "1"})
    spline.fit_points = [(i * 6.0, 20 + 5 * math.sin(i * 0.6)) for i in range(11)]
    path = os.path.join(FOLDER, "lw_r2000.dxf")
    doc.saveas(path)
    with open(path, "rb") as f:
        data = f.read().replace(b"\r\n", b"\n")
    with open(path, "wb") as f:
        f.write(data)


def write_header():
    names = ["aama_r12.dxf", "aama_r12_crlf.dxf", "aama_r12_cr.dxf", "lw_r2000.dxf"]
    lines = [
        "#pragma once",
        "",
        "// Written by tools/make_dxf_fixtures.py (ezdxf) from Tests/Fixtures/Dxf/; do not edit.",
        "",
        "#include <string_view>",
        "",
        "namespace Tandrel::Test {",
        "",
    ]
    for name in names:
        with open(os.path.join(FOLDER, name), "rb") as f:
            data = f.read()
        symbol = "kEzdxf" + "".join(part.title() for part in name.replace(".", "_").split("_"))
        chunks = []
        for i in range(0, len(data), 60):
            piece = data[i:i + 60]
            chunks.append('    "' + "".join("\\x%02x" % b for b in piece) + '"')
        lines.append("inline constexpr std::string_view %s{" % symbol)
        lines.extend(chunks)
        lines.append("    , %d};" % len(data))
        lines.append("")
    lines.append("}  // namespace Tandrel::Test")
    with open(HEADER_PATH, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    write_r12()
    write_r2000()
    write_header()
