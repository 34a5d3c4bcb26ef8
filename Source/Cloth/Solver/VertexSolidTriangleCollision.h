#pragma once

#include "Cloth/Solver/VertexTriangleCollision.h"

namespace Tandrel {

class Mesh;

// A cloth vertex in contact with a collider triangle.
struct VertexSolidTriangleCollision : VertexTriangleCollision {
    Mesh* m_Collider = nullptr;  // not owned
};

}  // namespace Tandrel
