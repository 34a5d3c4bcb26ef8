// The seam commands of the pattern window's menus and the edit of a
// committed seam line: what changes, what one undo step records, and what
// is refused.
#include "Common/InterfaceColors.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Squares a, b and c under a pattern editor whose camera makes one pixel
// one millimetre, and two committed seams: a's right line to b's left line
// (selected) and b's right line to c's left line. The test owns the seams.
class SeamCommandGarment {
public:
    // The three squares stand 100 apart, at x = 0, 200 and 400. Only ab is selected, so bc shows
    // whether a command on the selection reaches too far.
    SeamCommandGarment()
    {
        Camera& camera = editor.Get().GetCamera();
        camera.SetViewportRect(0, 0, 100, 100);
        camera.SetOrthoWidth(50.0f);
        for (float x : {0.0f, 200.0f, 400.0f}) {
            patterns.push_back(std::make_unique<Pattern>(Tandrel::Test::Square(x, 0, 100)));
            patterns.back()->UpdateGeometry(true);
            editor.Get().AddChild(patterns.back().get());
            editor.Get().GetPatterns().push_back(patterns.back().get());
        }
        ab = Sew(*patterns[0], *patterns[1]);
        bc = Sew(*patterns[1], *patterns[2]);
        ab->Select();
    }
    // The history is emptied first, while the seams and patterns still exist. Then the editor's
    // lists and children go: they hold plain pointers, and the editor is declared before the
    // vectors that own the objects, so it is destroyed after them and would be left with dangling
    // pointers.
    ~SeamCommandGarment()
    {
        int sync = -1;
        int saved = -1;
        editor.Get().RemoveNonAvatarRecords(sync, saved);
        editor.Get().StartOverOperation();
        editor.Get().GetSeamLinePairs().clear();
        editor.Get().GetPatterns().clear();
        for (auto& pattern : patterns)
            editor.Get().RemoveChild(pattern.get());
    }
    SeamCommandGarment(const SeamCommandGarment&) = delete;
    SeamCommandGarment& operator=(const SeamCommandGarment&) = delete;

    SeamLinePair* Sew(Pattern& left, Pattern& right)
    {
        seams.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair* pair = seams.back().get();
        pair->m_SideA.ParametricLine::Set(&left, left.GetLines()[1], left.GetLines()[1], 0.0f, 1.0f, true);
        pair->m_SideB.ParametricLine::Set(&right, right.GetLines()[3], right.GetLines()[3], 1.0f, 0.0f, false);
        editor.Get().GetSeamLinePairs().push_back(pair);
        return pair;
    }
    PatternEditor& Editor() { return editor.Get(); }
    size_t Records() { return editor.Get().GetUndoStack().size(); }

    Tandrel::Test::RecordingMessageSink messages;
    Tandrel::Test::ScopedPatternEditor editor;
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::unique_ptr<SeamLinePair>> seams;
    SeamLinePair* ab = nullptr;
    SeamLinePair* bc = nullptr;
};

// One row of the switch test: the command to run, how to read the switch it sets, the value
// expected on the selected seam afterwards, and the update level expected on the undo record it
// leaves.
struct SeamSwitchCase {
    const char* name;
    std::function<void(PatternEditor&)> command;
    std::function<bool(const SeamLinePair&)> state;
    bool after;
    int level;
};

TEST(PatternEditorSeamCommands, SelectedSwitchesChangeOnlyWhatDiffersInOneStep)
{
    const std::vector<SeamSwitchCase> cases = {
        {"hide seam lines", [](PatternEditor& e) { e.ShowSelectedSeamLines(false); },
         [](const SeamLinePair& p) { return p.IsSeamLineShown(); }, false, 0},
        {"show seams", [](PatternEditor& e) { e.ShowSelectedSeams(true); },
         [](const SeamLinePair& p) { return p.m_SeamShown; }, true, 5},
        {"deactivate", [](PatternEditor& e) { e.ActivateSelectedSeamLines(false); },
         [](const SeamLinePair& p) { return p.IsActive(); }, false, 0},
    };
    for (const SeamSwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh garment for each row, so the record count starts at zero and ab is selected
        // again.
        SeamCommandGarment garment;
        // Read from ab but also compared with bc below, which works because both seams are made
        // the same way and start with equal switches.
        const bool before = c.state(*garment.ab);
        c.command(garment.Editor());
        EXPECT_EQ(c.state(*garment.ab), c.after);
        EXPECT_EQ(c.state(*garment.bc), before) << "an unselected seam keeps its switch";
        ASSERT_EQ(garment.Records(), 1u);
        EXPECT_EQ(garment.Editor().GetUndoStack().back()->GetUpdateLevel(), c.level);

        // The second run asks for the value ab already has, so the count must stay at 1.
        c.command(garment.Editor());
        EXPECT_EQ(garment.Records(), 1u) << "nothing changed, nothing recorded";

        garment.Editor().Undo();
        EXPECT_EQ(c.state(*garment.ab), before);
        garment.Editor().Redo();
        EXPECT_EQ(c.state(*garment.ab), c.after);
    }
}

TEST(PatternEditorSeamCommands, AllSeamsCommandsRecordNothingWhenAllAreOnAlready)
{
    SeamCommandGarment garment;
    garment.Editor().ShowAllSeamLines();
    garment.Editor().ActivateAllSeamLines();
    EXPECT_EQ(garment.Records(), 0u);

    // Switched off directly on the seam, not through a command, so the two records counted at the
    // end come from the two commands alone. One seam that differs is enough for a record, as ab is
    // still on.
    garment.bc->SetActive(false);
    garment.bc->SetSeamLineShown(false);
    garment.Editor().ActivateAllSeamLines();
    garment.Editor().ShowAllSeamLines();
    EXPECT_TRUE(garment.bc->IsActive());
    EXPECT_TRUE(garment.bc->IsSeamLineShown());
    EXPECT_EQ(garment.Records(), 2u);
}

TEST(PatternEditorSeamCommands, TwoReversalsAreTwoStepsBackToTheFirstDirection)
{
    SeamCommandGarment garment;
    // A copy, not a reference: the reversals change the side in place, and the checks need its
    // values from before.
    const SeamLine first = garment.ab->m_SideA;
    garment.Editor().ReverseSelectedSeamLines();
    EXPECT_EQ(garment.ab->m_SideA.m_Direction, !first.m_Direction);
    EXPECT_EQ(garment.ab->m_SideA.m_pStartLine, first.m_pEndLine);
    EXPECT_FALSE(garment.ab->m_SideB.m_Direction) << "the second side keeps its direction";
    EXPECT_TRUE(garment.bc->m_SideA.m_Direction);
    // Reversing again brings the start parameter from 1 back to 0, but it is recorded as a second
    // step and does not cancel the first.
    garment.Editor().ReverseSelectedSeamLines();
    EXPECT_EQ(garment.ab->m_SideA.m_Direction, first.m_Direction);
    EXPECT_FLOAT_EQ(garment.ab->m_SideA.m_StartT, first.m_StartT);
    ASSERT_EQ(garment.Records(), 2u);
    EXPECT_EQ(garment.Editor().GetUndoStack().back()->GetUpdateLevel(), 7);

    // One undo takes back only the second reversal, so the side is reversed again.
    garment.Editor().Undo();
    EXPECT_EQ(garment.ab->m_SideA.m_Direction, !first.m_Direction);
}

TEST(PatternEditorSeamCommands, ConnectedCommandsAndQueriesFollowThePickedPattern)
{
    SeamCommandGarment garment;
    PatternEditor& editor = garment.Editor();
    // With no picked pattern the commands do nothing and all three queries answer false. A false
    // from the "all active" query therefore does not mean that the seams are inactive.
    editor.SetPickedShape(nullptr);
    editor.ActivateSeamLinesOfPickedPattern(false);
    editor.ShowSeamLinesOfPickedPattern(false);
    EXPECT_EQ(garment.Records(), 0u);
    EXPECT_FALSE(editor.AreConnectedSeamsAllActive());
    EXPECT_FALSE(editor.AreConnectedSeamsAllInactive());
    EXPECT_FALSE(editor.IsFirstConnectedSeamLineShown());

    // c is sewn only by bc.
    editor.SetPickedShape(garment.patterns[2].get());
    EXPECT_TRUE(editor.AreConnectedSeamsAllActive());
    EXPECT_FALSE(editor.AreConnectedSeamsAllInactive());
    EXPECT_TRUE(editor.IsFirstConnectedSeamLineShown());
    editor.ActivateSeamLinesOfPickedPattern(false);
    editor.ShowSeamLinesOfPickedPattern(false);
    EXPECT_FALSE(garment.bc->IsActive());
    EXPECT_TRUE(garment.ab->IsActive());
    EXPECT_TRUE(editor.AreConnectedSeamsAllInactive());
    EXPECT_FALSE(editor.IsFirstConnectedSeamLineShown());
    EXPECT_EQ(garment.Records(), 2u);

    // b is sewn by both: mixed.
    editor.SetPickedShape(garment.patterns[1].get());
    // ab is still active and bc is not, so neither "all" query holds. The shown query is true
    // because ab, whose line is still shown, comes before bc in the seam list.
    EXPECT_FALSE(editor.AreConnectedSeamsAllActive());
    EXPECT_FALSE(editor.AreConnectedSeamsAllInactive());
    EXPECT_TRUE(editor.IsFirstConnectedSeamLineShown());
}

// The edited side is a's right line (whole, along the outline), its end
// grabbed; the working copy starts equal to it.
void SeamEditGrab(SeamCommandGarment& garment, int32_t hit)
{
    PatternEditor& editor = garment.Editor();
    // A hit of 1 grabs the start of the side and 2 grabs its end, as the length tests below rely
    // on.
    editor.GetSeamLinePairs().SetCurrent(garment.ab, &garment.ab->m_SideA, hit);
    // The working copy is reset first because the next assignment goes through the base class and
    // copies only the ParametricLine part. Without the reset, whatever SeamLine adds would carry
    // over from an earlier grab.
    editor.GetDrawnSeamLine() = SeamLine();
    static_cast<ParametricLine&>(editor.GetDrawnSeamLine()) = garment.ab->m_SideA;
    editor.SetPickedShape(garment.patterns[0].get());
}

TEST(PatternEditorSeamEdit, TypedLengthMovesTheGrabbedEndAndIsOneStep)
{
    SeamCommandGarment garment;
    PatternEditor& editor = garment.Editor();
    SeamEditGrab(garment, 2);
    // The point lies 3 mm outside a's right line at x = 100. The outline is 400 long and the side
    // starts 100 along it, at 0.25. Cutting the length to 50 leaves that start alone and brings
    // the end from 0.5 to 0.375.
    ASSERT_TRUE(editor.SetEditedSeamLineLength(vec2(103, 50), 50.0f));
    EXPECT_NEAR(garment.ab->m_SideA.GetLength(false), 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(garment.ab->m_SideA.GetStartParameter(false), 0.25f);
    ASSERT_EQ(garment.Records(), 1u);
    EXPECT_EQ(editor.GetUndoStack().back()->GetUpdateLevel(), 7);
    editor.Undo();
    EXPECT_NEAR(garment.ab->m_SideA.GetLength(false), 100.0f, 1e-3f);

    // The start grabbed: the end stays.
    SeamEditGrab(garment, 1);
    // The same point with another length gives 80, so the typed value decides the length. The end
    // stays at 200 of 400, which is 0.5, and the start moves to 120 of 400, which is 0.3.
    ASSERT_TRUE(editor.SetEditedSeamLineLength(vec2(103, 50), 80.0f));
    EXPECT_NEAR(garment.ab->m_SideA.GetLength(false), 80.0f, 1e-3f);
    EXPECT_FLOAT_EQ(garment.ab->m_SideA.GetEndParameter(false), 0.5f);
    EXPECT_TRUE(garment.messages.Messages().empty());
}

TEST(PatternEditorSeamEdit, TypedLengthBeyondTheOutlineSewsTheWholeOutline)
{
    SeamCommandGarment garment;
    SeamEditGrab(garment, 2);
    // The outline is only 400 long, so a length of 10000 cannot fit. The call still succeeds and
    // the side ends up covering the outline once.
    ASSERT_TRUE(garment.Editor().SetEditedSeamLineLength(vec2(103, 50), 10000.0f));
    EXPECT_TRUE(garment.ab->m_SideA.IsWholeOutline(false));
}

TEST(PatternEditorSeamEdit, PointAwayFromTheOutlineKeepsTheLengthButCommits)
{
    SeamCommandGarment garment;
    SeamEditGrab(garment, 2);
    // This point is 50 mm from the right line, against 3 mm in the tests above. The typed 30 has
    // no effect, yet the call returns true and leaves an undo record for an unchanged side.
    ASSERT_TRUE(garment.Editor().SetEditedSeamLineLength(vec2(150, 50), 30.0f));
    EXPECT_NEAR(garment.ab->m_SideA.GetLength(false), 100.0f, 1e-3f);
    EXPECT_EQ(garment.Records(), 1u);
}

TEST(PatternEditorSeamEdit, NoOutlineLengthOrNoDragChangesNothing)
{
    SeamCommandGarment garment;
    PatternEditor& editor = garment.Editor();
    SeamEditGrab(garment, 2);
    // Clearing the picked shape after the grab is enough to have both calls refused, even though
    // the current seam and the working copy are still set.
    editor.SetPickedShape(nullptr);
    EXPECT_FALSE(editor.SetEditedSeamLineLength(vec2(103, 50), 50.0f));
    EXPECT_FALSE(editor.CommitSeamLineEdit(vec2(0, 0)));
    EXPECT_NEAR(garment.ab->m_SideA.GetLength(false), 100.0f, 1e-3f);
    EXPECT_EQ(garment.Records(), 0u);
}

TEST(PatternEditorSeamEdit, AbnormalEditIsUndoneAtOnce)
{
    SeamCommandGarment garment;
    PatternEditor& editor = garment.Editor();
    SeamEditGrab(garment, 2);
    // Three millimetres against the other side's hundred.
    editor.GetDrawnSeamLine().SetEnd(false, editor.GetDrawnSeamLine().m_pStartLine, 0.03f);
    // True does not mean that the edit was kept: the commit reports the message, puts the side
    // back to 100 and leaves no record in the history.
    EXPECT_TRUE(editor.CommitSeamLineEdit(vec2(1, 0)));
    ASSERT_EQ(garment.messages.Messages().size(), 1u);
    EXPECT_EQ(garment.messages.Messages()[0].text, QStringLiteral("Abnormal seam connection."));
    EXPECT_NEAR(garment.ab->m_SideA.GetLength(false), 100.0f, 1e-3f);
    EXPECT_EQ(garment.Records(), 0u);
}

}  // namespace
