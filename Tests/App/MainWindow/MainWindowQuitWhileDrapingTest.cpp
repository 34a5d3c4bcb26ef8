// The program's end with a garment draping in the main window: the user
// closes the window, and the program's quit deletes it and releases the
// document, as a run ends. Whoever still counts a piece, a seam or a fabric
// lets go of it once: no reference count is reported and no assertion fails.
#include <GL/glew.h>

#include "MainWindowFixture.h"
#include "ProgramProgress.h"
#include "TRSingleApplication.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Common/BugReports.h"
#include "Common/MessageSink.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>

namespace MainWindowQuitWhileDrapingTests {

using Tandrel::Library;
using TandrelAppTest::ProgramProgress;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Coarse enough for the sanitizer build.
constexpr float kParticleDistance = 150.0f;
constexpr int kFramesWaitMs = 240000;
// The start-up's 40 ticks, the one that sews, and frames on the welded cloth.
constexpr uint64_t kDrapedFrames = 44;

bool IsReferenceReport(const Tandrel::Test::RecordingMessageSink::Message& message)
{
    return message.text.contains(QLatin1String("Clear() called")) ||
           message.text.contains(QLatin1String("MinusRefer() called"));
}

// Where the drape stands when the window closes.
enum class Standing { kBetweenSteps, kHalfway, kBesideThePaint };

// The shared garment opened, draped past its start-up in the frame timer,
// then the window closed and the run ended: between two steps, halfway
// through a step the frame timer cut, or with the solver part of a step
// still running beside the paint.
void QuitWhileDraping(Standing standing)
{
    ScopedSettingsFolder settings;
    Tandrel::Test::RecordingMessageSink sink;
    // The drawn garment is not saved.
    sink.SetAnswer(Tandrel::kButtonNo);
    auto built = std::make_unique<WindowInFrame<>>();
    TandrelLoom* window = built->window;
    {
        ProgramProgress progress(window);
        built->frame->resize(1000, 700);
        built->frame->show();
        built->frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(built->frame.get()));
        QtView3D* scene = window->GetView3DWidget()->GetScene();
        TandrelAppTest::RunFirstTick(*window);

        const QString garment = QStringLiteral(TANDREL_APP_FIXTURES "/two-panels-sewn.zpac");
        ASSERT_TRUE(window->LoadGarment(garment, false, false, false, false));
        Tandrel::PatternEditor* editor = window->GetView2DWidget()->GetScene()->GetEditor();
        for (Tandrel::Pattern* pattern : editor->CollectPatterns())
            ASSERT_TRUE(pattern->SetMeshResolution(kParticleDistance));
        ASSERT_TRUE(editor->PrepareForSimulation(true, false));
        scene->CreateClothFromPatterns(editor);
        QAction* play = window->findChild<QAction*>(QStringLiteral("action_SimStop"));
        ASSERT_NE(play, nullptr);
        play->setChecked(false);
        play->trigger();
        const uint64_t first = scene->GetSimulationFramesRun();
        scene->CreateTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->GetSimulationFramesRun() - first >= kDrapedFrames; },
                                    kFramesWaitMs));
        ASSERT_FALSE(scene->IsStartUpRunning());
        const Tandrel::GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
        ASSERT_NE(cloth, nullptr);
        if (standing == Standing::kHalfway) {
            // Slices of one phase each: the frame timer stands inside a step.
            scene->SetFrameBudget(0.0);
            ASSERT_TRUE(QTest::qWaitFor([cloth] { return cloth->IsClothStepUnderway(); }, kFramesWaitMs));
        } else if (standing == Standing::kBesideThePaint) {
            // The frame timer's tick before a paint, the paint not yet come.
            scene->SetTimerActive(false);
            ASSERT_TRUE(scene->OnTimerTickBeside());
            ASSERT_TRUE(cloth->IsStepBeside());
        }

        // The user closes the window; the program quits.
        built->frame->close();
        ASSERT_EQ(built->quitRecorder.quits, 1) << "the close was refused";
    }
    g_pMainWindow = window;
    built->window = nullptr;
    TRSingleApplication::EndRun();
    built.reset();

    for (const auto& message : sink.Messages())
        EXPECT_FALSE(IsReferenceReport(message)) << qPrintable(message.text);
    EXPECT_EQ(sink.FatalCount(), 0);
    EXPECT_FALSE(Tandrel::HasFailedAssertion());
    EXPECT_EQ(g_pMainWindow, nullptr);

    // The next window of this process finds the document as a start of the
    // program does.
    Library::Instance().InitializeDefaults();
    Library::Instance().InitializeGraphics();
}

TEST(MainWindowQuitWhileDraping, TheDocumentIsReleasedWithoutAReferenceLeftOrLost)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    struct Case {
        const char* name;
        Standing standing;
    };
    for (const Case c : {Case{"between two steps", Standing::kBetweenSteps},
                         Case{"halfway through a step the frame timer cut", Standing::kHalfway},
                         Case{"a step running beside the paint", Standing::kBesideThePaint}}) {
        SCOPED_TRACE(c.name);
        QuitWhileDraping(c.standing);
    }
}

}  // namespace MainWindowQuitWhileDrapingTests
