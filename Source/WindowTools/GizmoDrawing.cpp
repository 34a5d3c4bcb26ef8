/*
 * Draws the transform gizmo at a fixed pixel size around m_screenPos, for display and for picking
 * alike. Draw checks that the gizmo is due, saves GL state, sets up a projection of one unit per
 * window pixel and hands over to one drawing method according to m_mode. That method calls
 * BeginHandle ahead of each handle's shapes, which sets the pick name, line width and colour.
 * Picking and display run through the same shapes, so a change to one changes the other.
 */
#include "WindowTools/Gizmo.h"

#include "Cloth/ClothController.h"
#include "Common/DrawingHelpers.h"
#include "Ingredient/Camera.h"
#include "Ingredient/GL/TranslucentBlend.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat4.h"
#include "PatternEditor/Model/Pattern.h"

#include <array>

namespace Tandrel {

namespace {

constexpr float kRadius = 80.0f;
// Start plus length is 80, equal to kRadius, so each cone ends exactly where its axis line ends.
constexpr float kConeStart = 70.0f;
constexpr float kConeLength = 10.0f;
constexpr float kConeRadius = 5.0f;
constexpr float kSquareSide = 40.0f;
// The screen-mode z axis leans so that it reads as pointing out of the screen.
constexpr float kTiltA = -0.24434611f;
// The angles are -14 and 20 degrees. Turning +z by 20 about y, then by -14 about x, gives roughly
// (0.34, 0.23, 0.91), so the 80 unit axis appears about 27 pixels to the right and 18 up.
constexpr float kTiltB = 0.34906587f;
constexpr float kGizmoDegreesPerRadian = 57.29577951f;

constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kYellow[4] = {0.8f, 0.8f, 0.0f, 1.0f};
constexpr float kCyan[4] = {0.0f, 0.8f, 0.8f, 1.0f};
constexpr float kMagenta[4] = {0.8f, 0.0f, 0.8f, 1.0f};

void DrawSegment(const vec3& a, const vec3& b)
{
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
}

// A cone along +z from `from` for `length`, its tip last.
void ConeAlongZ(float from, float baseRadius, float tipRadius, float length)
{
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, from);
    DrawCylinder(baseRadius, tipRadius, length, 10, 5, true);
    glPopMatrix();
}

// An arrow along one axis: the cone sits on the +z axis, turned onto it.
void AxisCone(int axis, float from, bool reversed)
{
    glPushMatrix();
    if (axis == 0)
        glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    else if (axis == 1)
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    // The rotation issued last acts on the cone first, so this flips it to -z before the turn onto
    // the axis, and it lands on the negative half.
    if (reversed)
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    ConeAlongZ(from, kConeRadius, 0.0f, kConeLength);
    glPopMatrix();
}

// Plane 0 is xy, 1 is yz and 2 is xz; the index is not checked. The corners run round the square
// in order, so one list serves both the quad and the line loop.
void Square(int plane, bool filled)
{
    const float s = kSquareSide;
    const vec3 corners[3][4] = {{{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}},
                                {{0, 0, 0}, {0, s, 0}, {0, s, s}, {0, 0, s}},
                                {{0, 0, 0}, {s, 0, 0}, {s, 0, s}, {0, 0, s}}};
    glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
    for (const vec3& corner : corners[plane])
        glVertex3f(corner.x, corner.y, corner.z);
    glEnd();
}

}  // namespace

// A pattern shows if there is no cloth controller or the controller is active; otherwise display
// modes 5, 6 and 7 and animation mode hide it. Other elements show outside animation mode. A null
// target fails both tests, leaving the last line to decide from the tool and the selected cloth
// vertices.
bool Gizmo::IsShownFor(const Element* target) const
{
    Library& library = Library::Instance();
    const ClothController* cloth = library.GetClothController();
    const bool animation = library.GetApplicationMode() == kAnimationMode;
    if (dynamic_cast<const Pattern*>(target) != nullptr) {
        if (cloth == nullptr || cloth->IsActive())
            return true;
        const int32_t display = cloth->GetDisplayMode();
        return display != 5 && display != 6 && display != 7 && !animation;
    }
    if (target != nullptr)
        return !animation;
    return library.GetToolKind3D() != kInteractionMoveObjects && (cloth == nullptr || cloth->HasSelectedVertices());
}

// Shapes drawn until the next call belong to this handle. Call it outside glBegin and glEnd, where
// glLoadName is not allowed. Picking needs a name already on the stack, since glLoadName only
// replaces the top one.
void Gizmo::BeginHandle(bool pick, int32_t name, const float colour[4]) const
{
    if (pick)
        glLoadName(static_cast<GLuint>(name));
    const bool active = m_activeHandle == name;
    glLineWidth(active ? 3.0f : 1.0f);
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
}

void Gizmo::Draw(bool pick, int32_t x, int32_t y)
{
    if (m_camera == nullptr || !m_enabled || !IsShownFor(GetTarget()))
        return;
    // Any other value is written back as kScale, so m_mode itself changes here.
    if (m_mode != kWorld && m_mode != kScreen && m_mode != kLocal)
        m_mode = kScale;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    // Without the depth test the gizmo shows through the scene and later shapes cover earlier
    // ones, so drawing order matters.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    BlendTranslucent();
    GLint viewport[4] = {m_camera->GetViewportX(), m_camera->GetViewportY(), m_camera->GetViewportWidth(),
                               m_camera->GetViewportHeight()};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // This must come before glOrtho, because it narrows the finished projection to 8 by 8 pixels
    // round the mouse: for x = 100, about 96 to 104.
    if (pick)
        gluPickMatrix(x, y, 8.0, 8.0, viewport);
    // The viewport offset is part of the range, so x 200 and width 800 give 200 to 1000, and
    // m_screenPos must be in window coordinates.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (m_mode == kWorld || m_mode == kLocal)
        DrawWorldOrLocal(pick);
    else if (m_mode == kScreen)
        DrawScreen(pick);
    else
        DrawScaleHandles(pick);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void Gizmo::DrawWorldOrLocal(bool pick)
{
    mat4 frame = m_camera->GetLocalMatrix();
    if (const Element* target = GetTarget(); target != nullptr && m_mode == kLocal)
        frame = frame * target->GetWorldMatrix();
    // Replacing the translation pins the gizmo to its screen position while the axes still follow
    // the camera and, in local mode, the target. Local mode without a target draws just as world
    // mode does.
    frame.SetTranslation(vec3(m_screenPos.x, m_screenPos.y, 0.0f));
    glLoadMatrixf(frame.Data());
    const auto alpha = [this](const float colour[4], int32_t name) {
        return std::array<float, 4>{colour[0], colour[1], colour[2], m_activeHandle == name ? 0.8f : 0.3f};
    };
    BeginHandle(pick, kRingX, kRed);
    glPushMatrix();
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    DrawArc(kRadius, 360.0f);
    glPopMatrix();
    BeginHandle(pick, kRingY, kGreen);
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    DrawArc(kRadius, 360.0f);
    glPopMatrix();
    BeginHandle(pick, kRingZ, kBlue);
    DrawArc(kRadius, 360.0f);

    const int32_t axisNames[3] = {kAxisX, kAxisY, kAxisZ};
    const float* axisColours[3] = {kRed, kGreen, kBlue};
    for (int axis = 0; axis < 3; ++axis) {
        BeginHandle(pick, axisNames[axis], axisColours[axis]);
        vec3 tip(0.0f, 0.0f, 0.0f);
        tip[axis] = kRadius;
        // The line runs from -80 to 80, and both cones follow under the same name, so either end
        // picks the same handle.
        DrawSegment(vec3(0.0f, 0.0f, 0.0f) - tip, tip);
        AxisCone(axis, kConeStart, false);
        AxisCone(axis, kConeStart, true);
    }
    // Planes: xy, yz, xz with their normals' names.
    const int32_t planeNames[3] = {kPlaneXY, kPlaneYZ, kPlaneXZ};
    const float* planeColours[3] = {kYellow, kCyan, kMagenta};
    for (int plane = 0; plane < 3; ++plane) {
        const std::array<float, 4> fill = alpha(planeColours[plane], planeNames[plane]);
        BeginHandle(pick, planeNames[plane], fill.data());
        Square(plane, true);
        // The outline borrows the colour of an axis lying in the plane, red for xy and xz, green
        // for yz, and keeps the plane's pick name.
        glColor4fv(axisColours[plane == 1 ? 1 : 0]);
        Square(plane, false);
    }
}

void Gizmo::DrawScreen(bool pick)
{
    glTranslatef(m_screenPos.x, m_screenPos.y, 0.0f);
    BeginHandle(pick, kRingX, kRed);
    glPushMatrix();
    glRotatef(75.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    DrawArc(kRadius, 180.0f);
    glPopMatrix();
    BeginHandle(pick, kRingY, kGreen);
    glPushMatrix();
    glRotatef(110.0f, 1.0f, 0.0f, 0.0f);
    DrawArc(kRadius, 180.0f);
    glPopMatrix();
    BeginHandle(pick, kRingZ, kBlue);
    DrawArc(kRadius, 360.0f);

    BeginHandle(pick, kAxisX, kRed);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(kRadius, 0.0f, 0.0f));
    AxisCone(0, kConeStart, false);
    BeginHandle(pick, kAxisY, kGreen);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, kRadius, 0.0f));
    AxisCone(1, kConeStart, false);
    BeginHandle(pick, kAxisZ, kBlue);
    glPushMatrix();
    // Untilted, this axis would point straight at the viewer and shrink to a dot.
    glRotatef(kTiltA * kGizmoDegreesPerRadian, 1.0f, 0.0f, 0.0f);
    glRotatef(kTiltB * kGizmoDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, kRadius));
    ConeAlongZ(kConeStart, kConeRadius, 0.0f, kConeLength);
    glPopMatrix();

    const float fillAlpha = m_activeHandle == kPlaneXY ? 0.8f : 0.3f;
    const float fill[4] = {kYellow[0], kYellow[1], kYellow[2], fillAlpha};
    BeginHandle(pick, kPlaneXY, fill);
    Square(0, true);
    // Only the two sides meeting at the centre are outlined, after the fill so that it does not
    // tint them.
    glColor4fv(kRed);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(kSquareSide, 0.0f, 0.0f));
    glColor4fv(kGreen);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, kSquareSide, 0.0f));
}

void Gizmo::DrawScaleHandles(bool pick)
{
    glTranslatef(m_screenPos.x, m_screenPos.y, 0.0f);
    BeginHandle(pick, kScaleX, kRed);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(kRadius, 0.0f, 0.0f));
    glPushMatrix();
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    // Equal radii give a cylinder; AxisCone would taper it to a point.
    ConeAlongZ(kConeStart, kConeRadius, kConeRadius, kConeLength);
    glPopMatrix();
    BeginHandle(pick, kScaleY, kGreen);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, kRadius, 0.0f));
    glPushMatrix();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    ConeAlongZ(kConeStart, kConeRadius, kConeRadius, kConeLength);
    glPopMatrix();
    BeginHandle(pick, kScaleZ, kBlue);
    glPushMatrix();
    glRotatef(kTiltA * kGizmoDegreesPerRadian, 1.0f, 0.0f, 0.0f);
    glRotatef(kTiltB * kGizmoDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    DrawSegment(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, kRadius));
    ConeAlongZ(kConeStart, kConeRadius, kConeRadius, kConeLength);
    // Moves to 80 along the tilted axis, where the disk covers the end facing the viewer.
    glTranslatef(0.0f, 0.0f, kConeStart + kConeLength);
    DrawDisk(kConeRadius, 10, true);
    glPopMatrix();
    const float fill[4] = {kYellow[0], kYellow[1], kYellow[2], m_activeHandle == kScaleUniform ? 0.8f : 0.3f};
    BeginHandle(pick, kScaleUniform, fill);
    glBegin(GL_TRIANGLES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(kSquareSide, 0.0f, 0.0f);
    glVertex3f(0.0f, kSquareSide, 0.0f);
    glEnd();
    // glColor3f sets alpha to 1, so the slanted edge is opaque beside the translucent fill.
    glColor3f(1.0f, 1.0f, 0.0f);
    DrawSegment(vec3(kSquareSide, 0.0f, 0.0f), vec3(0.0f, kSquareSide, 0.0f));
}

}  // namespace Tandrel
