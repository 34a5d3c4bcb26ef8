/*
 * Shows one fabric as a list row and turns mouse work on it into selecting, dragging, resetting,
 * deleting or loading a dropped file. A press arms m_pressed; the first move after it starts a
 * drag and disarms it, while a release still armed selects, so a drag leaves the selection as it
 * was. Select changes the selection, records it for undo and asks for the redraws it needs. The
 * row number is fixed when the row is made, so the list has to add and remove rows at its end.
 */
#include "Dialog/FabricItemWidget.h"

#include "Dialog/FabricListWidget.h"
#include "TandrelLoom.h"
#include "ViewHost/ViewDropData.h"
#include "ViewHost/ViewRedrawHold.h"

#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;

namespace {

const QString kLineImage = QStringLiteral(":TandrelLoom/Resources/Common/img_line.png");
// The selectors match object names given in BuildForm, so a renamed widget would lose its look.
// SetStyle fills in background, text colour and font.
const QString kRowStyle = QStringLiteral(
    "QFrame#frame_Fabric, QLabel#fabricName, QPushButton, QWidget#widget {background: %1; color: %2; font: %3; "
    "border: none;}");
constexpr QSize kSwatchSize(30, 15);
constexpr int kNameHeight = 30;
constexpr int kDeleteSide = 19;
constexpr int kDeleteHolderSide = 20;

// The first file a drop names, a library tile's or a local one; HTML and
// other programs' text never count as a path.
QString FirstDroppedPath(const QMimeData* data)
{
    const QStringList paths = ViewDropData::ReadPaths(data);
    return paths.isEmpty() ? QString() : paths.front();
}

// One starter shared by all rows, built on first use; while it is empty, mouseMoveEvent runs a
// real QDrag.
FabricItemWidget::DragStarter& FabricDragStarterSlot()
{
    static FabricItemWidget::DragStarter starter;
    return starter;
}

std::vector<Fabric*> SelectedListedFabrics()
{
    std::vector<Fabric*> fabrics;
    Library::Instance().GetSelectedListedFabrics(fabrics);
    return fabrics;
}

}  // namespace

void FabricItemWidget::SetDragStarter(DragStarter starter)
{
    FabricDragStarterSlot() = std::move(starter);
}

FabricItemWidget::FabricItemWidget(FabricListWidget* list, TandrelLoom* mainWindow, uint32_t fabricId)
    : QWidget(list), m_list(list), m_mainWindow(mainWindow), m_fabricId(fabricId)
{
    BuildForm();
    setAcceptDrops(true);
    // The list adds the row after constructing it, so the count at this point is the row's own
    // index: with three rows there, the fourth gets 3.
    if (m_list != nullptr)
        m_row = m_list->GetRowCount();
    ShowThumbnail();
    ShowName();
    FitNameWidth();
    m_deleteButton->hide();
    connect(m_deleteButton, &QPushButton::clicked, this, &FabricItemWidget::OnDeleteFabric);
}

FabricItemWidget::~FabricItemWidget() = default;

void FabricItemWidget::BuildForm()
{
    setObjectName(QStringLiteral("FabricItemWidget"));
    resize(299, 37);
    setStyleSheet(QStringLiteral("QPushButton {border-image: none; border-style:none;}"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(0, 3, 0, 0);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame_Fabric"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(m_frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_rowLayout = new QHBoxLayout;
    m_rowLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_rowLayout->setSpacing(0);
    const QMargins defaults = m_rowLayout->contentsMargins();
    m_rowLayout->setContentsMargins(5, defaults.top(), 5, defaults.bottom());

    m_swatch = new QLabel(m_frame);
    m_swatch->setObjectName(QStringLiteral("textureImage"));
    m_swatch->setFixedSize(kSwatchSize);
    m_swatch->setScaledContents(true);
    m_rowLayout->addWidget(m_swatch);
    m_leftSpacer = new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_rowLayout->addItem(m_leftSpacer);
    m_name = new QLabel(m_frame);
    m_name->setObjectName(QStringLiteral("fabricName"));
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_name->setFixedHeight(kNameHeight);
    m_rowLayout->addWidget(m_name);
    m_rightSpacer = new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_rowLayout->addItem(m_rightSpacer);
    m_buttonHolder = new QWidget(m_frame);
    m_buttonHolder->setObjectName(QStringLiteral("widget"));
    m_buttonHolder->setFixedSize(kDeleteHolderSide, kDeleteHolderSide);
    auto* holderGrid = new QGridLayout(m_buttonHolder);
    holderGrid->setObjectName(QStringLiteral("gridLayout_2"));
    holderGrid->setSpacing(0);
    holderGrid->setContentsMargins(0, 0, 0, 0);
    m_deleteButton = new QPushButton(m_buttonHolder);
    m_deleteButton->setObjectName(QStringLiteral("pushButtonDelete"));
    m_deleteButton->setFixedSize(kDeleteSide, kDeleteSide);
    m_deleteButton->setIconSize(QSize(kDeleteSide, kDeleteSide));
    // The button needs a sheet of its own: a widget's own sheet wins over its parent's, whose
    // QPushButton rule would otherwise replace these images.
    m_deleteButton->setStyleSheet(QStringLiteral(
        "QPushButton {border-image: none; border-style:none; "
        "background-image: url(:TandrelLoom/Resources/Property/property_btn_del_none.png);} "
        "QPushButton:hover {background-repeat: no-repeat; "
        "background-image: url(:TandrelLoom/Resources/Property/property_btn_del_over.png); }"
        "QPushButton:pressed {background-repeat: no-repeat; "
        "background-image: url(:TandrelLoom/Resources/Property/property_btn_del_on.png); }"));
    holderGrid->addWidget(m_deleteButton, 0, 0);
    m_rowLayout->addWidget(m_buttonHolder);
    column->addLayout(m_rowLayout);
    grid->addWidget(m_frame, 0, 0, 2, 2);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setStyleSheet(
        QStringLiteral("background-image: url(%1); background-repeat: repeat-x; border: none;").arg(kLineImage));
    // Shares the frame's lower right cell and lies over it, being the later child.
    grid->addWidget(line, 1, 1);
}

// Null when the id finds nothing or finds an element that is not a fabric.
Fabric* FabricItemWidget::GetFabric() const
{
    return dynamic_cast<Fabric*>(Tandrel::ElementRegistry::Lookup(m_fabricId));
}

// The press is dropped because it was made on the old fabric: a release would otherwise select the
// new one. The row number stays, and the style and delete button wait for the list's UpdateStates.
void FabricItemWidget::Rebind(uint32_t fabricId)
{
    m_fabricId = fabricId;
    m_pressed = false;
    m_pressSelection.clear();
    ShowThumbnail();
    ShowName();
}

void FabricItemWidget::SetStyle(const QString& background, const QString& colour, const QString& font)
{
    // A new sheet polishes the whole row again: the list restyles every row
    // on each click, and most rows keep their look.
    const std::array<QString, 3> look = {background, colour, font};
    if (look == m_look)
        return;
    m_look = look;
    m_frame->setStyleSheet(kRowStyle.arg(background, colour, font));
}

void FabricItemWidget::ShowName()
{
    if (const Fabric* fabric = GetFabric())
        m_name->setText(fabric->GetName());
}

void FabricItemWidget::ShowThumbnail()
{
    if (const Fabric* fabric = GetFabric()) {
        const QPixmap* swatch = fabric->GetThumbnail();
        // An empty pixmap clears the swatch, which could otherwise go on showing the previous
        // fabric after Rebind.
        m_swatch->setPixmap(swatch != nullptr ? *swatch : QPixmap());
    }
}

// Caps the name at what the other parts leave, or a long name would widen the row. In a laid-out
// row 5 + 5 of margins, 30 of swatch, 10 + 10 of spacers and 20 of holder take 80, so a list 361
// wide leaves 281. Before the first layout the spacers count as 0; the list's UpdateStates and
// resizeEvent fit the name again.
void FabricItemWidget::FitNameWidth()
{
    if (m_list == nullptr)
        return;
    const QMargins margins = m_rowLayout->contentsMargins();
    const int taken = margins.left() + margins.right() + m_swatch->width() + m_leftSpacer->geometry().width() +
                      m_rightSpacer->geometry().width() + m_buttonHolder->width();
    m_name->setMaximumWidth(std::max(0, m_list->width() - taken));
}

void FabricItemWidget::SnapshotSelection()
{
    m_pressSelection.clear();
    std::vector<Tandrel::ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    for (const Tandrel::ElementSelectionState& state : states)
        m_pressSelection.push_back(state.handle.Get());
}

void FabricItemWidget::OnDeleteFabric()
{
    Fabric* fabric = GetFabric();
    if (m_list == nullptr || fabric == nullptr)
        return;
    // A click on the button does not reach the row's mouse handlers, so the selection is still
    // what it was: on a selected row the whole selection is meant, on another row this fabric
    // alone.
    if (fabric->IsSelected()) {
        m_list->DeleteSelectedFabrics();
        return;
    }
    // The first row's fabric is what new patterns take: it always stays.
    if (m_row == 0)
        return;
    Library::Instance().DeleteFabric(fabric);
    if (m_mainWindow != nullptr)
        m_mainWindow->RebuildFabricList();
}

// Any button arms the row here; the release sorts out which ones count.
void FabricItemWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (GetFabric() == nullptr || m_list == nullptr)
        return;
    SnapshotSelection();
    m_pressed = true;
}

void FabricItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_pressed) {
        if (Fabric* fabric = GetFabric()) {
            // Disarmed before the drag runs, since exec spins its own event loop and the row may
            // get events, or be gone, before it returns.
            m_pressed = false;
            QMimeData* data = ViewDropData::MakeFabricIndexData(Library::Instance().GetFabricIndex(fabric));
            if (const DragStarter& starter = FabricDragStarterSlot()) {
                starter(this, data);
                return;
            }
            // A drop may rebuild the list and take this row while the drag
            // runs: nothing of the row is touched after it.
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            drag->exec(Qt::MoveAction);
            return;
        }
    }
    m_pressed = false;
}

void FabricItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed || GetFabric() == nullptr || m_list == nullptr)
        return;
    // Taken anew, as elements seen at the press may have gone while the button was down, and
    // Select reads these plain pointers.
    SnapshotSelection();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // Selecting comes before the menu, since Reset works on the selection. A plain right click has
    // just reduced it to this fabric; Ctrl or Shift can leave several.
    Select(event->modifiers());
    if (event->button() != Qt::RightButton)
        return;
    QMenu menu;
    QAction* reset = menu.addAction(tr("Reset"));
    if (menu.exec(event->globalPosition().toPoint()) == reset) {
        Tandrel::FabricLibrary chosen;
        for (Fabric* fabric : SelectedListedFabrics())
            chosen.push_back(fabric);
        chosen.ResetFabrics();
        if (m_mainWindow != nullptr)
            m_mainWindow->RebuildFabricList();
    }
}

// A plain click selects this fabric alone, Ctrl toggles it, and Shift adds the rows between the
// current index and this one. The modifiers are compared as a whole, so Ctrl+Shift acts as a plain
// click.
void FabricItemWidget::Select(Qt::KeyboardModifiers modifiers)
{
    Library& library = Library::Instance();
    Fabric* fabric = GetFabric();
    std::vector<Tandrel::ElementSelectionState> before;
    library.CollectSelectionStates(before);
    const int anchor = m_list->GetCurrentIndex();
    const bool control = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // When a pattern or anything else but a fabric was selected, Ctrl and Shift clear the
    // selection too, so fabrics are not mixed with other elements.
    const bool otherThanFabrics = std::any_of(m_pressSelection.begin(), m_pressSelection.end(), [](Element* e) {
        return e != nullptr && e->GetType() != Tandrel::kElementTypeFabric;
    });
    if (otherThanFabrics || (!control && !shift))
        library.UnselectAll();
    if (anchor < 0 || !shift) {
        if (control && fabric->IsSelected())
            fabric->Unselect();
        else
            fabric->Select();
    } else if (m_row != anchor) {
        // The range works in both directions and leaves rows outside it selected. With the current
        // index at 5, Shift on row 2 selects 2 to 5; the index then moves to 2, where the next
        // Shift click starts.
        const int first = std::min(m_row, anchor);
        const int last = std::max(m_row, anchor);
        for (int row = first; row <= last; ++row) {
            if (Fabric* ranged = m_list->GetFabricAt(row))
                ranged->Select();
        }
    }
    // A Ctrl click that unselected the row leaves the current index where it was.
    if (fabric->IsSelected())
        m_list->SetCurrentIndex(m_row);
    std::vector<Tandrel::ElementSelectionState> after;
    library.CollectSelectionStates(after);
    Tandrel::PatternEditor* editor = library.FindPatternEditor();
    const bool changed = !Tandrel::SelectionStatesEqual(before, after);
    const bool recorded = changed && editor != nullptr;
    // A selection record shows its selection in the object browser, the rows
    // and the property page of the window that runs the document: the page
    // is read once a click, and the pattern and 3D windows are asked below,
    // only where a piece's look changes.
    const bool recordShows = recorded && m_mainWindow != nullptr && library.GetMainFrame() == m_mainWindow;
    // Worked out before the push, which moves both state lists away.
    const FabricListWidget::ViewsToRedraw views =
        changed ? FabricListWidget::ViewsShowingSelectionChange(before, after) : FabricListWidget::ViewsToRedraw{};
    if (recorded) {
        // The inner scope ends the hold before RedrawViews below makes its own requests.
        const ViewRedrawHold hold;
        editor->PushUndo(new Tandrel::UnReSelection(editor, std::move(before), std::move(after)));
    }
    // With no record showing the click, the rows and the property page are brought up to date
    // here, even when the selection did not change.
    if (!recordShows) {
        m_list->UpdateStates();
        if (m_mainWindow != nullptr) {
            std::vector<Element*> listed;
            library.CollectListedFabrics(listed);
            m_mainWindow->ChangePropertyWidget(listed, false);
        }
    }
    FabricListWidget::RedrawViews(views);
}

// Every drag is accepted on entering; what it carries is looked at in dropEvent.
void FabricItemWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void FabricItemWidget::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void FabricItemWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void FabricItemWidget::dropEvent(QDropEvent* event)
{
    const QString path = FirstDroppedPath(event->mimeData());
    Fabric* fabric = GetFabric();
    if (path.isEmpty() || fabric == nullptr || m_list == nullptr || ViewDropData::IsBlocked())
        return;
    Library& library = Library::Instance();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("fab") || extension == QLatin1String("zfab")) {
        // A temporary library of one makes this row's fabric the target of the load.
        Tandrel::FabricLibrary target;
        target.push_back(fabric);
        target.LoadFabricFile(path, true);
        m_list->Rebuild();
    } else if (ViewDropData::IsPictureFile(path)) {
        // A picture dropped on a selected row goes to every selected fabric; on another row it
        // first makes that fabric the selection, so the others keep their texture.
        if (!fabric->IsSelected()) {
            library.UnselectAll();
            fabric->Select();
        }
        library.SetFabricsTexture(path, SelectedListedFabrics(), 0, 0);
        m_list->Rebuild();
    }
    event->acceptProposedAction();
}

// The menu opens on the mouse release, so this request is accepted here and does not travel on to
// the parents.
void FabricItemWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}
