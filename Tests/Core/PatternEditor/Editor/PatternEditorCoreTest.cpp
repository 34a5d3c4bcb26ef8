/*
 * Checks the PatternEditor without a window or a GL context: its defaults, clearing, grid, modes,
 * locks, picking, selection, zoom and point conversion. Tests that need patterns build a
 * PatternEditorCoreScene, set the picked or band state by hand where a mouse would, call one
 * command and read the shapes, messages and undo stack. Simpler ones use a bare editor with an
 * AssertionRecorder in front of it. The Library is shared by the whole process, so what a test
 * puts there has to be taken out again before the next.
 */
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "WindowTools/PatternWindowEditClothWindowAction.h"
#include "WindowTools/SetSubLayerAction.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UnReShapeLockState.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// A garment record and an avatar-side record that only carry a name.
class PatternEditorCoreGarmentRecord : public UnReFunctionCloth {
public:
    PatternEditorCoreGarmentRecord(Editor2D* editor, std::string name)
        : UnReFunctionCloth(editor), m_name(std::move(name))
    {
    }
    // Undo and redo do the same thing, a swap of the sync flag, so stepping over such a record
    // changes no pattern.
    void Undo(Editor2D* editor) override { SwapSyncFlag(editor); }
    void Redo(Editor2D* editor) override { SwapSyncFlag(editor); }
    std::string m_name;
};

// Takes Undo and Redo from its base. What matters here is that base: clearing the editor keeps
// avatar records and drops garment records.
class PatternEditorCoreAvatarRecord : public UnReFunctionAvatar {
public:
    PatternEditorCoreAvatarRecord(Editor2D* editor, std::string name) : UnReFunctionAvatar(editor), m_name(std::move(name))
    {
    }
    std::string m_name;
};

// Gives the whole stack as one line, oldest record first, such as "a1 g1 a2 g2", with records
// already undone included. A record of an unexpected type appears as '?', so a comparison fails on
// it; an empty stack gives an empty string.
std::string PatternEditorCoreRecordNames(const Editor2D& editor)
{
    std::string names;
    for (const UnReFunction* record : editor.GetUndoStack()) {
        if (!names.empty())
            names += ' ';
        if (const auto* garment = dynamic_cast<const PatternEditorCoreGarmentRecord*>(record))
            names += garment->m_name;
        else if (const auto* avatar = dynamic_cast<const PatternEditorCoreAvatarRecord*>(record))
            names += avatar->m_name;
        else if (dynamic_cast<const UnReSelection*>(record) != nullptr)
            names += "selection";
        else if (dynamic_cast<const UnReShapeLockState*>(record) != nullptr)
            names += "lock";
        else
            names += '?';
    }
    return names;
}

// An editor that counts how often it abandons its operation.
class PatternEditorCoreCountingEditor : public PatternEditor {
public:
    // Counts first and then runs the base version, so the editor behaves as usual. A call from the
    // base class constructor would not reach this override, so construction adds nothing to the
    // count.
    void StartOverOperation() override
    {
        ++m_StartOvers;
        PatternEditor::StartOverOperation();
    }
    int m_StartOvers = 0;
};

// Two 100 mm squares side by side, the first with a 20 mm internal shape,
// listed in the editor; 1 mm per pixel.
struct PatternEditorCoreScene {
    // The members are built in this order, and it matters: the recorder is there before the
    // editor, and first exists before inner, which takes it as its parent.
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    Pattern* first = new Pattern(Tandrel::Test::Square(0, 0, 100));
    Pattern* second = new Pattern(Tandrel::Test::Square(200, 0, 100));
    Shape2D* inner = new Shape2D(Tandrel::Test::Square(40, 40, 20), first, true, false);

    PatternEditorCoreScene()
    {
        editor.GetCamera().SetViewportRect(0, 0, 1000, 1000);
        // 500 is half the visible width: 1000 mm across 1000 pixels give the 1 mm per pixel that
        // the distances in the tests rely on.
        editor.GetCamera().SetOrthoWidth(500.0f);
        // The internal shape is entered by hand as a child and in both shape lists, since no
        // editor command is there to do it.
        first->AddChild(inner);
        first->GetInternalShapes().push_back(inner);
        first->GetAllInternalShapes().push_back(inner);
        for (Pattern* pattern : {first, second}) {
            editor.AddChild(pattern);
            editor.GetPatterns().push_back(pattern);
        }
        // Under the scene root, as the window host hangs it: the document's
        // selection snapshots and unselect reach it there.
        Library::Instance().GetSceneRoot().AddChild(&editor);
        Library::Instance().UnselectAll();
    }
    // The editor leaves the shared root first. The non-avatar records go while the patterns they
    // may refer to still live, and each pattern is detached from the editor before it is deleted,
    // so the editor has no deleted child when it is destroyed afterwards.
    ~PatternEditorCoreScene()
    {
        Library::Instance().GetSceneRoot().RemoveChild(&editor);
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
        for (Pattern* pattern : {first, second}) {
            editor.RemoveChild(pattern);
            delete pattern;
        }
    }
    PatternEditorCoreScene(const PatternEditorCoreScene&) = delete;
    PatternEditorCoreScene& operator=(const PatternEditorCoreScene&) = delete;

    // Sets the state a drag would leave; nothing is selected until ApplyPickToSelection runs.
    void Band(float x0, float y0, float x1, float y1)
    {
        editor.SetRubberBandActive(true);
        editor.SetRubberBand({x0, y0, x1, y1});
    }
    // Picked positions are given in the shape's own coordinates, while the tests think in world
    // places such as (250, 0); the inverse world matrix leads from one to the other.
    static vec2 ToLocal(const Shape2D& shape, const vec2& world)
    {
        mat3 inverse;
        shape.GetInverseWorldMatrix(inverse);
        return inverse.TransformPoint2D(world);
    }
    // Counts points only, so a selected line does not show here.
    static int SelectedPoints(const Shape2D& shape)
    {
        int count = 0;
        for (const Point* point : shape.GetPoints())
            count += point->m_Selected ? 1 : 0;
        return count;
    }
};

// ---- Object and lifecycle -------------------------------------------------------------

TEST(PatternEditorCoreTest, StartsWithTheDocumentedDefaultsWithoutViewOrContext)
{
    // The recorder comes before the editor, so an assertion raised in the editor's constructor is
    // counted too.
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    EXPECT_EQ(editor.GetName(), QStringLiteral("2D Pattern Design"));
    EXPECT_EQ(editor.GetType(), 1);
    // 0xD5 is 0x80 + 0x40 + 0x10 + 0x04 + 0x01: both base-line bits, the picking points, one
    // marker bit and the texture bit. Later tests switch these bits one by one.
    EXPECT_EQ(static_cast<uint32_t>(editor.GetDisplayFlags()), 0xD5u);
    EXPECT_EQ(editor.GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_TRUE(editor.GetSnappingActive());
    EXPECT_FLOAT_EQ(editor.GetCamera().GetHalfWidth(), 1500.0f);
    EXPECT_EQ(editor.GetCamera().GetPosition(), vec3(0.0f, 1000.0f, 1000.0f));
    EXPECT_EQ(editor.GetView(), nullptr);
    EXPECT_FALSE(editor.HasGridList()) << "no GL list before the first paint";
    EXPECT_TRUE(editor.GetShowSeamLines());
    EXPECT_FALSE(editor.GetShowStitchLines());
    EXPECT_TRUE(editor.GetShowBaseLines());
    EXPECT_FLOAT_EQ(editor.GetGridDistanceMillimetres(), 10.0f);
    EXPECT_FLOAT_EQ(editor.GetArrowKeyStepMillimetres(), 10.0f);
    ASSERT_NE(editor.GetTempOutlineStitch(), nullptr);
    ASSERT_NE(editor.GetTempSeamStitchPair(), nullptr);
    EXPECT_EQ(messages.AssertionCount(), 0);
}

TEST(PatternEditorCoreTest, TheBasicPresetHasItsValuesAndIsListedOnce)
{
    Tandrel::Test::AssertionRecorder messages;
    // Two editors are built although one is read: the second must find the preset in the shared
    // library and not list it again.
    PatternEditor first;
    PatternEditor second;
    Library& library = Library::Instance();
    int listed = 0;
    for (const StitchProperty& preset : library.GetStitchPresets())
        listed += preset.GetPresetName() == QStringLiteral("Basic(default)") ? 1 : 0;
    EXPECT_EQ(listed, 1);

    const StitchProperty& basic = first.GetCurrentStitchProperty(true);
    EXPECT_EQ(basic.GetPresetName(), QStringLiteral("Basic(default)"));
    EXPECT_EQ(basic.m_TypeName, QStringLiteral("Basic"));
    // The property holds its lengths in the display unit. Converting them back to millimetres
    // keeps the expected values valid for whichever unit is set.
    EXPECT_NEAR(library.FromDisplayUnit(basic.GetOffset()), 3.17f, 1e-4f);
    EXPECT_NEAR(library.FromDisplayUnit(basic.GetStitchLength()), 2.31f, 1e-4f);
    EXPECT_NEAR(library.FromDisplayUnit(basic.GetThreadThickness()), 0.2f, 1e-4f);
    EXPECT_EQ(basic.GetSpiIndex(), 11);
    EXPECT_EQ(basic.GetCottonCountYarnIndex(), 56);
    EXPECT_EQ(basic.GetCottonCountPlyIndex(), 3);
    EXPECT_EQ(basic.GetTexIndex(), 18);
    EXPECT_EQ(basic.GetStitchOffsetIndex(), 3);
    EXPECT_EQ(first.GetTempOutlineStitch()->GetPresetName(), QStringLiteral("Basic(default)"));
}

TEST(PatternEditorCoreTest, ClearAllKeepsOnlyTheAvatarRecordsAndTwiceEqualsOnce)
{
    struct Case {
        int position;
        int expected;
    };
    // Stack [a1 g1 a2 g2]: the position follows the avatar record it was on.
    for (const Case& c : {Case{3, 1}, Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{-1, -1}}) {
        Tandrel::Test::AssertionRecorder messages;
        PatternEditor editor;
        editor.PushUndo(new PatternEditorCoreAvatarRecord(&editor, "a1"));
        editor.PushUndo(new PatternEditorCoreGarmentRecord(&editor, "g1"));
        editor.PushUndo(new PatternEditorCoreAvatarRecord(&editor, "a2"));
        editor.PushUndo(new PatternEditorCoreGarmentRecord(&editor, "g2"));
        // Four pushes leave the position at 3, and each undo lowers it by one.
        while (editor.GetCurrentStackPosition() > c.position)
            editor.Undo();
        // A copied pattern and a seam counter other than 0 are put in, so that the checks below
        // show the clearing at work and not a fresh editor's defaults.
        auto* copied = new Pattern(Tandrel::Test::Square(0, 0, 10));
        editor.GetClipboardPatterns().push_back(copied);
        editor.SetSeamCounter(5);

        editor.ClearAll();
        EXPECT_EQ(PatternEditorCoreRecordNames(editor), "a1 a2");
        EXPECT_EQ(editor.GetCurrentStackPosition(), c.expected) << "from position " << c.position;
        EXPECT_TRUE(editor.GetClipboardPatterns().empty());
        EXPECT_EQ(editor.GetSeamCounter(), 0);
        EXPECT_EQ(editor.GetEditMode(), PatternEditor::ModeEditPattern);
        EXPECT_EQ(Library::Instance().GetClothController(), nullptr);

        // The stack is [a1 a2] now, and the position has to stay on the same record. Mapping it
        // again as if garment records were still between would move it.
        editor.ClearAll();
        EXPECT_EQ(PatternEditorCoreRecordNames(editor), "a1 a2");
        EXPECT_EQ(editor.GetCurrentStackPosition(), c.expected);
        // Emptying makes a fresh default fabric that new patterns would take:
        // later tests in this process expect none.
        Library::Instance().ReleaseDefaultFabric();
    }
}

TEST(PatternEditorCoreTest, StartOverDropsPendingSeamsAndRenewsTheStitchPreviews)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    // The editor has to dispose of the pending seam itself; the test keeps no pointer to it.
    editor.GetPendingSeamLinePairs().push_back(new SeamLinePair());
    const OuterLineStitchShape2D* before = editor.GetTempOutlineStitch();
    editor.SetDrawnPoints({vec2(1, 1)});
    editor.StartOverOperation();
    EXPECT_TRUE(editor.GetPendingSeamLinePairs().empty());
    EXPECT_TRUE(editor.GetDrawnPoints().empty());
    ASSERT_NE(editor.GetTempOutlineStitch(), nullptr);
    // The preview is a new object and not the old one reset, so a pointer to it must not be kept
    // across a start-over.
    EXPECT_NE(editor.GetTempOutlineStitch(), before);
    EXPECT_EQ(editor.GetTempOutlineStitch()->GetPresetName(), QStringLiteral("Basic(default)"));
}

// ---- Grid and handles ------------------------------------------------------------------

TEST(PatternEditorCoreTest, SnapToGridRoundsHalfAwayFromZero)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    struct Case {
        float in;
        float out;
    };
    // The grid step is the default 10 mm. At -15 the rounding rule shows: adding a half and
    // rounding down would give -10, while rounding away from zero gives -20, the mirror image of
    // 15 to 20.
    for (const Case& c : {Case{-15, -20}, Case{15, 20}, Case{14.9f, 10}, Case{-14.9f, -10}, Case{0, 0}, Case{5, 10}}) {
        vec2 p(c.in, c.in);
        editor.SnapToGrid(p);
        EXPECT_FLOAT_EQ(p.x, c.out) << c.in;
        EXPECT_FLOAT_EQ(p.y, c.out) << c.in;
    }
}

TEST(PatternEditorCoreTest, GridDistanceIsClampedAndLinesFollowIt)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    Library& library = Library::Instance();
    // The setter takes display units, so the millimetre value is converted first. 0.05 mm is
    // raised to the minimum of 0.1 mm, and the line spacing is five times the distance: 0.5 mm
    // here, 100 mm for 20 mm below.
    editor.SetGridDistance(library.ToDisplayUnit(0.05f));
    EXPECT_FLOAT_EQ(editor.GetGridDistanceMillimetres(), 0.1f);
    EXPECT_FLOAT_EQ(editor.GetGridLineSpacing(), 0.5f);
    // Comparisons with NaN are false, so a plain range check could let it through and the grid
    // would have no usable spacing.
    editor.SetGridDistance(std::nanf(""));
    EXPECT_FLOAT_EQ(editor.GetGridDistanceMillimetres(), 0.1f) << "a value that is not a number takes the smallest distance";
    editor.SetGridDistance(library.ToDisplayUnit(20.0f));
    EXPECT_FLOAT_EQ(editor.GetGridLineSpacing(), 100.0f);
    EXPECT_TRUE(editor.IsGridListStale()) << "without a context the list waits for the first paint";
    // The arrow-key step has the same minimum: 0 would make the keys move nothing.
    editor.SetArrowKeyStep(library.ToDisplayUnit(0.0f));
    EXPECT_FLOAT_EQ(editor.GetArrowKeyStepMillimetres(), 0.1f);
}

TEST(PatternEditorCoreTest, HandleCodesFollowTheHandleOrder)
{
    // The nine codes are 1 to 9, each used once, so 0 remains free to mean no handle; the indices
    // just outside the range, -1 and 9, give it.
    const int expected[] = {2, 8, 3, 7, 5, 9, 4, 6, 1};
    for (int handle = 0; handle < 9; ++handle)
        EXPECT_EQ(Editor2D::HandleCode(handle), expected[handle]) << handle;
    EXPECT_EQ(Editor2D::HandleCode(-1), 0);
    EXPECT_EQ(Editor2D::HandleCode(9), 0);
}

// ---- Modes and locks --------------------------------------------------------------------

TEST(PatternEditorCoreTest, SettingTheSameModeAgainKeepsTheOperation)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditorCoreCountingEditor editor;
    // The editor starts in ModeEditPattern. Setting that mode again must not abandon a running
    // operation; only the real change below counts, and it counts once.
    editor.m_StartOvers = 0;
    editor.SetEditMode(PatternEditor::ModeEditPattern);
    EXPECT_EQ(editor.m_StartOvers, 0);
    editor.SetEditMode(PatternEditor::ModeAddPoint);
    EXPECT_EQ(editor.m_StartOvers, 1);
}

TEST(PatternEditorCoreTest, ClothVertexModesMakeTheirOwnAction)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    struct Case {
        int mode;
        int region;
        int pin;
    };
    // The tool before each switch holds both modifiers; a tool made anew
    // for the mode holds none, where one kept and retuned would keep them.
    // (Comparing addresses cannot tell: the new tool may take the freed one's.)
    constexpr int32_t kBothModifiers = ViewControlSettings::kShiftMask | ViewControlSettings::kCtrlMask;
    // Counted from 32, an odd mode has region 1 and the upper two modes have pin 1: 33 gives (1,
    // 0), 34 gives (0, 1).
    for (const Case& c : {Case{32, 0, 0}, Case{33, 1, 0}, Case{34, 0, 1}, Case{35, 1, 1}}) {
        // In the first round the editor holds no such tool yet and the cast gives null, so there
        // is nothing to press keys on.
        if (auto* held = dynamic_cast<PatternWindowEditClothWindowAction*>(editor.GetAction())) {
            int32_t cursor = 0;
            held->OnKeyPress(kBothModifiers, cursor);
        }
        editor.SetEditMode(c.mode);
        auto* action = dynamic_cast<PatternWindowEditClothWindowAction*>(editor.GetAction());
        ASSERT_NE(action, nullptr) << c.mode;
        // Built with the same arguments and never given a key, so its cursor is the one without
        // modifiers. A tool carried over from the last round would still show the cursor for both.
        const PatternWindowEditClothWindowAction fresh(c.region, c.pin, &editor.GetCamera());
        EXPECT_EQ(action->GetCursor(), fresh.GetCursor()) << c.mode;
        EXPECT_EQ(action->GetRegionKind(), c.region) << c.mode;
        EXPECT_EQ(action->GetPinMode(), c.pin) << c.mode;
        EXPECT_EQ(action->GetCamera(), &editor.GetCamera());
    }
    editor.SetEditMode(PatternEditor::ModeSetSubLayer);
    EXPECT_NE(dynamic_cast<SetSubLayerAction*>(editor.GetAction()), nullptr);
    // Plain editing has no action object, so callers must expect GetAction to return null.
    editor.SetEditMode(PatternEditor::ModeEditPattern);
    EXPECT_EQ(editor.GetAction(), nullptr);
}

TEST(PatternEditorCoreTest, ModesSetTheirDisplayBitsAndSeamSwitches)
{
    Tandrel::Test::AssertionRecorder messages;
    struct Case {
        int mode;
        uint32_t markers;  // bits 0x04 and 0x08
        bool seamLines;
        bool grainLines;
    };
    // Of these modes only 5 and 9 show seam lines and only 36 shows grain lines.
    const Case cases[] = {{0, 0xC, false, false},  {3, 0xC, false, false}, {5, 0x4, true, false},
                          {9, 0x4, true, false},   {11, 0x0, false, false}, {14, 0xC, false, false},
                          {16, 0xC, false, false}, {19, 0x4, false, false}, {36, 0x0, false, true}};
    for (const Case& c : cases) {
        // A new editor for each mode, so that no switch left by the mode before can decide the
        // result.
        PatternEditor editor;
        // Stitch lines are off by default; they are turned on first so that finding them off shows
        // the mode's doing.
        editor.SetShowStitchLines(true);
        editor.SetEditMode(c.mode);
        EXPECT_EQ(static_cast<uint32_t>(editor.GetDisplayFlags()) & 0xCu, c.markers) << c.mode;
        EXPECT_EQ(editor.GetShowSeamLines(), c.seamLines) << c.mode;
        EXPECT_FALSE(editor.GetShowStitchLines()) << c.mode;
        EXPECT_EQ(editor.HasDisplayBit(0x400), c.grainLines) << c.mode;
    }
}

TEST(PatternEditorCoreTest, PatternLockLeavesOnlyPatternCreationModes)
{
    struct Case {
        int mode;
        int after;
    };
    // Modes 15 and 0 are not allowed under a pattern lock and fall back to 7, while 3 and 9 stay.
    // The internal-shape lock below draws another line: it drives out 16 and 2 but leaves 15.
    for (const Case& c : {Case{15, 7}, Case{0, 7}, Case{3, 3}, Case{9, 9}}) {
        PatternEditorCoreScene scene;
        scene.editor.SetEditMode(c.mode);
        scene.editor.SetPatternLock(true);
        EXPECT_EQ(scene.editor.GetEditMode(), c.after) << c.mode;
    }
    for (const Case& c : {Case{16, 7}, Case{2, 7}, Case{15, 15}}) {
        PatternEditorCoreScene scene;
        scene.editor.SetEditMode(c.mode);
        scene.editor.SetInnerShapeLock(true);
        EXPECT_EQ(scene.editor.GetEditMode(), c.after) << c.mode;
    }
}

TEST(PatternEditorCoreTest, UndoingAPatternLockRestoresTheBitsAndEachShapesOwnFlag)
{
    PatternEditorCoreScene scene;
    PatternEditor& editor = scene.editor;
    // This flag makes the test tell two undo methods apart: unlocking every pattern would also
    // open the second one, while restoring each stored flag leaves it locked.
    scene.second->SetLocked(true);  // locked before the command
    editor.SetPatternLock(true);
    EXPECT_TRUE(editor.HasDisplayBit(0x100));
    // The lock sets bit 0x100 and clears the texture bit 0x01 together, so the record has to bring
    // back both.
    EXPECT_FALSE(editor.HasDisplayBit(0x01));
    EXPECT_TRUE(scene.first->IsLocked());
    EXPECT_EQ(PatternEditorCoreRecordNames(editor), "lock");

    editor.Undo();
    EXPECT_FALSE(editor.HasDisplayBit(0x100));
    EXPECT_TRUE(editor.HasDisplayBit(0x01));
    EXPECT_FALSE(scene.first->IsLocked());
    EXPECT_TRUE(scene.second->IsLocked()) << "a pattern locked before keeps its lock";

    editor.Redo();
    EXPECT_TRUE(scene.first->IsLocked());
    EXPECT_TRUE(editor.HasDisplayBit(0x100));
}

TEST(PatternEditorCoreTest, InnerShapeLockLocksTheInternalShapesOnly)
{
    PatternEditorCoreScene scene;
    // This lock sets its own bit 0x200 and reaches the inner shape but not the pattern around it.
    scene.editor.SetInnerShapeLock(true);
    EXPECT_TRUE(scene.inner->IsLocked());
    EXPECT_FALSE(scene.first->IsLocked());
    EXPECT_TRUE(scene.editor.HasDisplayBit(0x200));
    EXPECT_TRUE(scene.editor.HasDisplayBit(0x01)) << "the texture bit is the pattern lock's only";
}

TEST(PatternEditorCoreTest, EscapeLeavesPasteAndOtherwiseStartsOver)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditorCoreCountingEditor editor;
    editor.SetEditMode(PatternEditor::ModePaste);
    editor.CancelOperation();
    EXPECT_EQ(editor.GetEditMode(), PatternEditor::ModeEditPattern);
    // The mode changes above also start over, so the count is reset to see only the second cancel.
    // Outside paste mode that cancel keeps the mode and drops the drawn points.
    editor.m_StartOvers = 0;
    editor.SetDrawnPoints({vec2(1, 2)});
    editor.CancelOperation();
    EXPECT_EQ(editor.GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(editor.m_StartOvers, 1);
    EXPECT_TRUE(editor.GetDrawnPoints().empty());
}

// ---- Switches -------------------------------------------------------------------------------

TEST(PatternEditorCoreTest, DisplaySwitchesSetAndClearTheirBits)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    editor.SetDisplayBit(PatternEditor::kShowPickingPoints, false);
    EXPECT_FALSE(editor.HasDisplayBit(0x10));
    editor.SetDisplayBit(PatternEditor::kShowPickingPoints, true);
    EXPECT_TRUE(editor.HasDisplayBit(0x10));

    // One of the two base-line bits is removed beforehand, leaving 0x40 alone. A switch that
    // merely toggled the pair would turn 0x80 back on.
    editor.RemoveDisplayFlags(0x80);
    editor.SetShowBaseLines(false);
    EXPECT_FALSE(editor.GetShowBaseLines());
    EXPECT_EQ(static_cast<uint32_t>(editor.GetDisplayFlags()) & 0xC0u, 0u) << "both base-line bits go, also when only one was set";
    editor.SetShowBaseLines(true);
    EXPECT_EQ(static_cast<uint32_t>(editor.GetDisplayFlags()) & 0xC0u, 0xC0u);
}

TEST(PatternEditorCoreTest, ASizeSwitchWithoutSizeDataSaysSo)
{
    PatternEditorCoreScene scene;
    // The patterns have no size names yet, so there is no size 1 to switch to; the user gets one
    // message.
    scene.editor.SetCurrentSize(1);
    ASSERT_EQ(scene.messages.Messages().size(), 1u);
    EXPECT_EQ(scene.messages.Messages()[0].text, QStringLiteral("No size data."));
}

TEST(PatternEditorCoreTest, ASizeSwitchMovesOnlyPointsThatKeepThatSize)
{
    PatternEditorCoreScene scene;
    scene.editor.GetPatterns().SetSizeNames({QStringLiteral("S"), QStringLiteral("M")});
    Point* graded = scene.second->GetPoints()[0];
    // Entry i holds the place for size i. This point has entries for 0 and 1, so size 1 moves it
    // by (-10, -10).
    graded->m_SizePositions = {graded->m_Position, graded->m_Position - vec2(10, 10)};
    const vec2 gradedTo = graded->m_Position - vec2(10, 10);
    Point* ungraded = scene.second->GetPoints()[1];
    const vec2 ungradedAt = ungraded->m_Position;
    // The single entry is for size 0 and lies 5 mm off the current place, so using it by mistake
    // for size 1 would show as a move.
    ungraded->m_SizePositions = {ungradedAt + vec2(5, 5)};
    scene.editor.SetCurrentSize(1);
    EXPECT_EQ(graded->m_Position, gradedTo);
    EXPECT_EQ(ungraded->m_Position, ungradedAt) << "no position for size 1: it stays";
    EXPECT_TRUE(scene.messages.Messages().empty());
    scene.editor.GetPatterns().SetSizeNames({});
}

TEST(PatternEditorCoreTest, APointIsAddedOnlyAwayFromTheCorners)
{
    struct Case {
        float x;
        bool added;
    };
    // The distances are in millimetres from the corner at (200, 0): exactly 0.5 is still too
    // close, 0.6 is far enough.
    for (const Case& c : {Case{0.5f, false}, Case{0.6f, true}, Case{50.0f, true}}) {
        PatternEditorCoreScene scene;
        Line* bottom = scene.second->GetLines()[0];
        // The command needs all three pieces of picked state: the line and the local position on
        // the shape, and the shape on the editor.
        scene.second->SetPickedLine(bottom);
        scene.second->SetPickedPosition(PatternEditorCoreScene::ToLocal(*scene.second, vec2(200.0f + c.x, 0.0f)));
        scene.editor.SetPickedShape(scene.second);
        const size_t points = scene.second->GetPoints().size();
        EXPECT_EQ(scene.editor.AddPointOnPickedLine(), c.added) << c.x;
        EXPECT_EQ(scene.second->GetPoints().size(), points + (c.added ? 1u : 0u)) << "a corner, at " << c.x;
        // A refused point must leave no record, or the user would have an undo step that changes
        // nothing.
        EXPECT_EQ(scene.editor.GetUndoStack().size(), c.added ? 1u : 0u) << c.x;
    }
}

// ---- Picking and box selection ------------------------------------------------------------

TEST(PatternEditorCoreTest, HoveringEmptySpaceGivesTheModesCursor)
{
    struct Case {
        int mode;
        int cursor;
    };
    for (const Case& c : {Case{7, 13}, Case{10, 19}, Case{14, 25}, Case{19, 29}, Case{5, 29}}) {
        PatternEditorCoreScene scene;
        scene.editor.SetEditMode(c.mode);
        // Starts at a value no case expects, so a call that leaves the cursor unset is noticed.
        // The point (150, 500) is far above both squares.
        int cursor = -1;
        scene.editor.PickAt(vec2(150, 500), cursor, false);
        EXPECT_EQ(cursor, c.cursor) << c.mode;
        EXPECT_EQ(scene.editor.GetHoveredShape(), nullptr);
    }
}

TEST(PatternEditorCoreTest, HoveringAShapeGivesThePartsCursor)
{
    PatternEditorCoreScene scene;
    int cursor = -1;
    // Half a millimetre above the lower line is near enough to count as over it; the middle of the
    // square at (250, 50) is not near any line or point.
    scene.editor.PickAt(vec2(250, 0.5f), cursor, false);
    EXPECT_EQ(scene.editor.GetHoveredShape(), scene.second);
    EXPECT_EQ(cursor, 11) << "over a line";
    scene.editor.PickAt(vec2(250, 50), cursor, false);
    EXPECT_EQ(cursor, 12) << "inside, away from points and lines";
}

TEST(PatternEditorCoreTest, ABandSelectsWhatLiesInsideWithOneRecord)
{
    PatternEditorCoreScene scene;
    // The band reaches up to y = 30: it holds the two lower corners of the first square, stops
    // below the internal shape at y = 40 and ends before the second square at x = 200.
    scene.Band(-10, -10, 110, 30);
    scene.editor.ApplyPickToSelection(false);
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.first), 2);
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.second), 0);
    EXPECT_EQ(PatternEditorCoreRecordNames(scene.editor), "selection");

    // The same band gives the same selection, and a record is pushed only when the states before
    // and after differ.
    scene.editor.ApplyPickToSelection(false);
    EXPECT_EQ(PatternEditorCoreRecordNames(scene.editor), "selection") << "an unchanged selection pushes nothing";

    scene.editor.Undo();
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.first), 0);
}

TEST(PatternEditorCoreTest, ATinyBandOnlyClearsAndRecordsWhenSomethingWasSelected)
{
    PatternEditorCoreScene scene;
    // 0.05 mm is the size of a click that barely moved, so it counts as a click on nothing and not
    // as a band.
    scene.Band(50, 50, 50.05f, 50.05f);
    scene.editor.ApplyPickToSelection(false);
    EXPECT_EQ(PatternEditorCoreRecordNames(scene.editor), "") << "nothing selected before, nothing after";

    scene.second->GetPoints()[0]->m_Selected = true;
    // This tiny band does cover the first square's corner at the origin, which still stays
    // unselected. The point selected before is cleared, and that change is worth a record.
    scene.Band(0, 0, 0.05f, 0.05f);
    scene.editor.ApplyPickToSelection(false);
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.first), 0) << "a tiny band selects nothing";
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.second), 0);
    EXPECT_EQ(PatternEditorCoreRecordNames(scene.editor), "selection");
}

TEST(PatternEditorCoreTest, ABandLeavesLockedShapesOut)
{
    PatternEditorCoreScene scene;
    scene.inner->SetLocked(true);
    scene.second->SetLocked(true);
    // The band covers all three shapes, so only the locks can keep the inner shape and the second
    // square out.
    scene.Band(-10, -10, 400, 110);
    scene.editor.ApplyPickToSelection(false);
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.first), 4);
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.inner), 0);
    EXPECT_EQ(PatternEditorCoreScene::SelectedPoints(*scene.second), 0);
}

TEST(PatternEditorCoreTest, ShiftBandTogglesWhatItCovers)
{
    PatternEditorCoreScene scene;
    scene.first->GetPoints()[0]->m_Selected = true;
    // Both lower corners lie in the band: the one selected before goes off, the other goes on.
    scene.Band(-10, -10, 110, 30);
    scene.editor.ApplyPickToSelection(true);
    EXPECT_FALSE(scene.first->GetPoints()[0]->m_Selected);
    EXPECT_TRUE(scene.first->GetPoints()[1]->m_Selected);
}

TEST(PatternEditorCoreTest, SelectedShapesSkipLockedOnesAndPartsOfWholePatterns)
{
    PatternEditorCoreScene scene;
    // The inner shape is not listed beside its pattern, so a command that runs over the result
    // does not treat it twice.
    scene.first->Select();
    std::vector<Shape2D*> shapes;
    scene.editor.CollectSelectedShapes(shapes);
    EXPECT_EQ(shapes, std::vector<Shape2D*>{scene.first}) << "an entirely selected pattern stands for its parts";

    scene.first->Unselect();
    scene.inner->Select();
    // One selected point puts the pattern in the list, but it is not entirely selected, so the
    // inner shape now has to be listed for itself.
    scene.first->GetPoints()[0]->m_Selected = true;
    shapes.clear();
    scene.editor.CollectSelectedShapes(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape2D*>{scene.first, scene.inner}));

    scene.inner->SetLocked(true);
    shapes.clear();
    scene.editor.CollectSelectedShapes(shapes);
    EXPECT_EQ(shapes, std::vector<Shape2D*>{scene.first});
}

TEST(PatternEditorCoreTest, APressOnATransformHandlePicksTheSelection)
{
    PatternEditorCoreScene scene;
    scene.editor.SetEditMode(PatternEditor::ModeTransformShape);
    scene.second->Select();
    // The bounds are set by hand to the second square's box, since the handles are placed around
    // this box.
    BoundingRectangle& box = scene.editor.GetSelectionBounds();
    box.m_Min = vec2(200, 0);
    box.m_Max = vec2(300, 100);
    // Handle 0 sits 20 pixels outside the lower left corner: outside every shape.
    Element* picked = scene.editor.Pick(vec2(180, -20), 4.0f, false, 29, &scene.editor.GetCamera());
    EXPECT_EQ(picked, scene.second);
    // The corner is (200, 0), so 20 pixels outside it at 1 mm per pixel is (180, -20), right where
    // the press is. Index 0 has the handle code 2.
    EXPECT_EQ(scene.editor.GetHoverHandle(), 0);
    EXPECT_EQ(scene.editor.GetHoverHandlePosition(), 2);
}

TEST(PatternEditorCoreTest, PickedShapeOwnerIsThePatternOfAnInternalShape)
{
    PatternEditorCoreScene scene;
    // With no shape picked there is no owner, and callers must expect null. A pattern counts as
    // its own owner.
    EXPECT_EQ(scene.editor.FindPickedShapeOwner(), nullptr);
    scene.editor.SetPickedShape(scene.inner);
    EXPECT_EQ(scene.editor.FindPickedShapeOwner(), scene.first);
    scene.editor.SetPickedShape(scene.second);
    EXPECT_EQ(scene.editor.FindPickedShapeOwner(), scene.second);
}

TEST(PatternEditorCoreTest, ASplitPointTooNearALineEndIsRefused)
{
    PatternEditorCoreScene scene;
    scene.editor.SetPickedShape(scene.second);
    scene.second->SetPickedLine(scene.second->GetLines()[0]);
    // The line is 100 mm long, so 0.005 is 0.5 mm, the distance at which adding a point is refused
    // too; 0.0055 is 0.55 mm and passes.
    EXPECT_FALSE(scene.editor.SetPickedLineParameter(0.005f)) << "0.5 mm from the start";
    EXPECT_TRUE(scene.editor.SetPickedLineParameter(0.0055f));
    EXPECT_FLOAT_EQ(scene.second->GetPickedParameter(), 0.0055f);
}

// ---- Selection snapshots ----------------------------------------------------------------

TEST(PatternEditorCoreTest, SnapshotsOfDifferentLengthsAreDifferent)
{
    PatternEditorCoreScene scene;
    const ElementSelectionState shorter(scene.first, {true}, {false}, {}, {});
    const ElementSelectionState longer(scene.first, {true, false}, {false}, {}, {});
    // The shorter flags are the beginning of the longer ones, so a comparison over the common
    // length would call them equal. Both orders are tried because either list may set the length.
    EXPECT_FALSE(SelectionStatesEqual({longer}, {shorter}));
    EXPECT_FALSE(SelectionStatesEqual({shorter}, {longer}));
    EXPECT_TRUE(SelectionStatesEqual({}, {}));
    EXPECT_TRUE(SelectionStatesEqual({shorter}, {shorter}));
    // The flags agree but the elements differ, and that alone makes the states different.
    EXPECT_FALSE(SelectionStatesEqual({shorter}, {ElementSelectionState(scene.second, {true}, {false}, {}, {})}));
}

TEST(PatternEditorCoreTest, ASnapshotOfADeletedElementDiffers)
{
    PatternEditorCoreScene scene;
    auto* gone = new Pattern(Tandrel::Test::Square(500, 0, 10));
    // The flag lists are empty in both states, so the comparison can only go by the element, which
    // no longer exists on this side.
    const std::vector<ElementSelectionState> before = {ElementSelectionState(gone, {}, {}, {}, {})};
    delete gone;
    const std::vector<ElementSelectionState> after = {ElementSelectionState(scene.first, {}, {}, {}, {})};
    EXPECT_FALSE(SelectionStatesEqual(before, after));
}

// ---- Zoom ---------------------------------------------------------------------------------------

TEST(PatternEditorCoreTest, ZoomToShapesCentresWithATenMillimetreMargin)
{
    PatternEditorCoreScene scene;
    scene.editor.ZoomToAllPatterns();
    const Camera& camera = scene.editor.GetCamera();
    // The two squares span x 0 to 300 and y 0 to 100, so the centre is (150, 50) and the half
    // width is 150 plus the 10 mm margin, 160.
    EXPECT_FLOAT_EQ(camera.GetPosition().x, 150.0f);
    EXPECT_FLOAT_EQ(camera.GetPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(camera.GetHalfWidth(), 300.0f / 2.0f + 10.0f);

    const float halfWidth = camera.GetHalfWidth();
    scene.editor.ZoomToSelected();
    EXPECT_FLOAT_EQ(camera.GetHalfWidth(), halfWidth) << "nothing selected: the camera stays";
    // An empty list has no box to fit, so the camera must be left as it is.
    scene.editor.ZoomToShapes({});
    EXPECT_FLOAT_EQ(camera.GetHalfWidth(), halfWidth);
}

// ---- Point conversion ---------------------------------------------------------------------

TEST(PatternEditorCoreTest, MergingAtACornerKeepsASeamEndAtTheSamePlace)
{
    PatternEditorCoreScene scene;
    Shape2D& shape = *scene.second;
    LineList& lines = shape.GetLines();
    SeamLine sideA;
    sideA.ParametricLine::Set(&shape, lines[0], lines[2], 0.5f, 0.5f, true);
    SeamLine sideB;
    // Only there to make the seam complete; it lies on the other pattern, which the merge does not
    // touch.
    sideB.ParametricLine::Set(scene.first, scene.first->GetLines()[1], scene.first->GetLines()[1], 0.2f, 0.8f, true);
    auto* pair = new SeamLinePair(sideA, sideB);
    scene.editor.GetSeamLinePairs().push_back(pair);

    Point* corner = shape.GetPoints()[1];
    const vec2 cornerAt = corner->m_Position;
    const vec2 place = PatternEditorCoreScene::ToLocal(shape, vec2(250, 0));  // the middle of the first line
    corner->m_Selected = true;
    shape.SetPickedPoint(corner);
    scene.editor.ConvertPoint();
    for (const auto& message : scene.messages.Messages())
        ADD_FAILURE() << message.text.toStdString();

    ASSERT_EQ(shape.GetLines().size(), 3u);
    Line* joined = shape.GetLines()[0];
    EXPECT_EQ(joined->m_CurveType, kCurveSpline);
    EXPECT_EQ(pair->m_SideA.m_pStartLine, joined);
    vec2 nearest;
    float m = 0.0f;
    joined->FindNearestPoint(cornerAt, nearest, m);
    EXPECT_NEAR(pair->m_SideA.m_StartT, m / 2.0f, 1e-5f);
    vec2 start;
    joined->Evaluate(start, pair->m_SideA.m_StartT);
    // The spline bends away from the old straight line, so the start can only be near (250, 0),
    // not on it.
    EXPECT_LT(Distance(start, place), 15.0f) << "the seam still starts on the first half, near the old middle";

    // The pair is taken off the editor's list before it is deleted, so the editor is left with no
    // pointer to it.
    scene.editor.GetSeamLinePairs().clear();
    delete pair;
}

TEST(PatternEditorCoreTest, SplittingNearALineEndIsRefusedSilently)
{
    PatternEditorCoreScene scene;
    Shape2D& shape = *scene.second;
    Line* line = shape.GetLines()[0];
    shape.SetPickedLine(line);
    // 0.5 mm from the corner at (200, 0). Unlike a first polyline point outside the pattern, this
    // refusal shows no message: the return value is the only sign.
    shape.SetPickedPosition(PatternEditorCoreScene::ToLocal(shape, vec2(200.5f, 0.0f)));
    EXPECT_FALSE(scene.editor.SplitLineAtCurvePoints(&shape));
    EXPECT_EQ(shape.GetLines().size(), 4u);
    EXPECT_TRUE(scene.messages.Messages().empty());

    // From the middle of the line the split goes through and adds exactly one line and one point.
    shape.SetPickedPosition(PatternEditorCoreScene::ToLocal(shape, vec2(250.0f, 0.0f)));
    EXPECT_TRUE(scene.editor.SplitLineAtCurvePoints(&shape));
    EXPECT_EQ(shape.GetLines().size(), 5u);
    EXPECT_EQ(shape.GetPoints().size(), 5u);
}

TEST(PatternEditorCoreTest, ConvertingWithoutASelectedShapeDoesNothing)
{
    PatternEditorCoreScene scene;
    // With nothing selected the conversion must not push a record either.
    scene.editor.ConvertPoint();
    EXPECT_EQ(scene.second->GetLines().size(), 4u);
    EXPECT_TRUE(scene.editor.GetUndoStack().empty());
}

// ---- Empty editor ----------------------------------------------------------------------------

TEST(PatternEditorCoreTest, AnEmptyEditorWithoutWindowTakesEveryCommand)
{
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    // There is no pattern, view or context in this test. Most calls below are checked only by
    // returning and by raising no assertion, so a command that comes to rely on a view or a
    // pattern fails here.
    int cursor = 0;
    editor.PickAt(vec2(0, 0), cursor, true);
    editor.SetRubberBandActive(true);
    editor.ApplyPickToSelection(false);
    editor.ZoomToAllPatterns();
    editor.ZoomToSelected();
    editor.ConvertPoint();
    editor.RefreshPatterns();
    editor.DrawGrid();
    editor.EnsureGLResources();
    editor.UpdateAvatarSilhouette();
    editor.CancelOperation();
    // Locking and unlocking must also work when there is no shape whose flag could be stored.
    editor.SetPatternLock(true);
    editor.SetPatternLock(false);
    vec2 percent;
    vec2 size;
    editor.GetHandleScaleStatus(percent, size);
    EXPECT_FALSE(editor.AddPointOnPickedLine());
    EXPECT_FALSE(editor.SetPickedLineParameter(0.5f));
    EXPECT_FALSE(editor.CanEnterSeamLength());
    EXPECT_EQ(editor.FindPickedShapeOwner(), nullptr);
    // The search includes the editor itself, so it finds its own id even without children.
    EXPECT_EQ(editor.FindById(editor.GetId()), &editor);
    EXPECT_EQ(messages.AssertionCount(), 0);
}

}  // namespace
}  // namespace Tandrel
