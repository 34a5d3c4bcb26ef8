#include "Common/AmxRecords.h"
#include "Core/Editor2DSurfaceScene.h"
#include "PatternEditor/Model/Line.h"

#include <gtest/gtest.h>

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
        scene.editor.m_PickedShape = scene.second;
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
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << i;
}

TEST(PatternEditorSplitPreviewTest, SplittingByCountMarksEqualPieces)
{
    SplitPreviewScene split;
    EXPECT_FALSE(split.scene.editor.PreviewSplitByCount(1));
    ASSERT_TRUE(split.scene.editor.PreviewSplitByCount(4));
    ExpectSplitXs(split.Xs(), {225, 250, 275});
    EXPECT_FLOAT_EQ(split.scene.second->GetSplitPreviewStep(), 0.25f);
}

TEST(PatternEditorSplitPreviewTest, SplittingByLengthCountsFromEitherEnd)
{
    struct Case {
        float piece;
        bool fromEnd;
        std::vector<float> xs;
    };
    for (const Case& c : {Case{0.3f, false, {230, 260, 290}}, Case{0.3f, true, {210, 240, 270}},
                          Case{0.25f, true, {225, 250, 275}}, Case{0.5f, false, {250}}}) {
        SplitPreviewScene split;
        ASSERT_TRUE(split.scene.editor.PreviewSplitByLength(c.piece, c.fromEnd)) << c.piece << c.fromEnd;
        ExpectSplitXs(split.Xs(), c.xs);
        EXPECT_FLOAT_EQ(split.scene.second->GetSplitPreviewStep(), c.piece);
    }
}

TEST(PatternEditorSplitPreviewTest, ASplitNearALineEndKeepsThePreviousPreview)
{
    SplitPreviewScene split;
    ASSERT_TRUE(split.scene.editor.PreviewSplitByCount(2));
    // 0.4 mm from the start of a 100 mm line.
    EXPECT_FALSE(split.scene.editor.PreviewSplitByLength(0.004f, false));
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
    split.scene.editor.m_PickedShape = nullptr;
    EXPECT_FALSE(split.scene.editor.PreviewSplitByLength(0.5f, true));
}

TEST(PatternEditorSplitPreviewTest, StartingOverDropsThePreviewedPoints)
{
    SplitPreviewScene split;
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
