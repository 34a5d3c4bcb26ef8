#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

// Two 10 x 10 squares side by side: the left one's line 1 runs up the shared
// side, the right one's line 3 runs down it.
struct SharedSide {
    SharedSide()
        : left(scene.AddPattern({vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)})),
          right(scene.AddPattern({vec2(10, 0), vec2(20, 0), vec2(20, 10), vec2(10, 10)}))
    {
        left.UpdateGeometry(false);
        right.UpdateGeometry(false);
    }
    Line* Up() const { return left.GetLines()[1]; }
    Line* Down() const { return right.GetLines()[3]; }

    // A seam point pair from t on the left side to u on the right side,
    // recorded on the left line.
    VirtualSeamPointPair& Add(float t, float u)
    {
        pairs.push_back(std::make_unique<VirtualSeamPointPair>());
        VirtualSeamPointPair& pair = *pairs.back();
        pair.m_A.Set(&left, Up(), t);
        pair.m_B.Set(&right, Down(), u);
        Up()->m_SeamPointPairs.push_back(&pair);
        return pair;
    }

    std::vector<std::unique_ptr<SeamLinePair>> Build()
    {
        std::vector<SeamLinePair*> out;
        Up()->BuildSeamPairsFromVirtualPoints(out);
        std::vector<std::unique_ptr<SeamLinePair>> owned;
        for (SeamLinePair* pair : out)
            owned.emplace_back(pair);
        return owned;
    }

    PreparationScene scene;
    Pattern& left;
    Pattern& right;
    std::vector<std::unique_ptr<VirtualSeamPointPair>> pairs;
};

}  // namespace

TEST(LineSeams, TwoPairsEnclosingEqualStretchesSideBySideMakeASeam)
{
    SharedSide side;
    // Recorded the other way round: the pair is turned to start on this line.
    VirtualSeamPointPair& upper = side.Add(0.6f, 0.4f);
    std::swap(upper.m_A, upper.m_B);
    VirtualSeamPointPair& lower = side.Add(0.2f, 0.8f);

    const auto seams = side.Build();
    ASSERT_EQ(seams.size(), 1u);
    const SeamLine& a = seams[0]->m_SideA;
    const SeamLine& b = seams[0]->m_SideB;
    EXPECT_EQ(upper.m_A.GetLine(), side.Up());
    EXPECT_EQ(a.m_pShape, &side.left);
    EXPECT_EQ(a.m_pStartLine, side.Up());
    EXPECT_FLOAT_EQ(a.m_StartT, 0.2f);
    EXPECT_FLOAT_EQ(a.m_EndT, 0.6f);
    EXPECT_TRUE(a.m_Direction);
    EXPECT_EQ(b.m_pShape, &side.right);
    EXPECT_FLOAT_EQ(b.m_StartT, 0.8f);
    EXPECT_FLOAT_EQ(b.m_EndT, 0.4f);
    EXPECT_FALSE(b.m_Direction);  // the right side runs down
    EXPECT_EQ(a.m_Color, vec3(0, 0, 0));
    EXPECT_NEAR(a.GetLength(false), 4.0f, 1e-4f);
    EXPECT_TRUE(upper.m_Used && lower.m_Used);

    // Used pairs are never paired again.
    EXPECT_TRUE(side.Build().empty());
}

TEST(LineSeams, StretchesMustMatchInLengthAndPlace)
{
    struct Case {
        const char* name;
        float t0, u0, t1, u1;
        size_t seams;
    };
    const Case cases[] = {
        {"side by side", 0.2f, 0.8f, 0.6f, 0.4f, 1},
        {"lengths 4 and 6", 0.2f, 0.8f, 0.6f, 0.2f, 0},
        {"lengths within a millimetre", 0.2f, 0.8f, 0.6f, 0.33f, 1},
        {"equal lengths, midpoints 4 apart", 0.2f, 0.4f, 0.6f, 0.0f, 0},
        // Both pairs at one place on this line: the first side would span
        // nothing, or read as the whole outline.
        {"one place on this line", 0.2f, 0.8f, 0.2f, 0.78f, 0},
    };
    for (const Case& c : cases) {
        SharedSide side;
        side.Add(c.t0, c.u0);
        side.Add(c.t1, c.u1);
        EXPECT_EQ(side.Build().size(), c.seams) << c.name;
    }
}

TEST(LineSeams, OnlyPairsEndingOnOneOtherLineArePairedAndAStretchEndMayOpenTheNext)
{
    SharedSide side;
    side.Add(0.2f, 0.8f);
    VirtualSeamPointPair& elsewhere = side.Add(0.4f, 0.6f);
    elsewhere.m_B.Set(&side.right, side.right.GetLines()[0], 0.5f);  // on another line of the right square
    side.Add(0.5f, 0.5f);
    side.Add(0.8f, 0.2f);

    const auto seams = side.Build();
    ASSERT_EQ(seams.size(), 2u);
    EXPECT_FLOAT_EQ(seams[0]->m_SideA.m_StartT, 0.2f);
    EXPECT_FLOAT_EQ(seams[0]->m_SideA.m_EndT, 0.5f);
    EXPECT_FLOAT_EQ(seams[1]->m_SideA.m_StartT, 0.5f);
    EXPECT_FLOAT_EQ(seams[1]->m_SideA.m_EndT, 0.8f);
    EXPECT_FALSE(elsewhere.m_Used);
}

TEST(LineSeams, AHeldPairMatchesWhenItMarksEitherPlaceOfTheAskedPair)
{
    SharedSide side;
    side.Add(0.2f, 0.8f);
    Line* across = side.right.GetLines()[0];
    struct Case {
        const char* what;
        Line* firstLine;
        float firstT;
        Line* secondLine;
        float secondT;
        bool matches;
    };
    const Case cases[] = {
        {"both places", side.Up(), 0.2f, side.Down(), 0.8f, true},
        {"the first place only", side.Up(), 0.2f, side.Down(), 0.3f, true},
        {"the second place only", side.Up(), 0.7f, side.Down(), 0.8f, true},
        {"neither place", side.Up(), 0.7f, side.Down(), 0.3f, false},
        {"asked the other way round", side.Down(), 0.8f, side.Up(), 0.6f, true},
        {"the other way round, neither place", side.Down(), 0.1f, side.Up(), 0.6f, false},
        {"another pair of lines", side.Up(), 0.2f, across, 0.8f, false},
    };
    for (const Case& c : cases) {
        VirtualSeamPointPair asked;
        asked.m_A.Set(nullptr, c.firstLine, c.firstT);
        asked.m_B.Set(nullptr, c.secondLine, c.secondT);
        EXPECT_EQ(side.Up()->HasMatchingSeamPointPair(asked), c.matches) << c.what;
    }
    // A line without recorded pairs holds no match.
    VirtualSeamPointPair asked;
    asked.m_A.Set(nullptr, side.Up(), 0.2f);
    asked.m_B.Set(nullptr, side.Down(), 0.8f);
    EXPECT_FALSE(side.Down()->HasMatchingSeamPointPair(asked));
}
