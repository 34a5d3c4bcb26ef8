// The pattern window's key releases: a constrained drag put back when its
// modifier is let go, and the arrow-key nudge committed as one undo step.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/ElementType.h"
#include "PatternEditor/Editor/EditorShapeSelection.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/Undo/UnReTranslation.h"

#include <utility>
#include <vector>

namespace Tandrel {

namespace {

bool IsArrowKey(int key)
{
    return key == Editor2D::kKeyLeft || key == Editor2D::kKeyUp || key == Editor2D::kKeyRight ||
           key == Editor2D::kKeyDown;
}

}  // namespace

void PatternEditor::OnKeyRelease(int key)
{
    if (key == kKeyShift) {
        // The sewing tools commit their many-to-one seams on this release.
        if (m_mode == ModeSegmentSewing || m_mode == ModeFreeSewing) {
            FinishManyToOneSewing();
            return;
        }
        if (!CanDragPickedShape()) {
            const bool pasting =
                m_mode == ModePaste && (!m_ClipboardPatterns.empty() || !m_ClipboardShapes.empty());
            const bool drawing = IsPolylineMode() && !m_DrawnPoints.empty();
            if (pasting || drawing || m_mode == ModeEditPattern || m_mode == ModeEditCurvePoint ||
                m_mode == ModeTransformShape)
                m_GuideLines.clear();
            return;
        }
        SyncPreviewMatricesDeep(GetHoverHandlePosition());
        ApplyTransformToShapes(0, GetMoveMode(), m_PreviewShapes, m_MousePos - m_PressPos, vec2(), true);
        m_GuideLines.clear();
        return;
    }
    if (key == kKeyControl) {
        if (IsPolylineMode()) {
            m_CurvePointKey = false;
            return;
        }
        if (!CanDragPickedShape())
            return;
        SyncPreviewMatricesDeep(GetHoverHandlePosition());
        ApplyTransformToShapes(0, GetMoveMode(), m_PreviewShapes, m_MousePos - GetPickedAnchor(), vec2(), false);
        m_GuideLines.clear();
        return;
    }
    // Only a nudge in progress is committed; other keys leave a drag alone.
    if (!IsArrowKey(key) || !m_NudgeActive)
        return;
    if (m_PreviewPatterns.ValidateAll(true))
        CommitNudge(m_NudgePos - m_NudgeOrigin);
    StartOverOperation();
}

void PatternEditor::CommitNudge(const vec2& offset)
{
    std::vector<Element*> selected;
    CollectSelected(selected);
    if (selected.empty() || dynamic_cast<Shape2D*>(selected.front()) == nullptr)
        return;
    std::vector<ShapePointLine> targets;
    CollectTransformTargets(targets, offset, 0);
    auto* record = new UnReTranslation(this, 0, targets, offset, 0, false);
    for (const ShapePointLine& entry : targets) {
        if (entry.m_pShape == nullptr)
            continue;
        if (entry.m_EntirelySelected)
            entry.m_pShape->Move(offset);
        else
            entry.m_pShape->MoveSelection(offset, 0, true);
    }
    PushUndo(record);
}

void PatternEditor::CollectTransformTargets(std::vector<ShapePointLine>& out, const vec2& offset, int32_t moveMode)
{
    ReindexChildren();
    const auto snapshot = [&out, &offset, moveMode](Shape2D& shape) {
        PointList points;
        PointList controlPoints;
        LineList selectedLines;
        EditorShapeSelection::CollectMovedParts(shape, moveMode, points, controlPoints, selectedLines);
        std::vector<vec2> displacements;
        shape.CollectPointsToMove(points, displacements, offset, moveMode);
        out.emplace_back(&shape, points, controlPoints, selectedLines, std::move(displacements));
    };
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        // The selected parts of a pattern that is not selected itself move too.
        if (pattern->IsSelected())
            snapshot(*pattern);
        if (pattern->IsEntirelySelected(true))
            continue;
        for (Transformer* child : pattern->GetChildren()) {
            auto* shape = dynamic_cast<Shape2D*>(child);
            if (shape == nullptr || !shape->IsSelected())
                continue;
            // A print texture moves only whole.
            if (shape->GetType() == kElementTypePrintTexture && !shape->IsEntirelySelected(false))
                continue;
            snapshot(*shape);
        }
    }
}

}  // namespace Tandrel
