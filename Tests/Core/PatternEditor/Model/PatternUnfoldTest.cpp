#include "PatternEditor/Model/Pattern.h"

#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/NotchPoint.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Tandrel;

namespace {

const std::vector<vec2> kUnfoldHalf = {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)};

// The world positions of the shape's outline points.
std::vector<vec2> UnfoldWorldPoints(const Shape2D& shape)
{
    std::vector<vec2> out;
    mat3 world;
    shape.GetWorldMatrix(world);
    for (const Point* point : shape.GetPoints())
        out.push_back(world.TransformPoint2D(point->m_Position));
    return out;
}

// The world positions of every notch on the piece's outline.
std::vector<vec2> UnfoldWorldNotches(const Pattern& pattern)
{
    std::vector<vec2> out;
    mat3 world;
    pattern.GetWorldMatrix(world);
    for (const Line* line : pattern.GetLines()) {
        for (const NotchPoint& notch : line->m_NotchPoints) {
            vec2 p;
            notch.GetPosition(p);
            out.push_back(world.TransformPoint2D(p));
        }
    }
    return out;
}

bool UnfoldHasPointNear(const std::vector<vec2>& points, const vec2& wanted)
{
    return std::any_of(points.begin(), points.end(),
                       [&wanted](const vec2& p) { return (p - wanted).Length() < 1e-3f; });
}

}  // namespace

TEST(PatternUnfold, AnInternalLineAndANotchUnfoldToTwoOfEachMirrored)
{
    ShapeOutlineState record;
    Shape2DList newShapes(true);
    DummyShape2DList newDummies(true);
    Pattern pattern(kUnfoldHalf);
    auto* internal = new Shape2D(std::vector<vec2>{vec2(20, 20), vec2(40, 60)}, &pattern, false, false);
    pattern.AddChild(internal);
    pattern.GetInternalShapes().push_back(internal);
    pattern.GetAllInternalShapes().SetOwnsElements(true);
    pattern.GetAllInternalShapes().push_back(internal);
    internal->GetLines()[0]->m_GID = 77;
    Line* bottom = pattern.GetLines()[0];
    bottom->m_NotchPoints.emplace_back(bottom, 0.3f);
    const std::vector<vec2> internalBefore = UnfoldWorldPoints(*internal);

    // Fold on the right side, x = 100.
    ASSERT_TRUE(pattern.UnfoldOnLine(record, pattern.GetLines()[1], newShapes, newDummies));

    ASSERT_EQ(pattern.GetInternalShapes().size(), 2u);
    ASSERT_EQ(newShapes.size(), 1u);
    Shape2D* copy = newShapes[0];
    EXPECT_EQ(pattern.GetInternalShapes()[1], copy);
    EXPECT_EQ(copy->GetParent(), &pattern);
    EXPECT_EQ(UnfoldWorldPoints(*internal), internalBefore);
    const std::vector<vec2> mirrored = UnfoldWorldPoints(*copy);
    ASSERT_EQ(mirrored.size(), 2u);
    EXPECT_TRUE(UnfoldHasPointNear(mirrored, vec2(180, 20)));
    EXPECT_TRUE(UnfoldHasPointNear(mirrored, vec2(160, 60)));
    ASSERT_EQ(copy->GetLines().size(), 1u);
    EXPECT_TRUE(copy->GetLines()[0]->m_HasLinkId);
    EXPECT_EQ(copy->GetLines()[0]->m_LinkId, 77u);

    const std::vector<vec2> notches = UnfoldWorldNotches(pattern);
    ASSERT_EQ(notches.size(), 2u);
    EXPECT_TRUE(UnfoldHasPointNear(notches, vec2(30, 0)));
    EXPECT_TRUE(UnfoldHasPointNear(notches, vec2(170, 0)));
    EXPECT_TRUE(newDummies.empty());
}

TEST(PatternUnfold, DummyShapesGainAMirroredCopy)
{
    ShapeOutlineState record;
    Shape2DList newShapes(true);
    DummyShape2DList newDummies(true);
    Pattern pattern(kUnfoldHalf);
    auto* dummy = new DummyShape2D(std::vector<vec2>{vec2(10, 50), vec2(90, 50)}, &pattern, 0, false, false);
    pattern.GetDummyShapes().push_back(dummy);
    pattern.GetAllDummyShapes().SetOwnsElements(true);
    pattern.GetAllDummyShapes().push_back(dummy);

    ASSERT_TRUE(pattern.UnfoldOnLine(record, pattern.GetLines()[1], newShapes, newDummies));

    ASSERT_EQ(newDummies.size(), 1u);
    ASSERT_EQ(pattern.GetDummyShapes().size(), 2u);
    EXPECT_EQ(pattern.GetDummyShapes()[1], newDummies[0]);
    const std::vector<vec2> mirrored = UnfoldWorldPoints(*newDummies[0]);
    EXPECT_TRUE(UnfoldHasPointNear(mirrored, vec2(190, 50)));
    EXPECT_TRUE(UnfoldHasPointNear(mirrored, vec2(110, 50)));
}

TEST(PatternUnfold, AnOpenOutlineChangesNothing)
{
    ShapeOutlineState record;
    Shape2DList newShapes(true);
    DummyShape2DList newDummies(true);
    Pattern pattern(kUnfoldHalf, {0, 0, 0, 0}, {1, 2, 3}, {0, 0, 0}, false);
    auto* internal = new Shape2D(std::vector<vec2>{vec2(20, 20), vec2(40, 60)}, &pattern, false, false);
    pattern.AddChild(internal);
    pattern.GetInternalShapes().push_back(internal);
    pattern.GetAllInternalShapes().SetOwnsElements(true);
    pattern.GetAllInternalShapes().push_back(internal);
    Line* bottom = pattern.GetLines()[0];
    bottom->m_NotchPoints.emplace_back(bottom, 0.3f);

    EXPECT_FALSE(pattern.UnfoldOnLine(record, pattern.GetLines()[1], newShapes, newDummies));
    EXPECT_TRUE(newShapes.empty());
    EXPECT_EQ(pattern.GetInternalShapes().size(), 1u);
    EXPECT_EQ(UnfoldWorldNotches(pattern).size(), 1u);
}
