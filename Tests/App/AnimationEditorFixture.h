#pragma once
// The animation editor as a user meets it: the real main window on the
// suite's own settings, shown and switched to animation mode, with boxes
// answered by a script and animations in the document's playback controller.

#include <GL/glew.h>

#include "AnimationEditor.h"
#include "MainWindowFixture.h"
#include "Support/RecordingMessageSink.h"
#include "TimeLineCell.h"

#include "Common/PathUtility.h"
#include "Core/AvatarTestScene.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace AnimationEditorTest {

using Tandrel::AnimationController;
using Tandrel::Library;

// What the first entry into animation mode left in the editor, which every
// later test of the suite starts from.
struct EditorStart {
    int zoomStep = 0;
    int unitIndex = 0;
    int playModeIndex = 0;
    QString quality;
    float viewStart = 0.0f;
};

class AnimationEditorFixture : public ::testing::Test {
protected:
    // One shown main window serves a whole suite: building and showing it is
    // most of a test's time under the sanitizers. Each test meets animation
    // mode entered anew, with empty controllers, and the editor's views and
    // boxes as the suite's first entry left them.
    static void TearDownTestSuite() { DropSuiteWindow(); }

    // The next test builds the window anew.
    static void DropSuiteWindow()
    {
        delete s_built;
        s_built = nullptr;
        delete s_settings;
        s_settings = nullptr;
        Library::Instance().SetApplicationMode(Tandrel::kSimulationMode);
    }

    void SetUp() override
    {
        ResetControllers();
        if (!s_built) {
            BuildSuiteWindow();
            if (HasFatalFailure())
                return;
        } else {
            EnterAnimationModeAgain();
        }
        m_window = s_built->window;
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
        ResetControllers();
        if (m_avatarLoaded) {
            Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
            avatar.SetRoot(nullptr);
            avatar.UpdateBindSkeleton(nullptr, false);
            avatar.GetRootJointIds().clear();
        }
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

    // The program's generated walk as saved, with the transition from the
    // current pose in front of it: two animations.
    void LoadWalk()
    {
        m_avatar.Load(Library::Instance().GetAvatar(), 1, 1);
        m_avatarLoaded = true;
        Library::Instance().GetAvatar().LoadMotionFile(
            Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/Motion/walk.mtn"), true, 0);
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

    Tandrel::Test::RecordingMessageSink m_boxes;
    Tandrel::Test::AvatarTestScene m_avatar;
    bool m_avatarLoaded = false;
    // The suite's window, on settings of the suite's own.
    static inline TandrelAppTest::ScopedSettingsFolder* s_settings = nullptr;
    static inline TandrelAppTest::WindowInFrame<>* s_built = nullptr;
    TandrelLoom* m_window = nullptr;
    AnimationEditor* m_editor = nullptr;
    TimeLineCell* m_track = nullptr;
    TimeLineCell* m_layer = nullptr;

private:
    static void BuildSuiteWindow()
    {
        Library::Instance().SetApplicationMode(Tandrel::kSimulationMode);
        s_settings = new TandrelAppTest::ScopedSettingsFolder;
        s_built = new TandrelAppTest::WindowInFrame<>;
        s_built->frame->resize(1400, 900);
        s_built->frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s_built->frame.get()));
        s_built->window->OnChangeToAnimationMode();
        const AnimationEditor* editor = s_built->window->GetAnimationEditor();
        ASSERT_NE(editor, nullptr);
        s_start.zoomStep = editor->GetZoomSlider()->value();
        s_start.unitIndex = editor->GetUnitBox()->currentIndex();
        s_start.playModeIndex = editor->GetPlayModeBox()->currentIndex();
        s_start.quality = editor->GetQualityBox()->currentText();
        s_start.viewStart = editor->GetTrackCell()->GetViewStart();
    }

    // Back to simulation mode and into animation mode as a user switches,
    // then the editor's views and boxes as the first entry showed them.
    static void EnterAnimationModeAgain()
    {
        TandrelLoom* window = s_built->window;
        if (Library::Instance().GetApplicationMode() != Tandrel::kSimulationMode)
            window->OnChangeToSimulationMode();
        window->OnChangeToAnimationMode();
        AnimationEditor* editor = window->GetAnimationEditor();
        ASSERT_NE(editor, nullptr);
        editor->GetZoomSlider()->setValue(s_start.zoomStep);
        editor->GetUnitBox()->setCurrentIndex(s_start.unitIndex);
        editor->GetPlayModeBox()->setCurrentIndex(s_start.playModeIndex);
        editor->SetSimulationQualityText(s_start.quality);
        for (TimeLineCell* cell : {editor->GetTrackCell(), editor->GetLayerCell()}) {
            cell->GetHorizontalScrollBar()->setValue(0);
            cell->SetViewStart(s_start.viewStart);
            cell->SetRowOffset(0);
        }
        editor->GetTrackCell()->GetVerticalScrollBar()->setValue(0);
        window->RefreshAnimationEditor();
    }

    static inline EditorStart s_start;
};

}  // namespace AnimationEditorTest
