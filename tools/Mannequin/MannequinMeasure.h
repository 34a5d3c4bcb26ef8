#pragma once

#include "Mannequin/MannequinBody.h"

#include <array>
#include <string>
#include <vector>

namespace Tandrel::Mannequin {

constexpr int kLengthCount = 11;

// The eleven lengths (joint heights and distances) and seventeen widths
// (girths of plane sections of the skin) of one body, in millimetres.
struct BodyMeasures {
    std::array<double, kLengthCount> lengths{};
    std::array<double, kWidthCount> widths{};
};

// Measures a body: its joints (same names as BuildSkeleton's) and its skin.
// False, with the reason in error, when a section finds no outline.
bool MeasureBody(const std::vector<SkeletonJoint>& joints, const std::vector<V3>& positions,
                 const std::vector<std::array<int, 3>>& triangles, BodyMeasures& out, std::string& error);

// The outline the plane cuts from the mesh around the reference point (the
// smallest outline that encloses it), as a closed polygon; false when no
// outline encloses the point.
bool SectionOutline(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                    const V3& planePoint, const V3& planeNormal, std::vector<V3>& outline);

// The length of the outline the plane cuts from the mesh around the
// reference point (the smallest outline that encloses it). For a front
// (+Z) or back part, only that side of the outline's centre is measured,
// and of it only what lies within arcLimit (a fraction) of the outline's
// half width from its middle in X.
enum class ArcPart { kWhole, kFront, kBack };
bool SectionLength(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                   const V3& planePoint, const V3& planeNormal, ArcPart part, double arcLimit, double& length);

}  // namespace Tandrel::Mannequin
