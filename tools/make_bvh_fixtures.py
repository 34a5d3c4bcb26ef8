# Builds a small armature in Blender, animates it, and exports it as BVH in
# several rotation orders, together with the joint matrices Blender itself
# computes for every frame, for the BVH import tests to compare against.
#
#     blender -b --factory-startup --python tools/make_bvh_fixtures.py
#
# writes Tests/Fixtures/Bvh/ and the header Tests/Support/BlenderBvhFixtures.h
# that embeds those files for the core tests.
#
# Lengths are millimetres (one Blender unit each). Blender writes the full
# local position into position channels, offset included, so only the root
# (at the origin, offset 0) gets them: every file then reads the same under
# the rule that a position channel adds to the joint's offset. Every file lists, per
# frame and joint in hierarchy order, the joint's name and its world matrix
# (row by row): the posed joint frame, rotation relative to rest and the
# posed head position, in the armature's (unrotated) axes.
import math
import os

import bpy
from mathutils import Euler, Matrix, Vector

ORDERS = ["XYZ", "ZXY", "YZX"]
FRAMES = 8
BONES = [
    # name, parent, head, tail
    ("Hips", None, (0.0, 0.0, 0.0), (0.0, 0.0, 120.0)),
    ("Spine", "Hips", (0.0, 0.0, 120.0), (0.0, 10.0, 400.0)),
    ("LeftArm", "Spine", (150.0, 0.0, 400.0), (420.0, -20.0, 380.0)),
    ("LeftForeArm", "LeftArm", (420.0, -20.0, 380.0), (680.0, 0.0, 390.0)),
    ("RightLeg", "Hips", (-100.0, 0.0, -40.0), (-110.0, 30.0, -480.0)),
]


def build_armature():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    data = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("Rig", data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, parent, head, tail in BONES:
        bone = data.edit_bones.new(name)
        bone.head = head
        bone.tail = tail
        bone.roll = 0.3 if name == "LeftArm" else 0.0
        if parent is not None:
            bone.parent = data.edit_bones[parent]
            bone.use_connect = False
    bpy.ops.object.mode_set(mode="POSE")
    return rig


def animate(rig):
    scene = bpy.context.scene
    scene.frame_start = 1
    scene.frame_end = FRAMES
    scene.render.fps = 30
    for frame in range(1, FRAMES + 1):
        t = (frame - 1) / (FRAMES - 1)
        for k, pose_bone in enumerate(rig.pose.bones):
            pose_bone.rotation_mode = "XYZ"
            pose_bone.rotation_euler = Euler(
                (math.radians(40.0 * t + 5 * k), math.radians(-25.0 * t * (k + 1)), math.radians(60.0 * t - 10 * k)),
                "XYZ",
            )
            pose_bone.keyframe_insert("rotation_euler", frame=frame)
        root = rig.pose.bones["Hips"]
        root.location = Vector((30.0 * t, -12.0 * t, 8.0 * math.sin(3.0 * t)))
        root.keyframe_insert("location", frame=frame)


def write_matrices(rig, path):
    scene = bpy.context.scene
    order = [name for name, _, _, _ in BONES]
    with open(path, "w") as out:
        out.write("frames %d joints %d\n" % (FRAMES, len(order)))
        for frame in range(1, FRAMES + 1):
            scene.frame_set(frame)
            for name in order:
                pose_bone = rig.pose.bones[name]
                bone = rig.data.bones[name]
                world = pose_bone.matrix @ bone.matrix_local.inverted() @ Matrix.Translation(bone.head_local)
                values = " ".join("%.6f" % world[r][c] for r in range(4) for c in range(4))
                out.write("%s %s\n" % (name, values))


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_header(folder, names):
    path = os.path.join(ROOT, "Tests", "Support", "BlenderBvhFixtures.h")
    with open(path, "w") as out:
        out.write("#pragma once\n\n")
        out.write("// Written by tools/make_bvh_fixtures.py from Tests/Fixtures/Bvh/; do not edit.\n\n")
        out.write("namespace Tandrel::Test {\n\n")
        for name in names:
            with open(os.path.join(folder, name)) as source:
                text = source.read()
            stem = name[len("blender_"):].replace(".", "_")
            symbol = "kBlender" + "".join(part.capitalize() for part in stem.split("_"))
            out.write('inline constexpr char %s[] = R"(%s)";\n\n' % (symbol, text))
        out.write("}  // namespace Tandrel::Test\n")


def main():
    folder = os.path.join(ROOT, "Tests", "Fixtures", "Bvh")
    os.makedirs(folder, exist_ok=True)
    rig = build_armature()
    animate(rig)
    write_matrices(rig, os.path.join(folder, "blender_matrices.txt"))
    for order in ORDERS:
        bpy.ops.object.mode_set(mode="OBJECT")
        rig.select_set(True)
        bpy.context.view_layer.objects.active = rig
        bpy.ops.export_anim.bvh(
            filepath=os.path.join(folder, "blender_%s.bvh" % order.lower()),
            frame_start=1,
            frame_end=FRAMES,
            global_scale=1.0,
            rotate_mode=order,
            root_transform_only=True,
        )
    write_header(folder, ["blender_matrices.txt"] + ["blender_%s.bvh" % order.lower() for order in ORDERS])


main()
