// The real main window paints a GL window only when its picture changed:
// an idle frame loop paints neither window, a change of the 3D window alone
// (a camera turn, "Rearrange All Patterns", the simulation's frames) paints
// the 3D window and leaves the pattern window, and a camera turn keeps the
// light's shadow map, and the press that starts a turn or a pan of the
// camera paints nothing before the pointer moves. The tests count paints;
// they time nothing.
#include "HostEvents.h"
#include "ScreenSizedWindowSuite.h"

#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QSignalSpy>
#include <QTimer>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

constexpr const char* kPaintOnChangeAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
// Coarse pieces keep the sanitizer build quick.
constexpr float kPaintOnChangeParticleDistance = 40.0f;
constexpr int kPaintOnChangeDrapeTicks = 45;
// The frame ticks an idle loop is watched for, and how long they may take
// on a loaded machine.
constexpr int kPaintOnChangeLeastTicks = 20;
constexpr int kPaintOnChangeIdleWaitMs = 20000;
// After its first frame a change may paint more; anything it would paint
// in the other window comes within this.
constexpr int kPaintOnChangeSettleMs = 400;
constexpr int kPaintOnChangeFrameWaitMs = 20000;
constexpr int kPaintOnChangeDragSteps = 8;
// Mouse codes of the view-control bindings.
constexpr int kPaintOnChangeLeftButton = 0;
constexpr int kPaintOnChangeRightButton = 1;
constexpr int kPaintOnChangeMiddleButton = 2;

class PaintOnChange : public ScreenSizedWindowSuite<PaintOnChange> {
protected:
    // The default avatar with two pieces that have fallen for a while on
    // its first two points, the simulation off and the frame timer running.
    void SetUp() override
    {
        ScreenSizedWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Library& library = Library::Instance();
        library.SetApplicationMode(1);
        m_savedParticleDistance = library.GetParticleDistance();
        Scene3D()->OnTimerTick();
        if (!library.GetAvatar().IsLoaded())
            ASSERT_TRUE(s_built->window->OpenFile(GetApplicationDirPath() + QLatin1String(kPaintOnChangeAvatar)));
        ASSERT_TRUE(library.SetParticleDistance(kPaintOnChangeParticleDistance));
        Editor()->ClearAll();
        Editor()->CreateDrawnPattern({vec2(0, 0), vec2(300, 0), vec2(300, 400), vec2(0, 400)}, {0, 0, 0, 0});
        Editor()->CreateDrawnPattern({vec2(400, 0), vec2(700, 0), vec2(700, 400), vec2(400, 400)}, {0, 0, 0, 0});
        library.Synchronize(true, false);
        const auto points = static_cast<int32_t>(library.GetArrangements().size());
        ASSERT_GE(points, 2);
        int32_t next = 0;
        for (Pattern* piece : Editor()->CollectPatterns())
            piece->SetArrangementPointIndex(next++);
        Scene3D()->SetSimulationOn(true, false);
        for (int tick = 0; tick < kPaintOnChangeDrapeTicks; ++tick)
            Scene3D()->OnTimerTick();
        Scene3D()->SetSimulationOn(false, false);
        ASSERT_NE(library.GetClothController(), nullptr);
        Scene3D()->CreateTimer();
        WaitUntilQuiet();
    }
    void TearDown() override
    {
        if (!IsSkipped() && s_built != nullptr) {
            Scene3D()->SetTimerActive(false);
            Scene3D()->SetSimulationOn(false, false);
            Editor()->ClearAll();
            Library::Instance().SetParticleDistance(m_savedParticleDistance);
        }
        ScreenSizedWindowSuite::TearDown();
    }

    static QtView3D* Scene3D() { return s_built->window->GetView3DWidget()->GetScene(); }
    static QtView2D* Scene2D() { return s_built->window->GetView2DWidget()->GetScene(); }
    static PatternEditor* Editor() { return Scene2D()->GetEditor(); }
    static QWidget* Viewport3D() { return s_built->window->GetView3DWidget(); }

    // Until what the set-up asked for is painted: no paint of either window
    // for a while.
    static void WaitUntilQuiet()
    {
        for (int round = 0; round < 20; ++round) {
            const int painted = Scene3D()->GetPaintCount() + Scene2D()->GetPaintCount();
            QTest::qWait(kPaintOnChangeSettleMs);
            if (Scene3D()->GetPaintCount() + Scene2D()->GetPaintCount() == painted)
                return;
        }
    }

    // Paints of both windows from now on.
    struct Paints {
        Paints() : in3D(Scene3D()->GetPaintCount()), in2D(Scene2D()->GetPaintCount()) {}
        int Since3D() const { return Scene3D()->GetPaintCount() - in3D; }
        int Since2D() const { return Scene2D()->GetPaintCount() - in2D; }
        int in3D;
        int in2D;
    };

    // The 3D window painted again, and then nothing more came for a while.
    static bool Painted3D(const Paints& paints)
    {
        const bool painted =
            QTest::qWaitFor([&] { return paints.Since3D() > 0; }, kPaintOnChangeFrameWaitMs);
        QTest::qWait(kPaintOnChangeSettleMs);
        return painted;
    }

    float m_savedParticleDistance = 0.0f;
};

}  // namespace

TEST_F(PaintOnChange, AnIdleFrameLoopPaintsNeitherWindow)
{
    QSignalSpy ticks(Scene3D()->GetFrameTimer(), &QTimer::timeout);
    const Paints paints;
    const int shadowMaps = Scene3D()->GetShadowMapDrawCount();
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks.count() >= kPaintOnChangeLeastTicks; },
                                kPaintOnChangeIdleWaitMs));
    EXPECT_EQ(paints.Since3D(), 0);
    EXPECT_EQ(paints.Since2D(), 0);
    EXPECT_EQ(Scene3D()->GetShadowMapDrawCount(), shadowMaps);
}

TEST_F(PaintOnChange, ACameraTurnPaintsThe3DWindowAloneAndKeepsTheShadowMap)
{
    // Turning on the right button, the popup menu on Ctrl and the middle one.
    ViewControlSettings* settings = Library::Instance().GetViewControlSettings();
    ASSERT_NE(settings, nullptr);
    const ViewControlSettings saved = *settings;
    settings->SetRotationKey1(0);
    settings->SetRotationKey2(0);
    settings->SetRotationMouse(kPaintOnChangeRightButton);
    settings->SetPopupMenuKey1(1);
    settings->SetPopupMenuMouse(kPaintOnChangeMiddleButton);
    const int shadowMaps = Scene3D()->GetShadowMapDrawCount();
    const mat4 before = Scene3D()->GetCamera()->GetLocalMatrix();
    const Paints paints;

    const QPoint from = Viewport3D()->rect().center();
    Move(Viewport3D(), from);
    Press(Viewport3D(), from, Qt::RightButton);
    for (int step = 1; step <= kPaintOnChangeDragSteps; ++step)
        Move(Viewport3D(), from + QPoint(10 * step, 0), Qt::RightButton);
    Release(Viewport3D(), from + QPoint(10 * kPaintOnChangeDragSteps, 0), Qt::RightButton);
    *settings = saved;

    EXPECT_TRUE(Painted3D(paints));
    EXPECT_NE(Scene3D()->GetCamera()->GetLocalMatrix().m[0], before.m[0]) << "the camera did not turn";
    EXPECT_EQ(paints.Since2D(), 0);
    EXPECT_EQ(Scene3D()->GetShadowMapDrawCount(), shadowMaps);
}

// The first frame of a turn or a pan comes with the first move; a paint for
// the press, which changed nothing, would make the user wait for two.
TEST_F(PaintOnChange, APressThatMovesTheCameraPaintsNothingBeforeTheFirstMove)
{
    // Turning on the right button, panning on the middle one, the popup
    // menu on Ctrl and the left.
    ViewControlSettings* settings = Library::Instance().GetViewControlSettings();
    ASSERT_NE(settings, nullptr);
    const ViewControlSettings saved = *settings;
    settings->SetRotationKey1(0);
    settings->SetRotationKey2(0);
    settings->SetRotationMouse(kPaintOnChangeRightButton);
    settings->SetPanningKey1(0);
    settings->SetPanningKey2(0);
    settings->SetPanningMouse(kPaintOnChangeMiddleButton);
    settings->SetPopupMenuKey1(1);
    settings->SetPopupMenuMouse(kPaintOnChangeLeftButton);
    const struct {
        const char* what;
        Qt::MouseButton button;
    } cases[] = {{"a turn", Qt::RightButton}, {"a pan", Qt::MiddleButton}};
    const QPoint from = Viewport3D()->rect().center();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Move(Viewport3D(), from);
        WaitUntilQuiet();
        const mat4 before = Scene3D()->GetCamera()->GetLocalMatrix();
        const Paints paints;
        Press(Viewport3D(), from, c.button);
        QTest::qWait(kPaintOnChangeSettleMs);
        EXPECT_EQ(paints.Since3D(), 0) << "the press painted";
        Move(Viewport3D(), from + QPoint(20, 10), c.button);
        EXPECT_TRUE(Painted3D(paints));
        Release(Viewport3D(), from + QPoint(20, 10), c.button);
        EXPECT_NE(Scene3D()->GetCamera()->GetLocalMatrix(), before) << "the camera did not move";
        EXPECT_EQ(paints.Since2D(), 0);
    }
    *settings = saved;
}

TEST_F(PaintOnChange, RearrangingPaintsThe3DWindowAloneWithANewShadowMap)
{
    QAction* rearrange = s_built->window->findChild<QAction*>(QStringLiteral("action_DrapePattern"));
    ASSERT_NE(rearrange, nullptr);
    const int shadowMaps = Scene3D()->GetShadowMapDrawCount();
    const Paints paints;
    rearrange->trigger();
    EXPECT_TRUE(Painted3D(paints));
    EXPECT_EQ(paints.Since2D(), 0);
    EXPECT_GT(Scene3D()->GetShadowMapDrawCount(), shadowMaps);
}

TEST_F(PaintOnChange, SimulatedFramesPaintThe3DWindowAlone)
{
    const Paints paints;
    Scene3D()->SetSimulationOn(true, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Since3D() >= 3; }, kPaintOnChangeFrameWaitMs));
    Scene3D()->SetSimulationOn(false, false);
    QTest::qWait(kPaintOnChangeSettleMs);
    EXPECT_EQ(paints.Since2D(), 0);
}
