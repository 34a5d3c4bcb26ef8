// Outline edges: the straight pieces of a shape's outline that the snapping
// and the cloth preparation hash and test pairwise.
#include "Ingredient/ElementType.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {

namespace {

// The kind of a straight line's edge: 4 for a selected line or both ends
// selected, 1 or 2 for only the start or only the end, 0 for none.
int32_t StraightEdgeKind(const Line& line)
{
    // The line's own flag goes first: a selected line counts as wholly selected even if neither
    // end point is.
    if (line.m_Selected)
        return 4;
    // A missing end point counts as not selected, so a line with only one usable end can still
    // give kind 1 or 2.
    const bool start = line.m_pStartPoint != nullptr && line.m_pStartPoint->m_Selected;
    const bool end = line.m_pEndPoint != nullptr && line.m_pEndPoint->m_Selected;
    if (start && end)
        return 4;
    if (start)
        return 1;
    return end ? 2 : 0;
}

}  // namespace

// Adds one edge for a straight line and one edge per sample pair for a curve. A null line adds
// nothing. The edges are appended, so a caller can find the new ones by noting the size of edges
// beforehand, as CollectOutlineEdges does.
void Shape2D::AppendLineEdges(std::vector<LineEdge>& edges, Shape2D* shape, Line* line, LineList* lines,
                              const mat3& world, uint32_t lineIndex, bool onPatternOrHole, int32_t edgeIndex,
                              bool anchorOnly)
{
    if (line == nullptr)
        return;
    const auto append = [&](Point* start, Point* end, float t0, float t1, bool startFlag, bool endFlag, int32_t index,
                            int32_t kind) {
        edges.emplace_back(shape, start, end, t0, t1, startFlag, endFlag, lines, lineIndex, index, world,
                           onPatternOrHole);
        edges.back().m_Kind = kind;
    };

    if (line->m_CurveType == kCurveStraight) {
        append(line->m_pStartPoint, line->m_pEndPoint, 0.0f, 1.0f, true, true, edgeIndex, StraightEdgeKind(*line));
        return;
    }
    // With anchorOnly a curve gives at most one edge, of zero length, at its first selected curve
    // point; without a selected point it gives none. Straight lines have returned above and are
    // not affected by the flag.
    if (anchorOnly) {
        for (uint32_t i = 0; i < line->GetCurvePointCount(); ++i) {
            Point* point = line->GetPointAt(i);
            if (point != nullptr && point->m_Selected) {
                append(point, point, 0.0f, 1.0f, true, true, edgeIndex, 4);
                return;
            }
        }
        return;
    }
    const bool endSelected = (line->m_pStartPoint != nullptr && line->m_pStartPoint->m_Selected) ||
                             (line->m_pEndPoint != nullptr && line->m_pEndPoint->m_Selected);
    // Curves use other kinds than straight lines: 3 as soon as either end is selected, 4
    // otherwise. Every piece of the curve gets the same kind.
    const int32_t kind = endSelected ? 3 : 4;
    // A reference, not a copy: the edges are built from the addresses of the line's own samples.
    // Resampling the line can move that storage, so edges have to be collected again afterwards.
    std::vector<Point>& samples = line->m_Samples;
    if (samples.size() < 2)
        return;
    const size_t pieces = samples.size() - 1;
    // Samples not yet measured are taken as evenly spaced.
    const bool measured = line->m_SampleParameters.size() == samples.size();
    // With 5 unmeasured samples there are 4 pieces, and the piece at k = 1 runs from 0.25 to 0.5.
    const auto parameterAt = [&](size_t k) {
        return measured ? line->m_SampleParameters[k] : static_cast<float>(k) / static_cast<float>(pieces);
    };
    // Only the first piece is flagged at its start and only the last at its end, so inner sample
    // joints are not taken for real line ends. Indices count up per piece: edgeIndex 10 with 4
    // pieces gives 10 to 13.
    for (size_t k = 0; k < pieces; ++k)
        append(&samples[k], &samples[k + 1], parameterAt(k), parameterAt(k + 1), k == 0, k + 1 == pieces,
               edgeIndex + static_cast<int32_t>(k), kind);
}

// Walks the outline and then the internal shapes of a pattern. With all set, every line is passed
// on with the kind its selection gives; otherwise lines touched by the selection are left out.
void Shape2D::CollectOutlineEdges(std::vector<LineEdge>& edges, bool all, int32_t& edgeIndex)
{
    const bool onPatternOrHole = IsPatternOrHole();
    const mat3 world = GetWorld2D();
    const size_t n = m_Lines.size();
    for (size_t i = 0; i < n; ++i) {
        Line* line = m_Lines[i];
        if (all) {
            AppendLineEdges(edges, this, line, &m_Lines, world, static_cast<uint32_t>(i), onPatternOrHole, edgeIndex,
                            false);
            continue;
        }
        // Lines at or next to the selection move with it; only the others
        // are edges to snap to.
        const Line* previous = m_Lines[(i + n - 1) % n];
        const Line* next = m_Lines[(i + 1) % n];
        if (line == nullptr || line->HasSelection() || (previous != nullptr && previous->IsSelectedOrEndSelected()) ||
            (next != nullptr && next->IsSelectedOrEndSelected()))
            continue;
        const size_t first = edges.size();
        AppendLineEdges(edges, this, line, &m_Lines, world, static_cast<uint32_t>(i), onPatternOrHole, edgeIndex,
                        false);
        // Replaces the kinds set by AppendLineEdges, so the edges kept here carry one common kind.
        for (size_t k = first; k < edges.size(); ++k)
            edges[k].m_Kind = 4;
        // Advances by the edges really added. From index 10, a straight line takes 10, a curve of
        // 4 pieces takes 11 to 14, and the next line starts at 15.
        edgeIndex += static_cast<int32_t>(edges.size() - first);
    }
    // edgeIndex is a reference, so the numbering runs on through the internal shapes.
    if (Pattern* pattern = AsPattern())
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                inner->CollectOutlineEdges(edges, all, edgeIndex);
}

// Collects the lines that carry a selection together with their unselected neighbours on the
// selected side. If line B is selected between unselected A and C, the edges come in the order A,
// B, C.
void Shape2D::CollectEdgesAroundSelection(std::vector<LineEdge>& edges, int32_t edgeIndex, bool anchorOnly)
{
    const bool onPatternOrHole = IsPatternOrHole();
    const mat3 world = GetWorld2D();
    const size_t n = m_Lines.size();
    const bool closed = n > 0 && m_Lines.IsClosed();
    const auto appendLine = [&](size_t i) {
        AppendLineEdges(edges, this, m_Lines[i], &m_Lines, world, static_cast<uint32_t>(i), onPatternOrHole,
                        edgeIndex, anchorOnly);
    };
    bool wrapTaken = false;
    for (size_t i = 0; i < n; ++i) {
        const Line* line = m_Lines[i];
        if (line == nullptr || !line->HasSelection())
            continue;
        const size_t previous = (i + n - 1) % n;
        const size_t next = (i + 1) % n;
        // A selected line reaches out to both neighbours, while a selected end point reaches out
        // only to the neighbour on its own side.
        const bool startSide = line->m_Selected || (line->m_pStartPoint != nullptr && line->m_pStartPoint->m_Selected);
        const bool endSide = line->m_Selected || (line->m_pEndPoint != nullptr && line->m_pEndPoint->m_Selected);
        if (m_Lines[previous] != nullptr && !m_Lines[previous]->HasSelection() && startSide) {
            appendLine(previous);
            if (i == 0)
                wrapTaken = true;
        }
        appendLine(i);
        if (m_Lines[next] != nullptr && !m_Lines[next]->HasSelection() && endSide) {
            // The last line's next line is line 0, whose edges the wrap may
            // have given already; an open outline has no line after it.
            if (!(i + 1 == n && (wrapTaken || !closed)))
                appendLine(next);
        }
    }
    if (Pattern* pattern = AsPattern())
        for (Shape2D* inner : pattern->GetInternalShapes())
            if (inner != nullptr)
                inner->CollectEdgesAroundSelection(edges, edgeIndex, anchorOnly);
}

}  // namespace Tandrel
