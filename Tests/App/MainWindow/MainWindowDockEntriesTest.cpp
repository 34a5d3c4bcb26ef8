// The Window menu's dock entries as a user meets them: a dock parked on its
// docking bar stays parked when its entry is checked and leaves the bar when
// it is unchecked, and the sketch panel opens only in sketch mode; the 3D
// window tells where it stands on the screen.
#include <GL/glew.h>

#include "ShownMainWindowSuite.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "ViewHost/View3DWidget.h"
#include "Support/RecordingMessageSink.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRDocking/TRDockingButton.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Tandrel::Library;

class MainWindowDockEntries : public ShownMainWindowSuite<MainWindowDockEntries> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Library::Instance().SetApplicationMode(1);
    }
    static TandrelLoom& Window() { return *s_built->window; }
    static bool HasButtonFor(const Tandrel::TRDockingBar* bar, const Tandrel::TRDockWidget* dock)
    {
        for (const Tandrel::TRDockingButton* button : bar->GetButtons()) {
            if (button->GetText().compare(dock->GetTitle(), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    // The hide button of the dock's title bar, as the user clicks it.
    static void Park(Tandrel::TRDockWidget* dock)
    {
        Tandrel::TRDockWidgetTitleBar* title = dock->m_titleBar;
        QToolButton* hide = title->m_hideButtonRight->isVisible() ? title->m_hideButtonRight : title->m_hideButtonLeft;
        QTest::mouseClick(hide, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(MainWindowDockEntries, AParkedDockLeavesItsBarWhenItsEntryIsUnchecked)
{
    Tandrel::TRDockWidget* property = Window().GetPropertyDock();
    QAction* entry = Window().FindAction(QStringLiteral("action_PropertyEditor"));
    ASSERT_NE(property, nullptr);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(property->isVisible());
    Tandrel::TRDockingBar* bar = property->m_titleBar->m_dockingBar;
    ASSERT_NE(bar, nullptr);
    Park(property);
    ASSERT_TRUE(property->IsParkedInMode(1));
    ASSERT_TRUE(HasButtonFor(bar, property));
    ASSERT_FALSE(property->isVisible());

    // The menu, opened, marks a parked dock as shown; it stays on its bar.
    Window().UpdateMenu();
    QApplication::processEvents();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_FALSE(property->isVisible());
    EXPECT_TRUE(HasButtonFor(bar, property));

    // Unchecked: the bar lets it go, and the next check shows it.
    entry->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(HasButtonFor(bar, property));
    EXPECT_FALSE(property->IsParkedInMode(1));
    EXPECT_FALSE(property->isVisible());
    entry->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(property->isVisible());
    EXPECT_TRUE(entry->isChecked());
}

TEST_F(MainWindowDockEntries, TheSketchPanelOpensOnlyInSketchMode)
{
    Tandrel::Test::RecordingMessageSink messages;
    QAction* entry = Window().FindAction(QStringLiteral("action_WindowSketchList"));
    ASSERT_NE(entry, nullptr);
    auto* sheet = qobject_cast<QWidget*>(entry->parent());
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->isVisible());
    ASSERT_FALSE(entry->isChecked());

    entry->trigger();
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("SPEC mode only."));
    EXPECT_EQ(messages.Messages()[0].kind, 0);
    EXPECT_FALSE(sheet->isVisible());
    entry->trigger();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(MainWindowDockEntries, TheScreenOriginOfThe3DWindowIsItsTopLeftPixel)
{
    QWidget* view = Window().GetView3DWidget();
    int x = -1;
    int y = -1;
    static_cast<Tandrel::MainFrameBase&>(Window()).GetView3DScreenOrigin(&x, &y);
    EXPECT_EQ(QPoint(x, y), view->mapToGlobal(QPoint(0, 0)));
}

}  // namespace
