#pragma once

#include "Mannequin/MannequinMath.h"

#include <string>
#include <vector>

namespace Tandrel::Mannequin {

// How a body is proportioned: heightScale stretches the whole figure
// (1 is the figure's own height), girth widens it (1 is the middle build)
// and with it the shoulders.
struct BodyProportions {
    double heightScale = 1.0;
    double girth = 1.0;
};

// What sets one kind of body apart from another: the lengths of its legs,
// trunk, head and arms, the breadth of its shoulders and hips, the girths
// of its parts and a bust. Every factor scales the default figure, a woman
// 1700 mm tall; the joints and their names are the same for every figure.
struct BodyFigure {
    double legLength = 1.0;    // the heights up to the hip joints
    double trunkLength = 1.0;  // from the hip joints to the neck
    double headLength = 1.0;   // from the neck to the crown
    double armLength = 1.0;    // shoulder to finger tips
    double footLength = 1.0;
    double shoulderWidth = 1.0;
    double hipWidth = 1.0;  // the spacing of the hip joints
    double chest = 1.0;     // girths of the trunk's parts
    double waist = 1.0;
    double hips = 1.0;
    double neck = 1.0;
    double head = 1.0;
    double arms = 1.0;
    double legs = 1.0;
    double bust = 30.0;   // how far the bust stands out of the chest (mm); 0 for none
    double blend = 1.0;   // how far the cones merge into each other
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

// The joints of the figure in pre-order (pelvis first, each joint after its
// parent) for the given proportions. The joint names and their order depend
// neither on the figure nor on the proportions.
std::vector<SkeletonJoint> BuildSkeleton(const BodyProportions& proportions, const BodyFigure& figure = {});

// The rounded cones of the figure's body; their joints and offsets in
// millimetres of its middle body (heightScale 1). The same list for every
// proportion of a figure; a figure without a bust has two cones less.
std::vector<BodyPrimitive> BuildPrimitives(const std::vector<SkeletonJoint>& joints, const BodyFigure& figure = {});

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
