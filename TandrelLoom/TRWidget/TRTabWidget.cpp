#include "TRWidget/TRTabWidget.h"

#include "PropertyGrid/PropertyEditorUtil.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Tandrel {

TRTabWidget::TRTabWidget(QWidget* page, const QString& title, QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TRTabWidget"));
    resize(127, 45);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    baseLayout = new QVBoxLayout(this);
    baseLayout->setObjectName(QStringLiteral("baseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frameLayout = new QHBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    tabWidget = new QTabWidget(frame);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setTabPosition(QTabWidget::North);
    tabWidget->setElideMode(Qt::ElideNone);
    tabWidget->setDocumentMode(true);
    tabWidget->setTabsClosable(false);
    tabWidget->setMovable(true);
    horizontalLayout->addWidget(tabWidget);
    frameLayout->addLayout(horizontalLayout);
    baseLayout->addWidget(frame);
    if (page != nullptr)
        tabWidget->addTab(page, title);
}

TRTabWidget::~TRTabWidget() = default;

QWidget* TRTabWidget::PageParent() const
{
    return tabWidget->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void TRTabWidget::UpdatePages(const std::vector<Element*>& selection)
{
    for (int index = 0; index < tabWidget->count(); ++index) {
        if (auto* page = qobject_cast<PropertyEditorUtil*>(tabWidget->widget(index)))
            page->UpdateFromSelection(selection);
    }
}

}  // namespace Tandrel
