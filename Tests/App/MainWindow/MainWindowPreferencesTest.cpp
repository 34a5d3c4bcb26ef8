// The main window's preferences: what a first start writes, the stored
// menu shortcuts and check marks, the view-control bindings, the language
// with its restart notice and the checks on stored pattern defaults.
#include <GL/glew.h>

#include "MainWindowFixture.h"
#include "Support/RecordingMessageSink.h"

#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace MainWindowPreferencesTests {

using Tandrel::Library;
using Tandrel::Test::RecordingMessageSink;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Compared word for word with the recorded message, so a change to the program's wording has to be
// made here as well.
const QString kRestartNotice = QStringLiteral("You must restart this program for the change to take effect.");

TEST(MainWindowPreferences, AnEmptyStoreGetsThePatternDefaultsAndTheFirstRunBindings)
{
    ScopedSettingsFolder folder;
    // A unit other than the expected 4, so the check below shows that the start set it and did not
    // just leave it alone.
    Library::Instance().SetDisplayUnit(2);
    WindowInFrame<> built;
    QSettings store = OpenProgramSettings("preference");
    EXPECT_EQ(store.value("menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane").toInt(), 1);
    EXPECT_EQ(Library::Instance().GetArrangementType(), 1);
    // The fallback unit takes effect without being written, unlike the pattern defaults around it.
    EXPECT_FALSE(store.contains("Etc/Unit"));
    EXPECT_EQ(Library::Instance().GetDisplayUnit(), 4);
    EXPECT_TRUE(store.contains("Etc/ParticleDistance"));
    EXPECT_TRUE(store.contains("Etc/ArrangementPointRadius"));

    store.beginGroup("View Control/3D ViewControl");
    const std::pair<const char*, int> firstRun[] = {
        {"AVPanning_key1", 0},     {"AVPanning_key2", 0},   {"AVPanning_mouse", 2},  {"AVPanning_sub_mouse", 2},
        {"AxisMovementKey", 3},    {"AVPopupMenu_key1", 0}, {"AVPopupMenu_key2", 0}, {"AVPopupMenu_mouse", 1},
        {"AVRotation_key1", 0},    {"AVRotation_key2", 0},  {"AVRotation_mouse", 1}, {"AVSelect_key1", 0},
        {"AVSelect_key2", 0},      {"AVSelect_mouse", 0},   {"AVMultiSelect_key1", 3}, {"AVMultiSelect_key2", 1},
        {"AVZoom_key1", 0},        {"AVZoom_key2", 0},      {"AVZoom_mouse", 3},     {"ZoomDirection", 1},
        {"AVPreset", 0},
    };
    // The 21 whole numbers listed above plus ZoomIncrement, which is checked apart as a float. A
    // further key written by the start fails here.
    EXPECT_EQ(store.childKeys().size(), 22);
    for (const auto& [key, value] : firstRun)
        EXPECT_EQ(store.value(key).toInt(), value) << key;
    EXPECT_FLOAT_EQ(store.value("ZoomIncrement").toFloat(), 1.0f);
}

// A start reads the stored unit and pattern defaults through the same
// readers as the cases after the first: a window build costs seconds under
// the sanitizers, a reading none.
TEST(MainWindowPreferences, OnlyTheExactLowerCaseUnitsChooseInchAndCentimetre)
{
    struct Case {
        const char* stored;
        int unit;
    };
    bool started = false;
    // Upper case "IN" and the unknown "feet" both end at 4, the unit of "mm".
    for (const Case& c : {Case{"in", 2}, Case{"cm", 3}, Case{"mm", 4}, Case{"IN", 4}, Case{"feet", 4}}) {
        ScopedSettingsFolder folder;
        OpenProgramSettings("preference").setValue("Etc/Unit", c.stored);
        // Starts from a unit other than the expected one: 3 where 4 is expected, otherwise 4. A
        // reader that does nothing would fail every case.
        Library::Instance().SetDisplayUnit(c.unit == 4 ? 3 : 4);
        if (!started) {
            WindowInFrame<> built;
            started = true;
        } else {
            TandrelLoom::LoadUnitPreference();
        }
        EXPECT_EQ(Library::Instance().GetDisplayUnit(), c.unit) << c.stored;
    }
}

TEST(MainWindowPreferences, StoredPatternDefaultsAreKeptWithinWhatMeshingAccepts)
{
    struct Case {
        QVariant stored;
        float distance;
    };
    // 12.5 is within range and kept, 0 and -5 are raised to 3, and 5000 is cut to 700. Values that
    // are not usable numbers leave the 20 set beforehand.
    const Case cases[] = {
        {12.5, 12.5f}, {0.0, 3.0f},    {-5.0, 3.0f},
        {5000.0, 700.0f}, {QStringLiteral("nan"), 20.0f}, {QStringLiteral("plenty"), 20.0f},
    };
    bool started = false;
    for (const Case& c : cases) {
        ScopedSettingsFolder folder;
        ASSERT_TRUE(Library::Instance().SetParticleDistance(20.0f));
        Library::Instance().SetArrangementType(1);
        // Radius 18 and type 1 differ from what is expected after reading. The stored radius 0
        // must come out as 1, and the stored type 0 must be taken over as it is.
        Library::Instance().SetArrangementPointRadius(18.0f);
        {
            // The inner block ends the life of this QSettings, which writes its values out before
            // the start reads them.
            QSettings store = OpenProgramSettings("preference");
            store.setValue("Etc/ParticleDistance", c.stored);
            store.setValue("Etc/ArrangementPointRadius", 0.0);
            store.setValue("menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane", 0);
        }
        if (!started) {
            WindowInFrame<> built;
            started = true;
        } else {
            TandrelLoom::LoadPatternDefaults();
        }
        EXPECT_FLOAT_EQ(Library::Instance().GetParticleDistance(), c.distance) << c.stored.toString().toStdString();
        EXPECT_FLOAT_EQ(Library::Instance().GetArrangementPointRadius(), 1.0f);
        EXPECT_EQ(Library::Instance().GetArrangementType(), 0);
    }
    // The library is shared by all tests in the process, so both values go back to what each case
    // began with.
    Library::Instance().SetArrangementType(1);
    Library::Instance().SetArrangementPointRadius(18.0f);
}

TEST(MainWindowPreferences, ChoosingKoreanThenEnglishStoresEnglishAndNoticesOnce)
{
    ScopedSettingsFolder folder;
    RecordingMessageSink boxes;
    // With English stored as the language in effect, Korean is a real change and English a return
    // to the start.
    OpenProgramSettings("preference").setValue("menu_Setting/menuLanguage/check/type", "English");
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    window->FindAction("actionKorean")->trigger();
    window->FindAction("actionEnglish")->trigger();
    // Two choices but a single notice: going back to the language in effect must not add a second.
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, kRestartNotice);
    QSettings store = OpenProgramSettings("preference");
    store.beginGroup("menu_Setting/menuLanguage/check");
    // Exactly one action may be stored as checked (2); a mark left behind on Korean would fail
    // here.
    for (QAction* action : window->GetLanguageActionGroup()->actions())
        EXPECT_EQ(store.value(action->objectName()).toInt(), action->objectName() == "actionEnglish" ? 2 : 0)
            << action->objectName().toStdString();
}

TEST(MainWindowPreferences, TheLanguageStoreOfAnInstallerChoosesTheLanguageAndIsCleared)
{
    ScopedSettingsFolder folder;
    // This store is separate from the preferences. The start must carry its value over into them
    // and leave it empty, so that it acts only once.
    OpenProgramSettings("Language").setValue("type", "Portuguese(Brazil)");
    WindowInFrame<> built;
    EXPECT_TRUE(built.window->FindAction("actionPortuguese_Brazil")->isChecked());
    EXPECT_TRUE(OpenProgramSettings("Language").allKeys().isEmpty());
    EXPECT_EQ(OpenProgramSettings("preference").value("menu_Setting/menuLanguage/check/type").toString(),
              "Portuguese(Brazil)");
}

TEST(MainWindowPreferences, AnEmptyProjectPathWritesNothingAndAPathNotices)
{
    ScopedSettingsFolder folder;
    RecordingMessageSink boxes;
    WindowInFrame<> built;
    // Read after the start, so a path the start itself may have stored is taken as the reference.
    const QString stored = OpenProgramSettings("Path").value("projectFilePath").toString();
    built.window->SetProjectFilePath(QString());
    EXPECT_EQ(OpenProgramSettings("Path").value("projectFilePath").toString(), stored);
    EXPECT_TRUE(boxes.Messages().empty());
    built.window->SetProjectFilePath("/tmp/other.RAze");
    EXPECT_EQ(OpenProgramSettings("Path").value("projectFilePath").toString(), "/tmp/other.RAze");
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, kRestartNotice);
    // Saving the unit notices as well, which brings the count to two. The number 3 is stored as
    // "cm", the reverse of the reading tested above.
    TandrelLoom::SaveUnitPreference(3);
    EXPECT_EQ(OpenProgramSettings("preference").value("Etc/Unit").toString(), "cm");
    EXPECT_EQ(boxes.Messages().size(), 2u);
}

TEST(MainWindowPreferences, AStoredEmptyShortcutGetsTheFormShortcutBackUnlessAnotherActionHoldsIt)
{
    ScopedSettingsFolder folder;
    {
        QSettings store = OpenProgramSettings("preference");
        // An empty string is stored on purpose: the key exists but holds no shortcut, which is not
        // the same as a missing key.
        store.setValue("menu_Edit/shortcuts/action_EditUndo", "");
        store.setValue("menu_Edit/shortcuts/action_EditRedo", "");
        // Another action already holds Redo's form shortcut.
        store.setValue("menu_File/shortcuts/action_NewFile", "Ctrl+Y");
    }
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    QAction* undo = window->FindAction("action_EditUndo");
    QAction* redo = window->FindAction("action_EditRedo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // Although the store holds empty strings, both actions still have their shortcuts after the
    // start; Redo is checked to hold Ctrl+Y. That makes the reload below the step under test.
    const QString undoKeys = undo->shortcut().toString(QKeySequence::PortableText);
    ASSERT_FALSE(undoKeys.isEmpty());
    ASSERT_EQ(redo->shortcut().toString(QKeySequence::PortableText), "Ctrl+Y");
    window->ReloadPreferences();
    EXPECT_EQ(undo->shortcut().toString(QKeySequence::PortableText), undoKeys);
    // The shortcut given back is also written to the store, replacing the empty entry.
    EXPECT_EQ(OpenProgramSettings("preference").value("menu_Edit/shortcuts/action_EditUndo").toString(), undoKeys);
    // Redo goes without, because New File now holds Ctrl+Y and one key sequence must not serve two
    // actions.
    EXPECT_TRUE(redo->shortcut().isEmpty());
    EXPECT_EQ(window->FindAction("action_NewFile")->shortcut().toString(QKeySequence::PortableText), "Ctrl+Y");
    // The walk records every menu action's shortcut, empty ones too.
    EXPECT_TRUE(OpenProgramSettings("preference").contains("menu_Edit/shortcuts/action_EditCopy"));
}

TEST(MainWindowPreferences, StoredCheckMarksAreAppliedExceptInTheWindowMenus)
{
    ScopedSettingsFolder folder;
    {
        QSettings store = OpenProgramSettings("preference");
        store.setValue("menu_Setting/menuLanguage/check/actionKorean", 2);
        store.setValue("menu_Setting/menuLanguage/check/actionEnglish", 0);
        store.setValue("menu_Setting/menuLanguage/check/type", "Korean");
        // A check mark in the window menu, which the reload must not apply.
        store.setValue("menu_Window/check/action_WindowPattern", 2);
    }
    WindowInFrame<> built;
    TandrelLoom* window = built.window;
    // The window is not shown: the refresh unchecks the pattern window's entry.
    QAction* pattern = window->FindAction("action_WindowPattern");
    // Recording begins after the window is built, so only messages from the reload count.
    RecordingMessageSink boxes;
    window->ReloadPreferences();
    EXPECT_TRUE(window->FindAction("actionKorean")->isChecked());
    EXPECT_FALSE(window->FindAction("actionEnglish")->isChecked());
    EXPECT_TRUE(boxes.Messages().empty());  // the language in effect was chosen again
    ASSERT_NE(pattern, nullptr);
    EXPECT_FALSE(pattern->isChecked());
}

// No window is needed: the lookup is static and works on the store alone.
TEST(MainWindowPreferences, AShortcutIsInUseOnlyWhenAMenuGroupStoresExactlyIt)
{
    ScopedSettingsFolder folder;
    {
        QSettings store = OpenProgramSettings("preference");
        // Lies in a nested menu, so the search has to go below the top-level groups.
        store.setValue("menu_File/menu_Import/shortcuts/action_ImportOBJ", "Ctrl+Shift+I");
        // The next two values look like shortcuts but are stored elsewhere, one in a check group
        // and one outside the menu groups, so neither may count.
        store.setValue("menu_File/check/action_ImportOBJ", "Ctrl+K");
        store.setValue("defalut_ShortcutKey/action_NewFile", "Ctrl+J");
    }
    EXPECT_TRUE(TandrelLoom::IsShortcutInUse("Ctrl+Shift+I"));
    // The comparison is case-sensitive, so the same keys in lower case are not a match.
    EXPECT_FALSE(TandrelLoom::IsShortcutInUse("ctrl+shift+i"));
    EXPECT_FALSE(TandrelLoom::IsShortcutInUse("Ctrl+K"));
    EXPECT_FALSE(TandrelLoom::IsShortcutInUse("Ctrl+J"));
}

}  // namespace MainWindowPreferencesTests
