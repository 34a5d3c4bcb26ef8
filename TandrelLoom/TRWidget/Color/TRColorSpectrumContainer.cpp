/*
 * Builds a tab widget with a single fixed tab and puts a TRColorSpectrum on its page. All the work
 * is in the constructor; afterwards the owner talks to the spectrum directly through
 * m_colorSpectrum.
 */
#include "TRColorSpectrumContainer.h"

#include "TRColorSpectrum.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Tandrel {

TRColorSpectrumContainer::TRColorSpectrumContainer(QWidget* parent) : QWidget(parent)
{
    // A newly made QWidget has no layout, so the grid is made here and is what layout() returns
    // further down.
    if (!layout()) {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    // The palette entries follow the placeholder numbers, not their order in the text, where %3
    // comes before %2. The selected tab takes kWindow, the entry that also fills the spectrum's
    // frames, so tab and page share one background.
    const QString tabSheet = TRStyleSheet::Fill(
        QStringLiteral(
            "QTabWidget {border: none;}QTabBar::tab {border-image: none; border-width: 0px;font: %1; color: %3; "
            "min-width: 100px; min-height: 15px; background: %2; padding: 1px 2px 2px 2px;}QTabBar::tab:selected, "
            "QTabBar::tab:hover {color: %3; background: %4;}QTabBar QToolButton::right-arrow {border-image: "
            "url(:TandrelLoom/Resources/Property/obj_tab_arrow_left_none.png) 1; border-width: 1px;}QTabBar "
            "QToolButton::left-arrow {border-image: url(:TandrelLoom/Resources/Property/obj_tab_arrow_right_none.png) "
            "1; border-width: 1px;}QTabBar QToolButton::right-arrow:hover {border-image: "
            "url(:TandrelLoom/Resources/Property/obj_tab_arrow_left_over.png) 1;}QTabBar "
            "QToolButton::left-arrow:hover {border-image: "
            "url(:TandrelLoom/Resources/Property/obj_tab_arrow_right_over.png) 1;}QTabBar::tear { image: url(null);}"),
        {TRPalette::kFontNormal, TRPalette::kSunkenDark, TRPalette::kLabelText, TRPalette::kWindow});
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidgetColorSpectrum"));
    m_tabWidget->setTabPosition(QTabWidget::North);
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    m_tabWidget->setTabsClosable(false);
    m_tabWidget->setMovable(false);
    m_tabWidget->setStyleSheet(tabSheet);
    m_tabWidget->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(m_tabWidget);
    // Made without a parent; addTab gives it to the tab widget, which then owns it.
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("tabPalette"));
    m_pageLayout = new QVBoxLayout(m_page);
    m_pageLayout->setSpacing(0);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_tabWidget->addTab(m_page, QString());
    // Index 0 is the tab just added. The context "This" is part of the translation lookup, so
    // changing it would lose the translated title.
    m_tabWidget->setTabText(0, QCoreApplication::translate("This", "COLOR PALETTE"));
    m_colorSpectrum = new TRColorSpectrum(m_page);
    m_pageLayout->addWidget(m_colorSpectrum);
}

TRColorSpectrumContainer::~TRColorSpectrumContainer() = default;

}  // namespace Tandrel
