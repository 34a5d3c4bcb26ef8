// The object browser and property panel services the core calls, and the
// edit commands with their choice of editor.
#include "TandrelLoom.h"

#include "AppMessageUnattendedSink.h"
#include "Dialog/DialogPosFileLoad2.h"
#include "DummyMainFrame.h"
#include "Dialog/FabricListWidget.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "SelectTreeCtrl.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"
#include "ViewHost/ViewRedrawHold.h"

#include "Avatar/Avatar.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "WindowTools/AvatarWindowAction.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPoint>

namespace {

// GetType() is compared with these two values in OnDelete; a selected element of either type makes
// it delete without synchronising the cloth first.
constexpr int32_t kTypeBoard = 37;
constexpr int32_t kTypePlacement = 38;

// Copies the pointers only; the elements stay where they are, so the list must not outlive them.
template <typename T>
std::vector<T*> ListOf(const std::vector<T*>& elements)
{
    return std::vector<T*>(elements.begin(), elements.end());
}

std::vector<Tandrel::Measure*> AvatarMeasureList()
{
    const auto& measures = Tandrel::Library::Instance().GetAvatar().GetMeasures();
    return std::vector<Tandrel::Measure*>(measures.begin(), measures.end());
}

}  // namespace

// The selection paths below end here with the list they gathered. An empty list is passed on like
// any other, so the panel also hears that nothing is selected.
void TandrelLoom::ShowPropertiesAndRedraw(const std::vector<Tandrel::Element*>& elements)
{
    QtView2D* host2D = m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr;
    // The flag tells the panel whether the 2D scene has the keyboard focus; it is false when there
    // is no 2D widget or no scene.
    ChangePropertyWidget(elements, host2D && host2D->hasFocus());
    // A hold stops only the redraw requests. The panel has already been changed by then, so it
    // stays in step with the selection during a hold.
    if (ViewRedrawHold::IsHeld())
        return;
    if (Tandrel::View2DBase* view = GetView2D())
        view->RequestRedraw();
    if (Tandrel::View3DBase* scene = GetScene3D())
        scene->RequestRedraw();
}

// Appends to out and never clears it, so the caller passes an empty list if it wants the patterns
// alone. ShowProperties does so.
void TandrelLoom::CollectSelectedPatterns(std::vector<Tandrel::Element*>& out) const
{
    const auto append = [&out](Tandrel::Editor2D* editor) {
        // A vector of Shape2D pointers does not convert to a vector of Element pointers, so the
        // shapes go through a list of their own and insert converts each pointer.
        std::vector<Tandrel::Shape2D*> shapes;
        editor->CollectPatterns(shapes);
        out.insert(out.end(), shapes.begin(), shapes.end());
    };
    Tandrel::Library& library = Tandrel::Library::Instance();
    if (library.GetApplicationMode() == Tandrel::kSketchMode) {
        if (Tandrel::SketchEditor* sketch = library.GetActiveSketchEditor())
            append(sketch);
        // Sketch mode ends here even without an active sketch editor, so the pattern editor and
        // the cloth add nothing in that mode.
        return;
    }
    if (Tandrel::PatternEditor* editor = GetPatternEditor())
        append(editor);
    if (Tandrel::ClothController* cloth = library.GetClothController())
        cloth->CollectSelectedPatterns(out);
}

// Rebuilds the scene tree around one element. With several selected, the first one collected is
// passed; with none, null is passed and the tree is still rebuilt.
void TandrelLoom::UpdateSceneTreeSelection()
{
    if (!GetPatternEditor())
        return;
    std::vector<Tandrel::Element*> selected;
    Tandrel::Library::Instance().GetSceneRoot().CollectSelected(selected);
    RebuildSceneTree(selected.empty() ? nullptr : selected.front());
}

// Either pointer may be null if the caller wants one coordinate. Without the 3D widget the answer
// is 0, 0, which can't be told from a window standing at that point.
void TandrelLoom::GetView3DScreenOrigin(int* x, int* y)
{
    const QPoint origin = m_pView3DWidget ? m_pView3DWidget->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    if (x != nullptr)
        *x = origin.x();
    if (y != nullptr)
        *y = origin.y();
}

// Fills the trees in a fixed order and stops refilling once one of them answers for the element.
// If the scene tree returns two siblings, the other three keep their present rows. With a null
// element nothing is ever found, so every existing tree is refilled.
void TandrelLoom::RebuildObjectBrowser(Tandrel::Element* select)
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    std::vector<Tandrel::Element*> found;
    const auto collect = [&found, select](SelectTreeCtrl* tree) {
        if (select) {
            std::vector<Tandrel::Element*> more = tree->CollectSelectedSiblings(select);
            found.insert(found.end(), more.begin(), more.end());
        }
    };
    if (m_pSceneTree) {
        m_pSceneTree->FillSceneTree(&library.GetSceneRoot(), select);
        collect(m_pSceneTree);
    }
    if (found.empty() && m_pPlacementTree) {
        m_pPlacementTree->FillPlacementTree(ListOf<Tandrel::Arrangement>(library.GetArrangements()), select);
        collect(m_pPlacementTree);
    }
    if (found.empty() && m_pBoardTree) {
        m_pBoardTree->FillBoardTree(ListOf<Tandrel::Pan>(library.GetPans()), select);
        collect(m_pBoardTree);
    }
    if (found.empty() && m_pMeasureTree) {
        m_pMeasureTree->FillMeasureTree(AvatarMeasureList(), select);
        collect(m_pMeasureTree);
    }
    // A null element fails this cast, so only a fabric that no tree answered for gets here.
    if (found.empty() && dynamic_cast<Tandrel::Fabric*>(select))
        ShowProperties(select);
    SelectInObjectBrowser(select);
}

// The list shown is the first non-empty answer, with the fabric list coming last. If the scene
// tree returns nothing and the placement tree two elements, those two are shown, and later answers
// are dropped although their trees were still asked.
void TandrelLoom::SelectInObjectBrowser(Tandrel::Element* element)
{
    std::vector<Tandrel::Element*> list;
    // Every tree is asked, so the element's row becomes current wherever it
    // stands; the first answer is kept.
    for (SelectTreeCtrl* tree : {m_pSceneTree, m_pPlacementTree, m_pBoardTree, m_pMeasureTree}) {
        if (!tree)
            continue;
        std::vector<Tandrel::Element*> answer = tree->SyncSelection(element);
        if (list.empty())
            list = std::move(answer);
    }
    // Always asked, so that the rows take the selection's look.
    if (m_pFabricList) {
        std::vector<Tandrel::Element*> fabrics = m_pFabricList->GetSelectedFabrics();
        if (list.empty())
            list = std::move(fabrics);
    }
    ShowPropertiesAndRedraw(list);
}

// For a shape or a fabric the panel gets the collected group, not the element passed in, which
// serves only to choose the group. Another element is shown alone, and null gives an empty list.
void TandrelLoom::ShowProperties(Tandrel::Element* element)
{
    std::vector<Tandrel::Element*> list;
    if (dynamic_cast<Tandrel::Shape2D*>(element)) {
        CollectSelectedPatterns(list);
    } else if (dynamic_cast<Tandrel::Fabric*>(element)) {
        if (m_pFabricList)
            list = m_pFabricList->GetSelectedFabrics();
    } else if (element) {
        list.push_back(element);
    }
    ShowPropertiesAndRedraw(list);
}

// Hands the panel the elements it already has, so that it reads them again; unlike
// ShowPropertiesAndRedraw, it asks neither view to redraw.
void TandrelLoom::RefreshPropertyWidget()
{
    QtView2D* host2D = m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr;
    ChangePropertyWidget(m_currentPropertyElements, host2D && host2D->hasFocus());
}

void TandrelLoom::UpdateFabricThumbnail(Tandrel::Fabric* fabric)
{
    if (m_pFabricList)
        m_pFabricList->UpdateThumbnail(fabric);
}

void TandrelLoom::UpdateFabricThumbnails()
{
    if (m_pFabricList)
        m_pFabricList->UpdateThumbnails();
}

void TandrelLoom::UpdateFabricNames()
{
    if (m_pFabricList)
        m_pFabricList->UpdateNames();
}

void TandrelLoom::UpdateFabricName(Tandrel::Fabric* fabric)
{
    if (m_pFabricList)
        m_pFabricList->UpdateName(fabric);
}

void TandrelLoom::ClearCurrentFabricIndex()
{
    if (m_pFabricList)
        m_pFabricList->SetCurrentIndex(-1);
}

void TandrelLoom::SetCurrentFabricIndex(int row)
{
    if (m_pFabricList)
        m_pFabricList->SetCurrentIndex(row);
}

void TandrelLoom::DeleteUnusedFabrics()
{
    if (m_pFabricList)
        m_pFabricList->DeleteSelectedFabrics();
}

// The fabrics are unselected before the selection states are collected, so the states are taken
// after that change. The order matters: the first state decides what the panel shows.
void TandrelLoom::ReloadFabrics()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    for (int index = 0; index < library.GetFabricCount(); ++index) {
        if (Tandrel::Fabric* fabric = library.GetFabric(index))
            fabric->Unselect();
    }
    std::vector<Tandrel::ElementSelectionState> states;
    library.CollectSelectionStates(states);
    UpdateFabricListStates();
    // With no state the panel is left as it is. A handle that gives null empties it instead,
    // because ShowProperties then passes on an empty list.
    if (!states.empty())
        ShowProperties(states.front().handle.Get());
}

void TandrelLoom::SetCurrentFileName(const QString& name)
{
    m_currentFileName = name;
}

// The window's container is the central widget of its dummy window: the
// one the key routing asks and the focus frame outlines.
void TandrelLoom::FocusView3D()
{
    if (m_pDummyWin1 && m_pDummyWin1->centralWidget())
        m_pDummyWin1->centralWidget()->setFocus();
}

void TandrelLoom::FocusView2D()
{
    if (m_pDummyWin2 && m_pDummyWin2->centralWidget())
        m_pDummyWin2->centralWidget()->setFocus();
}

int TandrelLoom::AskPoseLoadType(const QString& title)
{
    // An unattended run must not open a modal dialog, since exec would wait for an answer nobody
    // gives; the base class answers instead.
    if (AppMessageUnattendedSink::IsUnattended())
        return MainFrameBase::AskPoseLoadType(title);
    Tandrel::DialogPosFileLoad2 dialog(this, title);
    constexpr int kCancelled = 2;
    // Closing the dialog in any way but accepting it returns 2, whatever load type was chosen in
    // it.
    return dialog.exec() == QDialog::Accepted ? dialog.GetLoadType() : kCancelled;
}

// ---- Edit commands ----------------------------------------------------------

namespace {

// The editor the edit commands act on: the active sketch editor in sketch
// mode, else the pattern editor; null without both window hosts.
Tandrel::Editor2D* ChooseEditor(TandrelLoom& window, Tandrel::PatternEditor* patternEditor)
{
    // Both windows must have a widget and a scene, even for a command such as copy; otherwise the
    // callers get null and do nothing.
    if (!window.GetView2DWidget() || !window.GetView2DWidget()->GetScene() || !window.GetView3DWidget()
        || !window.GetView3DWidget()->GetScene())
        return nullptr;
    Tandrel::Library& library = Tandrel::Library::Instance();
    if (library.GetApplicationMode() == Tandrel::kSketchMode) {
        // Without an active sketch editor, sketch mode falls through to the pattern editor,
        // whereas CollectSelectedPatterns gathers nothing in that case.
        if (Tandrel::SketchEditor* sketch = library.GetActiveSketchEditor())
            return sketch;
    }
    return patternEditor;
}

}  // namespace

static void UndoOrRedo(TandrelLoom& window, Tandrel::Editor2D* editor, bool undo)
{
    if (!editor)
        return;
    undo ? editor->UndoStep() : editor->RedoStep();
    // The same elements are shown again because the step may have changed the values the panel
    // displays.
    window.ShowPropertiesAndRedraw(window.GetCurrentPropertyElements());
    // ShowPropertiesAndRedraw skips its requests during a redraw hold; these are made regardless
    // of it.
    if (Tandrel::View2DBase* view = window.GetView2D())
        view->RequestRedraw();
    if (Tandrel::View3DBase* scene = window.GetScene3D()) {
        scene->RequestRedraw();
        if (Tandrel::AvatarWindowAction* tool = scene->GetCurrentAction())
            tool->ShowHandle(false);
    }
}

void TandrelLoom::OnEditUndo()
{
    UndoOrRedo(*this, ChooseEditor(*this, GetPatternEditor()), true);
}

void TandrelLoom::OnEditRedo()
{
    UndoOrRedo(*this, ChooseEditor(*this, GetPatternEditor()), false);
}

// A cast of a null editor gives null, so both branches are skipped when ChooseEditor finds none.
void TandrelLoom::OnEditCopy()
{
    Tandrel::Editor2D* editor = ChooseEditor(*this, GetPatternEditor());
    if (auto* sketch = dynamic_cast<Tandrel::SketchEditor*>(editor))
        sketch->Copy();
    else if (auto* patterns = dynamic_cast<Tandrel::PatternEditor*>(editor))
        patterns->CopySelection();
}

void TandrelLoom::OnEditCut()
{
    Tandrel::Editor2D* editor = ChooseEditor(*this, GetPatternEditor());
    if (auto* sketch = dynamic_cast<Tandrel::SketchEditor*>(editor)) {
        // The copy must come before the deletion, which removes the selection it is taken from.
        // The pattern branch keeps the same order.
        sketch->Copy();
        sketch->DeleteSelection();
        if (Tandrel::View3DBase* scene = GetScene3D())
            scene->RequestRedraw();
    } else if (auto* patterns = dynamic_cast<Tandrel::PatternEditor*>(editor)) {
        patterns->CopySelection();
        patterns->DeleteSelection();
    }
}

// Only prepares the paste: it stores the mirror flag, then enters the edit mode. The flag is set
// on each call, so a plain paste clears what an earlier mirror paste left. Sketches take the mode
// through the library, patterns through their editor.
static void StartPaste(TandrelLoom& window, Tandrel::Editor2D* editor, bool mirror)
{
    if (!editor)
        return;
    editor->SetMirrorPaste(mirror);
    if (dynamic_cast<Tandrel::SketchEditor*>(editor))
        Tandrel::Library::Instance().SetEditMode(17);
    else if (auto* patterns = dynamic_cast<Tandrel::PatternEditor*>(editor))
        patterns->SetEditMode(17);
    (void)window;
}

void TandrelLoom::OnEditPaste()
{
    StartPaste(*this, ChooseEditor(*this, GetPatternEditor()), false);
}

void TandrelLoom::OnEditMirrorpaste()
{
    StartPaste(*this, ChooseEditor(*this, GetPatternEditor()), true);
}

// The focus decides the course. Outside the 3D window the 2D host deletes at once; inside it the
// same host call does the deletion, but the cloth may be synchronised around it.
void TandrelLoom::OnDelete()
{
    QtView2D* host2D = m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr;
    QtView3D* host3D = m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
    QWidget* container3D = m_pAvatarDock ? m_pAvatarDock->widget() : nullptr;
    Tandrel::PatternEditor* editor = GetPatternEditor();
    // The focus may sit on the container itself or on a child of it, so both are tested. With no
    // focus widget at all, isAncestorOf returns false and the 2D course is taken.
    const bool focus3D = host3D && container3D
                         && (container3D->hasFocus() || container3D->isAncestorOf(QApplication::focusWidget()));
    if (!focus3D) {
        if (host2D)
            host2D->OnDeletePattern();
        return;
    }
    Tandrel::Library& library = Tandrel::Library::Instance();
    // Read before Synchronize is called, because the steps below depend on how the switch stood
    // when the command began.
    const bool synchronized = editor && editor->IsSyncOn();
    std::vector<Tandrel::ElementSelectionState> states;
    library.CollectSelectionStates(states);
    bool boardOrPlacement = false;
    for (const Tandrel::ElementSelectionState& state : states) {
        // A handle may give null, so the element is tested before its type is read.
        const Tandrel::Element* element = state.handle.Get();
        if (element && (element->GetType() == kTypeBoard || element->GetType() == kTypePlacement))
            boardOrPlacement = true;
    }
    // Deleting patterns from the 3D window first brings the cloth in step
    // with them, so the deletion's undo returns to a synchronised state.
    const bool synchronizeFirst = editor && !synchronized && !boardOrPlacement;
    if (synchronizeFirst)
        library.Synchronize(true, true);
    if (host2D)
        host2D->OnDeletePattern();
    // With sync off and one pattern selected, the order is synchronise, delete, push the undo
    // entry, switch sync off again. With a board also selected, only the deletion runs. The editor
    // can't be null here, as synchronizeFirst includes that test.
    if (synchronizeFirst) {
        editor->PushUndo(new Tandrel::UnReFunction(editor));
        editor->SetSyncOn(false);
    }
}
