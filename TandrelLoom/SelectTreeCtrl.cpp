#include "SelectTreeCtrl.h"

#include "TandrelLoom.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/ControllerLibrary.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/UndoScene/UnReChangeArrangement.h"
#include "PatternEditor/UndoScene/UnReChangePan.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/UndoScene/UnReShowHideMeasure.h"
#include "PatternEditor/Undo/Seam/UnReShowHideSeamLine.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

using namespace Tandrel;

namespace {

const QString kIconFolder = QStringLiteral(":/TandrelLoom/Resources/Property/");

// The item view shows the Off picture on closed items and On on open ones.
QIcon ShowHideIcon(const QString& offPicture, const QString& onPicture)
{
    QIcon icon;
    icon.addFile(kIconFolder + offPicture, QSize(10, 10), QIcon::Normal, QIcon::Off);
    icon.addFile(kIconFolder + onPicture, QSize(10, 10), QIcon::Normal, QIcon::On);
    return icon;
}

QIcon SeamLineIcon(const SeamLinePair& pair)
{
    return pair.IsSeamLineShown() ? ShowHideIcon(QStringLiteral("obj_icon_hide.png"), QStringLiteral("obj_icon_show.png"))
                                  : ShowHideIcon(QStringLiteral("obj_icon_show.png"), QStringLiteral("obj_icon_hide.png"));
}

QIcon MeasureIcon(const Measure& measure)
{
    QString kind = QStringLiteral("obj_icon_measure_basic.png");
    if (dynamic_cast<const HeightMeasure*>(&measure))
        kind = QStringLiteral("obj_icon_measure_height.png");
    else if (measure.GetMode() == Measure::kModeSurface)
        kind = QStringLiteral("obj_icon_measure_surface.png");
    const QString hide = QStringLiteral("obj_icon_hide.png");
    return measure.IsVisible() ? ShowHideIcon(kind, hide) : ShowHideIcon(hide, kind);
}

std::vector<ElementSelectionState> SelectionStates()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

template <typename T>
std::vector<Element*> AsElements(const std::vector<T*>& list)
{
    return std::vector<Element*>(list.begin(), list.end());
}

}  // namespace

SelectTreeCtrl::SelectTreeCtrl(QWidget* parent, TandrelLoom* mainWindow)
    : QTreeWidget(parent)
    , m_mainWindow(mainWindow)
{
    if (!layout()) {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 8, 0);
    }
    setAcceptDrops(false);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    header()->show();
    ConnectSignals();
    header()->setStyleSheet(QStringLiteral("::section {spacing: 10px; height: 25px; background-color: %1; color: "
                                           "%2;padding-top: -5px; padding-bottom: 5px; text-align: right; "
                                           "font-size: %3;}")
                                .arg(QStringLiteral("#353537"), QStringLiteral("#8C8C8E"), QStringLiteral("11px")));
}

SelectTreeCtrl::~SelectTreeCtrl() = default;

const QColor& SelectTreeCtrl::InactiveColor()
{
    static const QColor grey(140, 140, 142, 255);
    return grey;
}

void SelectTreeCtrl::ConnectSignals()
{
    connect(this, &QTreeWidget::itemSelectionChanged, this, &SelectTreeCtrl::OnUpdateSelectedItem,
            Qt::UniqueConnection);
    connect(this, &QTreeWidget::itemClicked, this, &SelectTreeCtrl::OnValueChanged, Qt::UniqueConnection);
}

void SelectTreeCtrl::DisconnectSignals()
{
    disconnect(this, &QTreeWidget::itemSelectionChanged, this, &SelectTreeCtrl::OnUpdateSelectedItem);
    disconnect(this, &QTreeWidget::itemClicked, this, &SelectTreeCtrl::OnValueChanged);
}

uint32_t SelectTreeCtrl::ItemId(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toUInt() : 0;
}

QTreeWidgetItem* SelectTreeCtrl::FindItem(uint32_t id) const
{
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

PatternEditor* SelectTreeCtrl::Editor() const
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    View2DBase* view = frame ? frame->GetView2D() : nullptr;
    return view ? view->GetEditor() : nullptr;
}

void SelectTreeCtrl::Redraw3D() const
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (View3DBase* view = frame ? frame->GetScene3D() : nullptr)
        view->RequestRedraw();
}

void SelectTreeCtrl::MarkCurrent(QTreeWidgetItem* item)
{
    setCurrentItem(item, 0, QItemSelectionModel::Select);
}

// A list row of an element: its name, its id, and the current mark of a
// selected element while the tree does not have the focus (the user's own
// current row stays where it is).
QTreeWidgetItem* SelectTreeCtrl::MakeItem(QTreeWidgetItem* parent, Element* element, int itemType)
{
    auto* item = new QTreeWidgetItem(parent, itemType);
    item->setText(0, element->GetName());
    item->setData(0, Qt::UserRole, element->GetId());
    m_items[element->GetId()] = item;
    if (element->IsSelected() && !hasFocus())
        MarkCurrent(item);
    return item;
}

void SelectTreeCtrl::AddElementItem(Element* element, QTreeWidgetItem* parent)
{
    if (!element)
        return;
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth && static_cast<Element*>(cloth->GetRenderTransformer()) == element)
        return;

    QTreeWidgetItem* item = parent;
    if (parent) {
        item = new QTreeWidgetItem(parent, 0);
        item->setText(0, element->GetName());
        item->setData(0, Qt::UserRole, element->GetId());
        if (auto* shape = dynamic_cast<Shape2D*>(element))
            item->setForeground(0, shape->IsLocked() ? m_activeColor : m_inactiveColor);
    } else {
        item = invisibleRootItem();
        item->setText(0, element->GetName());
        item->setData(0, Qt::UserRole, element->GetId());
    }
    m_items[element->GetId()] = item;
    if (element->IsSelected() && hasFocus() && item != invisibleRootItem())
        MarkCurrent(item);

    if (auto* transformer = dynamic_cast<Transformer3D*>(element)) {
        for (SceneObject* object : transformer->GetAttachedObjects()) {
            if (!object)
                continue;
            QTreeWidgetItem* objectItem = MakeItem(item, object, 0);
            if (auto* shape = dynamic_cast<MatShape*>(object)) {
                for (size_t index = 0; index < shape->GetMeshCount(); ++index) {
                    if (MatMesh* mesh = shape->GetMeshAt(index))
                        MakeItem(objectItem, mesh, 0);
                }
            }
        }
        for (Controller* controller : transformer->GetControllers()) {
            if (!controller)
                continue;
            QTreeWidgetItem* controllerItem = MakeItem(item, controller, 0);
            if (auto* clothController = dynamic_cast<ClothController*>(controller)) {
                for (Pattern* pattern : clothController->GetPatterns()) {
                    if (pattern)
                        MakeItem(controllerItem, pattern, 0);
                }
            }
        }
    }
    if (auto* node = dynamic_cast<Transformer*>(element)) {
        for (Transformer* child : node->GetChildren())
            AddElementItem(child, item);
    }
    if (element->GetType() == kElementTypePatternEditor) {
        if (auto* editor = dynamic_cast<PatternEditor*>(element))
            AddSeamLinePairs(editor, item);
    }
}

void SelectTreeCtrl::AddSeamLinePairs(PatternEditor* editor, QTreeWidgetItem* editorItem)
{
    for (SeamLinePair* pair : editor->GetSeamLinePairs()) {
        if (!pair)
            continue;
        QTreeWidgetItem* item = MakeItem(editorItem, pair, 0);
        item->setForeground(0, pair->IsActive() ? m_inactiveColor : m_activeColor);
        item->setIcon(1, SeamLineIcon(*pair));
        for (SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch)
                MakeItem(item, stitch, 0);
        }
    }
}

void SelectTreeCtrl::FinishFill(std::vector<Element*> selection)
{
    if (m_mainWindow) {
        m_mainWindow->ChangePropertyWidget(std::move(selection), false);
        if (View2DBase* view = m_mainWindow->GetView2D())
            view->RequestRedraw();
    }
    Redraw3D();
    ConnectSignals();
}

void SelectTreeCtrl::FillSceneTree(Element* root, Element* current)
{
    DisconnectSignals();
    clear();
    m_items.clear();
    AddElementItem(root, nullptr);
    expandAll();
    FinishFill(CollectPropertySelection(current));
}

void SelectTreeCtrl::FillList(const char* groupName, const std::vector<Element*>& elements, Element* current)
{
    DisconnectSignals();
    clear();
    m_items.clear();
    auto* group = new QTreeWidgetItem(invisibleRootItem(), QTreeWidgetItem::UserType);
    group->setText(0, QLatin1String(groupName));
    for (Element* element : elements) {
        if (element)
            MakeItem(group, element, QTreeWidgetItem::UserType);
    }
    expandItem(group);
    FinishFill(current ? CollectSelectedSiblings(current) : std::vector<Element*>());
}

void SelectTreeCtrl::FillBoardTree(const std::vector<Pan*>& pans, Element* current)
{
    FillList("Board", AsElements(pans), current);
}

void SelectTreeCtrl::FillPlacementTree(const std::vector<Arrangement*>& arrangements, Element* current)
{
    FillList("Placement", AsElements(arrangements), current);
}

void SelectTreeCtrl::FillMeasureTree(const std::vector<Measure*>& measures, Element* current)
{
    FillList("Measure", AsElements(measures), current);
    for (Measure* measure : measures) {
        if (QTreeWidgetItem* item = measure ? FindItem(measure->GetId()) : nullptr)
            item->setIcon(1, MeasureIcon(*measure));
    }
}

std::vector<Element*> SelectTreeCtrl::SyncSelection(Element* current)
{
    DisconnectSignals();
    m_lastSynced = nullptr;
    SyncItemSelection(invisibleRootItem());
    // Making each selected row current in turn leaves the last one current;
    // only that last step needs the view's current-row work.
    if (m_lastSynced)
        MarkCurrent(m_lastSynced);
    if (current && !hasFocus()) {
        if (QTreeWidgetItem* item = FindItem(current->GetId()); item && item != invisibleRootItem())
            MarkCurrent(item);
    }
    std::vector<Element*> selection = CollectPropertySelection(current);
    ConnectSignals();
    return selection;
}

void SelectTreeCtrl::SyncItemSelection(QTreeWidgetItem* item)
{
    if (Element* element = ElementRegistry::Lookup(ItemId(item)); element && item != invisibleRootItem()) {
        // Only rows whose state changes go to the selection model: each
        // change there costs in proportion to the selection's size.
        if (!element->IsSelected()) {
            if (item->isSelected())
                item->setSelected(false);
        } else if (!hasFocus()) {
            if (!item->isSelected())
                item->setSelected(true);
            m_lastSynced = item;
        } else
            WidenColumnFor(item);
    }
    for (int child = 0; child < item->childCount(); ++child)
        SyncItemSelection(item->child(child));
}

// Wide enough for the selected row's name and each ancestor's at its depth.
void SelectTreeCtrl::WidenColumnFor(QTreeWidgetItem* item)
{
    int depth = 1;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++depth;
    int widest = 0;
    for (QTreeWidgetItem* row = item; row; row = row->parent(), --depth) {
        const int pixelSize = std::max(row->font(0).pixelSize(), 0);
        widest = std::max(widest, depth * 18 + static_cast<int>(row->text(0).size()) * pixelSize);
    }
    header()->resizeSection(0, widest + 5);
    m_columnResized = true;
}

std::vector<Element*> SelectTreeCtrl::CollectPropertySelection(Element* element) const
{
    if (!element)
        return {};
    if (dynamic_cast<Shape2D*>(element))
        return m_mainWindow ? m_mainWindow->CollectSelected2DElements() : std::vector<Element*>();
    if (dynamic_cast<StitchProperty*>(element)) {
        // The stitch page edits every selected topstitch of the garment,
        // wherever its row is.
        std::vector<Element*> stitches;
        if (PatternEditor* editor = Library::Instance().FindPatternEditor())
            editor->CollectSelectedTopstitches(stitches);
        return stitches;
    }
    return CollectSelectedSiblings(element);
}

std::vector<Element*> SelectTreeCtrl::CollectSelectedSiblings(Element* element) const
{
    std::vector<Element*> siblings;
    QTreeWidgetItem* item = element ? FindItem(element->GetId()) : nullptr;
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return siblings;
    for (int child = 0; child < parent->childCount(); ++child) {
        // A row may outlive its element until the next rebuild (an undo
        // deleted it); it has nothing to show.
        Element* sibling = ElementRegistry::Lookup(ItemId(parent->child(child)));
        if (sibling && sibling->IsSelected() && sibling->GetType() == element->GetType())
            siblings.push_back(sibling);
    }
    return siblings;
}

std::vector<Element*> SelectTreeCtrl::CollectSelectedElements() const
{
    std::vector<Element*> elements;
    for (QTreeWidgetItem* item : selectedItems()) {
        if (Element* element = ElementRegistry::Lookup(ItemId(item)))
            elements.push_back(element);
    }
    return elements;
}

void SelectTreeCtrl::UpdateSeamLineItems(const std::vector<Element*>& elements)
{
    DisconnectSignals();
    for (Element* element : elements) {
        auto* pair = element && element->GetType() == kElementTypeSeamLinePair ? dynamic_cast<SeamLinePair*>(element)
                                                                               : nullptr;
        if (QTreeWidgetItem* item = pair ? FindItem(pair->GetId()) : nullptr) {
            item->setForeground(0, pair->IsActive() ? m_inactiveColor : m_activeColor);
            item->setIcon(1, SeamLineIcon(*pair));
        }
    }
    ConnectSignals();
}

void SelectTreeCtrl::UpdateMeasureItems(const std::vector<Measure*>& measures)
{
    DisconnectSignals();
    for (Measure* measure : measures) {
        if (QTreeWidgetItem* item = measure ? FindItem(measure->GetId()) : nullptr)
            item->setIcon(1, MeasureIcon(*measure));
    }
    ConnectSignals();
}

void SelectTreeCtrl::OnUpdateSelectedItem()
{
    Library& library = Library::Instance();
    const std::vector<ElementSelectionState> before = SelectionStates();
    library.UnselectAll();
    for (QTreeWidgetItem* item : selectedItems()) {
        Element* element = ElementRegistry::Lookup(ItemId(item));
        if (!element || element->GetType() == kElementTypeSketchEditor)
            continue;
        if (element->GetType() == kElementTypePattern) {
            if (auto* shape = dynamic_cast<Shape2D*>(element)) {
                shape->SelectAllPointsAndLines();
                continue;
            }
        }
        element->Select();
    }
    std::vector<ElementSelectionState> after = SelectionStates();
    if (SelectionStatesEqual(before, after))
        return;
    if (PatternEditor* editor = Editor())
        editor->PushUndo(new UnReSelection(editor, before, std::move(after)));
}

void SelectTreeCtrl::OnAddPan()
{
    Library& library = Library::Instance();
    const std::vector<ElementSelectionState> before = SelectionStates();
    const ElementVector<Pan*> old = library.GetPans();
    auto* pan = new Pan();
    library.AddPan(pan);
    std::vector<ElementSelectionState> after = SelectionStates();
    if (PatternEditor* editor = Editor())
        editor->PushUndo(new UnReChangePan(editor, old, {pan}, before, std::move(after)));
    FillBoardTree(std::vector<Pan*>(library.GetPans().begin(), library.GetPans().end()), pan);
    if (MainFrameBase* frame = library.GetMainFrame())
        frame->SelectInObjectBrowser(pan);
    Redraw3D();
}

void SelectTreeCtrl::OnDeletePan()
{
    Library& library = Library::Instance();
    const std::vector<ElementSelectionState> before = SelectionStates();
    const ElementVector<Pan*> old = library.GetPans();
    ElementVector<Pan*>& pans = library.GetPans();
    for (Element* element : CollectSelectedElements())
        pans.erase(std::remove(pans.begin(), pans.end(), element), pans.end());
    std::vector<ElementSelectionState> after = SelectionStates();
    if (PatternEditor* editor = Editor())
        editor->PushUndo(new UnReChangePan(editor, old, {}, before, std::move(after)));
    FillBoardTree(std::vector<Pan*>(pans.begin(), pans.end()), nullptr);
}

void SelectTreeCtrl::OnSavePan()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SaveFileDialog(kFileCodeBoards, false, QString());
}

void SelectTreeCtrl::OnLoadPan()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->OpenFileDialog(kFileCodeBoards, false);
}

void SelectTreeCtrl::OnFitPan()
{
    Library::Instance().RebindPansToAvatarJoints();
    Redraw3D();
}

void SelectTreeCtrl::OnAdd()
{
    Library& library = Library::Instance();
    const std::vector<ElementSelectionState> before = SelectionStates();
    const ElementVector<Arrangement*> old = library.GetArrangements();
    auto* arrangement = new Arrangement();
    library.AddArrangement(arrangement);
    std::vector<ElementSelectionState> after = SelectionStates();
    if (PatternEditor* editor = Editor())
        editor->PushUndo(new UnReChangeArrangement(editor, old, {arrangement}, before, std::move(after)));
    ElementVector<Arrangement*>& list = library.GetArrangements();
    FillPlacementTree(std::vector<Arrangement*>(list.begin(), list.end()), arrangement);
    if (MainFrameBase* frame = library.GetMainFrame())
        frame->SelectInObjectBrowser(arrangement);
}

void SelectTreeCtrl::OnDelete()
{
    Library& library = Library::Instance();
    const std::vector<ElementSelectionState> before = SelectionStates();
    const ElementVector<Arrangement*> old = library.GetArrangements();
    ElementVector<Arrangement*>& list = library.GetArrangements();
    for (Element* element : CollectSelectedElements())
        list.erase(std::remove(list.begin(), list.end(), element), list.end());
    std::vector<ElementSelectionState> after = SelectionStates();
    if (PatternEditor* editor = Editor())
        editor->PushUndo(new UnReChangeArrangement(editor, old, {}, before, std::move(after)));
    FillPlacementTree(std::vector<Arrangement*>(list.begin(), list.end()), nullptr);
}

void SelectTreeCtrl::OnSave()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SaveFileDialog(kFileCodeArrangementPoints, false, QString());
}

void SelectTreeCtrl::OnLoad()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->OpenFileDialog(kFileCodeArrangementPoints, false);
}

void SelectTreeCtrl::OnSaveMeasure()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->SaveFileDialog(kFileCodeMeasures, false, QString());
}

void SelectTreeCtrl::OnLoadMeasure()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->OpenFileDialog(kFileCodeMeasures, false);
    const ElementVector<Measure*>& measures = Library::Instance().GetAvatar().GetMeasures();
    FillMeasureTree(std::vector<Measure*>(measures.begin(), measures.end()), nullptr);
}

void SelectTreeCtrl::OnDeleteMeasure()
{
    Library::Instance().GetAvatar().DeleteSelectedMeasures();
}

void SelectTreeCtrl::OnFittingMeasure()
{
    Library::Instance().GetAvatar().UpdateMeasures();
    Redraw3D();
}

void SelectTreeCtrl::OnValueChanged(QTreeWidgetItem* item, int column)
{
    if (column != 1)
        return;
    Element* element = ElementRegistry::Lookup(ItemId(item));
    if (!element)
        return;
    PatternEditor* editor = Editor();
    if (auto* clicked = dynamic_cast<SeamLinePair*>(element)) {
        if (!editor)
            return;
        // Every selected seam takes the opposite of the clicked one's state.
        const bool shown = !clicked->IsSeamLineShown();
        SeamLinePairList changed;
        for (SeamLinePair* pair : editor->GetSeamLinePairs()) {
            if (pair && pair->IsSelected() && pair->IsSeamLineShown() != shown) {
                pair->SetSeamLineShown(shown);
                changed.push_back(pair);
            }
        }
        if (!changed.empty())
            editor->PushUndo(new UnReShowHideSeamLine(editor, changed));
        UpdateSeamLineItems(std::vector<Element*>(changed.begin(), changed.end()));
        return;
    }
    if (auto* clickedMeasure = dynamic_cast<Measure*>(element)) {
        const bool visible = !clickedMeasure->IsVisible();
        std::vector<Measure*> changed;
        for (Measure* measure : Library::Instance().GetAvatar().GetMeasures()) {
            if (measure && measure->IsSelected() && measure->IsVisible() != visible) {
                measure->SetVisible(visible);
                changed.push_back(measure);
            }
        }
        if (editor && !changed.empty())
            editor->PushUndo(new UnReShowHideMeasure(editor, changed));
        UpdateMeasureItems(changed);
        Redraw3D();
    }
}

void SelectTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    setAutoScroll(true);
    if (event->button() != Qt::RightButton)
        return;
    for (QTreeWidgetItem* item : selectedItems()) {
        if (dynamic_cast<SeamLinePair*>(ElementRegistry::Lookup(ItemId(item)))) {
            if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
                const QPoint at = event->globalPosition().toPoint();
                frame->PopupView2DSeamMenu(at.x(), at.y());
            }
            return;
        }
    }
}

void SelectTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_columnResized) {
        m_columnResized = false;
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(4 * bar->maximum() / 5);
    }
    setAutoScroll(false);
    QTreeWidget::mouseReleaseEvent(event);
}
