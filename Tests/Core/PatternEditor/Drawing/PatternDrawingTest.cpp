#include "PatternEditor/Model/Pattern.h"

#include "Cloth/ClothController.h"
#include "PatternEditor/Model/Line.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tandrel;

namespace {

std::vector<vec2> PatternDrawingSquare(float x, float side)
{
    return {vec2(x, x), vec2(x + side, x), vec2(x + side, x + side), vec2(x, x + side)};
}

void PatternDrawingExpect(const vec4& actual, const vec4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

}  // namespace

TEST(PatternDrawing, FlatFillFollowsLockHighlightControllerAndMode)
{
    Pattern pattern(PatternDrawingSquare(0, 30));
    ClothController cloth;
    const vec4 locked(0.5764706f, 0.6313726f, 0.6f, 0.58f);
    const vec4 blue(0.0f, 0.0f, 0.3f, 0.2f);
    const vec4 red(0.3f, 0.0f, 0.0f, 0.2f);
    const struct {
        bool locked;
        bool highlight;
        bool inCloth;
        int32_t mode;
        vec4 fill;
    } cases[] = {
        {true, true, true, 0, locked},  {false, true, true, 6, blue},  {false, true, true, 7, red},
        {false, true, false, 0, red},   {false, false, true, 0, red},  {true, false, false, 9, locked},
    };
    for (const auto& c : cases) {
        pattern.SetLocked(c.locked);
        pattern.SetClothController(c.inCloth ? &cloth : nullptr);
        pattern.SetModificationMode(c.mode);
        PatternDrawingExpect(pattern.GetFlatFillColour(c.highlight), c.fill);
    }
    pattern.SetClothController(nullptr);
}

TEST(PatternDrawing, MeshLinesAreGreenInModeNinePinkInTenGreyOtherwise)
{
    EXPECT_FLOAT_EQ(Pattern::GetMeshLineColour(9).x, 0.643f);
    EXPECT_FLOAT_EQ(Pattern::GetMeshLineColour(10).y, 0.804f);
    for (int32_t mode : {0, 8, 11, -1})
        EXPECT_FLOAT_EQ(Pattern::GetMeshLineColour(mode).z, 0.4f) << mode;
}

TEST(PatternDrawing, SideFaceJoinsFrontAndBackAlongOutlineAndHoleLines)
{
    Pattern pattern(PatternDrawingSquare(0, 30));
    LineList& lines = pattern.GetLines();
    lines[0]->m_MeshVertexIndices = {0, 4, 1};
    lines[1]->m_MeshVertexIndices = {1};  // a single index adds nothing
    lines[2]->m_MeshVertexIndices = {};
    lines[3]->m_MeshVertexIndices = {3, 0};

    auto hole = std::make_unique<Shape2D>(PatternDrawingSquare(10, 5), &pattern, true, true);
    auto inner = std::make_unique<Shape2D>(PatternDrawingSquare(20, 5), &pattern, true, false);
    hole->GetLines()[0]->m_MeshVertexIndices = {7, 8};
    inner->GetLines()[0]->m_MeshVertexIndices = {9, 10};
    pattern.GetInternalShapes().push_back(inner.get());
    pattern.GetInternalShapes().push_back(hole.get());

    EXPECT_EQ(pattern.BuildSideFaceIndices(),
              (std::vector<uint32_t>{0, 0, 4, 0, 4, 4, 4, 4, 1, 4, 1, 1, 3, 3, 0, 3, 0, 0, 7, 7, 8, 7, 8, 8}));
    pattern.GetInternalShapes().clear();
}
