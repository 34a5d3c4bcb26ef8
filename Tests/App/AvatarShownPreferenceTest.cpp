// "Show Avatar" is a preference the menus store: a window without an avatar
// must not store it unchecked, or the next avatar loaded would be hidden.
#include <GL/glew.h>

#include "MainWindowFixture.h"

#include "Avatar/Avatar.h"
#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QSettings>
#include <gtest/gtest.h>
#include <vector>

namespace AvatarShownPreferenceTests {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Every stored mark of the action, one per menu that holds it.
std::vector<int> StoredMarksOf(const char* action)
{
    const QSettings store = OpenProgramSettings("preference");
    std::vector<int> marks;
    for (const QString& key : store.allKeys()) {
        if (key.endsWith(QStringLiteral("/check/") + QLatin1String(action)))
            marks.push_back(store.value(key).toInt());
    }
    return marks;
}

TEST(AvatarShownPreference, AWindowWithoutAvatarKeepsAndStoresShowAvatarChecked)
{
    ScopedSettingsFolder folder;
    ASSERT_EQ(Tandrel::Library::Instance().GetAvatar().GetRoot(), nullptr);
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    QAction* shown = window->FindAction("action_AvatarHide");
    ASSERT_NE(shown, nullptr);
    // The frame tick refreshes the tool bars before the first frame's
    // reload records the marks as they are.
    window->UpdateToolBar();
    window->ReloadPreferences();
    EXPECT_TRUE(shown->isChecked());
    const std::vector<int> marks = StoredMarksOf("action_AvatarHide");
    ASSERT_FALSE(marks.empty());
    for (const int mark : marks)
        EXPECT_EQ(mark, 2);
}

}  // namespace AvatarShownPreferenceTests
