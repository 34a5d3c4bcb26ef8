// Exact transforms of the selection: reflect, quarter turns, typed scales
// and typed moves, each tried on the working set before the document.
#include "PatternEditor/Editor/PatternEditor.h"

#include "GuiBase/MainFrameBase.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/Undo/UnReRotation.h"
#include "PatternEditor/Undo/UnReScaling.h"
#include "PatternEditor/Undo/UnReTranslation.h"

#include <cfloat>
#include <vector>

namespace Tandrel {

namespace {

// The box over the world positions of the points the records hold.
void BoundsOfTargets(const std::vector<ShapePointLine>& targets, vec2& min, vec2& max)
{
    min = vec2(FLT_MAX, FLT_MAX);
    max = vec2(-FLT_MAX, -FLT_MAX);
    for (const ShapePointLine& entry : targets)
        entry.ExtendBounds(min, max);
}

// The first selected shape and its selected siblings turn about the centre
// of their points.
vec2 CentreOfFirstSelectedGroup(Shape2D& first)
{
    std::vector<Shape2D*> group{&first};
    if (Transformer* parent = first.GetParent()) {
        for (Transformer* child : parent->GetChildren()) {
            auto* sibling = dynamic_cast<Shape2D*>(child);
            if (sibling != nullptr && sibling != &first && sibling->IsSelected())
                group.push_back(sibling);
        }
    }
    BoundingRectangle box;
    box.SetEmpty();
    for (const Shape2D* shape : group) {
        mat3 world;
        shape->GetWorldMatrix(world);
        for (const Point* point : shape->GetPoints())
            box.Extend(world.TransformPoint2D(point->m_Position));
    }
    return box.GetCenter();
}

}  // namespace

Shape2D* PatternEditor::FirstSelectedShape()
{
    std::vector<Element*> selected;
    CollectSelected(selected);
    return selected.empty() ? nullptr : dynamic_cast<Shape2D*>(selected.front());
}

void PatternEditor::ClearWorkingSet()
{
    m_PreviewShapes.Clear(false);
    m_PreviewPatterns.Clear(true);
    m_PickedPreviewIndex = -1;
}

void PatternEditor::ScaleSelection(int32_t anchor, const vec2& scale)
{
    if (FirstSelectedShape() == nullptr)
        return;
    RefreshPatterns();
    const vec2 previewPivot = m_PreviewShapes.GetAnchorPoint(anchor);
    ApplyTransformToShapes(2, 0, m_PreviewShapes, scale, previewPivot, true);
    if (m_PreviewPatterns.ValidateAll(true)) {
        std::vector<ShapePointLine> targets;
        CollectTransformTargets(targets, vec2(0.0f, 0.0f), 0);
        vec2 min;
        vec2 max;
        BoundsOfTargets(targets, min, max);
        const vec2 pivot = GetBoxAnchorPoint(anchor, min, max);
        auto* record = new UnReScaling(this, anchor, targets, pivot, 0);
        for (const ShapePointLine& entry : targets) {
            if (entry.m_pShape != nullptr)
                entry.m_pShape->Scale2D(scale, pivot, true);
        }
        PushUndo(record);
    }
    ClearWorkingSet();
}

void PatternEditor::RotateSelection(float degrees)
{
    Shape2D* first = FirstSelectedShape();
    if (first == nullptr)
        return;
    RefreshPatterns();
    const vec2 previewPivot = m_PreviewShapes.GetAnchorPoint(1);
    ApplyTransformToShapes(1, 0, m_PreviewShapes, vec2(degrees, 0.0f), previewPivot, true);
    if (m_PreviewPatterns.ValidateAll(true)) {
        std::vector<ShapePointLine> targets;
        CollectTransformTargets(targets, vec2(0.0f, 0.0f), 0);
        const vec2 pivot = CentreOfFirstSelectedGroup(*first);
        auto* record = new UnReRotation(this, 1, targets, degrees, pivot);
        for (const ShapePointLine& entry : targets) {
            if (entry.m_pShape != nullptr)
                entry.m_pShape->Rotate2D(degrees, pivot);
        }
        PushUndo(record);
    }
    ClearWorkingSet();
}

void PatternEditor::MoveSelectionByDistance(const vec2& direction, float distance, float draggedLength)
{
    if (!CanDragPickedShape() || m_PickedPreviewIndex < 0 ||
        m_PickedPreviewIndex >= static_cast<int32_t>(m_PreviewShapes.size()))
        return;
    const vec2 remaining = direction * (distance - draggedLength);
    const vec2 total = direction * distance;
    const int32_t moveMode = GetMoveMode();
    ApplyTransformToShapes(0, moveMode, m_PreviewShapes, remaining, vec2(0.0f, 0.0f), true);
    if (!m_PreviewPatterns.ValidateAll(true)) {
        if (MainFrameBase* frame = GetMainFrame())
            frame->StartViewTimer();
        StartOverOperation();
        return;
    }
    std::vector<ShapePointLine> targets;
    CollectTransformTargets(targets, total, moveMode);
    auto* record = new UnReTranslation(this, 0, targets, total, moveMode, false);
    MoveTargets(targets, total, moveMode);
    PushUndo(record);
    StartOverOperation();
}

void PatternEditor::MoveTargets(const std::vector<ShapePointLine>& targets, const vec2& offset, int32_t moveMode)
{
    for (const ShapePointLine& entry : targets) {
        if (entry.m_pShape == nullptr)
            continue;
        if (entry.m_EntirelySelected)
            entry.m_pShape->Move(offset);
        else
            entry.m_pShape->MoveSelection(offset, moveMode, true);
    }
}

void PatternEditor::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    if (IsSelected())
        out.emplace_back(this);
    for (DummyShape2D* baseLine : m_BaseLines) {
        if (baseLine != nullptr)
            baseLine->CollectSelectionStates(out);
    }
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->CollectSelectionStates(out);
    }
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        for (DummyShape2D* baseLine : pattern->GetDummyShapes()) {
            if (baseLine != nullptr)
                baseLine->CollectSelectionStates(out);
        }
    }
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr && pair->IsSelected())
            out.emplace_back(pair);
    }
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        for (SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch != nullptr && stitch->IsSelected())
                out.emplace_back(stitch);
        }
    }
}

}  // namespace Tandrel
