// The main window's side of the sketch panel: the 3D window's sketch tools
// reach the panel here, and the panel grabs and prints the 3D window here.
#include "TandrelLoom.h"

#include "AppMessageUnattendedSink.h"
#include "Dialog/SketchWidget.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

void TandrelLoom::AddSketch()
{
    if (m_pSketchPanel != nullptr)
        m_pSketchPanel->OnAddSketch();
}

void TandrelLoom::CompleteSketch()
{
    if (m_pSketchPanel != nullptr)
        m_pSketchPanel->OnComplete();
}

void TandrelLoom::UpdateSketchThumbnail(Tandrel::SketchEditor* sketch)
{
    if (m_pSketchPanel != nullptr)
        m_pSketchPanel->UpdateThumbnail(sketch);
}

void TandrelLoom::UnselectAllSketches()
{
    if (m_pSketchPanel != nullptr)
        m_pSketchPanel->RefreshList();
}

QImage TandrelLoom::GrabView3D()
{
    return m_pFiles != nullptr ? m_pFiles->GrabView3D(false) : QImage();
}

std::function<void(QPrinter&)>& TandrelLoom::PreparePrinterForTests()
{
    static std::function<void(QPrinter&)> prepare;
    return prepare;
}

void TandrelLoom::PrintView3D()
{
    const QImage image = GrabView3D();
    if (image.isNull())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (PreparePrinterForTests())
        PreparePrinterForTests()(printer);
    // A run without a user prints with the printer's defaults.
    if (!AppMessageUnattendedSink::IsUnattended()) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = painter.viewport();
    const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), fitted.width(), fitted.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    painter.end();
}
