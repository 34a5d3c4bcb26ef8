// The preferences dialog opened through the window's "Preference" command:
// shortcuts and check marks of the menus, the view-control presets, the
// graphic options of the next start and the program-wide defaults, each
// stored and applied the moment it changes.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "Dialog/DialogPreference.h"
#include "MainWindowFixture.h"
#include "ShownMainWindowSuite.h"
#include "WindowLook.h"
#include "Support/RecordingMessageSink.h"
#include "TRWidget/TitleBar.h"
#include "ViewHost/GraphicsView.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Arrangement.h"
#include "GuiBase/View3DBase.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace DialogPreferenceTests {

using Tandrel::Library;
using Tandrel::ViewControlSettings;
using Tandrel::vec2;
using Tandrel::Test::RecordingMessageSink;
using TandrelAppTest::AnswerModal;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Two cases compare this text word for word with the box shown after a change of unit or of
// project path, so the dialog's wording and this constant have to change together.
const QString kRestartNotice = QStringLiteral("You must restart this program for the change to take effect.");

// The preferences open through the window's command and close with "CLOSE".
void WithPreferences(TandrelLoom& window, const std::function<void(DialogPreference&)>& use)
{
    // The first callback opens the dialog and the second works in it. CLOSE is clicked after the
    // caller's part has run, so a case must not close the dialog itself, and whatever it checks
    // after this helper is checked with the dialog closed.
    const bool shown = AnswerModal<DialogPreference>([&window] { window.FindAction("actionPreference")->trigger(); },
                                                     [&use](DialogPreference& dialog) {
                                                         use(dialog);
                                                         QTest::mouseClick(dialog.closeButton, Qt::LeftButton);
                                                     });
    // An ASSERT returns only from the function it stands in, which must return void. The failure
    // is recorded, but the calling case runs on.
    ASSERT_TRUE(shown);
}

// Finds a leaf row by the action's object name, which the tree keeps in the user role of column 0,
// so the texts shown in the row do not matter. A name without a row records a failure and yields
// null.
QTreeWidgetItem* Row(const DialogPreference& dialog, const char* actionName)
{
    for (QTreeWidgetItem* row : dialog.CollectLeafRows()) {
        if (row->data(0, Qt::UserRole).toString() == QLatin1String(actionName))
            return row;
    }
    ADD_FAILURE() << "no row for " << actionName;
    return nullptr;
}

// Gives a row a shortcut as a user does. The key goes to the tree, not to a row, so the row has to
// be made current first. Key_S with ControlModifier, for example, leaves "Ctrl+S" in column 1.
void PressOn(DialogPreference& dialog, QTreeWidgetItem* row, Qt::Key key, Qt::KeyboardModifiers held = {})
{
    dialog.Shortcut->setCurrentItem(row);
    QTest::keyClick(dialog.Shortcut, key, held);
}

// Clicks the drawn check box instead of setting the state in code, so the tree's own mouse
// handling and whatever the dialog hangs on it run as well. The style is asked where the box lies,
// because that depends on the style in use.
void ClickCheck(DialogPreference& dialog, QTreeWidgetItem* row)
{
    QTreeWidget* tree = dialog.Shortcut;
    // The check column lies right of the two wide ones: scrolled into view.
    tree->scrollTo(tree->indexFromItem(row, 2));
    QStyleOptionViewItem option;
    option.initFrom(tree);
    // visualRect answers in viewport coordinates, which is why the click below is sent to the
    // viewport and not to the tree.
    option.rect = tree->visualRect(tree->indexFromItem(row, 2));
    // The style lays out a check box only for an item flagged as having one. Without the flag the
    // rectangle would be empty and the click would land elsewhere.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, check.center());
}

// Replaces a box's number as a user types it.
void TypeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    // The selection makes the first typed digit replace the old number. Without it "20" would be
    // inserted into the text already there.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Enter ends the edit: the spin box interprets its text and reports editing as finished, as it
    // would on losing the focus.
    QTest::keyClick(box, Qt::Key_Enter);
}

// Clicks the middle of a row in the page list. The row must exist, since item() gives null outside
// the list. Rows 0 to 3 match the page indexes of the stacked widget, which the first case below
// checks.
void ChooseListRow(DialogPreference& dialog, int row)
{
    const QRect rect = dialog.SelectListWidget->visualItemRect(dialog.SelectListWidget->item(row));
    QTest::mouseClick(dialog.SelectListWidget->viewport(), Qt::LeftButton, {}, rect.center());
}

// The stored key under whatever menu path ends so.
QString StoredKeyOf(const QString& ending)
{
    for (const QString& key : OpenProgramSettings("preference").allKeys()) {
        // The slash makes the match begin at a group border: "shortcuts/action_NewFile" finds
        // "menu_File/shortcuts/action_NewFile" but not a group whose name merely ends in
        // "shortcuts". Keys under the excluded prefix would match as well, so they are passed
        // over; the prefix is compared in exactly this spelling. The first match wins, and no
        // match gives an empty string.
        if (key.endsWith(QLatin1Char('/') + ending) && !key.startsWith(QLatin1String("defalut_ShortcutKey")))
            return key;
    }
    return {};
}

// Opens the store anew for each read. A key that is absent and a key stored empty both come back
// as an empty string, so a case that expects an empty value has to prove first that the key
// exists.
QString Stored(const QString& key, const char* application = "preference")
{
    return OpenProgramSettings(application).value(key).toString();
}

// What the preferences change in a running window: the stores, the actions'
// shortcuts and check marks, the program-wide defaults and the camera.
struct PreferenceState {
    // Takes a snapshot by value with no pointers into the window, so two of them can be compared
    // later. Actions are filed under their object names; those without a name cannot be told apart
    // and are left out.
    static PreferenceState Of(const TandrelLoom& window, const QString& settingsFolder)
    {
        PreferenceState state;
        state.stores = WindowLook::ReadStores(settingsFolder);
        for (const QAction* action : window.findChildren<QAction*>()) {
            if (action->objectName().isEmpty())
                continue;
            // An action without a shortcut gets an entry too, with an empty sequence. That lets
            // PutBack clear a shortcut that a case has added.
            state.shortcuts[action->objectName()] = action->shortcut();
            if (action->isCheckable())
                state.checks[action->objectName()] = action->isChecked();
        }
        // These defaults belong to the one Library of the process, not to the window, so a change
        // would carry over into later cases unless it is put back.
        const Library& library = Library::Instance();
        state.particleDistance = library.GetParticleDistance();
        state.arrangementPointRadius = library.GetArrangementPointRadius();
        state.arrangementType = library.GetArrangementType();
        state.displayUnit = library.GetDisplayUnit();
        state.keepStitch = library.IsKeepStitchProperty();
        return state;
    }

    // Puts the window and the stores back as they were when this was taken.
    // Check marks go back as the window applies stored ones: by running the
    // action, which may write the store; the stores are written last.
    void PutBack(TandrelLoom& window, const QString& settingsFolder) const
    {
        for (QAction* action : window.findChildren<QAction*>()) {
            const auto shortcut = shortcuts.find(action->objectName());
            // Actions that the snapshot does not know are left alone, and so are those whose
            // shortcut is unchanged.
            if (shortcut != shortcuts.end() && action->shortcut() != shortcut->second)
                action->setShortcut(shortcut->second);
            const auto check = checks.find(action->objectName());
            if (check == checks.end() || action->isChecked() == check->second)
                continue;
            // In an exclusive group the member that was checked puts the others back.
            const QActionGroup* group = action->actionGroup();
            // Suppose English was checked and Korean is checked now. Korean should be off, but
            // triggering it would only run it again, since an exclusive group does not let its
            // checked member be switched off; it is skipped. English should be on, so it is
            // triggered, and the group unchecks Korean. Either order of the loop gives this
            // result. Outside an exclusive group one trigger toggles the action back.
            if (check->second || group == nullptr || !group->isExclusive())
                action->trigger();
        }
        WindowLook::WriteStores(settingsFolder, stores);
        Library& library = Library::Instance();
        library.SetParticleDistance(particleDistance);
        library.SetArrangementPointRadius(arrangementPointRadius);
        library.SetArrangementType(arrangementType);
        library.SetDisplayUnit(displayUnit);
        library.SetKeepStitchProperty(keepStitch);
        // Comes after WriteStores, so that the reload meets the stores already put back and not
        // the bindings a case has left there.
        library.ReloadViewControlSettings();
    }

    std::map<QString, WindowLook::Store> stores;
    // Holds every named action, with an empty sequence where there is no shortcut.
    std::map<QString, QKeySequence> shortcuts;
    // Holds named checkable actions only; PutBack takes a missing entry as nothing to do.
    std::map<QString, bool> checks;
    float particleDistance = 0.0f;
    float arrangementPointRadius = 0.0f;
    int32_t arrangementType = 0;
    int32_t displayUnit = 0;
    bool keepStitch = false;
};

// One shown window for the suite, on the suite's store; each case puts back
// what the dialog changed, and a case that leaves a change behind fails.
class DialogPreferenceTest : public ShownMainWindowSuite<DialogPreferenceTest> {
protected:
    static void SetUpTestSuite()
    {
        ShownMainWindowSuite::SetUpTestSuite();
        // Without a window there is nothing to take a snapshot of. s_start then stays null, which
        // TearDown checks for.
        if (s_built == nullptr)
            return;
        // The reload comes before the snapshot, so that the snapshot holds the shortcuts and check
        // marks as a reload leaves them. A later reload on unchanged stores then does not look
        // like a change left behind.
        s_built->window->ReloadPreferences();
        s_start = std::make_unique<PreferenceState>(PreferenceState::Of(*s_built->window, s_settings->Path()));
    }
    static void TearDownTestSuite()
    {
        s_start.reset();
        ShownMainWindowSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        // GoogleTest runs TearDown even after a skipped or failed SetUp. Returning before window
        // is set keeps it null, and TearDown then leaves at once.
        if (IsSkipped() || HasFatalFailure())
            return;
        window = s_built->window;
        Tandrel::Camera* camera = window->GetScene3D()->GetCamera();
        ASSERT_NE(camera, nullptr);
        // The pose is not part of PreferenceState. It is kept for each case, because the wheel
        // case moves the camera of the window that all cases of the suite share.
        m_cameraPose = camera->GetLocalMatrix();
        m_cameraTarget = camera->GetTarget();
    }
    void TearDown() override
    {
        if (window == nullptr || s_start == nullptr)
            return;
        s_start->PutBack(*window, s_settings->Path());
        Tandrel::Camera* camera = window->GetScene3D()->GetCamera();
        camera->SetLocalMatrix(m_cameraPose);
        camera->SetTarget(m_cameraTarget);
        // A second snapshot is compared with the first after everything has been put back, so a
        // change that PutBack cannot undo fails the case that made it and not a later one. Of the
        // snapshot, only the stores, shortcuts and check marks are compared.
        const PreferenceState now = PreferenceState::Of(*window, s_settings->Path());
        EXPECT_EQ(now.stores, s_start->stores) << "the stores were not put back";
        EXPECT_EQ(now.shortcuts, s_start->shortcuts) << "the shortcuts were not put back";
        EXPECT_EQ(now.checks, s_start->checks) << "the check marks were not put back";
    }
    void WithPreferences(const std::function<void(DialogPreference&)>& use) const
    {
        // The member hides the function of the same name, so the qualified name is needed; the
        // bare name would look up the member itself.
        DialogPreferenceTests::WithPreferences(*window, use);
    }

    // Shared by all cases of the suite: set once after the window is built, read by each TearDown
    // and dropped before the window goes.
    static inline std::unique_ptr<PreferenceState> s_start;
    // Part of the fixture object, which GoogleTest makes anew for each case, so boxes shown in one
    // case do not count in the next.
    RecordingMessageSink boxes;
    // Borrowed from s_built, which owns the window. It stays null when SetUp did not get that far.
    TandrelLoom* window = nullptr;

private:
    Tandrel::mat4 m_cameraPose;
    Tandrel::vec3 m_cameraTarget;
};

// Each case reads what the store holds when a window is built: a window of
// its own on a store of its own, built again on that store as a restart.
class DialogPreferenceRestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        Build();
    }
    void Build()
    {
        built = std::make_unique<WindowInFrame<>>();
        window = built->window;
        // Applies the store to the new window, so the cases see its shortcuts and check marks in
        // force.
        window->ReloadPreferences();
    }
    // The window destroyed and built again on the same store, as a restart.
    void Restart()
    {
        // The old window has to go first. With the assignment in Build alone, make_unique would
        // build the new window while the old one still stood, and both would work on the same
        // store. Pointers to actions, camera or editor taken before a restart are dangling
        // afterwards and have to be fetched again.
        built.reset();
        Build();
    }
    void WithPreferences(const std::function<void(DialogPreference&)>& use) const
    {
        DialogPreferenceTests::WithPreferences(*window, use);
    }

    // Declared before built, so it is destroyed after it: the settings folder and the message sink
    // outlast the window that uses them.
    ScopedSettingsFolder folder;
    RecordingMessageSink boxes;
    std::unique_ptr<WindowInFrame<>> built;
    TandrelLoom* window = nullptr;
};

TEST_F(DialogPreferenceTest, TheFrameListsEveryMenuAndActionAndRowsChooseThePages)
{
    WithPreferences([this](DialogPreference& dialog) {
        EXPECT_EQ(dialog.findChild<Tandrel::TitleBar*>()->GetTitle(), QStringLiteral("Preference"));
        // expandedTo takes the larger value in each direction. With a minimum hint of 700 x 500
        // the expected size would be 700 x 605.
        EXPECT_EQ(dialog.size(), QSize(633, 605).expandedTo(dialog.minimumSizeHint()));
        // No row is chosen on opening, although page 0 is already showing.
        EXPECT_EQ(dialog.SelectListWidget->currentRow(), -1);
        EXPECT_EQ(dialog.PreferenceStackedWidget->currentIndex(), 0);
        EXPECT_EQ(dialog.Shortcut->headerItem()->text(0), QStringLiteral("Action"));
        EXPECT_EQ(dialog.Shortcut->headerItem()->text(1), QStringLiteral("Shortcut Key"));
        EXPECT_EQ(dialog.Shortcut->headerItem()->text(2), QStringLiteral("Check"));

        int menus = 0;
        // Only menus directly under the menu bar are counted. A nested menu has another menu as
        // its parent and is not expected as a top-level row.
        for (QMenu* menu : window->GetMainMenuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (menu->objectName().isEmpty() || !menu->isEnabled() || menu->title().isEmpty())
                continue;
            ++menus;
            for (QAction* action : menu->actions()) {
                // Separators and other unnamed actions, disabled actions and the entries that open
                // a submenu are not looked up as rows here.
                if (action->objectName().isEmpty() || !action->isEnabled() || action->menu() != nullptr)
                    continue;
                // The temporary byte array lives until the end of the full expression, which
                // covers the call to Row.
                QTreeWidgetItem* row = Row(dialog, action->objectName().toLatin1().constData());
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->text(0), action->text());
                EXPECT_EQ(row->text(1), action->shortcut().toString(QKeySequence::PortableText));
                // Column 2 carries a check state only for checkable actions. For the others the
                // role has no value at all, which is different from unchecked.
                EXPECT_EQ(row->data(2, Qt::CheckStateRole).isValid(), action->isCheckable());
            }
        }
        EXPECT_EQ(dialog.Shortcut->topLevelItemCount(), menus);

        EXPECT_TRUE(dialog.initBtn->isVisible());
        // The button that restores the shortcuts belongs to page 0 alone: it hides on pages 1 to 3
        // and returns with page 0.
        for (int row : {1, 2, 3}) {
            ChooseListRow(dialog, row);
            EXPECT_EQ(dialog.PreferenceStackedWidget->currentIndex(), row);
            EXPECT_FALSE(dialog.initBtn->isVisible()) << row;
        }
        ChooseListRow(dialog, 0);
        EXPECT_TRUE(dialog.initBtn->isVisible());
    });
}

TEST_F(DialogPreferenceRestartTest, AShortcutMovesToTheLastRowGivenItAndWorksAtOnceAndAfterARestart)
{
    QAction* refresh = window->FindAction("actionRefresh_Textures");
    QAction* saveOver = window->FindAction("actionSave_Over");
    // The case needs Ctrl+S to be taken already; otherwise there would be no owner to lose it.
    ASSERT_EQ(saveOver->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    WithPreferences([](DialogPreference& dialog) {
        PressOn(dialog, Row(dialog, "actionRefresh_Textures"), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Row(dialog, "actionRefresh_Textures")->text(1), QStringLiteral("Ctrl+S"));
        EXPECT_EQ(Row(dialog, "actionSave_Over")->text(1), QString());
    });
    EXPECT_EQ(refresh->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(saveOver->shortcut().isEmpty());
    const QString key = StoredKeyOf("shortcuts/actionSave_Over");
    // Shows that the losing action keeps its key in the store with an empty value. Without this
    // check the next line would also pass for a key that is not there.
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(Stored(key), QString());

    built->frame->show();
    built->frame->activateWindow();
    // Qt delivers shortcuts only in the active window, so the frame is shown and activated before
    // the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(built->frame.get()));
    QSignalSpy refreshed(refresh, &QAction::triggered);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // One trigger also proves that Save Over has let go of the key. If two enabled actions held
    // Ctrl+S, Qt would report it as ambiguous and trigger neither.
    EXPECT_EQ(refreshed.count(), 1);

    Restart();
    EXPECT_EQ(window->FindAction("actionRefresh_Textures")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(window->FindAction("actionSave_Over")->shortcut().isEmpty());
}

TEST_F(DialogPreferenceTest, BareReturnIsRefusedAndModifierKeysAloneOrMenuRowsChangeNothing)
{
    WithPreferences([this](DialogPreference& dialog) {
        QTreeWidgetItem* row = Row(dialog, "actionRefresh_Textures");
        // The row gets F7 first, so that the refusal has something to clear: bare Return shows the
        // message and also leaves the row and the action without a shortcut.
        PressOn(dialog, row, Qt::Key_F7);
        EXPECT_EQ(row->text(1), QStringLiteral("F7"));
        PressOn(dialog, row, Qt::Key_Return);
        EXPECT_EQ(row->text(1), QString());
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("This key cannot be registered as shortcut."));
        EXPECT_TRUE(window->FindAction("actionRefresh_Textures")->shortcut().isEmpty());
        // Return is refused only when bare; together with Ctrl it is taken.
        PressOn(dialog, row, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(row->text(1), QStringLiteral("Ctrl+Return"));
        PressOn(dialog, row, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_EQ(row->text(1), QStringLiteral("Ctrl+Return"));
        // A top-level row stands for a menu, not an action, so F8 changes nothing there. The
        // message count below stays at 1, so neither this nor the lone Shift brings up a box.
        QTreeWidgetItem* menu = dialog.Shortcut->topLevelItem(0);
        PressOn(dialog, menu, Qt::Key_F8);
        EXPECT_EQ(menu->text(1), QString());
        EXPECT_EQ(boxes.Messages().size(), 1u);
    });
    EXPECT_EQ(window->FindAction("actionRefresh_Textures")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Return")));
}

// Each reload of the preferences names an action's shortcut in its tool
// tip once, the shortcut it has now.
TEST_F(DialogPreferenceTest, ReloadingNamesEachShortcutInTheToolTipOnce)
{
    QAction* action = nullptr;
    for (QAction* candidate : window->findChildren<QAction*>()) {
        if (!candidate->shortcut().isEmpty() && !candidate->toolTip().isEmpty()) {
            action = candidate;
            break;
        }
    }
    ASSERT_NE(action, nullptr);
    // For an action on Ctrl+N the tip has to end in " ( Ctrl+N )".
    const QString named = QStringLiteral(" ( %1 )").arg(action->shortcut().toString(QKeySequence::PortableText));
    window->ReloadPreferences();
    // The second reload is the point of the case: one that added the shortcut without taking out
    // the earlier one would leave two " ( " in the tip.
    window->ReloadPreferences();
    EXPECT_TRUE(action->toolTip().endsWith(named)) << action->toolTip().toStdString();
    EXPECT_EQ(action->toolTip().count(QStringLiteral(" ( ")), 1) << action->toolTip().toStdString();
}

TEST_F(DialogPreferenceTest, TheTickedRowOfAGroupStaysTickedAndRunsItsActionAgain)
{
    QAction* english = window->FindAction("actionEnglish");
    ASSERT_TRUE(english->isChecked());
    QSignalSpy triggered(english, &QAction::triggered);
    WithPreferences([](DialogPreference& dialog) {
        QTreeWidgetItem* row = Row(dialog, "actionEnglish");
        ASSERT_EQ(row->checkState(2), Qt::Checked);
        // The row is already ticked. A plain check box would turn off here, but the language
        // actions exclude one another, so the tick stays while the action still runs once.
        ClickCheck(dialog, row);
        EXPECT_EQ(row->checkState(2), Qt::Checked);
        EXPECT_EQ(Row(dialog, "actionKorean")->checkState(2), Qt::Unchecked);
    });
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(english->isChecked());
    // The store holds the number of the Qt::CheckState: 2 is Qt::Checked.
    EXPECT_EQ(OpenProgramSettings("preference").value("menu_Setting/menuLanguage/check/actionEnglish").toInt(), 2);
}

TEST_F(DialogPreferenceTest, RestoringTheBuiltInShortcutsClearsActionsThatHaveNone)
{
    WithPreferences([](DialogPreference& dialog) {
        // Takes Ctrl+N away from action_NewFile. Restoring must then do two things: give the key
        // back, and clear actionRefresh_Textures, which has no built-in shortcut.
        PressOn(dialog, Row(dialog, "actionRefresh_Textures"), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(Row(dialog, "action_NewFile")->text(1), QString());
        QTest::mouseClick(dialog.initBtn, Qt::LeftButton);
        EXPECT_EQ(Row(dialog, "action_NewFile")->text(1), QStringLiteral("Ctrl+N"));
        EXPECT_EQ(Row(dialog, "actionRefresh_Textures")->text(1), QString());
    });
    EXPECT_EQ(window->FindAction("action_NewFile")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_TRUE(window->FindAction("actionRefresh_Textures")->shortcut().isEmpty());
    EXPECT_EQ(Stored(StoredKeyOf("shortcuts/action_NewFile")), QStringLiteral("Ctrl+N"));
}

TEST_F(DialogPreferenceTest, TheMayaPresetStoresItsColumnAndAltWithTheLeftButtonOrbitsAtOnce)
{
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kViewControlPage);
        dialog.AVPreset->setFocus();
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);  // "Default Preset"
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);  // "Maya Preset"
        EXPECT_EQ(dialog.AVPreset->currentText(), QStringLiteral("Maya Preset"));
        EXPECT_FALSE(dialog.AVRotation_key1->isEnabled());
        EXPECT_EQ(dialog.AVRotation_key1->currentText(), QStringLiteral("Alt"));
    });
    QSettings store = OpenProgramSettings("preference");
    store.beginGroup("View Control/3D ViewControl");
    // Box indexes as stored, for ten of the 22 keys the preset writes. The 2 of AVRotation_key1 is
    // the entry shown as "Alt" and arrives in the library as kAltMask; the 0 of AVRotation_mouse
    // arrives as kLeftButton.
    const std::pair<const char*, int> maya[] = {
        {"AVPanning_key1", 2}, {"AVPanning_mouse", 2},    {"AVRotation_key1", 2},    {"AVRotation_mouse", 0},
        {"AVZoom_key1", 2},    {"AVZoom_mouse", 1},       {"ZoomDirection", 0},      {"AVMultiSelect_key1", 3},
        {"AVMultiSelect_key2", 0}, {"AVPreset", 2},
    };
    EXPECT_EQ(store.childKeys().size(), 22);
    for (const auto& [key, value] : maya)
        EXPECT_EQ(store.value(key).toInt(), value) << key;
    // Read from the running library without a restart, which shows that the preset acts at once
    // and is not merely stored.
    const ViewControlSettings* bindings = Library::Instance().GetViewControlSettings();
    EXPECT_EQ(bindings->GetRotationKey1(), ViewControlSettings::kAltMask);
    EXPECT_EQ(bindings->GetRotationMouse(), ViewControlSettings::kLeftButton);
    EXPECT_EQ(bindings->GetPanningKey1(), ViewControlSettings::kAltMask);
}

TEST_F(DialogPreferenceTest, TheStyleCadPresetLocksTheBoxesAndMovesTheSimulationKeyUntilAnotherPreset)
{
    WithPreferences([this](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kViewControlPage);
        dialog.AVPreset->setFocus();
        QTest::keyClick(dialog.AVPreset, Qt::Key_End);
        EXPECT_EQ(dialog.AVPreset->currentText(), QStringLiteral("Style Cad Preset"));
        EXPECT_EQ(dialog.AVPanning_key1->currentText(), QStringLiteral("Space"));
        EXPECT_EQ(dialog.AVPanning_mouse->currentText(), QStringLiteral("Left Mouse Button + Space"));
        // Under this preset each box of the page is locked except the preset list itself and the
        // zoom direction.
        for (QComboBox* box : dialog.ViewControlPage->findChildren<QComboBox*>()) {
            if (box != dialog.AVPreset)
                EXPECT_EQ(box->isEnabled(), box == dialog.ZoomDirection) << box->objectName().toStdString();
        }
        // Panning now uses Space, and action_SimStop is found on the backquote key, in its row as
        // well as on the action.
        EXPECT_EQ(Row(dialog, "action_SimStop")->text(1), QStringLiteral("`"));
        EXPECT_EQ(window->FindAction("action_SimStop")->shortcut(), QKeySequence(QStringLiteral("`")));

        QTest::keyClick(dialog.AVPreset, Qt::Key_Home);
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);  // "Default Preset"
        // Leaving the preset brings the lists back to their usual length, 4 keys and 3 mouse
        // entries, unlocks the boxes and returns Space to action_SimStop.
        EXPECT_EQ(dialog.AVPanning_key1->count(), 4);
        EXPECT_EQ(dialog.AVPanning_mouse->count(), 3);
        EXPECT_TRUE(dialog.AVPanning_key2->isEnabled());
        EXPECT_EQ(Row(dialog, "action_SimStop")->text(1), QStringLiteral("Space"));

        // Any edit of a box makes the bindings the user's own.
        dialog.ZoomDirection->setFocus();
        QTest::keyClick(dialog.ZoomDirection, Qt::Key_Up);
        EXPECT_EQ(dialog.AVPreset->currentIndex(), 0);
    });
    EXPECT_EQ(window->FindAction("action_SimStop")->shortcut(), QKeySequence(QStringLiteral("Space")));
    QSettings store = OpenProgramSettings("preference");
    EXPECT_EQ(store.value("View Control/3D ViewControl/AVPreset").toInt(), 0);
    EXPECT_EQ(store.value("View Control/3D ViewControl/ZoomDirection").toInt(), 0);
    // The 3 comes from the Default preset. Turning the bindings into the user's own changes the
    // preset number to 0 and keeps the other values.
    EXPECT_EQ(store.value("View Control/3D ViewControl/AVZoom_mouse").toInt(), 3);
}

TEST_F(DialogPreferenceTest, TheUserPresetEmptiesTheStoreButKeepsTheBindingsInUse)
{
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kViewControlPage);
        dialog.AVPreset->setFocus();
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);
        QTest::keyClick(dialog.AVPreset, Qt::Key_Down);  // "Maya Preset"
        QTest::keyClick(dialog.AVPreset, Qt::Key_Home);  // "User Preset"
    });
    QSettings store = OpenProgramSettings("preference");
    store.beginGroup("View Control/3D ViewControl");
    // Choosing the user preset removes the other keys of the group and leaves only its own number,
    // 0.
    EXPECT_EQ(store.childKeys(), QStringList{QStringLiteral("AVPreset")});
    EXPECT_EQ(store.value("AVPreset").toInt(), 0);
    // Still the rotation button of the Maya preset chosen just before: emptying the store does not
    // reset what the library is using.
    EXPECT_EQ(Library::Instance().GetViewControlSettings()->GetRotationMouse(), ViewControlSettings::kLeftButton);
}

TEST_F(DialogPreferenceTest, TheWheelStepFollowsTheIncrementAndTheDirection)
{
    QWidget* viewport = window->GetView3DWidget()->GetGraphicsView()->viewport();
    Tandrel::Camera* camera = window->GetScene3D()->GetCamera();
    ASSERT_NE(camera, nullptr);
    // One wheel notch from the front view: how far the camera moved in.
    const auto wheelStep = [viewport, camera] {
        // Each measurement starts from the same view, so that the steps can be compared with one
        // another.
        camera->SetFrontView(3000.0f);
        const float before = camera->GetLocalMatrix()[14];
        const QPointF centre(viewport->width() / 2.0, viewport->height() / 2.0);
        // An angle delta of 120 is one notch, 15 degrees in Qt's eighths of a degree.
        QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent returns after the event has been handled, so the matrix can be read straight
        // away.
        QApplication::sendEvent(viewport, &wheel);
        return camera->GetLocalMatrix()[14] - before;
    };
    const float single = wheelStep();
    // A step of zero would make both comparisons below pass without proving anything.
    ASSERT_NE(single, 0.0f);
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kViewControlPage);
        TypeInto(dialog.ZoomIncrement, QStringLiteral("2"));
    });
    // The tolerance is a thousandth of a single step: for a step of 50 the result may differ from
    // 100 by 0.05.
    EXPECT_NEAR(wheelStep(), 2.0f * single, std::fabs(single) * 1e-3f);
    EXPECT_DOUBLE_EQ(OpenProgramSettings("preference").value("View Control/3D ViewControl/ZoomIncrement").toDouble(), 2.0);
    // Typing an increment counts as an edit of the bindings too, so the preset falls to 0, the
    // user's own.
    EXPECT_EQ(OpenProgramSettings("preference").value("View Control/3D ViewControl/AVPreset").toInt(), 0);
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kViewControlPage);
        dialog.ZoomDirection->setFocus();
        // Moves to the other of the first two entries, whichever is current, so the sign of the
        // step turns while the increment of 2 stays in force.
        QTest::keyClick(dialog.ZoomDirection, dialog.ZoomDirection->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    });
    EXPECT_NEAR(wheelStep(), -2.0f * single, std::fabs(single) * 1e-3f);
}

TEST_F(DialogPreferenceRestartTest, EightSamplesAreStoredAloneForTheNextStart)
{
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kGraphicPage);
        // Clicks near the left edge, where the button draws its indicator. The middle of a wide
        // button can lie beyond its indicator and text, where a click does not count.
        QTest::mouseClick(dialog.XEightButton, Qt::LeftButton, {}, QPoint(6, dialog.XEightButton->height() / 2));
    });
    QSettings store = OpenProgramSettings("Graphic Option");
    EXPECT_EQ(store.allKeys(), QStringList{QStringLiteral("samples")});
    // The store holds an index, not a number of samples: 3 stands for the eight samples that the
    // library reports after the restart. Until then the running window keeps its old index.
    EXPECT_EQ(store.value("samples").toInt(), 3);
    EXPECT_NE(window->GetGraphicOptionDialog()->GetSampleIndex(), 3);
    Restart();
    EXPECT_EQ(Library::Instance().GetSampleCount(), 8u);
    WithPreferences([](DialogPreference& dialog) { EXPECT_TRUE(dialog.XEightButton->isChecked()); });
}

TEST_F(DialogPreferenceRestartTest, TheDefaultsActOnWhatIsMadeAfterwardsAndTheUnitAtTheNextStart)
{
    // The library outlives the window and the restart, so the unit is remembered here and set
    // again at the end.
    const int unit = Library::Instance().GetDisplayUnit();
    const float distanceBefore = 12.0f;
    // A starting distance that differs from the 20 typed later, so the two pieces can be told
    // apart by their mesh resolution.
    ASSERT_TRUE(Library::Instance().SetParticleDistance(distanceBefore));
    Tandrel::PatternEditor* editor = window->GetView2DWidget()->GetScene()->GetEditor();
    editor->CreateDrawnPattern({vec2(0, 0), vec2(300, 0), vec2(300, 300), vec2(0, 300)}, {0, 0, 0, 0});
    ASSERT_EQ(editor->GetPatterns().size(), 1u);
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kEtcPage);
        dialog.ArrangeTypeComboBox->setFocus();
        QTest::keyClick(dialog.ArrangeTypeComboBox, Qt::Key_Home);
        TypeInto(dialog.spinBoxParticleDistance, QStringLiteral("20"));
        QTest::mouseClick(dialog.centimeterRadioButton, Qt::LeftButton, {},
                          QPoint(6, dialog.centimeterRadioButton->height() / 2));
    });
    EXPECT_EQ(OpenProgramSettings("preference").value("menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane").toInt(), 0);
    EXPECT_EQ(Library::Instance().GetArrangementType(), 0);
    EXPECT_FLOAT_EQ(Library::Instance().GetParticleDistance(), 20.0f);
    // Made afterwards: a flat point and a piece meshed at 20; the piece made
    // before keeps its own spacing.
    EXPECT_EQ(Tandrel::Arrangement().GetArrangementType(), 0);
    editor->CreateDrawnPattern({vec2(400, 0), vec2(700, 0), vec2(700, 300), vec2(400, 300)}, {0, 0, 0, 0});
    ASSERT_EQ(editor->GetPatterns().size(), 2u);
    EXPECT_FLOAT_EQ((*editor->GetPatterns().begin())->GetMeshResolution(), distanceBefore);
    EXPECT_FLOAT_EQ((*std::next(editor->GetPatterns().begin()))->GetMeshResolution(), 20.0f);
    editor->ClearAll();
    EXPECT_EQ(Stored("Etc/Unit"), QStringLiteral("cm"));
    // The choice is only stored: the unit in force stays the same until the restart, after which
    // "cm" is read as 3.
    EXPECT_EQ(Library::Instance().GetDisplayUnit(), unit);
    ASSERT_FALSE(boxes.Messages().empty());
    EXPECT_EQ(boxes.Messages().back().text, kRestartNotice);
    Restart();
    EXPECT_EQ(Library::Instance().GetDisplayUnit(), 3);
    Library::Instance().SetDisplayUnit(unit);
}

TEST_F(DialogPreferenceTest, ChoosingTheStoredProjectAgainSaysNothing)
{
    // The project path is kept under the application name "Path", apart from the other
    // preferences.
    const QString stored = Stored("projectFilePath", "Path");
    ASSERT_FALSE(stored.isEmpty());
    WithPreferences([&stored](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kEtcPage);
        EXPECT_EQ(dialog.ProjectFilePath->text(), stored);
        dialog.ProjectFilePath->setFocus();
        // Enter without an edit leaves the stored path as it is, so no restart notice may appear.
        QTest::keyClick(dialog.ProjectFilePath, Qt::Key_Enter);
    });
    EXPECT_TRUE(boxes.Messages().empty());
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kEtcPage);
        dialog.ProjectFilePath->setFocus();
        // The cursor of a line edit stands at the end of the text set in it, so the x is appended
        // to the stored path.
        QTest::keyClicks(dialog.ProjectFilePath, QStringLiteral("x"));
        QTest::keyClick(dialog.ProjectFilePath, Qt::Key_Enter);
    });
    EXPECT_EQ(Stored("projectFilePath", "Path"), stored + QStringLiteral("x"));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, kRestartNotice);
}

TEST_F(DialogPreferenceRestartTest, TheAxisXAngleTiltsTheCameraAtOnceAndAfterARestart)
{
    WithPreferences([](DialogPreference& dialog) {
        ChooseListRow(dialog, DialogPreference::kEtcPage);
        TypeInto(dialog.cameraAxisXangle, QStringLiteral("12"));
    });
    Tandrel::Camera* camera = window->GetScene3D()->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetAngleSettings().x, 12.0f);
    EXPECT_DOUBLE_EQ(OpenProgramSettings("preference").value("Etc/camera_axisX_angle").toDouble(), 12.0);
    Restart();
    // The camera is fetched again, because the pointer above belonged to the window that Restart
    // destroyed.
    EXPECT_FLOAT_EQ(window->GetScene3D()->GetCamera()->GetAngleSettings().x, 12.0f);
}

TEST_F(DialogPreferenceRestartTest, AGarbledStoreOpensWithTheLoadersDefaults)
{
    {
        // The inner block ends the life of this QSettings, which writes out what is pending before
        // the restart reads the store.
        QSettings store = OpenProgramSettings("preference");
        store.setValue("menu_File/shortcuts/action_NewFile", "Ctrl+Shift+Alt+Meta+Hyper+???");
        store.setValue("menu_File/menu_SaveFile/shortcuts/actionSave_Over", "Ctrl+O");
        store.setValue("menu_File/shortcuts/actionNoSuchThing", "F2");
        // Check states run from 0 to 2, so 7 is none of them. The row must not show as checked,
        // and English stays the chosen language.
        store.setValue("menu_Setting/menuLanguage/check/actionKorean", 7);
        store.setValue("View Control/3D ViewControl/AVPanning_key1", 99);
        store.setValue("View Control/3D ViewControl/AVZoom_mouse", -5);
        store.setValue("View Control/3D ViewControl/AVPreset", 12);
        store.setValue("Etc/Unit", "XYZ");
        store.setValue("Etc/ParticleDistance", 9000.0);
        store.setValue("Etc/ArrangementPointRadius", 500.0);
        OpenProgramSettings("Path").setValue("projectFilePath", folder.Path());
    }
    Restart();
    WithPreferences([this](DialogPreference& dialog) {
        // The values outside the range appear at a limit: 9000 as 700 and the radius of 500 as
        // 100.
        EXPECT_DOUBLE_EQ(dialog.spinBoxParticleDistance->value(), 700.0);
        EXPECT_DOUBLE_EQ(dialog.spinBoxArrangementPointRadius->value(), 100.0);
        EXPECT_TRUE(dialog.milimeterRadioButton->isChecked());
        EXPECT_EQ(dialog.ProjectFilePath->text(), folder.Path());
        EXPECT_FALSE(Row(dialog, "actionKorean")->checkState(2) == Qt::Checked);
    });
    // An unknown unit name gives 4, the unit shown by the millimetre button.
    EXPECT_EQ(Library::Instance().GetDisplayUnit(), 4);
    EXPECT_TRUE(window->FindAction("actionEnglish")->isChecked());
}

}  // namespace DialogPreferenceTests
