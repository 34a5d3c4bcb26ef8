#pragma once

#include "Cloth/Solver/TriangleVertexCollision.h"

namespace Tandrel {

class Mesh;

// A cloth triangle in contact with a collider vertex.
struct TriangleSolidVertexCollision : TriangleVertexCollision {
    Mesh* m_Collider = nullptr;  // not owned
};

}  // namespace Tandrel
