// The polyline tool of the 2D editors and the drawing of what is in
// progress on the surface: the polyline, its guide lines and the rubber band.
#include <GL/glew.h>

#include "PatternEditor/Editor/Editor2D.h"

#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Tandrel {

namespace {

// Presses closer than this to a drawn point mean that point.
constexpr float kPolylineMinimumTolerance = 0.55f;
constexpr uint32_t kPolylineSnapPixels = 4;
constexpr int32_t kPolylinePickFlags = Shape2D::kPickLines | Shape2D::kPickInterior;

float DistanceBetween(const vec2& a, const vec2& b)
{
    const vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

void DrawDashedSegments(const std::vector<vec2>& points)
{
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glBegin(GL_LINES);
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        glVertex2f(points[i].x, points[i].y);
        glVertex2f(points[i + 1].x, points[i + 1].y);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

}  // namespace

void Editor2D::AddPolylinePoint(const vec2& pressPoint)
{
    const float tolerance = std::max(kPolylineMinimumTolerance, m_Camera.PixelsToWorldLength(kPolylineSnapPixels));
    if (m_DrawnPoints.size() == 1 && DistanceBetween(pressPoint, m_DrawnPoints.front()) < tolerance)
        return;

    auto* picked = dynamic_cast<Shape2D*>(
        Pick(m_PressPos, m_Camera.PixelsToWorldLength(kPolylineSnapPixels), false, kPolylinePickFlags, &m_Camera));
    vec2 point = pressPoint;
    SnapToPattern(picked, point);

    if (m_mode == 3 && m_DrawnPoints.empty() && picked == nullptr) {
        ShowInformationMessage(QStringLiteral("Please click inside of Pattern."));
        StartOverOperation();
        return;
    }
    if (m_DrawnPoints.size() >= 3 && DistanceBetween(point, m_DrawnPoints.front()) < tolerance) {
        CloseDrawnShape(picked);
        StartOverOperation();
        return;
    }
    if (m_DrawnPoints.size() >= 2 && DistanceBetween(point, m_DrawnPoints.back()) < tolerance) {
        FinishOpenDrawnShape(picked);
        StartOverOperation();
        return;
    }
    // The first point always starts at a corner.
    m_DrawnPointKinds.push_back(m_CurvePointKey && !m_DrawnPoints.empty() ? 2 : 0);
    m_DrawnPoints.push_back(point);
}

bool Editor2D::SnapPointerToPolylineEnds(bool constrain)
{
    if (m_DrawnPoints.empty())
        return false;
    if (constrain) {
        const vec2 last = m_DrawnPoints.back();
        m_MousePos = last + ConstrainToAxes(last);
    }
    const float reach = m_Camera.PixelsToWorldLength(kPolylineSnapPixels);
    if (DistanceBetween(m_MousePos, m_DrawnPoints.front()) < reach)
        m_MousePos = m_DrawnPoints.front();
    else if (DistanceBetween(m_MousePos, m_DrawnPoints.back()) < reach)
        m_MousePos = m_DrawnPoints.back();
    return true;
}

void Editor2D::DrawPolylineInProgress()
{
    if (!HasCurrentGLContext())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_ENABLE_BIT);
    DrawPolylineStrokes();
    glPopAttrib();
}

void Editor2D::DrawPolylineStrokes()
{
    glLineWidth(1.0f);
    if (!m_GuideLines.empty()) {
        glColor3f(149.0f / 255.0f, 97.0f / 255.0f, 177.0f / 255.0f);
        DrawDashedSegments(m_GuideLines);
    }
    if (m_DrawnPoints.empty())
        return;

    if (m_mode == 0)
        glColor3f(0.2f, 0.2f, 0.2f);
    else if (m_mode == 23)
        glColor3f(0.0f, 0.0f, 0.0f);
    else
        glColor3f(165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f);
    std::vector<vec2> outline = m_DrawnPoints;
    // The pointer trails the last point as a rubber band once it leaves it.
    if (DistanceBetween(m_MousePos, m_DrawnPoints.back()) > kPolylineMinimumTolerance)
        outline.push_back(m_MousePos);
    if (outline.size() >= 2) {
        glBegin(GL_LINE_STRIP);
        for (const vec2& p : outline)
            glVertex2f(p.x, p.y);
        glEnd();
        glColor3f(1.0f, 1.0f, 0.0f);
    }
    glPointSize(6.0f);
    glBegin(GL_POINTS);
    glVertex2f(m_DrawnPoints.back().x, m_DrawnPoints.back().y);
    glEnd();
}

void Editor2D::DrawRubberBand()
{
    if (!m_RubberBandActive || !HasCurrentGLContext())
        return;
    const auto [x0, y0, x1, y1] = m_RubberBand;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glColor3f(0.05f, 0.05f, 0.05f);
    DrawDashedSegments({vec2(x0, y0), vec2(x1, y0), vec2(x1, y0), vec2(x1, y1), vec2(x1, y1), vec2(x0, y1),
                        vec2(x0, y1), vec2(x0, y0)});
    glPopAttrib();
}

}  // namespace Tandrel
