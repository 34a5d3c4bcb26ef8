/*
 * Takes the snapshot of a shape's outline before an edit, then deletes the selected points and
 * files the connecting lines in that snapshot. Capture must run before DeleteCapturedPoints, which
 * works only on shapes already captured.
 */
#include "PatternEditor/Undo/ShapeOutlineState.h"

#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

void ShapeOutlineState::Capture(Shape2D* owner)
{
    shape = owner;
    // A null owner leaves a new state without created lists, so DeleteCapturedPoints tests the
    // pointers before using them.
    if (owner == nullptr)
        return;
    // The shape's current lists never own their elements; the copies must
    // not either, whatever flag they carry.
    points = owner->GetPoints();
    points.SetOwnsElements(false);
    lines = owner->GetLines();
    lines.SetOwnsElements(false);
    outlineStitches = owner->GetOuterLineStitches();
    outlineStitches.SetOwnsElements(false);
    createdPoints = std::make_shared<PointList>(true);
    createdLines = std::make_shared<LineList>(&owner->GetPoints());
    createdLines->SetOwnsElements(true);
}

void DeleteCapturedPoints(std::vector<ShapeOutlineState>& outlineStates)
{
    for (ShapeOutlineState& state : outlineStates) {
        if (state.shape == nullptr)
            continue;
        std::unique_ptr<LineList> created;
        if (!state.shape->DeleteSelectedPoints(created) || !created)
            continue;
        if (state.createdLines) {
            // Ownership moves with the lines: the capture's list owns them from here, so the
            // temporary list must give up its claim before it is destroyed at the end of this
            // pass, or it would delete them.
            state.createdLines->insert(state.createdLines->end(), created->begin(), created->end());
            created->SetOwnsElements(false);
        }
        state.shape->UpdateGeometry(true);
    }
}

}  // namespace Tandrel
