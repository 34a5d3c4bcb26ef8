/*
 * Builds a grid of sample bodies for one subject, a frame for each height step and in it a sample
 * for each girth step, and checks that the grid can be searched by size. Each sample gets its own
 * skeleton and skin, rounded first and measured afterwards. The grid also takes the allowed
 * ranges, the joints each length moves and the skin weights regrouped by joint. The checks come
 * last because they need all of these, and they compare neighbouring samples as well as single
 * values.
 */
#include "Mannequin/MannequinSizeGrid.h"

#include "Mannequin/MannequinColladaWriter.h"

#include <cstdio>
#include <iterator>
#include <string_view>

namespace Tandrel::Mannequin {

namespace {

// The program's own ranges: the default avatar's body fits them.
constexpr SizeLimits kProgramLimits = {
    {{"To Hip", 600, 1100},
     {"To Waist", 800, 1300},
     {"To Neck", 1100, 1800},
     {"To Knee", 320, 580},
     {"Neck Length", 60, 120},
     {"Head Length", 160, 190},
     {"Shoulder Width", 250, 400},
     {"Left Arm Length", 380, 650},
     {"Right Arm Length", 380, 650},
     {"Left Upper Arm Length", 180, 350},
     {"Right Upper Arm Length", 180, 350}},
    {{"Head", 450, 600},
     {"Neck", 350, 490},
     {"Upper Chest", 260, 420},
     {"Upper Back", 280, 400},
     {"Chest", 750, 1200},
     {"Waist", 550, 1300},
     {"Hip", 800, 1500},
     {"Bicep", 200, 420},
     {"Elbow", 180, 320},
     {"Forearm", 200, 320},
     {"Wrist", 130, 200},
     {"Hand", 250, 350},
     {"Thigh", 430, 800},
     {"Knee", 280, 520},
     {"Calf", 280, 520},
     {"Ankle", 160, 300},
     {"Foot", 250, 350}}};

// The ranges with some of them replaced, found by their labels.
template <std::size_t N>
constexpr SizeLimits Widened(SizeLimits limits, const SizeLimit (&wider)[N])
{
    // Labels are compared as text through string_view, since == on the bare pointers would compare
    // addresses. The whole label has to match: "Neck" replaces 350-490 by 330-560 and leaves "Neck
    // Length" alone. A label found in neither table changes nothing and raises no error.
    for (const SizeLimit& range : wider) {
        for (SizeLimit& own : limits.lengths) {
            if (std::string_view(own.label) == range.label)
                own = range;
        }
        for (SizeLimit& own : limits.widths) {
            if (std::string_view(own.label) == range.label)
                own = range;
        }
    }
    return limits;
}

// The program's ranges widened where the slighter grown bodies' heads,
// necks, backs and limbs are smaller and the men's necks, chests, arms and
// thighs larger.
constexpr SizeLimit kGrownRanges[] = {
    {"Head Length", 150, 190}, {"Neck", 330, 560},  {"Upper Chest", 240, 440}, {"Upper Back", 260, 440},
    {"Elbow", 180, 360},       {"Forearm", 180, 320}, {"Wrist", 130, 220},     {"Hand", 230, 350},
    {"Thigh", 400, 850},       {"Calf", 260, 520},    {"Foot", 240, 350}};
constexpr SizeLimits kGrownLimits = Widened(kProgramLimits, kGrownRanges);

// A child of about seven to nine years.
constexpr SizeLimits kChildLimits = {
    {{"To Hip", 450, 750},
     {"To Waist", 550, 950},
     {"To Neck", 800, 1250},
     {"To Knee", 220, 420},
     {"Neck Length", 40, 100},
     {"Head Length", 120, 190},
     {"Shoulder Width", 170, 320},
     {"Left Arm Length", 250, 480},
     {"Right Arm Length", 250, 480},
     {"Left Upper Arm Length", 120, 280},
     {"Right Upper Arm Length", 120, 280}},
    {{"Head", 420, 600},
     {"Neck", 220, 400},
     {"Upper Chest", 160, 360},
     {"Upper Back", 160, 360},
     {"Chest", 480, 900},
     {"Waist", 420, 900},
     {"Hip", 480, 1000},
     {"Bicep", 120, 320},
     {"Elbow", 110, 280},
     {"Forearm", 120, 280},
     {"Wrist", 80, 180},
     {"Hand", 150, 300},
     {"Thigh", 250, 600},
     {"Knee", 170, 420},
     {"Calf", 160, 420},
     {"Ankle", 100, 260},
     {"Foot", 150, 320}}};

// Gives, for example, "length To Hip 590.0 mm outside 600-1100". The value is rounded for print
// only: 1100.04 is refused against a maximum of 1100 yet reads as 1100.0.
std::string Describe(const char* what, double value, const SizeLimit& limits)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %s %.1f mm outside %.0f-%.0f", what, limits.label, value, limits.minimum,
                  limits.maximum);
    return text;
}

// The joints each length moves, in the order the fit visits them: every
// joint of the skeleton is placed by exactly one length.
std::vector<SizeLengthRange> LengthRanges(const std::vector<SkeletonJoint>& joints, const SizeLimits& limits)
{
    const auto j = [&joints](const std::string& name) { return FindJoint(joints, name); };
    const auto armBelowElbow = [&](const std::string& s, const std::string& h) {
        std::vector<int> list = {j("j_" + s + "_uparm"), j("j_" + s + "_lowarm_middle"), j("j_" + s + "_lowarmTw6"),
                                 j("j_" + s + "_hand")};
        // The fingers are picked up by prefix: rfind from position 0 matches only at the start of
        // a name, so "lh" collects the joints whose names begin with "j_lh_".
        for (std::size_t k = 0; k < joints.size(); ++k) {
            if (joints[k].name.rfind("j_" + h + "_", 0) == 0)
                list.push_back(static_cast<int>(k));
        }
        return list;
    };
    const auto lowerLeg = [&](const std::string& s) {
        return std::vector<int>{j("j_" + s + "_knee"), j("j_" + s + "_ankle"), j("j_" + s + "_toe"),
                                j("j_" + s + "_toeTip")};
    };
    // Both legs share one row because there is a single "To Knee" length for the two.
    std::vector<int> knees = lowerLeg("l");
    const std::vector<int> rightKnee = lowerLeg("r");
    knees.insert(knees.end(), rightKnee.begin(), rightKnee.end());
    std::vector<std::vector<int>> lists = {
        {j("j_c_pelvis"), j("j_l_upleg"), j("j_r_upleg")},
        {j("j_c_spineA")},
        {j("j_c_spineB"), j("j_c_spineC"), j("j_c_neckA")},
        knees,
        {j("j_c_neckA"), j("j_c_neckB")},
        {j("j_c_neckB"), j("j_c_headTip")},
        {j("j_c_spineC"), j("j_l_clavicle"), j("j_l_uparm"), j("j_r_clavicle"), j("j_r_uparm")},
        armBelowElbow("l", "lh"),
        armBelowElbow("r", "rh"),
        {j("j_l_uparm"), j("j_l_lowarm")},
        {j("j_r_uparm"), j("j_r_lowarm")},
    };
    std::vector<SizeLengthRange> ranges;
    for (int i = 0; i < kLengthCount; ++i) {
        SizeLengthRange range;
        range.label = limits.lengths[i].label;
        range.joints = lists[static_cast<std::size_t>(i)];
        // In the rows flagged here the first joint already stands in an earlier row: neckA in row
        // 2, neckB in row 4, the upper arms in row 6. The joints after it are new. The rows of
        // lists follow the order of limits.lengths, so inserting or moving a length means changing
        // both, and these numbers too.
        range.pivotRelative = i == 4 || i == 5 || i >= 7;
        range.minimum = limits.lengths[i].minimum;
        range.maximum = limits.lengths[i].maximum;
        ranges.push_back(range);
    }
    return ranges;
}

// Turns the weights round, from joints per vertex to vertices per joint. A vertex shared by two
// joints appears in both segments, and vertices and weights stay parallel. The cast to float comes
// before the division, so fractions survive if kWeightUnits is an integer.
std::vector<SizeSegment> Segments(const BodyModel& model, const std::vector<VertexWeights>& weights)
{
    const std::vector<SkeletonJoint>& joints = model.GetJoints();
    std::vector<SizeSegment> segments(joints.size());
    for (std::size_t v = 0; v < weights.size(); ++v) {
        for (const auto& [joint, units] : weights[v].joints) {
            SizeSegment& segment = segments[static_cast<std::size_t>(joint)];
            segment.vertices.push_back(static_cast<uint32_t>(v));
            segment.weights.push_back(static_cast<float>(units) / kWeightUnits);
        }
    }
    // Joints that move no vertex are dropped, so a position in this list is not a joint index;
    // joint0 keeps that index.
    std::vector<SizeSegment> weighted;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        SizeSegment& segment = segments[j];
        if (segment.vertices.empty())
            continue;
        segment.name = joints[j].name;
        segment.joint0 = static_cast<int>(j);
        // Every segment, the pelvis's too, spans its joint and its first
        // child: a segment measured by the neck height (second joint -1)
        // is reported as a fault when the size file is read.
        segment.joint1 = -1;
        // Starting at j + 1 relies on parents standing before their children in the skeleton. A
        // joint without a child keeps -1, and CheckGrid then refuses the grid if that joint
        // carries weight.
        for (std::size_t child = j + 1; child < joints.size(); ++child) {
            if (joints[child].parent == static_cast<int>(j)) {
                segment.joint1 = static_cast<int>(child);
                break;
            }
        }
        // The first primitive the joint owns decides the width; a joint that owns none keeps the
        // segment's default index.
        for (const BodyPrimitive& primitive : model.GetPrimitives()) {
            if (primitive.owner == static_cast<int>(j)) {
                segment.widthIndex = primitive.region;
                break;
            }
        }
        weighted.push_back(std::move(segment));
    }
    return weighted;
}

double SegmentLength(const SizeSample& sample, const SizeSegment& segment)
{
    if (segment.joint1 < 0)
        return sample.measures.lengths[2];
    return (sample.jointPositions[static_cast<std::size_t>(segment.joint0)] -
            sample.jointPositions[static_cast<std::size_t>(segment.joint1)])
        .Length();
}

// Stops at the first fault and names it in error. Values equal to a limit pass, while equal
// neighbours fail the growth checks. Segments without a second joint are refused before any
// segment length is compared.
bool CheckGrid(const SizeGrid& grid, const SizeLimits& limits, std::string& error)
{
    for (const auto& frame : grid.frames) {
        for (const SizeSample& sample : frame) {
            for (int i = 0; i < kLengthCount; ++i) {
                const double value = sample.measures.lengths[static_cast<std::size_t>(i)];
                if (value < limits.lengths[i].minimum || value > limits.lengths[i].maximum) {
                    error = sample.name + ": " + Describe("length", value, limits.lengths[i]);
                    return false;
                }
            }
            for (int i = 0; i < kWidthCount; ++i) {
                const double value = sample.measures.widths[static_cast<std::size_t>(i)];
                if (value < limits.widths[i].minimum || value > limits.widths[i].maximum) {
                    error = sample.name + ": " + Describe("width", value, limits.widths[i]);
                    return false;
                }
            }
        }
    }
    for (const SizeSegment& segment : grid.segments) {
        if (segment.joint1 < 0) {
            error = "segment " + segment.name + " has no second joint";
            return false;
        }
    }
    // Each lookup stops at the first frame (sample) whose value exceeds
    // its target, so every value it searches must grow.
    for (std::size_t f = 1; f < grid.frames.size(); ++f) {
        // Frames are compared by their first samples, which share the same girth step, so only the
        // height step differs between them.
        const SizeSample& lower = grid.frames[f - 1][0];
        const SizeSample& upper = grid.frames[f][0];
        if (upper.measures.lengths[2] <= lower.measures.lengths[2]) {
            error = "neck height does not grow from frame to frame";
            return false;
        }
        for (const SizeSegment& segment : grid.segments) {
            if (SegmentLength(upper, segment) <= SegmentLength(lower, segment)) {
                error = "segment " + segment.name + " does not grow from frame to frame";
                return false;
            }
        }
    }
    for (const auto& frame : grid.frames) {
        for (std::size_t s = 1; s < frame.size(); ++s) {
            const BodyMeasures& lower = frame[s - 1].measures;
            const BodyMeasures& upper = frame[s].measures;
            // Samples of one frame differ in girth step alone, so "Shoulder Width" and all the
            // widths must rise with it. Two neighbours both measuring 900 are refused.
            if (upper.lengths[6] <= lower.lengths[6]) {
                error = frame[s].name + ": shoulder length does not grow from sample to sample";
                return false;
            }
            for (int i = 0; i < kWidthCount; ++i) {
                if (upper.widths[static_cast<std::size_t>(i)] <= lower.widths[static_cast<std::size_t>(i)]) {
                    error = frame[s].name + ": width " + limits.widths[i].label +
                            " does not grow from sample to sample";
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it or its
// address.
const SizeLimits& SizeLimitsOf(SizeRanges ranges)
{
    switch (ranges) {
    case SizeRanges::kGrown:
        return kGrownLimits;
    case SizeRanges::kChild:
        return kChildLimits;
    case SizeRanges::kProgram:
        break;
    }
    return kProgramLimits;
}

// The grid is emptied first and filled as the work goes on, so after a false return it may hold
// some or all of the frames and should not be used. subject.limits is dereferenced and must not be
// null.
bool BuildSizeGrid(const BodyModel& model, const std::vector<std::vector<ConeAnchor>>& anchors, const BodyMesh& mesh,
                   const std::vector<VertexWeights>& weights, const GridSubject& subject, SizeGrid& grid,
                   std::string& error)
{
    grid = SizeGrid();
    for (std::size_t f = 0; f < std::size(kGridHeightScales); ++f) {
        std::vector<SizeSample> frame;
        for (std::size_t s = 0; s < std::size(kGridGirths); ++s) {
            // The grid's steps are taken from the subject's own proportions.
            const BodyProportions proportions{subject.proportions.heightScale * kGridHeightScales[f],
                                              subject.proportions.girth * kGridGirths[s]};
            SizeSample sample;
            sample.name = subject.name + "_h" + std::to_string(f) + "_g" + std::to_string(s);
            std::vector<SkeletonJoint> joints = BuildSkeleton(proportions, subject.figure);
            for (SkeletonJoint& joint : joints) {
                // Rounded before the skin is reshaped and measured, so that the measures belong to
                // the very positions kept in the sample.
                joint.position = {RoundToFile(joint.position.x), RoundToFile(joint.position.y),
                                  RoundToFile(joint.position.z)};
                sample.jointPositions.push_back(joint.position);
            }
            // The middle sample is the shipped skin itself, to the digit.
            const bool middle = kGridHeightScales[f] == 1.0 && kGridGirths[s] == 1.0;
            // The test looks at the steps, not at their product with the subject's proportions: a
            // subject with height scale 0.9 still has its middle sample where both steps are 1.0.
            // If either table lacked an exact 1.0, grid.body would stay empty.
            sample.points = middle ? mesh.positions : model.Reshape(anchors, joints, proportions);
            for (V3& p : sample.points)
                p = {RoundToFile(p.x), RoundToFile(p.y), RoundToFile(p.z)};
            // The mesh's triangles serve every sample, so reshaped points must keep the mesh's
            // vertex order.
            if (!MeasureBody(joints, sample.points, mesh.triangles, sample.measures, error)) {
                error = sample.name + ": " + error;
                return false;
            }
            if (middle)
                grid.body = sample;
            frame.push_back(std::move(sample));
        }
        grid.frames.push_back(std::move(frame));
    }
    // The joint indices come from the model's skeleton but are used on the positions BuildSkeleton
    // gave each sample, so both must list the joints in the same order.
    grid.lengthRanges = LengthRanges(model.GetJoints(), *subject.limits);
    for (const SizeLimit& limits : subject.limits->widths)
        grid.widthRanges.push_back({limits.label, limits.minimum, limits.maximum});
    grid.segments = Segments(model, weights);
    return CheckGrid(grid, *subject.limits, error);
}

}  // namespace Tandrel::Mannequin
