#include "Dialog/SketchListWidget.h"

#include "Dialog/ListWidgetSketchItem.h"
#include "Dialog/SketchWidget.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kSketchListBatch = 100;
constexpr int kSketchListSpacing = 3;

}  // namespace

SketchListWidget::SketchListWidget(SketchWidget* panel)
    : QListWidget(panel), m_sketchPanel(panel)
{
    setMouseTracking(true);
    setObjectName(QStringLiteral("SketchListWidget"));
    setStyleSheet(QStringLiteral("align = center"));
    setLineWidth(0);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setIconSize(QSize(150, 100));
    setMovement(QListView::Static);
    setFlow(QListView::TopToBottom);
    // Flow, movement and wrapping go before the view mode, which would
    // otherwise set its own: the icons stay one column from top to bottom.
    setProperty("isWrapping", false);
    setSpacing(kSketchListSpacing);
    setViewMode(QListView::IconMode);
    setBatchSize(kSketchListBatch);
}

SketchListWidget::~SketchListWidget() = default;

void SketchListWidget::mousePressEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (item == nullptr)
        return;
    setCurrentItem(item);
    ActivateItem(item);
}

void SketchListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton || itemAt(event->position().toPoint()) == nullptr)
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(QCoreApplication::translate("SketchWidget", "Delete"));
    if (menu.exec(event->globalPosition().toPoint()) == remove)
        m_sketchPanel->OnDeleteSketch();
}

void SketchListWidget::ActivateItem(QListWidgetItem* item)
{
    auto* sketchItem = static_cast<ListWidgetSketchItem*>(item);
    // Items are rebuilt with every change of the sketch list; one whose
    // sketch is gone nonetheless activates nothing.
    auto* sketch = dynamic_cast<Tandrel::SketchEditor*>(Tandrel::ElementRegistry::Lookup(sketchItem->GetSketchId()));
    TandrelLoom* window = m_sketchPanel->GetMainWindow();
    if (sketch == nullptr || window == nullptr || window->GetView3DWidget() == nullptr ||
        window->GetView3DWidget()->GetScene() == nullptr)
        return;
    Tandrel::Library& library = Tandrel::Library::Instance();
    if (library.GetApplicationMode() != Tandrel::kSketchMode)
        window->OnChangeToSketchMode();
    library.SetActiveSketchEditor(sketch);
    window->GetView3DWidget()->GetScene()->RequestRedraw();
    window->RebuildSceneTree(static_cast<Tandrel::Element*>(nullptr));
}
