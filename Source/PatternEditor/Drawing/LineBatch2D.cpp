#include <GL/glew.h>

#include "PatternEditor/Drawing/LineBatch2D.h"

#include "Common/CurrentGLContext.h"
#include "Ingredient/GL/RetainedDrawBuffer.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace Tandrel {

namespace {

// The kept buffers of one share group, a child of the group's object: they
// go when the group goes, and with it the names they held.
class GroupLineBuffers : public QObject {
public:
    explicit GroupLineBuffers(QObject* group) : QObject(group) {}

    RetainedDrawBuffer& Turn(size_t turn)
    {
        while (m_Turns.size() <= turn)
            m_Turns.push_back(std::make_unique<RetainedDrawBuffer>());
        return *m_Turns[turn];
    }
    size_t UploadCount() const
    {
        size_t uploads = 0;
        for (const auto& buffer : m_Turns)
            uploads += buffer->UploadCount();
        return uploads;
    }

private:
    std::vector<std::unique_ptr<RetainedDrawBuffer>> m_Turns;
};

// The frame being drawn on this thread: how deep the frames nest and the
// turn of the next flush.
struct FrameTurns {
    int depth = 0;
    size_t next = 0;
};
thread_local FrameTurns t_Frame;

GroupLineBuffers* BuffersOf(QObject* group, bool make)
{
    // Children may be made only in the group's own thread; a draw from
    // another one keeps nothing.
    if (group == nullptr || group->thread() != QThread::currentThread())
        return nullptr;
    for (QObject* child : group->children()) {
        if (auto* buffers = dynamic_cast<GroupLineBuffers*>(child))
            return buffers;
    }
    return make ? new GroupLineBuffers(group) : nullptr;
}

}  // namespace

LineBatch2D::RetainedFrame::RetainedFrame()
{
    if (t_Frame.depth++ == 0)
        t_Frame.next = 0;
}

LineBatch2D::RetainedFrame::~RetainedFrame() { --t_Frame.depth; }

size_t LineBatch2D::RetainedUploadCount()
{
    const GroupLineBuffers* buffers = BuffersOf(CurrentGLContextGroup(), false);
    return buffers != nullptr ? buffers->UploadCount() : 0;
}

LineBatch2D::~LineBatch2D() { Flush(); }

void LineBatch2D::Open(Kind kind, float size)
{
    // Strips never merge: each needs its own start.
    if (kind != Kind::Strip && !m_Runs.empty() && m_Runs.back().kind == kind && m_Runs.back().size == size)
        return;
    m_Runs.push_back({kind, size, static_cast<int32_t>(m_Vertices.size() / kFloatsPerVertex), 0});
}

void LineBatch2D::Push(const vec2& at, const vec3& colour)
{
    m_Vertices.insert(m_Vertices.end(), {at.x, at.y, colour.x, colour.y, colour.z, 1.0f});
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
    if (!m_Runs.empty() && m_Runs.back().kind == Kind::Strip)
        Push(at, m_StripColour);
}

void LineBatch2D::Flush()
{
    if (m_Runs.empty())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // Inside a frame the turn's kept buffer (offsets from its start),
    // else the array itself.
    RetainedDrawBuffer* kept = nullptr;
    if (t_Frame.depth > 0) {
        if (GroupLineBuffers* buffers = BuffersOf(CurrentGLContextGroup(), true))
            kept = &buffers->Turn(t_Frame.next++);
    }
    const bool fromBuffer = RetainedDrawBuffer::BindVertices(kept, m_Vertices);
    const auto attribute = [&](size_t floats) {
        return RetainedDrawBuffer::AttributeAt(fromBuffer, m_Vertices, floats);
    };
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, attribute(0));
    glColorPointer(4, GL_FLOAT, stride, attribute(2));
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
        glMultiDrawArrays(GL_LINE_STRIP, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
    }
    glPopClientAttrib();
    glPopAttrib();
    m_Vertices.clear();
    m_Runs.clear();
}

}  // namespace Tandrel
