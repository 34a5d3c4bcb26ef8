/*
 * Turns the scene's mouse, wheel and key events into calls on the pattern editor and runs the
 * prompts that some presses and keys open. Presses, moves, releases, the wheel and key presses go
 * to QGraphicsScene first and are handled here only if nothing there accepted them. Button and
 * modifier state is recorded before the editor is called, since the library state is what the
 * popup binding and later steps consult. A press flows through TypedMoveOfDraggedShape, the editor
 * and PressAfterEditor; a release may finish a drawn shape or open a context menu. When a prompt
 * swallows a release, m_pressEndedByDialog links the press to the later events.
 */
#include "QtView2D.h"

#include "HostPrompts.h"
#include "HostWindow.h"
#include "ViewPointerState.h"

#include "Cloth/ClothController.h"
#include "Common/KeyBinding.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternWindowAction.h"
#include "Ingredient/Texture.h"
#include "Math/mat3.h"
#include "Ingredient/ViewControlSettings.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>

#include <cmath>
#include <utility>

using namespace Tandrel;

namespace {

vec2 ToVec(const QPointF& point)
{
    return vec2(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// The arrows nudge the selection; Shift and Control constrain a drag.
bool IsNudgeOrModifierKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Control || key == Qt::Key_Shift;
}

// The cloth-vertex tools of the pattern window.
bool IsClothVertexTool(int mode)
{
    // Relies on the order of the enumerators: a mode declared between these two counts as a
    // cloth-vertex tool and gets the key events through ClothVertexTool.
    return mode >= PatternEditor::ModeBoxSelectClothVertices && mode <= PatternEditor::ModeLassoPinClothVertices;
}

// The tools whose shape is complete when the button is released, which FinishDrawnShape then
// creates. The polygon tools are left out, so a release does not finish their drawing.
bool IsShapeTool(int mode)
{
    return mode == PatternEditor::ModeCreateRectangle || mode == PatternEditor::ModeCreateDart ||
           mode == PatternEditor::ModeCreateInnerRectangle || mode == PatternEditor::ModeCreateCircle ||
           mode == PatternEditor::ModeCreateInnerCircle;
}

}  // namespace

void QtView2D::RecordState(int buttons, Qt::KeyboardModifiers modifiers)
{
    ViewPointerState::Record(buttons, modifiers);
}

// Prefers the pattern dock, then the window's general dialog parent. Without a window the result
// is null.
QWidget* QtView2D::DialogParent() const
{
    if (m_window == nullptr)
        return nullptr;
    QWidget* dock = m_window->GetPatternDock();
    return dock != nullptr ? dock : m_window->GetDialogParent();
}

void QtView2D::StopTimer()
{
    if (GetMainFrame() != nullptr)
        GetMainFrame()->StopViewTimer();
}

void QtView2D::StartTimer()
{
    if (GetMainFrame() != nullptr)
        GetMainFrame()->StartViewTimer();
}

// Returns false for a cancelled prompt and also when there is no window, so callers treat both as
// a refusal. The timer starts again in either case.
bool QtView2D::AskWithTimerStopped(const std::function<bool(HostPrompts&)>& ask)
{
    StopTimer();
    const bool accepted = m_window != nullptr && ask(m_window->GetPrompts());
    StartTimer();
    return accepted;
}

// For prompts opened while a mouse button is down. The press is ended after a refusal too, because
// the dialog has taken the release either way.
bool QtView2D::AskAfterPress(const std::function<bool(HostPrompts&)>& ask)
{
    const bool accepted = AskWithTimerStopped(ask);
    EndPressTakenByDialog();
    return accepted;
}

void QtView2D::EndPressTakenByDialog()
{
    // A modal dialog opened by a press takes the releases of its buttons:
    // the window never sees them. The press ends here, or the editor would
    // go on seeing a drag and refuse undo until the pointer next crossed
    // the window. A release that still comes ends nothing more.
    m_heldButtons = 0;
    Library::Instance().SetCurrentMouseButtons(0);
    if (PatternEditor* editor = GetEditor()) {
        editor->SetSelectButtonDown(false);
        editor->SetPanButtonDown(false);
        editor->SetPopupButtonDown(false);
    }
    // mouseReleaseEvent reads this flag and drops releases that arrive late; the next press clears
    // it.
    m_pressEndedByDialog = true;
}

void QtView2D::RecordPressState(const QGraphicsSceneMouseEvent& event)
{
    // buttons() holds all buttons that are down, while button() below is the one that caused this
    // event.
    m_heldButtons = ViewPointerState::ButtonBits(event.buttons());
    RecordState(ViewPointerState::ButtonBits(event.button()), event.modifiers());
    // Read back after RecordState, so that it includes the new button. mouseReleaseEvent compares
    // against it to tell whether the same combination is being let go.
    m_pressButtons = Library::Instance().GetCurrentMouseButtons();
}

void QtView2D::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (GetMainFrame() != nullptr)
        GetMainFrame()->FocusView2D();
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted() || GetEditor() == nullptr)
        return;
    event->accept();
    m_pressEndedByDialog = false;
    RecordPressState(*event);
    // Has to run before the editor sees the press: it uses the press position and snap offset of
    // the drag already under way. If it takes the press, it leaves no buttons recorded for the
    // editor.
    TypedMoveOfDraggedShape();
    const QPointF scenePos = event->scenePos();
    vec2 world = ToWorld(scenePos, true);
    // Scene y grows downward and the editor's view y upward: with a view height of 600, a scene y
    // of 100 becomes 500.
    const auto viewY = static_cast<int32_t>(m_viewHeight - scenePos.y());
    GetEditor()->OnMousePress(viewY, world, m_cursorKind, false, ToVec(event->screenPos()));
    PressAfterEditor(event->button(), world);
    UpdateCursor();
    RedrawBoth();
}

// Lets the user type the distance of a drag in progress, by a press that matches the popup binding
// or by F1. When one of the conditions fails it changes nothing and the press goes on as usual.
void QtView2D::TypedMoveOfDraggedShape()
{
    PatternEditor* editor = GetEditor();
    if (!editor->CanDragPickedShape() || !editor->IsDragStarted() || !MatchPopupMenuBinding())
        return;
    Library& library = Library::Instance();
    // Where the drag has taken the pointer, with the snap the preview made.
    const vec2 offset = editor->GetSnappingActive() ? editor->GetSnapOffset() : editor->GetMousePosition() - editor->GetPressPosition();
    const float dragged = offset.Length();
    // Starts at the dragged length, so the prompt offers what the preview shows.
    float distance = dragged;
    const bool shift = (library.GetCurrentModifierKeys() & ViewControlSettings::kShiftMask) != 0;
    const int mode = editor->GetEditMode();
    // The test for a positive length also protects the division below. An offset of (30, 40) has
    // length 50 and direction (0.6, 0.8); typing 100 moves the selection by 100 along that
    // direction. A drag of zero length opens no prompt and only starts the operation over.
    if (dragged > 0.0f && AskAfterPress([&](HostPrompts& prompts) {
            return prompts.AskDistance(DialogParent(), 0.0f, distance, mode, shift);
        }))
        editor->MoveSelectionByDistance(offset * (1.0f / dragged), distance, dragged);
    editor->StartOverOperation();
    // The editor then sees a press without buttons, which starts nothing.
    library.SetCurrentMouseButtons(0);
    library.SetCurrentModifierKeys(0);
}

// Shared by the add-point tool and OnSplitLineByPopupMenu. It does not end a press, since the menu
// command has none; PressAfterEditor does that itself.
void QtView2D::SplitPickedLineWithPrompt(Shape2D* shape)
{
    Line* line = shape->GetPickedLine();
    if (line == nullptr)
        return;
    float before = -1.0f;
    float after = -1.0f;
    shape->GetPickedLineSplitLengths(before, after);
    // Kept to tell a typed length from one accepted as offered, because the prompt writes into
    // before and after.
    const float offered = before;
    if (!AskWithTimerStopped(
            [&](HostPrompts& prompts) { return prompts.AskLineLengths(DialogParent(), GetEditor(), before, after); }))
        return;
    // Lengths other than those offered move the split point along the line;
    // otherwise the line splits where it was picked.
    mat3 world;
    shape->GetWorldMatrix(world);
    // Measured with the shape's world matrix, so a scaled shape is compared at its placed size.
    const float length = line->GetLength(world);
    // Typing 50 on a line of length 200 evaluates the line at 0.25. A value at or beyond either
    // end, or within 1e-4 of the offer, leaves the picked split point in place.
    if (std::abs(before - offered) > 1e-4f && before > 0.0f && before < length) {
        vec2 point;
        line->Evaluate(point, before / length);
        // Replaces the whole list, so the line is split at this one point only.
        shape->GetSplitPositions() = {point};
    }
    GetEditor()->SplitLineAtCurvePoints(shape);
}

// Returns true when the press belonged to the seam length prompt, even if the prompt was cancelled
// or there was no length to offer. PressAfterEditor then does nothing more with it.
bool QtView2D::TypedSeamLength()
{
    PatternEditor* editor = GetEditor();
    const int mode = editor->GetEditMode();
    if ((mode != PatternEditor::ModeFreeSewing && mode != PatternEditor::ModeEditSewing) ||
        !editor->CanEnterSeamLength() || !MatchPopupMenuBinding())
        return false;
    Library& library = Library::Instance();
    float current = 0.0f;
    float edited = 0.0f;
    vec2 point;
    const bool available = editor->GetSeamLengthDialogValues(current, edited, point);
    if (available && current > 0.0f) {
        const bool editing = mode == PatternEditor::ModeEditSewing;
        // Editing offers the edited length and shows the change: from 120 to 150 it passes 150 and
        // 30. Free sewing passes the current length for both.
        float length = editing ? edited : current;
        const float distance = editing ? edited - current : current;
        // Not const, because the prompt can change it; free sewing uses the state it has when the
        // prompt closes.
        bool shift = (library.GetCurrentModifierKeys() & ViewControlSettings::kShiftMask) != 0;
        if (AskWithTimerStopped([&](HostPrompts& prompts) {
                return prompts.AskSeamLength(DialogParent(), length, distance, mode, shift);
            })) {
            if (editing)
                editor->SetEditedSeamLineLength(point, length);
            else
                editor->SetFreeSeamLineLength(point, length, shift);
            // Shift let go while the prompt was open ends many-to-one sewing
            // as its release in the window would have.
            if (!shift)
                editor->OnKeyRelease(Qt::Key_Shift);
        }
    }
    // Shift alone keeps many-to-one sewing going; free sewing keeps its
    // clicks for the next side.
    if (library.GetCurrentModifierKeys() != ViewControlSettings::kShiftMask && mode != PatternEditor::ModeFreeSewing) {
        // Only ModeEditSewing gets here. The recorded buttons and keys are cleared even when there
        // was no seam length to offer.
        if (available)
            editor->StartOverOperation();
        library.SetCurrentMouseButtons(0);
        library.SetCurrentModifierKeys(0);
    }
    return true;
}

// Runs after the editor's own press handling, so the edit mode and picked shape read here are
// those the press left behind. The first matching case takes the press; right presses that no
// earlier case claims go to PressScaleDialogs.
void QtView2D::PressAfterEditor(Qt::MouseButton button, const vec2& world)
{
    PatternEditor* editor = GetEditor();
    const int mode = editor->GetEditMode();
    if (TypedSeamLength())
        return;
    if (editor->IsBarePopupInEditSewing()) {
        editor->StartOverOperation();
    } else if (mode == PatternEditor::ModeInsertMemo && button == Qt::LeftButton) {
        // The reach of the pick is four pixels converted to world length, so it stays the same on
        // the screen at any zoom. The cast gives null both for a miss and for an element that is
        // not a shape, and the press then ends here.
        Shape2D* shape = dynamic_cast<Shape2D*>(
            editor->Pick(world, editor->GetCamera().PixelsToWorldLength(4), false, 20, &editor->GetCamera()));
        if (shape == nullptr)
            return;
        QString text;
        if (AskAfterPress([&text](HostPrompts& prompts) { return prompts.AskMemoText(text); })) {
            // The memo gets its position in the shape's own coordinates, so the pressed world
            // point is taken through the inverse matrix first.
            mat3 inverse;
            shape->GetInverseWorldMatrix(inverse);
            editor->AddMemo(shape, text, inverse.TransformPoint2D(world));
        }
    } else if (mode == PatternEditor::ModeInsertPrintTexture && button == Qt::LeftButton) {
        Shape2D* shape = dynamic_cast<Shape2D*>(
            editor->Pick(world, editor->GetCamera().PixelsToWorldLength(4), false, 21, &editor->GetCamera()));
        if (shape == nullptr)
            return;
        vec2 size;
        {
            // Loaded only to read the size of the image, which the prompt then offers. The inner
            // block releases it before the dialog opens.
            const Texture texture(editor->GetPrintTextureImagePath(), QString(), 61, 19);
            size = texture.GetSizeMm();
        }
        // A press on one of the shape's points places no print.
        if (size.x > 0.0f && size.y > 0.0f && shape->GetPickedPoint() == nullptr &&
            AskAfterPress([&](HostPrompts& prompts) {
                return prompts.AskRectangleSize(DialogParent(), tr("Create Print Texture"), editor, nullptr, true,
                                                size.x, size.y);
            }) &&
            editor->CreatePrintTexture(shape, editor->GetPrintTextureImagePath(), size.x, size.y, vec2(), false, 0) &&
            GetMainFrame() != nullptr)
            GetMainFrame()->ShowProperties(shape);
        // The tool serves one press on a shape: after a placed, cancelled or refused print the
        // editor returns to ModeEditPattern. A press beside all shapes returned earlier and keeps
        // the tool. The toolbar is told as well, so that its checked action matches the mode.
        editor->SetEditMode(PatternEditor::ModeEditPattern);
        if (GetMainFrame() != nullptr)
            GetMainFrame()->CheckPatternToolAction(PatternEditor::ModeEditPattern);
    } else if (mode == PatternEditor::ModeAddPoint && editor->GetPickedShape() != nullptr) {
        Shape2D* shape = editor->GetPickedShape();
        if (button == Qt::RightButton && shape->GetPickedLine() != nullptr) {
            // A split preview left from before must not stand in for the
            // lengths typed now.
            shape->GetSplitPositions().clear();
            shape->SetSplitLabelMode(false);
            SplitPickedLineWithPrompt(shape);
            // Needed here because SplitPickedLineWithPrompt leaves the press open.
            EndPressTakenByDialog();
        }
        // Applies to any button, and to a cancelled prompt as well.
        editor->StartOverOperation();
    } else if (button == Qt::RightButton) {
        PressScaleDialogs();
    }
}

// Typed scaling, for a right press while a handle of the transform box or of the texture is being
// dragged. In other modes it does nothing.
void QtView2D::PressScaleDialogs()
{
    PatternEditor* editor = GetEditor();
    const int mode = editor->GetEditMode();
    if (mode == PatternEditor::ModeTransformShape && editor->HasTransformBox() && editor->IsDragStarted()) {
        // Only handles 2 to 10 scale the selection. With any other the press returns here and the
        // drag goes on.
        const int handle = editor->GetPickedHandlePosition();
        if (handle < 2 || handle > 10)
            return;
        vec2 percent;
        vec2 size;
        editor->GetHandleScaleStatus(percent, size);
        if (AskAfterPress([&](HostPrompts& prompts) {
                // The prompt works in percent and the editor in factors: 150 typed for x becomes
                // 1.5.
                return prompts.AskScalePercent(DialogParent(), editor, false, size, percent.x, percent.y);
            }))
            editor->ScaleSelection(handle, vec2(percent.x / 100.0f, percent.y / 100.0f));
        editor->StartOverOperation();
    } else if (mode == PatternEditor::ModeEditTexture && editor->GetPickedShape() != nullptr && editor->IsDragStarted() &&
               editor->GetTextureEdit().GetPicked() <= 7) {
        Shape2D* owner = editor->FindPickedShapeOwner();
        if (owner == nullptr)
            return;
        vec2 percent;
        vec2 size;
        editor->GetTextureScalePercent(owner, percent, size);
        if (AskAfterPress([&](HostPrompts& prompts) {
                return prompts.AskScalePercent(DialogParent(), editor, true, size, percent.x, percent.y);
            })) {
            // The scale is applied first and committed second; a refusal below skips the commit.
            editor->ScaleTexture(owner, vec2(percent.x / 100.0f, percent.y / 100.0f));
            editor->CommitTextureScale(owner);
        } else {
            // The drag's preview goes back to the size the press found.
            editor->ScaleTexture(owner, vec2(1.0f, 1.0f));
        }
        editor->StartOverOperation();
    }
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so the buttons
// are recorded here too. The editor gets true as its double-click argument, and no prompts follow.
void QtView2D::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (event->isAccepted() || GetEditor() == nullptr)
        return;
    event->accept();
    RecordPressState(*event);
    const QPointF scenePos = event->scenePos();
    vec2 world = ToWorld(scenePos, true);
    GetEditor()->OnMousePress(static_cast<int32_t>(m_viewHeight - scenePos.y()), world, m_cursorKind, true,
                           ToVec(event->screenPos()));
    UpdateCursor();
    RedrawBoth();
}

void QtView2D::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseMoveEvent(event);
    if (event->isAccepted() || GetEditor() == nullptr)
        return;
    event->accept();
    const QPointF position = event->scenePos();
    // Repeated events at the same position are dropped before any state changes.
    if (std::abs(position.x() - m_lastMovePos.x()) <= 1e-12 && std::abs(position.y() - m_lastMovePos.y()) <= 1e-12)
        return;
    // An x below -1.0e29 marks that there is no earlier position. The first move then has a delta
    // of zero instead of an enormous one.
    const QPointF last = m_lastMovePos.x() < -1.0e29 ? position : m_lastMovePos;
    m_lastMovePos = position;
    // Taken afresh from each move, so a button whose release the window never saw stops counting
    // as held.
    m_heldButtons = ViewPointerState::ButtonBits(event->buttons());
    RecordState(m_heldButtons, event->modifiers());
    const vec2 world = ToWorld(position, false);
    // Both points are converted with the same ToWorld setting, so the difference is the pointer's
    // movement alone.
    const vec2 delta = world - ToWorld(last, false);
    if (GetEditor()->OnMouseMove(static_cast<int32_t>(m_viewHeight - position.y()), world, delta, m_heldButtons != 0,
                              m_cursorKind))
        RequestRedraw();
    UpdateCursor();
}

// Returns false only when a size prompt was refused; the operation has then been started over and
// redrawn already. True lets the release go on, also for other tools and when nothing was drawn.
bool QtView2D::FinishDrawnShape(int mode)
{
    PatternEditor* editor = GetEditor();
    if (!IsShapeTool(mode) || editor->GetDrawnPoints().empty())
        return true;
    const vec2 centre = editor->GetPressPosition();
    const vec2 d = editor->GetMousePosition() - centre;
    // One short side is enough: a drag of 200 by 0.5 counts as a click, since it would give a
    // rectangle or dart without usable area. The circle tools use their own test on the length.
    const bool click = std::abs(d.x) <= 1.0f || std::abs(d.y) <= 1.0f;
    // Copied, because the points may be replaced below while the editor's own list is still needed
    // for the inner circle's anchor.
    std::vector<vec2> points = editor->GetDrawnPoints();
    std::vector<int32_t> kinds = editor->GetDrawnPointKinds();
    HostPrompts* prompts = m_window != nullptr ? &m_window->GetPrompts() : nullptr;
    // Stays true when the drag already gave the size and no prompt was opened.
    bool accepted = true;
    const auto ask = [this, &accepted](const auto& prompt) {
        StopTimer();
        accepted = prompt();
        StartTimer();
    };
    if (mode == PatternEditor::ModeCreateRectangle || mode == PatternEditor::ModeCreateInnerRectangle) {
        if (click) {
            float width = mode == PatternEditor::ModeCreateRectangle ? 500.0f : 100.0f;
            float height = width;
            ask([&] {
                return prompts != nullptr &&
                       prompts->AskRectangleSize(DialogParent(), QString(), editor, nullptr, false, width, height);
            });
            // The press is the centre of the rectangle. At (100, 100) with 500 by 500 the corners
            // run from (-150, -150) to (350, 350), counter-clockwise with y upward.
            points = {vec2(centre.x - width / 2, centre.y - height / 2), vec2(centre.x + width / 2, centre.y - height / 2),
                      vec2(centre.x + width / 2, centre.y + height / 2), vec2(centre.x - width / 2, centre.y + height / 2)};
            // Each point needs an entry in kinds, so the list is resized along with the points.
            kinds.assign(points.size(), 0);
        }
    } else if (mode == PatternEditor::ModeCreateDart) {
        if (click) {
            float up = 0.0f;
            float left = 0.0f;
            float down = 0.0f;
            float right = 0.0f;
            ask([&] {
                return prompts != nullptr && prompts->AskDartSize(DialogParent(), editor, up, left, down, right);
            });
            // Top, left, bottom, right: the same turning direction as the rectangle, with the
            // press as the crossing point of the two axes.
            points = {vec2(centre.x, centre.y + up), vec2(centre.x - left, centre.y), vec2(centre.x, centre.y - down),
                      vec2(centre.x + right, centre.y)};
            kinds.assign(points.size(), 0);
        }
    } else {
        // The drag length is the radius: (3, 4) gives 5. A level drag of 40 is therefore a circle
        // of radius 40, although click is true for it.
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        float radius = length;
        if (length <= 2.0f) {
            // The offered value is a diameter, halved below: 20 becomes a radius of 10.
            float diameter = mode == PatternEditor::ModeCreateCircle ? 20.0f : 5.0f;
            ask([&] { return prompts != nullptr && prompts->AskCircleDiameter(DialogParent(), editor, diameter); });
            radius = diameter / 2.0f;
        }
        // The outline is built anew for dragged circles too, not taken from the preview points.
        points.clear();
        kinds.clear();
        MakeCirclePoints(centre, radius, points, kinds);
    }
    if (!accepted) {
        editor->StartOverOperation();
        RedrawBoth();
        return false;
    }
    if (mode == PatternEditor::ModeCreateRectangle || mode == PatternEditor::ModeCreateCircle) {
        editor->CreateDrawnPattern(points, kinds);
    } else {
        // For the inner circle the anchor is the first point of the preview, because points now
        // holds the rebuilt outline. It has to be read before the operation starts over.
        const vec2 anchor = mode == PatternEditor::ModeCreateInnerCircle ? editor->GetDrawnPoints().front() : points.front();
        editor->CreateDrawnInnerShape(anchor, points, kinds, mode == PatternEditor::ModeCreateDart);
    }
    editor->StartOverOperation();
    return true;
}

void QtView2D::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->isAccepted() || GetEditor() == nullptr)
        return;
    event->accept();
    m_heldButtons = ViewPointerState::ButtonBits(event->buttons());
    if (m_pressEndedByDialog) {
        ViewPointerState::ClearReleased(event->button(), event->modifiers());
        // Stays set until the last button is up. If left and right were down, the release of the
        // right one is dropped and the flag remains; the release of the left one is dropped too
        // and clears it.
        m_pressEndedByDialog = m_heldButtons != 0;
        return;
    }
    const vec2 world = ToWorld(event->scenePos(), true);
    // Read before the editor handles the release, so FinishDrawnShape gets the tool the shape was
    // drawn with even if the release changes the mode.
    const int mode = GetEditor()->GetEditMode();
    // Zero means no context menu; other values choose one in OpenContextMenu.
    const int32_t code = GetEditor()->OnMouseRelease(world);
    if (!FinishDrawnShape(mode))
        return;
    RedrawBoth();
    Library& library = Library::Instance();
    if (code != 0) {
        UpdateCursor();
        // A release that ends another combination of buttons than the
        // press opens nothing.
        if (MatchPopupMenuBinding() && (ViewPointerState::ButtonBits(event->buttons()) | library.GetCurrentMouseButtons()) == m_pressButtons)
            OpenContextMenu(code, event->screenPos(), world);
    }
    // Comes after the menu test, which needs the released button still recorded: after a lone
    // right press nothing is held any more, and the match with m_pressButtons rests on the
    // library's state.
    ViewPointerState::ClearReleased(event->button(), event->modifiers());
}

void QtView2D::OpenContextMenu(int code, const QPointF& screenPos, vec2 world)
{
    if (GetMainFrame() == nullptr)
        return;
    const int x = static_cast<int>(screenPos.x());
    const int y = static_cast<int>(screenPos.y());
    if (code == PatternEditor::kMenuPattern) {
        // The pattern menu also receives the world position. The pointer refers to this function's
        // own copy, which lasts only until the call returns.
        GetMainFrame()->PopupView2DPatternMenu(x, y, &world);
        return;
    }
    using Popup = void (MainFrameBase::*)(int, int);
    // The codes have to agree with those the editor returns from OnMouseRelease. Each appears
    // once, so at most one menu opens, and a code not in the table opens none.
    static constexpr std::pair<int, Popup> kMenus[] = {
        {1, &MainFrameBase::PopupView2DMenu},          {18, &MainFrameBase::PopupPointMenu},
        {19, &MainFrameBase::PopupLineMenu},           {20, &MainFrameBase::PopupView2DSeamMenu},
        {26, &MainFrameBase::PopupConnectedSeamsMenu}, {27, &MainFrameBase::PopupStitchesMenu},
        {28, &MainFrameBase::PopupStitchMenu},         {30, &MainFrameBase::PopupTraceMenu},
    };
    for (const auto& [menuCode, popup] : kMenus) {
        if (menuCode == code)
            (GetMainFrame()->*popup)(x, y);
    }
}

void QtView2D::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    QGraphicsScene::wheelEvent(event);
    if (event->isAccepted())
        return;
    event->accept();
    ViewPointerState::RecordModifiers(event->modifiers());
    const QPointF position = event->scenePos();
    // Passes view coordinates with y upward, not world coordinates. The delta is positive when the
    // wheel turns away from the user.
    GetEditor()->ZoomAtPointer(event->delta(), vec2(static_cast<float>(position.x()),
                                                 static_cast<float>(m_viewHeight - position.y())));
    m_cursorKind = 2;
    RequestRedraw();
    UpdateCursor();
}

// Null without an editor or while another kind of tool is active, so the key handlers can use the
// result as their test.
PatternWindowAction* QtView2D::ClothVertexTool() const
{
    return GetEditor() != nullptr && IsClothVertexTool(GetEditor()->GetEditMode()) ? GetEditor()->GetAction() : nullptr;
}

void QtView2D::SelectAllWithUndo()
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    // Taken before the selection is cleared, since undo has to bring this state back.
    library.CollectSelectionStates(before);
    library.UnselectAll();
    const int mode = GetEditor()->GetEditMode();
    // The sewing tools work on seams: all of them is every seam line pair.
    if (mode == PatternEditor::ModeSegmentSewing || mode == PatternEditor::ModeFreeSewing ||
        mode == PatternEditor::ModeEditSewing) {
        for (SeamLinePair* pair : GetEditor()->GetSeamLinePairs()) {
            if (pair != nullptr)
                pair->Select();
        }
    } else {
        for (Pattern* pattern : GetEditor()->CollectPatterns())
            pattern->Select();
    }
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // Compared before the vectors are moved away. Selecting all when everything is already
    // selected leaves no undo step.
    if (!SelectionStatesEqual(before, after))
        GetEditor()->PushUndo(new UnReSelection(GetEditor(), std::move(before), std::move(after)));
}

void QtView2D::keyPressEvent(QKeyEvent* event)
{
    QGraphicsScene::keyPressEvent(event);
    if (event->isAccepted())
        return;
    Library& library = Library::Instance();
    // Recorded first, so the cloth-vertex tool below already sees the modifier that this key press
    // adds.
    ViewPointerState::RecordKeyModifiers(*event, true);
    if (PatternWindowAction* tool = ClothVertexTool())
        tool->OnKeyPress(library.GetCurrentModifierKeys(), m_cursorKind);
    const int key = event->key();
    // Masks out other flags such as the keypad one, which would make the exact comparisons below
    // fail.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
        event->accept();
        // Not while a drag or a drawing is under way.
        if (!GetEditor()->IsDragInProgress() && GetEditor()->GetDrawnPoints().empty()) {
            SelectAllWithUndo();
            RedrawBoth();
        }
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        event->accept();
        OnDeletePattern();
    } else if (IsNudgeOrModifierKey(key) || key == Qt::Key_Y || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        GetEditor()->OnKeyPress(key);
        RequestRedraw();
    } else if (key == Qt::Key_Escape) {
        event->accept();
        GetEditor()->CancelOperation();
        RequestRedraw();
    } else if (key == Qt::Key_Q) {
        event->accept();
        if (ClothController* cloth = library.GetClothController()) {
            ClothController::VertexRefSet vertices;
            // Has to come before ClearSelection, or there would be no vertices left to pin.
            cloth->CollectSelectedVertices(vertices, false);
            cloth->ClearSelection();
            cloth->CreatePins(vertices, true);
        }
        RedrawBoth();
    } else if (key == Qt::Key_F1) {
        event->accept();
        // Stands in for a right press, so the popup binding can match and the distance of a drag
        // can be typed from the keyboard.
        library.SetCurrentMouseButtons(ViewControlSettings::kRightButton);
        TypedMoveOfDraggedShape();
    } else if ((key == Qt::Key_D || key == Qt::Key_T) && modifiers == all) {
        // Accepted without any action here, which keeps Qt from passing the key on to a parent
        // widget.
        event->accept();
    }
    UpdateCursor();
}

void QtView2D::keyReleaseEvent(QKeyEvent* event)
{
    ViewPointerState::RecordKeyModifiers(*event, false);
    if (PatternWindowAction* tool = ClothVertexTool())
        tool->OnKeyRelease(Library::Instance().GetCurrentModifierKeys(), m_cursorKind);
    const int key = event->key();
    if (IsNudgeOrModifierKey(key)) {
        event->accept();
        // Releases of the arrows and modifiers go to the editor as their presses did. Q and Return
        // act on the press alone, so below their releases are only accepted.
        GetEditor()->OnKeyRelease(key);
        RequestRedraw();
    } else if (key == Qt::Key_Q) {
        event->accept();
        RequestRedraw();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
    }
    UpdateCursor();
}
