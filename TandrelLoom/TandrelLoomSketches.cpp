// The main window's side of the sketch panel: the 3D window's sketch tools
// reach the panel here, and the panel grabs the 3D window here.
#include "TandrelLoom.h"

#include "Dialog/SketchWidget.h"

#include <QImage>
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
