// Shape commands of the pattern window: holes, the previews the creation
// dialogs place, split previews that must end, and memos.
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Memo.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Core/PatternEditorCommandScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternEditorCommandScene;

// Calls the editor's shape commands directly and checks both the shapes and the number of undo
// records. Conversion works on the selected shapes, so those tests select the inner shape first.
// The split previews work on the picked line of the picked shape, which both have to be set
// beforehand. A refused command must leave the shape, the records and any earlier preview as they
// were.
TEST(PatternEditorShapeCommands, AClosedInternalShapeBecomesAHoleAndBackInOneStepEach)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    Shape2D* inner = PatternEditorCommandScene::AddInnerSquare(a, 40, 40, 20);
    inner->Select();
    scene.editor.ConvertInternalShapes(true);
    EXPECT_TRUE(inner->IsHole());
    ASSERT_EQ(scene.Records(), 1u);
    scene.editor.ConvertInternalShapes(true);
    EXPECT_EQ(scene.Records(), 1u) << "already a hole: nothing to convert";
    // The repeated call added no record, so this one undo reaches the conversion itself.
    scene.editor.Undo();
    EXPECT_FALSE(inner->IsHole());
    scene.editor.Redo();
    EXPECT_TRUE(inner->IsHole());
}

TEST(PatternEditorShapeCommands, AHoleThatWouldCrossTheOutlineStaysAnInternalShape)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    // The inner square spans x 80 to 120, while the outline ends at 100.
    Shape2D* inner = PatternEditorCommandScene::AddInnerSquare(a, 80, 40, 40);
    inner->Select();
    scene.editor.ConvertInternalShapes(true);
    EXPECT_FALSE(inner->IsHole());
    EXPECT_EQ(scene.Records(), 0u);
    EXPECT_FALSE(scene.messages.Messages().empty()) << "the validation message is shown";
}

TEST(PatternEditorShapeCommands, AnOpenInternalLineIsNotConverted)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    // Three points with the outline left open. The test enters the line by hand as a child and in
    // both lists of internal shapes, and updates its geometry before selecting it.
    auto* line = new Shape2D(std::vector<vec2>{vec2(20, 20), vec2(80, 20), vec2(80, 80)}, a, false, false);
    a->AddChild(line);
    a->GetInternalShapes().push_back(line);
    a->GetAllInternalShapes().push_back(line);
    line->UpdateGeometry(true);
    line->Select();
    scene.editor.ConvertInternalShapes(true);
    EXPECT_FALSE(line->IsHole());
    EXPECT_EQ(scene.Records(), 0u);
}

TEST(PatternEditorShapeCommands, DialogPreviewsFillTheDrawingBufferInOrder)
{
    PatternEditorCommandScene scene;
    // The leftover point shows that a preview replaces the buffer and does not add to it.
    scene.editor.SetDrawnPoints({vec2(1, 1)});
    scene.editor.SetRectanglePreview(vec2(10, 20), 40, 10);
    // The point is the centre and the sizes are full ones: 10 - 20 = -10 to 30 across, 20 - 5 = 15
    // to 25 up, counter-clockwise from the lower left.
    EXPECT_EQ(scene.editor.GetDrawnPoints(),
              (std::vector<vec2>{vec2(-10, 15), vec2(30, 15), vec2(30, 25), vec2(-10, 25)}));
    scene.editor.SetDartPreview(vec2(10, 20), 5, 30);
    // Here 5 and 30 are half sizes around the centre, in the order top, left, bottom, right.
    EXPECT_EQ(scene.editor.GetDrawnPoints(), (std::vector<vec2>{vec2(10, 50), vec2(5, 20), vec2(10, -10), vec2(15, 20)}));
}

TEST(PatternEditorShapeCommands, SplitPreviewsRefuseStepsThatCouldNeverEnd)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    scene.editor.SetPickedShape(a);
    a->SetPickedLine(a->GetLines()[0]);
    ASSERT_TRUE(scene.editor.PreviewSplitByCount(4));
    const std::vector<vec2> kept = a->GetSplitPositions();
    // Four pieces need three cuts; the ends of the line are not among the positions.
    ASSERT_EQ(kept.size(), 3u);
    // The piece is a fraction of the line. Zero or less never moves along it, and 1 leaves no cut
    // inside it.
    for (const float piece : {0.0f, -0.25f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 1.0f}) {
        EXPECT_FALSE(scene.editor.PreviewSplitByLength(piece, false)) << piece;
        EXPECT_FALSE(scene.editor.PreviewSplitByLength(piece, true)) << piece;
    }
    EXPECT_EQ(a->GetSplitPositions(), kept);
}

TEST(PatternEditorShapeCommands, ALineOfNoLengthHasNothingToSplit)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.Place({vec2(0, 0), vec2(0, 0), vec2(100, 50), vec2(0, 100)});
    scene.editor.SetPickedShape(a);
    a->SetPickedLine(a->GetLines()[0]);
    EXPECT_FALSE(scene.editor.PreviewSplitByCount(4));
    EXPECT_FALSE(scene.editor.PreviewSplitByLength(0.25f, false));
    EXPECT_TRUE(a->GetSplitPositions().empty());
}

TEST(PatternEditorShapeCommands, AMemoJoinsTheShapeWithoutARecord)
{
    PatternEditorCommandScene scene;
    Pattern* a = scene.PlaceSquare(0, 0, 100);
    scene.editor.AddMemo(a, QStringLiteral("hem 2 cm"), vec2(30, 30));
    ASSERT_EQ(a->GetMemos().size(), 1u);
    EXPECT_EQ(a->GetMemos().front()->m_Text, QStringLiteral("hem 2 cm"));
    EXPECT_EQ(a->GetMemos().front()->m_pOwner, a);
    // Without a shape the call has to return quietly, and it adds no record either.
    scene.editor.AddMemo(nullptr, QStringLiteral("lost"), vec2());
    EXPECT_EQ(scene.Records(), 0u);
}

}  // namespace
}  // namespace Tandrel
