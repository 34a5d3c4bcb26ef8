#!/usr/bin/python3
"""Writes the COLLADA test fixture made by an independent writer, pycollada
(Debian package python3-collada), and the C++ header that embeds it for the
core tests.

Run with Debian's Python, which has the package:
    /usr/bin/python3 tools/make_collada_fixtures.py

pycollada 0.7 writes geometry, effects, materials and node hierarchies. It
cannot write skins (its Skin class is built only from a document it read)
nor animations (its Animation class keeps sources but no samplers or
channels), so those fixtures stay hand-written in the tests.
"""

import datetime
import os

import numpy
import collada
from collada import asset, geometry, material, scene, schema, source
from lxml import etree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DAE_PATH = os.path.join(ROOT, "Tests", "Fixtures", "pycollada_scene.dae")
HEADER_PATH = os.path.join(ROOT, "Tests", "Support", "PyColladaScene.h")


def make_document():
    mesh = collada.Collada()
    stamp = datetime.datetime(2026, 1, 1)
    mesh.assetInfo = asset.Asset(created=stamp, modified=stamp, unitname="centimeter", unitmeter=0.01,
                                 upaxis=asset.UP_AXIS.Z_UP)

    effect = material.Effect("fx", [], "phong", diffuse=(0.2, 0.4, 0.6, 1.0), specular=(1.0, 1.0, 1.0, 1.0),
                             shininess=20.0)
    mat = material.Material("mat", "Cloth", effect)
    mesh.effects.append(effect)
    mesh.materials.append(mat)

    # A square of four corners and a triangle beside it, as one polylist of
    # a quad and a triangle.
    positions = numpy.array([0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0], dtype=numpy.float32)
    normals = numpy.array([0, 0, 1], dtype=numpy.float32)
    coordinates = numpy.array([0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5], dtype=numpy.float32)
    sources = [
        source.FloatSource("plate-p", positions, ("X", "Y", "Z")),
        source.FloatSource("plate-n", normals, ("X", "Y", "Z")),
        source.FloatSource("plate-t", coordinates, ("S", "T")),
    ]
    geom = geometry.Geometry(mesh, "plate", "plate", sources)
    inputs = source.InputList()
    inputs.addInput(0, "VERTEX", "#plate-p")
    inputs.addInput(1, "NORMAL", "#plate-n")
    inputs.addInput(2, "TEXCOORD", "#plate-t", set="0")
    indices = numpy.array([0, 0, 0, 1, 0, 1, 2, 0, 2, 3, 0, 3,
                           1, 0, 1, 4, 0, 4, 2, 0, 2])
    geom.primitives.append(geom.createPolylist(indices, numpy.array([4, 3]), inputs, "skin"))
    mesh.geometries.append(geom)

    def instance():
        bound = scene.MaterialNode("skin", mat, inputs=[("uv", "TEXCOORD", "0")])
        return scene.GeometryNode(geom, [bound])

    child = scene.Node("Hand", children=[instance()], transforms=[
        scene.MatrixTransform(numpy.array([1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1], dtype=numpy.float32)),
    ])
    body = scene.Node("Body", children=[instance(), child], transforms=[
        scene.TranslateTransform(1, 2, 3),
        scene.RotateTransform(0, 0, 1, 90),
        scene.ScaleTransform(2, 2, 2),
    ])
    body.xmlnode.set("name", "Body")
    child.xmlnode.set("name", "Hand")
    visual = scene.Scene("scene", [body])
    mesh.scenes.append(visual)
    mesh.scene = visual
    return mesh


def main():
    mesh = make_document()
    os.makedirs(os.path.dirname(DAE_PATH), exist_ok=True)
    mesh.write(DAE_PATH)
    # The schema holds instances before child nodes; pycollada writes the
    # children in the order given, so the document is checked.
    validator = schema.ColladaValidator()
    if not validator.validate(etree.parse(DAE_PATH)):
        raise SystemExit("the document does not meet the COLLADA 1.4.1 schema")
    with open(DAE_PATH, "rb") as dae:
        text = dae.read().decode("utf-8")
    if ")\"" in text:
        raise SystemExit("the document holds the raw string's end")
    with open(HEADER_PATH, "w", encoding="utf-8") as header:
        header.write("#pragma once\n\n")
        header.write("// Written by tools/make_collada_fixtures.py from Tests/Fixtures/pycollada_scene.dae;\n")
        header.write("// do not edit.\n\n")
        header.write("namespace Tandrel::Test {\n\n")
        header.write("inline constexpr char kPyColladaScene[] = R\"(" + text + ")\";\n\n")
        header.write("}  // namespace Tandrel::Test\n")


if __name__ == "__main__":
    main()
