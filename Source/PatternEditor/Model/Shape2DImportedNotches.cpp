/*
 * Passes the positions, with this shape and its lines, to AttachNotchPoints.
 */
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

void Shape2D::AddNotchesAtPoints(const std::vector<vec2>& positions)
{
    AttachNotchPoints(this, positions, GetLines());
}

}  // namespace Tandrel
