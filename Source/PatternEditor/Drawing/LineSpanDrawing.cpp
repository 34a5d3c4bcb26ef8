// A line's part between two local parameters as GL_LINES vertex pairs, for
// the span drawing of seams and stitches.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "PatternEditor/Model/Line.h"

#include <algorithm>

namespace Tandrel {

namespace {

// The fraction of t within the sample piece [p0, p1]; 0 on a piece of no length.
float PieceFraction(float t, float p0, float p1) { return p1 != p0 ? (t - p0) / (p1 - p0) : 0.0f; }

}  // namespace

void Line::DrawSpan(float a, float b) const
{
    if (UsesChord()) {
        const vec2 start = m_pStartPoint != nullptr ? m_pStartPoint->m_Position : vec2();
        const vec2 end = m_pEndPoint != nullptr ? m_pEndPoint->m_Position : vec2();
        EmitVertex(start + a * (end - start));
        EmitVertex(start + b * (end - start));
        return;
    }
    if (m_Samples.size() < 2 || !HasSampleParameters())
        return;
    const auto pieces = static_cast<uint32_t>(m_Samples.size() - 1);
    const uint32_t last = pieces - 1;
    uint32_t c = std::min(FindSampleSegment(a), last);
    const uint32_t e = std::min(FindSampleSegment(b), last);
    float g = PieceFraction(a, m_SampleParameters[c], m_SampleParameters[c + 1]);
    const float f = PieceFraction(b, m_SampleParameters[e], m_SampleParameters[e + 1]);
    const bool forward = a < b;
    // Every piece is visited at most once on the way round.
    for (uint32_t step = 0; step <= pieces; ++step) {
        const bool reachesEnd = c == e && (forward ? g <= f : g >= f);
        const float h = reachesEnd ? f : (forward ? 1.0f : 0.0f);
        const vec2& p0 = m_Samples[c].m_Position;
        const vec2& p1 = m_Samples[c + 1].m_Position;
        EmitVertex(p0 + g * (p1 - p0));
        EmitVertex(p0 + h * (p1 - p0));
        if (reachesEnd)
            return;
        if (forward) {
            c = (c + 1) % pieces;
            g = 0.0f;
        } else {
            c = c == 0 ? last : c - 1;
            g = 1.0f;
        }
    }
}

}  // namespace Tandrel
