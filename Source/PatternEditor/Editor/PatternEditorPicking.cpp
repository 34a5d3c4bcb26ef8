/*
 * Finds what lies under the pointer or inside the rubber band, gathers selected parts for other
 * operations and fits the camera to shapes. PickAt runs Pick, which returns the element and leaves
 * the transform handle in m_HoverHandle, and both then decide the highlight and the cursor. The
 * collecting methods append to the caller's list without clearing it, and they differ in how they
 * treat locked, partly selected and nested shapes. The zoom methods end in one camera call, and
 * ZoomToShapes does the work for both ZoomToAllPatterns and ZoomToSelected.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Editor/EditorShapeSelection.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Editor/ShapePointLine.h"

#include <algorithm>
#include <cfloat>

namespace Tandrel {

namespace {

// Modes without an entry of their own, sewing among them, fall to kOther, so a new mode gets that
// hover behaviour until a case is added here.
EditorShapeSelection::HoverTool HoverToolOf(int32_t mode)
{
    using Tool = EditorShapeSelection::HoverTool;
    switch (mode) {
    case PatternEditor::ModeEditPattern:
        return Tool::kEdit;
    case PatternEditor::ModeTransformShape:
        return Tool::kEditWhole;
    case PatternEditor::ModeChangeToCurve:
        return Tool::kChangeToCurve;
    case PatternEditor::ModeEditCurvePoint:
        return Tool::kCurvePoint;
    default:
        return Tool::kOther;
    }
}

}  // namespace

// ---- Picking ----------------------------------------------------------------------------

Element* PatternEditor::Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera)
{
    // Reset on every call, because PickAt hands this value to ShowHover; a handle left from an
    // earlier pick would otherwise still count as hovered.
    m_HoverHandle = -1;
    // The box handles come before the shapes, so a handle lying over an outline wins.
    if ((pickFlags & Shape2D::kPickHandles) != 0 && HasTransformBox()) {
        m_HoverHandle = m_SelectionBounds.PickHandle(point, camera);
        if (m_HoverHandle >= 0) {
            std::vector<Shape2D*> shapes;
            CollectSelectedShapes(shapes);
            if (!trAssert(!shapes.empty(), __FILE__, __LINE__))
                return nullptr;
            // A handle belongs to the whole selection and not to one shape. The first selected
            // shape is returned to stand for it, so that the caller gets a non-null element, while
            // m_HoverHandle tells which handle was hit.
            return shapes.front();
        }
    }
    return Transformer::Pick(point, tolerance, wholeShape, pickFlags, camera);
}

void PatternEditor::PickAt(const vec2& point, int32_t& cursor, bool shiftHeld)
{
    // Highlights go before the new pick, so a shape the pointer has left does not stay lit when
    // nothing is hit.
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr)
            pattern->ClearHighlight();
    }
    // Four screen pixels turned into world length, so the catching distance looks the same at any
    // zoom.
    const float tolerance = m_Camera.PixelsToWorldLength(4);
    if (m_mode == ModeEditCurvePoint)
        m_HoveredShape = dynamic_cast<Shape2D*>(Pick(point, tolerance, false, 7, &m_Camera));
    else if (m_mode == ModeTransformShape)
        m_HoveredShape = dynamic_cast<Shape2D*>(Pick(point, tolerance, true, 29, &m_Camera));
    else
        m_HoveredShape = dynamic_cast<Shape2D*>(Pick(point, tolerance, false, 21, &m_Camera));

    // Also reached when Pick returned an element that is no Shape2D, since the cast then gives
    // null.
    if (m_HoveredShape == nullptr)
        cursor = EditorShapeSelection::CursorOverNothing(HoverToolOf(m_mode));
    else
        EditorShapeSelection::ShowHover(*this, *m_HoveredShape, HoverToolOf(m_mode), shiftHeld, m_HoverHandle, cursor);
}

void PatternEditor::ApplyPickToSelection(bool additive)
{
    // Without an active band neither the selection nor the 3D view is touched.
    if (!m_RubberBandActive)
        return;
    EditorShapeSelection::SelectInRubberBand(*this, additive, [this](const vec2& a, const vec2& b) {
        if (m_mode == ModeEditSewing) {
            std::vector<SeamLine*> found;
            m_SeamLinePairs.CollectSeamLinesInRect(a, b, found);
            // The vector is built anew because a vector of SeamLine pointers does not convert to
            // one of ParametricLine pointers, although the single pointers do.
            if (!found.empty())
                SelectParametricLines(std::vector<ParametricLine*>(found.begin(), found.end()), true, false);
            // In sewing mode the band selects seam lines alone; patterns under it are not looked
            // at.
            return;
        }
        // Transforming works on entire shapes, so this mode asks for whole shapes where the others
        // may take single parts.
        const bool wholeOnly = m_mode == ModeTransformShape;
        for (Pattern* pattern : m_Patterns) {
            if (pattern == nullptr)
                continue;
            EditorShapeSelection::SelectPartsInRectangle(*pattern, a, b, wholeOnly, &m_Camera);
            for (Transformer* child : pattern->GetChildren()) {
                if (auto* shape = dynamic_cast<Shape2D*>(child))
                    EditorShapeSelection::SelectPartsInRectangle(*shape, a, b, wholeOnly, &m_Camera);
            }
        }
    });

    ShowToolHandleIn3D();
}

void PatternEditor::ShowToolHandleIn3D() const
{
    MainFrameBase* frame = GetMainFrame();
    if (View3DBase* scene = frame != nullptr ? frame->GetScene3D() : nullptr)
        scene->ShowToolHandle();
}

// ---- Collections ------------------------------------------------------------------------

void PatternEditor::CollectSelectedShapes(std::vector<Shape2D*>& out)
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        // A locked pattern is not added itself, but unless it is entirely selected its internal
        // shapes and textures are still looked at below.
        if (pattern->IsSelected() && !pattern->IsLocked())
            out.push_back(pattern);
        // An entirely selected pattern stands for its contents. Listing the inner shapes as well
        // would make a caller handle them a second time.
        if (pattern->IsEntirelySelected(true))
            continue;
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr && shape->IsSelected() && !shape->IsLocked())
                out.push_back(shape);
        }
        for (PrintTexture* texture : pattern->GetPrintTextures()) {
            if (texture != nullptr && texture->IsSelected())
                out.push_back(texture);
        }
    }
}

void PatternEditor::CollectSelected(std::vector<Element*>& out)
{
    for (DummyShape2D* baseLine : m_BaseLines) {
        if (baseLine != nullptr)
            baseLine->CollectSelected(out);
    }
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr)
            pattern->CollectSelected(out);
    }
    // A second pass over the patterns, so that in the result what the patterns report comes before
    // what their internal shapes report.
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                shape->CollectSelected(out);
        }
    }
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr && pair->IsSelected())
            out.push_back(pair);
    }
    // Stitch pairs are asked on every seam pair, selected or not, since a stitch can be selected
    // without its seam.
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr)
            pair->m_StitchPairs.CollectSelected(out);
    }
}

void PatternEditor::CollectSelectedPatterns(std::vector<Pattern*>& out)
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr && pattern->IsSelected())
            out.push_back(pattern);
    }
}

// Makes one record per shape to be transformed, holding the points, control points and lines that
// moveMode makes move. Unlike CollectSelectedShapes, it passes over the children of a pattern that
// is not itself selected.
void PatternEditor::CollectTransformTargets(bool includePrintTextures, std::vector<std::unique_ptr<ShapePointLine>>& out,
                                            int32_t moveMode)
{
    ReindexChildren();
    const auto snapshot = [&out, moveMode](Shape2D& shape) {
        PointList points;
        PointList controlPoints;
        LineList selectedLines;
        EditorShapeSelection::CollectMovedParts(shape, moveMode, points, controlPoints, selectedLines);
        out.push_back(std::make_unique<ShapePointLine>(&shape, points, controlPoints, selectedLines,
                                                       std::vector<int32_t>()));
    };
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr || !pattern->IsSelected())
            continue;
        snapshot(*pattern);
        // The record of an entirely selected pattern is enough; records for its children would
        // list them next to the parent that holds them.
        if (pattern->IsEntirelySelected(true))
            continue;
        for (Transformer* child : pattern->GetChildren()) {
            auto* shape = dynamic_cast<Shape2D*>(child);
            if (shape == nullptr || !shape->IsSelected())
                continue;
            // With includePrintTextures false, a texture with just some of its parts selected is
            // skipped, while one selected as a whole is still taken.
            if (shape->GetType() == kElementTypePrintTexture && !includePrintTextures &&
                !shape->IsEntirelySelected(false))
                continue;
            snapshot(*shape);
        }
    }
}

// Moves the picked place to parameter t of the picked line. False means there is no picked line or
// t lies too near an end; the picked parameter and position then keep their old values.
bool PatternEditor::SetPickedLineParameter(float t)
{
    Shape2D* shape = m_PickedShape;
    if (shape == nullptr || shape->GetPickedLine() == nullptr)
        return false;
    // Cleared before the end check, so old split positions are gone even when the call returns
    // false. With none listed, a split uses the picked position.
    shape->GetSplitPositions().clear();
    Line* line = shape->GetPickedLine();
    mat3 world;
    shape->GetWorldMatrix(world);
    // The world matrix is passed along so that nearness can be judged in world space and not in
    // the units of the shape.
    if (line->IsNearEndPoint(world, t))
        return false;
    vec2 point;
    line->Evaluate(point, t);
    shape->SetPickedParameter(t);
    shape->SetPickedPosition(point);
    return true;
}

// Gives the shape that answers for the picked one: a pattern for itself, the pattern for one of
// its internal shapes, but a print texture for itself. Null when nothing is picked or no pattern
// holds it.
Shape2D* PatternEditor::FindPickedShapeOwner()
{
    if (m_PickedShape == nullptr)
        return nullptr;
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (pattern == m_PickedShape)
            return pattern;
        const Shape2DList& inner = pattern->GetInternalShapes();
        if (std::find(inner.begin(), inner.end(), m_PickedShape) != inner.end())
            return pattern;
        const PrintTextureList& textures = pattern->GetPrintTextures();
        if (std::find(textures.begin(), textures.end(), m_PickedShape) != textures.end())
            return m_PickedShape;
    }
    return nullptr;
}

// ---- Zoom ----------------------------------------------------------------------------------

void PatternEditor::ZoomToShapes(const std::vector<Shape2D*>& shapes)
{
    // Reversed extremes, so the first valid box replaces both corners. Boxes (0,0)-(10,20) and
    // (30,-10)-(40,5) give low (0,-10) and high (40,20), thus centre (20,5) and a fit of 40 by 30.
    vec2 low(FLT_MAX, FLT_MAX);
    vec2 high(-FLT_MAX, -FLT_MAX);
    bool any = false;
    for (const Shape2D* shape : shapes) {
        if (shape == nullptr)
            continue;
        const BoundingRectangle& box = shape->GetBoundingRectangle();
        // A shape without geometry has no box yet.
        if (box.m_Min.x > box.m_Max.x || box.m_Min.y > box.m_Max.y)
            continue;
        low = vec2(std::min(low.x, box.m_Min.x), std::min(low.y, box.m_Min.y));
        high = vec2(std::max(high.x, box.m_Max.x), std::max(high.y, box.m_Max.y));
        any = true;
    }
    // With no valid box the corners still hold the extremes, and the camera must stay where it is.
    if (!any)
        return;
    m_Camera.SetPosition(vec3((low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, 0.0f));
    m_Camera.FitOrtho(high.x - low.x, high.y - low.y);
}

void PatternEditor::ZoomToAllPatterns()
{
    // Null entries may go along, as ZoomToShapes skips them.
    ZoomToShapes(std::vector<Shape2D*>(m_Patterns.begin(), m_Patterns.end()));
}

void PatternEditor::ZoomToSelected()
{
    std::vector<ElementSelectionState> states;
    CollectSelectionStates(states);
    std::vector<Shape2D*> shapes;
    for (const ElementSelectionState& state : states) {
        // The cast drops selected elements that are no shapes, and also a handle that gives null.
        if (auto* shape = dynamic_cast<Shape2D*>(state.handle.Get()))
            shapes.push_back(shape);
    }
    ZoomToShapes(shapes);
}

void PatternEditor::ZoomAtPointer(int wheelDelta, const vec2& point)
{
    const ViewControlSettings* settings = Library::Instance().GetViewControlSettings();
    if (settings == nullptr)
        return;
    // Narrowing to 16 bits restores the sign of a delta that arrives as an unsigned word: 65416
    // becomes -120. With an increment of 0.5 that makes an amount of -60.
    float amount = settings->GetZoomIncrement() * static_cast<float>(static_cast<int16_t>(wheelDelta));
    // Direction 0 reverses the wheel, so the -60 above becomes 60.
    if (settings->GetZoomDirection() == 0)
        amount = -amount;
    // The cast to an integer cuts the fraction towards zero; an amount between -1 and 1 therefore
    // reaches the camera as 0.
    m_Camera.ZoomOrthoAt(static_cast<int16_t>(static_cast<int32_t>(amount)), point);
}

}  // namespace Tandrel
