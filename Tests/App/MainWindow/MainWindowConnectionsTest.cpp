// Every command the user can reach reaches something that carries it out:
// the window's commands are wired by checked connections, and each action of
// the menus, the tool bars, the drop-down buttons and the context menus of
// the windows and docks is connected to a receiver that still stands, or is
// a feature that is switched off.
#include <GL/glew.h>

#include "ActionConnection.h"
#include "SharedWindowSuite.h"

#include "Ingredient/FeatureSwitches.h"
#include "TRWidget/TRToolBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

void CollectMenu(const QMenu* menu, std::set<QAction*>& actions, std::set<const QMenu*>& walked)
{
    if (menu == nullptr || !walked.insert(menu).second)
        return;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (const QMenu* subMenu = action->menu())
            CollectMenu(subMenu, actions, walked);
        else
            actions.insert(action);
    }
}

// What the user can reach: the menu bar's menus, every menu the window owns
// (context menus, drop-down menus, the docks' menus), and the tool bars'
// buttons with their drop-down menus.
std::set<QAction*> ReachableActions(const TandrelLoom& window)
{
    std::set<QAction*> actions;
    std::set<const QMenu*> walked;
    for (QAction* entry : window.GetMainMenuBar()->actions())
        CollectMenu(entry->menu(), actions, walked);
    for (const QMenu* menu : window.findChildren<QMenu*>())
        CollectMenu(menu, actions, walked);
    for (const Tandrel::TRToolBar* bar : window.findChildren<Tandrel::TRToolBar*>()) {
        for (QAction* entry : bar->actions()) {
            const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entry));
            // The bar's end caps are buttons without a command.
            if (button == nullptr || button->defaultAction() == nullptr)
                continue;
            actions.insert(button->defaultAction());
            CollectMenu(button->menu(), actions, walked);
        }
    }
    return actions;
}

std::string NameOf(const QAction* action)
{
    return (action->objectName().isEmpty() ? action->text() : action->objectName()).toStdString();
}

// The window the suite's tests look at, shared by them (see
// SharedWindowSuite.h).
class MainWindowConnections : public SharedWindowSuite<MainWindowConnections> {};

TEST_F(MainWindowConnections, EveryCommandRowNamesAnActionTheWindowHolds)
{
    const QStringList& broken = Main()->GetBrokenActionConnections();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowConnections, EveryReachableActionReachesALiveReceiverOrIsSwitchedOff)
{
    // Actions that would stay in reach while their feature is off, each
    // hidden or disabled by its switch. With the switches this program sets
    // there are none: a switched-off feature's actions go with it.
    const std::map<std::string, int> switchedOff = {};
    // Offered greyed, with nothing behind them: the form's movie capture,
    // and the toggle of a tool bar this program does not build.
    const std::set<std::string> greyed = {"action_MovieRecord", "action_ToolBarAniSimulation"};
    const std::set<QAction*> actions = ReachableActions(*Main());
    ASSERT_GT(actions.size(), 200u);
    for (QAction* action : actions) {
        const std::string name = NameOf(action);
        const auto off = switchedOff.find(name);
        if (off != switchedOff.end()) {
            EXPECT_FALSE(Tandrel::FeatureSwitches::IsOn(off->second)) << name;
            EXPECT_TRUE(!action->isVisible() || !action->isEnabled()) << name;
        } else if (greyed.count(name) != 0) {
            EXPECT_FALSE(action->isEnabled()) << name;
        } else {
            EXPECT_FALSE(ActionConnection::LiveReceivers(*action).isEmpty()) << name << " reaches nothing";
        }
    }
}


TEST_F(MainWindowConnections, AConnectionStandsWhileItsReceiverLives)
{
    QAction action;
    auto receiver = std::make_unique<QObject>();
    EXPECT_FALSE(ActionConnection::Connect(&action, &QAction::triggered, static_cast<QObject*>(nullptr),
                                           &QObject::deleteLater));
    EXPECT_TRUE(ActionConnection::LiveReceivers(action).isEmpty());

    ASSERT_TRUE(ActionConnection::Connect(&action, &QAction::toggled, receiver.get(), &QObject::deleteLater));
    EXPECT_EQ(ActionConnection::LiveReceivers(action), QList<QObject*>{receiver.get()});
    receiver.reset();
    EXPECT_TRUE(ActionConnection::LiveReceivers(action).isEmpty());
}

TEST_F(MainWindowConnections, ARowWhoseActionOrReceiverIsMissingIsReported)
{
    // The row that is found connects its command a second time.
    SpendWindow();
    TandrelLoom& window = *Main();
    const ActionConnection::Row<TandrelLoom> rows[] = {
        {"action_NoSuchCommand", &TandrelLoom::OnDelete},
        {"actionShow_Frame_Rate", &TandrelLoom::OnShowFrameRate},
    };
    const QStringList broken = ActionConnection::ConnectRows(window, &window, rows);
    ASSERT_EQ(broken.size(), 1) << broken.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(broken[0].startsWith(QStringLiteral("action_NoSuchCommand: ")));

    const QStringList unbuilt = ActionConnection::ConnectRows(window, static_cast<TandrelLoom*>(nullptr), rows);
    ASSERT_EQ(unbuilt.size(), 2);
    EXPECT_TRUE(unbuilt[1].startsWith(QStringLiteral("actionShow_Frame_Rate: ")));
}

}  // namespace
