#include "Cloth/Solver/DeforTandrelProperties.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/BinaryWriter.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

// Reads the values of one text line in order and stops at the first one that
// cannot be read, as scanf does; what was not read keeps its value.
class LineScanner {
public:
    explicit LineScanner(BinaryReader& reader) : m_Reader(reader) {}

    void Float(float& value)
    {
        if (m_Ok)
            m_Ok = m_Reader.ScanFloat(value);
    }
    void Int(std::int32_t& value)
    {
        if (m_Ok)
            m_Ok = m_Reader.ScanInt(value);
    }
    void Switch(bool& value)
    {
        std::int32_t number = value ? 1 : 0;
        Int(number);
        value = number != 0;
    }
    void LineEnd()
    {
        if (m_Ok)
            m_Reader.SkipWhitespace();
    }
    bool Ok() const { return m_Ok; }

private:
    BinaryReader& m_Reader;
    bool m_Ok = true;
};

}  // namespace

DeforTandrelProperties::DeforTandrelProperties() = default;

DeforTandrelProperties::~DeforTandrelProperties() = default;

void DeforTandrelProperties::InitDefaults()
{
    // The member initialisers are the one list of defaults.
    const WindProperties wind = m_Wind;
    *this = DeforTandrelProperties();
    m_Wind = wind;
}

void DeforTandrelProperties::CopyProperties(const DeforTandrelProperties& other)
{
    *this = other;
}

void DeforTandrelProperties::WriteText(BinaryWriter& writer) const
{
    const float floats[10] = {m_TimeStep,   m_SeamStiffness, m_AirDamping,  m_Reserved[0], m_Reserved[1],
                              m_Reserved[2], m_Reserved[3],   m_Gravity.x,   m_Gravity.y,   m_Gravity.z};
    for (const float value : floats) {
        writer.WriteFixedText(value);
        writer.WriteText(" ");
    }
    for (const std::int32_t value : {m_CgIterationCount, m_SelfCollisionIterationCount, m_CgFinishCondition}) {
        writer.WriteIntText(value);
        writer.WriteText(" ");
    }
    writer.WriteFixedText(m_CgResidual);
    const bool switches[10] = {m_ProximityVertexTriangle,     m_ProximityEdgeEdge,     m_IntersectionResolution,
                               m_IntersectionRelaxation,      m_SelfCollisionTriangleVertex,
                               m_SelfCollisionEdgeEdge,       m_AvatarTriangleVertex,  m_AvatarVertexTriangle,
                               m_LayerBasedCollision,         m_GroundCollision};
    for (const bool value : switches) {
        writer.WriteText(" ");
        writer.WriteIntText(value ? 1 : 0);
    }
    writer.WriteText(" ");
    writer.WriteFixedText(m_GroundHeight);
    writer.WriteText(" ");
    writer.WriteFixedText(m_AvoidanceStiffness);
    writer.WriteText("\n");
}

bool DeforTandrelProperties::ReadText(BinaryReader& reader, int version)
{
    LineScanner scan(reader);
    scan.Float(m_TimeStep);
    scan.Float(m_SeamStiffness);
    scan.Float(m_AirDamping);
    for (float& value : m_Reserved)
        scan.Float(value);
    scan.Float(m_Gravity.x);
    scan.Float(m_Gravity.y);
    scan.Float(m_Gravity.z);
    scan.Int(m_CgIterationCount);
    scan.Int(m_SelfCollisionIterationCount);
    scan.Int(m_CgFinishCondition);
    scan.Float(m_CgResidual);
    scan.Switch(m_ProximityVertexTriangle);
    scan.Switch(m_ProximityEdgeEdge);
    scan.Switch(m_IntersectionResolution);
    scan.Switch(m_IntersectionRelaxation);
    scan.Switch(m_SelfCollisionTriangleVertex);
    scan.Switch(m_SelfCollisionEdgeEdge);
    scan.Switch(m_AvatarTriangleVertex);
    if (version >= 2)
        scan.Switch(m_AvatarVertexTriangle);
    else
        m_AvatarVertexTriangle = false;
    scan.Switch(m_LayerBasedCollision);
    if (version <= 2) {
        scan.LineEnd();
        m_GroundCollision = true;
        m_GroundHeight = 0.0f;
    } else {
        scan.Switch(m_GroundCollision);
        scan.Float(m_GroundHeight);
        if (version >= 4)
            scan.Float(m_AvoidanceStiffness);
        scan.LineEnd();
    }
    BoundOutsideValues();
    return scan.Ok();
}

void DeforTandrelProperties::BoundOutsideValues()
{
    // A preset file is outside input: the solver loops on these counts, so
    // they get the same bounds as on the simulation page.
    m_CgIterationCount = std::max<std::int32_t>(m_CgIterationCount, 1);
    m_SelfCollisionIterationCount = std::clamp<std::int32_t>(m_SelfCollisionIterationCount, 1, 5);
    m_CgFinishCondition = std::clamp<std::int32_t>(m_CgFinishCondition, 0, 1);
    m_CgResidual = std::isnan(m_CgResidual) ? 0.0001f : std::clamp(m_CgResidual, 0.000001f, 1.0f);
    // The step divides by the time step and adds the air damping and the
    // seam stiffness into the system; a value that is no number, or one that
    // would make the system indefinite, takes its default.
    const DeforTandrelProperties defaults;
    const auto finiteOr = [](float& value, float fallback) {
        if (!std::isfinite(value))
            value = fallback;
    };
    finiteOr(m_TimeStep, defaults.m_TimeStep);
    m_TimeStep = std::max(m_TimeStep, 0.001f);
    finiteOr(m_AirDamping, defaults.m_AirDamping);
    m_AirDamping = std::max(m_AirDamping, 0.0f);
    finiteOr(m_SeamStiffness, defaults.m_SeamStiffness);
    m_SeamStiffness = std::max(m_SeamStiffness, 0.0f);
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y) || !std::isfinite(m_Gravity.z))
        m_Gravity = defaults.m_Gravity;
    finiteOr(m_GroundHeight, defaults.m_GroundHeight);
    finiteOr(m_AvoidanceStiffness, defaults.m_AvoidanceStiffness);
}

}  // namespace Tandrel
