/*
 * Measures a body by cutting its skin with planes and adding up the outlines. MeasureBody places a
 * plane from the joints for each width; SectionLength then asks SectionOutline for the one outline
 * around the plane's point, which picks it from the rings that CutOutlines traces. The lengths
 * need no cut and come straight from joint positions. The skin must be closed, since a gap would
 * leave a ring open, and the point must lie inside the part to be measured.
 */
#include "Mannequin/MannequinMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace Tandrel::Mannequin {

namespace {

struct Outline {
    std::vector<V3> points;  // closed: the last joins the first
};

// The smaller index goes into the upper half, so both triangles at an edge get the same key
// whichever way they run along it: (7, 3) and (3, 7) both give 3 above 7. Indices must not be
// negative.
uint64_t EdgeKey(int a, int b)
{
    const auto low = static_cast<uint64_t>(std::min(a, b));
    const auto high = static_cast<uint64_t>(std::max(a, b));
    return (low << 32) | high;
}

// The closed outlines the plane cuts from a closed mesh.
std::vector<Outline> CutOutlines(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                                 const V3& planePoint, const V3& normal)
{
    // Signed distance of each vertex from the plane, positive on the side the normal points to.
    std::vector<double> side(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v) {
        side[v] = (positions[v] - planePoint).Dot(normal);
        // A vertex exactly in the plane counts as just in front of it. So an edge either crosses
        // or does not, and a triangle has two crossed edges or none.
        if (side[v] == 0.0)
            side[v] = 1e-12;
    }
    // The cut point on each crossed edge, and for each such edge those it shares a triangle with.
    // Ordered maps make the walk below start and run the same way each time.
    std::map<uint64_t, V3> crossing;
    std::map<uint64_t, std::vector<uint64_t>> links;
    for (const auto& t : triangles) {
        uint64_t ends[2];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const int a = t[static_cast<std::size_t>(k)];
            const int b = t[static_cast<std::size_t>((k + 1) % 3)];
            const double sa = side[static_cast<std::size_t>(a)];
            const double sb = side[static_cast<std::size_t>(b)];
            if ((sa < 0.0) == (sb < 0.0))
                continue;
            const uint64_t key = EdgeKey(a, b);
            const V3& pa = positions[static_cast<std::size_t>(a)];
            const V3& pb = positions[static_cast<std::size_t>(b)];
            // The distances have opposite signs, so the divisor is not zero. With 3 at one end and
            // -1 at the other, the cut lies 3/4 of the way along. Both triangles at the edge store
            // their point under one key, so the ring has no seam.
            crossing[key] = pa + (pb - pa) * (sa / (sa - sb));
            if (count < 2)
                ends[count] = key;
            ++count;
        }
        if (count == 2) {
            // On a closed skin two triangles meet at each edge, so each crossed edge gets two
            // neighbours and the links form rings.
            links[ends[0]].push_back(ends[1]);
            links[ends[1]].push_back(ends[0]);
        }
    }
    std::vector<Outline> outlines;
    std::map<uint64_t, bool> visited;
    for (const auto& [start, neighbours] : links) {
        if (visited[start])
            continue;
        Outline outline;
        uint64_t previous = start;
        uint64_t current = start;
        // Walks one ring from edge to edge, collecting cut points, until no unvisited neighbour is
        // left.
        while (!visited[current]) {
            visited[current] = true;
            outline.points.push_back(crossing[current]);
            const std::vector<uint64_t>& next = links[current];
            // If no neighbour qualifies, the step stays on the current edge, which is already
            // visited, and the loop ends.
            uint64_t step = current;
            for (uint64_t candidate : next) {
                if (candidate != previous && !visited[candidate]) {
                    step = candidate;
                    break;
                }
            }
            previous = current;
            current = step;
        }
        // Fewer than three points enclose no area.
        if (outline.points.size() >= 3)
            outlines.push_back(std::move(outline));
    }
    return outlines;
}

}  // namespace

bool SectionOutline(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                    const V3& planePoint, const V3& planeNormal, std::vector<V3>& outline)
{
    // The caller's normal may have any length. A zero normal leaves every vertex on the same side,
    // so nothing is cut and the result is false.
    const V3 n = planeNormal.Normalized();
    const std::vector<Outline> outlines = CutOutlines(positions, triangles, planePoint, n);
    // Any axis not close to the normal will do to span the plane; one nearly parallel to it would
    // give a cross product close to zero.
    const V3 helper = std::abs(n.x) < 0.9 ? V3{1.0, 0.0, 0.0} : V3{0.0, 1.0, 0.0};
    const V3 u = n.Cross(helper).Normalized();
    const V3 w = n.Cross(u);
    // Plane coordinates with the plane's point as origin, so the test below asks whether (0, 0) is
    // inside.
    const auto flat = [&](const V3& p) {
        const V3 d = p - planePoint;
        return std::pair<double, double>{d.Dot(u), d.Dot(w)};
    };
    const Outline* chosen = nullptr;
    double chosenArea = 0.0;
    for (const Outline& candidate : outlines) {
        bool inside = false;
        double area = 0.0;
        for (std::size_t i = 0, j = candidate.points.size() - 1; i < candidate.points.size(); j = i++) {
            const auto [xi, yi] = flat(candidate.points[i]);
            const auto [xj, yj] = flat(candidate.points[j]);
            // Even-odd test: each edge that crosses the ray from the origin along the first axis
            // flips the answer. Comparing with "greater than" on both ends counts a corner lying
            // on the ray consistently.
            if ((yi > 0.0) != (yj > 0.0) && 0.0 < (xj - xi) * (0.0 - yi) / (yj - yi) + xi)
                inside = !inside;
            // The shoelace sum, twice the signed area; its sign depends on the direction of the
            // walk, hence the absolute value below.
            area += xj * yi - xi * yj;
        }
        area = std::abs(area) * 0.5;
        // Where several outlines surround the point, the smallest is the one closest around it.
        if (inside && (chosen == nullptr || area < chosenArea)) {
            chosen = &candidate;
            chosenArea = area;
        }
    }
    if (chosen == nullptr)
        return false;
    outline = chosen->points;
    return true;
}

// The limit matters only for the front and back arcs. When no outline is found, length keeps its
// old value.
bool SectionLength(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                   const V3& planePoint, const V3& planeNormal, ArcPart part, double arcLimit, double& length)
{
    std::vector<V3> outline;
    if (!SectionOutline(positions, triangles, planePoint, planeNormal, outline))
        return false;
    V3 centre;
    double left = 1e30, right = -1e30;
    for (const V3& p : outline) {
        // The mean of the outline's points, not of its area; its z divides front from back.
        centre += p * (1.0 / static_cast<double>(outline.size()));
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // With an outline from x = -150 to 150 and a limit of 0.9, segments whose middle lies within
    // 135 of the centre count, which leaves out the sides.
    const double halfWidthLimit = (right - left) * 0.5 * arcLimit;
    length = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const V3& a = outline[i];
        const V3& b = outline[(i + 1) % outline.size()];
        const V3 middle = (a + b) * 0.5;
        // A segment is taken or dropped whole by its middle and is not trimmed at the limit. Front
        // means the larger z.
        if (part != ArcPart::kWhole) {
            if (std::abs(middle.x - (left + right) * 0.5) > halfWidthLimit)
                continue;
            if ((middle.z >= centre.z) != (part == ArcPart::kFront))
                continue;
        }
        length += (b - a).Length();
    }
    return true;
}

// The joints must hold every name asked for here, as the index found is used directly. On failure,
// out keeps the lengths and the widths measured up to then.
bool MeasureBody(const std::vector<SkeletonJoint>& joints, const std::vector<V3>& positions,
                 const std::vector<std::array<int, 3>>& triangles, BodyMeasures& out, std::string& error)
{
    const auto at = [&joints](const char* name) { return joints[static_cast<std::size_t>(FindJoint(joints, name))].position; };
    const auto lerp = [](const V3& a, const V3& b, double t) { return a + (b - a) * t; };
    const V3 up{0.0, 1.0, 0.0};

    // Slots 0 to 3 are heights, 4 and 5 differences in height, and 6 to 10 straight distances
    // between joints, so a bent arm measures less than its bones together.
    out.lengths[0] = at("j_l_upleg").y;
    out.lengths[1] = at("j_c_spineA").y;
    out.lengths[2] = at("j_c_neckA").y;
    out.lengths[3] = at("j_l_knee").y;
    out.lengths[4] = at("j_c_neckB").y - at("j_c_neckA").y;
    out.lengths[5] = at("j_c_headTip").y - at("j_c_neckB").y;
    out.lengths[6] = (at("j_l_uparm") - at("j_r_uparm")).Length();
    out.lengths[7] = (at("j_l_hand") - at("j_l_uparm")).Length();
    out.lengths[8] = (at("j_r_hand") - at("j_r_uparm")).Length();
    out.lengths[9] = (at("j_l_lowarm") - at("j_l_uparm")).Length();
    out.lengths[10] = (at("j_r_lowarm") - at("j_r_uparm")).Length();

    // One cut to make. Its width value picks both the slot in the result and the name in an error,
    // so the order of the rows is free.
    struct Section {
        int width;
        V3 point;
        V3 normal;
        ArcPart part = ArcPart::kWhole;
        double limit = 0.0;
    };
    const V3 upperChest = lerp(at("j_c_spineB"), at("j_c_spineC"), 0.6);
    const V3 thighDirection = at("j_l_knee") - at("j_l_upleg");
    const V3 shinDirection = at("j_l_ankle") - at("j_l_knee");
    const V3 upperArmDirection = at("j_l_lowarm") - at("j_l_uparm");
    const V3 forearmDirection = at("j_l_hand") - at("j_l_lowarm");
    V3 footDirection = at("j_l_toeTip") - at("j_l_ankle");
    // Without its vertical part the direction is level, which makes the cut through the foot
    // upright.
    footDirection.y = 0.0;
    // Limbs are measured on the left side only and cut square to the bone. The fraction runs from
    // the first joint to the second: 0.3 between a knee at 500 and an ankle at 100 gives 380. The
    // hip's point takes x = 0 to lie in the middle of the trunk and not in a leg.
    const Section sections[] = {
        {kHead, lerp(at("j_c_neckB"), at("j_c_headTip"), 0.55), up},
        {kNeck, lerp(at("j_c_neckA"), at("j_c_neckB"), 0.5), at("j_c_neckB") - at("j_c_neckA")},
        {kUpperChest, upperChest, up, ArcPart::kFront, 0.9},
        {kUpperBack, upperChest, up, ArcPart::kBack, 0.9},
        {kChest, lerp(at("j_c_spineB"), at("j_c_spineC"), 0.35), up},
        {kWaist, at("j_c_spineA"), up},
        {kHip, V3{0.0, at("j_l_upleg").y, at("j_c_pelvis").z}, up},
        {kBicep, lerp(at("j_l_uparm"), at("j_l_lowarm"), 0.45), upperArmDirection},
        {kElbow, at("j_l_lowarm"), forearmDirection},
        {kForearm, lerp(at("j_l_lowarm"), at("j_l_hand"), 0.3), forearmDirection},
        {kWrist, lerp(at("j_l_lowarm"), at("j_l_hand"), 0.92), forearmDirection},
        {kHand, lerp(at("j_l_hand"), at("j_lh_middleA"), 0.6), forearmDirection},
        {kThigh, lerp(at("j_l_upleg"), at("j_l_knee"), 0.5), thighDirection},
        {kKnee, at("j_l_knee"), shinDirection},
        {kCalf, lerp(at("j_l_knee"), at("j_l_ankle"), 0.3), shinDirection},
        {kAnkle, lerp(at("j_l_knee"), at("j_l_ankle"), 0.85), shinDirection},
        {kFoot, lerp(at("j_l_ankle"), at("j_l_toe"), 0.85), footDirection},
    };
    // Indexed by the width values, so the names must follow the order of those values.
    static const char* const kNames[kWidthCount] = {"head", "neck", "upper chest", "upper back", "chest", "waist",
                                                    "hip", "bicep", "elbow", "forearm", "wrist", "hand", "thigh",
                                                    "knee", "calf", "ankle", "foot"};
    for (const Section& section : sections) {
        double length = 0.0;
        if (!SectionLength(positions, triangles, section.point, section.normal, section.part, section.limit, length)) {
            error = std::string("no outline around the ") + kNames[section.width];
            return false;
        }
        out.widths[static_cast<std::size_t>(section.width)] = length;
    }
    return true;
}

}  // namespace Tandrel::Mannequin
