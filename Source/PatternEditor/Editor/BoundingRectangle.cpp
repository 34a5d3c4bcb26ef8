/*
 * Keeps the box round a selection and answers the questions of a mouse drag on its frame. The box
 * is grown point by point from an inverted empty state; the frame and handles are derived from it
 * on every call, with pixel distances converted through the camera, so they follow the zoom
 * without being stored. A drag picks a handle, turns the movement into scale factors, and takes
 * the fixed point from GetBoxAnchorPoint by the same transform code.
 */
#include "PatternEditor/Editor/BoundingRectangle.h"

#include "Ingredient/Camera.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tandrel {
namespace {

// Without a camera every distance is 0: the frame falls onto the box, and PickHandle finds nothing
// because its comparison is strict.
float Pixels(const Camera* camera, uint32_t pixels)
{
    return camera != nullptr ? camera->PixelsToWorldLength(pixels) : 0.0f;
}

}  // namespace

BoundingRectangle::~BoundingRectangle() = default;

void BoundingRectangle::SetEmpty()
{
    // The limits are inverted so that the first Extend replaces all four of them with the point's
    // coordinates.
    m_Max = vec2(-FLT_MAX, -FLT_MAX);
    m_Min = vec2(FLT_MAX, FLT_MAX);
}

void BoundingRectangle::Extend(const vec2& point)
{
    m_Min = vec2(std::min(m_Min.x, point.x), std::min(m_Min.y, point.y));
    m_Max = vec2(std::max(m_Max.x, point.x), std::max(m_Max.y, point.y));
}

// No entry may be null. An empty list leaves the box in its empty state.
void BoundingRectangle::SetFromShapes(const std::vector<Shape2D*>& shapes)
{
    SetEmpty();
    for (const Shape2D* shape : shapes) {
        const BoundingRectangle& box = shape->GetBoundingRectangle();
        Extend(box.m_Min);
        Extend(box.m_Max);
    }
}

bool BoundingRectangle::HitTest(const vec2& point, const Camera* camera) const
{
    // The frame's 20 pixels plus the handles' 6, and the rotation handle above.
    const float margin = Pixels(camera, 26);
    const float rotation = Pixels(camera, 30);
    // The allowance for the rotation handle is added at the top alone, but over the full width of
    // the frame.
    return m_Min.x - margin <= point.x && point.x <= m_Max.x + margin && m_Min.y - margin <= point.y
           && point.y <= m_Max.y + margin + rotation;
}

std::array<vec2, BoundingRectangle::kHandleCount> BoundingRectangle::GetHandlePositions(const Camera* camera) const
{
    const float margin = Pixels(camera, 20);
    const float rotation = Pixels(camera, 30);
    const float left = m_Min.x - margin;
    const float right = m_Max.x + margin;
    const float bottom = m_Min.y - margin;
    const float top = m_Max.y + margin;
    const float midX = (left + right) / 2.0f;
    const float midY = (bottom + top) / 2.0f;
    return {vec2(left, bottom), vec2(midX, bottom), vec2(right, bottom), vec2(right, midY),
            vec2(right, top),   vec2(midX, top),    vec2(left, top),     vec2(left, midY),
            vec2(midX, top + rotation)};
}

int32_t BoundingRectangle::PickHandle(const vec2& point, const Camera* camera)
{
    const float tolerance = Pixels(camera, 6);
    const auto handles = GetHandlePositions(camera);
    // Cleared first, so a miss also forgets the handle hovered before. Where handles overlap on a
    // small box, the lowest index wins.
    m_HoverHandle = -1;
    for (int32_t k = 0; k < kHandleCount; ++k) {
        const vec2& h = handles[static_cast<size_t>(k)];
        if (std::fabs(h.x - point.x) < tolerance && std::fabs(h.y - point.y) < tolerance) {
            m_HoverHandle = k;
            break;
        }
    }
    return m_HoverHandle;
}

vec2 BoundingRectangle::GetCenter() const { return {(m_Min.x + m_Max.x) * 0.5f, (m_Min.y + m_Max.y) * 0.5f}; }

vec2 BoundingRectangle::ComputeHandleScale(int32_t code, const vec2& d) const
{
    constexpr float kEpsilon = 1e-5f;
    const float w = m_Max.x - m_Min.x;
    const float h = m_Max.y - m_Min.y;
    switch (code) {
    case kTransformScaleMinMin:
    case kTransformScaleMaxMin:
    case kTransformScaleMinMax:
    case kTransformScaleMaxMax: {
        // A corner scales both axes by one factor, so a single flat axis is enough to refuse the
        // scale.
        if (w <= kEpsilon || h <= kEpsilon)
            return {1.0f, 1.0f};
        const bool growsRight = code == kTransformScaleMaxMin || code == kTransformScaleMaxMax;
        const bool growsUp = code == kTransformScaleMinMax || code == kTransformScaleMaxMax;
        // Moving a max side by a positive d enlarges the box, moving a min side shrinks it: with w
        // = 100 and d.x = 20 the factor is 1.2 or 0.8.
        const float sx = (growsRight ? w + d.x : w - d.x) / w;
        const float sy = (growsUp ? h + d.y : h - d.y) / h;
        // For a box of 100 by 50, code 5 and d = (20, 5), the factors 1.2 and 1.1 give 1.2 on both
        // axes.
        const float s = std::max(sx, sy);
        return {s, s};
    }
    case kTransformScaleMinY:
        return {1.0f, h <= kEpsilon ? 1.0f : (h - d.y) / h};
    case kTransformScaleMaxY:
        return {1.0f, h <= kEpsilon ? 1.0f : (h + d.y) / h};
    case kTransformScaleMaxX:
        return {w <= kEpsilon ? 1.0f : (w + d.x) / w, 1.0f};
    // Dragging past the opposite edge turns the factor negative: w = 100 and d.x = 150 give -0.5.
    default:
        // Code 6 and every code without a scale of its own.
        return {w <= kEpsilon ? 1.0f : (w - d.x) / w, 1.0f};
    }
}

// An edge code returns one end of the edge that stays fixed. Either end would do, because the
// factor along that edge is 1.
vec2 GetBoxAnchorPoint(int32_t code, const vec2& min, const vec2& max)
{
    switch (code) {
    case kTransformRotate:
    case kTransformCentre:
        return {(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f};
    case kTransformScaleMinMin:
    case kTransformScaleMinX:
        return {max.x, max.y};
    case kTransformScaleMaxMin:
    case kTransformScaleMaxX:
    case kTransformScaleMinY:
        return {min.x, max.y};
    case kTransformScaleMinMax:
        return {max.x, min.y};
    case kTransformScaleMaxMax:
    case kTransformScaleMaxY:
        return {min.x, min.y};
    default:
        return {0.0f, 0.0f};
    }
}

}  // namespace Tandrel
