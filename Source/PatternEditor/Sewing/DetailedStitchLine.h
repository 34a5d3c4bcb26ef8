#pragma once

#include "PatternEditor/Sewing/DetailedParametricLine.h"

namespace Tandrel {

class StitchShape2D;

// The stitch-relief band of a topstitch: quads 3 wide on each side of every
// path edge, one stitch-puckering repeat every 30.
class DetailedStitchLine : public DetailedParametricLine {
public:
    static constexpr float kRepeatLength = 30.0f;
    static constexpr float kWidth = 3.0f;

    // The stitch must lie on a shape; it keeps the band (it owns it).
    explicit DetailedStitchLine(StitchShape2D& stitch);

    // Along each path edge: pieces of 20 widths while the edge is at least
    // that long, then the remainder; a shorter edge gives one quad.
    void BuildStripMesh() override;

private:
    StitchShape2D& m_Stitch;
};

}  // namespace Tandrel
