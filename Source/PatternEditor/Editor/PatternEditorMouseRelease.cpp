// The mouse release of the pattern window: the context pick for the pop-up
// menus, or the completion of what the press and the drag began, each as
// one undo step; and the shapes the host builds from a drawing tool.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/KeyBinding.h"
#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "Common/Units.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/InnerShapeTrial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/ShapePointLine.h"
#include "PatternEditor/Undo/UnReRotation.h"
#include "PatternEditor/Undo/UnReScaling.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "PatternEditor/Undo/UnReTransformGrainLine.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"
#include "PatternEditor/Undo/UnReTranslation.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace Tandrel {

namespace {

// Each use turns this into a world length through the camera, so the reach on screen stays at four
// pixels at whatever zoom the window has.
constexpr uint32_t kReleasePixels = 4;
// A seam side's selection state for the whole span (its hit code inside the
// span; 1 and 2 are its ends).
constexpr int32_t kSeamSideSpan = 3;
// A texture or grain drag shorter than this is a click.
constexpr float kSmallestTextureDrag = 0.01f;

// The menu a context click on the picked shape opens, after the pick was
// applied to the selection.
int32_t MenuForPickedShape(const Shape2D& shape)
{
    // The order of the tests decides the menu. A shape the pick left unselected gets none, a shape
    // selected as a whole gets the pattern menu even if a point was hit, and after that a selected
    // point wins over a selected line.
    if (!shape.IsSelected())
        return PatternEditor::kMenuNone;
    if (shape.IsEntirelySelected(false))
        return PatternEditor::kMenuPattern;
    if (shape.GetPickedPoint() != nullptr && shape.GetPickedPoint()->m_Selected)
        return PatternEditor::kMenuPoint;
    const Line* line = shape.GetPickedLine();
    // A picked control point belongs to a line but is edited as a point, so it opens the point
    // menu. A selected shape with neither its picked point nor its picked line selected falls
    // through to the pattern menu.
    if (line != nullptr && line->m_Selected)
        return line->m_ControlPointPicked ? PatternEditor::kMenuPoint : PatternEditor::kMenuLine;
    return PatternEditor::kMenuPattern;
}

}  // namespace

// Returns the menu to open, which is kMenuNone unless the pop-up binding matches. The base handler
// runs first: it fills the move mode and the drag delta used below, and when it returns true
// nothing else happens here.
int32_t PatternEditor::OnMouseRelease(const vec2& position)
{
    int32_t cursor = 0;
    int32_t moveMode = 0;
    vec2 dragDelta;
    if (OnMouseReleaseBase(cursor, moveMode, dragDelta))
        return kMenuNone;
    if (MatchPopupMenuBinding()) {
        // The pop-up press did not move the pointer position: the menu is
        // for what lies under the release.
        m_MousePos = position;
        return ContextPick();
    }
    const bool shift = (Library::Instance().GetCurrentModifierKeys() & kShiftModifier) != 0;
    switch (m_mode) {
    case ModeCreateRectangle:
    case ModeCreateDart:
    case ModeCreateInnerRectangle:
    case ModeCreateCircle:
    case ModeCreateInnerCircle:
        // With points already placed the drawing goes on over further clicks, so the operation is
        // reset just when the release leaves no point behind.
        if (m_DrawnPoints.empty())
            StartOverOperation();
        break;
    case ModeEditPattern:
    case ModeChangeToCurve:
    case ModeEditCurvePoint:
    case ModeTransformShape:
        // The comparison with zero is exact: a delta of (0, 3) is a drag and goes to
        // ReleaseTransform, while (0, 0) falls through to the click branch. ReleaseTransform
        // resets the operation itself on both of its paths, which is why this branch leaves before
        // the reset below.
        if (m_PickedShape != nullptr && (dragDelta.x != 0.0f || dragDelta.y != 0.0f)) {
            ReleaseTransform(dragDelta, moveMode);
            break;
        }
        if (m_PickedShape != nullptr) {
            // A click: the press has picked and selected already.
            int32_t hoverCursor = 0;
            // The pick is made again at the release position. The cursor it reports is of no use
            // here and is dropped.
            PickAt(position, hoverCursor, shift);
            ShowToolHandleIn3D();
        } else if (m_RubberBandActive) {
            ApplyPickToSelection(shift);
        }
        StartOverOperation();
        break;
    case ModeEditSewing:
        // CommitSeamLineEdit is called first and its result matters: once it has taken the release
        // as a seam edit, the rubber band is not applied to the selection as well.
        if (!CommitSeamLineEdit(dragDelta) && m_RubberBandActive)
            ApplyPickToSelection(shift);
        StartOverOperation();
        break;
    case ModeEditTexture:
        ReleaseTexture(dragDelta);
        break;
    case ModePaste:
        PasteClipboard(position);
        break;
    case ModeEditGrainLine:
        ReleaseGrainLine(dragDelta);
        break;
    case ModeBoxSelectClothVertices:
    case ModeLassoSelectClothVertices:
    case ModeBoxPinClothVertices:
    case ModeLassoPinClothVertices:
        // The cloth vertex modes hand the release to the current action object, which may be
        // absent.
        if (m_Action)
            m_Action->OnMouseRelease(position);
        break;
    default:
        break;
    }
    return kMenuNone;
}

// Picks under m_MousePos with the rules of the current mode, changes the selection to fit and
// returns the menu to show. The caller has to set m_MousePos before the call. The selection is
// recorded before and after, so the whole pick becomes a single undo step.
int32_t PatternEditor::ContextPick()
{
    const vec2 position = m_MousePos;
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    const float tolerance = m_Camera.PixelsToWorldLength(kReleasePixels);
    // A hit that is not a Shape2D becomes null through the cast and is then handled like a click
    // on empty ground.
    const auto pick = [&](bool wholeShape, int32_t flags) {
        return dynamic_cast<Shape2D*>(Pick(position, tolerance, wholeShape, flags, &m_Camera));
    };
    // The view menu is the answer for empty ground. It also stays for a mode without a case below,
    // where shape remains null and the selection is cleared at the end.
    int32_t result = kMenuView;
    Shape2D* shape = nullptr;
    switch (m_mode) {
    case ModeEditPattern:
    case ModeTransformShape:
        shape = pick(m_mode == ModeTransformShape, m_mode == ModeTransformShape ? 29 : 21);
        if (shape != nullptr) {
            shape->ApplyPickSelection(false, false);
            result = MenuForPickedShape(*shape);
        }
        break;
    case ModeChangeToCurve:
        shape = pick(false, Shape2D::kPickLines);
        if (shape != nullptr)
            result = kMenuNone;
        break;
    case ModeEditTexture:
        shape = pick(true, Shape2D::kPickLines | Shape2D::kPickInterior);
        if (shape != nullptr) {
            shape->ApplyPickSelection(false, false);
            result = shape->IsSelected() ? kMenuPattern : kMenuNone;
        }
        break;
    case ModeEditCurvePoint:
        shape = pick(false, Shape2D::kPickPoints | Shape2D::kPickControlPoints);
        if (shape != nullptr) {
            // The old selection goes even if the pick turns out to hold no point. The point menu
            // then needs a point that is selected after SelectPicked and has a kind above 0;
            // otherwise the shape was hit but no menu opens.
            library.UnselectAll();
            result = kMenuNone;
            if (shape->GetPickedPoint() != nullptr) {
                Point* point = shape->GetPickedPoint();
                shape->SelectPicked();
                if (point->m_Selected && point->m_Kind > 0)
                    result = kMenuPoint;
            }
        }
        break;
    case ModeEditSewing: {
        shape = pick(false, 29);
        if (shape == nullptr)
            break;
        std::vector<Pattern*> patterns;
        CollectSelectedPatterns(patterns);
        size_t selectedPairs = 0;
        for (const SeamLinePair* pair : m_SeamLinePairs)
            selectedPairs += pair != nullptr && pair->IsSelected() ? 1 : 0;
        // A selection of several seam pairs or of some pattern survives the context click, so that
        // the menu can act on all of it. With two pairs selected nothing is cleared; with one pair
        // and no pattern the selection is dropped and built anew from the seam under the pointer.
        const bool cleared = selectedPairs <= 1 && patterns.empty();
        if (cleared)
            library.UnselectAll();
        // Accepts null, so the result of a failed cast can be passed in directly. The picked
        // parameter is relative to the line and is converted to an outline parameter before the
        // seam lookup, and a successful lookup is what makes GetPickedSide below meaningful.
        const auto seamAt = [&](Shape2D* candidate) {
            Line* line = candidate != nullptr ? candidate->GetPickedLine() : nullptr;
            return line != nullptr &&
                   m_SeamLinePairs.PickSeamLine(candidate, position,
                                                line->ToOutlineParameter(candidate->GetPickedParameter()), tolerance,
                                                m_PressScreenPoint.x, m_PressScreenPoint.y);
        };
        bool hit = seamAt(shape);
        // When the picked shape is of the plain shape type and carries no seam at this spot, a
        // second try takes the nearest shape within the sewing tolerance, which may be another one
        // lying close by.
        if (!hit && shape->GetType() == kElementTypeShape2D) {
            float distance = std::numeric_limits<float>::max();
            auto* nearest = dynamic_cast<Shape2D*>(
                PickNearest(position, SewingPickTolerance(), distance, &m_Camera));
            hit = seamAt(nearest);
        }
        m_RubberBandActive = false;
        if (hit) {
            // The seam menu's commands act on the selected seams. With the
            // selection just cleared, the seam the menu opens on is the one
            // they are meant for, so it is selected whole, as a click on its
            // span selects it.
            SeamLine* side = m_SeamLinePairs.GetPickedSide();
            if (cleared && side != nullptr)
                side->m_SelectionState = kSeamSideSpan;
            result = kMenuSeam;
        } else {
            // Without a seam the shape itself is remembered as picked, and the menu for its
            // connected seams opens instead.
            m_PickedShape = shape;
            result = kMenuConnectedSeams;
        }
        break;
    }
    default:
        break;
    }
    // A miss clears the selection in each mode. This has to come before the second snapshot, or
    // the clearing would be left out of the undo step.
    if (shape == nullptr)
        library.UnselectAll();
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // A click that leaves the selection as it was adds no empty step to the undo history.
    if (!SelectionStatesEqual(before, after))
        PushUndo(new UnReSelection(this, std::move(before), std::move(after)));
    return result;
}

// Completes a drag of the picked shape, which must not be null. Handle 0 moves, 1 rotates and 2 or
// more scales. The value, the targets and the pivot are worked out first, then the shapes are
// changed and one undo record is pushed.
void PatternEditor::ReleaseTransform(const vec2& dragDelta, int32_t moveMode)
{
    const int32_t handle = GetHoverHandlePosition();
    // The preview is checked before a record is allocated or a shape touched, so a refused drag
    // just ends the operation and leaves no undo step.
    if (!m_PreviewPatterns.ValidateAll(true)) {
        StartOverOperation();
        return;
    }
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    vec2 value = dragDelta;
    if (handle == 1) {
        const vec2 centre = m_SelectionBounds.GetCenter();
        const vec2 from = m_PressPos - centre;
        const vec2 to = m_MousePos - centre;
        // A rotation carries its angle in x, as the difference of two directions seen from the
        // centre of the selection. A press at 10 degrees and a release at 55 degrees gives 45.
        value = vec2(GetAngleDegrees(to.x, to.y) - GetAngleDegrees(from.x, from.y), 0.0f);
    } else if (handle >= 2) {
        value = m_SelectionBounds.ComputeHandleScale(handle, dragDelta);
    } else {
        const Point* picked = m_PickedShape->GetPickedPoint();
        // Shift is tested before Control, so with both held the axes win, except in
        // ModeChangeToCurve, where Shift has no effect here. Control works in ModeEditPattern, and
        // in ModeEditCurvePoint just for a picked point of kind 0.
        if ((keys & kShiftModifier) != 0 && m_mode != ModeChangeToCurve)
            value = ConstrainToAxes(GetPickedAnchor());
        else if ((keys & kControlModifier) != 0 &&
                 (m_mode == ModeEditPattern ||
                  (m_mode == ModeEditCurvePoint && picked != nullptr && picked->m_Kind == 0)))
            value = ConstrainToShapeEdges();
        // Snapping comes last on purpose: its offset replaces the raw drag as well as a value
        // constrained by Shift or Control.
        if (m_SnappingActive)
            value = m_SnapOffset;
    }

    std::vector<ShapePointLine> targets;
    // The drag value goes in for a plain move alone. For a rotation value.x is an angle and for
    // scaling the value is a scale, so neither may be read as an offset, and a zero vector is
    // passed instead.
    CollectTransformTargets(targets, handle == 0 ? value : vec2(), moveMode);
    Shape2DList shapes;
    for (const ShapePointLine& entry : targets)
        if (entry.m_pShape != nullptr)
            shapes.push_back(entry.m_pShape);
    const vec2 pivot = shapes.GetAnchorPoint(handle);
    // The record is constructed while the shapes still have their old geometry and pushed after
    // the change, so whatever its constructor reads from the targets is the state before the drag.
    UnReFunction* record = nullptr;
    if (handle == 1)
        record = new UnReRotation(this, 1, targets, value.x, pivot);
    else if (handle >= 2)
        record = new UnReScaling(this, handle, targets, pivot, 0);
    else
        record = new UnReTranslation(this, 0, targets, value, moveMode, false);
    ApplyTransformToShapes(handle, moveMode, shapes, value, pivot, true);
    PushUndo(record);

    // Turning a whole shape also turns its grain against the cloth, so the solver's grain
    // directions are refreshed per pattern before the bending directions of the garment, if there
    // is one.
    if (m_mode == ModeTransformShape && handle == 1) {
        std::vector<Pattern*> patterns;
        CollectSelectedPatterns(patterns);
        for (Pattern* pattern : patterns)
            pattern->UpdateSolverGrainDirection();
        if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth())
            cloth->UpdateBendingDirections();
    }
    StartOverOperation();
}

void PatternEditor::ReleaseTexture(const vec2& dragDelta)
{
    if (m_RubberBandActive) {
        FinishRubberBandPatterns((Library::Instance().GetCurrentModifierKeys() & kShiftModifier) != 0);
        m_RubberBandActive = false;
        return;
    }
    Shape2D* owner = FindPickedShapeOwner();
    const int32_t handle = m_TextureEdit.GetPicked();
    // The length must exceed the limit: a drag of 0.005 is a click and leaves no undo step, one of
    // 0.02 is recorded.
    if (owner != nullptr && dragDelta.Length() > kSmallestTextureDrag) {
        auto* fabricOwner = dynamic_cast<FabricShape2D*>(owner);
        if (trAssert(fabricOwner != nullptr && fabricOwner->HasFabric(), __FILE__, __LINE__) &&
            FabricShape2D::HasTexturedFront(owner)) {
            const bool siblings = handle == TextureEdit::kRotate || handle == TextureEdit::kMove;
            std::vector<FabricShape2D*> listed;
            std::vector<uint32_t> faces;
            for (FabricShape2D* shape : CollectTextureShapes(owner, !siblings)) {
                // Shapes without a textured front are left out of both lists, which keeps listed
                // and faces parallel: faces[i] belongs to listed[i].
                if (!FabricShape2D::HasTexturedFront(shape))
                    continue;
                listed.push_back(shape);
                faces.push_back(0);
                // A pattern has its render meshes rebuilt, while another fabric shape needs just
                // its texture coordinates updated.
                if (auto* pattern = dynamic_cast<Pattern*>(shape))
                    pattern->BuildRenderMeshes(0);
                else
                    shape->UpdateTextureCoordinates(0);
            }
            PushUndo(new UnReTransformTexture(this, listed, m_TextureStartOffsets, m_TextureStartSizes,
                                              m_TextureStartAngles, faces));
        }
    }
    // After a drag other than a move, and after a plain click too, the handle returns to the
    // centre of the shape's bounding box with its angle kept. After a move it stays where the user
    // put it.
    if (owner != nullptr && handle != TextureEdit::kMove && FabricShape2D::HasTexturedFront(owner))
        m_TextureEdit.Place(owner->GetBoundingBoxCenter(), m_TextureEdit.GetAngle());
    m_TexturePivot.SetVisible(false);
    m_RubberBandActive = false;
}

void PatternEditor::ReleaseGrainLine(const vec2& dragDelta)
{
    if (m_RubberBandActive) {
        FinishRubberBandPatterns((Library::Instance().GetCurrentModifierKeys() & kShiftModifier) != 0);
        m_RubberBandActive = false;
        return;
    }
    auto* pattern = dynamic_cast<Pattern*>(FindPickedShapeOwner());
    // The picked shape's owner must be a pattern for the drag to count, but the update and the
    // undo record cover all selected patterns, together with the angles stored in
    // m_GrainLineStartAngles.
    if (pattern != nullptr && dragDelta.Length() > kSmallestTextureDrag) {
        std::vector<Pattern*> selected;
        CollectSelectedPatterns(selected);
        for (Pattern* each : selected)
            each->UpdateSolverGrainDirection();
        if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth())
            cloth->UpdateBendingDirections();
        PushUndo(new UnReTransformGrainLine(this, selected, m_GrainLineStartAngles));
    }
    if (pattern != nullptr && m_GrainLineEdit.GetPicked() != TextureEdit::kMove)
        m_GrainLineEdit.Place(pattern->GetBoundingBoxCenter(), m_GrainLineEdit.GetAngle());
    m_GrainLinePivot.SetVisible(false);
    m_RubberBandActive = false;
}

// Selects the patterns the band meets, as one undo step. With add set, the band toggles: a pattern
// that was selected is unselected and the others join the selection. Without it the old selection
// is cleared first.
void PatternEditor::FinishRubberBandPatterns(bool add)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    if (!add)
        library.UnselectAll();
    const float tolerance = m_Camera.PixelsToWorldLength(4) + m_Camera.PixelsToWorldLength(2);
    const vec2 corner(m_RubberBand[0], m_RubberBand[1]);
    const vec2 opposite(m_RubberBand[2], m_RubberBand[3]);
    for (Pattern* pattern : m_Patterns) {
        // A band across a piece's edge takes the piece, whether or not one
        // of its points lies in the band.
        if (pattern == nullptr || !pattern->IntersectsRectangle(corner, opposite, tolerance))
            continue;
        if (add && pattern->IsSelected())
            pattern->Unselect();
        else
            pattern->SelectNode(false, false, true);
    }
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    if (!SelectionStatesEqual(before, after))
        PushUndo(new UnReSelection(this, std::move(before), std::move(after)));
}

// ---- Shapes the host builds from the drawing tools ---------------------------------------

void PatternEditor::CreateDrawnPattern(const std::vector<vec2>& points, const std::vector<int32_t>& kinds)
{
    if (points.empty())
        return;
    std::vector<int32_t> types = kinds;
    // Makes one type per point. Four points with two kinds get 0 for the last two, and surplus
    // kinds are cut off.
    types.resize(points.size(), 0);
    AddPattern(new Pattern(points, types));
}

void PatternEditor::CreateDrawnInnerShape(const vec2& pickPoint, const std::vector<vec2>& points,
                                          const std::vector<int32_t>& kinds, bool hole)
{
    if (points.empty())
        return;
    auto* picked = dynamic_cast<Shape2D*>(Pick(pickPoint, m_Camera.PixelsToWorldLength(kReleasePixels), false,
                                               Shape2D::kPickLines | Shape2D::kPickInterior, &m_Camera));
    Pattern* pattern = picked != nullptr ? FindOwningPattern(picked) : nullptr;
    // A point outside the patterns finds no owner. The user is told so and nothing is created.
    if (pattern == nullptr) {
        ShowInformationMessage(
            QCoreApplication::translate("PatternEditor", "Inner shape shoud be inside of pattern."));
        return;
    }
    std::vector<int32_t> types = kinds;
    types.resize(points.size(), 0);
    // The test works on the raw points, before the shape is allocated, so a refusal leaves nothing
    // to delete.
    if (!PatternAcceptsInnerShape(*pattern, points, types, true, hole))
        return;
    AddInnerShape(pattern, new Shape2D(points, types, pattern, true, hole));
}

void PatternEditor::AddPattern(Pattern* pattern)
{
    if (pattern != nullptr)
        AddPatterns({pattern});
}

// The call takes over the shape in both outcomes: it is passed on to the pattern or deleted here.
// A caller must not use or delete it after passing a null pattern.
void PatternEditor::AddInnerShape(Pattern* pattern, Shape2D* shape)
{
    if (shape == nullptr)
        return;
    // Nothing takes the shape without a pattern.
    if (pattern == nullptr) {
        delete shape;
        return;
    }
    AddInnerShapes(pattern, {shape});
}

}  // namespace Tandrel
