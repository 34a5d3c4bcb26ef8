#pragma once

#include "Cloth/Solver/MovingTriangle.h"

namespace Tandrel {

// The probe of the edge-edge tests: the same four moving points, read as
// two segments.
struct MovingEdge : MovingTriangle {};

}  // namespace Tandrel
