// Synchronising the patterns with the 3D cloth: the update levels decide
// what is rebuilt; the preparation pass meshes the patterns and aligns the
// seams, or stops and leaves the cloth alone.
#include "Cloth/ClothController.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/PatternEditorSyncDocument.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

TEST(PatternEditorSync, LowLevelsOnlyMarkTheEditorSynchronised)
{
    Tandrel::Test::RecordingMessageSink messages;
    SyncDocument document;
    Pattern* piece = document.AddPattern(Tandrel::Test::Square(0, 0, 100));
    // Sets the baseline: from here on, the record pushed below is what puts the stack position
    // ahead of the synchronised one.
    document.MarkInSync();
    PatternEditor& editor = document.Editor();
    // The last argument is the update level the record asks for; the null seam means that no seam
    // is tied to the edit.
    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 2));
    // Set by hand so that the later check for 0 proves that synchronising resets the piece's own
    // level.
    piece->m_pendingUpdateLevel = 2;
    ASSERT_NE(editor.GetSyncStackPosition(), editor.GetCurrentStackPosition());

    EXPECT_TRUE(editor.Synchronize(false, true));
    // Level 2 is settled by bookkeeping alone: the synchronised position catches up and the
    // pending level is cleared, while no cloth and no mesh appear.
    EXPECT_EQ(editor.GetSyncStackPosition(), editor.GetCurrentStackPosition());
    EXPECT_EQ(piece->m_pendingUpdateLevel, 0);
    EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
    EXPECT_EQ(piece->GetMeshVertexCount(), 0u);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(PatternEditorSync, MiddleLevelsWithoutAClothRebuildNothingAndSucceed)
{
    // A new document per level keeps the runs independent. With no cloth to update, these levels
    // still return true and move the synchronised position, so the edit does not stay pending.
    for (const int level : {3, 4, 5}) {
        Tandrel::Test::RecordingMessageSink messages;
        SyncDocument document;
        Pattern* piece = document.AddPattern(Tandrel::Test::Square(0, 0, 100));
        document.MarkInSync();
        PatternEditor& editor = document.Editor();
        editor.PushUndo(new SyncSeamRecord(&editor, nullptr, level));
        EXPECT_TRUE(editor.Synchronize(false, true)) << level;
        EXPECT_EQ(editor.GetSyncStackPosition(), editor.GetCurrentStackPosition());
        EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
        EXPECT_EQ(piece->GetMeshVertexCount(), 0u);
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST(PatternEditorSync, DuplicatedPointsStopThePreparationBeforeTheSeams)
{
    Tandrel::Test::RecordingMessageSink messages;
    SyncDocument document;
    // The last two points are 0.05 apart, (0, 100) and (0, 99.95), which the preparation treats as
    // duplicates.
    Pattern* left = document.AddPattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100), vec2(0, 99.95f)});
    Pattern* right = document.AddPattern(Tandrel::Test::Square(150, 0, 100));
    SeamLinePair* seam = document.AddSeam(left, 1, right, 3);
    document.MarkInSync();
    PatternEditor& editor = document.Editor();
    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 7));

    EXPECT_FALSE(editor.Synchronize(true, false));
    EXPECT_FALSE(editor.IsSyncOn());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith("Two successive points are duplicated."));
    // The seam still looks as it did when added: not disabled, no covered segments, and no segment
    // sets in the editor. This shows that the stop came before the seam stage, not halfway through
    // it.
    EXPECT_FALSE(seam->m_Disabled);
    EXPECT_TRUE(seam->m_SideA.m_CoveredSegments.empty());
    EXPECT_TRUE(editor.GetSegmentSets().empty());
    EXPECT_EQ(Library::Instance().GetClothController(), nullptr);

    // With sync on, an edit that cannot be synchronised is taken back and
    // sync goes off.
    const int position = editor.GetCurrentStackPosition();
    editor.SetSyncOn(true);
    // With sync on, the push itself synchronises. The failure undoes this record, so the stack
    // returns to the position read above, where the first record is still applied.
    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 7));
    EXPECT_FALSE(editor.IsSyncOn());
    EXPECT_EQ(editor.GetCurrentStackPosition(), position);
    EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
    EXPECT_EQ(messages.FatalCount(), 0);
}

TEST(PatternEditorSync, ASeamSewnOntoItsOwnSetIsDisabledAndTheClothIsStillBuilt)
{
    Tandrel::Test::RecordingMessageSink messages;
    SyncDocument document;
    Pattern* a = document.AddPattern(Tandrel::Test::Square(0, 0, 100));
    Pattern* b = document.AddPattern(Tandrel::Test::Square(150, 0, 100));
    Pattern* c = document.AddPattern(Tandrel::Test::Square(300, 0, 100));
    // A to B and B to C put all three edges into one set: C back to A
    // would sew that set onto itself.
    SeamLinePair* ab = document.AddSeam(a, 1, b, 3);
    SeamLinePair* bc = document.AddSeam(b, 3, c, 1);
    // This seam closes the loop and is added last. It is the one expected to be disabled, while
    // the two that built the set stay enabled.
    SeamLinePair* ca = document.AddSeam(c, 1, a, 1);
    document.MarkInSync();
    PatternEditor& editor = document.Editor();
    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 7));

    // A disabled seam is not a failure: the call returns true and all three pieces are meshed and
    // put into the cloth.
    ASSERT_TRUE(editor.Synchronize(true, false));
    EXPECT_FALSE(ab->m_Disabled);
    EXPECT_FALSE(bc->m_Disabled);
    EXPECT_TRUE(ca->m_Disabled);
    ClothController* cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetPatterns().size(), 3u);
    for (const Pattern* piece : {a, b, c})
        EXPECT_GT(piece->GetMeshVertexCount(), 0u);
    EXPECT_EQ(messages.FatalCount(), 0);
}

TEST(PatternEditorSync, SewingTwoRectanglesWithSyncOnBuildsASeamOfEqualSidesAndUndoDropsIt)
{
    Tandrel::Test::RecordingMessageSink messages;
    SyncDocument document;
    Pattern* left = document.AddPattern(Tandrel::Test::Square(0, 0, 100));
    Pattern* right = document.AddPattern(Tandrel::Test::Square(150, 0, 100));
    PatternEditor& editor = document.Editor();
    document.MarkInSync();
    editor.SetSyncOn(true);

    SeamLinePair* seam = document.NewSeam(left, 1, right, 3);
    // NewSeam does not list the seam, so it is added here, before the push. The push synchronises
    // at once, and a seam listed later would be absent from the cloth built by it.
    editor.GetSeamLinePairs().push_back(seam);
    editor.PushUndo(new SyncSeamRecord(&editor, seam, 7));

    ASSERT_TRUE(editor.IsSyncOn());
    // Synchronize is not called in this test; the cloth found here was built by the push.
    ClothController* cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->GetSeamLinePairs().size(), 1u);
    const std::vector<int32_t>& one = seam->m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& two = seam->m_SideB.m_MeshPointIndices;
    // Both 100 mm sides: five inner points at the particle distance of 20
    // and the two ends, paired at equal heights.
    ASSERT_EQ(one.size(), 7u);
    // Equal counts make the pairing by index possible and keep two[k] in range in the loop below.
    ASSERT_EQ(two.size(), one.size());
    // The indices refer to each piece's own mesh positions. Only y is compared, because the sides
    // lie 50 mm apart in x.
    for (size_t k = 0; k < one.size(); ++k)
        EXPECT_NEAR(left->GetMeshPositions()[static_cast<size_t>(one[k])].y,
                    right->GetMeshPositions()[static_cast<size_t>(two[k])].y, 1e-3f)
            << k;

    // Undo synchronises as well while sync is on. It takes the seam out of the list and the cloth
    // is built again from the two pieces without it.
    editor.Undo();
    EXPECT_TRUE(editor.IsSyncOn());
    EXPECT_TRUE(editor.GetSeamLinePairs().empty());
    // Fetched again instead of using the earlier pointer, which may not outlive the rebuild. The
    // seam and its index lists are not touched after the undo either.
    ClothController* rebuilt = Library::Instance().GetClothController();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->GetSeamLinePairs().empty());
    EXPECT_EQ(rebuilt->GetPatterns().size(), 2u);
    EXPECT_EQ(editor.GetSyncStackPosition(), editor.GetCurrentStackPosition());
    EXPECT_EQ(messages.FatalCount(), 0);
}

// A recorded cloth take: all the synchronisation asks about.
class SyncClothTake : public Animation {
public:
    SyncClothTake() { SetTimeRange(0.0f, 1.0f); }
    // This answer is what makes the take count as a cloth animation; the class holds no recorded
    // cloth of its own.
    bool DrivesCloth() const override { return true; }
};

// Holds a cloth take in the recording controller for its lifetime.
class SyncClothTakeScope {
public:
    // The controller takes ownership through the unique pointer. It belongs to the Library
    // singleton, so the take would outlive the test if the destructor did not remove it.
    SyncClothTakeScope() { Library::Instance().GetRecordingController().AddAnimation(std::make_unique<SyncClothTake>(), true); }
    ~SyncClothTakeScope()
    {
        AnimationController& recording = Library::Instance().GetRecordingController();
        // Without this, a later test in the same process that synchronises at level 6 or 7 would
        // be asked about an animation it never made.
        recording.Clear();
        recording.Reset();
    }
    // A copy would empty the shared controller when it is destroyed, while the first scope still
    // counts on its take.
    SyncClothTakeScope(const SyncClothTakeScope&) = delete;
    SyncClothTakeScope& operator=(const SyncClothTakeScope&) = delete;
};

// Compared as a whole with the recorded message, so a change of wording, capitals or punctuation
// in the editor's question must be repeated here.
const QString kSyncAnimationQuestion =
    QStringLiteral("The existing cloth animation will be deleted if you proceed to synchronize. Are you going to "
                   "proceed? (Yes: Sync ON, NO: Sync OFF)");

TEST(PatternEditorSync, AClothAnimationIsKeptWhenTheUserDeclinesTheRebuild)
{
    // These are the levels that ask before a rebuild; LowerLevelsNeverAskAboutTheClothAnimation
    // covers level 5, just below them.
    for (const int level : {6, 7}) {
        Tandrel::Test::RecordingMessageSink messages;
        // The sink answers in place of the user, so the answer has to be set before Synchronize
        // asks.
        messages.SetAnswer(kButtonNo);
        SyncClothTakeScope take;
        SyncDocument document;
        Pattern* piece = document.AddPattern(Tandrel::Test::Square(0, 0, 100));
        document.MarkInSync();
        PatternEditor& editor = document.Editor();
        editor.PushUndo(new SyncSeamRecord(&editor, nullptr, level));
        const int synced = editor.GetSyncStackPosition();

        EXPECT_FALSE(editor.Synchronize(false, true)) << level;
        ASSERT_EQ(messages.Messages().size(), 1u) << level;
        EXPECT_EQ(messages.Messages()[0].text, kSyncAnimationQuestion);
        // Declining leaves the synchronised position behind the stack, so the edit stays pending
        // and the second call below still has a rebuild to do.
        EXPECT_EQ(editor.GetSyncStackPosition(), synced);
        EXPECT_EQ(piece->GetMeshVertexCount(), 0u);
        EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
        EXPECT_TRUE(Library::Instance().GetRecordingController().HasClothAnimation());

        // Asked not to ask, it rebuilds.
        EXPECT_TRUE(editor.Synchronize(true, false)) << level;
        // Still the one question from the first call: the rebuild went ahead although the sink
        // would have answered No again.
        EXPECT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(Library::Instance().GetClothController(), nullptr);
    }
}

TEST(PatternEditorSync, LowerLevelsNeverAskAboutTheClothAnimation)
{
    Tandrel::Test::RecordingMessageSink messages;
    messages.SetAnswer(kButtonNo);
    SyncClothTakeScope take;
    SyncDocument document;
    document.AddPattern(Tandrel::Test::Square(0, 0, 100));
    document.MarkInSync();
    PatternEditor& editor = document.Editor();
    // Level 5 with No as the prepared answer: if the question were asked, it would show up in the
    // recorded messages.
    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 5));
    EXPECT_TRUE(editor.Synchronize(false, true));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(PatternEditorSync, ARebuildReportsItsStagesAndALowLevelNone)
{
    Library& library = Library::Instance();
    // The manager lives in the Library singleton and may exist already, so it is made only when
    // absent.
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    Tandrel::Test::RecordingProgressDisplayFactory displays;
    Tandrel::Test::RecordingMessageSink messages;
    SyncDocument document;
    document.AddPattern(Tandrel::Test::Square(0, 0, 100));
    document.MarkInSync();
    PatternEditor& editor = document.Editor();

    // The low level runs first, while the log has no progress lines from a rebuild. It is called
    // with the same arguments as the level 7 run, so the level alone makes the difference.
    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 2));
    ASSERT_TRUE(editor.Synchronize(true, true));
    EXPECT_TRUE(displays.Log().filter(QStringLiteral("progress")).isEmpty());
    EXPECT_EQ(displays.OpenCount(), 0);

    editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 7));
    ASSERT_TRUE(editor.Synchronize(true, true));
    QStringList stages;
    // The log also holds lines such as close; just the stage and percent lines are kept, in the
    // order they were reported.
    for (const QString& line : displays.Log())
        if (line.startsWith(QStringLiteral("progress")) || line.startsWith(QStringLiteral("percent")))
            stages.push_back(line);
    // The whole sequence is compared, so an added, missing or reordered stage fails the test.
    EXPECT_EQ(stages, QStringList({"progress Synchronization: Start 0", "percent 20",
                                   "progress Synchronization: Recreate Cloth 70",
                                   "progress Synchronization: Complete 90"}));
    // Each display that was opened must also be closed, or a progress window would be left
    // standing after the rebuild.
    EXPECT_EQ(displays.Log().count(QStringLiteral("close")), displays.OpenCount());
}

TEST(PatternEditorSync, APushTheClothCannotFollowIsTakenBackAndSyncGoesOff)
{
    Tandrel::Test::RecordingMessageSink messages;
    SyncDocument document;
    // Two points 0.05 apart: the preparation stops.
    Pattern* left = document.AddPattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0.05f, 100), vec2(0, 100)});
    Pattern* right = document.AddPattern(Tandrel::Test::Square(150, 0, 100));
    PatternEditor& editor = document.Editor();
    document.MarkInSync();
    editor.SetSyncOn(true);
    // The position before the seam is pushed, to which the failed push must return.
    const int synced = editor.GetCurrentStackPosition();

    SeamLinePair* seam = document.NewSeam(left, 1, right, 3);
    // Listed before the push, as a user's edit would be; the record carries the seam, so taking
    // the push back also removes it from this list.
    editor.GetSeamLinePairs().push_back(seam);
    editor.PushUndo(new SyncSeamRecord(&editor, seam, 7));

    EXPECT_FALSE(editor.IsSyncOn());
    EXPECT_TRUE(editor.GetSeamLinePairs().empty()) << "the push is taken back";
    // Taking back moves the stack position but keeps the record, which is why the redo further
    // down can bring the seam back.
    EXPECT_EQ(editor.GetCurrentStackPosition(), synced);
    // Told once: the take-back does not try again.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith("Two successive points are duplicated."));
    EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
    EXPECT_EQ(messages.FatalCount(), 0);

    // Redone, the edit comes back without a synchronisation.
    const size_t shown = messages.Messages().size();
    // Sync is off by now, so the redo puts the seam back without another attempt. The message
    // count therefore stays as it was, though the duplicated points are still there.
    editor.Redo();
    EXPECT_FALSE(editor.IsSyncOn());
    EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_EQ(messages.Messages().size(), shown);
}

}  // namespace
}  // namespace Tandrel

// The sync option is the designer's: emptying the garment keeps it, and with
// it on a piece drawn next is in the cloth at once, meshed and placed.
TEST(PatternEditorSync, TheSyncOptionOutlivesAnEmptiedGarment)
{
    // Both settings are run, since a ClearAll that forced the option to one fixed value would pass
    // with the other alone.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        Tandrel::Test::RecordingMessageSink messages;
        SyncDocument document;
        PatternEditor& editor = document.Editor();
        editor.SetSyncOn(on);
        editor.ClearAll();
        EXPECT_EQ(editor.IsSyncOn(), on);

        editor.CreateDrawnPattern(Tandrel::Test::Square(0, 0, 100), {0, 0, 0, 0});
        const std::vector<Pattern*> drawn = editor.CollectPatterns();
        ASSERT_EQ(drawn.size(), 1u);
        ClothController* cloth = Library::Instance().GetClothController();
        // Comparing with the option covers both cases: with sync on there must be a cloth holding
        // the one piece, with it off there must not. The null check comes first, so the pattern
        // list is not read without a cloth.
        EXPECT_EQ(cloth != nullptr && cloth->GetPatterns().size() == 1u, on);
        EXPECT_EQ(drawn[0]->GetMeshVertexCount() > 0u, on);
        // The garment is emptied before the default fabric is released, so the drawn piece is no
        // longer there to use it.
        editor.ClearAll();
        // Emptying makes a fresh default fabric that new patterns would take:
        // later tests in this process expect none.
        Library::Instance().ReleaseDefaultFabric();
        EXPECT_EQ(messages.FatalCount(), 0);
    }
}
