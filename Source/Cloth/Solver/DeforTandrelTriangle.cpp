/*
 * Fills the rest data of one solver triangle, either computed from three rest points and a grain
 * angle or read from a stored record. The two ways meet only in m_InverseRest: SetRestFrame leaves
 * the area and the material values alone, while Read takes the matrix as stored. Read has to
 * follow the field order of each file version exactly, since one field too many or too few shifts
 * all that come after it.
 */
#include "Cloth/Solver/DeforTandrelTriangle.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/SolverFileVersions.h"

#include <cmath>
#include <numbers>

namespace Tandrel {

namespace {

// Where the stored triangle record of old garment files changed.
constexpr std::uint32_t kFirstFabricValuesVersion = 20;
constexpr std::uint32_t kFirstDynamicsVersion = 22;
constexpr std::uint32_t kLastSkippedTripleVersion = 22;
constexpr std::uint32_t kFirstFrictionVersion = 66;
constexpr std::uint32_t kFirstBucklingStiffnessVersion = 67;
constexpr std::uint32_t kFirstPressureVersion = 73;

}  // namespace

void DeforTandrelTriangle::SetRestFrame(const vec3& p0, const vec3& p1, const vec3& p2, float grainAngle)
{
    // Turning by minus the angle lays the grain direction on the x axis: at 90 degrees the point
    // (0, 1) lands on (1, 0).
    const float phi = -grainAngle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    const auto rotate = [c, s](const vec3& p) { return vec3(p.x * c - p.y * s, p.x * s + p.y * c, 0.0f); };
    const vec3 r0 = rotate(p0);
    const vec3 e1 = rotate(p1) - r0;
    const vec3 e2 = rotate(p2) - r0;
    // Columns e1 and e2; the inverse of [a b; c d] is [d -b; -c a] / det.
    const float det = e1.x * e2.y - e2.x * e1.y;
    // The last test catches a det so small that its reciprocal overflows, such as 1e-39.
    if (det == 0.0f || !std::isfinite(det) || !std::isfinite(1.0f / det)) {
        m_InverseRest = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    const float inv = 1.0f / det;
    // With rest edges (2, 0) and (0, 4) det is 8 and the result {0.5, 0, 0, 0.25}.
    m_InverseRest = {e2.y * inv, -e1.y * inv, -e2.x * inv, e1.x * inv};
}

bool DeforTandrelTriangle::Read(BinaryReader& reader, std::uint32_t version)
{
    const bool text = version < kFirstBinaryVersion;
    if (!reader.ReadFloatField(text, m_RestArea))
        return false;
    if (version >= kFirstFabricValuesVersion) {
        if (!reader.ReadFloatField(text, m_Density) || !reader.ReadFloatField(text, m_StretchWeft)
            || !reader.ReadFloatField(text, m_StretchWarp) || !reader.ReadFloatField(text, m_Shear))
            return false;
        if (version >= kFirstDynamicsVersion
            && (!reader.ReadFloatField(text, m_InternalDamping) || !reader.ReadFloatField(text, m_ShrinkageWeft)
                || !reader.ReadFloatField(text, m_ShrinkageWarp) || !reader.ReadFloatField(text, m_BucklingRatio)
                || !reader.ReadIntField(text, m_StoredValue)))
            return false;
    }
    for (float& value : m_InverseRest) {
        if (!reader.ReadFloatField(text, value))
            return false;
    }
    // Version 22 carries both the dynamics values and this triple, so 17 values precede its
    // springs.
    if (version <= kLastSkippedTripleVersion && !reader.SkipFloatFields(text, 3))
        return false;
    // Text files before this version name no springs; the loader takes the
    // triangle's edges instead.
    if (!text || version >= kFirstTextSpringsVersion) {
        for (std::uint32_t& spring : m_Springs) {
            if (!reader.ReadIndexField(text, spring))
                return false;
        }
    }
    if (text)
        return true;
    // Version 66 stores only the first of these, 67 the first two, 73 all three; a value the
    // record lacks keeps what it held.
    return (version < kFirstFrictionVersion || reader.ReadFloat(m_Friction))
           && (version < kFirstBucklingStiffnessVersion || reader.ReadFloat(m_BucklingStiffness))
           && (version < kFirstPressureVersion || reader.ReadFloat(m_Pressure));
}

}  // namespace Tandrel
