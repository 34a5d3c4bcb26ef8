#pragma once

#include "Math/vec3.h"

#include <array>
#include <cstdint>
#include <span>

namespace Tandrel {

class BinaryReader;

// A bending hinge between two triangles that share an edge.
struct BendingWing {
    // The weft/warp blend of a hinge along the rest points first to second,
    // seen in the grain frame of the angle (degrees): 1 along the warp axis,
    // 0 along the weft axis. Points outside the rest shape leave it as is.
    void SetGrainBlend(std::span<const vec3> restPositions, std::uint32_t first, std::uint32_t second,
                       float grainAngle);

    // One record of the solver block of old garment files: text below
    // version 50, binary from it. Coefficients of files before version 37
    // were stored a hundred times too large. False when the record is cut
    // short or malformed.
    bool Read(BinaryReader& reader, std::uint32_t version);

    // Signed sin(θ0 / 2) of the rest fold; 0 for a flat rest shape.
    float m_FoldTarget = 0.0f;
    float m_FoldStrength = 1.0f;
    // 1 takes the bending-weft stiffness, 0 the bending-warp stiffness.
    float m_WeftWarpBlend = 1.0f;
    // Tips: the vertices of triangle 1 and triangle 2 opposite the hinge.
    std::uint32_t m_Tip1 = 0;
    std::uint32_t m_Tip2 = 0;
    std::uint32_t m_Hinge1 = 0;
    std::uint32_t m_Hinge2 = 0;
    std::uint32_t m_Triangle1 = 0;
    std::uint32_t m_Triangle2 = 0;
    // Springs (tip 1, hinge 1), (tip 1, hinge 2), (hinge 2, hinge 1) of
    // triangle 1, then (tip 2, hinge 1), (tip 2, hinge 2) of triangle 2.
    std::array<std::uint32_t, 5> m_Springs = {0, 0, 0, 0, 0};
    std::uint32_t m_TipLink = 0;
    // c0 to c5 force weights, c6 to c11 spring stiffness weights, c12 unused.
    std::array<float, 13> m_Coefficients = {};
    // Triangle 2 is wound against triangle 1: its face normal is negated.
    bool m_Flip = false;
};

}  // namespace Tandrel
