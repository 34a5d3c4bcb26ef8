/*
 * Checks how a pattern reads and writes elastic settings of its selected lines, and what moving,
 * turning and scaling do to its mesh and print. A shared fixture builds a rectangle with one
 * internal line and selects three lines, so the value lists in the first two tests have three
 * entries: outline lines first, then the internal one. The transform test works in sequence, each
 * step starting from the positions the previous one left.
 */
#include "Core/ClothPreparationFixture.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// A piece whose first two outline lines and whose internal line are
// selected, with strengths 2e6, 3e6 and 5e6.
struct LineValuesPiece {
    LineValuesPiece()
        : pattern(scene.AddPattern({vec2(0, 0), vec2(100, 0), vec2(100, 80), vec2(0, 80)})),
          inner(scene.AddInternal(pattern, {vec2(20, 20), vec2(60, 20)}, false, false))
    {
        outlineA = pattern.GetLines()[0];
        outlineB = pattern.GetLines()[1];
        innerLine = inner.GetLines()[0];
        outlineA->m_Selected = true;
        outlineB->m_Selected = true;
        innerLine->m_Selected = true;
        outlineA->m_ElasticStrength = 2.0e6f;
        outlineB->m_ElasticStrength = 3.0e6f;
        innerLine->m_ElasticStrength = 5.0e6f;
    }

    // Must stay declared before the two references: members initialise in declaration order, and
    // both references are bound to results of calls on the scene.
    Test::PreparationScene scene;
    Pattern& pattern;
    Shape2D& inner;
    Line* outlineA = nullptr;
    Line* outlineB = nullptr;
    Line* innerLine = nullptr;
};

TEST(PatternLineValues, GettersJoinTheOutlineAndTheInternalShapes)
{
    LineValuesPiece piece;
    std::vector<int32_t> strengths;
    piece.pattern.GetSelectedLinesElasticStrength(strengths);
    // The getter reports whole millions, so a stored 2.0e6 reads as 2; the setters below scale
    // back, turning 4 into 4.0e6.
    EXPECT_EQ(strengths, (std::vector<int32_t>{2, 3, 5}));

    piece.pattern.SetSelectedLinesElasticStrength(4);
    for (const Line* line : {piece.outlineA, piece.outlineB, piece.innerLine})
        EXPECT_FLOAT_EQ(line->GetElasticStrength(), 4.0e6f);

    // Handing the getter's result back gives every line its own value.
    piece.pattern.SetSelectedLinesElasticStrengthValues({2, 3, 5});
    EXPECT_FLOAT_EQ(piece.outlineA->GetElasticStrength(), 2.0e6f);
    EXPECT_FLOAT_EQ(piece.outlineB->GetElasticStrength(), 3.0e6f);
    EXPECT_FLOAT_EQ(piece.innerLine->GetElasticStrength(), 5.0e6f);
}

TEST(PatternLineValues, FlagsAndRatiosRoundTripPerLine)
{
    LineValuesPiece piece;
    piece.pattern.SetSelectedLinesElasticValues({true, false, true});
    std::vector<bool> flags;
    piece.pattern.GetSelectedLinesElastic(flags);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(piece.innerLine->IsElastic());

    piece.pattern.SetSelectedLinesElasticRatioValues({50, 60, 70});
    std::vector<int32_t> ratios;
    piece.pattern.GetSelectedLinesElasticRatio(ratios);
    EXPECT_EQ(ratios, (std::vector<int32_t>{50, 60, 70}));

    // A short vector leaves the shapes past its end as they were.
    piece.pattern.SetSelectedLinesElasticRatioValues({90, 95});
    // The vector still holds 50, 60, 70 from the earlier call, so exactly three entries here also
    // show that the getter replaces the contents instead of appending.
    piece.pattern.GetSelectedLinesElasticRatio(ratios);
    EXPECT_EQ(ratios, (std::vector<int32_t>{90, 95, 70}));
}

TEST(PatternTransforms, MovingAndTurningCarryTheMeshScalingKeepsIt)
{
    LineValuesPiece piece;
    Pattern& pattern = piece.pattern;
    const std::vector<vec2> mesh = {vec2(0, 0), vec2(100, 0), vec2(50, 40)};
    // The positions are written directly, without generating a mesh, so the expected results can
    // be worked out by hand.
    pattern.GetMeshPositions() = mesh;

    pattern.Move(vec2(10, 0));
    for (size_t i = 0; i < mesh.size(); ++i) {
        EXPECT_NEAR(pattern.GetMeshPositions()[i].x, mesh[i].x + 10.0f, 1e-4f);
        EXPECT_NEAR(pattern.GetMeshPositions()[i].y, mesh[i].y, 1e-4f);
    }

    pattern.Rotate2D(90.0f, vec2(10, 0));
    // (110, 0) turns about (10, 0) to (10, 100).
    EXPECT_NEAR(pattern.GetMeshPositions()[1].x, 10.0f, 1e-3f);
    EXPECT_NEAR(pattern.GetMeshPositions()[1].y, 100.0f, 1e-3f);

    // Taken after the turn, as the scaling is compared with the turned mesh and not with the
    // original one.
    const std::vector<vec2> turned = pattern.GetMeshPositions();
    auto* print = new PrintTexture(&pattern, 40.0f, 20.0f, vec2(50, 40));
    pattern.AddChild(print);
    pattern.GetPrintTextures().push_back(print);
    // The print is entered in three places, but ownership is switched on here for this list alone.
    pattern.GetAllPrintTextures().SetOwnsElements(true);
    pattern.GetAllPrintTextures().push_back(print);
    mat3 printBefore;
    print->GetWorldMatrix(printBefore);

    pattern.Scale2D(vec2(2, 3), vec2(0, 0), false);
    // Compared exactly, without a tolerance: scaled by (2, 3) about the origin, the point near
    // (10, 100) would land near (20, 300).
    EXPECT_EQ(pattern.GetMeshPositions(), turned);
    mat3 printAfter;
    print->GetWorldMatrix(printAfter);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(printAfter[k], printBefore[k], 1e-3f) << k;
}

}  // namespace
}  // namespace Tandrel
