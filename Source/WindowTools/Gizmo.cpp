/*
 * Turns mouse steps on a grabbed handle into a move, turn or scale of the target, along camera,
 * world or element axes as the mode asks. PickHandle comes first: it stores the handle that each
 * drag method checks and settles how a world or local ring measures its angle. The drags compare
 * two window points, mostly as rays from the eye, and pass the difference on to the element or the
 * cloth. Without a camera they do nothing.
 */
#include "WindowTools/Gizmo.h"

#include "Cloth/ClothController.h"
#include "WindowTools/ElementMoves.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

// A ring whose axis makes a smaller cosine with the view ray is edge-on.
constexpr float kEdgeOnCosine = 0.05f;
// A ray this close to an axis, or to a plane, gives no step.
constexpr float kParallelTolerance = 1e-5f;
// Pixels of drag that change the scale factor by 1; a step of 100 pixels gives 1.1 or 0.9.
constexpr float kScaleStepPixels = 1000.0f;

}  // namespace

Gizmo::Gizmo()
{
    Initialize();
}

void Gizmo::Initialize()
{
    SetType(kElementTypeGizmo);
    m_mode = kScreen;
    m_enabled = true;
    m_screenPos = vec2(0.0f, 0.0f);
    m_activeHandle = kHandleNone;
    m_camera = nullptr;
    m_targetId = 0;
    m_edgeOnRing = false;
}

// The target is kept as an id and looked up on each use, so callers must handle null; id 0 means
// no target.
Element* Gizmo::GetTarget() const
{
    return m_targetId != 0 ? ElementRegistry::Lookup(m_targetId) : nullptr;
}

// Flips y, since mouse points count down from the top: in a viewport 600 high, y = 10 becomes 590.
// Needs a camera, which the drag and angle methods check before calling.
vec3 Gizmo::NearPoint(const vec2& p) const
{
    return m_camera->NormalizedToWorld(
        m_camera->WindowToNormalized(p.x, static_cast<float>(m_camera->GetViewportHeight()) - p.y));
}

void Gizmo::MakeRay(const vec2& p, vec3& origin, vec3& direction) const
{
    origin = m_camera->GetPosition();
    direction = NearPoint(p) - origin;
    if (direction.Length() < 1e-5f)
        direction = vec3(1.0f, 0.0f, 0.0f);
    else
        direction.Normalize();
}

// Gives the world axis when local mode has no target. The free ring matches none of the three
// tests and would give a zero vector, so DragRotate asks for the Y and X rings instead.
vec3 Gizmo::RingAxis(int32_t handle) const
{
    vec3 axis(handle == kRingX ? 1.0f : 0.0f, handle == kRingY ? 1.0f : 0.0f, handle == kRingZ ? 1.0f : 0.0f);
    if (m_mode == kScreen && m_camera != nullptr)
        return m_camera->CameraToWorldDirection(axis).Normalized();
    if (m_mode == kLocal) {
        if (const Element* target = GetTarget())
            return target->TransformDirection(axis);
    }
    return axis;
}

void Gizmo::PickHandle(int32_t name, int32_t x, int32_t y)
{
    m_activeHandle = name;
    if ((m_mode != kWorld && m_mode != kLocal) || name < kRingX || name > kRingZ || m_camera == nullptr)
        return;
    const vec3 axis = RingAxis(name);
    // This point is already in GL window coordinates with y up, so it is not flipped as in
    // NearPoint.
    const vec3 through = m_camera->NormalizedToWorld(m_camera->WindowToNormalized(static_cast<float>(x),
                                                                                  static_cast<float>(y)));
    const vec3 direction = (through - m_camera->GetPosition()).Normalized();
    // Decided once at the grab and kept through the drag, so the angle rule does not switch midway
    // as the ring turns.
    m_edgeOnRing = std::fabs(Dot(axis, direction)) < kEdgeOnCosine;
}

void Gizmo::DragTranslate(const vec2& c, const vec2& p, vec3& pivot, bool vertexMode)
{
    if (m_camera == nullptr || !IsTranslationHandle())
        return;
    Element* target = GetTarget();
    ClothController* cloth = Library::Instance().GetClothController();
    // With no target, only held cloth vertices can move; this test also guarantees that cloth is
    // not null in the last branch below.
    if (target == nullptr && (cloth == nullptr || !cloth->HasSelectedVertices()))
        return;
    // The step as a fraction of the viewport, which spans 2 units: 10 pixels right in a width of
    // 800 gives 0.025. The minus makes an upward drag positive.
    const vec2 ndc((c.x - p.x) / static_cast<float>(m_camera->GetViewportWidth()) * 2.0f,
                   (c.y - p.y) / static_cast<float>(m_camera->GetViewportHeight()) * -2.0f);
    vec3 d(0.0f, 0.0f, 0.0f);
    if (m_mode == kScreen) {
        const float hw = m_camera->GetHalfWidth();
        const float hh = m_camera->GetHalfHeight();
        if (m_activeHandle == kAxisX)
            d = m_camera->CameraToWorldDirection(vec3(ndc.x * hw, 0.0f, 0.0f));
        else if (m_activeHandle == kAxisY)
            d = m_camera->CameraToWorldDirection(vec3(0.0f, ndc.y * hh, 0.0f));
        else if (m_activeHandle == kAxisZ)
            d = m_camera->CameraToWorldDirection(vec3(0.0f, 0.0f, -ndc.y * hh));
        else
            d = m_camera->NormalizedOffsetToWorld(ndc);
        // Scales the step from the near distance out to the pivot's distance, so the pivot keeps
        // up with the mouse: near 0.1 and distance 10 give a factor of 100.
        d = d * (m_camera->DistanceTo(pivot) / m_camera->GetNear());
    } else {
        // For an axis handle n is the axis itself, for a plane handle the plane's normal, so
        // kPlaneYZ shares X with kAxisX.
        const bool alongX = m_activeHandle == kAxisX || m_activeHandle == kPlaneYZ;
        const bool alongY = m_activeHandle == kAxisY || m_activeHandle == kPlaneXZ;
        vec3 n(alongX ? 1.0f : 0.0f, alongY ? 1.0f : 0.0f, !alongX && !alongY ? 1.0f : 0.0f);
        if (m_mode == kLocal && target != nullptr)
            n = target->TransformDirection(n);
        vec3 eye;
        vec3 dirC;
        vec3 dirP;
        MakeRay(c, eye, dirC);
        MakeRay(p, eye, dirP);
        if (m_activeHandle <= kAxisZ) {
            const auto alongAxis = [&n](const vec3& dir) {
                const float cosine = std::fabs(Dot(n, dir));
                return cosine > 0.99999f && cosine < 1.00001f;
            };
            // Position along the axis, measured from the pivot, where it passes closest to the
            // ray. With n = (1,0,0), the pivot at the origin, q = (2,0,5) and dir = (0,0,-1), both
            // cross products point along Y and the result is 2.
            const auto param = [&](const vec3& q, const vec3& dir) {
                const vec3 nd = Cross(n, dir);
                return Dot(Cross(q - pivot, dir), nd) / nd.LengthSquared();
            };
            // A ray along the axis makes nd almost zero and the division would blow up, so d stays
            // zero for that step.
            if (!alongAxis(dirC) && !alongAxis(dirP))
                d = n * (param(NearPoint(c), dirC) - param(NearPoint(p), dirP));
        } else {
            const float nc = Dot(n, dirC);
            const float np = Dot(n, dirP);
            if (std::fabs(nc) >= kParallelTolerance && std::fabs(np) >= kParallelTolerance) {
                // Both rays start at the eye, so they share k; k / nc is the distance along the
                // ray to the plane. With the normal on Z, the eye 10 above the pivot and nc = -1,
                // k is -10 and the distance 10.
                const float k = Dot(n, pivot - eye);
                d = (eye + dirC * (k / nc)) - (eye + dirP * (k / np));
            }
        }
    }
    if (target != nullptr)
        TranslatePicked(*target, d, vertexMode);
    else
        cloth->Translate(d, true);
    // The caller's pivot follows the element, so the next step measures from the new place.
    pivot += d;
}

float Gizmo::PlaneAngle(const vec2& mouse, const vec2& press, const vec3& centre, const vec3& axis) const
{
    if (m_camera == nullptr)
        return 0.0f;
    vec3 eye;
    vec3 dirM;
    vec3 dirP;
    MakeRay(mouse, eye, dirM);
    MakeRay(press, eye, dirP);
    const float nm = Dot(axis, dirM);
    const float np = Dot(axis, dirP);
    if (std::fabs(nm) < kParallelTolerance || std::fabs(np) < kParallelTolerance)
        return 0.0f;
    // Intersects both rays with the ring's plane through the centre; the angle is taken between
    // the two hits as seen from the centre.
    const float k = Dot(axis, centre - eye);
    vec3 a = eye + dirM * (k / nm) - centre;
    vec3 b = eye + dirP * (k / np) - centre;
    return vec3::SignedAngle(a, b, axis);
}

float Gizmo::EdgeOnAngle(const vec2& mouse, const vec2& press, const vec3&, const vec3& axis) const
{
    if (m_camera == nullptr)
        return 0.0f;
    const vec3 view = m_camera->GetViewDirection();
    vec3 a = axis - view * Dot(axis, view);
    if (a.Length() < 1e-5f)
        a = vec3(1.0f, 0.0f, 0.0f);
    else
        a.Normalize();
    // Only the drag across the projected axis counts, and its world length is used directly as
    // radians. With a = (1,0,0) and w = (0.3,0.4,0), 0.4 remains; a view along -Z makes it -0.4.
    vec3 w = NearPoint(mouse) - NearPoint(press);
    w = w - a * Dot(w, a);
    const float angle = w.Length();
    return Dot(Cross(a, w), view) < 0.0f ? -angle : angle;
}

float Gizmo::ScreenAngle(const vec2& mouse, const vec2& press, const vec3& centre) const
{
    if (m_camera == nullptr)
        return 0.0f;
    const vec2 P = m_camera->WorldToWindow(centre);
    const auto height = static_cast<float>(m_camera->GetViewportHeight());
    const vec2 u = vec2(press.x - P.x, height - press.y - P.y).Normalized();
    const vec2 v = vec2(mouse.x - P.x, height - mouse.y - P.y).Normalized();
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN. acos
    // has no sign, so the cross product supplies it.
    const float angle = std::acos(std::clamp(Dot(u, v), -1.0f, 1.0f));
    return Cross(u, v) < 0.0f ? -angle : angle;
}

void Gizmo::DragRotate(const vec2& c, const vec2& p, const vec3& pivot, bool vertexMode)
{
    Element* target = GetTarget();
    if (m_camera == nullptr || target == nullptr || !IsRotationHandle())
        return;
    const auto turn = [&](const vec3& axis, float angle) { RotatePicked(*target, axis, angle, pivot, vertexMode); };
    const auto ringAngle = [&](const vec3& axis) {
        return m_edgeOnRing ? EdgeOnAngle(c, p, pivot, axis) : PlaneAngle(c, p, pivot, axis);
    };
    switch (m_activeHandle) {
    case kRingFree:
        turn(RingAxis(kRingY), (c.x - p.x) * kRadiansPerPixel);
        // The axis is asked for again after the first turn, so in local mode it is read from the
        // already turned target.
        turn(RingAxis(kRingX), (c.y - p.y) * kRadiansPerPixel);
        break;
    case kRingX:
        turn(RingAxis(kRingX), m_mode == kScreen ? (c.y - p.y) * kRadiansPerPixel : ringAngle(RingAxis(kRingX)));
        break;
    case kRingY:
        turn(RingAxis(kRingY), m_mode == kScreen ? (c.x - p.x) * kRadiansPerPixel : ringAngle(RingAxis(kRingY)));
        break;
    // Only kRingZ is left here, as IsRotationHandle has let through just the four rings.
    default:
        turn(RingAxis(kRingZ), m_mode == kScreen ? ScreenAngle(c, p, pivot) : ringAngle(RingAxis(kRingZ)));
        break;
    }
}

void Gizmo::DragScale(const vec2& c, const vec2& p)
{
    Element* target = GetTarget();
    if (target == nullptr || m_camera == nullptr || !IsScaleHandle())
        return;
    const float dx = c.x - p.x;
    const float dy = c.y - p.y;
    float factor = 1.0f;
    // Stays 3 for the uniform handle; the single-axis handles set 0, 1 or 2.
    int axis = 3;
    switch (m_activeHandle) {
    case kScaleX:
        factor = 1.0f + dx / kScaleStepPixels;
        axis = 0;
        break;
    case kScaleY:
        factor = 1.0f - dy / kScaleStepPixels;
        axis = 1;
        break;
    case kScaleZ:
        factor = 1.0f - dy / kScaleStepPixels;
        axis = 2;
        break;
    default:
        // Right and up both enlarge, as window y runs down: dx = 30 and dy = -20 give 1.05.
        factor = 1.0f + (dx - dy) / kScaleStepPixels;
        break;
    }
    target->Scale(factor, m_camera->GetLocalMatrix().GetMatrix3(), axis);
}

}  // namespace Tandrel
