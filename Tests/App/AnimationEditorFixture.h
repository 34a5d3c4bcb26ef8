#pragma once
// The animation editor as a user meets it: the real main window on the
// test's own settings, shown and switched to animation mode, with boxes
// answered by a script and animations in the document's playback controller.

#include <GL/glew.h>

#include "AnimationEditor.h"
#include "MainWindowFixture.h"
#include "Support/RecordingMessageSink.h"
#include "TimeLineCell.h"

#include "Common/PathUtility.h"
#include "Core/AvatarTestScene.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation.h"
#include "Ingredient/AnimationController.h"
#include "Ingredient/Library/Library.h"

#include <QDoubleSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace AnimationEditorTest {

using Tandrel::AnimationController;
using Tandrel::Library;

class AnimationEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library::Instance().SetApplicationMode(1);
        ResetControllers();
        m_built = std::make_unique<TandrelAppTest::WindowInFrame<>>();
        m_built->frame->resize(1400, 900);
        m_built->frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_built->frame.get()));
        m_window = m_built->window;
        m_window->OnChangeToAnimationMode();
        m_editor = m_window->GetAnimationEditor();
        ASSERT_NE(m_editor, nullptr);
        ASSERT_TRUE(m_editor->isVisible());
        m_track = m_editor->GetTrackCell();
        m_layer = m_editor->GetLayerCell();
        // The tests play their own animations in an empty scene: the
        // start-up's first frame (once a process) has run and its default
        // avatar, whose load resets the motion, is gone before they start.
        m_window->GetScene3D()->OnTimerTick();
        Library::Instance().ClearAvatar();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        m_built.reset();
        ResetControllers();
        if (m_avatarLoaded) {
            Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
            avatar.SetRoot(nullptr);
            avatar.UpdateBindSkeleton(nullptr, false);
            avatar.GetRootJointIds().clear();
        }
        Library::Instance().SetApplicationMode(1);
    }

    static void ResetControllers()
    {
        Library& library = Library::Instance();
        for (AnimationController* controller : {&library.GetMotionController(), &library.GetRecordingController()}) {
            controller->Clear();
            controller->Reset();
            controller->SetFramesPerSecond(30);
            controller->SetSpeed(1.0f);
            controller->SetRealTime(false);
        }
    }

    static AnimationController& Playback() { return Library::Instance().GetMotionController(); }

    // A named animation over [start, end] of its own time placed at offset.
    static Tandrel::Animation* AddAnimation(const QString& name, float start, float end, float offset = 0.0f,
                                            AnimationController* controller = nullptr)
    {
        auto animation = std::make_unique<Tandrel::Animation>();
        animation->SetName(name);
        animation->SetStartTime(start);
        animation->SetEndTime(end);
        Tandrel::Animation* added = animation.get();
        (controller ? *controller : Playback()).AddAnimationInstance(std::move(animation), offset, true);
        return added;
    }

    // The program's generated walk, with the transition from the current
    // pose in front of it: two animations.
    void LoadWalk()
    {
        m_avatar.Load(Library::Instance().GetAvatar(), 1, 1);
        m_avatarLoaded = true;
        Library::Instance().GetAvatar().LoadMotionFile(
            Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/Motion/walk.mtn"), true);
    }

    // Types into a box as a user does and leaves it with Enter.
    static void Type(QDoubleSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The cell as painted now.
    static QImage Painted(QWidget* cell)
    {
        cell->repaint();
        return cell->grab().toImage();
    }

    TandrelAppTest::ScopedSettingsFolder m_settings;
    Tandrel::Test::RecordingMessageSink m_boxes;
    Tandrel::Test::AvatarTestScene m_avatar;
    bool m_avatarLoaded = false;
    std::unique_ptr<TandrelAppTest::WindowInFrame<>> m_built;
    TandrelLoom* m_window = nullptr;
    AnimationEditor* m_editor = nullptr;
    TimeLineCell* m_track = nullptr;
    TimeLineCell* m_layer = nullptr;
};

}  // namespace AnimationEditorTest
