// The texture and grain-line box drawn in window pixels over the 2D view.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Editor/TextureEdit.h"

namespace Tandrel {

namespace {

constexpr int kGrainLineMode = 36;

struct TextureEditColours {
    vec3 dashedCircle;
    vec3 handle;
    vec3 radiusLine;
    vec3 handleCentre;
    vec3 cross;
};

// Draws every second handle: first = 0 gives 0, 2, 4 and 6, first = 1 gives 1, 3, 5 and 7. The
// size is set before glBegin because OpenGL rejects glPointSize between glBegin and glEnd.
void DrawPoints(const std::array<vec2, 8>& handles, int first, float size)
{
    glPointSize(size);
    glBegin(GL_POINTS);
    for (int i = first; i < 8; i += 2)
        EmitVertex(handles[static_cast<size_t>(i)]);
    glEnd();
}

}  // namespace

void TextureEdit::DrawBox(bool secondary)
{
    if (!IsVisible() || Library::Instance().FindPatternEditor() == nullptr)
        return;
    // Without an editor the box takes the ordinary colours and shape, as the mode cannot be asked.
    const bool grainLine = m_editor != nullptr && m_editor->GetMode() == kGrainLineMode;
    TextureEditColours colours;
    if (secondary)
        colours = {vec3(0.5f, 0.5f, 0.5f), vec3(0.5f, 0.5f, 0.5f), vec3(1, 1, 0), vec3(0.5f, 0.5f, 0.5f),
                   vec3(0, 1, 0)};
    else if (grainLine)
        colours = {vec3(1.0f, 0.8f, 0.3f), vec3(0.6f, 0.6f, 0.6f), vec3(1, 0, 0), vec3(1, 1, 1), vec3(1, 1, 0)};
    else
        colours = {vec3(1, 1, 0), vec3(1, 0, 0), vec3(1, 0, 0), vec3(1, 1, 1), vec3(1, 1, 0)};

    // These bits cover the stipple switch, line and point sizes and the colour. The matrices are
    // not part of them, hence the separate pushes below.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (m_editor != nullptr) {
        const Camera& camera = m_editor->GetCamera();
        const double x = camera.GetViewportX();
        const double y = camera.GetViewportY();
        // The extents equal the viewport's, so one unit is one window pixel and the centre from
        // ToWindow can be used directly.
        glOrtho(x, x + camera.GetViewportWidth(), y, y + camera.GetViewportHeight(), -10000.0, 10000.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const vec2 centre = ToWindow(GetPosition2D());
    // OpenGL applies the last call first: a vertex is scaled, then turned, then moved. With centre
    // (100, 50), angle 90 and scale (2, 1), the vertex (10, 0) becomes (20, 0), then (0, 20), then
    // (100, 70).
    glTranslatef(centre.x, centre.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    glScalef(m_scale.x, m_scale.y, 1.0f);

    // One strip runs through all the lines, so they must follow each other round the outline. A
    // line without samples falls back to its two end points, and one lacking either end adds
    // nothing.
    const auto circle = [this] {
        glBegin(GL_LINE_STRIP);
        for (const Line* line : GetLines()) {
            if (line == nullptr)
                continue;
            if (!line->m_Samples.empty()) {
                for (const Point& sample : line->m_Samples)
                    EmitVertex(sample.m_Position);
            } else if (line->m_pStartPoint != nullptr && line->m_pEndPoint != nullptr) {
                EmitVertex(line->m_pStartPoint->m_Position);
                EmitVertex(line->m_pEndPoint->m_Position);
            }
        }
        glEnd();
    };
    glLineWidth(2.0f);
    // The solid black pass goes first so that it shows through the gaps of the dashes drawn over
    // it.
    if (!secondary) {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        circle();
    }
    glEnable(GL_LINE_STIPPLE);
    // The pattern alternates single bits and the factor stretches each to 4 pixels: 4 drawn, 4
    // left out.
    glLineStipple(4, 0xAAAA);
    SetColour(colours.dashedCircle);
    circle();

    glLineWidth(1.0f);
    SetColour(colours.cross);
    // The cross has three dashed arms: centre to handle 4, and handle 2 across to handle 6. The
    // arm to handle 0 follows as a solid line.
    glBegin(GL_LINES);
    EmitVertex(vec2(0.0f, 0.0f));
    EmitVertex(m_handles[4]);
    EmitVertex(m_handles[2]);
    EmitVertex(m_handles[6]);
    glEnd();
    glDisable(GL_LINE_STIPPLE);

    glLineWidth(2.0f);
    SetColour(colours.radiusLine);
    const vec2& top = m_handles[0];
    glBegin(GL_LINES);
    EmitVertex(vec2(0.0f, 0.0f));
    EmitVertex(top);
    if (grainLine) {
        EmitVertex(top);
        // A single barb, turned back from the tip: for top = (0, 100) it ends at (-10, 80).
        glVertex2d(top.x - 0.1 * top.y, top.y - 0.2 * static_cast<double>(top.y));
    }
    glEnd();

    if (grainLine) {
        glPointSize(15.0f);
        glColor3f(0.75f, 1.0f, 0.0f);
        glBegin(GL_POINTS);
        EmitVertex(top);
        glEnd();
        if (!secondary) {
            SetColour(colours.handle);
            glEnable(GL_LINE_STIPPLE);
            for (const vec2& handle : m_handles) {
                // The push and pop per handle keep the offsets from adding up from one circle to
                // the next.
                glPushMatrix();
                glTranslatef(handle.x, handle.y, 0.0f);
                DrawArc2D(8.0f, 360.0f);
                glPopMatrix();
            }
            glDisable(GL_LINE_STIPPLE);
        }
    } else {
        SetColour(colours.handle);
        // The coloured squares must come before the centres, which would otherwise be covered.
        // Even handles are 5 pixels with a 3-pixel centre, odd ones 8 with 5.
        DrawPoints(m_handles, 0, 5.0f);
        DrawPoints(m_handles, 1, 8.0f);
        SetColour(colours.handleCentre);
        DrawPoints(m_handles, 0, 3.0f);
        DrawPoints(m_handles, 1, 5.0f);
    }

    // Each stack is popped under its own matrix mode. The mode left behind is GL_MODELVIEW,
    // whatever it was on entry.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// Sets no state of its own: colour, width, stipple and matrix are the caller's, which is how the
// handle circles come out dashed.
void DrawArc2D(float radius, float sweep)
{
    glBegin(GL_LINE_STRIP);
    for (const vec2& point : MakeArcPoints2D(radius, sweep))
        EmitVertex(point);
    glEnd();
}

}  // namespace Tandrel
