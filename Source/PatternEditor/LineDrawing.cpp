// Lines and points in the 2D pattern window: OpenGL immediate mode inside
// the caller's frame, and the QPainter pass of points.
#include <GL/glew.h>

#include "PatternEditor/DisplayState2D.h"
#include "PatternEditor/DrawingColours.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/Point.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace Tandrel {
namespace {

void SetColour(const vec3& c) { glColor3f(c.x, c.y, c.z); }

// A point of size + ring in the outer colour with a point of size in the
// inner colour on it.
void DrawOutlinedPoint(const vec2& at, const vec3& inner, const vec3& outer, float size, float ring)
{
    // Saves colour and point size, so the caller's line colour and settings survive the marker.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(size + ring);
    SetColour(outer);
    glBegin(GL_POINTS);
    glVertex2f(at.x, at.y);
    glEnd();
    glPointSize(size);
    SetColour(inner);
    glBegin(GL_POINTS);
    glVertex2f(at.x, at.y);
    glEnd();
    glPopAttrib();
}

// A plain marker of fixed size 6, used for the control points of non-quadratic curves and for the
// yellow selection marks.
void DrawPointDot(const Point& point, const vec3& colour)
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(6.0f);
    SetColour(colour);
    glBegin(GL_POINTS);
    glVertex2f(point.m_Position.x, point.m_Position.y);
    glEnd();
    glPopAttrib();
}

}  // namespace

void Point::Draw(const DisplayStatePointLine& style) const
{
    // The two flags pick one state, and that state indexes both the size and the colour table of
    // the style.
    const auto state = DisplayStatePointLine::StateOf(m_Selected, m_Highlighted);
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(style.m_Sizes[state]);
    SetColour(style.m_Colors[state]);
    glBegin(GL_POINTS);
    glVertex2f(m_Position.x, m_Position.y);
    glEnd();
    glPopAttrib();
}

// Draws a coloured dot of width 6 and, in most states, a white dot of width 4 on top, so the point
// looks like a ring. A point that is selected but not highlighted skips the white dot and stays
// solid.
void Point::Paint(QPainter& painter, const vec3& colour) const
{
    QPen pen;
    // A cosmetic pen keeps its width in device pixels whatever the painter's scale.
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidth(6);
    // The passed colour is used as 0 to 255 components, so the highlight constant is scaled up to
    // match before one of them is chosen.
    const vec3 blue = DrawingColours::kHighlightBlue * 255.0f;
    const vec3 c = m_Highlighted ? blue : colour;
    pen.setColor(QColor(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z), 255));
    painter.setPen(pen);
    const QPointF at(m_Position.x, m_Position.y);
    painter.drawPoint(at);
    if (!m_Selected || m_Highlighted) {
        pen.setWidth(4);
        pen.setColor(Qt::white);
        painter.setPen(pen);
        painter.drawPoint(at);
    }
}

void Line::Draw2D(const DisplayStatePointLine& style) const
{
    // The size and colour set below, and those of the markers, end with the matching pop.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    // A selected control point makes the whole line show as selected, even when the line itself is
    // not.
    const bool selected = m_Selected || HasSelectedControlPoint();
    const auto state = DisplayStatePointLine::StateOf(selected, m_Highlighted);
    SetColour(style.m_Colors[state]);
    glLineWidth(style.m_Sizes[state]);

    // Bit 0x8 of the mode turns on control point markers; bit 0x10 adds the yellow marks further
    // down, but only together with 0x8.
    const bool handles = (style.m_Mode & 0x8) != 0;
    const bool hasSamples = !m_Samples.empty();
    // A curve without samples falls through to the straight segment between its end points, and
    // draws nothing if either of these is null.
    if (m_CurveType != kCurveStraight && hasSamples) {
        glBegin(GL_LINE_STRIP);
        for (const Point& sample : m_Samples)
            glVertex2f(sample.m_Position.x, sample.m_Position.y);
        glEnd();
        const vec3& handle = DrawingColours::kControlPoint;
        if (handles && m_CurveType == kCurveQuadratic && !m_ControlPointList.empty()) {
            // A quadratic curve shows only its first control point. Highlight wins over control
            // point mode; with neither, the core is a lighter shade of the rim.
            const vec2 at = m_ControlPointList.front()->m_Position;
            if (m_ControlPointHighlighted)
                DrawOutlinedPoint(at, handle, DrawingColours::kHighlightBlue, 5.0f, 4.0f);
            else if (m_ControlPointMode)
                DrawOutlinedPoint(at, handle, handle, 5.0f, 2.0f);
            else
                DrawOutlinedPoint(at, handle + vec3(0.4f, 0.4f, 0.4f), handle, 5.0f, 2.0f);
        } else if (handles && m_CurveType != kCurveQuadratic) {
            for (const Point* control : m_ControlPointList)
                DrawPointDot(*control, handle);
        }
    } else if (m_pStartPoint != nullptr && m_pEndPoint != nullptr) {
        glBegin(GL_LINES);
        glVertex2f(m_pStartPoint->m_Position.x, m_pStartPoint->m_Position.y);
        glVertex2f(m_pEndPoint->m_Position.x, m_pEndPoint->m_Position.y);
        glEnd();
    }

    // Runs after the curve and its handles so that the yellow dots land on top. It does not depend
    // on samples, so it also marks the control points of a curve drawn as a straight segment.
    if (m_CurveType != kCurveStraight && handles && (style.m_Mode & 0x10) != 0) {
        for (const Point* control : m_ControlPointList) {
            if (control->m_Selected || control->m_Highlighted)
                DrawPointDot(*control, DrawingColours::kSelectionYellow);
        }
    }
    glPopAttrib();
}

}  // namespace Tandrel
