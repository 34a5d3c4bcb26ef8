#include "Cloth/Solver/InteractiveMesh.h"

namespace Tandrel {

void InteractiveMesh::BuildIntersectionPaths() {}

void InteractiveMesh::TraceIntersectionPath(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                            int)
{
}

void InteractiveMesh::AddToPath(std::uint32_t, std::uint32_t, std::uint32_t) {}

void InteractiveMesh::AveragePathDirections() {}

void InteractiveMesh::MarkCrossedRegions() {}

void InteractiveMesh::DisableProximitiesAtIntersections() {}

void InteractiveMesh::MarkIgnoredCollisions() {}

void InteractiveMesh::BuildIntersectionEdgeGrid() {}

void InteractiveMesh::FindIntersectionsSerial() {}

}  // namespace Tandrel
