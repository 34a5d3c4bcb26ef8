// Strokes made by the pens, the clipboard and the leaders of notes.
#include "PatternEditor/Editor/SketchEditor.h"

#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/SketchEditorPointer.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteSketch.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {

// Besides the base class's reset, this drops the leader flag and the preview copies. Code that
// starts a leader must therefore set m_DrawingLeader after this call.
void SketchEditor::StartOverOperation()
{
    Editor2D::StartOverOperation();
    m_DrawingLeader = false;
    m_PreviewPool->Clear(true);
}

// A closed stroke needs at least three points; with fewer, nothing is added and the drawn points
// stay as they are.
void SketchEditor::CloseDrawnShape(Shape2D*)
{
    if (m_DrawnPoints.size() < 3)
        return;
    AddShape(new Shape2D(m_DrawnPoints, m_DrawnPointKinds, nullptr, true, false));
}

// Needs two points and one kind for each point; otherwise nothing is made.
void SketchEditor::FinishOpenDrawnShape(Shape2D*)
{
    if (m_DrawnPoints.size() < 2 || m_DrawnPointKinds.size() != m_DrawnPoints.size())
        return;
    // The last drawn point is replaced by the press position, so m_PressPos must be current before
    // this is called.
    m_DrawnPoints.back() = m_PressPos;
    m_DrawnPointKinds.back() = 0;
    auto* stroke = new Shape2D(m_DrawnPoints, m_DrawnPointKinds, nullptr, false, false);
    // Links stroke and note both ways. The flag is dropped at once so that the next stroke is not
    // attached to the same note.
    if (m_DrawingLeader && m_CurrentComment != nullptr) {
        stroke->SetArrow(true);
        stroke->SetLinkedElement(m_CurrentComment);
        m_CurrentComment->AddLeader(stroke);
        m_DrawingLeader = false;
    }
    AddShape(stroke);
}

void SketchEditor::CreateFreehandShape()
{
    if (m_DrawnPoints.size() < 2)
        return;
    auto* stroke = new Shape2D(m_DrawnPoints, nullptr, false, false);
    // Free-hand strokes show no point markers.
    stroke->SetSketchPointsHidden(true);
    AddShape(stroke);
}

// Replaces the clipboard with copies of the entirely selected strokes; partly selected ones are
// left out.
void SketchEditor::Copy()
{
    m_Clipboard->Clear(true);
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr && stroke->IsEntirelySelected(false))
            m_Clipboard->push_back(new Shape2D(*stroke, false, vec2(), nullptr, false));
    }
}

void SketchEditor::DeleteSelection()
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    // While a polyline is being drawn, delete takes back its last point and kind together, keeping
    // both lists the same length. No undo step is pushed for this.
    if (IsPolylineMode() && !m_DrawnPoints.empty()) {
        m_DrawnPoints.pop_back();
        if (!m_DrawnPointKinds.empty())
            m_DrawnPointKinds.pop_back();
        return;
    }
    ReindexChildren();
    RefreshPatterns();
    m_PreviewShapes.Clear(false);
    m_PreviewPool->Clear(true);
    // The deposit and the stroke list must be taken before RemoveConsumedShapes, as undo needs the
    // state that still has the strokes.
    auto depositBefore = std::make_unique<HierarchyDeposit>(this);
    Shape2DList shapesBefore;
    shapesBefore.assign(m_shapes->begin(), m_shapes->end());
    m_shapes->RemoveConsumedShapes();
    const bool removed = m_shapes->size() != shapesBefore.size();
    std::vector<ShapeOutlineState> outlines;
    // Outlines are saved only from strokes that survived the removal, and before
    // DeleteCapturedPoints changes them.
    for (Shape2D* stroke : *m_shapes) {
        if (stroke != nullptr)
            stroke->SaveOutlineState(outlines);
    }
    DeleteCapturedPoints(outlines);
    if (!removed && outlines.empty())
        return;
    // Taken after both removals, so that the two deposits enclose the whole deletion in one undo
    // step.
    auto depositAfter = std::make_unique<HierarchyDeposit>(this);
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    PushUndo(new UnReDeleteSketch(this, std::move(depositBefore), std::move(depositAfter), shapesBefore,
                                  std::move(outlines), std::move(before), std::move(after)));
}

void SketchEditor::PasteClipboard()
{
    if (m_Clipboard->empty())
        return;
    // One centre serves all strokes, so a mirrored paste flips the group as a whole. Mirroring
    // comes before the move because the centre is measured on the clipboard's own positions: with
    // the centre at x 10, a point at 12 goes to 8, and an offset of 5 then puts it at 13.
    const vec2 centre = SketchEditorPointer::ClipboardCentre(*this);
    std::vector<Shape2D*> pasted;
    for (Shape2D* source : *m_Clipboard) {
        auto* copy = new Shape2D(*source, false, vec2(), nullptr, false);
        if (m_MirrorPaste)
            copy->ScaleAboutPoint(vec2(-1.0f, 1.0f), centre);
        copy->Translate(m_PasteOffset);
        copy->UpdateGeometry(true);
        pasted.push_back(copy);
    }
    AddShapes(pasted);
    SetMode(kSketchEditMode);
}

// Remembers the current mode, which CancelLeader restores, then switches to the polyline pen. The
// point given already counts as the first press.
void SketchEditor::StartLeader(Comment* note, const vec2& point)
{
    if (note == nullptr)
        return;
    m_SavedEditMode = m_mode;
    Library::Instance().SetEditMode(kPolylinePenMode);
    // The library call may already have switched this editor, so the mode is set only if it still
    // differs.
    if (m_mode != kPolylinePenMode)
        SetMode(kPolylinePenMode);
    StartOverOperation();
    m_DrawingLeader = true;
    m_CurrentComment = note;
    m_PressPos = point;
    PressLeaderPoint(point);
}

bool SketchEditor::PressLeaderPoint(const vec2& point)
{
    if (!m_DrawingLeader)
        return false;
    m_PressPos = point;
    // The first press doubles its point: the second one follows the border.
    while (m_DrawnPoints.size() < 2) {
        m_DrawnPoints.push_back(point);
        m_DrawnPointKinds.push_back(0);
    }
    // True after the first press, and again when the same spot is pressed before the border point
    // has moved: the leader then keeps waiting for its end.
    if (m_DrawnPoints.size() == 2 && m_DrawnPoints.back() == point && m_DrawnPoints.front() == point)
        return true;
    m_DrawnPoints.push_back(point);
    m_DrawnPointKinds.push_back(0);
    FinishOpenDrawnShape(nullptr);
    CancelLeader();
    return true;
}

// Also the normal end of a leader: PressLeaderPoint calls it after the stroke is added, to return
// to the saved mode and empty the drawing state.
void SketchEditor::CancelLeader()
{
    const int32_t back = m_SavedEditMode;
    Library::Instance().SetEditMode(back);
    if (m_mode != back)
        SetMode(back);
    StartOverOperation();
}

}  // namespace Tandrel
