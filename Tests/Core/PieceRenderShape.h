#pragma once
// A cloth piece drawn as one plain render shape, for the exporters' tests
// and benchmarks.
#include "Cloth/ClothController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Model/Pattern.h"

#include <memory>
#include <span>
#include <utility>

namespace Tandrel::Test {

struct PieceRenderShape {
    std::unique_ptr<ClothShape> shape;
    std::unique_ptr<MatShape> render;
};

// The piece's render shape bound to the cloth, recorded as the piece's; the
// fabric coordinates are the 2D layout a hundredth the size.
inline PieceRenderShape MakePieceRenderShape(Pattern& pattern, ClothController& cloth)
{
    for (const vec2& p : pattern.m_Positions)
        pattern.m_TextureCoordinates.push_back(p * 0.01f);
    ClothShape::Geometry geometry;
    geometry.m_positions = pattern.GetPositions3D();
    geometry.m_lists = {pattern.m_Indices};
    PieceRenderShape piece;
    piece.shape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(), std::span<const uint32_t>(),
                                               std::span<const std::pair<int32_t, int32_t>>(), &pattern);
    piece.shape->SetBoundController(&cloth);
    piece.render = std::make_unique<MatShape>(true, false, *piece.shape);
    pattern.SetMatShapeId(static_cast<int32_t>(piece.render->GetId()));
    return piece;
}

}  // namespace Tandrel::Test
