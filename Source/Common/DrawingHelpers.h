#pragma once

#include <GL/glew.h>

#include <GL/glu.h>

#include "Math/vec2.h"
#include "Math/vec3.h"

// Immediate-mode drawing of the small shapes the 3D views, lights, gizmos
// and pattern views share. Call with the view's GL context current, on the
// GUI thread.
namespace Tandrel {

// The Library owns the shared GLU quadric and the unit-sphere display list
// (radius 1, 10 slices, 10 stacks); it hands them over here when it creates
// them and clears them when it releases them. Until a quadric is set the
// shape functions draw nothing.
void SetSharedQuadric(GLUquadric* quadric);
GLUquadric* GetSharedQuadric();
void SetUnitSphereList(GLuint list);
GLuint GetUnitSphereList();

// GLU shapes on the shared quadric. Smooth normals are the quadric's
// setting throughout; smoothNormals re-selects them after drawing and does
// not change the picture.
void DrawDisk(float radius, int slices, bool smoothNormals);
void DrawCylinder(float baseRadius, float topRadius, float height, int slices, int stacks, bool smoothNormals);
// Uses the unit-sphere list scaled by radius when it exists (slices and
// stacks are then ignored), otherwise a GLU sphere.
void DrawSphere(float radius, int slices, int stacks, bool smoothNormals);

// A line from `from` to `to` with a filled triangular head whose tip is at
// `to`, in the z = 0 plane of the current matrix. Nothing for a zero-length
// arrow. GL current, line and polygon state are restored afterwards.
void DrawArrow2D(const vec2& from, const vec2& to, const float& lineWidth, const float& headLength,
                 const float& headWidth, const float colour[3]);

}  // namespace Tandrel

namespace Tandrel {

// A line strip in the xy plane of the current matrix from angle 0 to
// degrees, radius given, with 1 + trunc(degrees / 5) segments.
void DrawArc(float radius, float degrees);

// One vertex of the open glBegin block.
inline void EmitVertex(const vec2& p) { glVertex2f(p.x, p.y); }
inline void EmitVertex(const vec3& p) { glVertex3f(p.x, p.y, p.z); }
// The colour of the vertices that follow.
inline void SetColour(const vec3& c) { glColor3f(c.x, c.y, c.z); }

}  // namespace Tandrel
