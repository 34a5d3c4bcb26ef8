// The main window's print command with printing switched on: the pattern
// window's view goes onto one page, through the print dialog.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "ShownMainWindowSuite.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"

#include "Ingredient/FeatureSwitches.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include <QAction>
#include <QFile>
#include <QGraphicsObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// Drives the print commands of the shown main window through their real print dialog and judges
// the result by the bytes of the PDF written. Print() points the printer at a file in the test's
// own folder, triggers the action, answers the dialog and hands the bytes back. The tests then
// count page markers, compare sizes or look for an embedded image. The window and its editor are
// shared through s_built, so each test's pieces are cleared before the next one.
class PatternWindowPrintSuite : public ShownMainWindowSuite<PatternWindowPrintSuite> {
protected:
    static void SetUpTestSuite()
    {
        // Printing is on just around the base set-up; the list is emptied again before any test
        // runs.
        TandrelLoom::SwitchedOnForTests() = {kFeaturePrinting};
        ShownMainWindowSuite<PatternWindowPrintSuite>::SetUpTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
    }
    void TearDown() override
    {
        // Editor() dereferences s_built, so a suite without a window has to leave here first.
        if (s_built == nullptr)
            return;
        Editor()->ClearAll();
        TandrelLoom::PreparePrinterForTests() = nullptr;
    }
    static PatternEditor* Editor() { return s_built->window->GetView2DWidget()->GetScene()->GetEditor(); }

    // The bytes of the file the print command wrote, empty when it wrote none.
    QByteArray Print(const QString& name, bool accept, const char* command = "action_FilePrint")
    {
        const QString pdf = m_folder.filePath(name);
        // The path is captured by value because the hook outlives this call: it stays installed
        // until the next Print() or TearDown().
        TandrelLoom::PreparePrinterForTests() = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        QAction* print = s_built->window->FindAction(QLatin1String(command));
        // EXPECT with a plain return, since gtest's ASSERT macros need a function returning void.
        EXPECT_NE(print, nullptr);
        if (print == nullptr)
            return {};
        const bool shown = TandrelAppTest::AnswerModal<QPrintDialog>(
            [print] { print->trigger(); },
            [accept](QPrintDialog& dialog) { accept ? dialog.accept() : dialog.reject(); });
        EXPECT_TRUE(shown);
        QFile file(pdf);
        // A cancelled print leaves no file to open, which gives the empty array; a new name per
        // call keeps an earlier PDF from being read instead.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

TEST_F(PatternWindowPrintSuite, PrintPutsThePatternWindowOnOnePage)
{
    ASSERT_TRUE(m_folder.isValid());
    EXPECT_TRUE(Print(QStringLiteral("cancelled.pdf"), false).isEmpty());

    const QByteArray blank = Print(QStringLiteral("blank.pdf"), true);
    ASSERT_TRUE(blank.startsWith("%PDF"));
    // "/Type /Page" also matches inside "/Type /Pages", so the page tree's nodes are subtracted:
    // one page under one node gives 2 - 1 = 1.
    EXPECT_EQ(blank.count("/Type /Page") - blank.count("/Type /Pages"), 1) << "one page";

    // The pieces in view are drawn on the page.
    PatternEditor* editor = Editor();
    editor->CreateDrawnPattern({vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}, {0, 0, 0, 0});
    editor->CreateDrawnPattern({vec2(150, -50), vec2(250, -50), vec2(200, 80)}, {0, 0, 0});
    ASSERT_EQ(editor->GetPatterns().size(), 2u);
    editor->ZoomToAllPatterns();
    const QByteArray pieces = Print(QStringLiteral("pieces.pdf"), true);
    ASSERT_TRUE(pieces.startsWith("%PDF"));
    EXPECT_EQ(pieces.count("/Type /Page") - pieces.count("/Type /Pages"), 1) << "one page";
    // Compared with the blank page printed before the pieces existed, so the extra bytes come from
    // drawing them.
    EXPECT_GT(pieces.size(), blank.size());
}

// The 3D window from three sides, fitted to one page; the overlay panels
// come back whatever the dialog's answer.
TEST_F(PatternWindowPrintSuite, MultiViewPrintPutsThe3DWindowOnOnePage)
{
    ASSERT_TRUE(m_folder.isValid());
    QtView3D* scene = m_widget->GetScene();
    const auto panelsShown = [scene] {
        for (QGraphicsObject* panel : std::initializer_list<QGraphicsObject*>{
                 scene->GetClothCheckPanel(), scene->GetAvatarCheckPanel(), scene->GetClothGroupPanel(),
                 scene->GetAvatarGroupPanel()}) {
            // A panel that does not exist counts as shown; one hidden panel is enough to fail.
            if (panel != nullptr && !panel->isVisible())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(panelsShown());
    EXPECT_TRUE(Print(QStringLiteral("cancelled.pdf"), false, "actionMulti_view_Print").isEmpty());
    EXPECT_TRUE(panelsShown());

    const QByteArray views = Print(QStringLiteral("views.pdf"), true, "actionMulti_view_Print");
    ASSERT_TRUE(views.startsWith("%PDF"));
    EXPECT_EQ(views.count("/Type /Page") - views.count("/Type /Pages"), 1) << "one page";
    EXPECT_GT(views.count("/Subtype /Image"), 0) << "the view's picture";
    EXPECT_TRUE(panelsShown());
}

}  // namespace
