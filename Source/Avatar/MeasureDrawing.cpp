// Drawing of the measures in the 3D window: paths lifted off the skin,
// control points and the length labels.
#include <GL/glew.h>

#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/Measure.h"
#include "Avatar/TapeMeasure.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/Text.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr float kSelectedColour[3] = {1.0f, 1.0f, 0.0f};
constexpr float kHeightPathColour[3] = {0.098f, 0.686f, 0.353f};
constexpr float kSurfacePathColour[3] = {0.823f, 0.313f, 0.098f};
constexpr float kBasicPathColour[3] = {0.529f, 0.078f, 0.98f};
constexpr float kBasicPointColour[3] = {0.784f, 0.196f, 0.98f};
constexpr float kSurfacePointColour[3] = {1.0f, 0.608f, 0.039f};
constexpr float kBasicLabelColour[3] = {0.255f, 0.0f, 0.51f};
constexpr float kSurfaceLabelColour[3] = {1.0f, 0.373f, 0.0f};
constexpr float kHeightPointColour[3] = {0.549f, 0.863f, 0.392f};
constexpr float kHeightLevelColour[3] = {0.961f, 1.0f, 0.0f};
constexpr float kHeightLevelAlpha = 0.2f;
constexpr float kHeightLevelHalfSize = 100.0f;

// Moves the vertex off the surface so that the skin does not cover the line. A point at (0, 1000,
// 100) with normal (0, 0, 1) is drawn at z 102.
void LiftedVertex(const MeasurePoint& point)
{
    const vec3 lifted = point.position + Measure::kDrawLift * point.normal;
    glVertex3f(lifted.x, lifted.y, lifted.z);
}

void DrawStrip(const MeasurePointList& points)
{
    glBegin(GL_LINE_STRIP);
    for (const MeasurePoint& point : points)
        LiftedVertex(point);
    glEnd();
}

}  // namespace

void Measure::DrawPaths()
{
    // OpenGL heeds the name in selection mode only, where the name stack must already hold an
    // entry to replace. The attribute stack does not cover it, so it stays loaded after this
    // method.
    glLoadName(GetId());
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(2.0f);
    // Height measures are always in Surface mode, so the mode cannot tell them apart and the type
    // is asked first.
    const float* colour = dynamic_cast<const HeightMeasure*>(this) != nullptr ? kHeightPathColour
                          : m_mode == kModeSurface                        ? kSurfacePathColour
                                                                          : kBasicPathColour;
    glColor3fv(IsSelected() ? kSelectedColour : colour);
    for (const MeasurePointList& segment : m_paths[ModeSlot(m_mode)])
        DrawStrip(segment);
    // The preview keeps the normal colour even when the measure is selected, which sets it off
    // from the committed segments.
    glColor3fv(colour);
    DrawStrip(m_previewPaths[ModeSlot(m_mode)]);
    glPopAttrib();
}

const float* Measure::LabelColour() const
{
    return m_mode == kModeSurface ? kSurfaceLabelColour : kBasicLabelColour;
}

// The point size, line width and colour set here remain in effect for the caller, as no attributes
// are pushed.
void Measure::DrawControlPoints(const MeasurePoint* points, size_t count) const
{
    glPointSize(5.0f);
    glLineWidth(2.0f);
    glColor3fv(m_mode == kModeSurface ? kSurfacePointColour : kBasicPointColour);
    glBegin(GL_POINTS);
    for (size_t i = 0; i < count; ++i)
        LiftedVertex(points[i]);
    glEnd();
}

void Measure::DrawLabel(const vec3& position, const float colour[3]) const
{
    const Library& library = Library::Instance();
    const Text* font = IsSelected() ? library.GetText15() : library.GetText12();
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    // Without the depth test the label stays readable where the avatar would cover it; the pop
    // below restores the test.
    glDisable(GL_DEPTH_TEST);
    glColor3fv(colour);
    // The temporary byte array lives until the end of this statement, so its pointer holds for the
    // length of the call.
    if (font != nullptr)
        font->DrawAt3D(position.x, position.y, position.z, GetLabelText().toLocal8Bit().constData());
    glPopAttrib();
}

void TapeMeasure::Draw()
{
    if (!m_visible)
        return;
    DrawPaths();
    DrawControlPoints(m_points.data(), m_points.size());
    // The label text reads the stored lengths, so they are brought up to date with the current
    // preview before it is drawn.
    ComputeLengths();
    vec3 label;
    if (GetLabelPosition(label))
        DrawLabel(label, LabelColour());
}

void CircumMeasure::Draw()
{
    if (!m_visible)
        return;
    DrawPaths();
    // The signed count is tested before the cast, since a negative one would turn into a huge
    // size; the minimum then keeps the loop inside the array.
    if (m_pointCount > 0)
        DrawControlPoints(m_points.data(), std::min<size_t>(static_cast<size_t>(m_pointCount), m_points.size()));
    ComputeLengths();
    vec3 label;
    if (GetLabelPosition(label))
        DrawLabel(label, LabelColour());
}

// With neither a preview nor a committed line, not even the level square is drawn.
void HeightMeasure::Draw()
{
    if (!m_visible || (m_previewPaths[1].empty() && m_paths[1].empty()))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    // The line, point and level show through the avatar. DrawPaths pushes and pops its own
    // attributes inside this pair, so the test stays off after it returns.
    glDisable(GL_DEPTH_TEST);
    DrawPaths();
    glPointSize(5.0f);
    const MeasurePointList& preview = m_previewPaths[1];
    // The stored point is marked once the line is committed; while a preview exists, its line
    // alone shows the place.
    if (preview.empty()) {
        glColor3fv(kHeightPointColour);
        glBegin(GL_POINTS);
        glVertex3f(m_point.position.x, m_point.position.y, m_point.position.z);
        glEnd();
    }
    const float x = preview.empty() ? m_point.position.x : preview[0].position.x;
    // The second preview entry is the level point. TracePathTo gives it the candidate's x and z,
    // so the square is centred under the line.
    const float z = preview.empty() ? m_point.position.z : preview[preview.size() > 1 ? 1 : 0].position.z;
    glColor4f(kHeightLevelColour[0], kHeightLevelColour[1], kHeightLevelColour[2], kHeightLevelAlpha);
    // The square lies flat at the level and reaches 100 to each side: a point at x 50, z 20 gives
    // x from -50 to 150 and z from -80 to 120. Its alpha counts only while blending is enabled,
    // which is not done here.
    glBegin(GL_POLYGON);
    glVertex3f(x - kHeightLevelHalfSize, m_level, z - kHeightLevelHalfSize);
    glVertex3f(x - kHeightLevelHalfSize, m_level, z + kHeightLevelHalfSize);
    glVertex3f(x + kHeightLevelHalfSize, m_level, z + kHeightLevelHalfSize);
    glVertex3f(x + kHeightLevelHalfSize, m_level, z - kHeightLevelHalfSize);
    glEnd();
    glPopAttrib();
    ComputeLengths();
    vec3 label;
    if (GetLabelPosition(label))
        DrawLabel(label, kHeightLevelColour);
}

}  // namespace Tandrel
