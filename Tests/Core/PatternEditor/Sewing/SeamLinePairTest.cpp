/*
 * Checks a pair of sewn sides and the list that holds such pairs. The pair tests cover naming,
 * length limits, fold angle and strength passed on to solver hinges, and the vertex strip drawn
 * along a seam. The list tests cover dividing one line among several seams and picking a side
 * under the pointer, where a prompt settles ties. Two kinds of state are shared across the
 * program, the controllers in the Library and the current prompt sink, so a test that registers
 * something there has to withdraw it again.
 */
#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ModelTestSupport.h"
#include "Core/PieceRenderShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Sewing/DetailedSeamLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "Common/PromptSink.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace {

// A controller whose solver cloth is a list of four hinges.
class SeamHingeCloth : public ClothController {
public:
    bool IsClothBuilt() const override { return true; }
    // The span views m_Hinges directly, so what a seam writes through it can be read back from the
    // member. Resizing the vector would leave an earlier span dangling.
    std::span<BendingWing> GetFoldConstraints() override { return m_Hinges; }

    std::vector<BendingWing> m_Hinges = std::vector<BendingWing>(4);
};

// Answers the seam choice with a fixed entry and keeps what it was offered.
class SeamChoicePrompt : public PromptSink {
public:
    // The object installs itself as the current sink, and its destructor sets the sink to null
    // whichever sink is installed by then. Two of them must therefore not overlap in lifetime
    // unless the inner one is the last to be used.
    explicit SeamChoicePrompt(int answer) : m_answer(answer) { SetPromptSink(this); }
    ~SeamChoicePrompt() override { SetPromptSink(nullptr); }
    // Copying is barred because destroying a copy would clear the sink while the original still
    // expects to be asked.
    SeamChoicePrompt(const SeamChoicePrompt&) = delete;
    SeamChoicePrompt& operator=(const SeamChoicePrompt&) = delete;

    int ChooseSeamLine(int screenX, int screenY, const QStringList& entryNames,
                       const std::vector<float>& swatchColours) override
    {
        ++asked;
        at = {screenX, screenY};
        names = entryNames;
        swatches = swatchColours;
        // The answer is an index into the offered names, and -1 declines the choice.
        return m_answer;
    }

    int asked = 0;
    std::pair<int, int> at;
    QStringList names;
    std::vector<float> swatches;

private:
    int m_answer;
};

std::unique_ptr<Pattern> SeamPairRectangle(float width, float height)
{
    return std::make_unique<Pattern>(
        std::vector<vec2>{vec2(0, 0), vec2(width, 0), vec2(width, height), vec2(0, height)});
}

// The whole of one outline line, along the outline.
SeamLine SeamPairSideOnLine(Pattern& pattern, size_t line)
{
    SeamLine side;
    Line* l = pattern.GetLines()[line];
    side.Set(&pattern, 0.5f, 0.5f, 0.5f, l, l, 0.0f, 1.0f, true);
    return side;
}

}  // namespace

TEST(SeamLinePair, NewSeamIsNamedByItsIdAndTakesTheNextIdAsGid)
{
    SeamLinePair seam;
    EXPECT_EQ(seam.GetName(), QStringLiteral("SeamLinePair_%1").arg(seam.GetId()));
    EXPECT_EQ(seam.m_GID, static_cast<int32_t>(seam.GetId()) + 1);
    EXPECT_EQ(seam.m_FirstHinge, -1);
    EXPECT_TRUE(seam.IsActive());
    EXPECT_TRUE(seam.IsSeamLineShown());
}

TEST(SeamLinePair, LengthsWithinARatioOfThirtyAreCompatible)
{
    for (float longSide : {300.0f, 300.1f}) {
        auto pattern = SeamPairRectangle(10.0f, longSide);
        SeamLinePair seam(SeamPairSideOnLine(*pattern, 0), SeamPairSideOnLine(*pattern, 1));
        ASSERT_NEAR(seam.m_SideB.GetLength(false), longSide, 1e-3f);
        EXPECT_EQ(seam.HasCompatibleLengths(true), longSide == 300.0f) << longSide;
        EXPECT_TRUE(seam.HasCompatibleLengths(false));
        EXPECT_EQ(seam.IsValid(false, true), longSide == 300.0f);
    }
}

TEST(SeamLinePair, EveryWholeDegreeReadsBack)
{
    SeamLinePair seam;
    seam.SetFoldAngleDegrees(180);
    // The angle is stored as a number that is 0 at 180 degrees. At 90 degrees it is -0.7071, which
    // agrees with the sine of half the difference, -45 degrees.
    EXPECT_EQ(seam.GetFoldAngle(), 0.0f);
    seam.SetFoldAngleDegrees(90);
    EXPECT_NEAR(seam.GetFoldAngle(), -0.7071f, 1e-4f);
    // The whole range is tried because the value passes through a float and back: a conversion
    // that cut off the fraction could return a degree too few for some inputs.
    for (int32_t degrees = 0; degrees <= 360; ++degrees) {
        seam.SetFoldAngleDegrees(degrees);
        EXPECT_EQ(seam.GetFoldAngleDegrees(), degrees);
    }
    seam.SetFoldStrengthLevel(3);
    // Level 3 corresponds to strength 0.6, that is 0.2 for each level.
    EXPECT_FLOAT_EQ(seam.GetFoldStrength(), 0.6f);
    EXPECT_EQ(seam.GetFoldStrengthLevel(), 3);
}

TEST(SeamLinePair, InactiveSewnSeamStoresItsAngleButWritesItsStrength)
{
    auto cloth = new SeamHingeCloth;
    // The library is one shared instance, so the controller is taken out again at the end.
    // Otherwise later tests would still find this cloth through it.
    Library::Instance().AddController(cloth);
    auto first = SeamPairRectangle(100, 100);
    auto second = SeamPairRectangle(100, 100);
    SeamLinePair seam(SeamPairSideOnLine(*first, 0), SeamPairSideOnLine(*second, 2));
    seam.SetSewn(true);
    seam.SetActive(false);
    // The seam owns hinges 1 and 2 of the four. Hinges 0 and 3 lie outside its range and show
    // whether a write strays.
    seam.m_FirstHinge = 1;
    seam.m_HingeCount = 2;

    seam.SetFoldAngleDegrees(90);
    EXPECT_NE(seam.GetFoldAngle(), 0.0f);
    // While the seam is inactive the new angle is kept in the seam alone and the hinge target
    // stays 0. Strength has no such condition and reaches both hinges at once.
    EXPECT_EQ(cloth->m_Hinges[1].m_FoldTarget, 0.0f);
    seam.SetFoldStrength(0.4f);
    EXPECT_EQ(cloth->m_Hinges[1].m_FoldStrength, 0.4f);
    EXPECT_EQ(cloth->m_Hinges[2].m_FoldStrength, 0.4f);
    EXPECT_EQ(cloth->m_Hinges[0].m_FoldStrength, 1.0f);

    seam.SetActive(true);
    seam.SetFoldAngle(0.5f);
    EXPECT_EQ(cloth->m_Hinges[2].m_FoldTarget, 0.5f);

    // Hinges from a stale file past the cloth's array are skipped.
    seam.m_FirstHinge = 3;
    // The range would be hinges 3 to 7, but the cloth has only 0 to 3. Hinge 3 must still be
    // written, so the range is cut short rather than rejected.
    seam.m_HingeCount = 5;
    seam.SetFoldStrength(0.8f);
    EXPECT_EQ(cloth->m_Hinges[3].m_FoldStrength, 0.8f);
    Library::Instance().RemoveController(cloth);
}

TEST(SeamLinePair, SideCoversOnlyLinesReachingInsideIt)
{
    auto pattern = SeamPairRectangle(100, 100);
    const SeamLine side = SeamPairSideOnLine(*pattern, 0);
    EXPECT_TRUE(side.CoversLine(pattern.get(), pattern->GetLines()[0]));
    EXPECT_FALSE(side.CoversLine(pattern.get(), pattern->GetLines()[1]));
    EXPECT_FALSE(side.CoversLine(pattern.get(), pattern->GetLines()[3]));
    const SeamLine next = SeamPairSideOnLine(*pattern, 1);
    // Neighbouring lines meet in one corner, which counts neither as overlap nor as lying within.
    // A side compared with itself satisfies both.
    EXPECT_FALSE(side.Overlaps(&next, false));
    EXPECT_TRUE(side.Overlaps(&side, false));
    EXPECT_TRUE(side.LiesWithin(&side));
    EXPECT_FALSE(side.LiesWithin(&next));
}

TEST(SeamLinePair, StripIsSizedForTheLargerSide)
{
    SeamLinePair seam;
    seam.m_SideA.m_MeshPointIndices = {0, 1};
    // Side B has five points against two, so the strip gets five pairs: 10 vertices, 30 floats and
    // indices 0 to 9.
    seam.m_SideB.m_MeshPointIndices = {0, 1, 2, 3, 4};
    seam.AllocateSeamStrip();
    EXPECT_EQ(seam.m_StripIndices.size(), 10u);
    EXPECT_EQ(seam.m_StripVertices.size(), 30u);
    EXPECT_EQ(seam.m_StripIndices.back(), 9u);
}

TEST(SeamLinePairList, DividesASeamLineInProportionToTheSidesB)
{
    auto target = SeamPairRectangle(400, 100);
    auto source = SeamPairRectangle(200, 100);
    std::vector<std::unique_ptr<SeamLinePair>> owned;
    std::vector<SeamLinePair*> seams;
    for (size_t line : {1u, 2u, 3u}) {
        owned.push_back(std::make_unique<SeamLinePair>());
        owned.back()->m_SideB = SeamPairSideOnLine(*source, line);
        seams.push_back(owned.back().get());
    }
    const SeamLine seamLine = SeamPairSideOnLine(*target, 0);
    SeamLinePairList all;
    SeamLinePairList::DivideSeamLineByLengths(seams, all, seamLine, false, 0.0f);
    Line* line = target->GetLines()[0];
    const float expected[][2] = {{0.0f, 0.25f}, {0.25f, 0.75f}, {0.75f, 1.0f}};
    for (size_t j = 0; j < 3; ++j) {
        const SeamLine& a = seams[j]->m_SideA;
        EXPECT_EQ(a.m_pShape, target.get());
        // A corner can be described as parameter 0 of one line or as parameter 1 of the line
        // before it, so both forms of the start are accepted.
        EXPECT_EQ(a.m_pStartLine == line || a.m_StartT == 1.0f, true) << j;
        EXPECT_NEAR(a.GetLength(false), 400.0f * (expected[j][1] - expected[j][0]), 1e-2f) << j;
        EXPECT_FALSE(a.m_Invalid);
    }
    // Only the middle seam has both ends inside the line, where the parameters have a single form
    // and can be compared directly.
    EXPECT_NEAR(seams[1]->m_SideA.m_StartT, 0.25f, 1e-5f);
    EXPECT_NEAR(seams[1]->m_SideA.m_EndT, 0.75f, 1e-5f);

    // Sides B of no length give no proportions: nothing changes.
    std::vector<std::unique_ptr<SeamLinePair>> empty;
    std::vector<SeamLinePair*> unmeasured;
    for (int i = 0; i < 2; ++i) {
        empty.push_back(std::make_unique<SeamLinePair>());
        unmeasured.push_back(empty.back().get());
    }
    // Default pairs have no shape on side B, so the total length is zero and there is nothing to
    // divide by. Side A keeps its null shape.
    SeamLinePairList::DivideSeamLineByLengths(unmeasured, all, seamLine, false, 0.0f);
    EXPECT_EQ(unmeasured[0]->m_SideA.m_pShape, nullptr);
}

TEST(SeamLinePairList, SeveralSidesUnderThePointerAskTheUserByTheirColours)
{
    auto pattern = SeamPairRectangle(100, 100);
    SeamLinePair first(SeamPairSideOnLine(*pattern, 0), SeamPairSideOnLine(*pattern, 2));
    SeamLinePair second(SeamPairSideOnLine(*pattern, 0), SeamPairSideOnLine(*pattern, 1));
    // The two sides A lie on the same line, so their colours are what tells the entries apart in
    // the prompt.
    second.m_SideA.m_Color = vec3(0.25f, 0.5f, 0.75f);
    SeamLinePairList list;
    list.push_back(&first);
    list.push_back(&second);
    const float x = pattern->GetLines()[0]->ToOutlineParameter(0.5f);
    const vec2 point(50.0f, 0.0f);
    // The point and its outline parameter describe the same spot. This confirms that the pointer
    // really hits, since a miss would make the refused pick below pass for the wrong reason.
    ASSERT_NE(first.m_SideA.HitTest(point, x, 1.0f, false), 0);
    {
        // Declined: nothing is picked.
        SeamChoicePrompt declining(-1);
        EXPECT_FALSE(list.PickSeamLine(pattern.get(), point, x, 1.0f, 10.0f, 20.0f));
        EXPECT_EQ(declining.asked, 1);
        EXPECT_EQ(list.GetPickedPair(), nullptr);
    }
    SeamChoicePrompt prompt(1);
    ASSERT_TRUE(list.PickSeamLine(pattern.get(), point, x, 1.0f, 10.0f, 20.0f));
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(prompt.at, std::make_pair(10, 20));
    EXPECT_EQ(prompt.names, (QStringList{first.GetName(), second.GetName()}));
    // Each entry brings three floats, so the second seam's colour starts at index 3.
    ASSERT_EQ(prompt.swatches.size(), 6u);
    EXPECT_EQ((std::vector<float>(prompt.swatches.begin() + 3, prompt.swatches.end())),
              (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(list.GetPickedPair(), &second);
    EXPECT_EQ(list.GetPickedSide(), &second.m_SideA);
    EXPECT_TRUE(second.m_SideA.m_Picked);
    EXPECT_FALSE(first.m_SideA.m_Picked);
    // The chosen side is picked again without asking.
    ASSERT_TRUE(list.PickSeamLine(pattern.get(), point, x, 1.0f, 10.0f, 20.0f));
    // The side chosen before carries m_Picked, and that settles the tie. The count stays at 1,
    // which shows that the prompt was not consulted again.
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(list.GetPickedSide(), &second.m_SideA);
    // One side under the pointer: picked without asking or its flag.
    const float y = pattern->GetLines()[2]->ToOutlineParameter(0.5f);
    ASSERT_TRUE(list.PickSeamLine(pattern.get(), vec2(50.0f, 100.0f), y, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(list.GetPickedSide(), &first.m_SideB);
    EXPECT_FALSE(first.m_SideB.m_Picked);
    EXPECT_FALSE(list.AreAllValid(false) && list.empty());
    // An empty list counts as not valid, unlike a plain check of all elements, which would be true
    // for none.
    EXPECT_FALSE(SeamLinePairList().AreAllValid(false));
}

TEST(SeamLinePairList, ChoosingANameFromTheMenuPicksTheLastSeamOfThatNameAndMarksAllItsSides)
{
    auto pattern = SeamPairRectangle(100, 100);
    SeamLinePair first(SeamPairSideOnLine(*pattern, 0), SeamPairSideOnLine(*pattern, 2));
    SeamLinePair other(SeamPairSideOnLine(*pattern, 0), SeamPairSideOnLine(*pattern, 3));
    SeamLinePair second(SeamPairSideOnLine(*pattern, 0), SeamPairSideOnLine(*pattern, 1));
    first.SetName(QStringLiteral("Side seam"));
    second.SetName(QStringLiteral("Side seam"));
    SeamLinePairList list;
    // The seam with another name stands between the two of the same name, so the result can't come
    // from picking neighbours in the list.
    for (SeamLinePair* pair : {&first, &other, &second})
        list.push_back(pair);
    const float x = pattern->GetLines()[0]->ToOutlineParameter(0.5f);
    // Entry 0 is the first seam, yet the second becomes the picked pair: the answer is resolved
    // through its name, and the last seam with that name wins.
    SeamChoicePrompt prompt(0);
    ASSERT_TRUE(list.PickSeamLine(pattern.get(), vec2(50.0f, 0.0f), x, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(prompt.names, (QStringList{QStringLiteral("Side seam"), other.GetName(), QStringLiteral("Side seam")}));
    EXPECT_EQ(list.GetPickedPair(), &second);
    EXPECT_EQ(list.GetPickedSide(), &second.m_SideA);
    EXPECT_TRUE(first.m_SideA.m_Picked);
    EXPECT_TRUE(second.m_SideA.m_Picked);
    EXPECT_FALSE(other.m_SideA.m_Picked);
}

TEST(SeamLinePair, AngleBetweenDirections)
{
    EXPECT_NEAR(ComputeAngleBetween(vec2(1, 0), vec2(0, 1)), 90.0f, 1e-4f);
    // The angle is measured from the first vector to the second in one turning direction, so
    // swapping the arguments turns 90 into 270 instead of giving 90 again. Length plays no part,
    // as the parallel vectors show.
    EXPECT_NEAR(ComputeAngleBetween(vec2(0, 1), vec2(1, 0)), 270.0f, 1e-4f);
    EXPECT_NEAR(ComputeAngleBetween(vec2(2, 0), vec2(3, 0)), 0.0f, 1e-4f);
}

TEST(SeamLinePair, StripFollowsSideBWhenSideALiesOnAHole)
{
    auto pattern = SeamPairRectangle(100, 100);
    Shape2D hole(std::vector<vec2>{vec2(10, 10), vec2(20, 10), vec2(20, 20)}, nullptr, true, true);
    SeamLinePair seam;
    // Side A has two points and side B five. Following side A, the strip would stop after the
    // second pair, so checking the fifth pair shows which side was used.
    seam.m_SideA.m_pShape = &hole;
    seam.m_SideA.m_MeshPointIndices = {0, 1};
    seam.m_SideB = SeamPairSideOnLine(*pattern, 0);
    seam.m_SideB.m_MeshPointIndices = {0, 1, 2, 3, 4};
    seam.AllocateSeamStrip();
    std::vector<vec3> positions;
    for (int i = 0; i < 5; ++i)
        positions.push_back(vec3(10.0f * static_cast<float>(i), 0, 0));
    const std::vector<vec3> normals(5, vec3(0, 0, 1));
    seam.BuildSeamStrip(positions, normals);
    ASSERT_EQ(seam.m_StripVertices.size(), 30u);
    // The last pair sits at side B's last point, offset across the seam.
    EXPECT_FLOAT_EQ(seam.m_StripVertices[24], 40.0f);
    EXPECT_FLOAT_EQ(seam.m_StripVertices[26], 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(seam.m_StripVertices[25] - seam.m_StripVertices[28]), 2.0f);

    // Two points: four vertices, both pairs offset by the same side vector.
    SeamLinePair pair;
    pair.m_SideA = SeamPairSideOnLine(*pattern, 0);
    pair.m_SideA.m_MeshPointIndices = {0, 1};
    pair.m_SideB = SeamPairSideOnLine(*pattern, 2);
    pair.m_SideB.m_MeshPointIndices = {3, 4};
    pair.AllocateSeamStrip();
    pair.BuildSeamStrip(positions, normals);
    // Floats 1, 4, 7 and 10 are the y values of the four vertices, so this compares the width of
    // the first pair with that of the second.
    EXPECT_FLOAT_EQ(pair.m_StripVertices[1] - pair.m_StripVertices[4], pair.m_StripVertices[7] - pair.m_StripVertices[10]);
    // An index naming no point leaves the strip alone.
    pair.m_SideA.m_MeshPointIndices = {0, 9};
    pair.m_StripVertices.assign(pair.m_StripVertices.size(), 7.0f);
    pair.BuildSeamStrip(positions, normals);
    EXPECT_EQ(pair.m_StripVertices[0], 7.0f);
}

TEST(SeamLinePair, StripLiesOnTheClothAsItIsDrawn)
{
    // A 2 x 2 grid whose bottom row is sewn to its top row, drawn thick:
    // its render shape lies 3 mm above the piece's own points.
    Tandrel::Test::ClothSceneGarment garment;
    Pattern& piece = garment.AddGrid(2, 2, 10.0f, vec3());
    // A 2 x 2 grid has three rows of three points, so 0 to 2 are the bottom row and 6 to 8 the top
    // row.
    SeamLinePair& seam = garment.AddSeam(piece, {0, 1, 2}, piece, {6, 7, 8});
    Tandrel::Test::PieceRenderShape drawn = Tandrel::Test::MakePieceRenderShape(piece, garment.Cloth());
    drawn.shape->ComputeNormals(true, true);
    const std::vector<vec3> normals(drawn.shape->GetNormals().begin(), drawn.shape->GetNormals().end());
    drawn.shape->SetNormalOffsets(std::vector<float>(normals.size(), 3.0f));
    drawn.shape->ApplyNormalOffsets(normals);
    // This gap makes the test meaningful: a strip built from the piece's own points would be 3
    // off, far beyond the tolerance used below.
    ASSERT_NEAR(std::fabs(drawn.shape->GetPositions()[1].z - piece.GetPositions3D()[1].z), 3.0f, 1e-4f);

    seam.AllocateSeamStrip();
    piece.SetRenderUpdateMark(true);
    seam.UpdateSeamStrip();
    // Every strip vertex rides half a millimetre above the drawn surface.
    const float surface = drawn.shape->GetPositions()[1].z + 0.5f * drawn.shape->GetNormals()[1].z;
    // Three points on a side give three pairs, so six vertices of three floats.
    ASSERT_EQ(seam.m_StripVertices.size(), 18u);
    for (size_t v = 0; v < 6; ++v)
        EXPECT_NEAR(seam.m_StripVertices[3 * v + 2], surface, 1e-4f) << v;
    // The drawn shape is declared after the garment and so destroyed first. The piece's shape id
    // is reset while both still exist.
    piece.SetMatShapeId(-1);
}

TEST(SeamLinePair, BrokenPreconditionsReportTheirFixedPlaces)
{
    auto pattern = SeamPairRectangle(100, 50);
    SeamLinePair first;
    SeamLinePair second;
    // The sides B have real lengths, 100 and 50, so the case of sides without length can't be what
    // ends the division; only the missing shape is left to report.
    first.m_SideB = SeamPairSideOnLine(*pattern, 0);
    second.m_SideB = SeamPairSideOnLine(*pattern, 1);
    const struct {
        const char* what;
        std::function<void()> run;
        const char* source;
        int place;
    } cases[] = {
        {"a seam line divided without a shape",
         [&] {
             SeamLinePairList::DivideSeamLineByLengths({&first, &second}, SeamLinePairList(), SeamLine(), false,
                                                       0.0f);
         },
         "Source/PatternEditor/SeamLinePair", 1397},
        {"a side copied between empty shape lists",
         [&] {
             SeamLine copy;
             copy.CopyRemappedByShape(Shape2DList(), first.m_SideB, Shape2DList());
         },
         "Source/PatternEditor/SeamLine", 60},
        {"a seam band on a side without a shape", [] { DetailedSeamLine band(SeamLine(), true); },
         "Source/PatternEditor/DetailedParametricLine", 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder is made for each case, so reports of an earlier case can't be counted
        // again.
        Tandrel::Test::AssertionRecorder recorder;
        c.run();
        // Comparing with a list of one element also checks the count: each broken precondition
        // must be reported exactly once, and the call must return afterwards so that the next case
        // can run.
        EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QString::fromLatin1(c.source)});
        EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{c.place});
    }
}
