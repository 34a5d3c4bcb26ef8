#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

// The importer's records of one DXF pattern piece, in pattern-plane units.
// (The file-level records of the same names live in Tandrel::DxfFile.)

// A polyline with one kind per vertex: 0 plain, 2 a curve vertex.
struct DxfPolyline {
    DxfPolyline() = default;
    DxfPolyline(std::vector<vec2> pointList, bool isClosed, int32_t layerNumber, int32_t code250)
        : points(std::move(pointList)), vertexKinds(points.size(), 0), closed(isClosed), layer(layerNumber),
          value250(code250)
    {
    }

    // Fewer than 3 points: never; else the flag, or ends nearer than 0.1.
    bool IsClosed() const;
    // Counts the segment from the last point back to the first, also when open.
    float Perimeter() const;

    std::vector<vec2> points;
    std::vector<int32_t> vertexKinds;
    bool closed = false;
    int32_t layer = 8;
    bool chosen = false;
    // What the program's own writer put in group 250: 2 outline, 1 internal
    // shape, 0 base line.
    int32_t value250 = 0;
};

// A grain line (a LINE on layer 7).
struct DxfLine {
    std::vector<vec2> points;
    int32_t layer = 7;
};

struct DxfCircle {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
};

// A notch: its position, and its angle in degrees.
struct DxfNotch {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
};

}  // namespace Tandrel
