/*
 * Checks when Library has the pattern editor synchronise its pending edits, and what that leaves
 * on the undo stack. A scripted editor hangs in the library's scene, counts the rebuild calls and
 * answers with a result the test chooses. Edits of a chosen update level go onto its stack, and a
 * special record captures what the library hands over when a synchronisation group opens. The
 * fixture installs the builder for that record before a test and reinstalls the regular builders
 * afterwards. The last test needs no library: it checks how an editor reads the levels between two
 * stack positions.
 */
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

// An edit of a given update level.
class LevelRecord : public UnReFunction {
public:
    LevelRecord(Editor2D* editor, int level) : UnReFunction(editor), m_level(level) {}
    int GetUpdateLevel() const override { return m_level; }

private:
    int m_level;
};

// What the undo module's synchronisation record would keep.
class StartSyncRecord : public UnReFunction {
public:
    // Only the size of the pattern list is kept. The vectors are taken by value, but the float
    // arrays behind the pointers are not duplicated.
    StartSyncRecord(Editor2D* editor, int position, const PatternList& patterns, std::vector<uint32_t> counts,
                    std::vector<float*> positions)
        : UnReFunction(editor),
          m_position(position),
          m_patternCount(patterns.size()),
          m_counts(std::move(counts)),
          m_positions(std::move(positions))
    {
    }
    // The record owns the arrays it was given, so the side that allocates them must use new[] and
    // must not free them after the builder has run.
    ~StartSyncRecord() override
    {
        for (float* array : m_positions)
            delete[] array;
    }

    // The synchronised stack position as handed over, -1 when nothing had been synchronised yet.
    int m_position;
    size_t m_patternCount;
    std::vector<uint32_t> m_counts;
    std::vector<float*> m_positions;
};

// A pattern editor whose cloth rebuild answers as the test says.
class ScriptedEditor : public PatternEditor {
public:
    // Success moves the synchronised position up to the top edit, so nothing stays pending. A
    // refusal leaves it where it was, and the next attempt asks the editor again.
    bool Synchronize(bool force, bool withProgress) override
    {
        ++m_calls;
        m_lastForce = force;
        m_lastWithProgress = withProgress;
        if (m_result)
            SetSyncStackPosition(GetCurrentStackPosition());
        return m_result;
    }

    // Also counts calls set off by a push while a group is open, not just those the test makes
    // through the library.
    int m_calls = 0;
    bool m_result = true;
    bool m_lastForce = false;
    bool m_lastWithProgress = false;
};

class LibrarySyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_library.GetSceneRoot().AddChild(&m_editor);
        Library::DocumentRecordBuilders builders;
        // A lambda without captures is enough, since what the tests look at is stored in the
        // record itself.
        builders.startSync = [](PatternEditor* editor, int position, const PatternList& patterns,
                                const std::vector<uint32_t>& counts, const std::vector<float*>& positions) {
            return new StartSyncRecord(editor, position, patterns, counts, positions);
        };
        Library::SetDocumentRecordBuilders(builders);
    }
    void TearDown() override
    {
        // The builders are set through a static function and outlast the fixture, so the regular
        // ones are installed again for later tests.
        InstallUndoRecordBuilders();
        // The editor is a member of the fixture and is destroyed before the library, so the scene
        // must let go of it first.
        m_library.GetSceneRoot().RemoveChild(&m_editor);
    }

    // With a group open, this push triggers a synchronisation of its own and raises the call
    // count.
    void Edit(int level) { m_editor.PushUndo(new LevelRecord(&m_editor, level)); }

    int CountStartSync() const
    {
        int count = 0;
        for (const UnReFunction* record : m_editor.GetUndoStack())
            count += dynamic_cast<const StartSyncRecord*>(record) != nullptr ? 1 : 0;
        return count;
    }

    Library m_library;
    ScriptedEditor m_editor;
};

TEST_F(LibrarySyncTest, NothingPendingMeansNoSynchronisationAndNoRecord)
{
    m_library.EnsureSynchronized(false);
    EXPECT_EQ(m_editor.m_calls, 0);
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
    EXPECT_FALSE(m_editor.IsSyncOn());
}

TEST_F(LibrarySyncTest, LowLevelEditsSkipStrictModeButNotAnExplicitSynchronisation)
{
    Edit(1);
    Edit(2);
    // The highest pending level is 2, which is too low for this mode: the call returns false
    // before the editor is asked.
    EXPECT_FALSE(m_library.DoSynchronize(false, true, true));
    EXPECT_EQ(m_editor.m_calls, 0);
    EXPECT_FALSE(m_editor.IsSyncOn());
    EXPECT_EQ(CountStartSync(), 0);

    EXPECT_TRUE(m_library.Synchronize(true, false));
    EXPECT_EQ(m_editor.m_calls, 1);
    EXPECT_TRUE(m_editor.m_lastForce);
    EXPECT_FALSE(m_editor.m_lastWithProgress);
    EXPECT_TRUE(m_editor.IsSyncOn());
    ASSERT_EQ(CountStartSync(), 1);
    // The start record is pushed after the two edits, so it is on top of the stack.
    const auto* record = dynamic_cast<const StartSyncRecord*>(m_editor.GetUndoStack().back());
    // Nothing was synchronised before.
    EXPECT_EQ(record->m_position, -1);
    EXPECT_EQ(record->m_patternCount, 0u);
    EXPECT_TRUE(record->m_positions.empty());
}

TEST_F(LibrarySyncTest, TwoSynchronisationsInOneGroupPushOneRecord)
{
    // Three calls come from the first Synchronize, the second edit's push and the second
    // Synchronize. The group stays open throughout, so the start record is not repeated.
    Edit(4);
    EXPECT_TRUE(m_library.Synchronize(true, true));
    Edit(4);
    EXPECT_TRUE(m_library.Synchronize(true, true));
    // The edit inside the open group synchronised on its push as well.
    EXPECT_EQ(m_editor.m_calls, 3);
    EXPECT_EQ(CountStartSync(), 1);
    EXPECT_TRUE(m_editor.IsSyncOn());
}

TEST_F(LibrarySyncTest, EnsureSynchronizedClosesItsGroupAndLeavesTheFlagClear)
{
    Edit(3);
    m_library.EnsureSynchronized(true);
    // The closing marker is pushed while the group is still open.
    EXPECT_EQ(m_editor.m_calls, 2);
    EXPECT_TRUE(m_editor.m_lastWithProgress);
    const auto& stack = m_editor.GetUndoStack();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_NE(dynamic_cast<const StartSyncRecord*>(stack[1]), nullptr);
    // The exact type is compared because StartSyncRecord derives from UnReFunction, so a
    // dynamic_cast to the base would accept it too.
    const UnReFunction& last = *stack[2];
    EXPECT_EQ(typeid(last), typeid(UnReFunction));
    EXPECT_FALSE(m_editor.IsSyncOn());

    // A later explicit synchronisation opens a new group.
    Edit(5);
    EXPECT_TRUE(m_library.Synchronize(true, true));
    EXPECT_EQ(CountStartSync(), 2);
}

TEST_F(LibrarySyncTest, OpenGroupMakesEnsureSynchronizedDoNothing)
{
    Edit(6);
    // The flag is set after the edit; set earlier, the push itself would have called the editor.
    m_editor.SetSyncOn(true);
    m_library.EnsureSynchronized(false);
    EXPECT_EQ(m_editor.m_calls, 0);
    EXPECT_TRUE(m_editor.IsSyncOn());
}

TEST_F(LibrarySyncTest, RefusedSynchronisationPushesNothingAndClearsTheFlag)
{
    Edit(7);
    m_editor.m_result = false;
    EXPECT_FALSE(m_library.Synchronize(false, true));
    EXPECT_FALSE(m_editor.IsSyncOn());
    m_library.EnsureSynchronized(false);
    // Both attempts reached the editor, because the refusal left the edit pending. The stack still
    // holds just that edit.
    EXPECT_EQ(m_editor.m_calls, 2);
    EXPECT_EQ(m_editor.GetUndoStack().size(), 1u);
    EXPECT_FALSE(m_editor.IsSyncOn());
}

TEST_F(LibrarySyncTest, RebuildKeepsEveryClothPatternsPositions)
{
    auto* cloth = new ClothController();
    m_library.AddController(cloth);
    Pattern first;
    Pattern second;
    first.m_VertexCount = 2;
    first.GetPositions3D() = {vec3(1, 2, 3), vec3(4, 5, 6)};
    second.m_VertexCount = 1;
    second.GetPositions3D() = {vec3(7, 8, 9)};
    cloth->GetPatterns().push_back(&first);
    cloth->GetPatterns().push_back(&second);

    Edit(6);
    EXPECT_TRUE(m_library.Synchronize(true, true));
    ASSERT_EQ(CountStartSync(), 1);
    const auto* record = dynamic_cast<const StartSyncRecord*>(m_editor.GetUndoStack().back());
    EXPECT_EQ(record->m_patternCount, 2u);
    ASSERT_EQ(record->m_counts, (std::vector<uint32_t>{2, 1}));
    ASSERT_EQ(record->m_positions.size(), 2u);
    // Positions are flat, three floats per vertex: index 3 is x of the second vertex (4) and index
    // 5 its z (6).
    EXPECT_EQ(record->m_positions[0][3], 4.0f);
    EXPECT_EQ(record->m_positions[0][5], 6.0f);
    EXPECT_EQ(record->m_positions[1][2], 9.0f);
    // The patterns are locals while the cloth belongs to the library, so its list is emptied
    // before they go out of scope.
    cloth->GetPatterns().clear();
}

TEST_F(LibrarySyncTest, WithoutAPatternEditorNothingHappens)
{
    m_library.GetSceneRoot().RemoveChild(&m_editor);
    EXPECT_FALSE(m_library.Synchronize(true, true));
    m_library.EnsureSynchronized(true);
    EXPECT_EQ(m_editor.m_calls, 0);
    // Put back because TearDown takes the editor off the scene again.
    m_library.GetSceneRoot().AddChild(&m_editor);
}

TEST(PatternEditorSyncTest, MaxUpdateLevelLooksBetweenTheTwoPositions)
{
    PatternEditor editor;
    // The levels sit at positions 0 to 3. The lower end of the range is excluded and the higher
    // included, in both directions: from 1 to 3 gives max(2, 4) = 4, from 1 to 0 looks at position
    // 1 alone and gives 6, and from 1 to 1 is empty and gives 0.
    for (const int level : {1, 6, 2, 4})
        editor.PushUndo(new LevelRecord(&editor, level));
    EXPECT_EQ(editor.MaxUpdateLevelTo(-1), 0);
    EXPECT_EQ(editor.MaxUpdateLevelTo(0), 1);
    EXPECT_EQ(editor.MaxUpdateLevelTo(3), 6);
    editor.SetSyncStackPosition(1);
    EXPECT_EQ(editor.MaxUpdateLevelTo(3), 4);
    EXPECT_EQ(editor.MaxUpdateLevelTo(0), 6);
    EXPECT_EQ(editor.MaxUpdateLevelTo(1), 0);
    // Positions beyond the stack are clamped.
    EXPECT_EQ(editor.MaxUpdateLevelTo(99), 4);

    // The editor itself synchronises only what needs no rebuild.
    PatternEditor low;
    low.PushUndo(new LevelRecord(&low, 2));
    EXPECT_TRUE(low.Synchronize(false, false));
    EXPECT_EQ(low.GetSyncStackPosition(), 0);
}

}  // namespace
}  // namespace Tandrel
