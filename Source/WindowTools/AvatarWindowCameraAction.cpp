/*
 * Turns the view-control bindings into motion of the camera for the tools built on this class. A
 * press stores the camera's local matrix, a move tries zoom, then pan, then orbit, and m_handled
 * tells a derived tool that the event is already taken. Pan and zoom work from the distance to
 * m_lastPos, so the caller must advance that position only after the move handler has run; orbit
 * works from m_pressPos and m_pressMatrix instead.
 */
#include "WindowTools/AvatarWindowCameraAction.h"

#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "Common/KeyBinding.h"
#include "Common/Units.h"
#include "Common/Utility.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <cmath>
#include <numbers>

namespace Tandrel {

namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

}  // namespace

bool AvatarWindowCameraAction::IsPlainSelectDrag()
{
    // Shift and Control are not tested here, so a select drag made with them still counts as plain
    // unless one of the bindings matches.
    return IsSelectClick() && !MatchRotationBinding() && !MatchPanningBinding() && !MatchZoomBinding();
}

bool AvatarWindowCameraAction::StoreModifierKeys()
{
    // While a select click lasts the stored modifiers are left alone, here as in OnMouseMove, so a
    // key pressed in mid-drag does not change the gesture.
    if (!IsSelectClick()) {
        const int32_t keys = Library::Instance().GetCurrentModifierKeys();
        m_shift = (keys & ViewControlSettings::kShiftMask) != 0;
        m_control = (keys & ViewControlSettings::kCtrlMask) != 0;
    }
    return false;
}

bool AvatarWindowCameraAction::OnKeyPress(QKeyEvent&)
{
    return StoreModifierKeys();
}

bool AvatarWindowCameraAction::OnKeyRelease(QKeyEvent&)
{
    return StoreModifierKeys();
}

bool AvatarWindowCameraAction::OnMousePress(const vec2&, const vec2&, bool, bool shift, bool control, int32_t& cursor)
{
    m_shift = shift;
    m_control = control;
    if (m_handled)
        return false;
    // Orbit goes back to this matrix at each move, so it has to be taken before the drag turns the
    // camera.
    if (m_camera != nullptr)
        m_pressMatrix = m_camera->GetLocalMatrix();
    if (ClothController* cloth = Library::Instance().GetClothController())
        cloth->ReleaseHeldVertices();
    if (MatchPanningBinding()) {
        if (!MatchAxisMovementBinding())
            m_panLockSet = false;
        cursor = kCursorPan;
        m_handled = true;
    } else if (MatchRotationBinding()) {
        m_orbitLockSet = false;
        cursor = kCursorRotate;
        m_handled = true;
    }
    return false;
}

bool AvatarWindowCameraAction::OnMouseMove(const vec2& p, bool shift, bool control, int32_t& cursor)
{
    if (!IsSelectClick()) {
        m_shift = shift;
        m_control = control;
    }
    if (m_handled || m_camera == nullptr)
        return false;
    if (MatchZoomBinding()) {
        m_handled = true;
        const ViewControlSettings* settings = Library::Instance().GetViewControlSettings();
        // Without settings the step is -10, and direction 0 makes it negative too: with an
        // increment of 1, p.y growing by 3 dollies by 3 * -10 = -30.
        float step = settings != nullptr ? settings->GetZoomIncrement() * 10.0f : 10.0f;
        if (settings == nullptr || settings->GetZoomDirection() == 0)
            step = -step;
        m_camera->Dolly((p.y - m_lastPos.y) * step);
        m_movedCamera = true;
        cursor = kCursorZoom;
        return true;
    }
    if (!IsSelectClick() && MatchPanningBinding()) {
        m_handled = true;
        float dx = p.x - m_lastPos.x;
        float dy = p.y - m_lastPos.y;
        // The first move with the axis binding picks the larger component, a tie going to
        // horizontal, and later moves keep it: after (5, -2) each dy is zeroed, even if the drag
        // then turns vertical.
        if (MatchAxisMovementBinding() && !m_panLockSet) {
            m_lockHorizontal = std::fabs(dx) >= std::fabs(dy);
            m_panLockSet = true;
        }
        if (m_panLockSet) {
            if (m_lockHorizontal)
                dy = 0.0f;
            else
                dx = 0.0f;
        }
        m_camera->Pan(m_camera->GetViewportWidth(), m_camera->GetViewportHeight(), vec2(dx, dy));
        m_movedCamera = true;
        cursor = kCursorPan;
        return true;
    }
    if (!IsSelectClick() && MatchRotationBinding()) {
        Orbit(p);
        cursor = kCursorRotate;
        m_handled = true;
        m_movedCamera = true;
        return true;
    }
    return false;
}

float AvatarWindowCameraAction::SnapDegrees(float target)
{
    // Signed distance to the nearest multiple of 45: 43 gives 43 - 45 = -2, which is returned,
    // while 52 gives 7, too far to snap, and the result is 0.
    const float deviation = target - 45.0f * std::floor(target / 45.0f + 0.5f);
    return std::fabs(deviation) < 5.0f ? deviation : 0.0f;
}

void AvatarWindowCameraAction::Orbit(const vec2& p)
{
    // Every move starts again from the press, so a drag back to the press
    // point gives the press view exactly.
    m_camera->SetLocalMatrix(m_pressMatrix);
    const float dx = p.x - m_pressPos.x;
    const float dy = p.y - m_pressPos.y;
    const vec3 pivot = m_camera->GetTarget();
    // The lock is taken at the first move with Shift and lasts until the next rotation press, even
    // when Shift is let go before that.
    if (m_shift && !m_orbitLockSet) {
        m_lockHorizontal = std::fabs(dx) >= std::fabs(dy);
        m_orbitLockSet = true;
    }
    const bool yawOnly = m_orbitLockSet && m_lockHorizontal;
    const bool pitchOnly = m_orbitLockSet && !m_lockHorizontal;
    if (!pitchOnly) {
        float angle = dx * kOrbitRadiansPerPixel;
        if (yawOnly) {
            const vec3 eye = m_camera->GetPosition();
            // The azimuth falls as the angle grows, hence the minus: at azimuth 50 a turn of 7
            // aims at 43, SnapDegrees gives -2, and the turn becomes 5, which lands on 45.
            const float azimuth = GetAngleDegrees(eye.x - pivot.x, eye.z - pivot.z);
            angle += SnapDegrees(azimuth - angle * kDegreesPerRadian) / kDegreesPerRadian;
        }
        if (angle != 0.0f)
            m_camera->RotateAround(angle, pivot, vec3(0.0f, 1.0f, 0.0f));
    }
    if (!yawOnly) {
        float angle = dy * kOrbitRadiansPerPixel;
        // Read after the yaw above, so the pitch turns about the right-hand direction the camera
        // has now.
        const vec3 axis = m_camera->CameraToWorldDirection(vec3(1.0f, 0.0f, 0.0f)).Normalized();
        if (pitchOnly) {
            const vec3 up = m_camera->CameraToWorldDirection(vec3(0.0f, 1.0f, 0.0f));
            const float elevation = GetAngleDegrees(up.y, up.z);
            // Here the elevation grows with the angle, so the correction is subtracted: 40 + 7 =
            // 47 is 2 too far, and the turn is cut to 5.
            angle -= SnapDegrees(elevation + angle * kDegreesPerRadian) / kDegreesPerRadian;
        }
        if (angle != 0.0f)
            m_camera->RotateAround(angle, pivot, axis);
    }
}

bool AvatarWindowCameraAction::OnMouseRelease(const vec2&, const vec2&, int32_t&)
{
    // A navigation drag must not reach a derived tool as a click.
    if ((MatchPanningBinding() || MatchRotationBinding()) && (m_lastPos - m_pressPos).Length() > kClickTolerance)
        m_handled = true;
    return false;
}

}  // namespace Tandrel
