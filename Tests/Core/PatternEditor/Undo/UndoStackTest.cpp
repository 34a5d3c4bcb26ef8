/*
 * Exercises the undo stack of the editors: pushing, undoing, redoing, refusing while a mouse
 * button is held, replaying ranges, grouping synchronisation records, and tracking the saved and
 * synchronised positions. Logging probe records and an editor with a scripted synchronisation
 * write into one shared log, which a table of cases compares with the expected calls. Further
 * tests use small records that really change shapes, to check topstitches, panel refreshes, update
 * levels and who frees a created point. A stack position is the index of the last applied record,
 * so -1 means that none is applied.
 */
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "Avatar/Avatar.h"
#include "Avatar/HeightMeasure.h"
#include "Core/GarmentUndoFixture.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/PrintedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// What the probe records and the editor did, in call order.
using UndoStackLog = std::vector<std::string>;

// A garment (or, with avatar, avatar-side) record that logs its calls.
class UndoStackProbe : public UnReFunctionCloth {
public:
    // The log is kept by reference, so it must outlive the record, and so the editor whose stack
    // holds it.
    UndoStackProbe(Editor2D* editor, std::string name, UndoStackLog& log, int level = 0, bool startsSync = false)
        : UnReFunctionCloth(editor), m_name(std::move(name)), m_log(log), m_level(level), m_startsSync(startsSync)
    {
    }
    void Undo(Editor2D* editor) override
    {
        // This override replaces the base body, so it has to exchange the synchronisation flag
        // itself, as the other overriding records here do.
        SwapSyncFlag(editor);
        m_log.push_back("undo " + m_name);
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        m_log.push_back("redo " + m_name);
    }
    int GetUpdateLevel() const override { return m_level; }
    // True makes the record the opening of a synchronisation group, which single user steps take
    // whole and range replays leave out.
    bool StartsSynchronisation() const override { return m_startsSync; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    UndoStackLog& m_log;
    int m_level;
    bool m_startsSync;
};

// Takes no log and overrides neither Undo nor Redo, so it shows up in the list of names but adds
// no line of its own to the calls.
class UndoStackAvatarProbe : public UnReFunctionAvatar {
public:
    UndoStackAvatarProbe(Editor2D* editor, std::string name) : UnReFunctionAvatar(editor), m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// A pattern editor whose cloth rebuild answers as the test says.
class UndoStackEditor : public PatternEditor {
public:
    explicit UndoStackEditor(UndoStackLog& log) : m_log(log) {}
    // Ignores both arguments and answers with m_syncResult. Only a success marks the stack
    // synchronised, so after a failure the editor sees an unsynchronised stack.
    bool Synchronize(bool, bool) override
    {
        m_log.push_back(m_syncResult ? "sync" : "sync failed");
        if (m_syncResult)
            MarkSynchronized();
        return m_syncResult;
    }
    void StartOverOperation() override { m_log.push_back("start over"); }

    bool m_syncResult = true;

private:
    UndoStackLog& m_log;
};

// The 2D view's held mouse buttons, for the undo refusal.
class UndoStackView : public View2DBase {
public:
    // The value is a set of bits: 1 is the left button, 2 the right and 4 the middle one, so 3
    // means left and right together.
    int GetHeldMouseButtons() const override { return m_held; }
    int m_held = 0;
};

class UndoStackFrame : public MainFrameBase {
public:
    View2DBase* GetView2D() override { return &m_view; }
    UndoStackView m_view;
};

// Lists the records from the bottom of the stack up, including undone ones that still lie above
// the current position. A record that is neither kind of probe, such as a plain closing mark,
// appears as a question mark.
std::string UndoStackNames(const Editor2D& editor)
{
    std::string names;
    for (const UnReFunction* record : editor.GetUndoStack()) {
        if (!names.empty())
            names += ' ';
        if (const auto* probe = dynamic_cast<const UndoStackProbe*>(record))
            names += probe->Name();
        else if (const auto* avatar = dynamic_cast<const UndoStackAvatarProbe*>(record))
            names += avatar->Name();
        else
            names += '?';
    }
    return names;
}

std::string UndoStackPrinted(const Editor2D& editor)
{
    return Tandrel::Test::PrintedText([&editor](FILE* file) { editor.PrintUndoHistory(file); });
}

std::string UndoStackPrinted(const UnReFunction& record)
{
    FILE* file = std::tmpfile();
    record.Print(file);
    // The same stream is written and then read, which needs a repositioning in between; without it
    // the read would not start at the text just printed.
    std::rewind(file);
    std::string text;
    char buffer[256];
    // A line longer than the buffer arrives in several pieces, and appending them joins it again.
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        text += buffer;
    std::fclose(file);
    return text;
}

struct UndoStackFixture {
    // Declared ahead of the editor and therefore destroyed after it, because the editor and the
    // probes on its stack refer to this log.
    UndoStackLog log;
    UndoStackEditor editor{log};
    UndoStackFrame frame;

    UndoStackFixture() { Library::Instance().SetMainFrame(&frame); }
    ~UndoStackFixture()
    {
        // The Library outlives the fixture, so the pointer to the frame is withdrawn while the
        // frame still exists. The buttons are reset too, or a case that holds one in the 3D window
        // would make later cases refuse undo.
        Library::Instance().SetMainFrame(nullptr);
        Library::Instance().SetCurrentMouseButtons(0);
    }

    void Push(const std::string& name, int level = 0) { editor.PushUndo(new UndoStackProbe(&editor, name, log, level)); }
    void PushAvatar(const std::string& name) { editor.PushUndo(new UndoStackAvatarProbe(&editor, name)); }
    std::string Calls() const
    {
        std::string calls;
        for (const std::string& call : log)
            calls += (calls.empty() ? "" : ", ") + call;
        return calls;
    }
};

// One row: a scenario to run on a fresh fixture, then the names left on the stack, the position,
// and the joined calls. The undone records stay in the names, so "r1" with position -1 is a record
// waiting to be redone.
struct UndoStackCase {
    const char* name;
    std::function<void(UndoStackFixture&)> run;
    const char* stack;
    int position;
    // The calls the run made after the log was last cleared.
    const char* calls;
};

const UndoStackCase kUndoStackCases[] = {
    {"push push undo push drops the undone record",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.Push("r2");
         // The position goes from 1 back to 0, leaving r2 undone above it. The next push removes
         // r2 and lands at 1. Clearing the log in between shows that dropping a record runs
         // neither its undo nor its redo.
         f.editor.Undo();
         f.log.clear();
         f.Push("r3");
     },
     "r1 r3", 1, ""},
    {"undo on an empty stack calls nothing",
     [](UndoStackFixture& f) { f.editor.Undo(); }, "", -1, ""},
    {"undo below the first record calls nothing",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.editor.Undo();
         f.log.clear();
         f.editor.Undo();
     },
     "r1", -1, ""},
    {"redo at the top calls nothing",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.editor.Redo();
     },
     "r1", 0, ""},
    {"undo and redo run the record, then start over",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.editor.Undo();
         f.editor.Redo();
     },
     "r1", 0, "undo r1, start over, redo r1, start over"},
    {"a push whose synchronisation fails is taken back",
     [](UndoStackFixture& f) {
         // The push asks for a synchronisation, which fails, so the editor undoes r1 itself. The
         // record is not deleted: it remains on the stack with the position back at -1.
         f.editor.SetSyncOn(true);
         f.editor.m_syncResult = false;
         f.Push("r1", 6);
     },
     // Trying again would only repeat the failure's message: sync stays off.
     "r1", -1, "sync failed, undo r1, start over"},
    {"a synchronising push keeps the record",
     [](UndoStackFixture& f) {
         // A successful synchronisation is the only call: the push neither runs the record's redo
         // nor starts over.
         f.editor.SetSyncOn(true);
         f.Push("r1", 6);
     },
     "r1", 0, "sync"},
    {"a select drag refuses undo and redo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.Push("r2");
         // One undo leaves the position at 0, with r1 available to undo and r2 available to redo.
         // Both attempts below could otherwise run, so the empty log is due to the drag alone.
         f.editor.Undo();
         f.log.clear();
         f.editor.SetSelectButtonDown(true);
         f.editor.Undo();
         f.editor.Redo();
     },
     "r1 r2", 0, ""},
    {"a pan drag refuses undo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.editor.SetPanButtonDown(true);
         f.editor.Undo();
     },
     "r1", 0, ""},
    {"a popup drag refuses redo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.editor.Undo();
         f.log.clear();
         f.editor.SetPopupButtonDown(true);
         f.editor.Redo();
     },
     "r1", -1, ""},
    {"a held left button refuses undo only",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.Push("r2");
         f.editor.Undo();
         f.log.clear();
         // The undo is refused at position 0, and the redo right after it goes through with the
         // button still held, moving the position to 1.
         f.frame.m_view.m_held = 1;
         f.editor.Undo();
         f.editor.Redo();
     },
     "r1 r2", 1, "redo r2, start over"},
    {"a held right button refuses undo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.frame.m_view.m_held = 2;
         f.editor.Undo();
     },
     "r1", 0, ""},
    {"a held middle button refuses undo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.frame.m_view.m_held = 4;
         f.editor.Undo();
     },
     "r1", 0, ""},
    {"a left button held in the 3D window refuses undo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         // These buttons are read from the Library and not from the 2D view, whose own mask stays
         // 0 here.
         Library::Instance().SetCurrentMouseButtons(1);
         f.editor.Undo();
     },
     "r1", 0, ""},
    {"a middle button held in the 3D window refuses undo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         Library::Instance().SetCurrentMouseButtons(4);
         f.editor.Undo();
     },
     "r1", 0, ""},
    {"two held buttons do not refuse undo",
     [](UndoStackFixture& f) {
         f.Push("r1");
         // The mask 3 is neither 1, 2 nor 4. The refusal applies to a single held button, so this
         // undo runs.
         f.frame.m_view.m_held = 3;
         f.editor.Undo();
     },
     "r1", -1, "undo r1, start over"},
    {"range replays skip the synchronisation record",
     [](UndoStackFixture& f) {
         f.Push("r1");
         f.editor.PushUndo(new UndoStackProbe(&f.editor, "sync", f.log, 7, true));
         f.Push("r3");
         // The bounds are inclusive and walked downwards: 2 is undone, 1 is passed over because it
         // starts a synchronisation, and 0 is undone. The redo walks up the same way. The replay
         // does not move the position, which stays at 2.
         f.editor.UndoRange(2, 0, false);
         f.editor.RedoRange(0, 2, false);
     },
     "r1 sync r3", 2, "undo r3, undo r1, redo r1, redo r3"},
    {"heavy range replays run only records above level 5",
     [](UndoStackFixture& f) {
         f.Push("light", 5);
         f.Push("heavy", 6);
         // With the last argument true a record takes part only if its level is above 5, so the 5
         // is passed over and the 6 runs in both directions.
         f.editor.UndoRange(1, 0, true);
         f.editor.RedoRange(0, 1, true);
     },
     "light heavy", 1, "undo heavy, redo heavy"},
};

class UndoStackTableTest : public ::testing::TestWithParam<UndoStackCase> {};

TEST_P(UndoStackTableTest, LeavesTheStackPositionAndCalls)
{
    const UndoStackCase& c = GetParam();
    UndoStackFixture fixture;
    c.run(fixture);
    EXPECT_EQ(UndoStackNames(fixture.editor), c.stack);
    EXPECT_EQ(fixture.editor.GetCurrentStackPosition(), c.position);
    EXPECT_EQ(fixture.Calls(), c.calls);
    // The applied state follows the position.
    const auto& stack = fixture.editor.GetUndoStack();
    // The cast keeps the comparison signed. With an unsigned index a position of -1 would turn
    // into the largest value, and every record would be expected to be applied.
    for (size_t i = 0; i < stack.size(); ++i)
        EXPECT_EQ(stack[i]->IsApplied(), static_cast<int>(i) <= c.position) << "record " << i;
}

// The test framework accepts only letters, digits and underscores in these names, so spaces and
// commas become underscores. Names must still differ after the replacement, which matters when
// adding a row.
INSTANTIATE_TEST_SUITE_P(Stack, UndoStackTableTest, ::testing::ValuesIn(kUndoStackCases),
                         [](const ::testing::TestParamInfo<UndoStackCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// A record whose undo and redo stretch a shape to twice or half its size.
class UndoStackStretch : public UnReFunctionCloth {
public:
    // Undo doubles and redo halves, so the two cancel out. Constructing or pushing the record
    // changes nothing, and the first undo is what makes the shape larger.
    UndoStackStretch(Editor2D* editor, Shape2D& shape) : UnReFunctionCloth(editor), m_shape(shape) {}
    void Undo(Editor2D* editor) override { Stretch(editor, 2.0f); }
    void Redo(Editor2D* editor) override { Stretch(editor, 0.5f); }

private:
    void Stretch(Editor2D* editor, float factor)
    {
        SwapSyncFlag(editor);
        for (Point* point : m_shape.GetPoints())
            point->m_Position = point->m_Position * factor;
        // Moving the points does not by itself bring the derived geometry of the lines up to date,
        // hence the explicit update after the loop.
        m_shape.UpdateGeometry(true);
    }
    Shape2D& m_shape;
};

TEST(UndoStackTest, UndoAndRedoLayTheSeamTopstitchesOnTheOutlineAsItIsThen)
{
    PatternEditor editor;
    Tandrel::Test::GarmentUndoFixture garment(editor);
    // The record touches only the rectangle, never the seam. If the path length of this side
    // follows from L to 2L and back to L, the editor must have laid the topstitch anew after
    // running the record.
    SeamStitchSide& side = garment.seam->m_StitchPairs[0]->GetSide(0);
    const float length = side.GetPathLength();
    ASSERT_GT(length, 0.0f);
    editor.PushUndo(new UndoStackStretch(&editor, *garment.rect));
    editor.Undo();
    EXPECT_NEAR(side.GetPathLength(), 2.0f * length, 1e-3f);
    editor.Redo();
    EXPECT_NEAR(side.GetPathLength(), length, 1e-3f);
}

// A property edit on a page: its undo refreshes the panels.
class UndoStackPageEdit : public UnReFunctionCloth {
public:
    explicit UndoStackPageEdit(Editor2D* editor) : UnReFunctionCloth(editor) { m_refreshPanels = true; }
};

// Logs both kinds of panel refresh, so that the exact list of calls also shows when the scene tree
// was not updated.
class UndoStackPanelFrame : public MainFrameBase {
public:
    void UpdateSceneTreeSelection() override { calls.push_back("scene tree"); }
    void RebuildMeasureTree(Measure* measure) override
    {
        calls.push_back("measure tree");
        rebuiltAround = measure;
    }
    std::vector<std::string> calls;
    Measure* rebuiltAround = nullptr;
};

TEST(UndoStackTest, UndoingAPageEditOfASelectedMeasureRebuildsTheMeasureTreeAroundIt)
{
    UndoStackPanelFrame frame;
    Library& library = Library::Instance();
    library.SetMainFrame(&frame);
    auto* measure = new HeightMeasure();
    // The measure is handed to the avatar held by the Library, so the cleanup at the end goes
    // through ClearMeasures and not through a delete here.
    library.GetAvatar().AppendMeasure(measure);
    PatternEditor editor;
    editor.PushUndo(new UndoStackPageEdit(&editor));

    // Nothing selected: nothing to refresh.
    editor.Undo();
    EXPECT_TRUE(frame.calls.empty());

    // The selection is made after the push and after the first undo, so the refresh depends on
    // what is selected when the record runs. Redo refreshes just as undo does.
    measure->Select();
    editor.Redo();
    EXPECT_EQ(frame.calls, std::vector<std::string>{"measure tree"});
    EXPECT_EQ(frame.rebuiltAround, measure);

    library.GetAvatar().ClearMeasures();
    library.SetMainFrame(nullptr);
}

TEST(UndoStackTest, RemovingRecordsShiftsEveryPositionAlike)
{
    struct Purge {
        bool garment;
        int position;
        const char* stack;
        int expectedPosition;
        int expectedSync;
        int expectedSaved;
    };
    // [A, P, A2, P2] with the synchronised position 2 and the saved one 3.
    const Purge purges[] = {
        {true, 3, "A A2", 1, 1, 1},
        {true, 1, "A A2", 0, 1, 1},
        {false, 3, "P P2", 1, 0, 1},
        {false, 0, "P P2", -1, 0, 1},
    };
    // Each position drops by the number of removed records at or below it. Removing P and P2
    // (indices 1 and 3) turns 3 into 1 and the synchronised 2 into 1. Removing A and A2 (indices 0
    // and 2) turns 2 into 0, and a position of 0 into -1.
    for (const Purge& purge : purges) {
        SCOPED_TRACE(std::string(purge.garment ? "garment" : "avatar") + " at " + std::to_string(purge.position));
        UndoStackFixture f;
        f.PushAvatar("A");
        f.Push("P");
        f.PushAvatar("A2");
        f.Push("P2");
        f.editor.SetSyncStackPosition(2);
        // Saving takes the current position, 3 at this moment, so it has to come before the undos
        // that bring the stack to the row's position.
        f.editor.MarkSaved();
        while (f.editor.GetCurrentStackPosition() > purge.position)
            f.editor.Undo();
        if (purge.garment)
            f.editor.RemoveGarmentUndoRecords();
        else
            f.editor.RemoveAvatarUndoRecords();
        EXPECT_EQ(UndoStackNames(f.editor), purge.stack);
        EXPECT_EQ(f.editor.GetCurrentStackPosition(), purge.expectedPosition);
        EXPECT_EQ(f.editor.GetSyncStackPosition(), purge.expectedSync);
        EXPECT_EQ(f.editor.GetSavedStackPosition(), purge.expectedSaved);
    }
}

// Positions decide the answer: the save is at 0, so after the redo the unsaved r2 at 1 counts as a
// change.
TEST(UndoStackTest, ModifiedFollowsTheSavedPosition)
{
    UndoStackFixture f;
    EXPECT_EQ(f.editor.GetSavedStackPosition(), -1);
    EXPECT_FALSE(f.editor.IsModified());
    f.Push("r1");
    EXPECT_TRUE(f.editor.IsModified());
    f.editor.MarkSaved();
    EXPECT_FALSE(f.editor.IsModified());
    f.editor.Undo();
    // Back before every record: nothing to count as a change.
    EXPECT_FALSE(f.editor.IsModified());
    f.editor.Redo();
    f.Push("r2");
    EXPECT_TRUE(f.editor.IsModified());
}

// Looking around a saved garment, selecting here and there, leaves nothing
// to save; an edit among the selections does, done or undone.
TEST(UndoStackTest, SelectionsAloneLeaveTheSavedGarmentUnmodified)
{
    UndoStackFixture f;
    f.Push("r1");
    f.editor.MarkSaved();
    // Empty before and after lists are enough, since the question is only what kind of record lies
    // between the saved position and the current one.
    const auto select = [&f] { f.editor.PushUndo(new UnReSelection(&f.editor, {}, {})); };
    select();
    select();
    EXPECT_FALSE(f.editor.IsModified());
    f.editor.Undo();
    EXPECT_FALSE(f.editor.IsModified());
    // This push drops the selection undone just before, so with the next select the stack is r1,
    // selection, r2, selection at position 3, saved at 0. Two undos lead to 1, and only a
    // selection then separates it from the save.
    f.Push("r2");
    select();
    EXPECT_TRUE(f.editor.IsModified());
    f.editor.Undo();
    f.editor.Undo();
    EXPECT_FALSE(f.editor.IsModified());
    // Saved after the edit: undoing back over it is a change again.
    f.editor.Redo();
    // Saved at 2, with r2 applied. The undo to 1 takes r2 back, and an edit between the two
    // positions counts as a change in either direction.
    f.editor.MarkSaved();
    f.editor.Undo();
    EXPECT_TRUE(f.editor.IsModified());
}

// The user's undo and redo take a closed synchronisation group whole, from
// its opening record to its closing mark, which alone changes nothing to
// see; a mark that closes no group (the option switched off) is a step of
// its own.
TEST(UndoStackTest, AClosedSynchronisationGroupIsOneUserStep)
{
    UndoStackFixture f;
    // A plain base record serves as the closing mark. It writes nothing to the log, so its steps
    // can be seen only in the position.
    const auto mark = [&f] { f.editor.PushUndo(new UnReFunction(&f.editor)); };
    // Keeps the undo and redo entries and leaves out the others, such as "start over". It also
    // clears the log, so each call reports what happened since the previous one.
    const auto records = [&f] {
        std::string calls;
        for (const std::string& call : f.log) {
            if (call.rfind("undo ", 0) == 0 || call.rfind("redo ", 0) == 0)
                calls += (calls.empty() ? "" : ", ") + call;
        }
        f.log.clear();
        return calls;
    };
    f.Push("a");
    f.editor.PushUndo(new UndoStackProbe(&f.editor, "opening", f.log, 0, true));
    f.Push("edit");
    mark();
    f.Push("b");
    mark();
    ASSERT_EQ(UndoStackNames(f.editor), "a opening edit ? b ?");
    f.log.clear();

    // The stack is a 0, opening 1, edit 2, mark 3, b 4, mark 5. The mark at 5 has no opening of
    // its own, because the one at 1 is already closed by the mark at 3. It is therefore a single
    // step to 4, and the next step undoes b.
    f.editor.UndoStep();
    EXPECT_EQ(f.editor.GetCurrentStackPosition(), 4);
    f.editor.UndoStep();
    EXPECT_EQ(f.editor.GetCurrentStackPosition(), 3);
    EXPECT_EQ(records(), "undo b");
    // From the closing mark at 3 one step runs back through edit and opening to 0. The redo step
    // takes the same group forwards, opening first, and stops on its mark.
    f.editor.UndoStep();
    EXPECT_EQ(f.editor.GetCurrentStackPosition(), 0);
    EXPECT_EQ(records(), "undo edit, undo opening");
    f.editor.RedoStep();
    EXPECT_EQ(f.editor.GetCurrentStackPosition(), 3);
    EXPECT_EQ(records(), "redo opening, redo edit");
    f.editor.RedoStep();
    f.editor.RedoStep();
    EXPECT_EQ(f.editor.GetCurrentStackPosition(), 5);
    EXPECT_EQ(records(), "redo b");
    // An open group (no closing mark yet) goes record by record.
    f.editor.PushUndo(new UndoStackProbe(&f.editor, "open", f.log, 0, true));
    // The new opening is at 6 and c at 7 with no mark after them, so each step moves by one
    // record. The final redo brings back only the opening, not c.
    f.Push("c");
    f.log.clear();
    f.editor.UndoStep();
    EXPECT_EQ(records(), "undo c");
    f.editor.UndoStep();
    EXPECT_EQ(records(), "undo open");
    f.editor.RedoStep();
    EXPECT_EQ(records(), "redo open");
}

TEST(UndoStackTest, TheSketchStackNeverSynchronises)
{
    UndoStackFixture f;
    // Synchronisation is switched on in the pattern editor alone. The sketch record must not pick
    // it up, and undoing it, which exchanges the flag for other records, must leave the pattern
    // editor's flag on.
    f.editor.SetSyncOn(true);
    SketchEditor sketch;
    auto* record = new UnReFunction(&sketch);
    EXPECT_FALSE(record->IsSyncOn());
    sketch.PushUndo(record);
    sketch.Undo();
    sketch.Redo();
    EXPECT_EQ(sketch.GetCurrentStackPosition(), 0);
    EXPECT_TRUE(f.editor.IsSyncOn());
    EXPECT_TRUE(f.log.empty());
}

// ---- History -----------------------------------------------------------------------

TEST(UndoHistoryTest, PrintsTheSynchronisationLetterAndTheClass)
{
    UndoStackFixture f;
    EXPECT_EQ(UndoStackPrinted(f.editor), "stack size: 0, curStackPos: -1\n");

    // Built while synchronisation is off, which the letter X stands for. The record prints without
    // ever having been on the stack.
    const UnReSelection selection(&f.editor, {}, {});
    EXPECT_EQ(UndoStackPrinted(selection), "X class Tandrel::UnReSelection\n");

    f.editor.SetSyncOn(true);
    // The record takes the flag at its creation, so it prints O although synchronisation is
    // switched off right afterwards. Undo exchanges the two: the record then holds off, printed as
    // X, and the editor holds on.
    f.editor.PushUndo(new UnReFunction(&f.editor));
    f.editor.SetSyncOn(false);
    EXPECT_EQ(UndoStackPrinted(f.editor), "stack size: 1, curStackPos: 0\n[0] O class Tandrel::UnReFunction\n");
    f.editor.Undo();
    EXPECT_EQ(UndoStackPrinted(f.editor), "stack size: 1, curStackPos: -1\n[0] X class Tandrel::UnReFunction\n");
    // Undoing the marker switched synchronisation back on.
    EXPECT_TRUE(f.editor.IsSyncOn());

    // Synchronisation is on again by now, through the undo above, so this record prints O. A
    // garment record adds a second line naming its side.
    const UnReFunctionCloth cloth(&f.editor);
    EXPECT_EQ(UndoStackPrinted(cloth), "O class Tandrel::UnReFunctionCloth\n- Cloth\n");
}

// ---- Update levels ------------------------------------------------------------------

// A record that raises the shape it is given.
class UndoLevelRecord : public UnReFunctionCloth {
public:
    UndoLevelRecord(Editor2D* editor, Shape2D* shape, int level) : UnReFunctionCloth(editor), m_shape(shape), m_level(level)
    {
    }
    int GetUpdateLevel() const override { return m_level; }
    // Raises the shape's pending level and never lowers it, so applying several records leaves the
    // highest one. GetUpdateLevel only reports the number and leaves the shape alone, which is
    // what weighing relies on.
    int ApplyUpdateLevel() override
    {
        m_shape->m_pendingUpdateLevel = std::max(m_shape->m_pendingUpdateLevel, m_level);
        return m_level;
    }

private:
    Shape2D* m_shape;
    int m_level;
};

// A pattern with one internal shape and one print texture under an editor.
struct UndoLevelScene {
    PatternEditor editor;
    Pattern* pattern = new Pattern(Tandrel::Test::Square(0, 0, 100));
    Shape2D* inner = new Shape2D(Tandrel::Test::Square(10, 10, 20), pattern, true, false);
    PrintTexture* print = new PrintTexture(pattern, 20.0f, 20.0f, vec2(60, 60));

    UndoLevelScene()
    {
        editor.AddChild(pattern);
        // The shape goes into three places: the tree of children, the list of internal shapes, and
        // the store of all internal shapes. The print texture is entered in the same three ways.
        pattern->AddChild(inner);
        pattern->GetInternalShapes().push_back(inner);
        pattern->GetAllInternalShapes().push_back(inner);
        pattern->AddChild(print);
        pattern->GetPrintTextures().push_back(print);
        pattern->GetAllPrintTextures().push_back(print);
        // As after any undoable adoption: the pattern's stores own what it holds.
        pattern->GetAllInternalShapes().SetOwnsElements(true);
        pattern->GetAllPrintTextures().SetOwnsElements(true);
    }
    // The records hold bare pointers into the pattern, so they go first. The pattern is then taken
    // out of the editor's children before it is deleted, and the inner shape and print go with it
    // through the owning stores. The two integers are only there to satisfy the call.
    ~UndoLevelScene()
    {
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
        editor.RemoveChild(pattern);
        delete pattern;
    }
};

TEST(UndoLevelTest, MaxUpdateLevelCountsDoneAndUndoneRecordsAlike)
{
    UndoLevelScene scene;
    for (const int level : {4, 6, 3})
        scene.editor.PushUndo(new UndoLevelRecord(&scene.editor, scene.inner, level));
    // Record 1 done since a synchronisation at 0, or undone since one at 1.
    scene.editor.SetSyncStackPosition(0);
    EXPECT_EQ(scene.editor.MaxUpdateLevelTo(1), 6);
    // The records counted lie above the lower of the two positions, up to and including the
    // higher. From 1, going to 0 covers record 1 (level 6), staying covers none and gives 0, going
    // to 2 covers record 2 (level 3), and going to -1 covers records 1 and 0, the larger of 6 and
    // 4.
    scene.editor.SetSyncStackPosition(1);
    EXPECT_EQ(scene.editor.MaxUpdateLevelTo(0), 6);
    EXPECT_EQ(scene.editor.MaxUpdateLevelTo(1), 0);
    EXPECT_EQ(scene.editor.MaxUpdateLevelTo(2), 3);
    EXPECT_EQ(scene.editor.MaxUpdateLevelTo(-1), 6);
    // Weighing marks nothing.
    EXPECT_EQ(scene.inner->m_pendingUpdateLevel, 0);
}

TEST(UndoLevelTest, ApplyLiftsPatternsToTheirInnerShapesAndMarkClears)
{
    UndoLevelScene scene;
    scene.editor.PushUndo(new UndoLevelRecord(&scene.editor, scene.inner, 5));
    scene.editor.PushUndo(new UndoLevelRecord(&scene.editor, scene.pattern, 1));
    // Set on the print directly, without a record. The records alone reach 5, so the 6 returned
    // below must come from the print. The pattern ends with the largest of its own 1, the inner
    // shape's 5 and the print's 6, while the inner shape keeps its 5.
    scene.print->m_pendingUpdateLevel = 6;
    EXPECT_EQ(scene.editor.ApplyUpdateLevels(1), 6);
    EXPECT_EQ(scene.editor.GetSyncStackPosition(), 1);
    EXPECT_EQ(scene.inner->m_pendingUpdateLevel, 5);
    EXPECT_EQ(scene.pattern->m_pendingUpdateLevel, 6);

    scene.editor.MarkSynchronized();
    EXPECT_EQ(scene.pattern->m_pendingUpdateLevel, 0);
    EXPECT_EQ(scene.inner->m_pendingUpdateLevel, 0);
    EXPECT_EQ(scene.print->m_pendingUpdateLevel, 0);
    EXPECT_EQ(scene.editor.GetSyncStackPosition(), 1);
}

TEST(UndoLevelTest, PatternOnlyLevelsOnChildrenFailTheAssertion)
{
    for (const int level : {1, 2}) {
        // Each of the four combinations gets its own scene and recorder, so one assertion is
        // expected every time and no level carries over.
        for (const bool onPrint : {false, true}) {
            UndoLevelScene scene;
            Tandrel::Test::AssertionRecorder recorder;
            (onPrint ? static_cast<Shape2D*>(scene.print) : scene.inner)->m_pendingUpdateLevel = level;
            // No record is involved at position -1, so the only level found is the one on the
            // child. It must be reported by the assertion and not lifted to the pattern, which
            // stays at 0.
            scene.editor.ApplyUpdateLevels(-1);
            EXPECT_EQ(recorder.AssertionCount(), 1) << "level " << level << (onPrint ? " on print" : " on inner");
            EXPECT_EQ(scene.pattern->m_pendingUpdateLevel, 0);
        }
    }
}

TEST(UndoLevelTest, WholePatternMovesRebuildNothing)
{
    UndoLevelScene scene;
    scene.editor.PushUndo(new UndoLevelRecord(&scene.editor, scene.pattern, 2));
    // Puts the level on the pattern by hand, so that there is something pending for the
    // synchronisation to clear. The scene uses the ordinary PatternEditor, so its own Synchronize
    // runs here.
    scene.editor.GetUndoStack().back()->ApplyUpdateLevel();
    EXPECT_TRUE(scene.editor.Synchronize(false, true));
    EXPECT_EQ(scene.editor.GetSyncStackPosition(), 0);
    EXPECT_EQ(scene.pattern->m_pendingUpdateLevel, 0);
}

// ---- Who owns what an edit created ---------------------------------------------------

// Adds a point to a shape's outline list; the point is the edit's creation.
class UndoOwnershipAddPoint : public UnReFunctionCloth {
public:
    // Expects the edit to be done already, with the point in the shape's outline list, since a new
    // record counts as applied. The shape is held by reference and must outlive the record.
    UndoOwnershipAddPoint(Editor2D* editor, Shape2D& shape, Point* point)
        : UnReFunctionCloth(editor), m_shape(shape), m_point(point)
    {
    }
    // Ownership follows the applied state. When undone, the point is in no outline and only this
    // record can free it. When applied, the shape uses it, so it is handed to the shape's store.
    // The search prevents a second entry, which would have the point freed twice.
    ~UndoOwnershipAddPoint() override
    {
        if (!IsApplied()) {
            delete m_point;
            return;
        }
        PointList& store = m_shape.GetPointStore();
        if (std::find(store.begin(), store.end(), m_point) == store.end())
            store.push_back(m_point);
    }
    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        // Takes the point out of the list without deleting it, because Redo puts the very same
        // object back. Redo may append because Edit added the point at the end as well.
        m_shape.GetPoints().Remove(m_point);
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        m_shape.GetPoints().push_back(m_point);
    }

    static UndoOwnershipAddPoint* Edit(Editor2D* editor, Shape2D& shape)
    {
        auto* point = new Point(vec2(5, 5), false);
        shape.GetPoints().push_back(point);
        return new UndoOwnershipAddPoint(editor, shape, point);
    }

private:
    Shape2D& m_shape;
    Point* m_point;
};

TEST(UndoOwnershipTest, AnAddedPointIsFreedExactlyOnceWhicheverWayTheRecordGoes)
{
    enum class Drop { RedoSide, GarmentReset, TeardownApplied, TeardownUndone };
    for (const Drop drop : {Drop::RedoSide, Drop::GarmentReset, Drop::TeardownApplied, Drop::TeardownUndone}) {
        SCOPED_TRACE(static_cast<int>(drop));
        // Declared outside the inner block, so the shape outlives the editor and the records that
        // refer to it.
        Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
        {
            PatternEditor editor;
            editor.PushUndo(UndoOwnershipAddPoint::Edit(&editor, shape));
            ASSERT_EQ(shape.GetPoints().size(), 5u);
            switch (drop) {
            case Drop::RedoSide:
                editor.Undo();
                // Pushing onto the undone record drops it, and its destructor frees the point at
                // once; the outline already lacks it and stays at 4.
                editor.PushUndo(new UnReFunction(&editor));
                EXPECT_EQ(shape.GetPoints().size(), 4u);
                break;
            case Drop::GarmentReset:
                // Destroys the record while it is applied, so the point passes to the shape's
                // store and the outline keeps its 5 points.
                editor.RemoveGarmentUndoRecords();
                EXPECT_EQ(shape.GetPoints().size(), 5u);
                break;
            // Nothing to do here: the end of the block destroys the editor and its stack with the
            // record still applied. The next case does the same with the record undone.
            case Drop::TeardownApplied:
                break;
            case Drop::TeardownUndone:
                editor.Undo();
                break;
            }
        }
        // The shape, and with it whatever it owns, goes last: the sanitizers
        // report a point freed twice or never.
        EXPECT_EQ(shape.GetPoints().size(), drop == Drop::RedoSide || drop == Drop::TeardownUndone ? 4u : 5u);
    }
}

}  // namespace
}  // namespace Tandrel
