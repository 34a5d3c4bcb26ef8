// Starting the animation state over before a project opens or when the
// avatar is cleared.
#include "Avatar/Avatar.h"
#include "Common/ProjectManifest.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include "Core/ScopedPatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tandrel {
namespace library_animation_state_test {

class AnimationStateGarmentRecord : public UnReFunction {
public:
    using UnReFunction::UnReFunction;
};

class AnimationStateAvatarRecord : public UnReFunctionAvatar {
public:
    using UnReFunctionAvatar::UnReFunctionAvatar;
};

// A controller part-way through a take, switched off.
void PlayPartWay(AnimationController& controller)
{
    controller.SetTimeRange(2.0f, 8.0f);
    controller.SetCurrentTimeValue(5.0f);
    controller.SetHoldStartTime(3.0f);
    controller.SetStored(true);
    controller.SetRecording(true);
    controller.SetActive(false);
}

TEST(LibraryAnimationState, TheRecordingStartsOverAndTheAvatarRecordsGo)
{
    Library& library = Library::Instance();
    AnimationController& recording = library.GetRecordingController();
    AnimationController& motion = library.GetMotionController();
    PlayPartWay(recording);
    PlayPartWay(motion);
    Tandrel::Test::ScopedPatternEditor scoped;
    PatternEditor& editor = scoped.Get();
    auto* garment = new AnimationStateGarmentRecord(&editor);
    editor.PushUndo(new AnimationStateAvatarRecord(&editor));
    editor.PushUndo(garment);
    editor.PushUndo(new AnimationStateAvatarRecord(&editor));

    library.ResetAnimationState();

    EXPECT_EQ(recording.GetStartTime(), -1.0f);
    EXPECT_EQ(recording.GetEndTime(), -1.0f);
    EXPECT_EQ(recording.GetCurrentTime(), -1.0f);
    EXPECT_EQ(recording.GetHoldStartTime(), -1.0f);
    EXPECT_FALSE(recording.IsStored());
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_TRUE(recording.IsActive());
    // The motion is its callers' to stop; resetting it would switch it on.
    EXPECT_EQ(motion.GetStartTime(), 2.0f);
    EXPECT_EQ(motion.GetCurrentTime(), 5.0f);
    EXPECT_TRUE(motion.IsRecording());
    EXPECT_FALSE(motion.IsActive());
    // The garment's history stays.
    ASSERT_EQ(editor.GetUndoStack().size(), 1u);
    EXPECT_EQ(editor.GetUndoStack().front(), garment);

    recording.Reset();
    motion.Reset();
}

TEST(LibraryAnimationState, WithoutAPatternEditorOrAvatarOnlyTheRecordingStartsOver)
{
    Library& library = Library::Instance();
    ASSERT_EQ(library.FindPatternEditor(), nullptr);
    AnimationController& recording = library.GetRecordingController();
    PlayPartWay(recording);
    library.ResetAnimationState();
    EXPECT_EQ(recording.GetCurrentTime(), -1.0f);
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_FALSE(library.GetAvatar().IsSizeMorphActive());
    recording.Reset();
}

TEST(LibraryAnimationState, OpeningAProjectStartsTheRecordingOverFirst)
{
    AnimationController& recording = Library::Instance().GetRecordingController();
    PlayPartWay(recording);
    Tandrel::Test::RecordingMessageSink sink;
    SceneGraph scene;
    // A project that is not there leaves everything as it was.
    const float partWay = recording.GetCurrentTime();
    EXPECT_FALSE(scene.OpenProject(QStringLiteral("/nonexistent/none.RAze")));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(recording.GetCurrentTime(), partWay);
    // One that opens (a bare manifest naming no parts) starts it over.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString manifest = folder.filePath(QStringLiteral("empty.RAze"));
    ASSERT_TRUE(WriteProjectRecords(manifest, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                    QStringLiteral("NULL"), ImportSettings()));
    EXPECT_TRUE(scene.OpenProject(manifest));
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(recording.GetCurrentTime(), -1.0f);
    EXPECT_FALSE(recording.IsRecording());
    recording.Reset();
}

}  // namespace library_animation_state_test
}  // namespace Tandrel
