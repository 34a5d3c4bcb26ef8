#pragma once

#include "Math/vec2.h"
#include "Math/vec3.h"

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace Tandrel {

class Camera;
class Shape2D;

// The code of an operation on the selection rectangle; it also names the
// anchor point that stays fixed during that operation.
enum TransformCode : int32_t {
    kTransformMove = 0,
    kTransformRotate = 1,
    // Corner scales, fixed at the opposite corner.
    kTransformScaleMinMin = 2,  // fixed corner (max x, max y)
    kTransformScaleMaxMin = 3,  // fixed corner (min x, max y)
    kTransformScaleMinMax = 4,  // fixed corner (max x, min y)
    kTransformScaleMaxMax = 5,  // fixed corner (min x, min y)
    // Edge scales, fixed at the opposite edge.
    kTransformScaleMinX = 6,
    kTransformScaleMaxX = 7,
    kTransformScaleMinY = 8,
    kTransformScaleMaxY = 9,
    kTransformCentre = 10,
};

// The world-space box of a shape (merged with its child shapes) with the
// frame the 2D editor draws around a selection: eight scale handles and a
// rotation handle, 20 pixels outside the box. Pixel distances are turned
// into world lengths by the 2D view's camera.
class BoundingRectangle {
public:
    static constexpr int kHandleCount = 9;
    static constexpr int32_t kRotationHandle = 8;

    BoundingRectangle() = default;
    virtual ~BoundingRectangle();

    // max = (-FLT_MAX, -FLT_MAX), min = (FLT_MAX, FLT_MAX): the state before
    // anything extends the box.
    void SetEmpty();
    void Extend(const vec2& point);
    // The box over the boxes of the shapes (which must be current); the own
    // corners and the handles stay.
    void SetFromShapes(const std::vector<Shape2D*>& shapes);

    // Whether the point lies on the frame's area, handles included.
    bool HitTest(const vec2& point, const Camera* camera) const;
    // The first handle within 6 pixels in x and in y (strictly); stored as
    // the hover handle. -1 when none.
    int32_t PickHandle(const vec2& point, const Camera* camera);
    // Positions of the handles in index order: 0 to 7 round the frame
    // starting at (min, min), 8 the rotation handle above the top edge.
    std::array<vec2, kHandleCount> GetHandlePositions(const Camera* camera) const;
    vec2 GetCenter() const;
    // The scale factors of dragging the handle of that code by d; 1 along an
    // axis of no extent. Corner codes scale uniformly by the larger factor.
    vec2 ComputeHandleScale(int32_t code, const vec2& d) const;

    // The frame in the 2D window: a light grey line under a dashed one in
    // the colour, square handles of size pointSize + 5 with a grey 4-pixel
    // core, and the round rotation handle on its stem.
    void Draw(const Camera* camera, const vec3& colour, float pointSize) const;
    // The same frame with the painter: dashed, handles with white cores.
    virtual void Paint(QPainter& painter, const Camera* camera, const vec3& colour) const;

    vec2 m_Max;
    vec2 m_Min;
    // The shape's own box before the child shapes were merged in.
    vec2 m_OwnMax;
    vec2 m_OwnMin;
    int32_t m_ActiveHandle = -1;
    int32_t m_HoverHandle = -1;
};

// The anchor point of the box by transform code: the centre for 1 and 10,
// the corner a scale keeps fixed for 2 to 9, (0, 0) for any other code.
vec2 GetBoxAnchorPoint(int32_t code, const vec2& min, const vec2& max);

}  // namespace Tandrel
