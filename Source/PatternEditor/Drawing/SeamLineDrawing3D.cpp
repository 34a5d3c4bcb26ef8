// A seam side drawn on the draped cloth of its pattern in the 3D window.
#include <GL/glew.h>

#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cstdio>

namespace Tandrel {
namespace {

const vec3 kCheckInvalidColor(1.0f, 0.0f, 0.0f);
const vec3 kCheckValidColor(0.7254902f, 1.0f, 0.0f);
// Unscaled on purpose: the GL clamps it, and inactive seams show white.
const vec3 kInactiveColor(182.0f, 182.0f, 182.0f);
constexpr float kTickFraction = 0.2f;

// The cloth point at fraction f of the line's sample interval.
bool PointInInterval(const Line& line, size_t interval, float f, std::span<const vec3> points, vec3& out)
{
    const std::vector<uint32_t>& ids = line.m_MeshVertexIndices;
    // The ids and parameters must pair up one to one, and both ends of the interval must exist
    // among the points. Otherwise out is left as it was.
    if (line.m_MeshVertexParameters.size() != ids.size() || interval + 1 >= ids.size() ||
        ids[interval] >= points.size() || ids[interval + 1] >= points.size())
        return false;
    out = (1.0f - f) * points[ids[interval]] + f * points[ids[interval + 1]];
    return true;
}

}  // namespace

// Mode 2 colours the side by its validity alone and ignores useOwnColor.
vec3 SeamLine::GetDrawColor(int32_t mode, bool useOwnColor) const
{
    if (mode == 2)
        return m_Invalid ? kCheckInvalidColor : kCheckValidColor;
    return useOwnColor ? m_Color : kInactiveColor;
}

// Without a camera both outputs are zero. The drawing code here ignores the return value and
// relies on that: a zero direction shifts nothing towards the viewer and shrinks the direction
// tick to a point.
bool SeamLine::GetViewerFrame(vec3& viewDirection, float& depth)
{
    viewDirection = vec3();
    depth = 0.0f;
    const Camera* camera = Library::Instance().FindCamera();
    if (camera == nullptr)
        return false;
    viewDirection = camera->GetViewDirection();
    // The camera's matrix maps the world into the camera: its translation's
    // z is the world origin's depth.
    depth = camera->GetLocalMatrix()[14];
    return true;
}

size_t SeamLine::FindSampleInterval(float t, const Line& line)
{
    const std::vector<float>& samples = line.m_MeshVertexParameters;
    if (samples.size() < 2)
        return 0;
    const size_t last = samples.size() - 2;
    for (size_t i = 0; i <= last; ++i) {
        if ((samples[i] <= t && t < samples[i + 1]) || t == samples[i + 1])
            return i;
    }
    // Beyond the chain's end the last interval extends.
    return t > samples.back() ? last : 0;
}

// Between samples 0.25 and 0.5, t = 0.3 gives 0.2. The result is not clamped: t = 1.2 in the
// interval from 0.5 to 1 gives 1.4, which extends the line beyond its last sample.
float SeamLine::SampleIntervalFraction(size_t interval, const Line& line, float t)
{
    const std::vector<float>& samples = line.m_MeshVertexParameters;
    if (samples.size() < 2)
        return 0.0f;
    const size_t i = std::min(interval, samples.size() - 2);
    const float step = samples[i + 1] - samples[i];
    // Two equal samples would divide by zero, so such an interval counts as its start.
    return step != 0.0f ? (t - samples[i]) / step : 0.0f;
}

bool SeamLine::PointOnCloth(const Line& line, float t, std::span<const vec3> points, vec3& out)
{
    const size_t i = FindSampleInterval(t, line);
    return PointInInterval(line, i, SampleIntervalFraction(i, line, t), points, out);
}

// Picks a vertex by its share of the polyline's length. For vertices at distances 0, 10, 30 and
// 100, a fraction of 0.2 lies between the second and third: along gives index 2, otherwise 1.
// Fewer than two points give 0.
size_t SeamLine::PolylineIndexAtFraction(std::span<const vec3> points, float fraction, bool along)
{
    if (points.size() < 2)
        return 0;
    std::vector<float> fractions(points.size(), 0.0f);
    float total = 0.0f;
    for (size_t k = 1; k < points.size(); ++k) {
        total += Distance(points[k - 1], points[k]);
        fractions[k] = total;
    }
    // Points that all coincide have no length to divide by; written this way, the test also
    // catches a NaN total.
    if (!(total > 0.0f))
        return 0;
    for (float& f : fractions)
        f /= total;
    fractions.back() = 1.0f;
    size_t result = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        if (fractions[k] <= fraction && fraction < fractions[k + 1])
            result = along ? k + 1 : k;
        if (fraction == fractions[k + 1])
            result = k + 1;
    }
    return result;
}

// Walks the outline from the start line at m_StartT to the end line at m_EndT, in the sense of
// m_Direction. The path gets both ends of every interval crossed, so inner vertices appear twice,
// while tickPoints leaves out consecutive repeats. On false, both lists may hold part of a path
// and must not be used.
bool SeamLine::CollectClothPath(std::span<const vec3> points, std::vector<vec3>& path,
                                std::vector<vec3>& tickPoints) const
{
    const LineList& lines = m_pShape->GetLines();
    const auto startIt = std::find(lines.begin(), lines.end(), m_pStartLine);
    if (startIt == lines.end() || lines.empty())
        return false;
    const size_t count = lines.size();
    size_t index = static_cast<size_t>(startIt - lines.begin());
    float c = m_StartT;
    // Every line once, and the start line a second time for a span that
    // ends behind its start on the same line.
    for (size_t visited = 0; visited <= count; ++visited) {
        const Line& line = *lines[index];
        // The end counts only if it is not behind the current position. Going forward from 0.7 to
        // 0.2 on one line, the first visit runs on to 1, the other lines follow, and the second
        // visit starts at 0 and stops at 0.2.
        const bool endHere = &line == m_pEndLine && (m_Direction ? m_EndT >= c : m_EndT <= c);
        const float o = endHere ? m_EndT : (m_Direction ? 1.0f : 0.0f);
        const size_t from = FindSampleInterval(c, line);
        const size_t to = FindSampleInterval(o, line);
        // If both parameters are equal, from equals to and the loop ends after one pass, so the
        // direction is not used.
        const bool forward = o > c;
        size_t interval = from;
        float fraction = SampleIntervalFraction(from, line, c);
        for (;;) {
            const bool last = interval == to;
            // With samples 0, 0.25, 0.5 and 1, a run from 0.1 to 0.4 covers interval 0 from
            // fraction 0.4 to 1, then interval 1 from 0 to 0.6.
            const float farEnd = last ? SampleIntervalFraction(to, line, o) : (forward ? 1.0f : 0.0f);
            for (const float f : {fraction, farEnd}) {
                vec3 p;
                if (!PointInInterval(line, interval, f, points, p))
                    return false;
                path.push_back(p);
                // Equal neighbours would give the tick a segment without a direction.
                if (tickPoints.empty() || tickPoints.back() != p)
                    tickPoints.push_back(p);
            }
            if (last)
                break;
            interval = forward ? interval + 1 : interval - 1;
            fraction = forward ? 0.0f : 1.0f;
        }
        if (endHere)
            return true;
        // The outline is closed, so the walk wraps at both ends; index 0 is handled apart because
        // an unsigned index cannot go below zero.
        index = m_Direction ? (index + 1) % count : (index == 0 ? count - 1 : index - 1);
        c = m_Direction ? 0.0f : 1.0f;
    }
    // A full round has passed without reaching the end line.
    return false;
}

void SeamLine::Draw3DDirectionTick(const std::vector<vec3>& tickPoints, const vec3& viewDirection,
                                   float depth) const
{
    // A short side inside one sample interval has no room for a tick; one
    // that runs round the outline back into that interval has.
    const bool endAhead = m_Direction ? m_EndT >= m_StartT : m_EndT <= m_StartT;
    if (m_pStartLine == m_pEndLine && endAhead &&
        FindSampleInterval(m_StartT, *m_pStartLine) == FindSampleInterval(m_EndT, *m_pEndLine))
        return;
    if (tickPoints.size() < 2)
        return;
    const size_t k = PolylineIndexAtFraction(tickPoints, kTickFraction, m_Direction);
    const vec3& p0 = tickPoints[k];
    const vec3& p1 = k + 1 < tickPoints.size() ? tickPoints[k + 1] : p0;
    // Only the direction of the segment is wanted here; the tick's size comes from the depth. At a
    // depth of -1000 the cross product is scaled by 5 on each side of p0.
    const vec3 d = (p0 - p1).Normalized();
    // Scaled by the camera's distance, the tick keeps its size on screen.
    const vec3 across = Cross(d, viewDirection) * (depth / -200.0f);
    // The tick's width is its own: the caller's lines keep theirs.
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    const vec3 a = p0 + across;
    const vec3 b = p0 - across;
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
    glPopAttrib();
}

// All points are gathered before any GL state changes, so a side that does not match the mesh is
// reported and leaves GL untouched.
void SeamLine::Draw3D(int32_t mode, bool useOwnColor) const
{
    if (!IsValid(false) || m_pStartLine == nullptr || m_pEndLine == nullptr)
        return;
    const Pattern* pattern = GetPattern();
    if (pattern == nullptr)
        return;
    const std::span<const vec3> points(pattern->GetPositions3D());
    std::vector<vec3> path;
    std::vector<vec3> tickPoints;
    vec3 start;
    if (!CollectClothPath(points, path, tickPoints) || !PointOnCloth(*m_pStartLine, m_StartT, points, start)) {
        std::fprintf(stderr, "Seam side %u: its lines do not match the cloth's mesh; not drawn in 3D.\n", GetId());
        return;
    }
    vec3 viewDirection;
    float depth = 0.0f;
    GetViewerFrame(viewDirection, depth);
    // One millimetre towards the viewer keeps the line out of the cloth.
    const auto shifted = [&viewDirection](const vec3& p) {
        const vec3 q = p - viewDirection;
        glVertex3f(q.x, q.y, q.z);
    };

    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    const vec3 color = GetDrawColor(mode, useOwnColor);
    const float alpha = mode == 2 ? 1.0f : 0.6f;
    // Selection state 1 enlarges the start marker and 2 the end marker; 3 enlarges both and also
    // thickens the line.
    glLineWidth(m_SelectionState == 3 ? 6.0f : 4.0f);
    glColor4f(color.x, color.y, color.z, alpha);
    glBegin(GL_LINE_STRIP);
    for (const vec3& p : path)
        shifted(p);
    glEnd();

    glColor4f(kEndMarkerColor.x, kEndMarkerColor.y, kEndMarkerColor.z, 0.6f);
    glPointSize(m_SelectionState == 1 || m_SelectionState == 3 ? 8.0f : 6.0f);
    glBegin(GL_POINTS);
    shifted(start);
    glEnd();
    glPointSize(m_SelectionState == 2 || m_SelectionState == 3 ? 8.0f : 6.0f);
    glBegin(GL_POINTS);
    // The path cannot be empty here: a successful walk has added at least two points.
    shifted(path.back());
    glEnd();

    // The tick keeps the side's own or inactive colour even in mode 2, where the line shows the
    // check colours.
    const vec3 tickColor = useOwnColor ? m_Color : kInactiveColor;
    glColor4f(tickColor.x, tickColor.y, tickColor.z, 0.6f);
    Draw3DDirectionTick(tickPoints, viewDirection, depth);
    glPopAttrib();
}

}  // namespace Tandrel
