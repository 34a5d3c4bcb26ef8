// The main window's print commands: the pattern window's view on one page,
// through the print dialog or its preview. They exist only while printing
// is switched on; otherwise their actions go at start-up.
#include "TandrelLoom.h"

#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "PatternEditor/Editor/PatternEditor.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QPrinter& MainPrinter(std::unique_ptr<QPrinter>& printer)
{
    if (printer == nullptr)
        printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    if (TandrelLoom::PreparePrinterForTests())
        TandrelLoom::PreparePrinterForTests()(*printer);
    return *printer;
}

}  // namespace

void TandrelLoom::OnPrint()
{
    QPrinter& printer = MainPrinter(m_printer);
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setWindowTitle(tr("Print"));
    if (dialog.exec() == QDialog::Accepted)
        OnRealPrint(&printer);
}

void TandrelLoom::OnPrintPreview()
{
    QPrinter& printer = MainPrinter(m_printer);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &TandrelLoom::OnRealPrint);
    preview.exec();
}

void TandrelLoom::OnRealPrint(QPrinter* printer)
{
    QPainter painter;
    if (printer == nullptr || !painter.begin(printer))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = painter.device()->width();
    const int height = painter.device()->height();
    painter.eraseRect(0, 0, width, height);
    // Without a pattern editor the page stays blank.
    if (Tandrel::PatternEditor* editor = m_pView2DWidget ? m_pView2DWidget->GetScene()->GetEditor() : nullptr)
        editor->PrintPatterns(painter, width, height);
    painter.end();
}
