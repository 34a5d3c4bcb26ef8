/*
 * Keeps a camera's view and projection, converts points between world, camera, normalized, window
 * and screen coordinates, and moves the camera for navigation and preset views. The local matrix
 * is the view matrix, world to camera, while the pose is its inverse; navigation edits whichever
 * of the two makes the move simpler. The half sizes of the view on the near plane tie the parts
 * together: they follow from mode and viewport, and projection, conversions, panning and fitting
 * read them. Preset views also store the target whose depth scales Zoom and Pan. A transition is
 * started once and then advanced through ApplyViewMatrix.
 */
#include "Ingredient/Camera.h"

#include "Avatar/Avatar.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "Math/Angles.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

constexpr uint32_t kFocusTransitionSteps = 30;

vec3 DirectionOrX(const vec3& v)
{
    vec3 d = v;
    d.Normalize();
    return d;
}

}  // namespace

Camera::Camera()
{
    InitDefaults();
}

Camera::Camera(const vec3& axisPositions, const vec3& axisAngles)
{
    InitDefaults();
    m_axisPositions = axisPositions;
    m_axisAngles = axisAngles;
    // Comes after the two assignments because the front view reads its height from
    // m_axisPositions.y and its tilt from m_axisAngles.x.
    SetFrontView(3000.0f);
}

void Camera::InitDefaults()
{
    Initialize(kElementTypeCamera, QStringLiteral("Camera"), mat4::Identity());
    m_mode = kPerspective;
    m_near = 10.0f;
    m_far = 100000.0f;
    m_fieldOfView = 40.0f;
    m_viewportX = 0;
    m_viewportY = 0;
    m_viewportWidth = 100;
    m_viewportHeight = 100;
    m_focalDistance = 2000.0f;
    m_eyeSeparation = 30.0f;
    m_target = vec3(0.0f, 0.0f, 0.0f);
    m_transitionStepCount = 0;
    m_transitionStep = 0;
    m_transitionStart = mat4::Identity();
    m_transitionEnd = mat4::Identity();
    // Needs the mode, near distance, field of view and viewport set above: 40 degrees at near 10
    // gives tan(20°) * 10, about 3.64, both ways in the square viewport.
    DeriveHalfSizes();
}

void Camera::Draw(uint32_t, glShader*) {}

void Camera::SetNearFar(float nearDistance, float farDistance)
{
    m_near = nearDistance;
    m_far = farDistance;
}

// The bounds matter only in kFrustum mode, which this call does not select.
void Camera::SetFrustum(float left, float right, float bottom, float top)
{
    m_frustumLeft = left;
    m_frustumRight = right;
    m_frustumBottom = bottom;
    m_frustumTop = top;
}

void Camera::SetStereo(float focalDistance, float eyeSeparation)
{
    m_focalDistance = focalDistance;
    m_eyeSeparation = eyeSeparation;
}

// ---- Projection and viewport ----------------------------------------------------------

void Camera::DeriveHalfSizes()
{
    const auto w = static_cast<float>(m_viewportWidth);
    const auto h = static_cast<float>(m_viewportHeight);
    switch (m_mode) {
    case kPerspective:
        m_halfHeight = std::tan(m_fieldOfView / 2.0f * kPi / 180.0f) * m_near;
        m_halfWidth = w * m_halfHeight / h;
        break;
    case kOrthoByWidth:
        // The orthographic modes keep the named half size and derive the other from the viewport:
        // half width 500 in an 800 by 400 viewport gives half height 250.
        m_halfHeight = h * m_halfWidth / w;
        break;
    case kOrthoByHeight:
        m_halfWidth = w * m_halfHeight / h;
        break;
    default:
        break;
    }
}

void Camera::SetViewportRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_viewportX = x;
    m_viewportY = y;
    // A minimized window may report a size of 0; at least 1 keeps the aspect divisions defined.
    m_viewportWidth = std::max(width, 1);
    m_viewportHeight = std::max(height, 1);
    DeriveHalfSizes();
}

void Camera::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SetViewportRect(x, y, width, height);
    // Passes the stored, clamped values and needs a current OpenGL context, which SetViewportRect
    // alone does not.
    glViewport(m_viewportX, m_viewportY, m_viewportWidth, m_viewportHeight);
}

void Camera::SetOrthoWidth(float halfWidth)
{
    m_mode = kOrthoByWidth;
    m_halfWidth = halfWidth;
    m_halfHeight = static_cast<float>(m_viewportHeight) * halfWidth / static_cast<float>(m_viewportWidth);
}

void Camera::SetOrthoHeight(float halfHeight)
{
    m_mode = kOrthoByHeight;
    m_halfHeight = halfHeight;
    m_halfWidth = static_cast<float>(m_viewportWidth) * halfHeight / static_cast<float>(m_viewportHeight);
}

vec2 Camera::GetStereoFrustumX(bool leftEye) const
{
    const float h = std::tan(m_fieldOfView * kDegreesToRadians * 0.5f) * m_near;
    const float w = static_cast<float>(m_viewportWidth) / static_cast<float>(m_viewportHeight) * h;
    // Shifts the near-plane window so that both eyes' views coincide at the focal distance.
    // Separation 30, near 10 and focal distance 2000 give 0.075, to the right for the left eye and
    // to the left for the right eye.
    const float s = m_eyeSeparation * 0.5f * m_near / m_focalDistance;
    return leftEye ? vec2(s - w, s + w) : vec2(-w - s, w - s);
}

void Camera::ApplyProjection(bool stereo, bool leftEye, bool loadIdentity)
{
    // Without loadIdentity the projection multiplies onto the current matrix, so the caller must
    // have selected the projection stack and loaded what should come first.
    if (loadIdentity) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    switch (m_mode) {
    case kFrustum:
        glFrustum(m_frustumLeft, m_frustumRight, m_frustumBottom, m_frustumTop, m_near, m_far);
        break;
    case kOrthoByWidth:
    case kOrthoByHeight:
        // The near value of -1 is deliberately independent of m_near here: geometry up to one unit
        // behind the eye is still drawn.
        glOrtho(-m_halfWidth, m_halfWidth, -m_halfHeight, m_halfHeight, -1.0, m_far);
        break;
    default:
        if (!stereo) {
            gluPerspective(m_fieldOfView, static_cast<double>(m_viewportWidth) / m_viewportHeight, m_near, m_far);
        } else {
            const float h = std::tan(m_fieldOfView * kDegreesToRadians * 0.5f) * m_near;
            const vec2 x = GetStereoFrustumX(leftEye);
            glFrustum(x.x, x.y, -h, h, m_near, m_far);
        }
        break;
    }
}

void Camera::ApplyViewMatrix(bool stereo, bool leftEye, bool advanceTransition)
{
    // The step comes before the matrix is used, so this draw already shows the new pose. When two
    // eyes are drawn for one image, only one call should advance, or the eyes would see different
    // poses.
    if (advanceTransition && IsTransitionRunning())
        StepTransition();
    if (stereo)
        glMultMatrixf(GetEyePose(leftEye).InverseRigid().Data());
    else
        glMultMatrixf(GetLocalMatrix().Data());
}

mat4 Camera::GetEyePose(bool leftEye) const
{
    mat4 pose = GetPose();
    // The first column of the pose is the camera's x axis in world space. A separation of 30 moves
    // the left eye by -15 along it and the right eye by +15.
    const vec3 side = DirectionOrX(vec3(pose[0], pose[1], pose[2]));
    const float offset = (leftEye ? -m_eyeSeparation : m_eyeSeparation) / 2.0f;
    pose.SetTranslation(pose.GetTranslation() + side * offset);
    return pose;
}

// ---- Conversions ------------------------------------------------------------------------

float Camera::PixelsToWorldLength(uint32_t pixels) const
{
    // Measured on the near plane, which in the orthographic modes holds at any depth: half width
    // 250 in a viewport 1000 wide makes 10 pixels 5 units.
    return static_cast<float>(pixels) * 2.0f * m_halfWidth / static_cast<float>(m_viewportWidth);
}

float Camera::PixelSizeAtPoint(const vec3& point, float pixels) const
{
    const vec3 eye = GetPosition();
    // Depth is taken along world z alone, so the result suits a camera looking along that axis.
    // With 40 degrees and a height of 1000, one pixel at depth 1000 covers about 0.73 units.
    return std::fabs(std::tan(m_fieldOfView * kDegreesToRadians * 0.5f) * m_near * 2.0f * pixels /
                     static_cast<float>(m_viewportHeight) * (eye.z - point.z) / m_near);
}

bool Camera::ProjectToNearPlane(vec3& point) const
{
    point = GetLocalMatrix().TransformPoint(point);
    // The camera looks along its negative z axis, so points in front have negative z; a point
    // exactly on the near plane does not count.
    const bool inFront = point.z < -m_near;
    if (m_mode == kOrthoByWidth || m_mode == kOrthoByHeight) {
        point.z = -m_near;
        return inFront;
    }
    // In perspective a rejected point is left in camera coordinates, without the division by
    // depth.
    if (!inFront)
        return false;
    // Similar triangles: camera point (100, 50, -1000) with near 10 becomes (1, 0.5, -10).
    point.x = -point.x / point.z * m_near;
    point.y = -point.y / point.z * m_near;
    point.z = -m_near;
    return true;
}

vec2 Camera::CameraToNormalized(const vec3& point) const
{
    if (m_mode == kFrustum) {
        return {(point.x - (m_frustumLeft + m_frustumRight) / 2.0f) / ((m_frustumRight - m_frustumLeft) / 2.0f),
                (point.y - (m_frustumBottom + m_frustumTop) / 2.0f) / ((m_frustumTop - m_frustumBottom) / 2.0f)};
    }
    return {point.x / m_halfWidth, point.y / m_halfHeight};
}

vec2 Camera::WorldToNormalized(const vec3& point) const
{
    // Whether the point lies in front is not passed on; a caller that needs to know has to ask
    // ProjectToNearPlane itself.
    vec3 p = point;
    (void)ProjectToNearPlane(p);
    return CameraToNormalized(p);
}

vec2 Camera::WorldToWindow(const vec3& point) const
{
    const vec2 n = WorldToNormalized(point);
    // Window y counts up from the bottom, as in OpenGL: normalized x 0.5 in a viewport 800 wide
    // starting at 0 gives 600.
    return {(n.x * 0.5f + 0.5f) * static_cast<float>(m_viewportWidth) + static_cast<float>(m_viewportX),
            (n.y * 0.5f + 0.5f) * static_cast<float>(m_viewportHeight) + static_cast<float>(m_viewportY)};
}

void Camera::WorldToWindow(vec2& out, const vec2& point) const { out = WorldToWindow(vec3(point.x, point.y, 0.0f)); }

vec2 Camera::WorldToScreen(const vec3& point) const
{
    const vec2 window = WorldToWindow(point);
    // Turns y to count down from the top: window y 100 in a viewport 600 high becomes 500.
    return {window.x, static_cast<float>(m_viewportHeight) - window.y};
}

vec2 Camera::WindowToNormalized(float wx, float wy) const
{
    const float halfW = static_cast<float>(m_viewportWidth) / 2.0f;
    const float halfH = static_cast<float>(m_viewportHeight) / 2.0f;
    return {(wx - (static_cast<float>(m_viewportX) + halfW)) / halfW,
            (wy - (static_cast<float>(m_viewportY) + halfH)) / halfH};
}

vec3 Camera::NormalizedToCamera(const vec2& n) const { return {m_halfWidth * n.x, m_halfHeight * n.y, -m_near}; }

vec3 Camera::NormalizedToWorld(const vec2& n) const
{
    // The small extra depth puts the point just beyond the near plane, since ProjectToNearPlane
    // does not accept one lying on it.
    return GetPose().TransformPoint(vec3(m_halfWidth * n.x, m_halfHeight * n.y, -(m_near + 0.0001f)));
}

vec2 Camera::NormalizedToWorld2D(const vec2& n) const
{
    const vec3 eye = GetPosition();
    // Ignores the camera's rotation, so it is meant for an orthographic view straight along z.
    return {m_halfWidth * n.x + eye.x, m_halfHeight * n.y + eye.y};
}

vec3 Camera::NormalizedOffsetToWorld(const vec2& n) const
{
    return GetPose().TransformDirection(vec3(m_halfWidth * n.x, m_halfHeight * n.y, 0.0f));
}

vec3 Camera::WindowToWorld(const vec2& windowPoint) const
{
    // Expects y counted from the top, as WorldToScreen returns it, and flips it because
    // WindowToNormalized counts from the bottom.
    const vec2 n = WindowToNormalized(windowPoint.x, static_cast<float>(m_viewportHeight) - windowPoint.y);
    return NormalizedToWorld(n);
}

vec3 Camera::CameraToWorldDirection(const vec3& v) const { return GetPose().TransformDirection(v); }

vec3 Camera::GetViewDirection() const
{
    const mat4 pose = GetPose();
    // The third column of the pose is the camera's z axis, and the view runs against it.
    return DirectionOrX(vec3(-pose[8], -pose[9], -pose[10]));
}

float Camera::DistanceTo(const vec3& point) const { return Distance(GetPosition(), point); }

// ---- Navigation -------------------------------------------------------------------------

void Camera::SetPosition(const vec3& eye)
{
    mat4 pose = GetPose();
    pose.SetTranslation(eye);
    SetPose(pose);
}

void Camera::MoveBy(const vec3& delta) { SetPosition(GetPosition() + delta); }

void Camera::SetOrientation(const vec3& axis, float radians)
{
    mat4 pose = GetPose();
    pose.SetRotation(radians, axis);
    SetPose(pose);
}

void Camera::RotateAround(float radians, const vec3& pivot, const vec3& axis)
{
    mat4 rotation;
    rotation.SetRotation(radians, axis);
    // Read from right to left: the pose is moved so that the pivot is at the origin, rotated there
    // and moved back.
    SetPose(mat4::Translation(pivot) * rotation * mat4::Translation(vec3(0.0f, 0.0f, 0.0f) - pivot) * GetPose());
}

float Camera::TargetDepth() const { return Dot(m_target - GetPosition(), GetViewDirection()); }

void Camera::Zoom(float amount)
{
    const float depth = TargetDepth();
    float step = amount;
    if (!(m_near > depth)) {
        // The step grows with the target's depth: amount 100 at depth 3000 moves 200 units. Near
        // the target it is raised to at least 10 so that zooming does not stall. With the target
        // closer than the near plane or behind the camera, the raw amount is used.
        step = depth / 1500.0f * amount;
        if (std::fabs(step) < 10.0f)
            step = amount < 0.0f ? -10.0f : 10.0f;
    }
    mat4 view = GetLocalMatrix();
    view[14] += step;
    SetLocalMatrix(view);
}

void Camera::Pan(int32_t width, int32_t height, const vec2& pixelDelta)
{
    const float depth = TargetDepth();
    const auto w = static_cast<float>(std::max(width, 1));
    const auto h = static_cast<float>(std::max(height, 1));
    mat4 view = GetLocalMatrix();
    if (m_near > depth) {
        view[12] += pixelDelta.x * 4000.0f / w;
        view[13] -= pixelDelta.y * 4000.0f / h;
    } else {
        // Scales the near-plane size up to the target's depth so that the target follows the
        // pointer. At half width 3.64, near 10 and depth 3000, 10 of 1000 pixels move about 21.8
        // units. The branch above has no usable depth and takes 4000 units for the full window.
        view[12] += pixelDelta.x / w * 2.0f * m_halfWidth * depth / m_near;
        view[13] -= pixelDelta.y / h * 2.0f * m_halfHeight * depth / m_near;
    }
    SetLocalMatrix(view);
}

void Camera::OrthoZoom(int16_t step)
{
    const float aspect = m_halfHeight / m_halfWidth;
    int32_t applied = step;
    // Zooming in, and zooming out above half width 500, scale with the present size: at 1000 a
    // step of 50 becomes 100, at 250 a step of -50 becomes -25. A step of 50 at 250 is applied as
    // it is.
    if (step < 0 || m_halfWidth > 500.0f)
        applied = static_cast<int16_t>(m_halfWidth / 500.0f * static_cast<float>(step));
    m_halfWidth += static_cast<float>(applied);
    if (applied >= 0)
        m_halfWidth = std::min(m_halfWidth, 5000.0f);
    else
        m_halfWidth = std::max(m_halfWidth, 10.0f);
    m_halfHeight = aspect * m_halfWidth;
}

void Camera::ZoomOrthoAt(int16_t step, const vec2& windowPoint)
{
    const vec2 n = WindowToNormalized(windowPoint.x, windowPoint.y);
    const vec2 before = NormalizedToWorld2D(n);
    OrthoZoom(step);
    const vec2 after = NormalizedToWorld2D(n);
    // Moves the camera so that the world point under the pointer stays there. At normalized x 0.5
    // with the eye at 0, shrinking half width 500 to 400 changes 250 to 200, so the camera moves
    // by 50.
    MoveBy(vec3(before.x - after.x, before.y - after.y, 0.0f));
}

float Camera::FitOrtho(float boxWidth, float boxHeight)
{
    const float aspect = m_halfHeight / m_halfWidth;
    // The tighter direction decides, with a margin of 10 on the half width. At aspect 0.5, a box
    // 200 wide and 300 high gives 150 / 0.5 + 10 = 310 and half height 155. The camera is not
    // centred on the box here.
    if (boxHeight / boxWidth > aspect)
        m_halfWidth = boxHeight * 0.5f / aspect + 10.0f;
    else
        m_halfWidth = boxWidth * 0.5f + 10.0f;
    m_halfHeight = aspect * m_halfWidth;
    return boxHeight / boxWidth;
}

void Camera::StartTransition(uint32_t stepCount, const vec3& eye, const vec3& centre, const vec3& up)
{
    m_transitionStepCount = stepCount;
    m_transitionStep = 0;
    // Starts from the present pose, so a new transition begun during a running one continues
    // without a jump.
    m_transitionStart = GetPose();
    m_transitionEnd = mat4::LookAtFrame(eye, centre, up);
}

void Camera::StartFocusTransition(const vec3& centre, const vec3& direction, float radius)
{
    // The distance at which a sphere of this radius fills the smaller half size: near 10, radius
    // 500 and half size 3.64 give about 1374. If that would bring the sphere up to the near plane,
    // the next test moves the eye back. The direction should have unit length and point from the
    // centre to the eye.
    float d = m_near * radius / std::min(m_halfWidth, m_halfHeight);
    if (m_near + radius > d)
        d = m_near + radius + 10.0f;
    StartTransition(kFocusTransitionSteps, centre + direction * d, centre, vec3(0.0f, 1.0f, 0.0f));
}

void Camera::StepTransition()
{
    // Counting from one makes the first call move already and the thirtieth of 30 reach t = 1, the
    // exact end pose.
    const float t = static_cast<float>(m_transitionStep + 1) / static_cast<float>(m_transitionStepCount);
    SetPose(m_transitionStart.Interpolate(m_transitionEnd, t));
    if (++m_transitionStep >= m_transitionStepCount) {
        m_transitionStep = 0;
        m_transitionStepCount = 0;
    }
}

// ---- Preset views -----------------------------------------------------------------------

vec3 Camera::FindPresetTarget()
{
    Library& library = Library::Instance();
    vec3 target(0.0f, 0.0f, 0.0f);
    if (library.GetAvatar().IsLoaded())
        library.GetAvatar().GetBoundingBoxCenter(target);
    else if (const GarmentCloth* cloth = library.GetGarmentCloth())
        target = cloth->GetPosition();
    // Remembered as well as returned, because TargetDepth measures Zoom and Pan against it.
    m_target = target;
    return target;
}

vec3 Camera::PlaceFrontView(float distance)
{
    const vec3 t = FindPresetTarget();
    const float height = m_axisPositions.y;
    SetPose(mat4::Translation(vec3(t.x, t.y + height, t.z + distance)));
    // Tilting about a pivot at the eye's own height keeps the distance to that pivot.
    RotateAround(m_axisAngles.x * kPi / 180.0f, vec3(t.x, t.y + height, t.z), vec3(1.0f, 0.0f, 0.0f));
    return t;
}

void Camera::TurnAboutTarget(const vec3& target, float radians)
{
    // The axis is vertical, so the pivot's height of 0 has no effect and the eye keeps its height.
    RotateAround(radians, vec3(target.x, 0.0f, target.z), vec3(0.0f, 1.0f, 0.0f));
}

void Camera::SetFrontView(float distance) { PlaceFrontView(distance); }

void Camera::SetBackView(float distance) { TurnAboutTarget(PlaceFrontView(distance), kPi); }

void Camera::SetLeftView(float distance) { TurnAboutTarget(PlaceFrontView(distance), 1.5707964f); }

// 270 degrees, opposite the left view's 90; the front right view's 315 lies halfway between this
// and the front.
void Camera::SetRightView(float distance) { TurnAboutTarget(PlaceFrontView(distance), 4.712389f); }

void Camera::SetFrontRightView(float distance) { TurnAboutTarget(PlaceFrontView(distance), 5.4977875f); }

void Camera::SetTopView()
{
    const vec3 t = FindPresetTarget();
    mat4 pose;
    pose.SetRotation(-1.5707964f, vec3(1.0f, 0.0f, 0.0f));
    // The height is a fixed world value that depends on neither the target's height nor the stored
    // offset and tilt.
    pose.SetTranslation(vec3(t.x, 3500.0f, t.z));
    SetPose(pose);
}

void Camera::SetBottomView()
{
    const vec3 t = FindPresetTarget();
    mat4 pose;
    pose.SetRotation(1.5707964f, vec3(1.0f, 0.0f, 0.0f));
    pose.SetTranslation(vec3(t.x, -1500.0f, t.z));
    SetPose(pose);
}

void Camera::SetHeightOffset(float value)
{
    m_axisPositions.y = value;
    SetFrontView(3000.0f);
}

void Camera::SetTiltAngle(float degrees)
{
    m_axisAngles.x = degrees;
    // Returns to the front view at distance 3000, whatever view was shown before.
    SetFrontView(3000.0f);
}

// ---- 3D tools --------------------------------------------------------------------------

void Camera::Dolly(float distance)
{
    mat4 view = GetLocalMatrix();
    // Moves by the given distance as it is, without Zoom's scaling by target depth.
    view[14] += distance;
    SetLocalMatrix(view);
}

}  // namespace Tandrel
