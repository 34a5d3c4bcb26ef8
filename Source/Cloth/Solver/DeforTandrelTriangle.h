#pragma once

#include "Cloth/Solver/DynamicsProperties.h"
#include "Cloth/Solver/PhysicalProperty.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>

namespace Tandrel {

class BinaryReader;

// Per solver triangle: the dynamics and fabric values of its pattern, its
// rest shape and the springs along its edges.
class DeforTandrelTriangle : public DynamicsProperties, public PhysicalProperty {
public:
    // The inverse rest matrix from three rest points turned into the grain
    // frame of the angle (degrees). A triangle without extent in that frame
    // gets a zero matrix, so that it exerts no stretch force.
    void SetRestFrame(const vec3& p0, const vec3& p1, const vec3& p2, float grainAngle);

    // One record of the solver block of old garment files: text below
    // version 50, binary from it. False when the record is cut short or
    // malformed; the fields read so far keep their values.
    bool Read(BinaryReader& reader, std::uint32_t version);

    // Springs of the edges corner 0-1, corner 1-2 and corner 0-2.
    std::array<std::uint32_t, 3> m_Springs = {0, 0, 0};
    // mm²; 0 marks a triangle that exerts no stretch force.
    float m_RestArea = 0.0f;
    // Inverse of the 2x2 matrix of rest edges in the grain frame, by columns.
    std::array<float, 4> m_InverseRest = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_AllCornersConstrained = false;
};

}  // namespace Tandrel
