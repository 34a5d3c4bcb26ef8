/*
 * Keeps a circle with eight handles for moving, turning and scaling, and turns cursor positions
 * into those changes. Init must come first, as it builds the outline and handles and stores the
 * editor whose camera is used. Place then sets centre and angle, PickHandle decides what the
 * cursor has taken, and GetAngleTo or ScaleByHandle measures the drag. Cursor and centre are
 * compared in window coordinates, so radius and tolerance do not depend on the zoom.
 */
#include "PatternEditor/Editor/TextureEdit.h"

#include "Common/Units.h"
#include "Ingredient/Camera.h"
#include "Math/Angles.h"
#include "Math/mat3.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <cmath>
#include <limits>

namespace Tandrel {

namespace {

// Window distance within which a handle or the rim is taken.
constexpr float kHandleTolerance = 6.0f;
// The edit mode of the grain-line tool: every handle turns the grain.
constexpr int kGrainLineMode = 36;

}  // namespace

TextureEdit::TextureEdit() = default;

TextureEdit::~TextureEdit() = default;

void TextureEdit::Init(PatternEditor* editor)
{
    m_picked = kMove;
    m_radius = kRadius;
    m_angle = 0.0f;
    m_scale = vec2(1.0f, 1.0f);
    m_editor = editor;

    std::vector<vec2> points;
    std::vector<int32_t> kinds;
    MakeCirclePoints(vec2(0.0f, 0.0f), m_radius, points, kinds);
    InitFromPoints(points, kinds, nullptr, true, false);
    // After the outline, whose set-up resets the flag.
    SetPointsHidden(true);

    // The handles are 45 degrees apart, starting on +y and going towards +x. Even indices lie on
    // the axes and odd ones on the diagonals, an order ScaleByHandle relies on.
    const float c = std::cos(0.7853982f);
    const float s = std::sin(0.7853982f);
    const float r = m_radius;
    m_handles = {vec2(0.0f, r),  vec2(r * c, r * s),   vec2(r, 0.0f),  vec2(r * c, -r * s),
                 vec2(0.0f, -r), vec2(-r * c, -r * s), vec2(-r, 0.0f), vec2(-r * c, r * s)};
    SetVisible(false);
}

// Only the position goes into the matrix. The angle stays in m_angle, and the handle calculations
// apply it themselves.
void TextureEdit::Place(const vec2& position, float angle)
{
    m_angle = angle;
    mat3 local = GetLocalMatrix();
    local.m[6] = position.x;
    local.m[7] = position.y;
    SetLocalMatrix(local);
    UpdateWorldMatrix();
}

vec2 TextureEdit::GetPosition2D() const
{
    const mat3& local = GetLocalMatrix();
    return vec2(local.m[6], local.m[7]);
}

vec2 TextureEdit::ToWindow(const vec2& point) const
{
    vec2 out(point.x, point.y);
    if (m_editor != nullptr)
        m_editor->GetCamera().WorldToWindow(out, point);
    return out;
}

// Gives an offset from the centre, not a position. At 90 degrees, handle 2 at (r, 0) comes out at
// (0, r). The index must be 0 to 7.
vec2 TextureEdit::RotatedHandle(int32_t index) const
{
    const vec2& h = m_handles[static_cast<size_t>(index)];
    const float a = m_angle * kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return vec2(c * h.x - s * h.y, s * h.x + c * h.y);
}

// A near handle wins over the rim, and whatever is neither counts as a move, even outside the
// circle. The result is also kept in m_picked, which the loop changes as it goes, so the later
// branches must set it again.
int32_t TextureEdit::PickHandle(const vec2& cursor)
{
    const vec2 p = ToWindow(cursor);
    const vec2 centre = ToWindow(GetPosition2D());
    const bool grainLine = m_editor != nullptr && m_editor->GetMode() == kGrainLineMode;
    float best = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < 8; ++i) {
        const vec2 h = RotatedHandle(i);
        const float distance = vec2(p.x - centre.x - h.x, p.y - centre.y - h.y).Length();
        if (distance < best) {
            best = distance;
            m_picked = grainLine ? kRotate : i;
        }
    }
    if (best < kHandleTolerance)
        return m_picked;
    if (std::fabs(vec2(p.x - centre.x, p.y - centre.y).Length() - m_radius) < kHandleTolerance) {
        m_picked = kRotate;
        return m_picked;
    }
    m_picked = kMove;
    return m_picked;
}

float TextureEdit::GetAngleTo(const vec2& cursor) const
{
    const vec2 p = ToWindow(cursor);
    const vec2 centre = ToWindow(GetPosition2D());
    return GetAngleDegrees(p.x - centre.x, p.y - centre.y);
}

void TextureEdit::ScaleByHandle(int32_t handle, const vec2& cursor)
{
    if (handle < 0 || handle > 7)
        return;
    const vec2 centre = ToWindow(GetPosition2D());
    const vec2 p = ToWindow(cursor);
    const mat3 turn = mat3::FromAxisAngle(m_angle * kDegreesToRadians, vec3(0.0f, 0.0f, 1.0f));
    const vec2& h = m_handles[static_cast<size_t>(handle)];
    const vec3 turned = turn * vec3(h.x, h.y, 0.0f);
    vec2 direction(turned.x, turned.y);
    direction.Normalize();
    const vec2 v(p.x - centre.x, p.y - centre.y);
    // The cursor's distance along the handle's turned direction, relative to the radius: 75 along
    // a radius of 50 gives 1.5. The absolute value keeps the scale from turning negative when the
    // drag crosses the centre.
    const float along = std::fabs(direction.x * v.x + direction.y * v.y) / m_radius;
    switch (handle) {
    case 0:
    case 4:
        m_scale.y = along;
        break;
    case 2:
    case 6:
        m_scale.x = along;
        break;
    default:
        // Diagonal handles scale both axes equally by the cursor's plain distance from the centre.
        m_scale.x = m_scale.y = v.Length() / m_radius;
        break;
    }
}

std::vector<vec2> MakeArcPoints2D(float radius, float sweep)
{
    // At least two points, with steps of no more than 5 degrees: a sweep of 90 gives 20 points
    // about 4.74 degrees apart, the first at angle 0 and the last at the full sweep. The sweep is
    // in degrees and must not be negative, as count - 1 is a divisor.
    const int count = 2 + static_cast<int>(sweep / 5.0f);
    const float step = sweep / static_cast<float>(count - 1) * kDegreesToRadians;
    std::vector<vec2> points;
    points.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const float t = static_cast<float>(k) * step;
        points.emplace_back(std::cos(t) * radius, std::sin(t) * radius);
    }
    return points;
}

}  // namespace Tandrel
