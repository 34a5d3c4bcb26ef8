// The Delete command of the pattern window and the deletions behind it:
// each call removes one kind of thing and records it as one undo step.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineListControlPoints.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/PatternEditorSnapshot.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"
#include "PatternEditor/Undo/Seam/UnReAddSeamLinePair.h"
#include "PatternEditor/Undo/UnReChangeToCurve.h"
#include "PatternEditor/Undo/UnReDelete.h"
#include "PatternEditor/Undo/UnReDeleteCubicControlPoint.h"
#include "PatternEditor/Undo/Seam/UnReDeleteStitch.h"
#include "PatternEditor/Undo/UndoPatternAndShape.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

// Called once before a deletion and once after it, so that the undo records can hold the selection
// on both sides of the step.
std::vector<ElementSelectionState> DeleteSelectionStates()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

bool IsDeleteShiftHeld()
{
    // The modifier keys form a bit mask, so Shift counts as held even when other modifiers are
    // down too.
    return (Library::Instance().GetCurrentModifierKeys() & ViewControlSettings::kShiftMask) != 0;
}

// Drops the selected control points from the line's working list; the line
// keeps them alive for the undo record.
void RemoveSelectedControlPoints(Line& line)
{
    // Null entries stay in the list; only points that exist and are selected go.
    std::erase_if(line.m_ControlPointList, [](const Point* point) { return point != nullptr && point->m_Selected; });
    // The samples follow from the control points, so they are refreshed as soon as the list has
    // changed.
    line.UpdateSamples();
}

bool HasSelectedStitchPair(const SeamLinePair* pair)
{
    return std::any_of(pair->m_StitchPairs.begin(), pair->m_StitchPairs.end(),
                       [](const SeamLineStitchShape2DPair* stitch) { return stitch != nullptr && stitch->IsSelected(); });
}

}  // namespace

// Tries the kinds of deletion in a fixed order and stops at the first that applies: the sub-layer
// tool, the last drawn point, pending seams, control points, seam line pairs, stitches, and at
// last whole pattern parts. One key press therefore never removes both a selected seam and a
// selected pattern. Moving a branch changes which of several selected things goes first.
int32_t PatternEditor::DeleteSelection()
{
    const int32_t mode = GetEditMode();
    if (mode == ModeSetSubLayer) {
        // The mode's tool takes out its selected sub-layers.
        if (!trAssert(m_Action != nullptr, __FILE__, __LINE__))
            return 0;
        return m_Action->DeleteSelection();
    }

    // Must be read before anything is removed, since the later branches move it into their undo
    // records as the selection to go back to.
    std::vector<ElementSelectionState> before = DeleteSelectionStates();
    for (const ElementSelectionState& state : before) {
        // A selected fabric is passed to the main frame but does not end the command; the branches
        // below still run.
        if (state.handle.Get() != nullptr && state.handle.Get()->GetType() == kElementTypeFabric) {
            if (MainFrameBase* frame = GetMainFrame())
                frame->DeleteUnusedFabrics();
        }
    }

    // While a polyline is being drawn, Delete takes back its last point. With no points drawn,
    // control falls through to the ordinary deletions.
    if (IsPolylineMode() && !m_DrawnPoints.empty()) {
        m_DrawnPoints.pop_back();
        // The kinds are checked on their own because their list can be shorter than the points,
        // and pop_back on an empty vector is undefined.
        if (!m_DrawnPointKinds.empty())
            m_DrawnPointKinds.pop_back();
        return 0;
    }
    // Both sewing modes return from this branch in every case, so selected seams, stitches and
    // patterns are not deleted while sewing.
    if (mode == ModeSegmentSewing || mode == ModeFreeSewing) {
        // Shift steps back by one pair, and only with two or more pending; with fewer, or without
        // Shift, the whole operation starts over.
        if (IsDeleteShiftHeld() && m_PendingSeamLinePairs.size() >= 2) {
            DropLastPendingPair();
            // The step is one more than the pairs still pending: if two are left, it becomes 3.
            m_SewingStep = static_cast<int32_t>(m_PendingSeamLinePairs.size()) + 1;
            m_HoveredShape = nullptr;
            // Free sewing keeps two drawn points for each pending pair, so two remaining pairs
            // give four points, all reset to zero.
            if (mode == ModeFreeSewing)
                m_DrawnPoints.assign(m_PendingSeamLinePairs.size() * 2, vec2(0.0f, 0.0f));
        } else {
            StartOverOperation();
        }
        return 0;
    }
    // A false result means that no control point was deleted, either because none was selected or
    // because the deletion was refused, and the command goes on to the other kinds.
    if (mode == ModeEditCurvePoint && DeleteSelectedControlPoints())
        return 0;

    if (std::any_of(m_SeamLinePairs.begin(), m_SeamLinePairs.end(),
                    [](const SeamLinePair* pair) { return pair != nullptr && pair->IsSelected(); })) {
        // The full list is copied before the erase; it keeps the removed pairs and their positions
        // for the undo record.
        const SeamLinePairList seamsBefore(m_SeamLinePairs);
        std::erase_if(m_SeamLinePairs, [](const SeamLinePair* pair) { return pair != nullptr && pair->IsSelected(); });
        PushUndo(new UnReAddSeamLinePair(this, seamsBefore, nullptr, std::move(before), DeleteSelectionStates()));
        return 0;
    }
    // Asked first so that an undo step is pushed only when there is a stitch to remove.
    if (HasSelectedStitch()) {
        std::vector<Shape2D*> shapes;
        std::vector<OuterLineStitchShape2DList> stitchesBefore;
        std::vector<SeamLinePair*> pairs;
        std::vector<SeamLineStitchShape2DPairList> stitchPairsBefore;
        DeleteSelectedStitches(shapes, stitchesBefore, pairs, stitchPairsBefore);
        Shape2DList shapeList;
        shapeList.assign(shapes.begin(), shapes.end());
        PushUndo(new UnReDeleteStitch(this, shapeList, std::move(stitchesBefore), std::move(pairs),
                                      std::move(stitchPairsBefore), std::move(before), DeleteSelectionStates()));
        return 0;
    }
    DeleteSelectedPatternParts(std::move(before));
    return 0;
}

// Deletes from one shape per call: pattern outlines are tried first, then internal shapes, and the
// first success ends the search. A refused deletion lets the search move on to the next selected
// shape.
bool PatternEditor::DeleteSelectedControlPoints()
{
    // The loop runs over a copy because DeletePattern can change m_Patterns.
    for (Pattern* pattern : std::vector<Pattern*>(m_Patterns.begin(), m_Patterns.end())) {
        if (pattern == nullptr || !pattern->IsSelected())
            continue;
        bool consumed = false;
        if (DeleteSelectedControlPoint(pattern, consumed))
            return true;
        // The outline would not survive the loss of the point, so the whole pattern is deleted
        // instead.
        if (consumed) {
            DeletePattern(pattern);
            return true;
        }
    }
    for (Pattern* pattern : std::vector<Pattern*>(m_Patterns.begin(), m_Patterns.end())) {
        if (pattern == nullptr)
            continue;
        for (Shape2D* shape : std::vector<Shape2D*>(pattern->GetInternalShapes().begin(),
                                                    pattern->GetInternalShapes().end())) {
            if (shape == nullptr || !shape->IsSelected())
                continue;
            bool consumed = false;
            if (DeleteSelectedControlPoint(shape, consumed))
                return true;
            if (consumed) {
                DeleteInnerShape(pattern, shape);
                return true;
            }
        }
    }
    return false;
}

// Takes the earlier selection by value, because it ends up in the undo record or, if no pattern
// part was deleted, is searched for boards and placements.
void PatternEditor::DeleteSelectedPatternParts(std::vector<ElementSelectionState> before)
{
    // A trial on copies first: a point deletion that leaves a pattern
    // invalid is refused as a whole.
    ReindexChildren();
    RefreshPatterns();
    {
        std::vector<UndoPatternAndShape> trialCaptures;
        std::vector<ShapeOutlineState> trialOutlines;
        for (Pattern* preview : m_PreviewPatterns) {
            if (preview != nullptr)
                preview->CaptureDeleteUndoState(trialCaptures, trialOutlines);
        }
        for (UndoPatternAndShape& capture : trialCaptures) {
            capture.pattern->RemoveConsumedInternalShapes();
            capture.pattern->RemoveConsumedPrintTextures();
        }
        DeleteCapturedPoints(trialOutlines);
        // Validation matters only when single points are deleted; if the trial captured no
        // outlines, the deletion of whole parts is never refused here.
        const bool refused = !trialOutlines.empty() && !m_PreviewPatterns.ValidateAll(true);
        // The trial shapes go with their preview patterns; their stores
        // keep the lines the trial made until then.
        for (ShapeOutlineState& state : trialOutlines) {
            if (state.createdLines && state.shape != nullptr)
                HandOverToStore(state.shape->GetLineStore(), *state.createdLines);
        }
        m_PreviewShapes.Clear(false);
        m_PreviewPatterns.Clear(true);
        // Only the previews have been altered up to this point, so returning leaves the patterns
        // and the undo history as they were.
        if (refused)
            return;
    }

    // Built before the deletion and completed by TakeAfterDeposit after it, so the two calls must
    // enclose DeleteSelectedParts.
    PatternEditorSnapshot snapshot(this);
    PatternList removed;
    std::vector<UndoPatternAndShape> captures;
    std::vector<ShapeOutlineState> outlineStates;
    DeleteSelectedParts(removed, captures, outlineStates);
    snapshot.TakeAfterDeposit();
    std::vector<ElementSelectionState> after = DeleteSelectionStates();

    // Nothing was taken from the patterns, so the snapshot's deposits are dropped and no undo step
    // is pushed. The first board or placement in the earlier selection then decides which of the
    // two the main frame deletes.
    if (removed.empty() && captures.empty() && outlineStates.empty()) {
        snapshot.DeleteDeposits();
        MainFrameBase* frame = GetMainFrame();
        for (const ElementSelectionState& state : before) {
            const Element* element = state.handle.Get();
            if (element == nullptr)
                continue;
            if (element->GetType() == kElementTypePan) {
                if (frame != nullptr)
                    frame->DeleteSelectedBoards();
                return;
            }
            if (element->GetType() == kElementTypeArrangement) {
                if (frame != nullptr)
                    frame->DeleteSelectedPlacements();
                return;
            }
        }
        return;
    }
    PushUndo(new UnReDelete(snapshot, removed, SeamLinePairList(), std::move(captures), std::move(outlineStates),
                            std::move(before), std::move(after)));
}

void PatternEditor::DeleteSelectedParts(PatternList& removed, std::vector<UndoPatternAndShape>& captures,
                                        std::vector<ShapeOutlineState>& outlineStates)
{
    // The list is filled before RemoveConsumedPatterns runs, as the undo record needs the patterns
    // that are about to leave m_Patterns. Locked patterns are not listed.
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr && !pattern->IsLocked() && IsConsumedBySelection(*pattern))
            removed.push_back(pattern);
    }
    m_Patterns.RemoveConsumedPatterns();
    // Captures come after whole patterns have gone, so only the remaining ones are recorded, and
    // before their parts are removed below.
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr)
            pattern->CaptureDeleteUndoState(captures, outlineStates);
    }
    for (UndoPatternAndShape& capture : captures) {
        capture.pattern->RemoveConsumedInternalShapes();
        capture.pattern->RemoveConsumedPrintTextures();
        capture.pattern->RemoveConsumedDummyShapes();
    }
    DeleteCapturedPoints(outlineStates);
    // Seams and sub-layers are tidied last, because the removals above decide which of them still
    // have something to refer to.
    RemoveInvalidSeamLinePairs();
    RemoveOrphanSubLayers();
}

// Used when deleting a control point would use up an internal shape. It records its own undo step,
// so the caller must not push another.
void PatternEditor::DeleteInnerShape(Pattern* pattern, Shape2D* shape)
{
    if (pattern == nullptr || shape == nullptr)
        return;
    std::vector<ElementSelectionState> before = DeleteSelectionStates();
    PatternEditorSnapshot snapshot(this);
    PatternList removed;
    removed.push_back(pattern);
    std::vector<UndoPatternAndShape> captures;
    captures.emplace_back(pattern);
    captures.back().removedInternalShapes.push_back(shape);
    Shape2DList& shapes = pattern->GetInternalShapes();
    const auto it = std::find(shapes.begin(), shapes.end(), shape);
    if (it != shapes.end()) {
        shapes.erase(it);
        // The shape is detached but not destroyed, since the capture above still points to it for
        // undo.
        shape->DetachFromParent();
    }
    RemoveInvalidSeamLinePairs();
    snapshot.TakeAfterDeposit();
    PushUndo(new UnReDelete(snapshot, removed, SeamLinePairList(), std::move(captures), {}, std::move(before),
                            DeleteSelectionStates()));
}

// Tries the deletion on the preview copy and repeats it on the real shape only if the previews
// stay valid. Returns true when an undo step was pushed. False with consumed set asks the caller
// to delete the whole shape; false without it means nothing changed.
bool PatternEditor::DeleteSelectedControlPoint(Shape2D* shape, bool& consumed)
{
    consumed = false;
    if (shape == nullptr)
        return false;
    Line* line = FindLineWithSelectedControlPoint(shape->GetLines());
    if (line == nullptr)
        return false;
    // The undo record for a spline finds its line by this index in the shape.
    const uint32_t index = shape->GetLines().IndexOf(line);

    ReindexChildren();
    RefreshPatterns();
    // Each exit from here on goes through this helper, so the preview lists are emptied whatever
    // the result.
    const auto done = [this](bool result) {
        m_PreviewShapes.Clear(false);
        m_PreviewPatterns.Clear(true);
        return result;
    };
    Shape2D* previewShape = m_PreviewShapes.empty() ? nullptr : m_PreviewShapes.front();
    Line* previewLine = previewShape != nullptr ? FindLineWithSelectedControlPoint(previewShape->GetLines()) : nullptr;
    if (!trAssert(previewLine != nullptr, __FILE__, __LINE__))
        return done(false);

    // A quadratic curve loses its curve altogether when its control point is deleted, rather than
    // keeping a shorter list.
    if (line->m_CurveType == kCurveQuadratic) {
        previewLine->ClearCurve();
        previewShape->UpdateGeometry(true);
        if (!m_PreviewPatterns.ValidateAll(true))
            return done(false);
        std::vector<ElementSelectionState> before = DeleteSelectionStates();
        // Fetched before ClearCurve, while the line still lists the point that the undo record
        // needs.
        Point* control = line->m_ControlPointList.empty() ? nullptr : line->m_ControlPointList.front();
        line->ClearCurve();
        shape->UpdateGeometry(true);
        RebuildSeamStitches();
        PushUndo(new UnReChangeToCurve(this, shape, line, control, true, std::move(before), DeleteSelectionStates()));
        return done(true);
    }
    if (line->m_CurveType == kCurveSpline) {
        RemoveSelectedControlPoints(*previewLine);
        const LineList& previewLines = previewShape->GetLines();
        // A closed outline made of a single line needs at least two control points. With two
        // points and one selected, one is left and the shape is consumed; with three and one
        // selected, two are left and validation decides.
        if (previewLines.IsClosed() && previewLines.size() < 2 && previewLine->m_ControlPointList.size() < 2) {
            consumed = true;
            return done(false);
        }
        previewShape->UpdateGeometry(true);
        if (!m_PreviewPatterns.ValidateAll(true))
            return done(false);
        // The points and curve type are saved before the real line changes, since undo restores
        // from them.
        const PointList controlPointsBefore(line->m_ControlPointList);
        const int32_t curveTypeBefore = line->m_CurveType;
        RemoveSelectedControlPoints(*line);
        shape->UpdateGeometry(true);
        // Stitches are rebuilt after the geometry update because they depend on the line's new
        // course.
        RebuildSeamStitches();
        PushUndo(new UnReDeleteCubicControlPoint(this, shape, controlPointsBefore, static_cast<uint64_t>(index),
                                                 curveTypeBefore));
        return done(true);
    }
    return done(false);
}

void PatternEditor::DeleteSelectedStitches(std::vector<Shape2D*>& shapes,
                                           std::vector<OuterLineStitchShape2DList>& stitchesBefore,
                                           std::vector<SeamLinePair*>& pairs,
                                           std::vector<SeamLineStitchShape2DPairList>& stitchPairsBefore)
{
    const auto takeFrom = [&](Shape2D* shape) {
        if (shape != nullptr)
            shape->RemoveSelectedOutlineStitches(shapes, stitchesBefore);
    };
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        // A pattern is itself a shape, so its own outline is handled in the same way as its
        // internal shapes.
        takeFrom(pattern);
        for (Shape2D* shape : pattern->GetInternalShapes())
            takeFrom(shape);
    }
    for (SeamLinePair* pair : m_SeamLinePairs) {
        // Pairs without a selected stitch are skipped, so they add nothing to the undo lists.
        if (pair != nullptr && HasSelectedStitchPair(pair))
            pair->RemoveSelectedStitchPairs(pairs, stitchPairsBefore);
    }
}

// Looks in the same places as DeleteSelectedStitches: pattern outlines, internal shapes and seam
// line pairs. A place added to one must be added to the other, or selected stitches would be
// missed or an empty undo step pushed.
bool PatternEditor::HasSelectedStitch() const
{
    for (const Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (pattern->HasSelectedOutlineStitch())
            return true;
        for (const Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr && shape->HasSelectedOutlineStitch())
                return true;
        }
    }
    return std::any_of(m_SeamLinePairs.begin(), m_SeamLinePairs.end(),
                       [](const SeamLinePair* pair) { return pair != nullptr && HasSelectedStitchPair(pair); });
}

}  // namespace Tandrel
