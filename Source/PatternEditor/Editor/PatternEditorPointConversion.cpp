/*
 * Converts the picked point of an outline: a curve point becomes a corner by splitting its line,
 * and a corner goes away by joining the lines that meet there. Both edits are first tried on a
 * copy of the owning pattern, and the document is left alone if the copy fails. The old outline,
 * selection and seam places are then kept in a PointConversionEdit before the real shape changes,
 * because the seams refer to lines that the edit replaces. Afterwards the seams are set onto the
 * new lines, their stitches are rebuilt and PushPointConversion turns the record into one undo
 * step.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReMergeLine.h"
#include "PatternEditor/Undo/UnReSplitLine.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace Tandrel {

namespace {

// Gives the index of the first entry that is this very pointer, or -1. The index leads from a
// point or line of the shape to its counterpart in a copy, where the pointers differ but the order
// is the same.
template <typename List, typename Item>
int32_t PositionIn(const List& list, const Item* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int32_t>(std::distance(list.begin(), it));
}

// A copy of the pattern that holds the shape (the pattern itself or one of
// its children), with the copy's counterpart of the shape; null when the
// shape belongs to no pattern.
std::unique_ptr<Pattern> CopyOwningPattern(Shape2D& shape, Shape2D*& counterpart)
{
    counterpart = nullptr;
    Pattern* owner = FindOwningPattern(&shape);
    if (owner == nullptr)
        return nullptr;
    // The counterpart is looked up below by the shape's index in its parent, so the indices must
    // be current before the copy is made.
    owner->ReindexChildren();
    auto copy = std::make_unique<Pattern>(*owner, false, vec2(0.0f, 0.0f), false, false, false, true);
    if (owner == &shape)
        counterpart = copy.get();
    else
        counterpart = dynamic_cast<Shape2D*>(copy->GetChild(shape.GetIndexInParent()));
    // A copy is returned only together with a counterpart, so callers test the copy alone. The
    // counterpart belongs to the copy and is gone when the copy is.
    return counterpart != nullptr ? std::move(copy) : nullptr;
}

// The lines an edit at the picked place touches: the picked line, else the
// selected lines and those with a selected end.
std::vector<Line*> CollectAffectedLines(Shape2D& shape)
{
    std::vector<Line*> lines;
    // A picked line is the sole answer, even when other lines are selected.
    if (Line* picked = shape.GetPickedLine()) {
        lines.push_back(picked);
        return lines;
    }
    for (Line* line : shape.GetLines()) {
        if (line != nullptr && line->IsSelectedOrEndSelected())
            lines.push_back(line);
    }
    return lines;
}

// The outline as it is, every field of the line list included (the undo
// record gives the shape these lists back whole); the copies own nothing.
void KeepOutline(Shape2D& shape, PatternEditor::PointConversionEdit& edit)
{
    edit.pointsBefore.assign(shape.GetPoints().begin(), shape.GetPoints().end());
    edit.linesBefore = shape.GetLines();
    // Has to follow the assignment, which brings the ownership setting over with the other fields.
    // The shape still uses these lines, so the record must not delete them.
    edit.linesBefore.SetOwnsElements(false);
}

}  // namespace

// Switches the picked point of the deepest selected shape between curve point and corner: a kind
// above 0 leads to a split, anything else to a merge. Does nothing without such a shape or point.
void PatternEditor::ConvertPoint()
{
    auto* shape = dynamic_cast<Shape2D*>(FindDeepestSelected());
    if (shape == nullptr || shape->GetPickedPoint() == nullptr)
        return;
    shape->ReindexChildren();
    if (shape->GetPickedPoint()->m_Kind > 0) {
        // The curve point becomes a corner: the line that holds it splits there.
        Line* holder = nullptr;
        for (Line* line : shape->GetLines()) {
            if (line != nullptr && line->m_ControlPointMode) {
                holder = line;
                break;
            }
        }
        // The split works on the shape's picked line, so the line found must be set there first.
        shape->SetPickedLine(holder);
        SplitLineAtCurvePoints(shape);
        return;
    }
    MergeAtCornerPoint(shape);
}

// Deletes the picked corner and joins its lines, moving the seam ends along. The shape must have a
// picked point. True means that the edit was made and its undo step pushed.
bool PatternEditor::MergeAtCornerPoint(Shape2D* shape)
{
    Library& library = Library::Instance();
    Point* point = shape->GetPickedPoint();
    PointConversionEdit edit;
    edit.kind = PointConversionEdit::kMerge;
    edit.shape = shape;
    library.CollectSelectionStates(edit.before);

    {
        Shape2D* trial = nullptr;
        std::unique_ptr<Pattern> copy = CopyOwningPattern(*shape, trial);
        if (copy == nullptr)
            return false;
        // The copy has points of its own, so the picked one is found there by position. The bounds
        // check guards against a copy whose list is shorter.
        const int32_t index = PositionIn(shape->GetPoints(), point);
        if (index < 0 || static_cast<size_t>(index) >= trial->GetPoints().size())
            return false;
        LineList created;
        LineList removed;
        // A refusal here costs nothing, as the real shape has not been touched yet.
        if (!trial->DeleteCornerPoint(trial->GetPoints()[static_cast<size_t>(index)], created, removed))
            return false;
        // The copy's stores take over what its edit made, so it goes with the copy.
        AdoptIntoOwningList(trial->GetLines(), trial->GetLineStore());
        // The whole pattern is validated and not just the shape, since an internal shape must also
        // suit the pattern around it.
        if (!copy->Validate(true))
            return false;
    }

    // Must come before the deletion, which changes the very lists that are kept.
    KeepOutline(*shape, edit);
    // Also taken before the deletion, while the old lines are still in the outline and the seams
    // still point at them.
    const std::vector<Line*> affected = CollectAffectedLines(*shape);
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        // One side can give two entries, one for its start and one for its end, when both lie on
        // affected lines.
        for (SeamLine* side : {&pair->m_SideA, &pair->m_SideB}) {
            for (Line* line : affected) {
                if (side->m_pStartLine == line)
                    edit.seamEnds.push_back({pair, side, line, side->m_StartT, true});
                if (side->m_pEndLine == line)
                    edit.seamEnds.push_back({pair, side, line, side->m_EndT, false});
            }
        }
    }

    // Copied now, because the point leaves the outline with the deletion and its place is needed
    // afterwards.
    const vec2 oldPosition = point->m_Position;
    if (!shape->DeleteCornerPoint(point, edit.newLines, edit.removedLines) || edit.newLines.empty())
        return false;
    Line* joined = edit.newLines.front();
    vec2 nearest;
    float m = 0.0f;
    // m is the place on the joined line nearest to the old corner. It divides the line into the
    // share of the first old line and that of the second.
    joined->FindNearestPoint(oldPosition, nearest, m);

    // Each seam end on a removed line keeps its place: the old line's local
    // parameter is mapped onto its share of the joined line.
    const float a0 = joined->ToLocalParameter(joined->m_OutlineStart);
    const float b1 = joined->ToLocalParameter(joined->m_OutlineEnd);
    for (SeamEndChange& end : edit.seamEnds) {
        // An end whose line is still in the outline keeps both line and parameter.
        if (std::find(edit.removedLines.begin(), edit.removedLines.end(), end.oldLine) == edit.removedLines.end())
            continue;
        // The old line that begins at the joined line's start point takes the share before m, the
        // other one the share after it.
        const bool sharesStart = end.oldLine->m_pStartPoint == joined->m_pStartPoint;
        const float a = sharesStart ? a0 : m;
        const float b = sharesStart ? m : b1;
        const float t = end.oldParameter;
        // With a0 = 0, m = 0.4 and b1 = 1, the middle of the first old line (t = 0.5) goes to 0.2
        // and the middle of the second to 0.7.
        float mapped = (1.0f - t) * a + t * b;
        // Exact ends take the bound itself without rounding. A seam ending at the corner (t = 1 on
        // the first line) and one starting there (t = 0 on the second) thus both land on m and
        // still meet.
        if (t == 0.0f)
            mapped = a;
        else if (t == 1.0f)
            mapped = b;
        ParametricLine& side = *end.seamLine;
        // Just one end is replaced and the other is read from the side as it stands now, so two
        // entries for the same side add up whatever their order.
        if (end.atStart)
            side.Set(side.m_pShape, joined, side.m_pEndLine, mapped, side.m_EndT, side.m_Direction);
        else
            side.Set(side.m_pShape, side.m_pStartLine, joined, side.m_StartT, mapped, side.m_Direction);
        // A pair with several moved ends is listed once, so its stitches are rebuilt once, after
        // all its ends are in place.
        if (std::find(edit.changedPairs.begin(), edit.changedPairs.end(), end.pair) == edit.changedPairs.end())
            edit.changedPairs.push_back(end.pair);
    }
    for (SeamLinePair* pair : edit.changedPairs)
        pair->RebuildStitches();

    library.CollectSelectionStates(edit.after);
    PushPointConversion(std::move(edit));
    return true;
}

// Splits the shape's picked line at its split positions, or at the picked position when there are
// none, and puts the seams and line stitches back onto the new lines. False means nothing was
// recorded for undo.
bool PatternEditor::SplitLineAtCurvePoints(Shape2D* shape)
{
    if (shape == nullptr || !shape->CanSplitPickedLine())
        return false;
    Library& library = Library::Instance();
    PointConversionEdit edit;
    edit.kind = PointConversionEdit::kSplit;
    edit.shape = shape;
    library.CollectSelectionStates(edit.before);
    shape->ReindexChildren();

    {
        Shape2D* trial = nullptr;
        std::unique_ptr<Pattern> copy = CopyOwningPattern(*shape, trial);
        if (copy == nullptr)
            return false;
        const int32_t index = PositionIn(shape->GetLines(), shape->GetPickedLine());
        if (index < 0 || static_cast<size_t>(index) >= trial->GetLines().size())
            return false;
        // The copy gets the same line, position and split positions as the original, so the trial
        // makes the same split that the shape would get.
        trial->SetPickedLine(trial->GetLines()[static_cast<size_t>(index)]);
        trial->SetPickedPosition(shape->GetPickedPosition());
        trial->GetSplitPositions() = shape->GetSplitPositions();
        PointList points;
        LineList lines;
        // The trial must not touch the document's selection.
        const std::vector<ElementSelectionState>& kept = edit.before;
        trial->ReplacePickedLine(points, lines, false);
        // A split makes new points as well as new lines, so both lists are handed over, where the
        // merge hands over lines alone.
        AdoptIntoOwningList(trial->GetPoints(), trial->GetPointStore());
        AdoptIntoOwningList(trial->GetLines(), trial->GetLineStore());
        // Restored before the validation, so the selection is right again even when the trial is
        // refused.
        for (const ElementSelectionState& state : kept)
            state.Restore();
        if (!copy->Validate(true))
            return false;
    }

    // Done before the outline is kept and before the spans' parameters are read, so that both see
    // the same numbering.
    shape->GetLines().RenumberLines();
    KeepOutline(*shape, edit);
    const std::vector<Line*> affected = CollectAffectedLines(*shape);
    // A span is tied to the outline through its start line and its end line, so these two decide
    // whether it has to be found again.
    const auto touches = [&affected](const ParametricLine& span) {
        return std::find(affected.begin(), affected.end(), span.m_pStartLine) != affected.end() ||
               std::find(affected.begin(), affected.end(), span.m_pEndLine) != affected.end();
    };
    // The lists grow together, so one index names the span, its old parameters and its kept state;
    // the loop after the split relies on this.
    const auto keepSpan = [&edit](ParametricLine& span) {
        edit.changedSpans.push_back(&span);
        edit.spanParametersBefore.emplace_back(span.GetStartParameter(false), span.GetEndParameter(false));
        edit.spansBefore.emplace_back(&span);
    };
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        for (SeamLine* side : {&pair->m_SideA, &pair->m_SideB}) {
            // Only the side that lies on this shape is kept; the other side of the pair may be on
            // another pattern and needs no change.
            if (side->m_pShape != shape || !touches(*side))
                continue;
            keepSpan(*side);
            if (std::find(edit.changedPairs.begin(), edit.changedPairs.end(), pair) == edit.changedPairs.end())
                edit.changedPairs.push_back(pair);
        }
    }
    // Stitches along the outline hold a span of the same sort and would also be left on the
    // replaced line.
    for (OuterLineStitchShape2D* stitch : shape->GetOuterLineStitches()) {
        if (stitch != nullptr && touches(stitch->GetSpan()))
            keepSpan(stitch->GetSpan());
    }

    shape->ReplacePickedLine(edit.newPoints, edit.newLines, false);
    // The split used its positions up (the picked position stood in for
    // none): a later split of another line must not find them again.
    shape->GetSplitPositions().clear();

    // The split keeps every outline parameter: each span finds its ends again
    // on the new lines.
    const LineList& lines = shape->GetLines();
    for (size_t i = 0; i < edit.changedSpans.size(); ++i) {
        ParametricLine& span = *edit.changedSpans[i];
        float startT = 0.0f;
        float endT = 0.0f;
        // The lookup gives the line and writes the parameter within it. If a line covering 0.2 to
        // 0.6 of the outline is split at 0.4, a span that started at 0.5 now starts on the second
        // new line.
        Line* startLine = lines.FindLineAtParameter(edit.spanParametersBefore[i].first, startT);
        Line* endLine = lines.FindLineAtParameter(edit.spanParametersBefore[i].second, endT);
        // Both ends must be found, otherwise the span stays as it was; setting one end alone would
        // mix old and new lines.
        if (startLine != nullptr && endLine != nullptr)
            span.Set(span.m_pShape, startLine, endLine, startT, endT, span.m_Direction);
    }
    // Waits until all spans are set, because a pair can have both of its sides on this shape.
    for (SeamLinePair* pair : edit.changedPairs)
        pair->RebuildStitches();
    shape->UpdateGeometry(true);

    library.CollectSelectionStates(edit.after);
    PushPointConversion(std::move(edit));
    return true;
}

// Hands the finished edit to the undo list. The record is taken by value and partly moved from, so
// callers move it in as their last use of it, after the selection states are complete.
void PatternEditor::PushPointConversion(PointConversionEdit edit)
{
    if (edit.shape == nullptr)
        return;
    // The split record carries new points, new lines and the spans' kept states; the merge record
    // carries the joined lines and single seam ends instead, as it makes no new points.
    if (edit.kind == PointConversionEdit::kSplit) {
        auto points = std::make_unique<PointList>();
        points->assign(edit.newPoints.begin(), edit.newPoints.end());
        auto lines = std::make_unique<LineList>();
        lines->assign(edit.newLines.begin(), edit.newLines.end());
        PushUndo(new UnReSplitLine(this, edit.shape, edit.pointsBefore, edit.linesBefore, std::move(points),
                                   std::move(lines), std::move(edit.spansBefore), std::move(edit.before),
                                   std::move(edit.after)));
        return;
    }
    auto merged = std::make_unique<LineList>();
    merged->assign(edit.newLines.begin(), edit.newLines.end());
    // Four lists in step, one entry per seam end: the side, its old line, its old parameter and
    // whether it is the start. Ends that were not moved go in too, so the order must stay the same
    // in all four.
    std::vector<ParametricLine*> spans;
    std::vector<Line*> endLines;
    std::vector<float> endValues;
    std::vector<bool> isStart;
    for (const SeamEndChange& end : edit.seamEnds) {
        spans.push_back(end.seamLine);
        endLines.push_back(end.oldLine);
        endValues.push_back(end.oldParameter);
        isStart.push_back(end.atStart);
    }
    PushUndo(new UnReMergeLine(this, edit.shape, edit.pointsBefore, edit.linesBefore, std::move(merged),
                               std::move(spans), std::move(endLines), std::move(endValues), std::move(isStart),
                               std::move(edit.before), std::move(edit.after)));
}

}  // namespace Tandrel
