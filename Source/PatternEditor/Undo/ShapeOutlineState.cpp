#include "PatternEditor/Undo/ShapeOutlineState.h"

#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

void ShapeOutlineState::Capture(Shape2D* owner)
{
    shape = owner;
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

}  // namespace Tandrel
