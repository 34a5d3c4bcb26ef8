#pragma once

#include "Mannequin/MannequinMath.h"

#include <QImage>

#include <array>
#include <vector>

namespace Tandrel::Mannequin {

// A picture of lit triangle meshes drawn by a small software rasteriser,
// for the avatar editor's tiles: the build has no display to draw them on.
// The meshes are seen along a direction from a given side, in parallel
// projection, with a depth buffer; they are drawn at a multiple of the
// picture's size and averaged down, and the picture is transparent where
// no mesh covers it. Plain arithmetic in a fixed order: the same meshes
// always give the same pixels.
class TilePicture {
public:
    struct Colour {
        double r = 0.0;
        double g = 0.0;
        double b = 0.0;
    };
    // The part of the world that fills the picture (less its margin).
    struct Box {
        V3 low;
        V3 high;
    };

    TilePicture(int width, int height);

    // A closed mesh whose triangles turn counter-clockwise seen from
    // outside; the picture keeps a reference to both lists until drawn.
    void AddMesh(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles,
                 const Colour& colour);

    // The meshes seen from the side that yaw (degrees about the vertical,
    // 0 from the front, +Z) and pitch (degrees up) name, lit from the
    // viewer's upper left, with the box filling the picture within a margin
    // of the given pixels; the box keeps its proportions.
    QImage Draw(const Box& box, double yawDegrees, double pitchDegrees, int margin) const;

    // The box around the points.
    static Box BoxAround(const std::vector<V3>& points);

private:
    struct Mesh {
        const std::vector<V3>* positions;
        const std::vector<std::array<int, 3>>* triangles;
        Colour colour;
    };

    int m_width;
    int m_height;
    std::vector<Mesh> m_meshes;
};

}  // namespace Tandrel::Mannequin
