/*
 * Emits small shapes in fixed-function OpenGL, in the current matrix, through one GLU quadric and
 * one display list kept in file-level variables. Whoever owns those two objects sets them first
 * and must clear them before freeing them, because the drawing functions test only for null or 0.
 * The sphere prefers the list and falls back to the quadric, the disk and cylinder need the
 * quadric, and the arrow and arc need neither. The arrow sets its own colour, while the other
 * shapes take the one that is current.
 */
#include "Common/DrawingHelpers.h"

#include "Common/Units.h"

#include <cmath>

namespace Tandrel {

namespace {

// Owned by the Library; only borrowed here.
GLUquadric* g_quadric = nullptr;
// 0 means no list, as GL never hands out 0 as a list name.
GLuint g_unitSphereList = 0;

// Tessellation the unit-sphere list is compiled with.
constexpr GLint kUnitSphereSlices = 10;
constexpr GLint kUnitSphereStacks = 10;

// Passing false leaves the quadric's setting as it is and does not turn normals off.
void SelectSmoothNormals(bool smoothNormals)
{
    if (smoothNormals && g_quadric)
        gluQuadricNormals(g_quadric, GLU_SMOOTH);
}

}  // namespace

void SetSharedQuadric(GLUquadric* quadric) { g_quadric = quadric; }
GLUquadric* GetSharedQuadric() { return g_quadric; }
void SetUnitSphereList(GLuint list) { g_unitSphereList = list; }
GLuint GetUnitSphereList() { return g_unitSphereList; }

void DrawDisk(float radius, int slices, bool smoothNormals)
{
    if (!g_quadric)
        return;
    gluDisk(g_quadric, 0.0, radius, slices, 1);
    SelectSmoothNormals(smoothNormals);
}

void DrawCylinder(float baseRadius, float topRadius, float height, int slices, int stacks, bool smoothNormals)
{
    if (!g_quadric)
        return;
    // GLU builds the side wall only, from baseRadius at z = 0 to topRadius at z = height; closed
    // ends need a DrawDisk each.
    gluCylinder(g_quadric, baseRadius, topRadius, height, slices, stacks);
    SelectSmoothNormals(smoothNormals);
}

void DrawSphere(float radius, int slices, int stacks, bool smoothNormals)
{
    if (g_unitSphereList != 0) {
        glPushMatrix();
        glScalef(radius, radius, radius);
        // Mesa's software driver crashes replaying a compiled GLU sphere in
        // selection or feedback mode (picking); there the same unit sphere
        // is drawn directly, which gives the same hits.
        GLint renderMode = GL_RENDER;
        // The variable starts as GL_RENDER, so a query that writes nothing still leads to the
        // list.
        glGetIntegerv(GL_RENDER_MODE, &renderMode);
        if (renderMode != GL_RENDER && g_quadric)
            gluSphere(g_quadric, 1.0, kUnitSphereSlices, kUnitSphereStacks);
        else
            glCallList(g_unitSphereList);
        glPopMatrix();
    } else if (g_quadric) {
        gluSphere(g_quadric, radius, slices, stacks);
    }
    SelectSmoothNormals(smoothNormals);
}

void DrawArrow2D(const vec2& from, const vec2& to, const float& lineWidth, const float& headLength,
                 const float& headWidth, const float colour[3])
{
    vec2 d = to - from;
    const float length = d.Normalize();
    // The negated test also catches a NaN length, which `length < 1e-5f` would let through.
    if (!(length >= 1e-5f))
        return;
    const float angle = GetAngleDegrees(d.x, d.y);

    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glLineWidth(lineWidth);
    glColor3f(colour[0], colour[1], colour[2]);
    glBegin(GL_LINES);
    glVertex2f(from.x, from.y);
    glVertex2f(to.x, to.y);
    glEnd();

    // The head is drawn along +x and turned onto the arrow's direction.
    glPushMatrix();
    glTranslatef(from.x, from.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    // With length 10, headLength 2 and headWidth 1, the tip is at (10, 0) and the base corners are
    // at (8, 0.5) and (8, -0.5).
    const float back = length - headLength;
    const float half = headWidth * 0.5f;
    glBegin(GL_TRIANGLES);
    glVertex2f(length, 0.0f);
    glVertex2f(back, half);
    glVertex2f(back, -half);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel

namespace Tandrel {

void DrawArc(float radius, float degrees)
{
    // The added 1 keeps the division below valid for arcs under 5 degrees. For 12 degrees it gives
    // 1 + 2 = 3 segments of 4 degrees each, drawn with 4 vertices.
    const int segments = 1 + static_cast<int>(degrees / 5.0f);
    const float step = degrees / static_cast<float>(segments) * 3.14159265f / 180.0f;
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= segments; ++i) {
        const float a = step * static_cast<float>(i);
        glVertex3f(radius * std::cos(a), radius * std::sin(a), 0.0f);
    }
    glEnd();
}

}  // namespace Tandrel
