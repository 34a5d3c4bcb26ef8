// The main window's print commands: the pattern window's view on one page,
// through the print dialog or its preview, and the 3D window's view, alone
// or from three sides. They exist only while printing is switched on;
// otherwise their actions go at start-up.
#include "TandrelLoom.h"

#include "AppMessageUnattendedSink.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "PatternEditor/Editor/PatternEditor.h"

#include <QImage>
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

void TandrelLoom::OnPrintOn3D(bool threeViews)
{
    if (m_pView3DWidget == nullptr || m_pView3DWidget->GetScene() == nullptr)
        return;
    // The overlay panels are controls, not part of the picture.
    if (m_pFiles != nullptr)
        m_pFiles->SetView3DIconPanelsVisible(false);
    QPrinter& printer = MainPrinter(m_printer);
    // A run without a user prints with the printer as it stands.
    bool accepted = AppMessageUnattendedSink::IsUnattended();
    if (!accepted) {
        QPrintDialog dialog(&printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) {
        const QSizeF paper = printer.paperRect(QPrinter::DevicePixel).size();
        QImage image(m_pView3DWidget->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        RenderView3DToImage(threeViews, image);
        if (!image.isNull() && image.width() > 0 && image.height() > 0) {
            // The page's width first; a view taller than the page in
            // proportion takes the page's height instead.
            const float scale = static_cast<float>(paper.width()) / static_cast<float>(image.width());
            int width = static_cast<int>(static_cast<float>(image.width()) * scale);
            int height = static_cast<int>(static_cast<float>(image.height()) * scale);
            if (height > paper.height()) {
                const float shrink = static_cast<float>(paper.height()) / static_cast<float>(height);
                width = static_cast<int>(static_cast<float>(width) * shrink);
                height = static_cast<int>(static_cast<float>(height) * shrink);
            }
            QPainter painter;
            if (width > 0 && height > 0 && painter.begin(&printer)) {
                painter.drawImage(0, 0,
                                  image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                painter.end();
            }
        }
    }
    if (m_pFiles != nullptr)
        m_pFiles->SetView3DIconPanelsVisible(true);
}
