/*
 * Builds a body in two stages: a hierarchy of named joints, then the list of rounded cones that
 * hang on it. A builder collects the joints parent first, and the index it returns for one joint
 * serves as the parent of later ones, so the order of calls is the order of the list. The figure's
 * factors act while the joints are placed; the height scale multiplies the finished positions. The
 * cones find their joints by name, so both stages must agree on the names. Girth leaves the cones
 * untouched and is answered separately, as a factor for each region.
 */
#include "Mannequin/MannequinSkeleton.h"

#include <cmath>

namespace Tandrel::Mannequin {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Arms hang 48 degrees out from the body, clear of the torso, so that
// every girth of the trunk is a section of the trunk alone.
constexpr double kArmAngle = 48.0 * kPi / 180.0;

// The default figure's landmarks (mm): a figure stretches the heights
// below the hip joints, between them and the neck, and above the neck by
// its own factors.
constexpr double kHipJointHeight = 905.0;
// Also the height of the neck's base joint, which therefore sits exactly where the trunk's stretch
// ends and the head's begins.
constexpr double kNeckHeight = 1440.0;

// Holds the figure by reference, so the figure must outlive the builder.
class SkeletonBuilder {
public:
    explicit SkeletonBuilder(const BodyFigure& figure) : m_figure(figure) {}

    // Passing only an index returned earlier, or -1 for the root, keeps every parent ahead of its
    // children.
    int Add(const std::string& name, int parent, const V3& position)
    {
        m_joints.push_back({name, parent, position});
        return static_cast<int>(m_joints.size()) - 1;
    }
    // A point of the default figure moved to this figure's heights.
    V3 Figure(double x, double y, double z) const { return {x, Height(y), z}; }
    const BodyFigure& GetFigure() const { return m_figure; }
    // Moves the list out, so this is the last call on a builder; indices handed out before stay
    // valid for the returned list.
    std::vector<SkeletonJoint> Take() { return std::move(m_joints); }

private:
    // Piecewise linear and continuous at both landmarks, so a changed factor opens no gap between
    // body parts. With legLength 0.9 and trunkLength 1.1, y = 960 becomes 905 * 0.9 + 55 * 1.1 =
    // 875.
    double Height(double y) const
    {
        if (y <= kHipJointHeight)
            return y * m_figure.legLength;
        const double hips = kHipJointHeight * m_figure.legLength;
        if (y <= kNeckHeight)
            return hips + (y - kHipJointHeight) * m_figure.trunkLength;
        // The whole stretched trunk lies below the head, so a longer trunk lifts the head without
        // lengthening it.
        return hips + (kNeckHeight - kHipJointHeight) * m_figure.trunkLength +
               (y - kNeckHeight) * m_figure.headLength;
    }

    const BodyFigure& m_figure;
    std::vector<SkeletonJoint> m_joints;
};

// side: +1 for the left (+X) side, -1 for the right.
void AddArm(SkeletonBuilder& builder, int spine, double side, double shoulderFactor)
{
    const std::string s = side > 0 ? "l" : "r";
    const std::string h = side > 0 ? "lh" : "rh";
    const BodyFigure& figure = builder.GetFigure();
    const double reach = figure.armLength;
    // A unit vector, about (0.74, -0.67, 0) on the left. Everything past the shoulder is laid
    // along it in plain millimetres rather than through Figure(), so the arm's length follows
    // armLength and not trunkLength.
    const V3 down{side * std::sin(kArmAngle), -std::cos(kArmAngle), 0.0};
    const V3 forward{0.0, 0.0, 1.0};
    const int clavicle =
        builder.Add("j_" + s + "_clavicle", spine, builder.Figure(side * 25.0 * figure.shoulderWidth, 1400.0, -10.0));
    // The build's factor moves the shoulder, and the arm with it, but not the clavicle joint.
    const V3 shoulder = builder.Figure(side * 165.0 * shoulderFactor * figure.shoulderWidth, 1395.0, -25.0);
    const int upperArm = builder.Add("j_" + s + "_uparm", clavicle, shoulder);
    const V3 elbow = shoulder + down * (285.0 * reach);
    const int lowerArm = builder.Add("j_" + s + "_lowarm", upperArm, elbow);
    const int middle = builder.Add("j_" + s + "_lowarm_middle", lowerArm, elbow + down * (125.0 * reach));
    // Both extra joints lie on the straight line from elbow to wrist, at 125 and 215 of its 250
    // mm, and they are chained: the hand's parent is this joint, not the elbow.
    const int twist = builder.Add("j_" + s + "_lowarmTw6", middle, elbow + down * (215.0 * reach));
    const V3 wrist = elbow + down * (250.0 * reach);
    const int hand = builder.Add("j_" + s + "_hand", twist, wrist);
    // Fingers fan out along Z in front of and behind the middle finger;
    // the thumb sits in front of the palm.
    const struct {
        const char* name;
        double across;
        double length;
    } fingers[] = {{"index", 32.0, 80.0}, {"middle", 10.0, 88.0}, {"ring", -12.0, 82.0}, {"pinky", -32.0, 68.0}};
    for (const auto& finger : fingers) {
        const V3 knuckle = wrist + down * (95.0 * reach) + forward * (finger.across * reach);
        const int a = builder.Add("j_" + h + "_" + finger.name + "A", hand, knuckle);
        // The second joint lies halfway to the tip: for the index finger 40 mm past the knuckle,
        // with the tip at 80 mm, when armLength is 1.
        const int b =
            builder.Add("j_" + h + "_" + finger.name + "B", a, knuckle + down * (finger.length * 0.5 * reach));
        builder.Add("j_" + h + "_" + finger.name + "Tip", b, knuckle + down * (finger.length * reach));
    }
    const V3 thumbBase = wrist + down * (25.0 * reach) + forward * (40.0 * reach);
    // The plain sum is about 1.17 long; normalizing it keeps the 35 and 65 mm below true
    // distances.
    const V3 thumbDirection = (down + forward * 0.6).Normalized();
    const int thumbA = builder.Add("j_" + h + "_thumbA", hand, thumbBase);
    const int thumbB = builder.Add("j_" + h + "_thumbB", thumbA, thumbBase + thumbDirection * (35.0 * reach));
    builder.Add("j_" + h + "_thumbTip", thumbB, thumbBase + thumbDirection * (65.0 * reach));
}

void AddLeg(SkeletonBuilder& builder, int pelvis, double side, double hipFactor)
{
    const std::string s = side > 0 ? "l" : "r";
    const BodyFigure& figure = builder.GetFigure();
    // The joints below take fractions of this x, so the legs lean slightly inward: with all
    // factors 1, 95 at the hip, 91.2 at the knee and 87.4 at the ankle.
    const double x = side * 95.0 * hipFactor * figure.hipWidth;
    const double foot = figure.footLength;
    const int upperLeg = builder.Add("j_" + s + "_upleg", pelvis, builder.Figure(x, kHipJointHeight, 0.0));
    const int knee = builder.Add("j_" + s + "_knee", upperLeg, builder.Figure(x * 0.96, 485.0, 10.0));
    // The ankle and toes bypass Figure(): their heights follow footLength, so longer legs stretch
    // the shin without lifting the foot.
    const int ankle = builder.Add("j_" + s + "_ankle", knee, {x * 0.92, 85.0 * foot, -15.0 * foot});
    const int toe = builder.Add("j_" + s + "_toe", ankle, {x * 0.94, 33.0 * foot, 105.0 * foot});
    builder.Add("j_" + s + "_toeTip", toe, {x * 0.94, 30.0 * foot, 170.0 * foot});
}

}  // namespace

std::vector<SkeletonJoint> BuildSkeleton(const BodyProportions& proportions, const BodyFigure& figure)
{
    // Broader builds have broader shoulders and hips, though less than
    // their girths grow.
    const double breadth = 1.0 + 0.3 * (proportions.girth - 1.0);
    SkeletonBuilder builder(figure);
    const int pelvis = builder.Add("j_c_pelvis", -1, builder.Figure(0.0, 960.0, 0.0));
    const int waist = builder.Add("j_c_spineA", pelvis, builder.Figure(0.0, 1050.0, -10.0));
    const int chest = builder.Add("j_c_spineB", waist, builder.Figure(0.0, 1200.0, -15.0));
    const int upperChest = builder.Add("j_c_spineC", chest, builder.Figure(0.0, 1330.0, -20.0));
    const int neckBase = builder.Add("j_c_neckA", upperChest, builder.Figure(0.0, kNeckHeight, -25.0));
    const int neckTop = builder.Add("j_c_neckB", neckBase, builder.Figure(0.0, 1520.0, -10.0));
    builder.Add("j_c_headTip", neckTop, builder.Figure(0.0, 1700.0, 0.0));
    // These calls fix the joint order after the trunk and head: left arm, right arm, left leg,
    // right leg. Swapping them renumbers the joints. A girth of 1.12 gives a breadth of only
    // 1.036.
    AddArm(builder, upperChest, 1.0, breadth);
    AddArm(builder, upperChest, -1.0, breadth);
    AddLeg(builder, pelvis, 1.0, breadth);
    AddLeg(builder, pelvis, -1.0, breadth);
    std::vector<SkeletonJoint> joints = builder.Take();
    // Scales all three axes about the origin at floor level, so shoulder width and foot length
    // grow with the height too.
    for (SkeletonJoint& joint : joints)
        joint.position = joint.position * proportions.heightScale;
    return joints;
}

int FindJoint(const std::vector<SkeletonJoint>& joints, const std::string& name)
{
    for (std::size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Height counts by its square root, so a taller body gets thicker but slimmer for its height. At
// girth 1.12 and heightScale 1.05 the waist grows by (1 + 1.6 * 0.12) * 1.025 = 1.22, the head
// only by 1.06.
double RegionGirthFactor(int region, const BodyProportions& proportions)
{
    // Indexed by WidthRegion, so the entries must stay in that enum's order. The waist reacts most
    // to the build, then the hips.
    static constexpr double kFollow[kWidthCount] = {0.3, 0.6, 0.6, 0.6, 1.0, 1.6, 1.2, 0.9, 0.7,
                                                    0.7, 0.5, 0.3, 0.7, 0.9, 0.9, 0.9, 0.3};
    // A region outside the table follows the build fully instead of reading past its end.
    const double follow = region >= 0 && region < kWidthCount ? kFollow[region] : 1.0;
    return (1.0 + follow * (proportions.girth - 1.0)) * std::sqrt(proportions.heightScale);
}

// The joints must include the names looked up here, because the forearm's direction is read
// straight through the found indices.
std::vector<BodyPrimitive> BuildPrimitives(const std::vector<SkeletonJoint>& joints, const BodyFigure& figure)
{
    std::vector<BodyPrimitive> primitives;
    const auto j = [&joints](const std::string& name) { return FindJoint(joints, name); };
    const V3 frontBack{0.0, 0.0, 1.0};
    // Only blend receives its figure factor here; each call scales its own radii and offsets.
    const auto add = [&](int a, V3 offsetA, int b, V3 offsetB, double radiusA, double radiusB, double depth,
                         V3 flatAxis, double blend, int owner, int region) {
        BodyPrimitive primitive;
        primitive.jointA = a;
        primitive.offsetA = offsetA;
        primitive.jointB = b;
        primitive.offsetB = offsetB;
        primitive.radiusA = radiusA;
        primitive.radiusB = radiusB;
        primitive.depth = depth;
        primitive.flatAxis = flatAxis;
        primitive.blend = blend * figure.blend;
        primitive.owner = owner;
        primitive.region = region;
        primitives.push_back(primitive);
    };
    const double trunk = figure.trunkLength;
    const double headLength = figure.headLength;
    const double head = figure.head;
    const double arms = figure.arms;
    const double legs = figure.legs;
    // Arm and foot length size the whole hand and foot, thickness included, while arms and legs
    // scale just the limbs' radii.
    const double hand = figure.armLength;
    const double foot = figure.footLength;
    const int pelvis = j("j_c_pelvis");
    const int waist = j("j_c_spineA");
    const int chest = j("j_c_spineB");
    const int upperChest = j("j_c_spineC");
    const int neckBase = j("j_c_neckA");
    const int neckTop = j("j_c_neckB");
    // Trunk: flattened cones stacked up the spine.
    constexpr double kChestRadius = 166.0;
    // Named because the bust below works out the chest's front from this depth and the radius
    // above; changing either moves the bust along.
    constexpr double kChestDepth = 0.68;
    add(pelvis, {0, -20 * trunk, 0}, waist, {}, 172.0 * figure.hips, 150.0 * figure.waist, 0.7, frontBack, 30.0,
        pelvis, kHip);
    // Neighbouring cones need not share a radius at their common joint (150 against 138 at the
    // waist here); the blend smooths the step.
    add(waist, {}, chest, {}, 138.0 * figure.waist, 160.0 * figure.chest, kChestDepth, frontBack, 40.0, waist, kWaist);
    add(chest, {}, upperChest, {}, kChestRadius * figure.chest, 156.0 * figure.chest, kChestDepth, frontBack, 40.0,
        chest, kChest);
    add(upperChest, {}, neckBase, {0, -30 * trunk, 0}, 150.0 * figure.chest, 80.0 * figure.neck, 0.7, frontBack, 40.0,
        upperChest, kUpperChest);
    add(neckBase, {0, -10 * trunk, 0}, neckTop, {}, 65.0 * figure.neck, 60.0 * figure.neck, 0.95, frontBack, 25.0,
        neckBase, kNeck);
    // Both ends hang on one joint, so the head moves rigidly with it. A depth above 1 makes it
    // deeper than wide: about 92 mm against 82.
    add(neckTop, {0, 70 * headLength, 8}, neckTop, {0, 100 * headLength, 8}, 82.0 * head, 82.0 * head, 1.12,
        frontBack, 30.0, neckTop, kHead);
    // A smaller cone, lower and further forward. Its forward offsets follow head and its upward
    // ones headLength, so a longer head does not also become deeper.
    add(neckTop, {0, 25 * headLength, 35 * head}, neckTop, {0, 45 * headLength, 50 * head}, 45.0 * head, 40.0 * head,
        1.0, frontBack, 25.0, neckTop, kHead);
    for (const char* side : {"l", "r"}) {
        const std::string s = side;
        const std::string h = s == "l" ? "lh" : "rh";
        const int clavicle = j("j_" + s + "_clavicle");
        const int upperArm = j("j_" + s + "_uparm");
        const int lowerArm = j("j_" + s + "_lowarm");
        const int wrist = j("j_" + s + "_hand");
        // The arm is straight, so this is also the direction of the palm and fingers, along which
        // their offsets are given.
        const V3 down = (joints[static_cast<std::size_t>(wrist)].position -
                         joints[static_cast<std::size_t>(lowerArm)].position).Normalized();
        // The palm faces the thigh: its flat axis lies in the XY plane,
        // across the arm.
        const V3 palmAxis = down.Cross(frontBack).Normalized();
        // Takes the upper chest's region, so the build changes it with the trunk (0.6) and not
        // with the upper arm (0.9).
        add(clavicle, {}, upperArm, {}, 55.0 * arms, 52.0 * arms, 0.9, frontBack, 30.0, clavicle, kUpperChest);
        add(upperArm, {}, lowerArm, {}, 50.0 * arms, 40.0 * arms, 1.0, frontBack, 20.0, upperArm, kBicep);
        add(lowerArm, {}, wrist, {}, 43.0 * arms, 21.0 * arms, 1.0, frontBack, 15.0, lowerArm, kForearm);
        const int middleA = j("j_" + h + "_middleA");
        const int middleTip = j("j_" + h + "_middleTip");
        add(wrist, down * (10.0 * hand), middleA, {}, 48.0 * hand, 58.0 * hand, 0.43, palmAxis, 15.0, wrist, kHand);
        // One flat cone along the middle finger stands for all four fingers; the index, ring and
        // pinky joints carry no cone of their own. It stops 20 mm short of the tip joint because
        // its rounded end reaches further.
        add(middleA, {}, middleTip, down * (-20.0 * hand), 56.0 * hand, 40.0 * hand, 0.42, palmAxis, 15.0, middleA,
            kHand);
        const int thumbA = j("j_" + h + "_thumbA");
        const int thumbTip = j("j_" + h + "_thumbTip");
        add(thumbA, {}, thumbTip, {}, 17.0 * hand, 13.0 * hand, 1.0, frontBack, 15.0, thumbA, kHand);
        const int upperLeg = j("j_" + s + "_upleg");
        const int knee = j("j_" + s + "_knee");
        const int ankle = j("j_" + s + "_ankle");
        const int toe = j("j_" + s + "_toe");
        const int toeTip = j("j_" + s + "_toeTip");
        add(upperLeg, {}, knee, {}, 100.0 * legs, 56.0 * legs, 1.0, frontBack, 35.0, upperLeg, kThigh);
        add(knee, {}, ankle, {}, 62.0 * legs, 36.0 * legs, 1.0, frontBack, 20.0, knee, kCalf);
        const V3 up{0.0, 1.0, 0.0};
        // Feet are flattened along the vertical instead of front to back. At the toe joint, 33 mm
        // high, a radius of 56 * 0.6 = 33.6 puts the underside close to the floor.
        add(ankle, {0, -45 * foot, -45 * foot}, toe, {}, 36.0 * foot, 56.0 * foot, 0.6, up, 25.0, ankle, kFoot);
        add(toe, {}, toeTip, {}, 54.0 * foot, 30.0 * foot, 0.6, up, 15.0, toe, kFoot);
    }
    // Added last, so the cones before these keep the same indices in a figure without a bust.
    if (figure.bust > 0.0) {
        // Two rounded cones on the chest, each sloping down and out to its
        // fullest point, whose front stands the bust's depth out of the
        // chest's front; they move with the chest.
        const double radius = 58.0 * figure.chest;
        // The centre's forward offset, found by taking the radius back off the wanted front. With
        // chest 1 and bust 30: 166 * 0.68 + 30 - 58 = 84.9, and adding the radius of 58 gives
        // 142.9, which is 30 in front of the chest's 112.9.
        const double front = kChestRadius * figure.chest * kChestDepth + figure.bust - radius;
        for (const double side : {1.0, -1.0}) {
            add(chest, {side * 40.0 * figure.chest, 45.0 * trunk, front - 25.0}, chest,
                {side * 58.0 * figure.chest, 22.0 * trunk, front}, radius * 1.05, radius, 1.0, frontBack, 45.0, chest,
                kChest);
        }
    }
    return primitives;
}

}  // namespace Tandrel::Mannequin
