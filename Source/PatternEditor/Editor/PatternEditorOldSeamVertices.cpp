#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <cstdio>
#include <limits>

namespace Tandrel {

namespace {

// Walks the outline of an internal shape line by line, over the lines that
// carry mesh vertices, never more than one full cycle per search.
class OutlineVertexWalk {
public:
    OutlineVertexWalk(const LineList& lines, bool forward) : m_lines(lines), m_forward(forward) {}

    size_t VertexCount(size_t line) const
    {
        const Line* at = m_lines[line];
        return at != nullptr ? at->m_MeshVertexIndices.size() : 0;
    }
    // The first line from start on (start included) with at least minimum
    // vertices, in the walk's direction; false after a whole cycle.
    bool FindFrom(size_t start, size_t minimum, size_t& line) const
    {
        const size_t count = m_lines.size();
        for (size_t step = 0; step < count; ++step) {
            const size_t at = m_forward ? (start + step) % count : (start + count - step % count) % count;
            if (VertexCount(at) >= minimum) {
                line = at;
                return true;
            }
        }
        return false;
    }
    size_t Next(size_t line) const
    {
        const size_t count = m_lines.size();
        return m_forward ? (line + 1) % count : (line + count - 1) % count;
    }

private:
    const LineList& m_lines;
    bool m_forward;
};

// The vertex of the line whose mesh position lies nearest to the point;
// the first of equals. False when the line names no vertex of the mesh.
bool NearestVertexOnLine(const Line& line, const std::vector<vec2>& positions, const vec2& point, size_t& nearest)
{
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (size_t i = 0; i < line.m_MeshVertexIndices.size(); ++i) {
        const uint32_t vertex = line.m_MeshVertexIndices[i];
        if (vertex >= positions.size())
            return false;
        const float distance = (positions[vertex] - point).Length();
        if (distance < best) {
            best = distance;
            nearest = i;
            found = true;
        }
    }
    return found;
}

// The vertex list of an internal-shape seam side walked anew from its start
// point; false, with the list untouched, when the outline cannot give it.
bool RebuildSideVertices(SeamLine& side)
{
    Shape2D* shape = side.m_pShape;
    const Pattern* pattern = FindOwningPattern(shape);
    if (pattern == nullptr)
        return false;
    const LineList& lines = shape->GetLines();
    const int32_t startIndex = shape->GetLineIndex(side.m_pStartLine);
    if (startIndex < 0 || lines.empty())
        return false;
    const bool forward = side.m_Direction;
    const OutlineVertexWalk walk(lines, forward);
    size_t line = 0;
    if (!walk.FindFrom(static_cast<size_t>(startIndex), 1, line))
        return false;

    mat3 world;
    shape->GetWorldMatrix(world);
    const vec2 start = world.TransformPoint2D(side.GetStartPoint());
    const std::vector<vec2>& positions = pattern->GetMeshPositions();
    size_t n = 0;
    if (!NearestVertexOnLine(*lines[line], positions, start, n))
        return false;

    std::vector<int32_t> rebuilt;
    const size_t wanted = side.m_MeshPointIndices.size();
    rebuilt.reserve(wanted);
    while (rebuilt.size() < wanted) {
        rebuilt.push_back(static_cast<int32_t>(lines[line]->m_MeshVertexIndices[n]));
        if (forward) {
            if (++n < walk.VertexCount(line))
                continue;
            // The next line's first vertex is this line's last: go on with its
            // second, on a line that has one.
            if (!walk.FindFrom(walk.Next(line), 2, line))
                return false;
            n = 1;
        } else {
            if (n-- > 0)
                continue;
            if (!walk.FindFrom(walk.Next(line), 2, line))
                return false;
            n = walk.VertexCount(line) - 2;
        }
    }
    side.m_MeshPointIndices = std::move(rebuilt);
    return true;
}

}  // namespace

void PatternEditor::RebuildInternalSeamVertices()
{
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr || dynamic_cast<Pattern*>(pair->m_SideA.m_pShape) != nullptr ||
            dynamic_cast<Pattern*>(pair->m_SideB.m_pShape) == nullptr)
            continue;
        // A file may leave the first side without its shape: that seam keeps
        // what it had.
        if (pair->m_SideA.m_pShape == nullptr) {
            std::fprintf(stderr, "PatternEditor::RebuildInternalSeamVertices: a seam side has no shape; skipped\n");
            continue;
        }
        if (!RebuildSideVertices(pair->m_SideA))
            std::fprintf(stderr, "PatternEditor::RebuildInternalSeamVertices: a seam's vertices cannot be walked; "
                                 "kept as stored\n");
    }
}

}  // namespace Tandrel
