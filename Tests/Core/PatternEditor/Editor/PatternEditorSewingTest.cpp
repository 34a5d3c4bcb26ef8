// The sewing tools of the pattern window: segment sewing one to one and many
// to one, free sewing with its direction, double-click and typed length, and
// the commit of the new seams.
#include "Common/InterfaceColors.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// These tests drive the segment and free sewing functions of a real editor with points in
// millimetres, over small squares and open lines held by one fixture. A seam grows as a pending
// pair: hovering or clicking fills its first side, then its second, and the completing step moves
// it to the editor's seam list as one undo record or drops it with a message. The tests therefore
// look at the pending list, the committed list, the undo stack and the recorded messages together.
// Each test builds its own fixture, since the committed seams also enter the shared library.
const QString kSewingAbnormal = QStringLiteral("Abnormal seam connection.");

// Patterns under a pattern editor whose camera makes one pixel one
// millimetre (picks within 15 mm, end snapping within 4 mm). The seams the
// tools commit are taken out of the document again at the end.
class SewingGarment {
public:
    // The viewport is 100 pixels wide and the ortho width is half of what is seen, so 50 gives 100
    // mm over 100 pixels. The distances in the tests rely on this scale: a click at x 103 is 3 mm
    // off a line at x 100 and still picks it.
    SewingGarment()
    {
        FillInterfaceColors();
        Camera& camera = editor.Get().GetCamera();
        camera.SetViewportRect(0, 0, 100, 100);
        camera.SetOrthoWidth(50.0f);
    }
    // The order matters. The undo records and the unfinished operation go first, while the seams
    // they may refer to still exist. The patterns are detached last, but before the members are
    // destroyed: the pattern vector is declared after the editor, so it dies first and would leave
    // the editor with dangling children.
    ~SewingGarment()
    {
        PatternEditor& e = editor.Get();
        int sync = -1;
        int saved = -1;
        e.RemoveNonAvatarRecords(sync, saved);
        e.StartOverOperation();
        Library& library = Library::Instance();
        // The loop walks the editor's list and erases from the library's, so its own range stays
        // intact. It is cleared only afterwards, when its pointers are already dead.
        for (SeamLinePair* pair : e.GetSeamLinePairs()) {
            std::erase(library.GetSeamLinePairs(), pair);
            // Any references still held are given back so that the count is zero when the pair is
            // deleted.
            while (pair->GetReferCount() > 0)
                pair->MinusRefer();
            delete pair;
        }
        e.GetSeamLinePairs().clear();
        e.GetPatterns().clear();
        for (auto& pattern : patterns)
            e.RemoveChild(pattern.get());
    }
    SewingGarment(const SewingGarment&) = delete;
    SewingGarment& operator=(const SewingGarment&) = delete;

    // The fixture owns the pattern and the editor gets only raw pointers. The returned reference
    // stays valid when more patterns are added, because the vector moves the unique pointers and
    // not the patterns.
    Pattern& Add(std::unique_ptr<Pattern> pattern)
    {
        pattern->UpdateGeometry(true);
        editor.Get().AddChild(pattern.get());
        editor.Get().GetPatterns().push_back(pattern.get());
        patterns.push_back(std::move(pattern));
        return *patterns.back();
    }
    // The square has its lower left corner at (x, 0) and its lines run counter-clockwise: 0 is the
    // bottom, 1 the right, 2 the top and 3 the left line.
    Pattern& AddSquare(float x, float side) { return Add(std::make_unique<Pattern>(Tandrel::Test::Square(x, 0, side))); }

    // One click of segment sewing at the point.
    void SegmentClick(const vec2& point, bool shift)
    {
        // The press receives no point and acts on what the hover has picked, so the hover has to
        // come first.
        editor.Get().HoverSegmentSewing(point, shift);
        editor.Get().PressSegmentSewing(shift);
    }
    bool FreeClick(const vec2& point, bool shift, bool doubleClick = false)
    {
        // The flag is set on every click, so a double-click does not carry over into the next one.
        editor.Get().SetDoubleClick(doubleClick);
        return editor.Get().PressFreeSewing(point, shift);
    }
    size_t MessageCount(const QString& text) const
    {
        size_t n = 0;
        for (const auto& message : messages.Messages())
            n += message.text == text ? 1 : 0;
        return n;
    }

    Tandrel::Test::RecordingMessageSink messages;
    Tandrel::Test::ScopedPatternEditor editor;
    std::vector<std::unique_ptr<Pattern>> patterns;
};

// Checks a side that begins and ends on the same line. A forward side runs from 0 to 1 with
// direction true, a backward one from 1 to 0 with direction false.
void ExpectSewingSpan(const SeamLine& side, const Shape2D& shape, const Line* line, float startT, float endT,
                      bool direction)
{
    EXPECT_EQ(side.m_pShape, &shape);
    EXPECT_EQ(side.m_pStartLine, line);
    EXPECT_EQ(side.m_pEndLine, line);
    EXPECT_FLOAT_EQ(side.m_StartT, startT);
    EXPECT_FLOAT_EQ(side.m_EndT, endT);
    EXPECT_EQ(side.m_Direction, direction);
}

TEST(PatternEditorSewing, SegmentSewingCommitsOneSelectedSeamAsOneUndoStep)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    Pattern& a = garment.AddSquare(0, 100);
    Pattern& b = garment.AddSquare(200, 100);

    garment.SegmentClick(vec2(103, 30), false);
    // Exactly halfway along the left line of b: the seam starts at its end.
    garment.SegmentClick(vec2(200, 50), false);

    ASSERT_EQ(editor.GetSeamLinePairs().size(), 1u);
    SeamLinePair& seam = *editor.GetSeamLinePairs()[0];
    // The right line of a runs upward, so the click at y 30 is 0.3 along it and the side runs
    // forward from the line's start.
    ExpectSewingSpan(seam.m_SideA, a, a.GetLines()[1], 0.0f, 1.0f, true);
    ExpectSewingSpan(seam.m_SideB, b, b.GetLines()[3], 1.0f, 0.0f, false);
    EXPECT_TRUE(seam.IsSelected());
    // This is the first colour of the table; the counter then stands at 1, which gives the next
    // seam the second colour.
    EXPECT_EQ(seam.m_SideA.m_Color, vec3(184.0f / 255.0f, 38.0f / 255.0f, 71.0f / 255.0f));
    EXPECT_EQ(editor.GetSeamCounter(), 1);
    EXPECT_EQ(editor.GetSeamLinePairs().GetPickedPair(), &seam);
    EXPECT_EQ(editor.GetSeamLinePairs().GetPickedSide(), &seam.m_SideB);
    EXPECT_TRUE(editor.GetPendingSeamLinePairs().empty());
    EXPECT_EQ(editor.GetSewingStep(), 0);
    ASSERT_EQ(editor.GetUndoStack().size(), 1u);
    EXPECT_EQ(editor.GetUndoStack().back()->GetUpdateLevel(), 7);
    EXPECT_TRUE(garment.messages.Messages().empty());

    // The reference to the seam is not used from here on, as undo takes the pair out of the list.
    editor.Undo();
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
    editor.Redo();
    EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
}

TEST(PatternEditorSewing, SidesThirtyTimesApartAreAbnormal)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    garment.AddSquare(0, 100);
    garment.AddSquare(300, 3);

    garment.SegmentClick(vec2(103, 30), false);
    // The point is 1 mm below the middle of the small square's bottom line. Its length of 3
    // against 100 is a ratio of about 33, beyond the limit of thirty.
    garment.SegmentClick(vec2(301.5f, -1), false);

    EXPECT_EQ(garment.MessageCount(kSewingAbnormal), 1u);
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
    EXPECT_TRUE(editor.GetUndoStack().empty());
    // The refusal also drops the pending pair, so the first side has to be chosen again.
    EXPECT_TRUE(editor.GetPendingSeamLinePairs().empty());
}

TEST(PatternEditorSewing, RefusedCommitLeavesTheSeamsAsTheyWere)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    garment.AddSquare(0, 100);
    garment.AddSquare(200, 100);
    garment.SegmentClick(vec2(103, 30), false);
    garment.SegmentClick(vec2(197, 30), false);
    ASSERT_EQ(editor.GetSeamLinePairs().size(), 1u);

    // The same two lines again, second side first.
    garment.SegmentClick(vec2(197, 30), false);
    garment.SegmentClick(vec2(103, 30), false);

    EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_EQ(editor.GetUndoStack().size(), 1u);
    ASSERT_EQ(garment.messages.Messages().size(), 1u);
    // Only the beginning is compared because the name of the seam follows it.
    EXPECT_TRUE(garment.messages.Messages()[0].text.startsWith(QStringLiteral("Seam is overlapped. Seam Name: ")));
    // A refused seam does not advance the counter and so uses up no colour.
    EXPECT_EQ(editor.GetSeamCounter(), 1);
    EXPECT_TRUE(editor.GetPendingSeamLinePairs().empty());
}

TEST(PatternEditorSewing, PointerOffTheShapesClearsWhatIsBeingChosen)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    garment.AddSquare(0, 100);
    // Hovering alone already creates a pending pair that holds just the candidate first side, so
    // leaving the shapes removes the whole pair.
    editor.HoverSegmentSewing(vec2(103, 30), false);
    ASSERT_EQ(editor.GetPendingSeamLinePairs().size(), 1u);
    editor.HoverSegmentSewing(vec2(500, 500), false);
    EXPECT_TRUE(editor.GetPendingSeamLinePairs().empty());

    garment.SegmentClick(vec2(103, 30), false);
    // With the first side fixed by a click, the bottom line of the same square becomes the
    // candidate second side.
    editor.HoverSegmentSewing(vec2(50, 3), false);
    ASSERT_EQ(editor.GetPendingSeamLinePairs().size(), 1u);
    EXPECT_NE(editor.GetPendingSeamLinePairs()[0]->m_SideB.m_pShape, nullptr);
    editor.HoverSegmentSewing(vec2(500, 500), false);
    ASSERT_EQ(editor.GetPendingSeamLinePairs().size(), 1u);
    // A null shape marks an empty side. Only the candidate is cleared; the side already clicked
    // stays.
    EXPECT_EQ(editor.GetPendingSeamLinePairs()[0]->m_SideB.m_pShape, nullptr);
    EXPECT_NE(editor.GetPendingSeamLinePairs()[0]->m_SideA.m_pShape, nullptr);
}

TEST(PatternEditorSewing, ShiftSewsOneFirstSideToSeveralInProportion)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    Pattern& a = garment.AddSquare(0, 100);
    Pattern& b = garment.AddSquare(200, 100);
    Pattern& c = garment.AddSquare(400, 100);
    // The commit below comes through the key handler, which is given only the key, so the editor
    // is put in the sewing mode beforehand.
    editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    garment.SegmentClick(vec2(103, 30), true);
    garment.SegmentClick(vec2(197, 30), true);
    garment.SegmentClick(vec2(397, 30), true);
    // The first click chooses the shared side and each later one adds a pair, so three clicks make
    // two pairs.
    ASSERT_EQ(editor.GetPendingSeamLinePairs().size(), 2u);
    // The same line again adds no pair.
    editor.HoverSegmentSewing(vec2(397, 60), true);
    EXPECT_EQ(editor.GetPendingSeamLinePairs().size(), 2u);

    // Letting go of Shift commits the set.
    editor.OnKeyRelease(Editor2D::kKeyShift);
    ASSERT_EQ(editor.GetSeamLinePairs().size(), 2u);
    const SeamLinePair& first = *editor.GetSeamLinePairs()[0];
    const SeamLinePair& second = *editor.GetSeamLinePairs()[1];
    EXPECT_EQ(first.m_SideB.m_pShape, &b);
    EXPECT_EQ(second.m_SideB.m_pShape, &c);
    EXPECT_EQ(first.m_SideA.m_pShape, &a);
    // The first side is shared out by the lengths of the second sides: 100 * 100 / (100 + 100) =
    // 50 for each seam.
    EXPECT_NEAR(first.m_SideA.GetLength(false), 50.0f, 1e-3f);
    EXPECT_NEAR(second.m_SideA.GetLength(false), 50.0f, 1e-3f);
    EXPECT_EQ(second.m_SideB.m_Color, PatternEditor::SeamColor(1));
    EXPECT_EQ(editor.GetSeamCounter(), 2);
    // Both seams belong to a single undo step, though each has its own colour and count.
    EXPECT_EQ(editor.GetUndoStack().size(), 1u);
}

TEST(PatternEditorSewing, SeamColoursCycleThroughTheTable)
{
    // No fixture is built here, so the test fills the colour table itself.
    FillInterfaceColors();
    const vec3 first(184.0f / 255.0f, 38.0f / 255.0f, 71.0f / 255.0f);
    EXPECT_EQ(PatternEditor::SeamColor(0), first);
    // The table repeats after 23 colours: 23 gives entry 0 again and 24 gives entry 1.
    EXPECT_EQ(PatternEditor::SeamColor(23), first);
    EXPECT_EQ(PatternEditor::SeamColor(24), PatternEditor::SeamColor(1));
    EXPECT_NE(PatternEditor::SeamColor(22), first);
}

TEST(PatternEditorSewing, FreeSidesSpanTheOutlineBetweenTheirClicks)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    Pattern& a = garment.AddSquare(0, 100);
    Pattern& b = garment.AddSquare(200, 100);
    EXPECT_TRUE(garment.FreeClick(vec2(20, -2), false));
    // Off the start's outline a press does nothing.
    EXPECT_FALSE(garment.FreeClick(vec2(250, -2), false));
    EXPECT_EQ(editor.GetDrawnPoints().size(), 1u);
    EXPECT_TRUE(garment.FreeClick(vec2(70, -2), false));
    EXPECT_TRUE(garment.FreeClick(vec2(270, -2), false));
    EXPECT_TRUE(garment.FreeClick(vec2(220, -2), false));

    ASSERT_EQ(editor.GetSeamLinePairs().size(), 1u);
    const SeamLinePair& seam = *editor.GetSeamLinePairs()[0];
    EXPECT_EQ(seam.m_SideA.m_pShape, &a);
    EXPECT_EQ(seam.m_SideB.m_pShape, &b);
    EXPECT_NEAR(seam.m_SideA.GetLength(false), 50.0f, 1e-3f);
    EXPECT_NEAR(seam.m_SideB.GetLength(false), 50.0f, 1e-3f);
    // The first side was clicked from 20 to 70, along the bottom line, and the second from 270
    // back to 220, against it.
    EXPECT_TRUE(seam.m_SideA.m_Direction);
    EXPECT_FALSE(seam.m_SideB.m_Direction);
}

TEST(PatternEditorSewing, ClosedOutlineKeepsTheFirstDirectionOpenOneFollowsThePointer)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    garment.AddSquare(0, 100);
    garment.Add(std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 300), vec2(100, 300), vec2(200, 300)},
                                          std::vector<int32_t>{0, 0, 0}, std::vector<uint32_t>{},
                                          std::vector<uint32_t>{}, false));

    ASSERT_TRUE(garment.FreeClick(vec2(50, -2), false));
    editor.HoverFreeSewing(vec2(40, -2), false);
    ASSERT_EQ(editor.GetPendingSeamLinePairs().size(), 1u);
    // The reference is kept across the hovers, which change the same pending pair in place. After
    // the restart below, the side is fetched anew.
    const SeamLine& closedSide = editor.GetPendingSeamLinePairs()[0]->m_SideA;
    EXPECT_FALSE(closedSide.m_Direction);
    editor.HoverFreeSewing(vec2(60, -2), false);
    // The backward direction was set by the move to 40. The point at 60 can still be reached that
    // way, round the rest of the outline.
    EXPECT_FALSE(closedSide.m_Direction);
    // Off the outline the end falls back onto the start.
    editor.HoverFreeSewing(vec2(50, 200), false);
    EXPECT_EQ(closedSide.GetLength(false), 0.0f);

    editor.StartOverOperation();
    ASSERT_TRUE(garment.FreeClick(vec2(100, 298), false));
    editor.HoverFreeSewing(vec2(60, 298), false);
    const SeamLine& openSide = editor.GetPendingSeamLinePairs()[0]->m_SideA;
    EXPECT_FALSE(openSide.m_Direction);
    editor.HoverFreeSewing(vec2(160, 298), false);
    // An open outline has no way round, so the direction has to turn when the pointer crosses the
    // start at x 100.
    EXPECT_TRUE(openSide.m_Direction);
}

TEST(PatternEditorSewing, DoubleClickOnAClosedOutlineSewsTheWholeOutline)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    garment.AddSquare(0, 100);
    garment.AddSquare(200, 100);
    ASSERT_TRUE(garment.FreeClick(vec2(50, -2), false));
    // Start and end are the same point, which could mean no length or the full outline; the
    // double-click decides for the full one.
    ASSERT_TRUE(garment.FreeClick(vec2(50, -2), false, true));
    ASSERT_TRUE(garment.FreeClick(vec2(250, -2), false));
    ASSERT_TRUE(garment.FreeClick(vec2(250, -2), false, true));

    ASSERT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_TRUE(editor.GetSeamLinePairs()[0]->m_SideA.IsWholeOutline(false));
    EXPECT_TRUE(editor.GetSeamLinePairs()[0]->m_SideB.IsWholeOutline(false));
    EXPECT_TRUE(garment.messages.Messages().empty());

    // Without the double-click the same second click spans nothing.
    ASSERT_TRUE(garment.FreeClick(vec2(50, -2), false));
    EXPECT_FALSE(garment.FreeClick(vec2(50, -2), false));
    EXPECT_EQ(garment.MessageCount(kSewingAbnormal), 1u);
    EXPECT_TRUE(editor.GetPendingSeamLinePairs().empty());
}

TEST(PatternEditorSewing, TypedFreeLengthClampsToTheOutlineAndNeedsAnOutlineLength)
{
    SewingGarment garment;
    PatternEditor& editor = garment.editor.Get();
    Pattern& open = garment.Add(std::make_unique<Pattern>(
        std::vector<vec2>{vec2(0, 300), vec2(100, 300), vec2(200, 300)}, std::vector<int32_t>{0, 0, 0},
        std::vector<uint32_t>{}, std::vector<uint32_t>{}, false));
    ASSERT_TRUE(garment.FreeClick(vec2(50, 298), false));
    ASSERT_EQ(editor.GetPendingSeamLinePairs().size(), 1u);
    // A copy, so that the refused call can be compared with the state before it.
    const SeamLine before = editor.GetPendingSeamLinePairs()[0]->m_SideA;

    editor.SetPickedShape(nullptr);
    // The length is laid along the picked shape's outline; with none picked the call fails and the
    // started side keeps its start and end.
    EXPECT_FALSE(editor.SetFreeSeamLineLength(vec2(0, 0), 30.0f, false));
    EXPECT_EQ(editor.GetDrawnPoints().size(), 1u);
    EXPECT_EQ(editor.GetPendingSeamLinePairs()[0]->m_SideA.m_EndT, before.m_EndT);

    editor.SetPickedShape(&open);
    EXPECT_TRUE(editor.SetFreeSeamLineLength(vec2(0, 0), 1000.0f, false));
    const SeamLine& side = editor.GetPendingSeamLinePairs()[0]->m_SideA;
    EXPECT_NEAR(side.GetLength(false), 150.0f, 1e-3f);
    // The typed length finishes the first side just as a second click would, and the second side
    // comes next.
    EXPECT_EQ(editor.GetSewingStep(), 1);
}

}  // namespace
