#include "ObjectBrowserDockWidget.h"

#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

// A tab page with its grid; the scene tab's grid starts a little higher.
QWidget* MakeTab(const char* name, const char* layoutName, int topMargin, bool expanding, QGridLayout** layout)
{
    auto* tab = new QWidget();
    tab->setObjectName(QLatin1String(name));
    tab->setMinimumSize(1, 1);
    if (expanding)
        tab->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    *layout = new QGridLayout(tab);
    (*layout)->setObjectName(QLatin1String(layoutName));
    (*layout)->setSpacing(0);
    (*layout)->setContentsMargins(10, topMargin, 0, 0);
    return tab;
}

}  // namespace

ObjectBrowserDockWidget::ObjectBrowserDockWidget(QWidget* mainWindow)
    : Tandrel::TRDockWidget(mainWindow)
{
}

ObjectBrowserDockWidget::~ObjectBrowserDockWidget() = default;

void ObjectBrowserDockWidget::BuildContents()
{
    setObjectName(QStringLiteral("ObjectBrowser"));
    m_dockArea = Qt::RightDockWidgetArea;
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    setMinimumSize(300, 36);
    setMaximumSize(524287, 524287);
    setBaseSize(0, 0);
    setFloating(false);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("ObjectBrowserContents"));
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(m_contents->sizePolicy().hasHeightForWidth());
    m_contents->setSizePolicy(policy);
    m_contents->setMinimumSize(1, 1);
    m_contents->setStyleSheet(QString());
    m_contentsLayout = new QGridLayout(m_contents);
    m_contentsLayout->setObjectName(QStringLiteral("m_DockWidgetSelectionLayout"));
    m_contentsLayout->setSpacing(0);
    m_contentsLayout->setContentsMargins(0, 0, 0, 0);

    m_frame = new QFrame(m_contents);
    m_frame->setObjectName(QStringLiteral("ObjectFrame"));
    m_frameLayout = new QGridLayout(m_frame);
    m_frameLayout->setObjectName(QStringLiteral("m_FrmaeLayout"));
    m_frameLayout->setSpacing(0);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);

    m_tabWidget = new QTabWidget(m_contents);
    m_tabWidget->setObjectName(QStringLiteral("tabWidgetSelection"));
    m_tabWidget->setMinimumSize(1, 1);
    m_tabWidget->setLayoutDirection(Qt::LeftToRight);
    m_tabWidget->setAutoFillBackground(false);
    m_tabWidget->setTabPosition(QTabWidget::North);
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    m_tabWidget->setIconSize(QSize(2, 2));
    m_tabWidget->setElideMode(Qt::ElideNone);
    m_tabWidget->setDocumentMode(true);
    m_tabWidget->setTabsClosable(false);
    m_tabWidget->setMovable(true);

    m_tabScene = MakeTab("tabScene", "m_Tab_SceneLayout", 12, true, &m_sceneLayout);
    m_tabWidget->addTab(m_tabScene, QString());
    m_tabFabric = MakeTab("tabFabric", "m_Tab_FabricLayout", 15, false, &m_fabricLayout);
    m_tabWidget->addTab(m_tabFabric, QString());
    m_tabArrangementPoint =
        MakeTab("tabArrangementPoint", "m_Tab_A_PointLayout", 15, true, &m_arrangementPointLayout);
    m_tabWidget->addTab(m_tabArrangementPoint, QString());
    m_tabArrangementBV = MakeTab("tabArrangementBV", "m_Tab_A_VBLayout", 15, true, &m_arrangementBVLayout);
    m_tabWidget->addTab(m_tabArrangementBV, QString());
    m_tabMeasure = MakeTab("tabMeasure", "m_Tab_MeasureLayout", 15, false, &m_measureLayout);
    m_tabWidget->addTab(m_tabMeasure, QString());

    m_contentsLayout->addWidget(m_frame, 0, 0, 1, 1);
    m_frameLayout->addWidget(m_tabWidget, 0, 0, 1, 1);
    setWidget(m_contents);

    m_tabWidget->setCurrentIndex(kTabArrangementBV);
    RetranslateTexts();
}

void ObjectBrowserDockWidget::RetranslateTexts()
{
    const QString title = QCoreApplication::translate("TandrelLoomClass", "Object Browser");
    if (m_titleBar && m_titleBar->m_titleLabel)
        m_titleBar->m_titleLabel->setText(title);
    setWindowTitle(title);
    // Tabs are movable, so each text goes to wherever its page stands now.
    const std::pair<QWidget*, const char*> texts[] = {
        {m_tabScene, "SCENE"},           {m_tabFabric, "FABRIC"}, {m_tabArrangementPoint, "A-POINT"},
        {m_tabArrangementBV, "A-BV"}, {m_tabMeasure, "MEASURE"},
    };
    for (const auto& [tab, text] : texts)
        m_tabWidget->setTabText(m_tabWidget->indexOf(tab), QCoreApplication::translate("TandrelLoomClass", text));
}
