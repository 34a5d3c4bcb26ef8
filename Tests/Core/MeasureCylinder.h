#pragma once

#include "Avatar/Measure.h"
#include "Avatar/SkinBinding.h"
#include "Avatar/SkinController.h"
#include "Math/vec3.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Tandrel::Test {

// An open tube around the y axis as a skin: kSides facets around, rings
// every kRingStep mm from y = 0, triangles wound so that the normals point
// outwards. Quad (side i, band r) holds triangles 2 (r kSides + i) and
// 2 (r kSides + i) + 1.
class MeasureCylinder {
public:
    static constexpr uint32_t kSides = 24;
    static constexpr uint32_t kBands = 4;
    static constexpr float kRadius = 100.0f;
    static constexpr float kRingStep = 100.0f;

    MeasureCylinder() { Build(1.0f); }

    // Rebuilds the tube with every radius scaled (the same triangles).
    void Build(float scale)
    {
        std::vector<vec3> positions;
        for (uint32_t r = 0; r <= kBands; ++r) {
            for (uint32_t i = 0; i < kSides; ++i) {
                const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
                positions.emplace_back(scale * kRadius * std::cos(angle), kRingStep * static_cast<float>(r),
                                       scale * kRadius * std::sin(angle));
            }
        }
        std::vector<uint32_t> corners;
        for (uint32_t r = 0; r < kBands; ++r) {
            for (uint32_t i = 0; i < kSides; ++i) {
                const uint32_t a = r * kSides + i;
                const uint32_t b = r * kSides + (i + 1) % kSides;
                const uint32_t c = b + kSides;
                const uint32_t d = a + kSides;
                corners.insert(corners.end(), {a, c, b, a, d, c});
            }
        }
        skin.Init(positions, corners);
    }

    // A binding inside the quad of side i, band r: the first triangle of
    // the quad with the given weights.
    SkinBinding Bind(uint32_t side, uint32_t band, float w0, float w1, float w2) const
    {
        SkinBinding binding;
        binding.triangle = 2 * (band * kSides + side);
        for (int corner = 0; corner < 3; ++corner)
            binding.vertices[static_cast<size_t>(corner)] = skin.GetCorner(binding.triangle, corner);
        binding.weights = {w0, w1, w2};
        return binding;
    }

    MeasurePoint PointAt(const SkinBinding& binding) const
    {
        MeasurePoint point;
        Measure::PointFromBinding(&skin, binding, point);
        point.binding = binding;
        return point;
    }

    SkinController skin;
};

}  // namespace Tandrel::Test
