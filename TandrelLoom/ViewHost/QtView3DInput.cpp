/*
 * Turns the Qt scene's mouse, wheel, key and drop events into calls on the sketch editor in sketch
 * mode, or on the 3D tools and the pattern editor otherwise. Mouse, wheel and key handlers first
 * let the base scene offer the event to its items, and stop if one accepted it. They then record
 * buttons and modifiers in ViewPointerState, which has to come before the binding checks, since
 * those take no event. GetMouseState() links a press to its release: slots 0, 1 and 2 stand for
 * left, middle and right, and slot 3 for a double click outside sketch mode. Handlers end by
 * asking for a redraw where something changed and refreshing the cursor.
 */
#include "QtView3D.h"

#include "HostPrompts.h"
#include "HostWindow.h"
#include "ViewDropData.h"
#include "ViewPointerState.h"

#include "Cloth/ClothController.h"
#include "Common/FileTable/FileTypes.h"
#include "Common/KeyBinding.h"
#include "Common/Utility.h"
#include "GuiBase/MainFrameBase.h"
#include "WindowTools/AvatarWindowAction.h"
#include "WindowTools/AvatarWindowPickingBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternMatMesh.h"
#include "Ingredient/Texture.h"
#include "Ingredient/ViewControlSettings.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Editor/SketchEditorPointer.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <QAction>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <cmath>

using namespace Tandrel;

namespace {

// The first three are compared with the modes of the library and the sketch editor, the last with
// the edit mode of the pattern editor. Each must stay equal to the number its owner uses, or the
// special cases below stop matching.
constexpr int kSketchSelectMode = 25;
constexpr int kSketchPasteMode = 17;
constexpr int kCommentMode = 24;
constexpr int kPrintTextureMode = 13;

vec2 ToVec3DInput(const QPointF& point)
{
    return vec2(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// A window position (y from the top) in the sketch's world: the view's
// screen plane through the sketch's own camera.
vec2 ToSketchWorld(SketchEditor& sketch, const vec2& scenePoint, int viewportHeight)
{
    // The flip comes before the truncation, so a fractional y rounds toward the bottom of the
    // window. With a viewport 600 high, the point (10.7, 20.4) becomes (10, 579): 600 - 20.4 is
    // 579.6, cut to 579, and not 600 - 20 = 580.
    return sketch.GetCamera().NormalizedToWorld2D(sketch.GetCamera().WindowToNormalized(
        std::trunc(scenePoint.x), std::trunc(static_cast<float>(viewportHeight) - scenePoint.y)));
}

}  // namespace

void QtView3D::RecordModifiers(Qt::KeyboardModifiers modifiers)
{
    ViewPointerState::RecordModifiers(modifiers);
}

// Handlers call this before they ask whether a binding matches. A press passes the one button that
// went down, a move passes all the buttons held.
void QtView3D::RecordPointerState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    ViewPointerState::Record(ViewPointerState::ButtonBits(buttons), modifiers);
}

// Takes no event, so the answer rests on state recorded earlier. A handler that asked before
// recording would get the answer for the previous event.
bool QtView3D::NavigationBindingMatches() const
{
    return MatchPanningBinding() || MatchRotationBinding() || MatchZoomBinding();
}

// --- mouse ---

void QtView3D::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The tools pick by drawing: into this window's context, whichever
    // window painted last.
    MakeViewContextCurrent();
    // Done before the base handler runs, so a click that an overlay item takes still moves the
    // focus to this view.
    if (MainFrameBase* frame = GetMainFrame())
        frame->FocusView3D();
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted())
        return;
    event->accept();
    RecordPointerState(event->button(), event->modifiers());
    // These flags tell mouseReleaseEvent that this view saw the press. They are set only after the
    // accepted check, so a press taken by an overlay item leaves them alone and its release is
    // dropped.
    std::array<uint8_t, 4>& flags = GetMouseState();
    if (event->button() == Qt::LeftButton)
        flags[0] = 1;
    else if (event->button() == Qt::MiddleButton)
        flags[1] = 1;
    else if (event->button() == Qt::RightButton)
        flags[2] = 1;
    const vec2 scenePoint = ToVec3DInput(event->scenePos());
    const vec2 screenPoint = ToVec3DInput(event->screenPos());
    Library& library = Library::Instance();
    if (library.GetApplicationMode() == kSketchMode) {
        // A select click with no sketch open starts one, except in select mode, where there is
        // nothing to draw. The active editor is read again afterwards so that this same press
        // already reaches the new sketch.
        if (library.GetActiveSketchEditor() == nullptr && IsSelectClick() && library.GetEditMode() != kSketchSelectMode &&
            m_window != nullptr)
            m_window->AddSketch();
        SketchEditor* sketch = library.GetActiveSketchEditor();
        // The popup binding counts only when no navigation binding matches as well. If both match,
        // the press goes to the camera branch below.
        if (sketch != nullptr && (IsSelectClick() || (MatchPopupMenuBinding() && !NavigationBindingMatches()))) {
            int32_t cursor = 0;
            SketchEditorPointer::OnMousePress(*sketch, static_cast<int32_t>(scenePoint.y),
                                              ToSketchWorld(*sketch, scenePoint, m_viewportHeight), cursor, false,
                                              screenPoint);
        } else if (NavigationBindingMatches()) {
            OnMousePress(scenePoint, screenPoint);
        }
    } else {
        PatternEditor* editor = library.FindPatternEditor();
        // Placing a print takes the press ahead of navigation and the current tool. The redraw is
        // left to EndPrintTexturePlacement, so a click that hits no cloth paints nothing and the
        // mode stays on for another try.
        if (editor != nullptr && editor->IsSyncOn() && editor->GetEditMode() == kPrintTextureMode) {
            PlacePrintTexture(event->scenePos());
            return;
        }
        // A press that starts a turn, pan or zoom of the camera shows
        // nothing until the pointer moves: painting it would make the first
        // frame of the turn wait for two paints.
        const bool movesCamera = NavigationBindingMatches() && !IsSelectClick();
        OnMousePress(scenePoint, screenPoint);
        // The tool asked for what its press changed; the press itself
        // shows in the window (a tool's handles) but leaves the scene.
        if (!movesCamera)
            RequestViewRedraw();
        UpdateCursor();
        return;
    }
    RequestRedraw();
    UpdateCursor();
}

// Picks the cloth under the click, asks for a size and creates the print there. A miss returns
// early and leaves the placement mode on; once a pattern is found, the mode ends whether or not a
// print was made.
void QtView3D::PlacePrintTexture(const QPointF& scenePos)
{
    auto* picking = dynamic_cast<AvatarWindowPickingBase*>(GetCurrentAction());
    if (picking == nullptr)
        return;
    Library& library = Library::Instance();
    PatternEditor* editor = library.FindPatternEditor();
    ClothController* cloth = library.GetClothController();
    Element* picked = cloth != nullptr ? picking->PickElement(ToVec3DInput(scenePos),
                                                              AvatarWindowPickingBase::kPickCloth, GetCamera())
                                       : nullptr;
    if (cloth == nullptr) {
        // The garment closed while the tool waited: nothing to place on.
        // The placement is cancelled as a finished one would end.
        EndPrintTexturePlacement(editor);
        return;
    }
    if (picked == nullptr)
        return;
    // The pick may return the pattern shape itself or the mesh that shows it. A mesh is mapped
    // back to its pattern, because the print is created on the shape.
    auto* shape = dynamic_cast<Shape2D*>(picked);
    if (shape == nullptr && dynamic_cast<PatternMatMesh*>(picked) != nullptr)
        shape = cloth->FindPatternByMatMesh(picked);
    if (shape == nullptr)
        return;
    // From here on there is no early return: EndPrintTexturePlacement must be reached, since it
    // starts the view timer again.
    MainFrameBase* frame = GetMainFrame();
    if (frame != nullptr)
        frame->StopViewTimer();
    float width = 1.0f;
    float height = 1.0f;
    {
        // The texture is loaded only to learn the picture's size in millimetres. The block ends
        // its life before the prompt opens, and just the two numbers are kept.
        const Texture texture(editor->GetPrintTextureImagePath(), QString(), 61, 19);
        const vec2 size = texture.GetSizeMm();
        width = size.x;
        height = size.y;
    }
    // The print is centred where the click met the cloth.
    vec2 centre;
    cloth->GetPatternPointAt(centre, ToVec3DInput(scenePos), *GetCamera(), shape);
    // Without a window, or when the prompt is declined, the condition fails and no print is made,
    // but the placement still ends below. The properties are shown only if the creation reports
    // success.
    if (m_window != nullptr &&
        m_window->GetPrompts().AskRectangleSize(DialogParent(), tr("Create Print Texture"), editor, &centre, true,
                                                width, height)) {
        if (editor->CreatePrintTexture(shape, editor->GetPrintTextureImagePath(), width, height, centre, true, 0) &&
            frame != nullptr)
            frame->ShowProperties(shape);
    }
    EndPrintTexturePlacement(editor);
}

// Shared end for finished and cancelled placements. It puts the timer, the pattern editor's mode,
// the interaction mode and the checked tool actions back together; leaving one out would let the
// menus and the active tool disagree. The editor may be null, and the view's own state is still
// reset then.
void QtView3D::EndPrintTexturePlacement(PatternEditor* editor)
{
    MainFrameBase* frame = GetMainFrame();
    if (frame != nullptr)
        frame->StartViewTimer();
    if (editor != nullptr)
        editor->SetEditMode(PatternEditor::ModeEditPattern);
    SetInteractionMode(kInteractionMoveObjects);
    if (frame != nullptr)
        frame->CheckPatternToolAction(PatternEditor::ModeEditPattern);
    SetChecked("action_InsertPrintTexture3D", false);
    RedrawBoth();
    UpdateCursor();
}

// Qt sends press, release, double click, release, so this event stands in for the second press. It
// has to set a flag of its own, or mouseReleaseEvent would take the last release for one whose
// press was never seen.
void QtView3D::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // The tools pick by drawing: into this window's context, whichever
    // window painted last.
    MakeViewContextCurrent();
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (event->isAccepted())
        return;
    event->accept();
    RecordPointerState(event->button(), event->modifiers());
    Library& library = Library::Instance();
    if (library.GetApplicationMode() != kSketchMode) {
        // Slot 3 is set instead of slot 0, which lets code that reads the flags tell a double
        // click from a plain press. The release check accepts either one for the left button.
        GetMouseState()[3] = 1;
        OnMousePress(ToVec3DInput(event->scenePos()), ToVec3DInput(event->screenPos()));
        return;
    }
    SketchEditor* sketch = library.GetActiveSketchEditor();
    if (sketch == nullptr)
        return;
    // In sketch mode the double click is marked as an ordinary left press. The sketch editor
    // learns the difference from the argument that is true here and false in mousePressEvent.
    GetMouseState()[0] = 1;
    if (IsSelectClick()) {
        const vec2 scenePoint = ToVec3DInput(event->scenePos());
        int32_t cursor = 0;
        SketchEditorPointer::OnMousePress(*sketch, static_cast<int32_t>(scenePoint.y),
                                          ToSketchWorld(*sketch, scenePoint, m_viewportHeight), cursor, true,
                                          ToVec3DInput(event->screenPos()));
    }
    RequestRedraw();
    UpdateCursor();
}

void QtView3D::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // The tools pick by drawing: into this window's context, whichever
    // window painted last.
    MakeViewContextCurrent();
    QGraphicsScene::mouseMoveEvent(event);
    if (event->isAccepted())
        return;
    event->accept();
    const QPointF position = event->scenePos();
    // Kept before m_lastMovePos is overwritten, because the sketch branch needs the old position
    // for its drag distance.
    const QPointF previous = m_lastMovePos;
    // An event at an unchanged position ends here, before any state is recorded or any tool is
    // called.
    if (std::abs(position.x() - previous.x()) <= 1e-12 && std::abs(position.y() - previous.y()) <= 1e-12)
        return;
    m_lastMovePos = position;
    RecordPointerState(event->buttons(), event->modifiers());
    Library& library = Library::Instance();
    // Navigation goes first in both modes, so a drag that turns, pans or zooms the camera never
    // reaches the sketch editor as a drawing move.
    if (NavigationBindingMatches()) {
        // The open sketch is completed before the camera moves.
        if (library.GetApplicationMode() == kSketchMode && m_window != nullptr)
            m_window->CompleteSketch();
        OnMouseMove(ToVec3DInput(position));
        UpdateCursor();
        return;
    }
    if (library.GetApplicationMode() == kSketchMode) {
        if (SketchEditor* sketch = library.GetActiveSketchEditor()) {
            // Both ends go through the same conversion, so their difference is a distance in the
            // sketch's world and follows its zoom. From (10, 20) to (13, 18) in a view 100 high,
            // the window points are (10, 80) and (13, 82): a step of 3 right and 2 up before the
            // camera is applied.
            const vec2 world = ToSketchWorld(*sketch, ToVec3DInput(position), m_viewportHeight);
            const vec2 before = ToSketchWorld(*sketch, ToVec3DInput(previous), m_viewportHeight);
            int32_t cursor = 0;
            // The editor's result decides on the redraw, so hovering that changes nothing costs no
            // paint.
            if (SketchEditorPointer::OnMouseMove(*sketch, static_cast<int32_t>(position.y()), world, world - before,
                                                 event->buttons() != Qt::NoButton, cursor))
                RequestRedraw();
        }
        UpdateCursor();
        return;
    }
    OnMouseMove(ToVec3DInput(position));
    UpdateCursor();
}

void QtView3D::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The tools pick by drawing: into this window's context, whichever
    // window painted last.
    MakeViewContextCurrent();
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->isAccepted())
        return;
    event->accept();
    std::array<uint8_t, 4>& flags = GetMouseState();
    const Qt::MouseButton button = event->button();
    // A release whose press this view did not see (an overlay item or
    // another widget took it) only resets the flags.
    if ((button == Qt::LeftButton && flags[0] == 0 && flags[3] == 0) ||
        (button == Qt::RightButton && flags[2] == 0) || (button == Qt::MiddleButton && flags[1] == 0)) {
        flags.fill(0);
        return;
    }
    Library& library = Library::Instance();
    const vec2 scenePoint = ToVec3DInput(event->scenePos());
    const vec2 screenPoint = ToVec3DInput(event->screenPos());
    if (library.GetApplicationMode() == kSketchMode) {
        if (SketchEditor* sketch = library.GetActiveSketchEditor()) {
            // The note is made at the release; the tool's own release then
            // starts over.
            if (sketch->GetMode() == kCommentMode && IsSelectClick())
                sketch->ReleaseCommentTool(static_cast<int>(scenePoint.x), static_cast<int>(scenePoint.y),
                                           m_viewportWidth, m_viewportHeight);
            SketchEditorPointer::OnMouseRelease(*sketch, ToSketchWorld(*sketch, scenePoint, m_viewportHeight),
                                                screenPoint);
            RequestRedraw();
        } else if (NavigationBindingMatches()) {
            OnMouseRelease(scenePoint, screenPoint);
        }
    } else {
        OnMouseRelease(scenePoint, screenPoint);
    }
    // Only the released button's flags are cleared, so another button still held keeps its mark.
    // Left clears both the press and the double-click slot.
    if (button == Qt::LeftButton) {
        flags[0] = 0;
        flags[3] = 0;
    } else if (button == Qt::MiddleButton) {
        flags[1] = 0;
    } else if (button == Qt::RightButton) {
        flags[2] = 0;
    }
    // Comes last, so the recorded buttons stay in place while the binding checks and tool releases
    // above run.
    ViewPointerState::ClearReleased(button, event->modifiers());
}

void QtView3D::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    QGraphicsScene::wheelEvent(event);
    if (event->isAccepted())
        return;
    event->accept();
    // A wheel event changes no button, so only the modifiers are recorded.
    RecordModifiers(event->modifiers());
    // As with a navigation drag, the open sketch is completed before the wheel is handled.
    if (Library::Instance().GetApplicationMode() == kSketchMode && m_window != nullptr)
        m_window->CompleteSketch();
    OnWheel(static_cast<float>(event->delta()));
}

// --- keys ---

void QtView3D::SelectAllSketchShapes()
{
    Library& library = Library::Instance();
    SketchEditor* sketch = library.GetActiveSketchEditor();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    library.UnselectAll();
    for (Shape2D* shape : sketch->GetShapes()) {
        if (shape != nullptr)
            shape->Select();
    }
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    if (!SelectionStatesEqual(before, after))
        sketch->PushUndo(new UnReSelection(sketch, std::move(before), std::move(after)));
}

// Works like SelectAllSketchShapes, but on the garment's patterns and with the pattern editor's
// undo. Without a garment the old selection is still cleared, and that clearing can be undone as
// well. Without an editor the selection changes with no undo step.
void QtView3D::SelectAllClothPatterns()
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    library.UnselectAll();
    if (ClothController* cloth = library.GetClothController()) {
        for (Pattern* pattern : cloth->GetPatterns()) {
            if (pattern != nullptr)
                pattern->Select();
        }
        // Brings the view's picked elements in line after the patterns were selected directly
        // rather than by a click.
        SyncPickedFromSelection();
    }
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    PatternEditor* editor = ViewPatternEditor();
    if (editor != nullptr && !SelectionStatesEqual(before, after))
        editor->PushUndo(new UnReSelection(editor, std::move(before), std::move(after)));
}

void QtView3D::keyPressEvent(QKeyEvent* event)
{
    QGraphicsScene::keyPressEvent(event);
    if (event->isAccepted())
        return;
    ViewPointerState::RecordKeyModifiers(*event, true);
    const int key = event->key();
    // Other flags, such as the keypad one, are masked off so that the exact comparisons below
    // hold. Ctrl+A then means Control with neither Shift nor Alt.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (key == Qt::Key_F1) {
        event->accept();
        DumpNextFrame();
        return;
    }
    Library& library = Library::Instance();
    if (library.GetApplicationMode() == kSketchMode) {
        SketchEditor* sketch = library.GetActiveSketchEditor();
        if (sketch == nullptr)
            return;
        switch (key) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            event->accept();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Y:
            event->accept();
            sketch->OnKeyPress(key);
            RequestRedraw();
            break;
        // One press undoes one level: it leaves paste mode for select mode, or else cancels a
        // leader being drawn, or else starts the current operation over.
        case Qt::Key_Escape:
            event->accept();
            if (sketch->GetMode() == kSketchPasteMode)
                library.SetEditMode(kSketchSelectMode);
            else if (sketch->IsDrawingLeader())
                sketch->CancelLeader();
            else
                sketch->StartOverOperation();
            RequestRedraw();
            break;
        case Qt::Key_A:
            if (modifiers == Qt::ControlModifier) {
                event->accept();
                SelectAllSketchShapes();
                RequestRedraw();
            }
            break;
        default:
            break;
        }
        UpdateCursor();
        return;
    }
    // A tool that handles the key does not end the method. The shared keys below still run, so
    // Escape reaches the tool first and then resets the action.
    if (AvatarWindowAction* tool = GetCurrentAction()) {
        if (tool->OnKeyPress(*event)) {
            event->accept();
            RedrawBoth();
        }
        RefreshToolCursor();
    }
    if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
        event->accept();
        SelectAllClothPatterns();
        RedrawBoth();
    } else if (key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Down) {
        event->accept();
        ClothController* cloth = library.GetClothController();
        // Left and Right step through list 1, Up and Down through list 0; Right and Up go forward.
        // Left, for example, steps list 1 backward.
        const int list = key == Qt::Key_Right || key == Qt::Key_Left ? 1 : 0;
        const bool forward = key == Qt::Key_Right || key == Qt::Key_Up;
        vec3 eye;
        vec3 target;
        // The camera moves only when the step succeeds, since eye and target are meant to be
        // filled by that call. The fixed up vector keeps the y axis upright in the new view.
        if (cloth != nullptr && GetCamera() != nullptr && cloth->StepFitRegion(list, forward, eye, target)) {
            GetCamera()->StartTransition(30, eye, target, vec3(0.0f, 1.0f, 0.0f));
            RequestRedraw();
        }
    } else if (key == Qt::Key_D && modifiers == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
        event->accept();
    } else if (key == Qt::Key_T && modifiers == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
        if (MainFrameBase* frame = library.GetMainFrame())
            frame->OpenAccFileMaker();
        event->accept();
    } else if (key == Qt::Key_Escape) {
        event->accept();
        // The 3D action is reset before the pattern editor cancels its own operation, and both
        // windows are redrawn because each may have been showing part of it.
        ResetAction();
        if (PatternEditor* editor = library.FindPatternEditor())
            editor->CancelOperation();
        RedrawBoth();
    }
    UpdateCursor();
}

void QtView3D::keyReleaseEvent(QKeyEvent* event)
{
    QGraphicsScene::keyReleaseEvent(event);
    if (event->isAccepted())
        return;
    ViewPointerState::RecordKeyModifiers(*event, false);
    const int key = event->key();
    const bool arrowOrModifier = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
                                 key == Qt::Key_Right || key == Qt::Key_Control || key == Qt::Key_Shift;
    Library& library = Library::Instance();
    if (library.GetApplicationMode() == kSketchMode) {
        SketchEditor* sketch = library.GetActiveSketchEditor();
        if (sketch == nullptr)
            return;
        if (arrowOrModifier) {
            event->accept();
            sketch->OnKeyRelease(key);
            RequestRedraw();
        }
        UpdateCursor();
        return;
    }
    PatternEditor* editor = library.FindPatternEditor();
    // In the two sewing modes a Shift release belongs to the pattern editor, and the return keeps
    // it from the current 3D tool.
    if (editor != nullptr && key == Qt::Key_Shift &&
        (editor->GetEditMode() == PatternEditor::ModeSegmentSewing ||
         editor->GetEditMode() == PatternEditor::ModeFreeSewing)) {
        event->accept();
        editor->OnKeyRelease(Qt::Key_Shift);
        RequestRedraw();
        UpdateCursor();
        return;
    }
    if (AvatarWindowAction* tool = GetCurrentAction()) {
        tool->OnKeyRelease(*event);
        RequestRedraw();
        RefreshToolCursor();
    }
    UpdateCursor();
}

// --- drops ---

void QtView3D::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Any drag is let in, here and in dragMoveEvent. The base scene would accept only over items
    // that take drops, and the cloth is found by picking; what can land is decided in dropEvent.
    event->acceptProposedAction();
}

void QtView3D::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->acceptProposedAction();
}

void QtView3D::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
}

void QtView3D::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    Library& library = Library::Instance();
    if (ViewDropData::IsBlocked()) {
        event->ignore();
        return;
    }
    const ViewDropData drop = ViewDropData::Read(event->mimeData());
    // Must come before PickForDrop, which draws into the current context in order to pick.
    MakeViewContextCurrent();
    Element* picked = PickForDrop(static_cast<float>(event->scenePos().x()), static_cast<float>(event->scenePos().y()));
    const bool onPrintTexture = dynamic_cast<PrintTexture*>(picked) != nullptr;
    auto* pattern = dynamic_cast<Pattern*>(picked);
    PatternEditor* editor = library.FindPatternEditor();
    MainFrameBase* frame = GetMainFrame();
    if (drop.kind == ViewDropData::Kind::File) {
        const QString extension = drop.Extension();
        // The order of the tests matters: fabric files and pictures are applied to the pattern
        // under the pointer, and only other loadable types are opened through the frame. A picture
        // dropped beside the cloth is therefore not opened as a document.
        if (drop.IsFabricFile()) {
            if (onPrintTexture) {
                event->ignore();
                return;
            }
            if (pattern != nullptr && editor != nullptr) {
                editor->LoadFabricFileToSelectedSiblings(pattern, drop.path);
                RedrawBoth();
            }
        } else if (ViewDropData::IsPictureFile(drop.path)) {
            if (pattern != nullptr) {
                library.LoadTextureToSelectedFabrics(pattern, drop.path, 0);
                RedrawBoth();
            }
        } else if (Tandrel::IsLoadableFileExtension(extension) && frame != nullptr) {
            frame->OpenFile(drop.path);
        }
    } else if (drop.kind == ViewDropData::Kind::FabricIndex) {
        if (onPrintTexture) {
            event->ignore();
            return;
        }
        // An index past the end assigns nothing: with 5 fabrics, 4 is the last one accepted.
        if (drop.fabricIndex < library.GetFabricCount() && pattern != nullptr && editor != nullptr) {
            editor->AssignFabricToSelectedSiblings(pattern, library.GetFabric(drop.fabricIndex));
            RedrawBoth();
        }
    } else if (event->mimeData() != nullptr && (event->mimeData()->hasUrls() || event->mimeData()->hasHtml())) {
        // A URL that is no local file, or another program's HTML: nothing
        // to open, and nothing accepted.
        event->ignore();
        return;
    }
    // A handled kind of drop comes here even if it hit no pattern, so the fabric list is reloaded
    // and the drop accepted in that case too. Refused drops have already returned.
    if (frame != nullptr)
        frame->ReloadFabrics();
    event->acceptProposedAction();
}
