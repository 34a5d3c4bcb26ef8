// The body's commands are wired by the names of actions and slots: every row
// must name what exists, and a row that does not is told.
#include <GL/glew.h>

#include "ActionConnection.h"
#include "MainWindowFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// The list is read straight after the window is built, so what it holds was found during
// construction. On failure its entries are printed one to a line.
TEST(MainWindowConnections, EveryCommandRowNamesAnExistingActionSignalAndSlot)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> shown;
    const QStringList& broken = shown.window->GetBrokenActionConnections();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
}

TEST(MainWindowConnections, ARowWithAWrongNameIsReported)
{
    ScopedSettingsFolder settings;
    WindowInFrame<> shown;
    // The first four rows spoil one name apiece: the action, the slot, the signal, then a slot of
    // the 2D host. The fifth must connect, which is why five rows give four reports.
    const ActionConnection rows[] = {
        {"action_NoSuchCommand", "triggered()", ActionConnection::kMainWindow, "OnDelete()"},
        {"actionDelete", "triggered()", ActionConnection::kMainWindow, "OnNoSuchSlot()"},
        {"actionDelete", "triggeredTwice()", ActionConnection::kMainWindow, "OnDelete()"},
        {"action_PatternEdit", "triggered()", ActionConnection::kHost2D, "OnNoSuchPatternTool()"},
        {"actionSet_Wind_Property", "triggered()", ActionConnection::kHost3D, "OnSetWindProperty()"},
    };
    const QStringList broken = ConnectActionRows(*shown.window, rows);
    // Stops the test here on a wrong count, because the lines below index entries 0 to 3 and rely
    // on the reports keeping the order of the rows.
    ASSERT_EQ(broken.size(), 4) << broken.join(QLatin1Char('\n')).toStdString();
    // The space at the end of the prefix pins the whole action name, not just its beginning.
    EXPECT_TRUE(broken[0].startsWith(QStringLiteral("action_NoSuchCommand ")));
    EXPECT_TRUE(broken[1].contains(QStringLiteral("OnNoSuchSlot()")));
    EXPECT_TRUE(broken[2].contains(QStringLiteral("triggeredTwice()")));
    EXPECT_TRUE(broken[3].contains(QStringLiteral("OnNoSuchPatternTool()")));
}

}  // namespace
