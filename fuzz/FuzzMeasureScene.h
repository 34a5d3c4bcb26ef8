/*
 * Builds a closed tube of triangles, makes it the avatar's main skin and can place measures on it.
 * The constructor fills the skin before handing it to the avatar, so a scene is ready to read
 * against once built. AddOneOfEachKind then gets its skin positions from Bind, which relies on the
 * corner order the constructor lays down.
 */
#pragma once

#include "Avatar/Avatar.h"
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/SkinController.h"
#include "Avatar/TapeMeasure.h"

#include <cmath>
#include <vector>

namespace Tandrel::Fuzz {

// The skin measures files are read against: a tube of 12 sides and 3 bands
// (radius 100 mm, bands 100 mm high) as the avatar's main skin, and a
// writer of one measure of each kind on it.
class FuzzMeasureScene {
public:
    static constexpr uint32_t kSides = 12;
    static constexpr uint32_t kBands = 3;

    FuzzMeasureScene()
    {
        std::vector<vec3> positions;
        for (uint32_t r = 0; r <= kBands; ++r) {
            for (uint32_t i = 0; i < kSides; ++i) {
                const float angle = 6.2831855f * static_cast<float>(i) / kSides;
                positions.emplace_back(100.0f * std::cos(angle), 100.0f * static_cast<float>(r),
                                       100.0f * std::sin(angle));
            }
        }
        // Vertex i of ring r has index r * 12 + i. The modulo joins side 11 back to side 0, so the
        // seam has no doubled vertices: in band 1, side 11 gives a = 23 and b = 12.
        std::vector<uint32_t> corners;
        for (uint32_t r = 0; r < kBands; ++r) {
            for (uint32_t i = 0; i < kSides; ++i) {
                const uint32_t a = r * kSides + i;
                const uint32_t b = r * kSides + (i + 1) % kSides;
                corners.insert(corners.end(), {a, b + kSides, b, a, a + kSides, b + kSides});
            }
        }
        skin.Init(positions, corners);
        avatar.ChooseMainSkin({&skin});
    }

    // Needs side below kSides and band below kBands. Each side of a band holds two triangles,
    // hence the factor 2, and this picks the first: side 3, band 1 gives triangle 30, passed to
    // Init as corners 15, 28, 16. The weights add up to 1.
    SkinBinding Bind(uint32_t side, uint32_t band) const
    {
        SkinBinding binding;
        binding.triangle = 2 * (band * kSides + side);
        for (int corner = 0; corner < 3; ++corner)
            binding.vertices[static_cast<size_t>(corner)] = skin.GetCorner(binding.triangle, corner);
        binding.weights = {0.5f, 0.25f, 0.25f};
        return binding;
    }

    // A tape of three points, a circumference and a height measure.
    void AddOneOfEachKind()
    {
        auto* tape = new TapeMeasure();
        for (const uint32_t side : {0u, 3u, 7u}) {
            const SkinBinding binding = Bind(side, 1);
            MeasurePoint point;
            Measure::PointFromBinding(&skin, binding, point);
            // The first point has nothing to be traced from; later ones are traced before they are
            // appended, while the tape still ends at the previous point.
            if (!tape->GetPoints().empty())
                tape->TracePathTo(&skin, point, binding);
            tape->AppendPoint(point, binding);
        }
        avatar.AppendMeasure(tape);
        auto* circumference = new CircumMeasure();
        for (uint32_t i = 0; i < 3; ++i)
            circumference->SetBinding(i, Bind(4 * i, 2));
        circumference->BindToSkin(&skin);
        avatar.AppendMeasure(circumference);
        auto* height = new HeightMeasure();
        height->SetBinding(Bind(5, 0));
        height->BindToSkin(&skin);
        avatar.AppendMeasure(height);
    }

    // Declared before the avatar, so it is destroyed after it: the avatar was given this member's
    // address.
    SkinController skin;
    Avatar avatar;
};

}  // namespace Tandrel::Fuzz
