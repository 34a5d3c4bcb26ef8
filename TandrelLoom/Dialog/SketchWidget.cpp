#include "Dialog/SketchWidget.h"

#include "Dialog/ListWidgetSketchItem.h"
#include "Dialog/SketchListWidget.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>

using Tandrel::Library;
using Tandrel::SketchEditor;

namespace {

const QString kBlankSketch = QStringLiteral(":TandrelLoom/Resources/Spec/blank_sketch.png");

QString TrSketchPanel(const char* text)
{
    return QCoreApplication::translate("SketchWidget", text);
}

QPushButton* MakeSketchButton(QWidget* parent, const char* objectName, const char* text, int minimumHeight,
                              bool expanding)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(TrSketchPanel(text));
    if (expanding) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumSize(1, minimumHeight);
    }
    return button;
}

}  // namespace

SketchWidget::SketchWidget(TandrelLoom* mainWindow)
    : QWidget(nullptr), m_mainWindow(mainWindow)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SketchWidget"));
    resize(303, 602);
    setWindowTitle(TrSketchPanel("Form"));
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(2);
    m_newButton = MakeSketchButton(this, "pushButtonNewSketch", "Add", 1, true);
    m_deleteButton = MakeSketchButton(this, "pushButtonDeleteSketch", "Delete", 1, true);
    m_clearButton = MakeSketchButton(this, "pushButtonClearSketch", "Delete All", 0, true);
    m_completeButton = MakeSketchButton(this, "pushButtonComplete", "Complete", 0, true);
    m_printButton = MakeSketchButton(this, "pushButtonPrint", "Print", 0, false);
    for (QPushButton* button : {m_newButton, m_deleteButton, m_clearButton, m_completeButton, m_printButton})
        m_horizontalLayout->addWidget(button);
    m_gridLayout->addLayout(m_horizontalLayout, 0, 0);

    m_sketchList = new SketchListWidget(this);
    m_gridLayout->addWidget(m_sketchList, 1, 0);

    connect(m_newButton, &QPushButton::clicked, this, &SketchWidget::OnAddSketch);
    connect(m_deleteButton, &QPushButton::clicked, this, &SketchWidget::OnDeleteSketch);
    connect(m_clearButton, &QPushButton::clicked, this, &SketchWidget::OnClear);
    connect(m_completeButton, &QPushButton::clicked, this, &SketchWidget::OnComplete);
    connect(m_printButton, &QPushButton::clicked, this, &SketchWidget::OnPrint);
}

SketchWidget::~SketchWidget() = default;

TandrelLoom* SketchWidget::WindowWith3DView() const
{
    TandrelLoom* window = m_mainWindow.data();
    if (window == nullptr || window->GetView3DWidget() == nullptr || window->GetView3DWidget()->GetScene() == nullptr)
        return nullptr;
    return window;
}

void SketchWidget::RedrawAndRebuildTree() const
{
    TandrelLoom* window = WindowWith3DView();
    if (window == nullptr)
        return;
    window->GetView3DWidget()->GetScene()->RequestRedraw();
    window->RebuildSceneTree(static_cast<Tandrel::Element*>(nullptr));
}

void SketchWidget::RefreshList()
{
    const int count = m_sketchList->count();
    for (int i = 0; i < count; ++i)
        delete m_sketchList->takeItem(0);
    const Library& library = Library::Instance();
    for (int index = 0; index < library.GetSketchEditorCount(); ++index) {
        SketchEditor* sketch = library.GetSketchEditor(index);
        if (sketch == nullptr)
            continue;
        auto* item = new ListWidgetSketchItem(m_sketchList, sketch->GetId());
        item->SetIconFromImage(sketch->GetThumbnail());
        if (sketch == library.GetActiveSketchEditor())
            m_sketchList->setCurrentItem(item);
    }
    RedrawAndRebuildTree();
}

void SketchWidget::GrabThumbnail(QImage& image) const
{
    TandrelLoom* window = WindowWith3DView();
    if (window == nullptr)
        return;
    image = window->GrabView3D().scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
}

void SketchWidget::OnAddSketch()
{
    TandrelLoom* window = WindowWith3DView();
    if (window == nullptr)
        return;
    Library& library = Library::Instance();
    library.SetApplicationMode(Tandrel::kSketchMode);
    // The sketch being left keeps its last state as its picture.
    QImage picture;
    GrabThumbnail(picture);
    if (SketchEditor* active = library.GetActiveSketchEditor())
        active->SetThumbnail(picture);
    const QImage background(kBlankSketch);
    auto* sketch = new SketchEditor(window->GetView3DWidget()->GetScene()->GetCamera(), library.GetEditMode2D());
    sketch->SetThumbnail(background);
    library.AddSketchEditor(sketch);
    RefreshList();
}

void SketchWidget::OnDeleteSketch()
{
    Library& library = Library::Instance();
    if (SketchEditor* active = library.GetActiveSketchEditor())
        library.DeleteSketchEditor(active);
    RefreshList();
}

void SketchWidget::OnClear()
{
    Library::Instance().DeleteAllSketchEditors();
    RefreshList();
    RedrawAndRebuildTree();
}

void SketchWidget::UnselectAll()
{
    Library::Instance().HideAllSketchEditors();
    RefreshList();
}

void SketchWidget::OnComplete()
{
    if (Library::Instance().GetApplicationMode() == Tandrel::kSketchMode)
        FinishActiveSketch();
}

void SketchWidget::FinishActiveSketch()
{
    Library& library = Library::Instance();
    SketchEditor* active = library.GetActiveSketchEditor();
    if (active == nullptr)
        return;
    active->StartOverOperation();
    UpdateThumbnail(active);
    library.HideAllSketchEditors();
    RefreshList();
}

void SketchWidget::OnPrint()
{
    if (TandrelLoom* window = WindowWith3DView())
        window->OnPrintOn3D(false);
}

void SketchWidget::UpdateThumbnail(SketchEditor* sketch)
{
    if (sketch == nullptr || WindowWith3DView() == nullptr)
        return;
    ListWidgetSketchItem* shown = nullptr;
    for (int row = 0; row < m_sketchList->count() && shown == nullptr; ++row) {
        auto* item = static_cast<ListWidgetSketchItem*>(m_sketchList->item(row));
        if (item->GetSketchId() == sketch->GetId())
            shown = item;
    }
    if (shown == nullptr)
        return;
    QImage picture;
    GrabThumbnail(picture);
    sketch->SetThumbnail(picture);
    shown->SetIconFromImage(picture);
}
