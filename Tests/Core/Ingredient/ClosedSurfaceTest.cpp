/*
 * Checks which shapes ClosedSurface::FacesOutward accepts as closed solids. The helper gathers all
 * of a shape's meshes into the list the call takes, and the tests vary the boxes or spoil the
 * index lists before asking.
 */
#include "Ingredient/GL/ClosedSurface.h"

#include "Core/BoxShape.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tandrel;
using Tandrel::Test::Box;

namespace {

bool FacesOutward(const Shape& shape)
{
    std::vector<const IndexedMesh*> lists;
    for (size_t i = 0; i < shape.GetMeshCount(); ++i)
        lists.push_back(shape.GetMesh(i));
    return ClosedSurface::FacesOutward(shape, lists);
}

}  // namespace

// Culling back faces is right only for what closes round a solid from
// outside; anything open or inside out must show its back faces.
TEST(ClosedSurfaceTest, OnlyOutwardSolidsCountAsClosed)
{
    // Both boxes have the same extents and differ only in the last flag, so the failing pair below
    // fails because of the inversion and not because of where the second box lies.
    const Box apart{vec3(30, -10, -10), vec3(50, 10, 10)};
    const Box insideOut{vec3(30, -10, -10), vec3(50, 10, 10), true};
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        bool closed;
    };
    const Case cases[] = {
        {"a box, its faces split at the edges", {Box{}}, true},
        {"two boxes apart", {Box{}, apart}, true},
        {"a box inside out", {Box{{-10, -10, -10}, {10, 10, 10}, true}}, false},
        {"an open box", {Box{{-10, -10, -10}, {10, 10, 10}, false, Tandrel::Test::kBoxFaceNear}}, false},
        {"an open box without its far face",
         {Box{{-10, -10, -10}, {10, 10, 10}, false, Tandrel::Test::kBoxFaceFar}},
         false},
        {"a box beside one inside out", {Box{}, insideOut}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FacesOutward(*Tandrel::Test::MakeBoxShape(c.boxes)), c.closed);
    }
}

TEST(ClosedSurfaceTest, ListsItCannotReadAreNotClosed)
{
    // A corner past the positions.
    auto stray = Tandrel::Test::MakeBoxShape({Box{}});
    std::vector<uint32_t> corners(stray->GetMesh(0)->GetPositionIndexes().begin(),
                                  stray->GetMesh(0)->GetPositionIndexes().end());
    // Valid indices end at GetVertexCount() - 1, so this is the smallest value out of range, and
    // one such corner is enough to refuse the shape.
    corners.back() = stray->GetVertexCount();
    stray->GetMesh(0)->ReplacePositionIndexes(corners);
    EXPECT_FALSE(FacesOutward(*stray));

    // A strip is not read as triangles.
    auto strip = Tandrel::Test::MakeBoxShape({Box{}});
    // The box's own list stays sound and corners 0, 1 and 2 are in range, so only the strip's type
    // can turn the answer to false.
    IndexedMesh& extra = strip->AddMesh(IndexedMesh::kTriangleStrip);
    extra.SetIndexCount(3);
    extra.SetPositionIndexes(strip->GetPositionSource(), std::vector<uint32_t>{0, 1, 2});
    EXPECT_FALSE(FacesOutward(*strip));

    // Nothing to close.
    const Shape empty;
    // With no lists there is no open edge to find either, so the empty case needs its own answer
    // of false.
    EXPECT_FALSE(ClosedSurface::FacesOutward(empty, {}));
}
