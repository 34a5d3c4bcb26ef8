#include "Cloth/Solver/InteractiveMesh.h"

namespace Tandrel {

void InteractiveMesh::FindProximities(bool, bool, bool) {}

void InteractiveMesh::FindContinuousCollisions(std::int32_t) {}

}  // namespace Tandrel
