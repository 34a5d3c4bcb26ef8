// The title frame: border zones, maximising on the screen's available
// area, the saved state, the close and the title bar's command words.
#include "TRTitleBar.h"

#include "MainWindowFixture.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

TEST(TitleFrameZones, TheBandsAreElevenPixelsLeftAndTopAndTenRightAndBottom)
{
    const QSize size(400, 300);
    struct Case {
        QPoint point;
        int zone;
    };
    // In a 400 by 300 frame the left band is x 0 to 10, eleven columns, and the right band x 390
    // to 399, ten columns. Likewise the top band is y 0 to 10 and the bottom one y 290 to 299.
    // Where two bands cross, the corner zone wins, as at (5,295), which is in both the left and
    // the bottom band.
    const Case cases[] = {
        {{10, 150}, TitleFrame::kLeft},      {{11, 150}, TitleFrame::kInside},  {{390, 150}, TitleFrame::kRight},
        {{389, 150}, TitleFrame::kInside},   {{200, 10}, TitleFrame::kTop},     {{200, 11}, TitleFrame::kInside},
        {{200, 290}, TitleFrame::kBottom},   {{200, 289}, TitleFrame::kInside}, {{0, 0}, TitleFrame::kTopLeft},
        {{5, 295}, TitleFrame::kBottomLeft}, {{395, 5}, TitleFrame::kTopRight}, {{399, 299}, TitleFrame::kBottomRight},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleFrame::ZoneAt(c.point, size), c.zone) << c.point.x() << "," << c.point.y();
}

TEST(TitleFrameZones, ALeftPressSetsTheZoneAndTheReleaseEndsIt)
{
    ScopedSettingsFolder settings;
    TitleFrame frame;
    frame.resize(400, 300);
    // The point is in the last column of the left band. It sets both the zone and the horizontal
    // cursor, without the frame being shown.
    QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(frame.GetResizeZone(), TitleFrame::kLeft);
    EXPECT_EQ(frame.cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(frame.GetResizeZone(), TitleFrame::kNoDrag);
    // The same point with the right button leaves no zone, so the button decides. This can only be
    // told after the left release has cleared the zone.
    QTest::mousePress(&frame, Qt::RightButton, {}, QPoint(10, 150));
    EXPECT_EQ(frame.GetResizeZone(), TitleFrame::kNoDrag);
}

// The button's style sheet names its picture, and so tells which state the bar shows: "resize"
// while the frame is maximised, "fit" while it is normal.
QString MaxButtonLook(const TitleFrame& frame)
{
    return frame.m_pTitleBar->GetMaxButton()->styleSheet();
}

TEST(TitleFrameState, AFirstStartFillsScreenZeroLessOnePixelAndRestoresBack)
{
    ScopedSettingsFolder settings;
    TitleFrame frame;
    const QRect before(50, 60, 900, 600);
    // This geometry is set before the restore because it is what ShowMaxRestore has to bring back
    // at the end.
    frame.setGeometry(before);
    frame.RestoreWindowState();
    QRect expected = QGuiApplication::screens().at(0)->availableGeometry();
    // An available height of 1080, for example, gives a frame 1079 high; the width stays whole.
    expected.setHeight(expected.height() - 1);
    EXPECT_EQ(frame.geometry(), expected);
    EXPECT_TRUE(frame.IsMaximized());
    EXPECT_TRUE(MaxButtonLook(frame).contains("titlebar_btn_win_resize_none.png"));
    // The frame maximises by its geometry and a state of its own. Qt's window state stays normal,
    // so code must ask IsMaximized and not windowState.
    EXPECT_EQ(frame.windowState() & Qt::WindowMaximized, 0);

    frame.ShowMaxRestore();
    EXPECT_FALSE(frame.IsMaximized());
    EXPECT_EQ(frame.geometry(), before);
    EXPECT_TRUE(MaxButtonLook(frame).contains("titlebar_btn_win_fit_none.png"));
}

TEST(TitleFrameState, AStoredNormalGeometryIsShownWithTheMaximiseLook)
{
    ScopedSettingsFolder settings;
    QByteArray saved;
    {
        TitleFrame first;
        // Wider than the title bar's pictures need, so the frame keeps it.
        first.setGeometry(120, 130, 800, 600);
        saved = first.saveGeometry();
    }
    {
        // The block ends the QSettings object, which writes its values out, before the second
        // frame reads them.
        QSettings status = OpenProgramSettings("Status");
        status.setValue("geometry", saved);
        status.setValue("Maximized", false);
    }
    TitleFrame frame;
    frame.RestoreWindowState();
    EXPECT_FALSE(frame.IsMaximized());
    EXPECT_EQ(frame.size(), QSize(800, 600));
    EXPECT_TRUE(MaxButtonLook(frame).contains("titlebar_btn_win_fit_none.png"));
}

TEST(TitleFrameState, AScreenNumberThatNamesNoScreenMaximisesOnThePrimary)
{
    ScopedSettingsFolder settings;
    TitleFrame frame;
    // Index 7 would need eight screens. The number is kept in the frame and only looked up when
    // ShowMax runs.
    frame.m_screenNumber = 7;
    frame.ShowMax();
    QRect expected = QGuiApplication::primaryScreen()->availableGeometry();
    expected.setHeight(expected.height() - 1);
    EXPECT_EQ(frame.geometry(), expected);
}

// A main window whose user cancels the close.
class CancellingWindow : public TandrelLoom {
public:
    using TandrelLoom::TandrelLoom;
    // An ignored close event makes close() return false and leaves the window open.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
    // The words are kept in the order they come, and no command is run.
    void RunTitleBarCommand(QString command) override { words.push_back(command); }
    QStringList words;
};

TEST(TitleFrameClose, ACancelledCloseHasStoredTheGeometryAndStaysOpen)
{
    ScopedSettingsFolder settings;
    WindowInFrame<CancellingWindow> built;
    built.frame->setGeometry(40, 50, 700, 500);
    built.frame->show();
    EXPECT_FALSE(built.frame->close());
    EXPECT_TRUE(built.frame->isVisible());
    QSettings status = OpenProgramSettings("Status");
    EXPECT_FALSE(status.value("geometry").toByteArray().isEmpty());
    // The key is looked for first, because toBool gives false for an absent value as well.
    EXPECT_TRUE(status.contains("Maximized"));
    EXPECT_FALSE(status.value("Maximized").toBool());
}

TEST(TitleFrameCommands, ButtonNamesGiveTheirWordsInAnyCase)
{
    // The match ignores case, as "SAVEBUTTON" shows. A name without a command, the empty one
    // included, gives an empty word.
    const std::pair<const char*, const char*> cases[] = {
        {"SaveButton", "save"},
        {"OpenButton", "open"},
        {"UndoButton", "undo"},
        {"RedoButton", "redo"},
        {"Simulation_Action", "simulation"},
        {"Animation_Action", "animation"},
        {"Sketch_Action", "sketch"},
        {"SAVEBUTTON", "save"},
        {"MinButton", ""},
        {"", ""},
    };
    for (const auto& [name, word] : cases)
        EXPECT_EQ(TitleFrame::CommandWordFor(name), word) << name;
}

TEST(TitleFrameCommands, AClickOnABarButtonReachesTheMainWindow)
{
    ScopedSettingsFolder settings;
    WindowInFrame<CancellingWindow> built;
    auto* open = built.frame->findChild<QToolButton*>("OpenButton");
    ASSERT_NE(open, nullptr);
    open->click();
    // The mode button's click arrives as "animation", the word the table above gives for the
    // action's name Animation_Action.
    built.frame->findChild<QToolButton*>("AnimationButton")->click();
    EXPECT_EQ(built.window->words, (QStringList{"open", "animation"}));
}

}  // namespace
