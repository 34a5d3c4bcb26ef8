// The title bar: version, corner cursor, drags and the mode buttons' looks.
#include "TRTitleBar.h"

#include "MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using TandrelAppTest::ScopedSettingsFolder;

// ScopedSettingsFolder comes before the frame here and in the tests below, so the frame is built
// with it in place and is destroyed first.
TEST(TitleBar, TheVersionIsTheOneStoredBeforeTheBarWasBuilt)
{
    ScopedSettingsFolder settings;
    TitleFrame frame;
    auto* version = frame.findChild<QLabel*>("VersionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "1.4.0.7014");
}

TEST(TitleBar, TheDiagonalCursorShowsWithinThreePixelsOfATopCorner)
{
    ScopedSettingsFolder settings;
    TitleFrame frame;
    frame.setGeometry(100, 100, 600, 400);
    TRTitleBar* bar = frame.m_pTitleBar;
    struct Case {
        QPoint point;
        Qt::CursorShape shape;
    };
    // The points are in screen coordinates. The frame covers x from 100 to 699, so (103,103) lies
    // three pixels from its corner on both axes, while (104,103) is four away on one axis and
    // already gets the arrow. (97,97) shows that three pixels outside count too. On the right, 696
    // is three from 699 and 695 is four.
    const Case cases[] = {
        {{103, 103}, Qt::SizeFDiagCursor}, {{104, 103}, Qt::ArrowCursor},     {{103, 104}, Qt::ArrowCursor},
        {{97, 97}, Qt::SizeFDiagCursor},   {{696, 102}, Qt::SizeBDiagCursor}, {{695, 102}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        bar->UpdateCornerHover(c.point, false);
        EXPECT_EQ(bar->cursor().shape(), c.shape) << c.point.x() << "," << c.point.y();
    }
    // The maximised frame shows no resize cursor.
    frame.ShowMax();
    // The corner itself would give the diagonal cursor in a normal frame, so the arrow here comes
    // from the maximised state.
    bar->UpdateCornerHover(frame.geometry().topLeft(), false);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
}

TEST(TitleBar, ADragAwayFromTheCornersMovesTheFrameButNotWhenMaximised)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    ScopedSettingsFolder settings;
    TitleFrame frame;
    frame.setGeometry(100, 100, 600, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    TRTitleBar* bar = frame.m_pTitleBar;
    const QPoint press(300, 20);
    QTest::mousePress(bar, Qt::LeftButton, {}, press);
    // The move of (40,30) takes the frame from (100,100) to (140,130). The position is waited for,
    // since the window system may apply it after the event returns.
    QTest::mouseMove(bar, press + QPoint(40, 30));
    // The frame follows the pointer: the bar lies inside the frame's border.
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.pos() == QPoint(140, 130); }))
        << frame.pos().x() << "," << frame.pos().y();
    QTest::mouseRelease(bar, Qt::LeftButton, {}, press + QPoint(40, 30));

    frame.ShowMax();
    const QRect maximised = frame.geometry();
    QTest::mousePress(bar, Qt::LeftButton, {}, press);
    QTest::mouseMove(bar, press + QPoint(40, 30));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, press + QPoint(40, 30));
    EXPECT_EQ(frame.geometry(), maximised);
    // The double click needs the drag above to be released first; it takes the frame out of the
    // maximised state.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, press);
    EXPECT_FALSE(frame.IsMaximized());
}

TEST(TitleBar, ModeButtonsShowTheModeAndAClickRestylesAtOnce)
{
    ScopedSettingsFolder settings;
    TitleFrame frame;
    auto* simulation = frame.findChild<QToolButton*>("SimulationButton");
    auto* animation = frame.findChild<QToolButton*>("AnimationButton");
    auto* simulationAction = frame.findChild<QAction*>("Simulation_Action");
    auto* animationAction = frame.findChild<QAction*>("Animation_Action");
    ASSERT_TRUE(simulation && animation && simulationAction && animationAction);
    EXPECT_TRUE(simulation->styleSheet().contains("titlebar_btn_simulation_on.png"));
    EXPECT_TRUE(animation->styleSheet().contains("titlebar_btn_animation_none.png"));

    // The click checks the action and changes only the clicked button's picture: simulation keeps
    // its "on" picture until ShowAnimationMode below gives it "none".
    animation->click();
    EXPECT_TRUE(animationAction->isChecked());
    EXPECT_TRUE(animation->styleSheet().contains("titlebar_btn_animation_on.png"));
    EXPECT_TRUE(simulation->styleSheet().contains("titlebar_btn_simulation_on.png"));

    frame.m_pTitleBar->ShowSimulationMode();
    EXPECT_FALSE(animationAction->isChecked());
    EXPECT_TRUE(simulationAction->isChecked());
    // The whole beginning of the sheet is compared, so the picture's path and the selector are
    // held as well as its name.
    EXPECT_TRUE(animation->styleSheet().startsWith(
        "QToolButton{background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_animation_none.png)"));
    frame.m_pTitleBar->ShowAnimationMode();
    EXPECT_TRUE(animationAction->isChecked());
    EXPECT_FALSE(simulationAction->isChecked());
    EXPECT_TRUE(simulation->styleSheet().contains("titlebar_btn_simulation_none.png"));
}

}  // namespace
