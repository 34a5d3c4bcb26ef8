/*
 * Draws a texture placement handle in window coordinates and turns drags of its points into scale
 * factors. Place stores the centre and axes and derives the angle on screen from the projected u
 * axis; Draw, DragScale and CursorForHandle work from that m_angle, so it has to be current before
 * they are called. The names of the scale points run on from kTopPoint in the order of
 * m_handlePoints, so a name minus kTopPoint is the index of its point. The camera is fetched from
 * the library on each call, and without one nothing is drawn or scaled.
 */
#include "Common/CursorKind.h"
#include "Math/Angles.h"
#include "WindowTools/TextureEdit3D.h"

#include "Common/DrawingHelpers.h"
#include "Common/Units.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"

#include <cmath>

namespace Tandrel {

namespace {

// The radius of 90 times the cosine of 45 degrees, 90 * 0.7071 = 63.64, which puts the corner
// points on the ring as well.
constexpr float kDiagonal = 63.64f;
// The sizing cursors in the order they follow each other when the handle
// turns by 45 degrees.
constexpr int32_t kCursorCycle[4] = {kCursorSizeVertical, kCursorSizeDiagonalDown, kCursorSizeHorizontal,
                                     kCursorSizeDiagonalUp};

// A line from a towards b that stops `shortBy` short of b.
void ShortLine(const vec3& a, const vec3& b, float shortBy)
{
    vec3 d = b - a;
    const float length = d.Length();
    // A line no longer than the gap is left out, which also keeps a zero length out of the
    // division below. Otherwise, with length 90 and a gap of 3, d shrinks by 87/90.
    if (length <= shortBy)
        return;
    d = d * ((length - shortBy) / length);
    glBegin(GL_LINE_STRIP);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(a.x + d.x, a.y + d.y, a.z + d.z);
    glEnd();
}

}  // namespace

// The order must match the handle names, clockwise from the top. Even indices are then edge points
// and odd ones corners, which DragScale and Draw rely on.
TextureEdit3D::TextureEdit3D()
    : m_handlePoints{vec3(0.0f, kRadius, 0.0f),        vec3(kDiagonal, kDiagonal, 0.0f),
                     vec3(kRadius, 0.0f, 0.0f),        vec3(kDiagonal, -kDiagonal, 0.0f),
                     vec3(0.0f, -kRadius, 0.0f),       vec3(-kDiagonal, -kDiagonal, 0.0f),
                     vec3(-kRadius, 0.0f, 0.0f),       vec3(-kDiagonal, kDiagonal, 0.0f)}
{
    SetType(kElementTypeGizmo);
}

void TextureEdit3D::Place(const vec3& centre, const vec3& axisU, const vec3& axisV, float facing)
{
    m_centre = centre;
    m_axisU = axisU;
    m_axisV = axisV;
    m_facing = facing;
    const Camera* camera = Library::Instance().FindCamera();
    // Without a camera the placement is stored but the angle keeps its earlier value.
    if (camera == nullptr)
        return;
    const vec2 d = camera->WorldToWindow(centre + axisU) - camera->WorldToWindow(centre);
    m_angle = GetAngleDegrees(d.x, d.y);
    // This can take the angle below zero, 30 becoming -150; CursorForHandle brings it back into
    // one turn.
    if (facing > 0.0f)
        m_angle -= 180.0f;
}

float TextureEdit3D::AngleBetween(const vec2& a, const vec2& b)
{
    const Camera* camera = Library::Instance().FindCamera();
    if (camera == nullptr)
        return GetAngleDegrees(b.x - a.x, b.y - a.y);
    const vec2 d = camera->WorldToWindow(vec3(b.x, b.y, 0.0f)) - camera->WorldToWindow(vec3(a.x, a.y, 0.0f));
    return GetAngleDegrees(d.x, d.y);
}

int32_t TextureEdit3D::CursorForHandle(int32_t handle) const
{
    // The remainder keeps the sign of the angle, so a negative one gets a full turn added: -150
    // becomes 210.
    int a = static_cast<int>(m_angle) % 360;
    if (a < 0)
        a += 360;
    // k counts the 45 degree steps the handle has turned: 0 from 337 to 21 degrees, 1 from 22 to
    // 66, and so on up to 7 from 292 to 336.
    int k = 0;
    if (a >= 22 && a <= 336)
        k = (a - 22) / 45 + 1;
    const int index = handle - kTopPoint;
    // Top and bottom 6, top-right and bottom-left 5, right and left 8,
    // bottom-right and top-left 7: positions 0, 3, 2, 1 of the cycle.
    static constexpr int kBase[4] = {0, 3, 2, 1};
    // Opposite points share a cursor and the cursors repeat after half a turn, hence both
    // remainders. The top-right point at 50 degrees has base 3 and k 1, so (3 + 1) % 4 = 0 gives
    // the vertical cursor.
    return kCursorCycle[(kBase[index % 4] + k) % 4];
}

void TextureEdit3D::DragScale(int32_t handle, const vec2& m, const vec3& centre)
{
    const Camera* camera = Library::Instance().FindCamera();
    if (camera == nullptr || !IsScalePoint(handle))
        return;
    const vec3& point = m_handlePoints[static_cast<size_t>(handle - kTopPoint)];
    const float turn = m_angle * kDegreesToRadians;
    // The unit direction from the centre to the dragged point as it appears on screen, after the
    // handle's turn.
    const vec2 v = vec2(point.x * std::cos(turn) - point.y * std::sin(turn),
                        point.x * std::sin(turn) + point.y * std::cos(turn))
                       .Normalized();
    const vec2 d = m - camera->WorldToWindow(centre);
    const int index = handle - kTopPoint;
    // An edge point scales one axis by the mouse offset projected on its direction, so sideways
    // movement has no effect: 135 pixels out gives 135 / 90 = 1.5. Dragging across the centre
    // still gives a positive factor.
    if (index == 0 || index == 4) {
        m_scaleX = 1.0f;
        m_scaleY = std::fabs(Dot(v, d)) / kRadius;
    } else if (index == 2 || index == 6) {
        m_scaleY = 1.0f;
        m_scaleX = std::fabs(Dot(v, d)) / kRadius;
    } else {
        // Corners take the plain distance from the centre for both axes, which keeps the
        // proportions.
        m_scaleX = m_scaleY = d.Length() / kRadius;
    }
}

void TextureEdit3D::Draw(bool pick, int32_t x, int32_t y) const
{
    const Camera* camera = Library::Instance().FindCamera();
    if (camera == nullptr)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    GLint viewport[4] = {camera->GetViewportX(), camera->GetViewportY(), camera->GetViewportWidth(),
                         camera->GetViewportHeight()};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The pick matrix has to be multiplied in before glOrtho, so that it narrows the finished
    // projection to the pick region.
    if (pick)
        gluPickMatrix(x, y, 8.0, 8.0, viewport);
    // One unit equals one window pixel here, so the results of WorldToWindow can be used directly
    // as coordinates.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const vec2 at = camera->WorldToWindow(m_centre);
    glTranslatef(at.x, at.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    glScalef(m_displayScaleX, m_displayScaleY, 1.0f);
    const vec3 origin(0.0f, 0.0f, 0.0f);

    // glLoadName replaces the top of the name stack, so a caller that picks must have pushed a
    // name beforehand.
    if (pick)
        glLoadName(static_cast<GLuint>(kMoveLines));
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glLineWidth(1.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    ShortLine(origin, m_handlePoints[4], 3.0f);
    ShortLine(origin, m_handlePoints[2], 3.5f);
    ShortLine(origin, m_handlePoints[6], 3.5f);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    // The line to the top point is solid and red, which makes the turn of the handle readable.
    ShortLine(origin, m_handlePoints[0], 3.0f);

    const auto drawPoints = [&](float cornerSize, float edgeSize) {
        for (size_t i = 0; i < m_handlePoints.size(); ++i) {
            if (pick)
                glLoadName(static_cast<GLuint>(kTopPoint + static_cast<int32_t>(i)));
            glPointSize(i % 2 == 1 ? cornerSize : edgeSize);
            glBegin(GL_POINTS);
            glVertex3f(m_handlePoints[i].x, m_handlePoints[i].y, 0.0f);
            glEnd();
        }
    };
    glColor3f(1.0f, 1.0f, 1.0f);
    drawPoints(6.0f, 4.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    drawPoints(8.0f, 5.0f);

    if (pick)
        glLoadName(static_cast<GLuint>(kRing));
    glLineWidth(2.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glColor3f(1.0f, 1.0f, 0.0f);
    DrawArc(m_radius, 360.0f);
    glDisable(GL_LINE_STIPPLE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawArc(m_radius, 360.0f);

    // glPushAttrib does not cover the matrix stacks, so both are popped by hand. The matrix mode
    // is left at modelview.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel
