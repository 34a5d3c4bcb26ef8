/*
 * Ties a side dock to its title bar and keeps, per application mode, whether the dock is parked. A
 * click on a hide button comes back from the title bar as HideDockWidget and marks the current
 * mode as parked in m_parking. That mark stays in memory until closeEvent writes the whole map to
 * the settings.
 */
#include "TRWidget/TRDocking/TRDockWidget.h"

#include "Common/ProductInfo.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QSettings>

namespace Tandrel {

TRDockWidget::TRDockWidget(QWidget* mainWindow)
    : QDockWidget(nullptr)
    , m_mainWindow(qobject_cast<QMainWindow*>(mainWindow))
{
    m_titleBar = new TRDockWidgetTitleBar(this, mainWindow);
    m_titleBar->setObjectName(QStringLiteral("m_TitleBar"));
    setTitleBarWidget(m_titleBar);
    connect(this, &QDockWidget::dockLocationChanged, m_titleBar, &TRDockWidgetTitleBar::OnSetTitleBarLayout);
    connect(m_titleBar, &TRDockWidgetTitleBar::HideDockWidget, this, &TRDockWidget::OnHideButtonClicked);
}

TRDockWidget::~TRDockWidget() = default;

bool TRDockWidget::IsParkedInMode(int mode) const
{
    // A mode with no entry counts as not parked; mode 2, say, is looked up under the key "2".
    return m_parking.value(QString::number(mode), false).toBool();
}

void TRDockWidget::SetParkedInMode(int mode, bool parked)
{
    m_parking.insert(QString::number(mode), parked);
}

QString TRDockWidget::GetTitle() const
{
    return m_titleBar->GetTitle();
}

void TRDockWidget::OnHideButtonClicked()
{
    SetParkedInMode(Library::Instance().GetApplicationMode(), true);
}

void TRDockWidget::closeEvent(QCloseEvent* event)
{
    const QString mode = QString::number(Library::Instance().GetApplicationMode());
    // A mode without an entry gets an explicit false, so the map holds at least one entry when the
    // assertion below runs.
    if (!m_parking.contains(mode))
        m_parking.insert(mode, false);
    trAssert(!m_parking.isEmpty(), __FILE__, __LINE__);
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("Status"));
    settings.beginGroup(QStringLiteral("Docking"));
    settings.setValue(objectName().toUpper(), m_parking);
    settings.endGroup();
    event->accept();
}

void TRDockWidget::contextMenuEvent(QContextMenuEvent*)
{
    // Consumed: the dock itself offers no menu.
}

}  // namespace Tandrel
