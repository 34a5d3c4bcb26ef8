// The record that opens a synchronisation: undo rebuilds the cloth from the
// patterns of the previous synchronisation and replays the 2D edits since.
#include "Cloth/ClothController.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReStartSync.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/RecordLaw.h"
#include "Support/RecordingProgressDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

using SyncRecordsLog = std::vector<std::string>;

// A 2D edit of some update level that exchanges one model value.
class SyncRecordsEdit : public UnReFunction {
public:
    // Expects the change to be made already: target holds the new value and before the one it
    // replaced. Both target and log are kept as references, so they must outlive the record.
    SyncRecordsEdit(Editor2D* editor, std::string name, int& target, int before, int level, SyncRecordsLog& log)
        : UnReFunction(editor), m_name(std::move(name)), m_target(target), m_other(before), m_level(level), m_log(log)
    {
    }
    void Undo(Editor2D* editor) override { Exchange(editor, "undo "); }
    void Redo(Editor2D* editor) override { Exchange(editor, "redo "); }
    int GetUpdateLevel() const override { return m_level; }

private:
    // Undo and redo are the same swap, so m_other holds whichever value is not in the model. With
    // target 1 and m_other 0, an undo leaves 0 and 1, and a redo turns them back. An even number
    // of exchanges therefore changes nothing.
    void Exchange(Editor2D* editor, const char* what)
    {
        SwapSyncFlag(editor);
        std::swap(m_target, m_other);
        m_log.push_back(what + m_name);
    }

    std::string m_name;
    int& m_target;
    int m_other;
    int m_level;
    SyncRecordsLog& m_log;
};

// A pattern editor whose synchronisation always succeeds and whose cloth
// preparation only reports itself.
class SyncRecordsEditor : public PatternEditor {
public:
    explicit SyncRecordsEditor(SyncRecordsLog& log) : m_log(log) {}
    // The count lets a test tell a real synchronisation from a replay of edits. Marking the editor
    // synchronised sets the flag and the stack position that the tests read back.
    bool Synchronize(bool /*force*/, bool /*withProgress*/) override
    {
        ++m_synchronisations;
        MarkSynchronized();
        return true;
    }
    bool PrepareForSimulation(bool keepPositions, bool forcePlacement) override
    {
        // The two arguments are logged as digits: "prepare 10" means keepPositions was true and
        // forcePlacement false.
        m_log.push_back(std::string("prepare ") + (keepPositions ? "1" : "0") + (forcePlacement ? "1" : "0"));
        return m_prepared;
    }

    int m_synchronisations = 0;
    bool m_prepared = true;

private:
    SyncRecordsLog& m_log;
};

// Notes which structure the new cloth is built from.
class SyncRecordsView : public View3DBase {
public:
    SyncRecordsView(SyncRecordsLog& log, const int& structure) : m_log(log), m_structure(structure) {}
    // The structure is read through the reference at the moment of the call, so the log shows the
    // value in force during the rebuild: 0 if the structure edit was undone by then, 1 if not. No
    // pattern point is moved here.
    void CreateClothFromPatterns(PatternEditor* /*editor*/) override
    {
        m_log.push_back("rebuild from structure " + std::to_string(m_structure));
    }
    void SyncPickedFromSelection() override { ++m_pickSyncs; }

    int m_pickSyncs = 0;

private:
    SyncRecordsLog& m_log;
    const int& m_structure;
};

class SyncRecordsFrame : public MainFrameBase {
public:
    explicit SyncRecordsFrame(View3DBase* view) : m_view(view) {}
    View3DBase* GetScene3D() override { return m_view; }

private:
    View3DBase* m_view;
};

const std::vector<vec3> kSyncRecordsSavedPoints = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};

// The document: the scripted editor under the scene root, a main frame with
// the scripted 3D view, the installed record builders and a cloth with one
// four-point pattern.
class SyncRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        InstallUndoRecordBuilders();
        library.GetSceneRoot().AddChild(&m_editor);
        library.SetMainFrame(&m_frame);
        // The library is one instance shared by the tests and TearDown leaves the progress manager
        // in place, so one is made just when none is found.
        if (library.GetProgressManager() == nullptr)
            library.CreateProgressManager(nullptr);
        // The count matches the four 3D points set next, which a synchronisation record saves and
        // puts back.
        m_pattern.m_VertexCount = 4;
        m_pattern.GetPositions3D() = kSyncRecordsSavedPoints;
        m_cloth->GetPatterns().push_back(&m_pattern);
        m_pattern.SetClothController(m_cloth);
        library.AddController(m_cloth);
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        int sync = -1;
        int saved = -1;
        // The records go first, while the pattern, the cloth and the main frame are still linked;
        // the scripted edits refer to values of this fixture.
        m_editor.RemoveNonAvatarRecords(sync, saved);
        // The pattern is a member of the fixture, not a heap object, so the link is cut on both
        // sides before the cloth controller leaves the library.
        m_pattern.SetClothController(nullptr);
        m_cloth->GetPatterns().clear();
        library.RemoveController(m_cloth);
        library.SetMainFrame(nullptr);
        library.GetSceneRoot().RemoveChild(&m_editor);
    }

    // Target must be a member of the fixture, since the pushed record goes on referring to it
    // until TearDown removes the records.
    void Edit(const char* name, int& target, int after, int level)
    {
        const int before = target;
        target = after;
        m_editor.PushUndo(new SyncRecordsEdit(&m_editor, name, target, before, level, m_log));
    }
    // The cloth drapes after the synchronisation.
    void Drape()
    {
        for (vec3& point : m_pattern.GetPositions3D())
            point.z -= 40.0f;
    }
    QStringList ProgressLines() const { return m_displays.Log().filter(QStringLiteral("progress")); }

    Tandrel::Test::RecordingProgressDisplayFactory m_displays;
    // The log and m_structure stand before the editor and the view that refer to them. Members are
    // destroyed in reverse order, so both are still there while the editor and the view go.
    SyncRecordsLog m_log;
    int m_structure = 0;
    int m_paint = 0;
    SyncRecordsEditor m_editor{m_log};
    SyncRecordsView m_view{m_log, m_structure};
    SyncRecordsFrame m_frame{&m_view};
    Pattern m_pattern{std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}};
    ClothController* m_cloth = new ClothController;
};

// The undo makes two passes. The first undoes just the level 7 edit, rebuilds the cloth from
// structure 0 and redoes the edit. The second undoes both edits from the newest down and redoes
// them from the oldest up; the level 0 paint edit takes part in this pass alone. Each value is
// exchanged an even number of times and ends at 1.
TEST_F(SyncRecordsTest, UndoRebuildsFromTheOldStructureAndReplaysTheEdits)
{
    Edit("structure", m_structure, 1, 7);
    Edit("paint", m_paint, 1, 0);
    ASSERT_TRUE(Library::Instance().Synchronize(false, true));
    ASSERT_EQ(m_editor.GetUndoStack().size(), 3u);
    auto* record = dynamic_cast<UnReStartSync*>(m_editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    // The record keeps the position of the synchronisation before it; -1 means there was none, so
    // the replay reaches down to the bottom of the stack.
    EXPECT_EQ(record->GetSyncPosition(), -1);
    // Moves every z from 0 to -40, so that points put back by the undo can be told from points
    // left alone.
    Drape();
    m_log.clear();

    m_editor.Undo();
    EXPECT_EQ(m_log, (SyncRecordsLog{"undo structure", "prepare 10", "rebuild from structure 0", "redo structure",
                                     "undo paint", "undo structure", "redo structure", "redo paint"}));
    EXPECT_EQ(m_structure, 1);
    EXPECT_EQ(m_paint, 1);
    EXPECT_EQ(m_pattern.GetPositions3D(), kSyncRecordsSavedPoints) << "the points saved when the sync started";
    EXPECT_EQ(ProgressLines(), QStringList({"progress Undo Synchronization 20", "progress Undo Synchronization 50",
                                            "progress Undo Synchronization 70", "progress Undo Synchronization 90"}));
    EXPECT_EQ(m_view.m_pickSyncs, 1);
    EXPECT_FALSE(m_editor.IsSyncOn());
    EXPECT_EQ(m_editor.GetSyncStackPosition(), -1);
    // The edits were undone and redone inside the synchronisation's undo, yet they still count as
    // applied: the user has undone one record, not three.
    EXPECT_TRUE(m_editor.GetUndoStack()[0]->IsApplied() && m_editor.GetUndoStack()[1]->IsApplied());

    m_log.clear();
    const int synchronisations = m_editor.m_synchronisations;
    m_editor.Redo();
    EXPECT_TRUE(m_log.empty()) << "redo synchronises, it replays nothing";
    EXPECT_GT(m_editor.m_synchronisations, synchronisations);
    EXPECT_TRUE(m_editor.IsSyncOn());
    EXPECT_EQ(m_editor.GetSyncStackPosition(), m_editor.GetCurrentStackPosition());
}

// The structure edit is record 0 and the mark puts the last synchronisation there, so the new
// record at 1 has no edits between. Its undo sets the position back from 1 to 0 and leaves the
// draped points, even though a level 7 edit lies below.
TEST_F(SyncRecordsTest, RecordRightAboveTheLastSynchronisationOnlyMovesThePosition)
{
    Edit("structure", m_structure, 1, 7);
    m_editor.MarkSynchronized();
    ASSERT_TRUE(Library::Instance().Synchronize(false, true));
    ASSERT_NE(dynamic_cast<UnReStartSync*>(m_editor.GetUndoStack().back()), nullptr);
    Drape();
    const std::vector<vec3> draped = m_pattern.GetPositions3D();
    m_log.clear();

    m_editor.Undo();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_displays.OpenCount(), 0) << "no progress window";
    EXPECT_EQ(m_editor.GetSyncStackPosition(), 0);
    EXPECT_EQ(m_pattern.GetPositions3D(), draped);
}

TEST_F(SyncRecordsTest, NestedSynchronisationRecordsAreSkipped)
{
    Edit("structure", m_structure, 1, 7);
    // An earlier synchronisation record inside the range, whose own undo
    // would prepare and rebuild a second time.
    m_editor.PushUndo(new UnReStartSync(&m_editor, -1, PatternList(), {}, {}));
    Edit("paint", m_paint, 1, 0);
    ASSERT_TRUE(Library::Instance().Synchronize(false, true));
    ASSERT_EQ(m_editor.GetUndoStack().size(), 4u);
    m_log.clear();
    const int synchronisations = m_editor.m_synchronisations;

    m_editor.Undo();
    // The same steps as without the inner record: one preparation, one rebuild, and the edits on
    // both sides of it replayed in order.
    EXPECT_EQ(m_log, (SyncRecordsLog{"undo structure", "prepare 10", "rebuild from structure 0", "redo structure",
                                     "undo paint", "undo structure", "redo structure", "redo paint"}));
    EXPECT_EQ(m_editor.m_synchronisations, synchronisations) << "the inner record's redo never ran";
}

TEST_F(SyncRecordsTest, FailedPreparationStillRebuildsFromThePatternsAsTheyAre)
{
    Edit("structure", m_structure, 1, 7);
    ASSERT_TRUE(Library::Instance().Synchronize(false, true));
    Drape();
    // Set after the synchronisation, so that just the preparation inside the undo fails.
    m_editor.m_prepared = false;
    m_log.clear();

    m_editor.Undo();
    EXPECT_EQ(m_log, (SyncRecordsLog{"undo structure", "prepare 10", "rebuild from structure 0", "redo structure",
                                     "undo structure", "redo structure"}));
    EXPECT_EQ(m_pattern.GetPositions3D(), kSyncRecordsSavedPoints);
}

TEST_F(SyncRecordsTest, PatternGoneFromTheDocumentKeepsTheRebuiltPoints)
{
    Edit("structure", m_structure, 1, 7);
    auto gone = std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(1, 0), vec2(0, 1)});
    PatternList patterns;
    patterns.push_back(&m_pattern);
    patterns.push_back(gone.get());
    // Each array holds three floats per vertex: 12 for the four points of m_pattern and 9 for the
    // three of the other pattern. The zeros differ from the draped points, so a restore would
    // show.
    m_editor.PushUndo(new UnReStartSync(&m_editor, -1, patterns, {4, 3}, {new float[12](), new float[9]()}));
    gone.reset();
    Drape();
    const std::vector<vec3> draped = m_pattern.GetPositions3D();

    m_editor.Undo();
    // One missing pattern stops the restore for the whole list: m_pattern is still there, yet its
    // saved zeros are not written. The scripted rebuild moves no points either, so the draped ones
    // remain.
    EXPECT_EQ(m_pattern.GetPositions3D(), draped);
    EXPECT_EQ(m_structure, 1);
}

// The record law on a bare editor: a synchronisation right after the last
// one, whose record still takes over position arrays.
class SyncRecordsLawScene : public Tandrel::Test::RecordLawScene {
public:
    explicit SyncRecordsLawScene(PatternEditor& editor) : m_editor(editor) {}
    // Besides the flag, the state holds the highest update level waiting up to the current
    // position, so an undo that restored the flag alone would not pass unless that level matched
    // too.
    std::string State() const override
    {
        return std::string("sync ") + (m_editor.IsSyncOn() ? "on" : "off") + " pending " +
               std::to_string(m_editor.MaxUpdateLevelTo(m_editor.GetCurrentStackPosition()));
    }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        PatternList patterns;
        patterns.push_back(&m_pattern);
        // Built before the flag goes on, so the record starts from the position and flag that its
        // undo has to bring back.
        auto* record = new UnReStartSync(&editor, editor.GetSyncStackPosition(), patterns, {2}, {new float[6]()});
        editor.SetSyncOn(true);
        return record;
    }

private:
    PatternEditor& m_editor;
    Pattern m_pattern{std::vector<vec2>{vec2(0, 0), vec2(1, 0), vec2(0, 1)}};
};

TEST(SyncRecordsLaw, SynchronisationRecordKeepsTheLaw)
{
    Tandrel::Test::CheckRecordLaw({"start sync", [](PatternEditor& editor) {
                              return std::make_unique<SyncRecordsLawScene>(editor);
                          }});
}

}  // namespace
}  // namespace Tandrel
