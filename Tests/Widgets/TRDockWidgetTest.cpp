#include "Common/ProductInfo.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRDocking/TRDockingButton.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"
#include "TRWidget/TRDocking/TRPushButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// Each test names its own product, so its "Status" settings are its own,
// and sets the application mode it needs.
class TRDockWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_product = QStringLiteral("DockTest %1").arg(QString::fromLatin1(info->name()));
        ProductInfo::Instance().Set(1, 4, 0, 7014, m_product);
        m_previousMode = Library::Instance().GetApplicationMode();
        Library::Instance().SetApplicationMode(1);
    }
    void TearDown() override
    {
        Library::Instance().SetApplicationMode(m_previousMode);
        ProductInfo::Instance().Set(0, 0, 0, 0, QString());
    }

    QString m_product;
    int m_previousMode = 0;
};

QStringList DockFrameOrder(const TRDockWidgetTitleBar& bar)
{
    QStringList names;
    for (int i = 0; i < bar.m_frameLayout->count(); ++i)
        if (QWidget* widget = bar.m_frameLayout->itemAt(i)->widget())
            names << (widget == bar.m_titleLabel ? QStringLiteral("title") : widget->objectName());
    return names;
}

TRDockWidget* MakeSideDock(QMainWindow& window, const QString& name, const QString& title)
{
    auto* dock = new TRDockWidget(&window);
    dock->setObjectName(name);
    dock->m_titleBar->m_titleLabel->setText(title);
    dock->setWidget(new QLabel(title));
    return dock;
}

TEST_F(TRDockWidgetTest, TitleBarFollowsTheDockArea)
{
    TRDockWidget dock(nullptr);
    TRDockWidgetTitleBar& bar = *dock.m_titleBar;
    EXPECT_EQ(bar.objectName(), QStringLiteral("m_TitleBar"));
    bar.OnSetTitleBarLayout(Qt::LeftDockWidgetArea);
    EXPECT_EQ(DockFrameOrder(bar), (QStringList{"CloseButton", "title", "HideButtonLeft"}));
    EXPECT_FALSE(bar.m_hideButtonLeft->isHidden());
    EXPECT_TRUE(bar.m_hideButtonRight->isHidden());
    bar.OnSetTitleBarLayout(Qt::RightDockWidgetArea);
    EXPECT_EQ(DockFrameOrder(bar), (QStringList{"HideButtonRight", "title", "CloseButton"}));
    EXPECT_TRUE(bar.m_hideButtonLeft->isHidden());
    bar.OnSetTitleBarLayout(Qt::TopDockWidgetArea);
    EXPECT_EQ(DockFrameOrder(bar), (QStringList{"title", "CloseButton"}));
    EXPECT_TRUE(bar.m_hideButtonRight->isHidden());
    EXPECT_EQ(bar.sizeHint(), QSize(100, 20));
}

TEST_F(TRDockWidgetTest, ClosingWritesTheParkingMemory)
{
    QMainWindow window;
    TRDockWidget* dock = MakeSideDock(window, QStringLiteral("ObjectBrowser"), QStringLiteral("Object Browser"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    EXPECT_TRUE(dock->close());
    QSettings settings(m_product, QStringLiteral("Status"));
    const QVariantMap stored = settings.value(QStringLiteral("Docking/OBJECTBROWSER")).toMap();
    EXPECT_EQ(stored, (QVariantMap{{QStringLiteral("1"), false}}));

    // A parked entry keeps its value.
    dock->SetParkedInMode(1, true);
    dock->SetParkedInMode(2, false);
    EXPECT_TRUE(dock->IsParkedInMode(1));
    EXPECT_FALSE(dock->IsParkedInMode(0));
    dock->show();
    dock->close();
    EXPECT_EQ(QSettings(m_product, QStringLiteral("Status")).value(QStringLiteral("Docking/OBJECTBROWSER")).toMap(),
              (QVariantMap{{QStringLiteral("1"), true}, {QStringLiteral("2"), false}}));
}

TEST_F(TRDockWidgetTest, HideButtonParksTheDockOnItsBar)
{
    QMainWindow window;
    TRDockingBar* bar = new TRDockingBar(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, bar);
    TRDockWidget* dock = MakeSideDock(window, QStringLiteral("Library"), QStringLiteral("Library"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    dock->m_titleBar->OnSetTitleBarLayout(Qt::LeftDockWidgetArea);
    dock->m_titleBar->m_dockingBar = bar;
    dock->m_titleBar->ConnectButtons();
    QTest::mouseClick(dock->m_titleBar->m_hideButtonLeft, Qt::LeftButton);
    EXPECT_TRUE(dock->IsParkedInMode(1));
    EXPECT_TRUE(dock->isHidden());
    ASSERT_EQ(bar->GetButtons().size(), 1);
    EXPECT_EQ(bar->GetButtons().front()->GetText(), QStringLiteral("LIBRARY"));

    QTest::mouseClick(bar->GetButtons().front()->m_pushButton, Qt::LeftButton);
    EXPECT_FALSE(dock->isHidden());
    EXPECT_FALSE(dock->IsParkedInMode(1));
    EXPECT_TRUE(bar->GetButtons().isEmpty());
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(TRDockWidgetTest, DockingBarStacksButtonsWithSeparators)
{
    QMainWindow window;
    TRDockingBar* bar = new TRDockingBar(&window);
    window.addDockWidget(Qt::RightDockWidgetArea, bar);
    TRDockWidget* first = MakeSideDock(window, QStringLiteral("ObjectBrowser"), QStringLiteral("Object Browser"));
    TRDockWidget* second = MakeSideDock(window, QStringLiteral("PropertyEditor"), QStringLiteral("Property Editor"));
    TRDockWidget* third = MakeSideDock(window, QStringLiteral("Other"), QStringLiteral("Other"));
    for (TRDockWidget* dock : {first, second, third})
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.show();
    EXPECT_EQ(bar->width(), 25);
    EXPECT_TRUE(bar->isHidden());

    bar->AddDockButton(first);
    bar->AddDockButton(second);
    EXPECT_FALSE(bar->isHidden());
    ASSERT_EQ(bar->GetButtons().size(), 2);
    const TRDockingButton* firstButton = bar->GetButtons()[0];
    const TRDockingButton* secondButton = bar->GetButtons()[1];
    EXPECT_EQ(firstButton->GetText(), QStringLiteral("OBJECT BROWSER"));
    EXPECT_EQ(secondButton->GetText(), QStringLiteral("PROPERTY EDITOR"));
    EXPECT_EQ(firstButton->m_separator, nullptr);
    ASSERT_NE(secondButton->m_separator, nullptr);
    EXPECT_EQ(secondButton->m_separator->height(), 2);
    EXPECT_EQ(secondButton->m_pushButton->m_orientation, 2);
    EXPECT_FALSE(secondButton->m_pushButton->icon().isNull());

    bar->AddDockButton(third);
    EXPECT_TRUE(bar->GetButtons()[2]->m_pushButton->icon().isNull());
    bar->RemoveDockButton(third);

    // Removal finds the button by the title in any case.
    first->m_titleBar->m_titleLabel->setText(QStringLiteral("object browser"));
    bar->RemoveDockButton(first);
    ASSERT_EQ(bar->GetButtons().size(), 1);
    EXPECT_TRUE(bar->GetButtons().front()->m_separator->isHidden());
    EXPECT_TRUE(first->isHidden());  // removing does not show the dock
    bar->RemoveDockButton(second);
    EXPECT_TRUE(bar->GetButtons().isEmpty());
    EXPECT_TRUE(bar->isHidden());
    bar->RemoveDockButton(nullptr);
    bar->AddDockButton(nullptr);
}

TEST_F(TRDockWidgetTest, RestoredDockRegainsItsParkedMinimumSize)
{
    QMainWindow window;
    TRDockingBar* bar = new TRDockingBar(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, bar);
    TRDockWidget* dock = MakeSideDock(window, QStringLiteral("Library"), QStringLiteral("Library"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->setMinimumSize(150, 120);
    window.show();
    bar->AddDockButton(dock);
    dock->setMinimumSize(10, 10);
    QTest::mouseClick(bar->GetButtons().front()->m_pushButton, Qt::LeftButton);
    EXPECT_EQ(dock->minimumSize(), QSize(150, 120));
}

TEST_F(TRDockWidgetTest, FloatingViewDockMaximisesAndRestores)
{
    QMainWindow window;
    auto* dock = new TRMainDockWidget(&window, &window);
    dock->setWidget(new QLabel(QStringLiteral("view")));
    window.addDockWidget(Qt::TopDockWidgetArea, dock);
    window.resize(600, 400);
    window.show();
    TRMainDockWidgetTitleBar* bar = dock->m_titleBar;
    EXPECT_TRUE(bar->m_maxButton->isHidden());

    dock->OnClickedFloatingButton();
    ASSERT_TRUE(dock->isFloating());
    EXPECT_TRUE(bar->m_floating);
    EXPECT_FALSE(bar->m_maxButton->isHidden());
    EXPECT_TRUE(bar->m_floatingButton->styleSheet().contains(QStringLiteral("refloating_none.png")));
    dock->setGeometry(100, 100, 300, 200);
    const QRect before = dock->geometry();

    dock->OnClickedMaxButton();
    QRect expected = dock->screen()->availableGeometry();
    expected.setHeight(expected.height() - 1);
    EXPECT_EQ(dock->geometry(), expected);
    EXPECT_TRUE(bar->m_maximized);
    EXPECT_TRUE(bar->m_maxButton->styleSheet().contains(QStringLiteral("win_resize_none.png")));
    dock->OnClickedMaxButton();
    EXPECT_EQ(dock->geometry(), before);
    EXPECT_FALSE(bar->m_maximized);

    // Docked again (as a drag does), the floating mark clears.
    dock->setFloating(false);
    EXPECT_FALSE(bar->m_floating);
    EXPECT_TRUE(bar->m_maxButton->isHidden());
}

TEST_F(TRDockWidgetTest, ViewDockCloseButtonClosesAndSignals)
{
    TRMainDockWidget dock(nullptr, nullptr);
    dock.show();
    int closed = 0;
    QObject::connect(&dock, &TRMainDockWidget::CloseButtonClicked, [&closed] { ++closed; });
    QTest::mouseClick(dock.m_titleBar->m_closeButton, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dock.isVisible());
}

}  // namespace
}  // namespace Tandrel
