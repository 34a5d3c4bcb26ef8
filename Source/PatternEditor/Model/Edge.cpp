/*
 * Keeps one straight outline piece together with a padded box around it. The box is a snapshot: it
 * follows the ends only when UpdateBounds runs, so a moved end needs another update before the box
 * tests mean anything.
 */
#include "PatternEditor/Model/Edge.h"

#include <algorithm>

namespace Tandrel {

namespace {

// Keeps pieces that lie exactly on a cell border in both cells.
constexpr float kBoundsSlack = 1e-5f;

}  // namespace

Edge::Edge(const vec2& start, const vec2& end, int32_t edgeIndex, bool onPatternOrHole)
    : m_Start(start), m_End(end), m_EdgeIndex(edgeIndex), m_OnPatternOrHole(onPatternOrHole ? 1 : 0)
{
}

Edge::~Edge() = default;

void Edge::GetStart(vec2& out) const { out = m_Start; }

void Edge::GetEnd(vec2& out) const { out = m_End; }

void Edge::UpdateBounds(float margin) { SetBounds(m_Start, m_End, margin); }

void Edge::SetBounds(const vec2& a, const vec2& b, float margin)
{
    // With margin 0.5, a flat piece from (0, 0) to (10, 0) still gets a box 1.00002 high.
    const float grow = margin + kBoundsSlack;
    m_Bounds[0] = std::min(a.x, b.x) - grow;
    m_Bounds[1] = std::min(a.y, b.y) - grow;
    m_Bounds[2] = std::max(a.x, b.x) + grow;
    m_Bounds[3] = std::max(a.y, b.y) + grow;
}

float Edge::GetBoundsExtent() const { return (m_Bounds[2] - m_Bounds[0]) + (m_Bounds[3] - m_Bounds[1]); }

}  // namespace Tandrel
