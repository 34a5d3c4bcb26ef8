#pragma once

#include "Mannequin/MannequinMeasure.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel::Mannequin {

// One measured body of the size grid: the skeleton's world positions (the
// joints carry no rotation), its measurements and its skin's vertices, in
// the mesh's vertex order.
struct SizeSample {
    std::string name;
    std::vector<V3> jointPositions;
    BodyMeasures measures;
    std::vector<V3> points;
};

// The part of the skin one joint moves, with the joints that measure its
// length (second -1: the neck height, which the shipped grid never uses)
// and the width that sets its girth.
struct SizeSegment {
    std::string name;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    int joint0 = -1;
    int joint1 = -1;
    int widthIndex = 0;
};

// A length's label and the joints it moves; with pivotRelative (and for
// "Shoulder Width") the first joint is the pivot the others keep to.
struct SizeLengthRange {
    std::string label;
    std::vector<int> joints;
    bool pivotRelative = false;
    double minimum = 0.0;
    double maximum = 0.0;
};

struct SizeWidthRange {
    std::string label;
    double minimum = 0.0;
    double maximum = 0.0;
};

// Frames grow in height (neck height), the samples of a frame in build
// (shoulder length, waist and every width together).
struct SizeGrid {
    std::vector<std::vector<SizeSample>> frames;
    SizeSample body;  // the middle sample: the shipped skin itself
    std::vector<SizeLengthRange> lengthRanges;
    std::vector<SizeWidthRange> widthRanges;
    std::vector<SizeSegment> segments;
};

inline constexpr double kGridHeightScales[3] = {0.93, 1.0, 1.05};
inline constexpr double kGridGirths[3] = {0.9, 1.0, 1.12};

// The range of one measurement, under the label the avatar knows it by.
struct SizeLimit {
    const char* label;
    double minimum;
    double maximum;
};
// The ranges an avatar's measurements keep: the editor's sliders span
// them, and every body of a grid must lie inside them.
struct SizeLimits {
    SizeLimit lengths[kLengthCount];
    SizeLimit widths[kWidthCount];
};
// The program's own ranges; the program's widened for grown bodies
// slighter or broader than the default one; ranges for children.
enum class SizeRanges { kProgram, kGrown, kChild };
const SizeLimits& SizeLimitsOf(SizeRanges ranges);

// The body a grid is built around: a figure at given proportions, its
// ranges, and the name its samples are called after.
struct GridSubject {
    std::string name = "mannequin";
    BodyFigure figure;
    BodyProportions proportions;
    const SizeLimits* limits = &SizeLimitsOf(SizeRanges::kProgram);
};

// Builds and measures the 3 x 3 grid around the subject's body, whose skin
// is the mesh: the model is the subject's figure at proportions 1 and the
// anchors those of the figure's own mesh on it, from which the grid's
// other bodies are carried (the mesh is that figure's mesh carried to the
// subject's proportions, or the figure's mesh itself).
// False, with the reason in error, when a sample cannot be measured,
// leaves a measurement's limits, or the frames and samples do not grow in
// the measures the size lookups search.
bool BuildSizeGrid(const BodyModel& model, const std::vector<std::vector<ConeAnchor>>& anchors, const BodyMesh& mesh,
                   const std::vector<VertexWeights>& weights, const GridSubject& subject, SizeGrid& grid,
                   std::string& error);

}  // namespace Tandrel::Mannequin
