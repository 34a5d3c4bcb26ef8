// The notes of a sketch and the leader lines drawn from them.
#include "PatternEditor/Editor/SketchEditor.h"

#include "Common/PromptSink.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteSketch.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Tandrel {

namespace {

// A new note goes this far in front of the front one.
constexpr float kNoteStackingStep = 0.1f;
// Points the comment tool keeps while its box is dragged.
constexpr size_t kCommentToolPoints = 4;

// One set serves every sketch. As a function-local static it is built on the first call, so it
// exists even for a caller that runs during start-up.
SketchEditor::CommentRecordBuilders& CommentBuilders()
{
    static SketchEditor::CommentRecordBuilders builders;
    return builders;
}

// The stroke's point in world coordinates.
vec2 WorldPoint(const Shape2D& stroke, const Point& point)
{
    mat3 world;
    stroke.GetWorldMatrix(world);
    return world.TransformPoint2D(point.m_Position);
}

// Moves the stroke's point to the world position.
void SetWorldPoint(Shape2D& stroke, Point& point, const vec2& position)
{
    mat3 world;
    stroke.GetWorldMatrix(world);
    // The reverse of WorldPoint: m_Position is in the stroke's own coordinates, so the world
    // matrix must be invertible.
    point.m_Position = world.Inverse().TransformPoint2D(position);
}

}  // namespace

// Replaces the whole set at once. Where a builder is left empty, its change is made without an
// undo step.
void SketchEditor::SetCommentRecordBuilders(CommentRecordBuilders builders)
{
    CommentBuilders() = std::move(builders);
}

// Returns null when the text prompt gives false. While loading there is neither a prompt nor an
// undo step.
Comment* SketchEditor::CreateComment(const QString& html, const vec2& modelPosition, double width, double height,
                                     float stacking, bool loading)
{
    if (MainFrameBase* frame = GetMainFrame())
        frame->ShowProperties(nullptr);
    // A negative stacking asks for the front: with notes at 0.2 and 0.5 the new one gets 0.6, and
    // the first note of a sketch gets 0.1.
    if (stacking < 0.0f)
        stacking = GetTopCommentZ() + kNoteStackingStep;
    const std::vector<Comment*> notesBefore = m_Comments;
    // The pool owns the notes, while m_Comments lists those in the sketch by raw pointer. A
    // deleted note leaves only the list, so undo records can still point to it until
    // ReleaseComment.
    m_CommentPool.push_back(std::make_unique<Comment>(this, html, modelPosition, width, height, stacking));
    Comment* note = m_CommentPool.back().get();
    note->Relayout(m_Camera);
    m_CurrentComment = note;
    m_Comments.push_back(note);
    if (MainFrameBase* frame = GetMainFrame())
        frame->OnCommentAdded();

    if (!loading) {
        const CommentRecordBuilders& builders = CommentBuilders();
        if (builders.addCommentList)
            PushUndo(builders.addCommentList(this, notesBefore, {note}));
        QString text = html;
        if (GetPromptSink().EditNoteText(text)) {
            const QString previous = note->GetHtml();
            note->SetHtml(text);
            if (builders.changeTextComment)
                PushUndo(builders.changeTextComment(this, note, previous));
        } else {
            // The add step is already pushed, so the note goes by an ordinary deletion with a step
            // of its own.
            DeleteComment(note);
            m_CurrentComment = nullptr;
        }
    }
    if (m_CurrentComment != nullptr)
        m_CurrentComment->EndEdit();
    return m_CurrentComment == note ? note : nullptr;
}

void SketchEditor::DeleteComment(Comment* note)
{
    const auto at = std::find(m_Comments.begin(), m_Comments.end(), note);
    if (note == nullptr || at == m_Comments.end())
        return;
    // The note's own leaders go first, as one step of their own.
    std::vector<Shape2D*> leaders;
    // A leader may already be out of the sketch; only those still in m_shapes are removed and
    // recorded.
    for (Shape2D* leader : note->GetLeaders()) {
        if (std::find(m_shapes->begin(), m_shapes->end(), leader) != m_shapes->end())
            leaders.push_back(leader);
    }
    if (!leaders.empty()) {
        Library& library = Library::Instance();
        // The leaders become the whole selection before the states are collected, so the record's
        // earlier state has them selected.
        library.UnselectAll();
        for (Shape2D* leader : leaders)
            leader->Select();
        std::vector<ElementSelectionState> before;
        library.CollectSelectionStates(before);
        // One deposit is taken before the removal and one after it; with both on the same side of
        // the loop the record would hold two equal hierarchies.
        auto depositBefore = std::make_unique<HierarchyDeposit>(this);
        Shape2DList shapesBefore;
        shapesBefore.assign(m_shapes->begin(), m_shapes->end());
        for (Shape2D* leader : leaders) {
            std::erase(*m_shapes, leader);
            RemoveChild(leader);
        }
        auto depositAfter = std::make_unique<HierarchyDeposit>(this);
        std::vector<ElementSelectionState> after;
        library.CollectSelectionStates(after);
        PushUndo(new UnReDeleteSketch(this, std::move(depositBefore), std::move(depositAfter), shapesBefore, {},
                                      std::move(before), std::move(after)));
    }
    const std::vector<Comment*> notesBefore = m_Comments;
    m_Comments.erase(std::find(m_Comments.begin(), m_Comments.end(), note));
    note->Hide();
    if (m_CurrentComment == note)
        m_CurrentComment = nullptr;
    const CommentRecordBuilders& builders = CommentBuilders();
    if (builders.deleteCommentList)
        PushUndo(builders.deleteCommentList(this, notesBefore));
}

// Destroys the note for good, so one still in m_Comments is refused.
void SketchEditor::ReleaseComment(Comment* note)
{
    if (note == nullptr || std::find(m_Comments.begin(), m_Comments.end(), note) != m_Comments.end())
        return;
    // Cleared before the pool frees the note, or the pointer would dangle.
    if (m_CurrentComment == note)
        m_CurrentComment = nullptr;
    std::erase_if(m_CommentPool, [note](const std::unique_ptr<Comment>& owned) { return owned.get() == note; });
}

float SketchEditor::GetTopCommentZ() const
{
    // Starting at zero means that an empty list, or one with only negative stackings, gives 0.
    float top = 0.0f;
    for (const Comment* note : m_Comments)
        top = std::max(top, note->GetStacking());
    return top;
}

void SketchEditor::PressCommentTool(const vec2& point)
{
    m_DrawnPoints.assign(kCommentToolPoints, point);
    m_DrawnPointKinds.assign(kCommentToolPoints, 0);
}

void SketchEditor::DragCommentTool(const vec2& point)
{
    // Does nothing without a press. After a press at (2, 3), a drag to (5, 7) gives the corners
    // (2, 3), (2, 7), (5, 7) and (5, 3).
    if (m_DrawnPoints.size() != kCommentToolPoints)
        return;
    // A rectangle from the press to the pointer; only its bookkeeping.
    m_DrawnPoints[1].y = point.y;
    m_DrawnPoints[2] = point;
    m_DrawnPoints[3].x = point.x;
}

Comment* SketchEditor::ReleaseCommentTool(int windowX, int windowY, int viewWidth, int viewHeight)
{
    if (m_DrawnPoints.size() != kCommentToolPoints)
        return nullptr;
    const int x = windowX + kNoteClampWidth > viewWidth ? viewWidth - kNoteClampWidth : windowX;
    // Flips y to count from the bottom and keeps it at least kNoteClampHeight, just as x stays
    // kNoteClampWidth short of the right edge.
    const int yFromBottom = windowY + kNoteClampHeight > viewHeight ? kNoteClampHeight : viewHeight - windowY;
    const vec2 position = m_Camera.NormalizedToWorld2D(
        m_Camera.WindowToNormalized(static_cast<float>(x), static_cast<float>(yFromBottom)));
    // The dragged box sets neither place nor size: the note goes to the clamped release position
    // with the default size, in front of the others.
    Comment* note = CreateComment(QString(), position, kNewNoteWidth, kNewNoteHeight, -1.0f, false);
    StartOverOperation();
    return note;
}

void SketchEditor::UpdateLeaders()
{
    for (Comment* note : m_Comments)
        note->Relayout(m_Camera);
    const auto attach = [](Shape2D* stroke) {
        if (stroke == nullptr || !stroke->IsArrow() || stroke->GetLinkedElement() == nullptr)
            return;
        Comment* note = stroke->GetLinkedElement();
        PointList& points = stroke->GetPoints();
        if (points.size() < 2)
            return;
        vec2 crossing;
        // The last point is the free end. The first is moved to the note's border, and stays where
        // it is when no crossing is found.
        if (note->BorderCrossing(WorldPoint(*stroke, *points.back()), crossing))
            SetWorldPoint(*stroke, *points.front(), crossing);
        note->UpdateLeaderVisibility();
    };
    for (Shape2D* stroke : *m_shapes)
        attach(stroke);
    for (Shape2D* stroke : m_PreviewShapes)
        attach(stroke);
    if (m_CurrentComment != nullptr)
        m_CurrentComment->UpdateLeaderVisibility();
}

void SketchEditor::UpdateLeaderInProgress(const vec2& pointer)
{
    // The size check guards the write to index 1 below.
    if (!m_DrawingLeader || m_CurrentComment == nullptr || m_DrawnPoints.size() < 2)
        return;
    m_CurrentComment->Relayout(m_Camera);
    vec2 crossing;
    if (m_CurrentComment->BorderCrossing(pointer, crossing))
        m_DrawnPoints[1] = crossing;
}

}  // namespace Tandrel
