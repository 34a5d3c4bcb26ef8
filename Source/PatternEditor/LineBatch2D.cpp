/*
 * Collects vertices into two parallel arrays and records, in runs, which stretch of them shares a
 * primitive and size. Adding an item opens or extends the last run and then pushes its vertices;
 * flushing walks the runs in order, draws each stretch and empties all three lists. Run offsets
 * count vertices, not floats, so positions and colours must grow together.
 */
#include <GL/glew.h>

#include "PatternEditor/LineBatch2D.h"

namespace Tandrel {

// Vertices still waiting are drawn here, so a GL context must be current when a non-empty batch is
// destroyed.
LineBatch2D::~LineBatch2D() { Flush(); }

void LineBatch2D::Open(Kind kind, float size)
{
    // Strips never merge: each needs its own start.
    if (kind != Kind::Strip && !m_Runs.empty() && m_Runs.back().kind == kind && m_Runs.back().size == size)
        return;
    m_Runs.push_back({kind, size, static_cast<int32_t>(m_Positions.size() / 2), 0});
}

// Needs a run from Open, since the vertex is counted on the last one.
void LineBatch2D::Push(const vec2& at, const vec3& colour)
{
    m_Positions.insert(m_Positions.end(), {at.x, at.y});
    m_Colours.insert(m_Colours.end(), {colour.x, colour.y, colour.z, 1.0f});
    ++m_Runs.back().count;
}

void LineBatch2D::AddSegment(const vec2& a, const vec2& b, const vec3& colour, float width)
{
    Open(Kind::Lines, width);
    Push(a, colour);
    Push(b, colour);
}

void LineBatch2D::AddPoint(const vec2& at, const vec3& colour, float size)
{
    Open(Kind::Points, size);
    Push(at, colour);
}

void LineBatch2D::BeginStrip(const vec3& colour, float width)
{
    Open(Kind::Strip, width);
    m_StripColour = colour;
}

void LineBatch2D::AddStripVertex(const vec2& at)
{
    // A segment or point added after BeginStrip ends the strip; later strip vertices are then
    // dropped instead of joining a foreign run.
    if (!m_Runs.empty() && m_Runs.back().kind == Kind::Strip)
        Push(at, m_StripColour);
}

void LineBatch2D::Flush()
{
    if (m_Runs.empty())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // With a buffer bound, GL would read the two array pointers below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, m_Positions.data());
    glColorPointer(4, GL_FLOAT, 0, m_Colours.data());
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
    for (size_t i = 0; i < m_Runs.size();) {
        const Run& run = m_Runs[i];
        if (run.kind == Kind::Points)
            glPointSize(run.size);
        else
            glLineWidth(run.size);
        if (run.kind != Kind::Strip) {
            glDrawArrays(run.kind == Kind::Points ? GL_POINTS : GL_LINES, run.first, run.count);
            ++i;
            continue;
        }
        // Neighbouring strips of one width go down in one call.
        firsts.clear();
        counts.clear();
        for (; i < m_Runs.size() && m_Runs[i].kind == Kind::Strip && m_Runs[i].size == run.size; ++i) {
            firsts.push_back(m_Runs[i].first);
            counts.push_back(m_Runs[i].count);
        }
        // Strips of 3 and 4 vertices starting at vertex 0 give firsts {0, 3} and counts {3, 4}:
        // one call, with no line joining them.
        glMultiDrawArrays(GL_LINE_STRIP, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
    }
    glPopClientAttrib();
    glPopAttrib();
    m_Positions.clear();
    m_Colours.clear();
    m_Runs.clear();
}

}  // namespace Tandrel
