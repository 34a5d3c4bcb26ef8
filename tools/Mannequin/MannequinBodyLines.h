#pragma once

#include "Mannequin/MannequinSkeleton.h"

#include <array>
#include <string>
#include <vector>

namespace Tandrel::Mannequin {

// The heights (mm above the ground) a garment is fitted to, measured on a
// body's skin in its bind pose, and the girths at the three trunk lines.
struct BodyLines {
    double crown = 0.0;     // the top of the head
    double shoulder = 0.0;  // the top of the shoulder, where a shoulder seam lies
    double underarm = 0.0;  // the highest trunk section the arms do not join
    double chest = 0.0;     // the fullest girth between the waist and the underarm
    double waist = 0.0;     // the narrowest girth between the hip joints and the chest
    double hip = 0.0;       // the fullest girth between the crotch and the waist
    double crotch = 0.0;    // where the legs part
    double knee = 0.0;      // the knee joints
    double chestGirth = 0.0;
    double waistGirth = 0.0;
    double hipGirth = 0.0;
    double trunkDepth = 0.0;  // the middle of the trunk front to back (z) at the waist

    // Where the middle of a top from the shoulder to the waist lies.
    double ChestPoint() const { return (shoulder + waist) * 0.5; }
    // Where the middle of a knee-length skirt whose band sits at the waist
    // lies.
    double HipPoint() const { return (waist + knee) * 0.5; }
};

// Measures the lines of a body: its joints (the names of BuildSkeleton)
// and its closed skin. False, with the reason in error, when a line is not
// found (the skin is not a body of that skeleton).
bool MeasureBodyLines(const std::vector<SkeletonJoint>& joints, const std::vector<V3>& positions,
                      const std::vector<std::array<int, 3>>& triangles, BodyLines& lines, std::string& error);

// The height of the highest skin point on the vertical line through (x, z)
// below the ceiling; false when the line misses the skin there.
bool SkinTopBelow(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles, double x,
                  double z, double ceiling, double& height);

}  // namespace Tandrel::Mannequin
