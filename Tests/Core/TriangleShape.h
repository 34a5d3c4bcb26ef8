#pragma once
// One triangle as a render shape's geometry, for the render-mesh tests.
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <cstdint>
#include <memory>

namespace Tandrel::Test {

// Positions and, on request, one texture-coordinate set.
inline std::unique_ptr<Shape> MakeTriangleShape(bool withTexture)
{
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    const uint32_t corners[3] = {0, 1, 2};
    auto shape = std::make_unique<Shape>();
    shape->SetPositionSource(shape->AddSource(std::make_unique<Source>(3, 3, points)));
    IndexedMesh& list = shape->AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape->GetPositionSource(), corners);
    if (withTexture)
        list.AddTexCoordSet(shape->AddSource(std::make_unique<Source>(2, 3, uv)), 0, corners);
    return shape;
}

}  // namespace Tandrel::Test
