/*
 * Drives a title bar with synthetic mouse events and checks what becomes of the window that
 * carries it: closed, moved, or resized from an upper corner. One helper lays the bar out along
 * the top of a frameless window at a known place; another turns global points into a press, moves
 * and a release sent straight to the bar. The expected geometries follow from that start rectangle
 * and minimum size, so changing either one shifts the numbers in the drag tests.
 */
#include "TRWidget/TitleBar.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace Tandrel {

// Stands in for the views' comment note, which the bar knows only by type.
class DialogComment : public QDialog {
    Q_OBJECT
};

namespace {

// A frameless window with the bar on top, placed on the screen.
struct TitleBarWindow {
    explicit TitleBarWindow(QWidget* window)
        : bar(new TitleBar(window, QStringLiteral("Title")))
    {
        window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        layout->addStretch();
        window->setMinimumSize(120, 80);
        // Covers x 200 to 499 and y 200 to 399, since QRect counts the last pixel as inside; the
        // global press points below are chosen against these edges.
        window->setGeometry(200, 200, 300, 200);
        window->show();
    }
    // Borrowed: the window owns the bar through its layout and deletes it.
    TitleBar* bar;
};

// Sends a left-button press at a global point, then moves with the button
// held through the given global points, each mapped into the bar where it
// stands at that moment.
void TitleBarDrag(TitleBar* bar, const QPoint& pressGlobal, const std::vector<QPoint>& movesGlobal)
{
    QMouseEvent press(QEvent::MouseButtonPress, bar->mapFromGlobal(pressGlobal), pressGlobal, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // The mapping is done per move because an earlier move may already have shifted the window,
    // and the bar with it.
    for (const QPoint& global : movesGlobal) {
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    // The release repeats the last move's point, so the list must hold at least one.
    QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(movesGlobal.back()), movesGlobal.back(),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

TEST(TitleBar, IsTwentyFivePixelsHighWithTitleAndClose)
{
    QWidget window;
    TitleBarWindow placed(&window);
    EXPECT_EQ(placed.bar->height(), 25);
    EXPECT_EQ(placed.bar->GetTitle(), QStringLiteral("Title"));
    placed.bar->SetTitle(QStringLiteral("Other"));
    EXPECT_EQ(placed.bar->GetTitle(), QStringLiteral("Other"));
    EXPECT_EQ(placed.bar->width(), window.width());
}

TEST(TitleBar, CloseButtonClosesTheWindow)
{
    QDialog window;
    TitleBarWindow placed(&window);
    QSignalSpy rejected(&window, &QDialog::rejected);
    QTest::mouseClick(placed.bar->GetCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // Exactly one, so a close that rejected the dialog twice would fail too.
    EXPECT_EQ(rejected.count(), 1);
}

TEST(TitleBar, WithoutParentDoesNotCrash)
{
    TitleBar bar(nullptr, QStringLiteral("Alone"));
    bar.UpdateResizeCursor(QPoint(0, 0), true);
    QTest::mouseClick(bar.GetCloseButton(), Qt::LeftButton);
    TitleBarDrag(&bar, QPoint(1, 1), {QPoint(30, 30)});
}

TEST(TitleBar, UpperLeftCornerResizesAroundTheLowerRightCorner)
{
    QWidget window;
    TitleBarWindow placed(&window);
    const QPoint lowerRight = window.geometry().bottomRight();
    // 5 pixels from both edges is still the corner.
    TitleBarDrag(placed.bar, QPoint(205, 205), {QPoint(195, 200), QPoint(185, 190)});
    // The drag ends 20 left of and 15 above the press, so 300 x 200 grows to 320 x 215; the middle
    // point leaves no trace.
    EXPECT_EQ(window.size(), QSize(320, 215));
    EXPECT_EQ(window.geometry().bottomRight(), lowerRight);

    // Shrinking stops at the minimum size without moving the corner.
    TitleBarDrag(placed.bar, window.geometry().topLeft(), {window.geometry().topLeft() + QPoint(400, 400)});
    EXPECT_EQ(window.size(), QSize(120, 80));
    EXPECT_EQ(window.geometry().bottomRight(), lowerRight);
}

TEST(TitleBar, UpperRightCornerKeepsTheLeftAndLowerEdges)
{
    QWidget window;
    TitleBarWindow placed(&window);
    const QRect before = window.geometry();
    TitleBarDrag(placed.bar, before.topRight(), {before.topRight() + QPoint(30, -20)});
    EXPECT_EQ(window.geometry().left(), before.left());
    EXPECT_EQ(window.geometry().bottom(), before.bottom());
    EXPECT_EQ(window.size(), QSize(330, 220));
}

TEST(TitleBar, SixPixelsBelowTheTopMovesTheWindow)
{
    QWidget window;
    TitleBarWindow placed(&window);
    // The press is 3 pixels from the left but 6 from the top, just past the corner zone, so the
    // window shifts by (30, 40) at its old size.
    TitleBarDrag(placed.bar, QPoint(203, 206), {QPoint(233, 246)});
    EXPECT_EQ(window.geometry(), QRect(230, 240, 300, 200));
}

TEST(TitleBar, CommentNoteIsOnlyMoved)
{
    DialogComment note;
    TitleBarWindow placed(&note);
    // One pixel from both edges would resize a plain window; here the size stays and the position
    // shifts by (-20, -10).
    TitleBarDrag(placed.bar, QPoint(201, 201), {QPoint(181, 191)});
    EXPECT_EQ(note.geometry(), QRect(180, 190, 300, 200));
    EXPECT_EQ(placed.bar->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace Tandrel

#include "TitleBarTest.moc"
