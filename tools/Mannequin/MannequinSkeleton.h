#pragma once

#include "Mannequin/MannequinMath.h"

#include <string>
#include <vector>

namespace Tandrel::Mannequin {

// How a body is proportioned: heightScale stretches the whole figure
// (1 is a 1700 mm tall body), girth widens it (1 is the middle build) and
// with it the shoulders.
struct BodyProportions {
    double heightScale = 1.0;
    double girth = 1.0;
};

struct SkeletonJoint {
    std::string name;
    int parent = -1;  // index of an earlier joint; -1 for the pelvis
    V3 position;      // world position in millimetres, Y up, facing +Z
};

// One rounded cone of the body: from joint a (plus an offset) to joint b
// (plus an offset), with a radius at each end. depth < 1 flattens it front
// to back (along flatAxis). Its vertices are skinned to joint owner; region names the width
// measurement whose girth it follows.
struct BodyPrimitive {
    int jointA = 0;
    V3 offsetA;
    int jointB = 0;
    V3 offsetB;
    double radiusA = 0.0;
    double radiusB = 0.0;
    double depth = 1.0;
    V3 flatAxis{0.0, 0.0, 1.0};  // the axis depth flattens along (unit)
    double blend = 20.0;  // smooth-union radius with the primitives before it
    int owner = 0;
    int region = 0;
};

// The joints of the mannequin in pre-order (pelvis first, each joint after
// its parent) for the given proportions. The joint names and their order do
// not depend on the proportions.
std::vector<SkeletonJoint> BuildSkeleton(const BodyProportions& proportions);

// The rounded cones of the body; their joints and offsets in millimetres of
// the middle body (heightScale 1). Same list for every proportion.
std::vector<BodyPrimitive> BuildPrimitives(const std::vector<SkeletonJoint>& joints);

// Index of the named joint; -1 when the skeleton has none.
int FindJoint(const std::vector<SkeletonJoint>& joints, const std::string& name);

// The 17 width measurements, by index.
enum WidthRegion {
    kHead, kNeck, kUpperChest, kUpperBack, kChest, kWaist, kHip, kBicep, kElbow, kForearm, kWrist, kHand,
    kThigh, kKnee, kCalf, kAnkle, kFoot, kWidthCount
};

// How strongly a region's girth follows the build: 1 grows with it, less
// grows less (heads barely change between builds).
double RegionGirthFactor(int region, const BodyProportions& proportions);

}  // namespace Tandrel::Mannequin
