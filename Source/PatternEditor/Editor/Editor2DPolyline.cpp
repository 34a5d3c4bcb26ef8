// The polyline tool of the 2D editors and the drawing of what is in
// progress on the surface: the polyline, its guide lines and the rubber band.
#include <GL/glew.h>

#include "PatternEditor/Editor/Editor2D.h"

#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/SketchEditor.h"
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
// Shape2D::Draw's mode for a shape in the caller's colour.
constexpr int32_t kPolylineOutlineDrawMode = 8;

float DistanceBetween(const vec2& a, const vec2& b)
{
    const vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The owner's outline colour for the polyline in progress. In the sketch
// mode the active sketch editor is given back while it draws a leader.
vec3 PolylineColour(int32_t mode, const SketchEditor*& leaderEditor)
{
    leaderEditor = nullptr;
    const Library& library = Library::Instance();
    if (library.GetApplicationMode() == kSketchMode) {
        if (const SketchEditor* sketch = library.GetActiveSketchEditor()) {
            if (sketch->IsDrawingLeader()) {
                leaderEditor = sketch;
                return vec3(0.55f, 0.2f, 0.2f);
            }
            return vec3(0.0f, 0.0f, 0.0f);
        }
    }
    if (mode == 0)
        return vec3(0.2f, 0.2f, 0.2f);
    if (mode == 23)
        return vec3(0.0f, 0.0f, 0.0f);
    return vec3(165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f);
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

    const SketchEditor* leaderEditor = nullptr;
    const vec3 colour = PolylineColour(m_mode, leaderEditor);
    std::vector<vec2> points = m_DrawnPoints;
    std::vector<int32_t> kinds = m_DrawnPointKinds;
    kinds.resize(points.size(), 0);
    // The pointer trails the last point as a rubber band once it leaves it;
    // an outline never ends on a curve point.
    if (DistanceBetween(m_MousePos, m_DrawnPoints.back()) > kPolylineMinimumTolerance) {
        points.push_back(m_MousePos);
        kinds.push_back(0);
    } else {
        kinds.back() = 0;
    }
    glColor3f(colour.x, colour.y, colour.z);
    if (points.size() >= 2) {
        // Drawn as the shape it becomes, with its curves.
        Shape2D outline(points, kinds, nullptr, false, false);
        if (leaderEditor != nullptr) {
            outline.SetArrow(true);
            outline.SetLinkedElement(leaderEditor->GetCurrentComment());
        }
        outline.Draw(kPolylineOutlineDrawMode, 0, colour);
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
