/*
 * Tests the points that preview where a picked line would be split, by number of pieces or by
 * piece length. A test asks the editor for a preview, which leaves its points on the picked shape;
 * these are then mapped through that shape's world matrix and compared as x coordinates, since the
 * lines used are horizontal. Refused requests and starting over are checked against the points
 * that remain. The last test is separate and looks at names.
 */
#include "Common/AmxRecords.h"
#include "Core/Editor2DSurfaceScene.h"
#include "PatternEditor/Model/Line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::Editor2DSurfaceScene;

// The second square's bottom line, (200, 0) to (300, 0), picked; the
// previews are in the square's own frame, which the tests map back.
struct SplitPreviewScene {
    Editor2DSurfaceScene scene;
    SplitPreviewScene()
    {
        // A preview needs both picks, a shape in the editor and a line in that shape;
        // NothingIsPreviewedWithoutAPickedLine removes them in turn and gets false.
        scene.editor.SetPickedShape(scene.second);
        scene.second->SetPickedLine(scene.second->GetLines()[0]);
    }
    std::vector<float> Xs() const
    {
        mat3 world;
        scene.second->GetWorldMatrix(world);
        std::vector<float> xs;
        for (const vec2& p : scene.second->GetSplitPositions())
            xs.push_back(world.TransformPoint2D(p).x);
        return xs;
    }
};

void ExpectSplitXs(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A fatal assertion leaves just this helper, which is enough to keep expected[i] in range
    // below when the counts differ.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << i;
}

TEST(PatternEditorSplitPreviewTest, SplittingByCountMarksEqualPieces)
{
    SplitPreviewScene split;
    // One piece has no inner split point, so it is refused. Four pieces of the 100 mm line give a
    // step of 1/4 and points at 200 + 25, 50 and 75.
    EXPECT_FALSE(split.scene.editor.PreviewSplitByCount(1));
    ASSERT_TRUE(split.scene.editor.PreviewSplitByCount(4));
    ExpectSplitXs(split.Xs(), {225, 250, 275});
    EXPECT_FLOAT_EQ(split.scene.second->GetSplitPreviewStep(), 0.25f);
}

TEST(PatternEditorSplitPreviewTest, SplittingByLengthCountsFromEitherEnd)
{
    struct Case {
        // A share of the line's length, not millimetres: 0.3 of this 100 mm line is 30 mm.
        float piece;
        bool fromEnd;
        std::vector<float> xs;
    };
    // At 0.3 from the start the points are 230, 260 and 290, with 10 mm left over. From the end
    // they are 270, 240 and 210, but stored in rising order. At 0.5 the second piece ends on the
    // line's end, which gets no point.
    for (const Case& c : {Case{0.3f, false, {230, 260, 290}}, Case{0.3f, true, {210, 240, 270}},
                          Case{0.25f, true, {225, 250, 275}}, Case{0.5f, false, {250}}}) {
        SplitPreviewScene split;
        ASSERT_TRUE(split.scene.editor.PreviewSplitByLength(c.piece, c.fromEnd)) << c.piece << c.fromEnd;
        ExpectSplitXs(split.Xs(), c.xs);
        EXPECT_FLOAT_EQ(split.scene.second->GetSplitPreviewStep(), c.piece);
    }
}

// A 5 m line in 0.56 mm pieces: 8927 points, each where its own count of
// pieces puts it, from either end. (A running sum of the pieces' share of
// the line drifted by more than a piece.)
TEST(PatternEditorSplitPreviewTest, ShortPiecesAlongALongLineKeepTheirLength)
{
    constexpr float kLong = 5000.0f;
    constexpr float kPiece = 0.56f;
    Editor2DSurfaceScene scene;
    Pattern wide(Tandrel::Test::Square(0, 0, kLong));
    wide.UpdateGeometry(true);
    wide.SetPickedLine(wide.GetLines()[0]);
    scene.editor.SetPickedShape(&wide);
    for (const bool fromEnd : {false, true}) {
        SCOPED_TRACE(fromEnd);
        ASSERT_TRUE(scene.editor.PreviewSplitByLength(kPiece / kLong, fromEnd));
        mat3 world;
        wide.GetWorldMatrix(world);
        std::vector<float> xs;
        for (const vec2& p : wide.GetSplitPositions())
            xs.push_back(world.TransformPoint2D(p).x);
        // 5000 / 0.56 is about 8928.6, yet one point fewer is expected: the 8928th would lie at
        // 4999.68, just 0.32 mm from the line's end.
        ASSERT_EQ(xs.size(), 8927u);
        for (size_t i = 0; i < xs.size(); ++i) {
            // Counted from the end the pieces are laid from.
            const float along = fromEnd ? kLong - xs[xs.size() - 1 - i] : xs[i];
            const float pieces = along / kPiece;
            ASSERT_NEAR(pieces, std::round(pieces), 0.02f) << i;
        }
        EXPECT_NEAR(fromEnd ? kLong - xs.front() : xs.back(), 8927 * kPiece, 0.01f);
    }
    // The editor still points at the local pattern, which is destroyed before the scene, so the
    // preview is dropped and the shape unpicked first.
    scene.editor.StartOverOperation();
    scene.editor.SetPickedShape(nullptr);
}

TEST(PatternEditorSplitPreviewTest, ASplitNearALineEndKeepsThePreviousPreview)
{
    SplitPreviewScene split;
    ASSERT_TRUE(split.scene.editor.PreviewSplitByCount(2));
    // 0.4 mm from the start of a 100 mm line.
    EXPECT_FALSE(split.scene.editor.PreviewSplitByLength(0.004f, false));
    // 100 mm in 250 pieces is 0.4 mm each, refused like the length above. The next two fail at the
    // limits: a piece as long as the line has no inner point, and a zero length has no step.
    EXPECT_FALSE(split.scene.editor.PreviewSplitByCount(250));
    EXPECT_FALSE(split.scene.editor.PreviewSplitByLength(1.0f, false));
    EXPECT_FALSE(split.scene.editor.PreviewSplitByLength(0.0f, false));
    ExpectSplitXs(split.Xs(), {250});
}

TEST(PatternEditorSplitPreviewTest, NothingIsPreviewedWithoutAPickedLine)
{
    SplitPreviewScene split;
    split.scene.second->SetPickedLine(nullptr);
    EXPECT_FALSE(split.scene.editor.PreviewSplitByCount(3));
    split.scene.editor.SetPickedShape(nullptr);
    EXPECT_FALSE(split.scene.editor.PreviewSplitByLength(0.5f, true));
}

TEST(PatternEditorSplitPreviewTest, StartingOverDropsThePreviewedPoints)
{
    SplitPreviewScene split;
    // Put there by hand on a shape that is not picked, to show that starting over clears more than
    // the previewed shape.
    split.scene.inner->GetSplitPositions().push_back(vec2(1, 1));
    ASSERT_TRUE(split.scene.editor.PreviewSplitByCount(3));
    split.scene.editor.StartOverOperation();
    EXPECT_TRUE(split.scene.second->GetSplitPositions().empty());
    EXPECT_TRUE(split.scene.inner->GetSplitPositions().empty());
}

TEST(PatternEditorSplitPreviewTest, NamesComeFromTheElementAndTheArrangementRecord)
{
    SplitPreviewScene split;
    split.scene.second->SetName(QStringLiteral("Back"));
    EXPECT_EQ(split.scene.second->GetPieceName(), QStringLiteral("Back"));
    AmxArrangement record;
    record.m_Placement = QStringLiteral("Waist front");
    EXPECT_EQ(GetAmxPartPlacementName(record), QStringLiteral("Waist front"));
}

}  // namespace
}  // namespace Tandrel
