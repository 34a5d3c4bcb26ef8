#pragma once

#include "Math/mat3.h"
#include "Math/vec2.h"
#include "PatternEditor/Sewing/DetailedParametricLine.h"

#include <span>

namespace Tandrel {

class Line;

// The seam-puckering band of one seam side: quads 15 wide on the cloth side
// of the side's outline, along its mesh edges, one repeat every 120. u runs
// from the band's inner edge to the seam line; side B starts at 1 so that
// the two sides of a seam mirror each other about the line at 0.5.
class DetailedSeamLine : public DetailedParametricLine {
public:
    static constexpr float kRepeatLength = 120.0f;
    static constexpr float kWidth = 15.0f;
    static constexpr float kTextureRatio = 0.5f;

    // A band on the seam side's span, which must lie on a shape; sideA
    // selects side A's texture offset (0), else side B's (1).
    DetailedSeamLine(const ParametricLine& seamSide, bool sideA);

    // The quads along the span: every line of a whole closed outline, else
    // from the start line to the end line in the span's direction.
    void BuildStripMesh() override;
    // The quads of the line's mesh edges between the two local parameters,
    // each [inner, V1, V2, inner] with the band on the shape's cloth side
    // (the outline polygon's inside; outside for a hole). Against the
    // outline order the line's quads run backwards.
    void AddLineQuads(const Line& line, std::span<const vec2> outlinePolygon, const mat3& world, float from,
                      float to);
};

}  // namespace Tandrel
