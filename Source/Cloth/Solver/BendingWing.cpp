/*
 * Computes a hinge's weft/warp blend from its rest direction and loads hinge records of several
 * file versions. Read walks the fields strictly in stored order, since text and binary share one
 * stream position; a field that a version lacks keeps the value the hinge already had.
 */
#include "Cloth/Solver/BendingWing.h"

#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/SolverFileVersions.h"

#include <cmath>
#include <numbers>

namespace Tandrel {

namespace {

// Where the stored hinge record of old garment files changed.
constexpr std::uint32_t kFirstTextFoldVersion = 20;
constexpr std::uint32_t kFirstUnscaledVersion = 37;
constexpr float kOldCoefficientScale = 0.01f;

}  // namespace

void BendingWing::SetGrainBlend(std::span<const vec3> restPositions, std::uint32_t first, std::uint32_t second,
                                float grainAngle)
{
    if (first >= restPositions.size() || second >= restPositions.size())
        return;
    // Turning by the negative angle brings the direction into the grain frame; z plays no part.
    const float phi = -grainAngle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    const vec3 d = restPositions[second] - restPositions[first];
    // Only the difference matters: the rotation is linear.
    const float dx = std::fabs(d.x * c - d.y * s);
    const float dy = std::fabs(d.x * s + d.y * c);
    const float sum = dx + dy;
    // Coincident rest points have no direction; the hinge keeps its blend.
    if (sum > 0.0f)
        m_WeftWarpBlend = dy / sum;
}

bool BendingWing::Read(BinaryReader& reader, std::uint32_t version)
{
    const bool text = version < kFirstBinaryVersion;
    if (text) {
        // Text records older than this have no fold fields, so nothing may be consumed for them.
        // Later ones hold two floats that are dropped before the fold target.
        if (version >= kFirstTextFoldVersion
            && (!reader.SkipFloatFields(true, 2) || !reader.ScanFloat(m_FoldTarget)))
            return false;
    } else {
        if (version < kFirstFoldStrengthVersion) {
            if (!reader.SkipFloatFields(false, 2))
                return false;
        } else if (!reader.ReadFloat(m_FoldStrength)
                   || (version >= kFirstBlendVersion && !reader.ReadFloat(m_WeftWarpBlend))) {
            return false;
        }
        if (!reader.ReadFloat(m_FoldTarget))
            return false;
    }
    // A failure from here on returns with the earlier fields already overwritten, so a caller
    // should discard the hinge when Read returns false.
    for (std::uint32_t* index : {&m_Tip1, &m_Tip2, &m_Hinge1, &m_Hinge2, &m_Triangle1, &m_Triangle2}) {
        if (!reader.ReadIndexField(text, *index))
            return false;
    }
    for (std::uint32_t& spring : m_Springs) {
        if (!reader.ReadIndexField(text, spring))
            return false;
    }
    if (!reader.ReadIndexField(text, m_TipLink))
        return false;
    for (float& coefficient : m_Coefficients) {
        if (!reader.ReadFloatField(text, coefficient))
            return false;
        // Applies to text and binary alike, as it depends on the version alone: a stored 250
        // becomes 2.5.
        if (version < kFirstUnscaledVersion)
            coefficient *= kOldCoefficientScale;
    }
    if (text) {
        std::int32_t flip = 0;
        if (!reader.ScanInt(flip))
            return false;
        m_Flip = flip != 0;
        return true;
    }
    std::uint8_t flip = 0;
    if (!reader.ReadByte(flip))
        return false;
    m_Flip = flip != 0;
    return true;
}

}  // namespace Tandrel
