#include "Mannequin/MannequinBodyLines.h"

#include "Mannequin/MannequinMeasure.h"

#include <algorithm>
#include <cmath>

namespace Tandrel::Mannequin {

namespace {

// The step of the searches up and down the trunk (mm).
constexpr double kStep = 2.0;
// A section that reaches this much wider than the chest's has met the arms.
constexpr double kArmsJoinedWidth = 1.3;

const V3 kUp{0.0, 1.0, 0.0};

struct TrunkSection {
    double girth = 0.0;
    double halfWidth = 0.0;  // the largest |x|
    double middleZ = 0.0;    // the middle of its depth
};

class TrunkSections {
public:
    TrunkSections(const std::vector<SkeletonJoint>& joints, const std::vector<V3>& positions,
                  const std::vector<std::array<int, 3>>& triangles)
        : m_joints(joints), m_positions(positions)
    {
        if (triangles.empty())
            return;
        m_low = m_high = positions[static_cast<std::size_t>(triangles.front()[0])].y;
        for (const auto& t : triangles) {
            for (const int v : t) {
                m_low = std::min(m_low, positions[static_cast<std::size_t>(v)].y);
                m_high = std::max(m_high, positions[static_cast<std::size_t>(v)].y);
            }
        }
        m_bands.resize(static_cast<std::size_t>((m_high - m_low) / kBand) + 1);
        for (const auto& t : triangles) {
            double low = positions[static_cast<std::size_t>(t[0])].y;
            double high = low;
            for (const int v : t) {
                low = std::min(low, positions[static_cast<std::size_t>(v)].y);
                high = std::max(high, positions[static_cast<std::size_t>(v)].y);
            }
            for (std::size_t band = Band(low); band <= Band(high); ++band)
                m_bands[band].push_back(t);
        }
    }

    // The section around the spine at the height; false when the spine
    // point lies outside the skin there (below the crotch, above the head).
    bool At(double height, TrunkSection& section) const
    {
        // No triangle outside the skin's height crosses the plane.
        if (m_bands.empty() || !(height >= m_low && height <= m_high))
            return false;
        std::vector<V3> outline;
        if (!SectionOutline(m_positions, m_bands[Band(height)], {0.0, height, SpineZ(height)}, kUp, outline))
            return false;
        section = {};
        double low = 1e30;
        double high = -1e30;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            section.girth += (outline[(i + 1) % outline.size()] - outline[i]).Length();
            section.halfWidth = std::max(section.halfWidth, std::abs(outline[i].x));
            low = std::min(low, outline[i].z);
            high = std::max(high, outline[i].z);
        }
        section.middleZ = (low + high) * 0.5;
        return true;
    }

    double Joint(const char* name) const
    {
        return m_joints[static_cast<std::size_t>(FindJoint(m_joints, name))].position.y;
    }

private:
    // The height of a band of the skin's triangles (mm).
    static constexpr double kBand = 20.0;

    // The band that holds the height, which lies within the skin's.
    std::size_t Band(double height) const
    {
        return std::min(static_cast<std::size_t>((height - m_low) / kBand), m_bands.size() - 1);
    }

    // The spine's depth at a height, between its joints.
    double SpineZ(double height) const
    {
        static const char* const kSpine[] = {"j_c_pelvis", "j_c_spineA", "j_c_spineB", "j_c_spineC", "j_c_neckA"};
        const V3* below = nullptr;
        for (const char* name : kSpine) {
            const V3& p = m_joints[static_cast<std::size_t>(FindJoint(m_joints, name))].position;
            if (p.y >= height) {
                if (below == nullptr)
                    return p.z;
                const double t = (height - below->y) / (p.y - below->y);
                return below->z + (p.z - below->z) * t;
            }
            below = &p;
        }
        return below->z;
    }

    const std::vector<SkeletonJoint>& m_joints;
    const std::vector<V3>& m_positions;
    // The triangles by the bands of height they reach into, each in the
    // skin's order: a horizontal cut crosses only those of its own band,
    // and meets them in the order it would meet them in the whole skin.
    std::vector<std::vector<std::array<int, 3>>> m_bands;
    double m_low = 0.0;
    double m_high = 0.0;
};

}  // namespace

bool SkinTopBelow(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles, double x,
                  double z, double ceiling, double& height)
{
    bool found = false;
    for (const auto& t : triangles) {
        const V3& a = positions[static_cast<std::size_t>(t[0])];
        const V3& b = positions[static_cast<std::size_t>(t[1])];
        const V3& c = positions[static_cast<std::size_t>(t[2])];
        // Barycentric weights of (x, z) in the triangle seen from above.
        const double area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (area == 0.0)
            continue;
        const double wb = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
        const double wc = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
        const double wa = 1.0 - wb - wc;
        if (wa < 0.0 || wb < 0.0 || wc < 0.0)
            continue;
        const double y = a.y * wa + b.y * wb + c.y * wc;
        if (y < ceiling && (!found || y > height)) {
            height = y;
            found = true;
        }
    }
    return found;
}

bool MeasureBodyLines(const std::vector<SkeletonJoint>& joints, const std::vector<V3>& positions,
                      const std::vector<std::array<int, 3>>& triangles, BodyLines& lines, std::string& error)
{
    const TrunkSections trunk(joints, positions, triangles);
    lines = {};
    lines.knee = trunk.Joint("j_l_knee");
    const double hipJoint = trunk.Joint("j_l_upleg");
    const double chestJoint = trunk.Joint("j_c_spineB");
    TrunkSection section;

    // Down from the hip joints until the spine leaves the skin.
    lines.crotch = hipJoint;
    while (lines.crotch > lines.knee && trunk.At(lines.crotch - kStep, section))
        lines.crotch -= kStep;
    // Up from the chest joint until the section takes in the arms.
    TrunkSection chest;
    if (lines.crotch <= lines.knee || !trunk.At(chestJoint, chest)) {
        error = "the trunk has no section at its crotch or chest";
        return false;
    }
    lines.underarm = chestJoint;
    while (trunk.At(lines.underarm + kStep, section) && section.halfWidth < chest.halfWidth * kArmsJoinedWidth)
        lines.underarm += kStep;

    // The waist between the hip joints and the chest joint, the hip below
    // it (above the flare where the legs part), the chest above it.
    const auto extreme = [&](double from, double to, bool fullest, double& height, double& girth) {
        bool found = false;
        for (double y = from; y <= to; y += kStep) {
            if (!trunk.At(y, section))
                continue;
            if (!found || (fullest ? section.girth > girth : section.girth < girth)) {
                height = y;
                girth = section.girth;
                found = true;
            }
        }
        return found;
    };
    double aboveFlare = lines.crotch + kStep;
    TrunkSection next;
    while (trunk.At(aboveFlare, section) && trunk.At(aboveFlare + kStep, next) && next.girth < section.girth)
        aboveFlare += kStep;
    if (!extreme(hipJoint, chestJoint, false, lines.waist, lines.waistGirth) ||
        !extreme(aboveFlare, lines.waist, true, lines.hip, lines.hipGirth) ||
        !extreme(lines.waist, lines.underarm, true, lines.chest, lines.chestGirth)) {
        error = "the trunk's waist, hip or chest line is not found";
        return false;
    }
    trunk.At(lines.waist, section);
    lines.trunkDepth = section.middleZ;

    // The shoulder's top halfway between the neck and the shoulder joint;
    // the crown above the neck. Both below the chin and above the skull's
    // top respectively.
    const V3& shoulder = joints[static_cast<std::size_t>(FindJoint(joints, "j_l_uparm"))].position;
    const V3& neckTop = joints[static_cast<std::size_t>(FindJoint(joints, "j_c_neckB"))].position;
    if (!SkinTopBelow(positions, triangles, shoulder.x * 0.55, shoulder.z, neckTop.y, lines.shoulder) ||
        !SkinTopBelow(positions, triangles, 0.0, neckTop.z, 1e30, lines.crown)) {
        error = "the shoulder or the crown is not found";
        return false;
    }
    return true;
}

}  // namespace Tandrel::Mannequin
