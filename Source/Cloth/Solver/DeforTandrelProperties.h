#pragma once

#include "Cloth/Solver/WindProperties.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>

namespace Tandrel {

class BinaryReader;
class BinaryWriter;

// The simulation settings of a scene, as the solver cloth uses them. The
// simulation preset file stores them (without the wind) as one text line.
class DeforTandrelProperties {
public:
    DeforTandrelProperties();
    DeforTandrelProperties(const DeforTandrelProperties&) = default;
    DeforTandrelProperties(DeforTandrelProperties&&) = default;
    DeforTandrelProperties& operator=(const DeforTandrelProperties&) = default;
    DeforTandrelProperties& operator=(DeforTandrelProperties&&) = default;
    virtual ~DeforTandrelProperties();

    // Every default except the wind's.
    void InitDefaults();
    // Every value, the wind included.
    void CopyProperties(const DeforTandrelProperties& other);

    // The text line of the newest version, written in the C locale.
    void WriteText(BinaryWriter& writer) const;
    // Reads a text line of the given version (0 to 5; later versions read as
    // 5). Values that cannot be read keep what the record held; values
    // outside the ranges the simulation page allows are brought into them.
    // False when the line ended early or held something unreadable.
    bool ReadText(BinaryReader& reader, int version);
    // Brings values read from outside into the ranges the simulation page
    // allows; a value that is no number takes its default.
    void BoundOutsideValues();

    float m_TimeStep = 1.0f / 30.0f;  // s
    float m_SeamStiffness = 500000.0f;
    float m_AirDamping = 1.0f;  // 1/s
    // Stored, copied and written, read by no operation.
    std::array<float, 4> m_Reserved = {0.0f, 500.0f, 0.0f, 300.0f};
    vec3 m_Gravity = vec3(0.0f, -9800.0f, 0.0f);  // mm/s²
    std::int32_t m_CgIterationCount = 50;
    std::int32_t m_SelfCollisionIterationCount = 1;
    // 0: the conjugate gradient stops by iteration count, 1: by residual.
    std::int32_t m_CgFinishCondition = 0;
    float m_CgResidual = 0.0001f;
    bool m_ProximityVertexTriangle = true;
    bool m_ProximityEdgeEdge = true;
    bool m_IntersectionResolution = true;
    bool m_IntersectionRelaxation = false;
    bool m_SelfCollisionTriangleVertex = true;
    bool m_SelfCollisionEdgeEdge = true;
    bool m_AvatarTriangleVertex = true;
    bool m_AvatarVertexTriangle = false;
    float m_AvoidanceStiffness = 0.000176f;
    bool m_LayerBasedCollision = true;
    WindProperties m_Wind;
    bool m_GroundCollision = true;
    float m_GroundHeight = 0.0f;  // mm
};

}  // namespace Tandrel
