#pragma once
// Axis-aligned boxes as one render shape, for the tests of closed surfaces.
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel::Test {

struct Box {
    vec3 low{-10.0f, -10.0f, -10.0f};
    vec3 high{10.0f, 10.0f, 10.0f};
    // Clockwise seen from outside: the box is inside out.
    bool inward = false;
    // The face left out (an open box), -1 for none.
    int missingFace = -1;
};

// The faces in list order. The far face of a viewer on +z comes last, in a
// list of its own, so that it is drawn after everything else.
enum BoxFace { kBoxFaceNear, kBoxFaceLeft, kBoxFaceRight, kBoxFaceBottom, kBoxFaceTop, kBoxFaceFar, kBoxFaces };

// Every box gives two triangle lists: its faces but the far one, then the far
// face (a list without a face is left out). Each face has four vertices of its own with its normal, as a loader
// splits the vertices of a box where the normals part.
inline std::unique_ptr<Shape> MakeBoxShape(const std::vector<Box>& boxes)
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<std::vector<uint32_t>> lists;
    for (const Box& box : boxes) {
        const auto corner = [&](int x, int y, int z) {
            return vec3(x != 0 ? box.high.x : box.low.x, y != 0 ? box.high.y : box.low.y,
                        z != 0 ? box.high.z : box.low.z);
        };
        // Corners counter-clockwise seen from outside, and the outward normal.
        const std::array<std::array<vec3, 4>, kBoxFaces> faces = {{
            {corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1)},
            {corner(0, 0, 0), corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0)},
            {corner(1, 0, 1), corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1)},
            {corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1)},
            {corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0), corner(0, 1, 0)},
            {corner(1, 0, 0), corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0)},
        }};
        const std::array<vec3, kBoxFaces> outward = {vec3(0, 0, 1),  vec3(-1, 0, 0), vec3(1, 0, 0),
                                                     vec3(0, -1, 0), vec3(0, 1, 0),  vec3(0, 0, -1)};
        std::vector<uint32_t> sides;
        std::vector<uint32_t> far;
        for (int face = 0; face < kBoxFaces; ++face) {
            if (face == box.missingFace)
                continue;
            const auto first = static_cast<uint32_t>(positions.size() / 3);
            for (const vec3& p : faces[size_t(face)]) {
                positions.insert(positions.end(), {p.x, p.y, p.z});
                const vec3 n = box.inward ? -outward[size_t(face)] : outward[size_t(face)];
                normals.insert(normals.end(), {n.x, n.y, n.z});
            }
            std::vector<uint32_t>& list = face == kBoxFaceFar ? far : sides;
            if (box.inward)
                list.insert(list.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            else
                list.insert(list.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        for (std::vector<uint32_t>* list : {&sides, &far}) {
            if (!list->empty())
                lists.push_back(std::move(*list));
        }
    }
    auto shape = std::make_unique<Shape>();
    const auto count = static_cast<int32_t>(positions.size() / 3);
    shape->SetPositionSource(shape->AddSource(std::make_unique<Source>(3, count, positions.data())));
    shape->SetNormalSource(shape->AddSource(std::make_unique<Source>(3, count, normals.data())));
    for (const std::vector<uint32_t>& corners : lists) {
        IndexedMesh& list = shape->AddMesh(IndexedMesh::kTriangles);
        list.SetIndexCount(static_cast<uint32_t>(corners.size()));
        list.SetPositionIndexes(shape->GetPositionSource(), corners);
        list.ShareNormalIndexes(shape->GetNormalSource());
        list.ShareAllIndexes();
    }
    return shape;
}

}  // namespace Tandrel::Test
