// The "Spec Sheet" panel in the real main window with the sketch feature on:
// its list's layout, the buttons, presses on the items, printing, and the
// sketches through a save and reopen of the garment.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "SaveAndReopen.h"
#include "ShownMainWindowSuite.h"

#include "Dialog/ListWidgetSketchItem.h"
#include "Dialog/SketchListWidget.h"
#include "Dialog/SketchWidget.h"
#include "ViewHost/QtView3D.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Tandrel;

namespace {

// Exercises the sketch panel through its own buttons and list, and compares the outcome with the
// library that holds the sketches. The suite builds the main window with the sketch feature on,
// and each test starts in sketch mode with the panel at hand. Button presses go in by mouse, while
// results are read from the library's sketch list, its active sketch and the list items. Window
// and library are shared by the tests, so TearDown deletes the sketches, clears the editor and
// goes back to simulation mode.
constexpr int kSketchFeature = 23;

class SketchPanelSuite : public ShownMainWindowSuite<SketchPanelSuite> {
protected:
    static void SetUpTestSuite()
    {
        // The switch has to be set before the base builds the window, and it is cleared right
        // after so that windows built by later suites do not inherit it.
        TandrelLoom::SwitchedOnForTests() = {kSketchFeature};
        ShownMainWindowSuite<SketchPanelSuite>::SetUpTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
    }

    void SetUp() override
    {
        ShownMainWindowSuite<SketchPanelSuite>::SetUp();
        // An assertion that failed in the base SetUp returns only from there. Both outcomes have
        // to stop this one before the window is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_folder.isValid());
        m_panel = s_built->window->GetSketchPanel();
        ASSERT_NE(m_panel, nullptr);
        s_built->window->OnChangeToSketchMode();
        ASSERT_EQ(Library::Instance().GetApplicationMode(), 2);
    }
    void TearDown() override
    {
        if (s_built == nullptr)
            return;
        // The list is refreshed straight after the sketches are deleted, so that no item stays
        // behind for a sketch that no longer exists. The mode changes last, once there is nothing
        // left to show.
        Library::Instance().DeleteAllSketchEditors();
        m_panel->RefreshList();
        s_built->window->GetView2DWidget()->GetScene()->GetEditor()->ClearAll();
        s_built->window->OnChangeToSimulationMode();
        // The print test installs a hook that writes into its own temporary folder; resetting it
        // keeps later prints away from that path.
        TandrelLoom::PreparePrinterForTests() = nullptr;
    }

    QPushButton* Button(const char* name) const { return m_panel->findChild<QPushButton*>(QLatin1String(name)); }
    void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }
    SketchListWidget* List() const { return m_panel->GetList(); }
    // A snapshot of pointers in the library's order. After a deletion the old snapshot may still
    // be compared by address, but its deleted entries must not be dereferenced.
    static std::vector<SketchEditor*> Sketches()
    {
        std::vector<SketchEditor*> sketches;
        const Library& library = Library::Instance();
        for (int i = 0; i < library.GetSketchEditorCount(); ++i)
            sketches.push_back(library.GetSketchEditor(i));
        return sketches;
    }
    // The rectangle is in the viewport's coordinates, which is why clicks at this point are sent
    // to the viewport and not to the list itself.
    QPoint ItemCentre(int row) const { return List()->visualItemRect(List()->item(row)).center(); }

    QTemporaryDir m_folder;
    SketchWidget* m_panel = nullptr;
};

}  // namespace

TEST_F(SketchPanelSuite, TheListIsOneColumnOfIconsWhateverItsWidth)
{
    SketchListWidget* list = List();
    EXPECT_EQ(list->objectName(), QStringLiteral("SketchListWidget"));
    EXPECT_EQ(list->iconSize(), QSize(150, 100));
    EXPECT_EQ(list->spacing(), 3);
    EXPECT_EQ(list->flow(), QListView::TopToBottom);
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    EXPECT_FALSE(list->isWrapping());
    EXPECT_EQ(list->parentWidget(), m_panel);
    EXPECT_EQ(m_panel->parentWidget()->objectName(), QStringLiteral("WindowSketchListContents"));

    for (int i = 0; i < 4; ++i)
        Click("pushButtonNewSketch");
    ASSERT_EQ(list->count(), 4);
    // Icons are 150 wide. At 200 one fits beside the margins, while at 900 several would fit in a
    // row, so the wide case shows that the list does not wrap.
    for (const int width : {200, 900}) {
        list->resize(width, 300);
        // Lets the list lay its items out for the new width before their rectangles are read.
        QCoreApplication::processEvents();
        for (int row = 1; row < list->count(); ++row) {
            const QRect above = list->visualItemRect(list->item(row - 1));
            const QRect here = list->visualItemRect(list->item(row));
            EXPECT_EQ(here.x(), above.x()) << "width " << width;
            EXPECT_GT(here.y(), above.y()) << "width " << width;
        }
    }
}

TEST_F(SketchPanelSuite, AddTwiceKeepsTheFirstSketchsLastLookAndSelectsTheSecond)
{
    Click("pushButtonNewSketch");
    Click("pushButtonNewSketch");
    const std::vector<SketchEditor*> sketches = Sketches();
    ASSERT_EQ(sketches.size(), 2u);
    ASSERT_EQ(List()->count(), 2);
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), sketches[1]);
    EXPECT_FALSE(List()->item(0)->isSelected());
    EXPECT_TRUE(List()->item(1)->isSelected());
    EXPECT_EQ(static_cast<ListWidgetSketchItem*>(List()->item(1))->GetSketchId(), sketches[1]->GetId());

    // The first took the 3D window as a thumbnail; the new one its paper.
    const QImage blank(QStringLiteral(":TandrelLoom/Resources/Spec/blank_sketch.png"));
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(sketches[0]->GetThumbnail().size(), QSize(100, 100));
    // Both sides are brought to one pixel format, because images of different formats do not
    // compare equal even when they look the same.
    EXPECT_EQ(sketches[1]->GetThumbnail().convertToFormat(QImage::Format_RGB32),
              blank.convertToFormat(QImage::Format_RGB32));
    // The expected thumbnail is made from a fresh grab, which works because nothing in the 3D
    // window has changed since the second press.
    QImage window = s_built->window->GrabView3D().scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(sketches[0]->GetThumbnail().convertToFormat(QImage::Format_RGB32),
              window.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(List()->item(0)->icon().isNull());
}

TEST_F(SketchPanelSuite, DeletingWalksOnAndDeleteAllAsksNothing)
{
    for (int i = 0; i < 3; ++i)
        Click("pushButtonNewSketch");
    std::vector<SketchEditor*> sketches = Sketches();
    // Making the middle sketch active lets the walk be followed: of 0, 1, 2 the first press
    // removes 1 and activates 2, the second removes 2 and falls back to 0, the third leaves none,
    // and a fourth has nothing to delete.
    Library::Instance().SetActiveSketchEditor(sketches[1]);
    Click("pushButtonDeleteSketch");
    ASSERT_EQ(List()->count(), 2);
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), sketches[2]) << "the one after the deleted";
    EXPECT_TRUE(List()->item(1)->isSelected());
    Click("pushButtonDeleteSketch");
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), sketches[0]) << "the new last";
    Click("pushButtonDeleteSketch");
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), nullptr);
    EXPECT_EQ(List()->count(), 0);
    Click("pushButtonDeleteSketch");
    EXPECT_EQ(List()->count(), 0);

    Click("pushButtonNewSketch");
    Click("pushButtonNewSketch");
    // The handler closes whatever opens, so a question would be reported as asked instead of
    // blocking the test. The expected answer is that nothing opened.
    const bool asked = TandrelAppTest::AnswerWhenShown([this] { Click("pushButtonClearSketch"); },
                                                       [](QWidget& open) {
                                                           open.close();
                                                           return true;
                                                       });
    EXPECT_FALSE(asked);
    EXPECT_EQ(Library::Instance().GetSketchEditorCount(), 0);
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(SketchPanelSuite, CompleteStaysInSketchModeWithEverySketchHidden)
{
    Click("pushButtonNewSketch");
    Click("pushButtonNewSketch");
    Click("pushButtonComplete");
    EXPECT_EQ(Library::Instance().GetApplicationMode(), 2);
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), nullptr);
    for (SketchEditor* sketch : Sketches())
        EXPECT_FALSE(sketch->IsSelected());
    ASSERT_EQ(List()->count(), 2);
    EXPECT_TRUE(List()->selectedItems().isEmpty());

    // Outside sketch mode "Complete" leaves an active sketch alone.
    Library::Instance().SetActiveSketchEditor(Sketches()[0]);
    s_built->window->OnChangeToSimulationMode();
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), nullptr) << "leaving sketch mode finishes it";
    Library::Instance().SetActiveSketchEditor(Sketches()[0]);
    Click("pushButtonComplete");
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), Sketches()[0]);
}

TEST_F(SketchPanelSuite, PressingAnItemReturnsToSketchModeAndItsMenuDeletesExactlyIt)
{
    for (int i = 0; i < 3; ++i)
        Click("pushButtonNewSketch");
    const std::vector<SketchEditor*> sketches = Sketches();
    // Going in and out of sketch mode once more checks that the items still answer after repeated
    // mode changes.
    s_built->window->OnChangeToSimulationMode();
    s_built->window->OnChangeToSketchMode();
    s_built->window->OnChangeToSimulationMode();
    ASSERT_EQ(Library::Instance().GetApplicationMode(), 1);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, ItemCentre(0));
    EXPECT_EQ(Library::Instance().GetApplicationMode(), 2);
    EXPECT_EQ(Library::Instance().GetActiveSketchEditor(), sketches[0]);

    const bool offered = TandrelAppTest::AnswerWhenShown(
        [this] { QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, ItemCentre(1)); },
        [](QWidget& open) {
            // Any widget other than a menu with a single entry is turned down, so a different
            // popup cannot pass for the item's menu.
            auto* menu = qobject_cast<QMenu*>(&open);
            if (menu == nullptr || menu->actions().size() != 1)
                return false;
            EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Delete"));
            // The entry is highlighted and taken with Return, which triggers it as a user at the
            // keyboard would and closes the menu.
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        });
    EXPECT_TRUE(offered);
    // Sketch 0 was the active one and row 1 was right-clicked. That 0 and 2 remain shows the menu
    // acts on the item under the pointer and not on the active sketch.
    const std::vector<SketchEditor*> left = Sketches();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], sketches[0]);
    EXPECT_EQ(left[1], sketches[2]);
}

TEST_F(SketchPanelSuite, PrintPutsTheWindowOnOnePage)
{
    const QString pdf = m_folder.filePath(QStringLiteral("sketch.pdf"));
    // The path is captured by value, since the hook is stored outside this function. Output goes
    // to a PDF file, so no real printer is needed.
    TandrelLoom::PreparePrinterForTests() = [pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    Click("pushButtonNewSketch");
    const bool shown = TandrelAppTest::AnswerModal<QPrintDialog>([this] { Click("pushButtonPrint"); },
                                                                 [](QPrintDialog& dialog) { dialog.accept(); });
    EXPECT_TRUE(shown);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The shorter text is also found inside "/Type /Pages". A one-page file with one page tree
    // gives 2 - 1 = 1.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << "one page";
}

TEST_F(SketchPanelSuite, SketchesSurviveSavingAndReopeningTheGarment)
{
    // A garment is saved only with a piece in it.
    PatternEditor* editor = s_built->window->GetView2DWidget()->GetScene()->GetEditor();
    auto* piece = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 80), vec2(0, 80)});
    editor->GetPatterns().AddPattern(piece, editor);
    editor->RetainUntilCleared({piece}, {}, {});
    Click("pushButtonNewSketch");
    // Only the first sketch gets a note. After reopening, the second must still be empty, which
    // would show notes landing on the wrong sketch.
    Sketches()[0]->CreateComment(QStringLiteral("<b>Hem</b>"), vec2(10.0f, 20.0f), 200.0, 100.0, -1.0f, true);
    Click("pushButtonNewSketch");
    Click("pushButtonComplete");
    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*s_built->window, m_folder.filePath(QStringLiteral("sketches.zpac"))));
    ASSERT_EQ(Library::Instance().GetSketchEditorCount(), 2);
    EXPECT_EQ(List()->count(), 2) << "opening a file lists its sketches";
    // The sketches are read from the library again, because pointers taken before the reopen
    // belong to the old garment.
    const std::vector<Comment*>& notes = Sketches()[0]->GetComments();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->GetHtml(), QStringLiteral("<b>Hem</b>"));
    EXPECT_TRUE(Sketches()[1]->GetComments().empty());
}
