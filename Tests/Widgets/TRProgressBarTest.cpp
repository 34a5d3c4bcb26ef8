#include "Common/TRProgressManager.h"
#include "TRWidget/TRProgressBar.h"
#include "TRWidget/TRProgressBarFactory.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace Tandrel {
namespace {

bool HasBarPictures()
{
    return !QPixmap(QStringLiteral(":/TandrelLoom/Resources/Common/progress_left.png")).isNull();
}

TEST(TRProgressBar, ShowsTextAndPercent)
{
    TRProgressBar bar(nullptr, QPoint(0, 0));
    EXPECT_TRUE(bar.isHidden());
    bar.SetProgress(QStringLiteral("Loading"), 40);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.GetText(), QStringLiteral("Loading... 40%"));
    bar.SetPercent(7);
    EXPECT_EQ(bar.GetText(), QStringLiteral("7%"));
}

TEST(TRProgressBar, BarGeometryFollowsThePercent)
{
    struct Case {
        int percent;
        int rightCapX;
        double x;  // percent * 3.25
    };
    TRProgressBar bar(nullptr, QPoint(0, 0));
    EXPECT_EQ(bar.GetMiddleX(), 14 + QPixmap(QStringLiteral(":/TandrelLoom/Resources/Common/progress_left.png")).width());
    for (const Case c : {Case{100, 325, 325.0}, Case{50, 162, 162.5}, Case{8, 26, 26.0}, Case{6, 22, 19.5},
                         Case{0, 22, 0.0}, Case{-4, 22, -13.0}}) {
        bar.SetPercent(c.percent);
        EXPECT_EQ(bar.GetRightCapX(), c.rightCapX) << c.percent;
        EXPECT_EQ(bar.GetMiddleWidth(), int(c.x - bar.GetMiddleX())) << c.percent;
    }
}

TEST(TRProgressBar, ZeroPercentDrawsOnlyTheBackground)
{
    if (!HasBarPictures())
        GTEST_SKIP() << "the bar pictures are not built into this program";
    TRProgressBar bar(nullptr, QPoint(0, 0));
    const auto render = [&bar](int percent) {
        bar.SetPercent(percent);
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage empty = render(0);
    const QImage full = render(100);
    const QPoint onTheBar(bar.GetMiddleX() + 100, 41 + 5);
    EXPECT_NE(empty.pixel(onTheBar), full.pixel(onTheBar));
    EXPECT_EQ(render(0).pixel(onTheBar), empty.pixel(onTheBar));
}

TEST(TRProgressBar, IsCentredOverItsParent)
{
    QWidget parent;
    parent.resize(800, 600);
    TRProgressBar bar(&parent, QPoint(100, 50));
    EXPECT_TRUE(bar.isWindow());
    EXPECT_EQ(bar.pos(), QPoint(100 + 400 - bar.width() / 2, 50 + 300 - bar.height() / 2));

    TRProgressBar alone(nullptr, QPoint(100, 50));
    EXPECT_EQ(alone.pos(), QPoint(100 - alone.width() / 2, 50 - alone.height() / 2));
}

TEST(TRProgressBar, DragsWithTheLeftButtonOnly)
{
    TRProgressBar bar(nullptr, QPoint(400, 300));
    bar.SetPercent(10);
    const QPoint start = bar.pos();

    const auto send = [&bar](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(500, 500), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(530, 480), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.pos(), start + QPoint(30, -20));

    // With another button held as well the window stays where it is.
    send(QEvent::MouseMove, QPoint(600, 600), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(bar.pos(), start + QPoint(30, -20));

    // A right-button press does not start a new drag.
    send(QEvent::MouseButtonPress, QPoint(0, 0), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, QPoint(510, 510), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar.pos(), start + QPoint(10, 10));
}

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgressDisplayFactory(&m_factory); }
    void TearDown() override { SetProgressDisplayFactory(nullptr); }

    TRProgressBarFactory m_factory;
};

TEST_F(ProgressWindowTest, ManagerOpensOneWindowAndDeletesItAtEnd)
{
    QWidget mainWindow;
    mainWindow.resize(1000, 700);
    TRProgressManager manager(&mainWindow);
    manager.SetPosition(20, 30);

    manager.Begin(false);
    manager.Begin(false);
    const QList<TRProgressBar*> windows = mainWindow.findChildren<TRProgressBar*>();
    ASSERT_EQ(windows.size(), 1);
    TRProgressBar* window = windows.front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(20 + 500 - window->width() / 2, 30 + 350 - window->height() / 2));

    manager.SetPercent(250);
    EXPECT_EQ(window->GetText(), QStringLiteral("100%"));
    EXPECT_EQ(window->GetRightCapX(), 325);
    manager.SetProgress(QStringLiteral("Saving"), 0);
    EXPECT_EQ(window->GetText(), QStringLiteral("Saving... 0%"));
    EXPECT_EQ(window->GetRightCapX(), 22);
    EXPECT_LT(window->GetMiddleWidth(), 0);

    manager.End();
    EXPECT_TRUE(mainWindow.findChildren<TRProgressBar*>().isEmpty());
}

TEST_F(ProgressWindowTest, MainWindowDestroyedWhileTheWindowIsOpen)
{
    auto mainWindow = std::make_unique<QWidget>();
    TRProgressManager manager(mainWindow.get());
    manager.Begin(false);
    mainWindow.reset();  // deletes the progress window with it
    manager.SetPercent(50);
    manager.End();
    EXPECT_FALSE(manager.IsShowing());
}

TEST_F(ProgressWindowTest, FindsAndRestoresTheFocusedWidget)
{
    QWidget mainWindow;
    QWidget* panel = new QWidget(&mainWindow);
    QLineEdit* first = new QLineEdit(panel);
    QLineEdit* second = new QLineEdit(&mainWindow);
    mainWindow.show();
    mainWindow.activateWindow();
    QApplication::setActiveWindow(&mainWindow);
    first->setFocus();
    if (!first->hasFocus())
        GTEST_SKIP() << "this platform gives no keyboard focus";

    EXPECT_EQ(m_factory.FindFocusedChild(&mainWindow), first);
    EXPECT_EQ(m_factory.FindFocusedChild(second), nullptr);
    EXPECT_EQ(m_factory.FindFocusedChild(nullptr), nullptr);

    TRProgressManager manager(&mainWindow);
    manager.Begin(false);
    second->setFocus();
    manager.End();
    QApplication::processEvents();  // the window system's activation arrives as an event
    EXPECT_EQ(mainWindow.focusWidget(), first);
}

}  // namespace
}  // namespace Tandrel
