// The main window closed while the draping start-up still runs, as at a quit
// right after Play, between two start-up ticks or with the program's frame
// timer standing halfway through a start-up step it cut: the step ends with
// the cloth, the start-up's progress ends while the view windows are being
// deleted, and its handing back of the keyboard focus must not leave the
// frame pointing at a widget that is gone.
#include <GL/glew.h>

#include "MainWindowFixture.h"
#include "ProgramProgress.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Tandrel::Library;
using TandrelAppTest::ProgramProgress;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Coarse enough for the sanitizer build.
constexpr float kParticleDistance = 150.0f;

void CloseDuringTheStartUp(bool halfway)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    ProgramProgress progress(built.window);
    built.frame->resize(1000, 700);
    built.frame->show();
    built.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(built.frame.get()));
    QtView3D* scene = built.window->GetView3DWidget()->GetScene();
    scene->OnTimerTick();

    // The report's two panels, sewn at both sides and not yet simulated.
    const QString garment = QStringLiteral(TANDREL_APP_FIXTURES "/two-panels-sewn.zpac");
    ASSERT_TRUE(built.window->LoadGarment(garment, false, false, false, false));
    Tandrel::PatternEditor* editor = built.window->GetView2DWidget()->GetScene()->GetEditor();
    for (Tandrel::Pattern* pattern : editor->CollectPatterns())
        ASSERT_TRUE(pattern->SetMeshResolution(kParticleDistance));
    ASSERT_TRUE(editor->PrepareForSimulation(true, false));
    scene->CreateClothFromPatterns(editor);

    // The designer clicked in the 3D window, then pressed Play.
    built.window->FocusView3D();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QAction* play = built.window->findChild<QAction*>(QStringLiteral("action_SimStop"));
    ASSERT_NE(play, nullptr);
    play->setChecked(false);
    play->trigger();
    scene->OnTimerTick();
    ASSERT_TRUE(scene->IsStartUpRunning());
    if (halfway) {
        // The frame timer's slice with no time to spare, run here before the
        // timer starts: it cuts the start-up step it begins after a phase.
        // Left to the running timer, the turns of the event loop before a
        // look would go on with the step, and a fast build ends the whole
        // start-up before one finds a step cut.
        const Tandrel::GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
        scene->SetFrameBudget(0.0);
        scene->OnTimerSlice(0.0);
        ASSERT_TRUE(cloth->IsClothStepUnderway());
        ASSERT_TRUE(scene->IsStartUpTickUnderway());
        ASSERT_TRUE(scene->IsStartUpRunning());
        // The close finds the timer running, as in the program; no turn of
        // the event loop comes between.
        scene->CreateTimer();
    }

    delete built.window;
    built.window = nullptr;
    // Compared by address only: a freed widget is never read.
    const QWidget* focus = built.frame->focusWidget();
    EXPECT_TRUE(focus == nullptr || QApplication::allWidgets().contains(const_cast<QWidget*>(focus)));
    EXPECT_FALSE(Library::Instance().GetProgressManager()->IsShowing());
    const Tandrel::GarmentCloth* left = Library::Instance().GetGarmentCloth();
    EXPECT_TRUE(left == nullptr || !left->IsClothStepUnderway());
}

TEST(MainWindowStartUpTeardown, ClosingDuringTheDrapingStartUpLeavesTheFocusOnNoGoneWidget)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    for (const bool halfway : {false, true}) {
        SCOPED_TRACE(halfway ? "halfway through a step the frame timer cut" : "between two ticks");
        CloseDuringTheStartUp(halfway);
    }
}

// A window that goes while the avatar is being resized or a simulation is
// being recorded leaves neither running for the document the next window
// opens.
TEST(MainWindowStartUpTeardown, DeletingTheWindowEndsTheSizeMorphAndTheRecording)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    ScopedSettingsFolder settings;
    WindowInFrame<> built;
    Library& library = Library::Instance();
    Tandrel::AnimationController& recording = library.GetRecordingController();
    library.GetAvatar().SetSizeMorphActive(true);
    recording.SetTimeRange(0.0f, 5.0f);
    recording.SetRecording(true);

    delete built.window;
    built.window = nullptr;

    EXPECT_FALSE(library.GetAvatar().IsSizeMorphActive());
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_EQ(recording.GetEndTime(), -1.0f);
}

}  // namespace
