#include "TRWidget/ActionUtility.h"
#include "TRWidget/ClickLabel.h"
#include "TRWidget/TRToolBar.h"
#include "TRWidget/TRToolButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TRToolButton* ToolBarButtonFor(const TRToolBar& bar, const QAction* action)
{
    for (TRToolButton* button : bar.findChildren<TRToolButton*>())
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

TEST(TRToolBar, ButtonsStandBetweenTheCaps)
{
    TRToolBar bar(QStringLiteral("Tools"), nullptr, 2);
    EXPECT_EQ(bar.m_mode, 2);
    EXPECT_EQ(bar.iconSize(), QSize(36, 30));
    EXPECT_FALSE(bar.isFloatable());
    QAction first(QStringLiteral("one")), second(QStringLiteral("two")), third(QStringLiteral("three"));
    bar.AddActionButton(&first);
    AddActionToToolBar(&bar, &second);
    bar.AddActionButton(&third);
    AddActionToToolBar(nullptr, &third);
    AddActionToToolBar(&bar, nullptr);

    const QList<QAction*> actions = bar.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions.front(), bar.m_leftCapAction);
    EXPECT_EQ(actions.back(), bar.m_rightCapAction);
    EXPECT_EQ(bar.widgetForAction(bar.m_rightCapAction), bar.m_rightCap);
    EXPECT_EQ(bar.m_rightCap->parentWidget(), &bar);
    EXPECT_EQ(bar.m_leftCap->objectName(), QStringLiteral("dummyLeftButton"));
    EXPECT_FALSE(bar.m_rightCap->isEnabled());
    const QList<QAction*> buttons{&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<TRToolButton*>(bar.widgetForAction(actions[i + 1]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), buttons[i]);
        EXPECT_EQ(button->objectName(), QStringLiteral("TRToolButton"));
        EXPECT_EQ(button->minimumSize(), QSize(36, 30));
    }
}

TEST(TRToolBar, OrientationSwitchesCapsAndSheet)
{
    TRToolBar bar(QStringLiteral("Tools"), nullptr, 1);
    EXPECT_TRUE(bar.styleSheet().contains(QStringLiteral("qt_toolbar_ext_button")));
    bar.OnToolBarOrientationChanged(Qt::Vertical);
    EXPECT_FALSE(bar.m_leftCapAction->isVisible());
    EXPECT_FALSE(bar.m_rightCapAction->isVisible());
    EXPECT_TRUE(bar.styleSheet().contains(QStringLiteral("toolbar_handle_vertical.png")));
    EXPECT_TRUE(bar.styleSheet().startsWith(QStringLiteral("QToolBar {background: #222224;}")));
    bar.OnToolBarOrientationChanged(Qt::Horizontal);
    EXPECT_TRUE(bar.m_leftCapAction->isVisible());
    EXPECT_TRUE(bar.m_rightCapAction->isVisible());
    EXPECT_FALSE(bar.styleSheet().contains(QStringLiteral("qt_toolbar_ext_button")));
    EXPECT_TRUE(bar.styleSheet().contains(QStringLiteral("border-top: 1px solid #3C3C3E; border-bottom: 1px solid #171719;")));
}

TEST(TRToolBar, ShowAndHideOnlyRemembers)
{
    QMainWindow window;
    auto* bar = new TRToolBar(QStringLiteral("Tools"), &window, 1);
    window.addToolBar(bar);
    window.show();
    ASSERT_TRUE(bar->isVisible());
    bar->OnShowAndHideToolBar(false);
    EXPECT_FALSE(bar->m_shown);
    EXPECT_TRUE(bar->isVisible());
}

// A main window with a field in the middle and a bar that holds a field of
// its own and the button of an action.
struct BarInWindow {
    BarInWindow()
    {
        window.setCentralWidget(central);
        window.addToolBar(bar);
        bar->addWidget(field);
        bar->AddActionButton(&action);
    }

    QMainWindow window;
    QLineEdit* central = new QLineEdit(&window);
    TRToolBar* bar = new TRToolBar(QStringLiteral("Tools"), &window, 1);
    QLineEdit* field = new QLineEdit(bar);
    QAction action{QStringLiteral("Act")};
};

TEST(TRToolBar, ToolButtonHandsFocusToTheCentralWidget)
{
    BarInWindow built;
    built.window.show();
    QApplication::setActiveWindow(&built.window);
    built.field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&built.window));
    ASSERT_TRUE(built.field->hasFocus());
    TRToolButton* button = ToolBarButtonFor(*built.bar, &built.action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(built.central->hasFocus());
}

TEST(TRToolBar, ToolButtonOutsideAMainWindowLeavesFocus)
{
    QMainWindow window;  // no central widget
    auto* bar = new TRToolBar(QStringLiteral("Tools"), &window, 1);
    window.addToolBar(bar);
    QAction action(QStringLiteral("Act"));
    bar->AddActionButton(&action);
    TRToolButton* button = ToolBarButtonFor(*bar, &action);
    ASSERT_NE(button, nullptr);
    button->OnActionTriggered(&action);
    TRToolButton loose(nullptr);
    loose.OnActionTriggered(nullptr);
}

// Torn down inside a window, the bar deletes what was inserted into it,
// its caps too, and leaves the window's focus chain whole.
TEST(TRToolBar, TeardownDeletesItsWidgetsInsideTheWindow)
{
    BarInWindow built;
    TRToolBar* bar = built.bar;
    built.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&built.window));
    const QList<QPointer<QWidget>> inserted{built.field, ToolBarButtonFor(*bar, &built.action), bar->m_leftCap,
                                            bar->m_rightCap};
    ASSERT_FALSE(inserted.contains(nullptr));
    delete bar;
    for (const QPointer<QWidget>& widget : inserted)
        EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(built.central->nextInFocusChain()->window(), &built.window);
    EXPECT_TRUE(built.action.associatedObjects().isEmpty());
    QApplication::setActiveWindow(&built.window);
    built.central->setFocus();
    EXPECT_TRUE(built.central->hasFocus());
}

TEST(ClickLabel, AnyButtonPressClicks)
{
    ClickLabel label;
    QSignalSpy clicked(&label, &ClickLabel::clicked);
    QTest::mousePress(&label, Qt::RightButton);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(ActionUtility, AddActionToWidgetIsNullSafe)
{
    QWidget widget;
    QAction action(QStringLiteral("Act"));
    AddActionToWidget(&widget, &action);
    AddActionToWidget(nullptr, &action);
    AddActionToWidget(&widget, nullptr);
    EXPECT_EQ(widget.actions(), QList<QAction*>{&action});
}

}  // namespace
}  // namespace Tandrel
