#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

std::unique_ptr<Shape2D> SeamStitchSquare(float size)
{
    auto shape = std::make_unique<Shape2D>(
        std::vector<vec2>{vec2(0, 0), vec2(size, 0), vec2(size, size), vec2(0, size)}, nullptr, true, false);
    // The outline lengths the spans measure by.
    shape->GetLines().UpdateOutlineParameters(mat3());
    return shape;
}

// The u reached at the end of a side's run.
float SeamStitchLastU(const SeamStitchSide& side)
{
    return side.GetSegments().empty() ? -1.0f : side.GetSegments().back().m_TextureCoordinates[2].x;
}

TEST(SeamStitchGeometry, BothSidesGetTheSameWholeRepeats)
{
    const std::unique_ptr<Shape2D> longer = SeamStitchSquare(100.0f);
    const std::unique_ptr<Shape2D> shorter = SeamStitchSquare(50.0f);
    SeamLineStitchShape2DPair pair;
    pair.m_Thickness = 1.0f;
    pair.m_Period = 3.0f;
    pair.GetSide(0).Set(longer.get(), longer->GetLines()[0], longer->GetLines()[0], 0.0f, 1.0f, true);
    pair.GetSide(1).Set(shorter.get(), shorter->GetLines()[0], shorter->GetLines()[0], 0.0f, 1.0f, true);
    pair.Rebuild();
    // Side B: 2 x 50 / 3 = 33.3 repeats, rounded to 33; side A counts its
    // quads at twice the period and ends on the same count.
    EXPECT_NEAR(SeamStitchLastU(pair.GetSide(1)), 33.0f, 1e-3f);
    EXPECT_NEAR(SeamStitchLastU(pair.GetSide(0)), 33.0f, 1e-3f);
    // Quads of at most ten widths.
    EXPECT_EQ(pair.GetSide(0).GetSegments().size(), 10u);
    EXPECT_EQ(pair.GetSide(1).GetSegments().size(), 5u);
    // A side along a line of a plain shape is one-sided: v from 0.5 on the line.
    const std::vector<vec2>& uv = pair.GetSide(0).GetSegments().front().m_TextureCoordinates;
    EXPECT_EQ(uv[0].y, 0.5f);
    EXPECT_EQ(uv[1].y, 0.0f);
    const std::vector<vec2>& other = pair.GetSide(1).GetSegments().front().m_TextureCoordinates;
    EXPECT_EQ(other[1].y, 1.0f);
}

TEST(SeamStitchGeometry, UnusablePeriodsAndLengthsGiveNoStitches)
{
    struct Case {
        const char* name;
        float period;
        float shorterSize;
    };
    const Case cases[] = {{"no period", 0.0f, 50.0f}, {"no number", std::nanf(""), 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape2D> a = SeamStitchSquare(100.0f);
        const std::unique_ptr<Shape2D> b = SeamStitchSquare(c.shorterSize);
        SeamLineStitchShape2DPair pair;
        pair.m_Thickness = 1.0f;
        pair.m_Period = c.period;
        pair.GetSide(0).Set(a.get(), a->GetLines()[0], a->GetLines()[0], 0.0f, 1.0f, true);
        pair.GetSide(1).Set(b.get(), b->GetLines()[0], b->GetLines()[0], 0.0f, 1.0f, true);
        pair.Rebuild();
        for (size_t i = 0; i < 2; ++i) {
            for (const StitchSegment& segment : pair.GetSide(i).GetSegments())
                EXPECT_EQ(segment.m_TextureCoordinates, std::vector<vec2>(4, vec2()));
        }
    }
}

}  // namespace
TEST(SeamStitchGeometry, PickStitchNamesTheSideAndThePartItTouches)
{
    // Side A along y = 0 of a 100 square, side B along y = 200 of a 50 square.
    const std::unique_ptr<Shape2D> a = SeamStitchSquare(100.0f);
    auto b = std::make_unique<Shape2D>(
        std::vector<vec2>{vec2(0, 200), vec2(50, 200), vec2(50, 250), vec2(0, 250)}, nullptr, true, false);
    b->GetLines().UpdateOutlineParameters(mat3());
    SeamLineStitchShape2DPair pair;
    SeamLineStitchShape2DPair stranger;
    pair.m_Thickness = 1.0f;
    pair.m_Period = 3.0f;
    pair.GetSide(0).Set(a.get(), a->GetLines()[0], a->GetLines()[0], 0.0f, 1.0f, true);
    pair.GetSide(1).Set(b.get(), b->GetLines()[0], b->GetLines()[0], 0.0f, 1.0f, true);
    pair.Rebuild();
    ASSERT_FALSE(pair.GetSide(1).GetSegments().empty());

    // Picks are in world space; the squares' points are their own.
    const auto world = [](const Shape2D& shape, const vec2& local) {
        mat3 matrix;
        shape.GetWorldMatrix(matrix);
        return matrix.TransformPoint2D(local);
    };
    const vec2 onA = world(*a, vec2(50, 0));
    const vec2 onB = world(*b, vec2(25, 200));
    SeamLinePair seam;
    seam.m_StitchPairs.push_back(&pair);
    struct Case {
        const char* name;
        vec2 point;
        const SeamLineStitchShape2DPair* pair;
        bool hit;
        int32_t part;
        size_t side;
    };
    const Case cases[] = {
        {"side A's strip", onA, &pair, true, 3, 0},
        {"side B's strip", onB, &pair, true, 3, 1},
        {"nothing there", world(*a, vec2(25, 120)), &pair, false, 0, 0},
        {"a pair of another seam", onA, &stranger, false, 0, 0},
        {"no pair", onA, nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful pick first, so a miss must forget it.
        ASSERT_TRUE(seam.PickStitch(onA, 0.5f, &pair));
        EXPECT_EQ(seam.PickStitch(c.point, 0.5f, c.pair), c.hit);
        EXPECT_EQ(seam.GetPickedStitchHit(), c.part);
        EXPECT_EQ(seam.GetPickedStitchShape(), c.hit ? &pair.GetSide(c.side) : nullptr);
        EXPECT_EQ(seam.GetPickedStitchOutline(), c.hit ? (c.side == 0 ? a.get() : b.get()) : nullptr);
    }
    seam.m_StitchPairs.clear();
}

}  // namespace Tandrel
