#pragma once

#include "Math/vec3.h"

#include <span>

namespace Tandrel {

class IndexedMesh;
class Shape;

// When the back faces of a surface can never be what a view shows. A ray
// from outside a closed surface whose triangles all face outward meets a
// front face first, so when nothing of the surface lies behind the near
// plane (the eye is outside it and the plane cuts nothing open), drawing its
// back faces only shades what the front faces then cover: the software
// rasteriser spends a good part of a frame on the avatar's hidden half.
class ClosedSurface {
public:
    // Whether the lists' triangles, corners at one position taken as one
    // vertex (a loader splits a vertex where its texture coordinates part),
    // close round solids that they face away from: every edge runs once
    // each way, and each connected part encloses a positive volume. False for
    // lists that are not triangles or draw from another position stream than
    // the shape's, and for an index past the positions.
    static bool FacesOutward(const Shape& shape, std::span<const IndexedMesh* const> lists);

    // Whether a surface within the box of these points, drawn with the
    // current GL matrices, is wholly in front of the near plane, and the
    // projection keeps the counter-clockwise front faces of what faces the
    // eye: a projection of the usual form, a modelview that mirrors nothing
    // and GL_CCW front faces.
    static bool SeenWhollyFromOutside(std::span<const vec3> points);
};

}  // namespace Tandrel
