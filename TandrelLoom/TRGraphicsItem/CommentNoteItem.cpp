/*
 * Shows a sketch note as a popup widget inside the graphics scene and turns the user's drags and
 * edits into changes of the note with undo records. Data runs both ways: NoteChanged copies the
 * note into the popup, while moveEvent and resizeEvent write a drag back, and m_syncing stops one
 * direction from setting off the other. A gesture starts in mousePressEvent, which stores the
 * starting state, and ends in mouseReleaseEvent, which compares with it. Mouse, wheel and hover
 * input is ignored unless the note's sketch is the active one.
 */
#include "TRGraphicsItem/CommentNoteItem.h"

#include "Common/PromptSink.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/Sketch/UnReChangePositionComment.h"
#include "PatternEditor/Undo/Sketch/UnReChangeSizeComment.h"
#include "PatternEditor/Undo/Sketch/UnReChangeTextComment.h"
#include "TRGraphicsItem/DialogComment.h"
#include "TRGraphicsItem/NoteTextBrowser.h"
#include "TRWidget/TitleBar.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

double SaneNoteSide(double side)
{
    // An infinite or NaN side falls to the smallest, not the largest; std::min alone would let a
    // NaN through.
    if (!std::isfinite(side) || side < CommentNoteItem::kSmallestSide)
        return CommentNoteItem::kSmallestSide;
    return std::min(side, CommentNoteItem::kLargestSide);
}

bool InNoteTool(const SketchEditor& sketch)
{
    return sketch.GetMode() == SketchEditor::kCommentMode || sketch.GetMode() == SketchEditor::kSketchEditMode;
}

// A widget's rectangle of the popup in scene coordinates.
QRectF SceneRectOf(const QGraphicsProxyWidget& item, const QWidget& widget)
{
    // Adds unscaled widget pixels to the item's scene position, so it holds only while the item is
    // neither scaled nor rotated.
    const QPoint topLeft = widget.mapTo(item.widget(), QPoint(0, 0));
    return QRectF(item.scenePos() + QPointF(topLeft), QSizeF(widget.size()));
}

// Strictly inside, as a press on the very edge belongs to the neighbour.
bool StrictlyInside(const QRectF& rect, const QPointF& point)
{
    return rect.left() < point.x() && point.x() < rect.right() && rect.top() < point.y() && point.y() < rect.bottom();
}

void RedrawView3D()
{
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
}

}  // namespace

// Keeps the item alive while its press handler is on the stack. The text editor's event loop can
// free the note in mid-press; NoteFreed then only marks the item, and the outermost scope
// schedules the deletion. The QPointer covers an item destroyed in another way meanwhile.
class CommentNoteItem::HandlerScope {
public:
    explicit HandlerScope(CommentNoteItem& item) : m_item(&item) { ++item.m_handlerDepth; }
    ~HandlerScope()
    {
        if (m_item && --m_item->m_handlerDepth == 0 && m_item->m_deleteWhenIdle)
            m_item->deleteLater();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    QPointer<CommentNoteItem> m_item;
};

CommentNoteItem::CommentNoteItem(Comment* note, QGraphicsScene* scene)
    : m_note(note)
{
    setOpacity(1.0);
    setAcceptHoverEvents(true);
    m_popup = new DialogComment(nullptr, note->GetHtml());
    // The note places and sizes its popup; a dialog would otherwise centre
    // and fit itself whenever it shows.
    m_popup->setAttribute(Qt::WA_Moved);
    m_popup->setAttribute(Qt::WA_Resized);
    setWidget(m_popup);
    setMinimumSize(kSmallestSide, kSmallestSide);
    connect(m_popup, &DialogComment::CloseRequested, this, &CommentNoteItem::OnCloseRequested);
    hide();
    if (scene != nullptr) {
        scene->addItem(this);
        m_scene = scene;
    }
    note->SetView(this);
    NoteChanged();
}

CommentNoteItem::~CommentNoteItem()
{
    if (m_note != nullptr)
        m_note->SetView(nullptr);
}

void CommentNoteItem::NoteChanged()
{
    if (m_note == nullptr || m_syncing)
        return;
    // Moves and resizes made below reach moveEvent and resizeEvent, which leave the note alone
    // while this flag is set; a nested NoteChanged returns at once.
    m_syncing = true;
    const bool shown = m_note->IsVisible();
    if (isVisible() != shown)
        setVisible(shown);
    m_popup->SetNoteVisible(shown);
    const QSizeF noteSize = m_note->GetSize();
    // Whole pixels keep the item and the integer-sized popup equal: within the limits, 250.7
    // becomes 250. The corrected size goes back to the note so that both agree.
    const QSizeF sane(std::trunc(SaneNoteSide(noteSize.width())), std::trunc(SaneNoteSide(noteSize.height())));
    if (sane != noteSize)
        m_note->SetSize(sane);
    if (size() != sane || m_popup->size() != sane.toSize()) {
        m_popup->resize(sane.toSize());
        resize(sane);
    }
    if (m_popup->GetText() != m_note->GetHtml())
        m_popup->SetText(m_note->GetHtml());
    const float stacking = m_note->GetStacking();
    const qreal z = std::isfinite(stacking) ? stacking : 0.0;
    if (zValue() != z)
        setZValue(z);
    const QPointF place = m_note->GetWindowPosition();
    // A place that is not finite leaves the item where it is, as NaN would spoil the scene's
    // geometry.
    if (std::isfinite(place.x()) && std::isfinite(place.y()) && pos() != place)
        setPos(place);
    m_syncing = false;
}

void CommentNoteItem::NoteFreed()
{
    m_note = nullptr;
    hide();
    if (m_handlerDepth > 0)
        m_deleteWhenIdle = true;
    else
        deleteLater();
}

SketchEditor* CommentNoteItem::ActiveSketch() const
{
    if (m_note == nullptr || m_note->GetSketch() == nullptr)
        return nullptr;
    SketchEditor* sketch = m_note->GetSketch();
    return Library::Instance().GetActiveSketchEditor() == sketch ? sketch : nullptr;
}

void CommentNoteItem::SetFrame(bool shown)
{
    const SketchEditor* sketch = m_note != nullptr ? m_note->GetSketch() : nullptr;
    m_popup->SetFrameShown(shown, sketch != nullptr && InNoteTool(*sketch));
    m_hovered = shown;
}

void CommentNoteItem::ShowFrame()
{
    SetFrame(true);
}

void CommentNoteItem::HideFrame()
{
    SetFrame(false);
}

void CommentNoteItem::OnCloseRequested()
{
    // The sketch keeps the note for the undo; the item only hides with it.
    if (SketchEditor* sketch = ActiveSketch()) {
        sketch->DeleteComment(m_note);
        RedrawView3D();
    }
}

vec2 CommentNoteItem::SketchPointAt(SketchEditor& sketch, const QPointF& scenePoint) const
{
    const Camera& camera = sketch.GetCamera();
    const int width = camera.GetViewportWidth();
    const int height = camera.GetViewportHeight();
    // Scene y runs down and camera y runs up: in a viewport 600 high, scene y 100 becomes 500, and
    // a pointer dragged to y 650 clamps to 0. std::max keeps the upper bound from going below 0,
    // which std::clamp does not allow.
    const int x = std::clamp(static_cast<int>(scenePoint.x()), 0, std::max(width, 0));
    const int y = std::clamp(height - static_cast<int>(scenePoint.y()), 0, std::max(height, 0));
    return camera.NormalizedToWorld2D(camera.WindowToNormalized(static_cast<float>(x), static_cast<float>(y)));
}

void CommentNoteItem::StoreModelPosition()
{
    SketchEditor* sketch = ActiveSketch();
    if (sketch == nullptr)
        return;
    const Camera& camera = sketch->GetCamera();
    const QPointF place = pos();
    // The item's top left corner is what gets stored, with y flipped; unlike the pointer in
    // SketchPointAt it is not clamped, so a note can lie partly outside the viewport.
    m_note->SetModelPosition(camera.NormalizedToWorld2D(camera.WindowToNormalized(
        static_cast<float>(place.x()), static_cast<float>(camera.GetViewportHeight() - place.y()))));
    m_note->Relayout(camera);
}

void CommentNoteItem::moveEvent(QGraphicsSceneMoveEvent* event)
{
    QGraphicsProxyWidget::moveEvent(event);
    // Only a drag of the title bar moves the note by the user's hand.
    if (m_pressed && !m_syncing)
        StoreModelPosition();
}

void CommentNoteItem::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    QGraphicsProxyWidget::resizeEvent(event);
    // Only a drag of the size grip resizes the note by the user's hand.
    if (!m_pressed || m_syncing || ActiveSketch() == nullptr)
        return;
    // Should SetSize call NoteChanged, the flag makes it return at once and not resize the item
    // again in mid-drag.
    m_syncing = true;
    m_note->SetSize(size());
    m_note->Relayout(m_note->GetSketch()->GetCamera());
    m_syncing = false;
}

void CommentNoteItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (ActiveSketch() == nullptr)
        return;
    QGraphicsProxyWidget::hoverEnterEvent(event);
    ShowFrame();
    event->accept();
}

void CommentNoteItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (ActiveSketch() == nullptr)
        return;
    QGraphicsProxyWidget::hoverLeaveEvent(event);
    HideFrame();
    event->accept();
}

void CommentNoteItem::keyPressEvent(QKeyEvent* event)
{
    QGraphicsProxyWidget::keyPressEvent(event);
    // Accepted even if the popup had no use for the key, so it does not travel on to other
    // handlers.
    event->accept();
}

void CommentNoteItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (ActiveSketch() == nullptr)
        return;
    QGraphicsProxyWidget::wheelEvent(event);
    event->accept();
}

void CommentNoteItem::EditText(SketchEditor& sketch)
{
    Comment* note = m_note;
    sketch.SetCurrentComment(note);
    QString text = note->GetHtml();
    const QPointer<CommentNoteItem> alive(this);
    const bool accepted = GetPromptSink().EditNoteText(text);
    // The editor runs its own event loop: the note or its sketch may be gone.
    if (!alive || m_note != note)
        return;
    if (accepted) {
        // Sketch and old text are read after the editor has closed, so the undo record goes back
        // to the text the note held just before the change.
        SketchEditor* owner = note->GetSketch();
        const QString previous = note->GetHtml();
        note->SetHtml(text);
        owner->PushUndo(new UnReChangeTextComment(owner, note, previous));
    }
    HideFrame();
}

void CommentNoteItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    SketchEditor* sketch = ActiveSketch();
    if (sketch == nullptr)
        return;
    const HandlerScope scope(*this);
    QGraphicsProxyWidget::mousePressEvent(event);
    sketch->SetCurrentComment(m_note);
    const QPointF scenePoint = event->scenePos();
    if (InNoteTool(*sketch)) {
        if (MainFrameBase* frame = sketch->GetMainFrame())
            frame->ShowProperties(nullptr);
        NoteTextBrowser* browser = m_popup->GetTextBrowser();
        QRectF textArea = SceneRectOf(*this, *browser);
        // The scroll bar is cut off the text area, so a press on it scrolls without opening the
        // editor.
        if (browser->verticalScrollBar()->isVisible())
            textArea.setRight(textArea.right() - browser->verticalScrollBar()->width());
        if (StrictlyInside(textArea, scenePoint)) {
            const QPointer<CommentNoteItem> alive(this);
            EditText(*sketch);
            if (!alive || m_note == nullptr)
                return;
        } else if (StrictlyInside(SceneRectOf(*this, *m_popup->GetArrow()), scenePoint)) {
            m_note->Relayout(sketch->GetCamera());
            sketch->StartLeader(m_note, m_note->GetCenter());
        }
    }
    const float top = sketch->GetTopCommentZ();
    // A note already at the top value keeps it, so repeated presses do not push the stack up;
    // otherwise a top of 3.0 gives 3.1.
    if (m_note->GetStacking() != top)
        m_note->SetStacking(top + 0.1f);
    // Set last, so that moves during the base press or the editor are not taken for a drag, and
    // the stored state is the one after any text edit.
    m_pressed = true;
    m_pressScreenPosition = QPointF(event->screenPos());
    m_pressItemPosition = pos();
    m_pressSize = size();
    m_pressModelPosition = m_note->GetModelPosition();
    event->accept();
}

void CommentNoteItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    SketchEditor* sketch = ActiveSketch();
    if (sketch == nullptr)
        return;
    QGraphicsProxyWidget::mouseMoveEvent(event);
    if (sketch->IsDrawingLeader()) {
        sketch->UpdateLeaderInProgress(SketchPointAt(*sketch, event->scenePos()));
        RedrawView3D();
    }
    StoreModelPosition();
}

void CommentNoteItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    SketchEditor* sketch = ActiveSketch();
    if (sketch == nullptr)
        return;
    // m_pressed is still set here, so a last move or resize made by the base class reaches the
    // note before the gesture is compared.
    QGraphicsProxyWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    if (sketch->IsDrawingLeader()) {
        const QPointF moved = QPointF(event->screenPos()) - m_pressScreenPosition;
        const float distance = std::hypot(static_cast<float>(moved.x()), static_cast<float>(moved.y()));
        // Measured in screen pixels between press and release: a move of (3, 4) gives 5. A drag
        // longer than the limit puts a leader point where the button is let go; a shorter one
        // counts as a click and cancels the leader.
        if (distance > kLeaderCancelDistance) {
            sketch->PressLeaderPoint(SketchPointAt(*sketch, event->scenePos()));
            HideFrame();
        } else {
            sketch->CancelLeader();
        }
        RedrawView3D();
        return;
    }
    // One record per gesture: a drag of the title bar that also resized
    // the note records the move only.
    if (pos() != m_pressItemPosition) {
        // The records hold differences, not end values: position in model coordinates, size in
        // pixels, so 200 x 100 dragged to 240 x 100 gives (40, 0).
        const vec2 offset = m_note->GetModelPosition() - m_pressModelPosition;
        sketch->PushUndo(new UnReChangePositionComment(sketch, m_note, offset));
    } else if (size() != m_pressSize) {
        sketch->PushUndo(new UnReChangeSizeComment(sketch, m_note, size() - m_pressSize));
    }
}

}  // namespace Tandrel
