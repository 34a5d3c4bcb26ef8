// The memo tool, switched on for this window as the product keeps it off:
// a click on a pattern asks the memo's text in the program's own dialog and
// puts the memo there, where the saved garment keeps it.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "HostEvents.h"
#include "MainWindowFixture.h"
#include "SaveAndReopen.h"

#include "Dialog/InsertMemoDlg.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "Ingredient/FeatureSwitches.h"
#include "PatternEditor/Model/Memo.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Tandrel;
using Tandrel::Test::Move;
using Tandrel::Test::Press;
using Tandrel::Test::Release;

namespace {

// Used both to switch the memo on and to check that it is on, so the two cannot name different
// switches.
constexpr int kMemoSwitch = 23;

// The product's table with the memo switch on, for the windows built while
// it lives.
class MemoSwitchOn {
public:
    // Must be made before the window, since the list is meant for windows built while it lives.
    // One at a time: the destructor empties the list and does not give back an earlier content.
    MemoSwitchOn() { TandrelLoom::SwitchedOnForTests() = {kMemoSwitch}; }
    ~MemoSwitchOn() { TandrelLoom::SwitchedOnForTests().clear(); }
    MemoSwitchOn(const MemoSwitchOn&) = delete;
    MemoSwitchOn& operator=(const MemoSwitchOn&) = delete;
};

}  // namespace

TEST(MemoTool, AClickOnAPatternPlacesTheTypedLinesThereAndCancelPlacesNothing)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    // The order of these three matters, as they are destroyed in reverse: the window goes first,
    // then the switch, then the settings folder.
    const TandrelAppTest::ScopedSettingsFolder settings;
    const MemoSwitchOn memoOn;
    TandrelAppTest::WindowInFrame<> built;
    built.frame->resize(1000, 700);
    built.frame->show();
    // The click position below is worked out from the camera and the view's height, so the window
    // must be laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(built.frame.get()));
    ASSERT_TRUE(FeatureSwitches::IsOn(kMemoSwitch));
    auto* tool = built.window->findChild<QAction*>(QStringLiteral("action_Insert_Memo"));
    ASSERT_NE(tool, nullptr);

    QWidget* view = built.window->GetView2DWidget();
    PatternEditor* editor = built.window->GetView2DWidget()->GetScene()->GetEditor();
    // A square of side 200 around the world's origin, so the origin, which is clicked later, lies
    // well inside the piece.
    editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
    Pattern* pattern = editor->CollectPatterns().at(0);
    vec2 window;
    editor->GetCamera().WorldToWindow(window, vec2(0, 0));
    // The camera counts y from the bottom and Qt from the top, so y is taken from the view's
    // height: at a height of 500, a camera y of 200 becomes 300. Rounding to the nearest pixel
    // avoids a shift from cutting off decimals.
    const QPoint centre(static_cast<int>(std::lround(window.x)),
                        view->height() - static_cast<int>(std::lround(window.y)));

    // Cancel comes first, while the pattern has no memo, so a count of 0 proves that nothing was
    // placed. The accepted round then brings it to 1.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        // Triggering a checkable action toggles it. Unchecking it first makes the trigger switch
        // the tool on in both rounds, whatever the round before left.
        tool->setChecked(false);
        tool->trigger();
        // The first callable is the click that brings up the dialog, the second fills it in; a
        // true result means the dialog did appear.
        const bool shown = TandrelAppTest::AnswerModal<InsertMemoDlg>(
            [&] {
                Move(view, centre);
                Press(view, centre);
                Release(view, centre);
            },
            [&](InsertMemoDlg& dialog) {
                QTest::keyClicks(dialog.plainTextEdit, QStringLiteral("Hem 2 cm"));
                // The Return key has to end up as the line break in the stored text, not close the
                // dialog.
                QTest::keyClick(dialog.plainTextEdit, Qt::Key_Return);
                QTest::keyClicks(dialog.plainTextEdit, QStringLiteral("topstitch"));
                QTest::mouseClick(accept ? dialog.okButton : dialog.cancelButton, Qt::LeftButton);
            });
        ASSERT_TRUE(shown);
        ASSERT_EQ(pattern->GetMemos().size(), accept ? 1u : 0u);
    }
    EXPECT_EQ(pattern->GetMemos()[0]->m_Text, QStringLiteral("Hem 2 cm\ntopstitch"));

    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The garment comes back into the same window, so editor stays usable, but the pieces are
    // collected anew and the old pattern pointer is not used again.
    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*built.window, folder.filePath(QStringLiteral("memo.zpac"))));
    const std::vector<Pattern*> reopened = editor->CollectPatterns();
    ASSERT_EQ(reopened.size(), 1u);
    ASSERT_EQ(reopened[0]->GetMemos().size(), 1u);
    EXPECT_EQ(reopened[0]->GetMemos()[0]->m_Text, QStringLiteral("Hem 2 cm\ntopstitch"));
    // The garment and the editor's records are dropped here while the window, and with it the
    // editor, still exists.
    editor->ClearAll();
    Tandrel::Test::ReleaseEditorRecords(*editor);
}
