// The real main window drapes in its own frame timer, which cuts the
// solver's steps in its slices and paints the 3D window between them, while
// the user works with keys and buttons: the drape comes out as the same
// frames run alone, each frame reaches the screen once drawn while the
// event loop goes on meanwhile, the commands meet the cloth between two
// steps, a selection's change paints the 3D window in the timer's turn, the
// start-up's progress shows and closes, and a recording takes whole frames
// only. The tests time nothing: they wait for frames.
#include "DocumentWindowSuite.h"
#include "ProgramProgress.h"

#include "AnimationEditor.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Cloth/ClothController.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace TandrelAppTest;
using Tandrel::ClothController;
using Tandrel::Library;

namespace {

// Under the sanitizers a frame of the test's coarse garment may take a second.
constexpr int kFramesWaitMs = 240000;
// The start-up's 40 ticks, the one that sews, and frames on the welded cloth.
constexpr uint64_t kDrapeFrames = 45;
// Where the drape stands when a key comes: a few ticks into the start-up,
// or on the welded cloth after it.
constexpr uint64_t kStartUpFrames = 4;
constexpr uint64_t kWeldedFrames = 43;
constexpr double kWholeSteps = 3600.0;
// Long enough for anything a key asks of Qt to be painted.
constexpr int kSettleMs = 400;

class DrapingWindow : public DocumentWindowSuite<DrapingWindow> {
protected:
    void TearDown() override
    {
        if (s_built != nullptr) {
            Scene3D()->SetTimerActive(false);
            Scene3D()->SetFrameBudget(Tandrel::View3DBase::kFrameBudgetSeconds);
        }
        DocumentWindowSuite<DrapingWindow>::TearDown();
    }

    static ClothController* Cloth() { return Library::Instance().GetClothController(); }
    static uint64_t Frames() { return Scene3D()->GetSimulationFramesRun(); }

    // The two sewn panels drawn, and Space pressed on the active window.
    static ClothController* DrawAndPlay()
    {
        DrawTwoSewnPanels();
        ActivateForTyping();
        QTest::keyClick(s_built->frame.get(), Qt::Key_Space);
        ClothController* cloth = Cloth();
        return cloth != nullptr && cloth->IsActive() ? cloth : nullptr;
    }

    // Runs the program's frame timer until done() holds; what a test wants
    // to see between two of its slices or paints, watch() looks at.
    static bool RunFrameTimerUntil(const std::function<bool()>& done, const std::function<void()>& watch = {})
    {
        QTimer watcher;
        if (watch) {
            QObject::connect(&watcher, &QTimer::timeout, watch);
            watcher.start(0);
        }
        Scene3D()->CreateTimer();
        return QTest::qWaitFor(done, kFramesWaitMs);
    }

    // The frame timer stopped, and the frame or start-up tick it stood in
    // run to its end as a whole tick runs it.
    static void StopAtAFramesEnd()
    {
        Scene3D()->SetTimerActive(false);
        Scene3D()->SetFrameBudget(kWholeSteps);
        for (int tick = 0; tick < 100 && (Scene3D()->GetFrameStepsLeft() > 0 || Cloth()->IsClothStepUnderway() ||
                                          Scene3D()->IsStartUpTickUnderway());
             ++tick)
            Scene3D()->SimulationTick();
    }

    // Every skin of the avatar is a body the cloth collides with, once.
    static bool CollidesWithTheAvatarsSkins(ClothController& cloth)
    {
        std::vector<Tandrel::SkinController*> skins;
        Library::Instance().GetAvatar().GetSkinControllers(skins);
        const std::vector<Tandrel::Mesh*>& colliders = cloth.GetColliders();
        return !skins.empty() && std::all_of(skins.begin(), skins.end(), [&colliders](Tandrel::SkinController* skin) {
            return std::count(colliders.begin(), colliders.end(), static_cast<Tandrel::Mesh*>(skin)) == 1;
        });
    }

    // A fresh document, the simulation switch off as the window's refresh
    // would show it, so that Space starts the next drape.
    static void StartOver()
    {
        Scene3D()->SetTimerActive(false);
        Scene3D()->SetFrameBudget(Tandrel::View3DBase::kFrameBudgetSeconds);
        Scene3D()->SetSimulationOn(false, false);
        Editor()->ClearAll();
        Window().FindAction(QStringLiteral("action_SimStop"))->setChecked(false);
    }
};

// The frames the program's frame timer drapes, painting between its slices
// while the solver steps beside the paints, end bit for bit where the same
// frames end run one by one in whole ticks with nothing painted: with the
// program's slices, and with slices of one phase or solve iteration each.
TEST_F(DrapingWindow, TheFrameTimersDrapeIsTheSameFramesRunAlone)
{
    struct Case {
        const char* name;
        double budget;
        uint64_t frames;
    };
    // Slices of a phase drape slowly: the start-up's first ticks.
    for (const Case c : {Case{"the program's slices", Tandrel::View3DBase::kFrameBudgetSeconds, kDrapeFrames},
                         Case{"a phase a slice", 0.0, 2 * kStartUpFrames}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(DrawAndPlay(), nullptr);
        const uint64_t first = Frames();
        const int paintsBefore = Scene3D()->GetPaintCount();
        const int besideBefore = Scene3D()->GetPaintsBesideSteps();
        Scene3D()->SetFrameBudget(c.budget);
        bool cut = false;
        // A paint comes only once two of its own times have passed, and the
        // loop looks at the step only when it is idle: on a slow machine the
        // frames can be done before a paint has fallen beside a step or a
        // slice has been seen to end inside one, so the drape goes on until
        // both have.
        const auto seen = [&] {
            return Scene3D()->GetPaintsBesideSteps() > besideBefore && (cut || c.budget != 0.0);
        };
        ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - first >= c.frames && seen(); },
                                       [&] { cut = cut || Cloth()->IsClothStepUnderway(); }));
        StopAtAFramesEnd();
        const uint64_t frames = Frames() - first;
        const std::vector<Tandrel::vec3> timed = PiecePoints();
        EXPECT_GT(Scene3D()->GetPaintCount(), paintsBefore);
        EXPECT_GT(Scene3D()->GetPaintsBesideSteps(), besideBefore) << "no step ran beside a paint";
        if (c.budget == 0.0)
            EXPECT_TRUE(cut) << "no slice ended inside a step";
        StartOver();

        ASSERT_NE(DrawAndPlay(), nullptr);
        const uint64_t start = Frames();
        Scene3D()->SetFrameBudget(kWholeSteps);
        while (Frames() - start < frames || Scene3D()->GetFrameStepsLeft() > 0)
            Scene3D()->SimulationTick();
        EXPECT_EQ(Frames() - start, frames);
        EXPECT_TRUE(PiecePoints() == timed) << "the window's drape left the solver's after " << frames << " frames";
        StartOver();
    }
}

// The frames painted while the cloth drapes go to the screen once drawn:
// the event loop runs between a frame's paint and its arrival on the
// screen (where input is answered meanwhile), and every frame arrives,
// none drawn over by the next one, the last one too once the timer stops.
TEST_F(DrapingWindow, EachDrapedFrameReachesTheScreenOnceDrawnWhileTheLoopGoesOn)
{
    ASSERT_NE(DrawAndPlay(), nullptr);
    View3DWidget& view = *Window().GetView3DWidget();
    // A frame painted before the count begins must not reach the screen
    // after it: its swap would be counted without its paint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsPresentPending(); }, kFramesWaitMs));
    QSignalSpy swapped(&view, &GLWindowWidget::frameSwapped);
    const int paintsBefore = Scene3D()->GetPaintCount();
    const uint64_t first = Frames();
    int loopPassesWhileDrawing = 0;
    // On a loaded machine the drape's frames may all pass with one paint,
    // drawn before the loop came round: the drape goes on until one frame
    // was seen in its drawing.
    ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - first >= kDrapeFrames && loopPassesWhileDrawing > 0; },
                                   [&] { loopPassesWhileDrawing += view.IsPresentPending() ? 1 : 0; }))
        << "no frame left the event loop free while it was drawn";
    Scene3D()->SetTimerActive(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsPresentPending(); }, kFramesWaitMs));
    const int paints = Scene3D()->GetPaintCount() - paintsBefore;
    EXPECT_GT(paints, 0);
    EXPECT_EQ(swapped.count(), paints) << "a painted frame never reached the screen";
    StartOver();
}

// Undo, saving, a new garment, opening another one, a pose and another
// avatar by their keys while the frame timer drapes, its slices ending
// inside steps (one phase each once the drape is where the key comes): each
// meets the cloth between two steps. After saving, a pose or an avatar the
// drape goes on, the cloth colliding with the avatar shown, and the saved
// file holds what the window showed. The start-up's progress closes with its cloth, and the next
// garment gets a start-up of its own. (Nothing opens while a progress window
// shows, the start-up's too: there a new garment replaces the cloth.)
TEST_F(DrapingWindow, KeysMeetTheClothBetweenTwoSteps)
{
    const QString other = PathOf("other.zpac");
    // The avatar's own pose: it fits, so nothing asks how to load it.
    const QString pose = PathOf("own.pos");
    ASSERT_TRUE(Library::Instance().GetAvatar().SavePoseFile(pose));
    const QString avatar = Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_east_V0_2_2.avt");
    DrawTwoSewnPanels();
    FileCommand("action_FileSaveCloth", other);
    ASSERT_GT(QFileInfo(other).size(), 0);
    StartOver();

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString answer;  // the file dialog's
        bool inStartUp;
    };
    const Case cases[] = {
        {"undo in the start-up", Qt::Key_Z, Qt::ControlModifier, {}, true},
        {"undo after the start-up", Qt::Key_Z, Qt::ControlModifier, {}, false},
        {"save in the start-up", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, PathOf("saved.zpac"), true},
        {"save after the start-up", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, PathOf("saved.zpac"), false},
        {"a new garment in the start-up", Qt::Key_N, Qt::ControlModifier, {}, true},
        {"open after the start-up", Qt::Key_O, Qt::ControlModifier, other, false},
        {"a pose after the start-up", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, pose, false},
        {"an avatar after the start-up", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, avatar, false},
    };
    const ProgramProgress progress(&Window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClothController* cloth = DrawAndPlay();
        ASSERT_NE(cloth, nullptr);
        const uint64_t first = Frames();
        const uint64_t there = c.inStartUp ? kStartUpFrames : kWeldedFrames;
        ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - first >= there; }));
        ASSERT_EQ(Scene3D()->IsStartUpRunning(), c.inStartUp);
        Scene3D()->SetFrameBudget(0.0);
        ASSERT_TRUE(RunFrameTimerUntil([&] { return cloth->IsClothStepUnderway(); }));
        const int undoBefore = Editor()->GetCurrentStackPosition();
        const uint32_t clothId = cloth->GetId();
        if (!c.answer.isEmpty())
            s_dialogs->answers.push_back({c.answer, {}});
        // The drawn garment is not kept when the other one opens.
        m_sink.SetAnswer(Tandrel::kButtonNo);
        QTest::keyClick(s_built->frame.get(), c.key, c.modifiers);
        m_sink.SetAnswer(std::nullopt);
        const std::vector<Tandrel::vec3> shown = PiecePoints();
        if (c.key == Qt::Key_O || c.key == Qt::Key_N) {
            // No cloth of the old garment; the frame timer's next ticks close
            // the old start-up's progress and show the simulation off.
            EXPECT_TRUE(Cloth() == nullptr || Cloth()->GetId() != clothId);
            QAction* simulate = Window().FindAction(QStringLiteral("action_SimStop"));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !simulate->isChecked() && !Library::Instance().GetProgressManager()->IsShowing(); },
                kFramesWaitMs));
            if (c.key == Qt::Key_N)
                DrawTwoSewnPanels();
            else
                EXPECT_EQ(Editor()->GetPatterns().size(), 2u) << "the other garment's pieces";
            ActivateForTyping();
            QTest::keyClick(s_built->frame.get(), Qt::Key_Space);
            ASSERT_NE(Cloth(), nullptr);
            Scene3D()->SetTimerActive(false);
            Scene3D()->SetFrameBudget(kWholeSteps);
            Scene3D()->OnTimerTick();
            EXPECT_TRUE(Scene3D()->IsStartUpRunning());
            EXPECT_EQ(Scene3D()->GetStartUpTick(), 1u) << "the opened garment's start-up begins at its first tick";
            StartOver();
            continue;
        }
        EXPECT_FALSE(cloth->IsClothStepUnderway());
        if (c.key == Qt::Key_Z) {
            EXPECT_LT(Editor()->GetCurrentStackPosition(), undoBefore);
        } else {
            if (c.key == Qt::Key_S)
                EXPECT_GT(QFileInfo(c.answer).size(), 0);
            if (c.key == Qt::Key_A)
                EXPECT_TRUE(CollidesWithTheAvatarsSkins(*cloth)) << "the cloth collides with the avatar it shows";
            const uint64_t after = Frames();
            EXPECT_TRUE(RunFrameTimerUntil([&] { return Frames() > after + 1; })) << "the drape goes on";
        }
        StartOver();
        if (c.key == Qt::Key_P)
            Library::Instance().GetMotionController().Clear();
        if (c.key == Qt::Key_A)
            ASSERT_TRUE(Scene3D()->LoadAvatarStyle(Tandrel::GetApplicationDirPath() + QLatin1String(kDesignerAvatar),
                                                   false, true));
        if (c.key == Qt::Key_S) {
            Trigger("action_NewFile");
            FileCommand("action_FileLoadCloth", c.answer);
            EXPECT_EQ(PiecePoints(), shown);
            StartOver();
        }
    }
}

// The start-up's progress shows while its steps are cut in the frame
// timer's slices, counts up from nothing (not from where an earlier drape's
// start-up ended), and closes when the start-up ends.
TEST_F(DrapingWindow, TheStartUpsProgressShowsAndClosesWhileItsStepsAreCut)
{
    const ProgramProgress progress(&Window());
    const Tandrel::TRProgressManager& manager = *Library::Instance().GetProgressManager();
    ASSERT_NE(DrawAndPlay(), nullptr);
    const uint64_t earlier = Frames();
    ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - earlier >= kWeldedFrames; }));
    ASSERT_FALSE(Scene3D()->IsStartUpRunning());
    StartOver();

    ClothController* cloth = DrawAndPlay();
    ASSERT_NE(cloth, nullptr);
    // The frame timer's slice with no time to spare, run here before the
    // timer starts: it begins the start-up and cuts its first step after a
    // phase. Left to the running timer, the turns of the event loop before
    // a look would go on with the start-up, and a fast build reaches most
    // of it before one finds a step cut.
    Scene3D()->SetFrameBudget(0.0);
    Scene3D()->OnTimerSlice(0.0);
    ASSERT_TRUE(Scene3D()->IsStartUpRunning());
    EXPECT_TRUE(cloth->IsClothStepUnderway());
    EXPECT_TRUE(manager.IsShowing()) << "the progress shows while the step is cut";
    const uint32_t firstPercent = Scene3D()->GetStartUpPercent();
    // The program's slices after that, to the start-up's end, which keeps
    // the last percentage it reached.
    Scene3D()->SetFrameBudget(Tandrel::View3DBase::kFrameBudgetSeconds);
    ASSERT_TRUE(RunFrameTimerUntil([&] { return !Scene3D()->IsStartUpRunning(); }));
    EXPECT_EQ(firstPercent, 0u) << "the progress begins with this start-up";
    EXPECT_GT(Scene3D()->GetStartUpPercent(), firstPercent) << "the progress counts up";
    EXPECT_FALSE(manager.IsShowing());
    StartOver();
}

// Select All (Ctrl+A in the pattern window) while the cloth drapes selects
// every piece and shows them in the property panel, and undo (Ctrl+Z) takes
// both back; the 3D window draws neither change out of the frame timer's
// turn (a whole frame the main thread would wait for), and shows each in
// the timer's next paint.
TEST_F(DrapingWindow, SelectAllAndItsUndoWhileDrapingPaintInTheFrameTimersTurn)
{
    ASSERT_NE(DrawAndPlay(), nullptr);
    const uint64_t first = Frames();
    ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - first >= kStartUpFrames; }));
    const auto selectedPieces = [] {
        std::vector<const Tandrel::Element*> selected;
        for (const Tandrel::Pattern* piece : Editor()->GetPatterns())
            if (piece->IsSelected())
                selected.push_back(piece);
        return selected;
    };
    const std::vector<const Tandrel::Element*> piecesBefore = selectedPieces();
    const std::vector<Tandrel::Element*> panelBefore = Window().GetCurrentPropertyElements();
    const std::vector<Tandrel::Pattern*> pieces(Editor()->GetPatterns().begin(), Editor()->GetPatterns().end());
    ASSERT_LT(piecesBefore.size(), pieces.size()) << "Select All would change nothing";
    ActivateForTyping();
    QWidget& patternWindow = *Window().GetView2DWidget();
    patternWindow.setFocus();

    struct Case {
        const char* name;
        QWidget* typedIn;
        Qt::Key key;
        std::vector<const Tandrel::Element*> selected;
        std::vector<Tandrel::Element*> panel;
    };
    const Case cases[] = {
        {"select all", &patternWindow, Qt::Key_A, {pieces.begin(), pieces.end()}, {pieces.begin(), pieces.end()}},
        // Undo is the main window's command.
        {"undo", s_built->frame.get(), Qt::Key_Z, piecesBefore, panelBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int paintsBefore = 0;
        {
            // The timer goes on, its ticks unheard: a 3D paint meanwhile is
            // out of its turn.
            const QSignalBlocker unheard(Scene3D()->GetFrameTimer());
            QCoreApplication::sendPostedEvents();
            paintsBefore = Scene3D()->GetPaintCount();
            QTest::keyClick(c.typedIn, c.key, Qt::ControlModifier);
            QTest::qWait(kSettleMs);
            EXPECT_EQ(Scene3D()->GetPaintCount(), paintsBefore) << "a 3D frame drawn out of the frame timer's turn";
            EXPECT_EQ(selectedPieces(), c.selected);
            EXPECT_EQ(Window().GetCurrentPropertyElements(), c.panel);
        }
        EXPECT_TRUE(RunFrameTimerUntil([&] { return Scene3D()->GetPaintCount() > paintsBefore; }))
            << "the frame timer never painted the change";
    }
    StartOver();
}

// A recording started from the animation editor's button after a drape
// whose steps were cut records whole frames only: no tick of the frame
// timer leaves a step underway, and the recording's time advances a time
// step a frame.
TEST_F(DrapingWindow, RecordingTakesWholeFramesOnly)
{
    ClothController* cloth = DrawAndPlay();
    ASSERT_NE(cloth, nullptr);
    const uint64_t first = Frames();
    ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - first >= kWeldedFrames; }));
    Scene3D()->SetFrameBudget(0.0);
    ASSERT_TRUE(RunFrameTimerUntil([&] { return cloth->IsClothStepUnderway(); }));
    Window().OnChangeToAnimationMode();
    ASSERT_EQ(Library::Instance().GetApplicationMode(), Tandrel::kAnimationMode);
    EXPECT_FALSE(cloth->IsClothStepUnderway()) << "the mode's change stops the simulation at a step's end";

    QAction* record = Window().FindAction(QStringLiteral("action_RecordAnimation"));
    QWidget* button = Window().GetAnimationEditor()->GetToolRow()->widgetForAction(record);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    const Tandrel::AnimationController& recording = Library::Instance().GetRecordingController();
    ASSERT_TRUE(Library::Instance().GetMotionController().IsRecording());
    const float start = recording.GetCurrentTime();
    const uint64_t recordingFirst = Frames();
    bool underway = false;
    ASSERT_TRUE(RunFrameTimerUntil([&] { return Frames() - recordingFirst >= 5; },
                                   [&] { underway = underway || cloth->IsClothStepUnderway(); }));
    Scene3D()->SetTimerActive(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(Library::Instance().GetMotionController().IsRecording());
    EXPECT_FALSE(underway);
    const float step = Library::Instance().GetSimulationProperties().GetTimeStep();
    EXPECT_NEAR(recording.GetCurrentTime() - start, static_cast<float>(Frames() - recordingFirst) * step, step / 100.0f);
    Window().OnChangeToSimulationMode();
    StartOver();
}

}  // namespace
