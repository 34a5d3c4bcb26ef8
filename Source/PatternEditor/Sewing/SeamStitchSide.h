#pragma once

#include "PatternEditor/Sewing/StitchShape2D.h"

#include <cstddef>
#include <vector>

namespace Tandrel {

class StitchProperty;

// One side of a seam topstitch: its span along a seam side and the strip
// mesh cut from the pattern mesh there.
class SeamStitchSide : public StitchShape2D {
public:
    SeamStitchSide() = default;
    SeamStitchSide(const SeamStitchSide&) = delete;
    SeamStitchSide& operator=(const SeamStitchSide&) = delete;
    ~SeamStitchSide() override = default;

    // The span, the path and the strip emptied.
    void ClearSide();

    StitchProperty* GetStitchProperty() override { return m_pProperty; }
    void SetStitchProperty(StitchProperty* property) { m_pProperty = property; }

    // The path of the side's span copied into the side with normals toward
    // the shape's inside (outside a hole).
    void TakePath(const std::vector<StitchPathEdge>& edges, const StitchPathPointList& points);
    // One quad per path edge, h = thickness / 2 to either side of the path
    // (centred) or only to the normal side.
    void BuildSideSegments(float thickness, bool centred);
    // Splits the quads and gives the side one run of whole repeats: each
    // quad counts its two long sides over the period. The v coordinates
    // run across the strip as the side and the centring ask.
    void MapToTexture(float thickness, float period, size_t sideIndex);
    // The length of the side's path: its span as built, on the outline.
    float GetPathLength() const;

private:
    StitchProperty* m_pProperty = nullptr;
    bool m_Centred = true;
};

}  // namespace Tandrel
