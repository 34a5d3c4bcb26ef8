/*
 * Appends a capture of this shape's outline, unless it has no selection or the selection consumes
 * it.
 */
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/ShapeOutlineState.h"

namespace Tandrel {

void Shape2D::SaveOutlineState(std::vector<ShapeOutlineState>& out)
{
    if (!HasSelection() || IsConsumedBySelection(*this))
        return;
    out.emplace_back(this);
}

}  // namespace Tandrel
