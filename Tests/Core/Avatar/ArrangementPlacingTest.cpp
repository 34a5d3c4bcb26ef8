/*
 * Checks how an arrangement point keeps its placement and how a click on it places pattern pieces.
 * The plain tests use a point alone or with boards added to the library: scaled values in XML and
 * sliders, copying, and choosing a board by index. The fixture tests put two pieces, a board and
 * two points under a pattern editor, call Pick3D, and compare states across Undo and Redo. The
 * library is one shared instance, so pointers to test objects are taken out of it before those
 * objects end.
 */
#include "Avatar/Arrangement.h"

#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/UndoScene/UnReSetArrangementPoint.h"
#include "Core/ScopedPatternEditor.h"

#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Tandrel;

namespace {

TEST(ArrangementPlacing, XmlCarriesThePageScaleValues)
{
    Arrangement point;
    point.SetName(QStringLiteral("Front"));
    point.SetArrangementType(1);
    point.SetUpDownReversed(true);
    point.SetPositionX(0.25f);
    point.SetPositionY(-0.1f);
    point.SetOrientation(0.0f);
    point.SetOffset(10.0f);
    QString text;
    QXmlStreamWriter writer(&text);
    point.WriteXml(writer);
    EXPECT_EQ(text, QStringLiteral("<Arrangement Name=\"Front\" Type=\"1\" UpDownReverse=\"true\" "
                                   "LeftRightReverse=\"false\" PositionX=\"75\" PositionY=\"40\" "
                                   "Orientation=\"180\" Offset=\"55\" ForceToUpdate=\"true\"/>"));
}

// A slider holds the integer part of the page value, so a round trip can lose the fraction: offset
// -3.9 gives -1.95 + 50 = 48.05, read as 48, and setting 48 gives (48 - 50) * 2 = -4.
TEST(ArrangementPlacing, SlidersTruncateTowardsZero)
{
    Arrangement point;
    point.SetOffset(-3.9f);
    EXPECT_EQ(point.GetOffsetSlider(), 48);
    point.SetOffsetSlider(48);
    EXPECT_EQ(point.GetOffset(), -4.0f);
    point.SetOffset(7.9f);
    EXPECT_EQ(point.GetOffsetSlider(), 53);

    point.SetPositionX(0.257f);
    EXPECT_EQ(point.GetPositionXSlider(), 75);
    // The page value is -10.9; rounding down would give -11. The result also shows that a slider
    // value below 0 is not clamped.
    point.SetPositionY(-0.609f);
    EXPECT_EQ(point.GetPositionYSlider(), -10);
    point.SetPositionXSlider(80);
    EXPECT_FLOAT_EQ(point.GetPositionX(), 0.3f);
    point.SetPositionYSlider(0);
    EXPECT_FLOAT_EQ(point.GetPositionY(), -0.5f);
}

TEST(ArrangementPlacing, CopyIsANewElementWithEveryField)
{
    Arrangement point;
    point.SetName(QStringLiteral("Back"));
    point.SetPanName(QStringLiteral("Torso"));
    point.SetArrangementType(0);
    point.SetPositionX(0.5f);
    point.SetPositionY(0.2f);
    point.SetOffset(12.0f);
    point.SetOrientation(-30.0f);
    point.SetLeftRightReversed(true);
    point.SetShown(false);
    point.SetSpiralType(Arrangement::kSpiralUp);
    const Arrangement copy(point);
    EXPECT_NE(copy.GetId(), point.GetId());
    EXPECT_EQ(copy.GetType(), kElementTypeArrangement);
    EXPECT_EQ(copy.GetName(), point.GetName());
    EXPECT_EQ(copy.GetPanName(), point.GetPanName());
    EXPECT_EQ(copy.GetArrangementType(), 0);
    EXPECT_EQ(copy.GetPositionX(), 0.5f);
    EXPECT_EQ(copy.GetPositionY(), 0.2f);
    EXPECT_EQ(copy.GetOffset(), 12.0f);
    EXPECT_EQ(copy.GetOrientation(), -30.0f);
    EXPECT_TRUE(copy.IsLeftRightReversed());
    EXPECT_FALSE(copy.IsUpDownReversed());
    EXPECT_FALSE(copy.IsShown());
    EXPECT_EQ(copy.GetSpiralType(), Arrangement::kSpiralUp);
}

// The index follows the library's board order with one extra entry at the end: with two boards, 2
// is "not assigned". The test expects the library to hold no other boards when it starts.
TEST(ArrangementPlacing, BoardComboListsTheBoardsAndNotAssigned)
{
    Library& library = Library::Instance();
    Pan torso;
    torso.SetName(QStringLiteral("Torso"));
    Pan arm;
    arm.SetName(QStringLiteral("Arm"));
    library.GetPans().push_back(&torso);
    library.GetPans().push_back(&arm);

    Arrangement point;
    EXPECT_EQ(Arrangement::ListBoardNames(),
              (QStringList{QStringLiteral("Torso"), QStringLiteral("Arm"), QStringLiteral("not assigned")}));
    EXPECT_EQ(point.GetBoardIndex(), -1);
    point.SetBoardIndex(1);
    EXPECT_EQ(point.GetPanName(), QStringLiteral("Arm"));
    EXPECT_EQ(point.GetBoardIndex(), 1);
    // A combo box reports -1 when it has no current entry; that is ignored and the board stays.
    point.SetBoardIndex(-1);
    EXPECT_EQ(point.GetPanName(), QStringLiteral("Arm"));
    point.SetBoardIndex(2);  // "not assigned"
    EXPECT_TRUE(point.GetPanName().isEmpty());
    point.SetBoardIndex(0);
    point.SetBoardIndex(99);
    EXPECT_TRUE(point.GetPanName().isEmpty());

    // Both boards are locals, so their pointers have to leave the shared list before the function
    // returns, or later tests would follow dangling pointers.
    std::erase(library.GetPans(), &torso);
    std::erase(library.GetPans(), &arm);
}

// Keeps the pieces away from the solver.
class ArrangementPlacingController : public ClothController {
public:
    void PushPatternPositions(int32_t, bool, bool) override {}
    void UpdateRenderShapesIfShown() override {}
};

// Two 40 x 40 pieces of the cloth, sewn together by one seam, a board
// "Torso" and a point on it, under a pattern editor.
class ArrangementPickTest : public ::testing::Test {
protected:
    ArrangementPickTest()
        : m_first(std::vector<vec2>{vec2(0, 0), vec2(40, 0), vec2(40, 40), vec2(0, 40)}),
          m_second(std::vector<vec2>{vec2(100, 0), vec2(140, 0), vec2(140, 40), vec2(100, 40)})
    {
        // Each piece gets a mesh of just its four corners. The flat and the 3D positions share one
        // order, and the vertex count must equal the length of both lists.
        for (Pattern* pattern : {&m_first, &m_second}) {
            const vec2 origin = pattern == &m_first ? vec2(0, 0) : vec2(100, 0);
            for (const vec2 corner : {vec2(0, 0), vec2(40, 0), vec2(40, 40), vec2(0, 40)}) {
                pattern->m_Positions.push_back(origin + corner);
                pattern->GetPositions3D().emplace_back(origin.x + corner.x, origin.y + corner.y, 0.0f);
            }
            pattern->m_VertexCount = 4;
        }
        m_pan.SetName(QStringLiteral("Torso"));
        m_pan.SetRadiusX(100.0f);
        m_pan.SetRadiusY(100.0f);
        m_point.SetName(QStringLiteral("Front"));
        m_point.SetPanName(QStringLiteral("Torso"));
        m_point.SetPositionX(0.25f);
        m_point.SetOffset(15.0f);
    }

    void SetUp() override
    {
        Library& library = Library::Instance();
        // Under the editor, as the document holds them, so that the
        // selection snapshots see them.
        m_editor.Get().AddChildShape(&m_first);
        m_editor.Get().AddChildShape(&m_second);
        library.UnselectAll();
        library.GetPans().push_back(&m_pan);
        library.GetArrangements().push_back(&m_point);
        library.GetArrangements().push_back(&m_otherPoint);
    }

    void TearDown() override
    {
        Library& library = Library::Instance();
        // The records go before what they refer to.
        int sync = -1;
        int saved = -1;
        m_editor.Get().RemoveNonAvatarRecords(sync, saved);
        // The cloth's lists hold addresses of fixture members, so they are emptied before the
        // cloth leaves the library. A test that did not call MakeCloth has nothing to undo here.
        if (m_cloth != nullptr) {
            m_cloth->GetPatterns().clear();
            m_cloth->GetSeamLinePairs().clear();
            library.RemoveController(m_cloth);
        }
        m_first.SetClothController(nullptr);
        m_second.SetClothController(nullptr);
        std::erase(library.GetPans(), &m_pan);
        std::erase(library.GetArrangements(), &m_point);
        std::erase(library.GetArrangements(), &m_otherPoint);
        library.UnselectAll();
    }

    // Links both ways: the cloth lists the pieces and each piece points back at it. The seam
    // starts sewn so that a test can see a pick open it. Call this once per test, since TearDown
    // removes just the cloth in m_cloth.
    void MakeCloth()
    {
        m_cloth = new ArrangementPlacingController;
        Library::Instance().AddController(m_cloth);
        for (Pattern* pattern : {&m_first, &m_second}) {
            m_cloth->GetPatterns().push_back(pattern);
            pattern->SetClothController(m_cloth);
        }
        m_cloth->GetSeamLinePairs().push_back(&m_seam);
        m_seam.SetSewn(true);
    }

    const std::vector<UnReFunction*>& Stack() { return m_editor.Get().GetUndoStack(); }

    // Declared first and so destroyed last, after the pieces that are its child shapes.
    Tandrel::Test::ScopedPatternEditor m_editor;
    Pattern m_first;
    Pattern m_second;
    SeamLinePair m_seam;
    Pan m_pan;
    Arrangement m_point;
    Arrangement m_otherPoint;
    ArrangementPlacingController* m_cloth = nullptr;
};

TEST_F(ArrangementPickTest, AClickWithNothingSelectedSelectsOnlyThePoint)
{
    for (const bool withCloth : {false, true}) {
        SCOPED_TRACE(withCloth);
        if (withCloth)
            MakeCloth();
        m_otherPoint.Select();
        m_pan.Select();
        m_point.Pick3D(vec3(), vec3(), true);
        EXPECT_TRUE(m_point.IsSelected());
        EXPECT_FALSE(m_otherPoint.IsSelected());
        EXPECT_FALSE(m_pan.IsSelected());
        // The record of the first round, undone, gives way to the new one.
        ASSERT_EQ(Stack().size(), 1u);
        ASSERT_NE(dynamic_cast<UnReSetArrangementPoint*>(Stack().back()), nullptr);

        m_editor.Get().Undo();
        EXPECT_FALSE(m_point.IsSelected());
        EXPECT_TRUE(m_otherPoint.IsSelected());
        EXPECT_TRUE(m_pan.IsSelected());
        // Undo has selected the other point and the board again, so the selection is cleared for
        // the next round.
        Library::Instance().UnselectAll();
    }
}

TEST_F(ArrangementPickTest, SelectedPiecesMoveOnThePointAndOneRecordTakesThemBack)
{
    MakeCloth();
    // Not the identity, so that both the reset by the pick and the return by Undo can be seen.
    const mat4 placement = mat4::Translation(vec3(5, 6, 7));
    m_second.SetPlacementMatrix(placement);
    m_first.Select();
    m_second.Select();
    m_otherPoint.Select();

    m_point.Pick3D(vec3(), vec3(), true);
    EXPECT_FALSE(m_seam.IsSewn());
    for (Pattern* pattern : {&m_first, &m_second}) {
        EXPECT_EQ(pattern->GetArrangement().GetPanName(), QStringLiteral("Torso"));
        EXPECT_EQ(pattern->GetPlacementMatrix(), mat4());
        EXPECT_TRUE(pattern->IsSelected());
    }
    // Side by side around the point, 100 mm apart along the board.
    const float perimeter = m_pan.GetPerimeter();
    // Arrangement x is a fraction of the perimeter, so the difference times the perimeter is in
    // millimetres. A circle of radius 100 has a perimeter of about 628, which makes 100 mm a step
    // of about 0.159 and puts the pieces near 0.170 and 0.330, around 0.25.
    EXPECT_NEAR((m_second.GetArrangementPositionX() - m_first.GetArrangementPositionX()) * perimeter, 100.0f, 0.1f);
    EXPECT_NEAR((m_first.GetArrangementPositionX() + m_second.GetArrangementPositionX()) / 2.0f, 0.25f, 1e-4f);
    EXPECT_TRUE(m_point.IsSelected());
    EXPECT_FALSE(m_otherPoint.IsSelected());
    ASSERT_EQ(Stack().size(), 1u);
    const std::vector<vec3> placed = m_first.GetPositions3D();

    m_editor.Get().Undo();
    for (Pattern* pattern : {&m_first, &m_second}) {
        EXPECT_TRUE(pattern->GetArrangement().GetPanName().isEmpty());
        EXPECT_TRUE(pattern->IsSelected());
    }
    EXPECT_EQ(m_second.GetPlacementMatrix(), placement);
    EXPECT_FALSE(m_point.IsSelected());
    EXPECT_TRUE(m_otherPoint.IsSelected());

    m_editor.Get().Redo();
    EXPECT_EQ(m_first.GetArrangement().GetPanName(), QStringLiteral("Torso"));
    EXPECT_EQ(m_second.GetPlacementMatrix(), mat4());
    EXPECT_EQ(m_first.GetPositions3D(), placed);
    EXPECT_TRUE(m_point.IsSelected());
    EXPECT_FALSE(m_otherPoint.IsSelected());
}

// With a draped piece selected the pick pushes two records. The shape record lies below the
// arrangement record, so Undo reaches the arrangement first.
TEST_F(ArrangementPickTest, DrapedPiecesRecordTheirShapesFirst)
{
    MakeCloth();
    int shapeRecords = 0;
    // This builder counts its calls and returns a plain record. It is set on the class and refers
    // to a local counter, so it must not stay in place after the test body.
    ClothController::SetClothShapeRecordBuilder(
        [&shapeRecords](PatternEditor* editor, PatternList&, SeamLinePairList&) -> UnReFunction* {
            ++shapeRecords;
            return new UnReFunction(editor);
        });
    m_first.Select();
    m_first.SetDraped(true);
    m_point.Pick3D(vec3(), vec3(), true);
    EXPECT_EQ(shapeRecords, 1);
    ASSERT_EQ(Stack().size(), 2u);
    EXPECT_NE(dynamic_cast<UnReSetArrangementPoint*>(Stack().back()), nullptr);
    EXPECT_FALSE(m_first.IsDraped());
    // The shapes' own record again for the tests that follow.
    ClothController::SetClothShapeRecordBuilder(nullptr);
}

}  // namespace
