/*
 * Works out which mesh vertex each render vertex of a pattern copies, by walking the pattern's
 * internal lines, outline and holes in one fixed order. The constructor records that walk in
 * source lists, while Count runs the same walk and only adds up sizes, so the two must keep
 * sharing WalkLayout. The numbering follows from the order: front layer, back layer, front strip,
 * back strip.
 */
#include "Cloth/ClothRenderLayout.h"

#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

namespace Tandrel {

namespace {

// The one walk both the layout and the counts follow: onDuplicate(mesh
// vertex) for every internal-line copy in order, then (thick only)
// onStripLine(shape, line index, entries, hole) for every outline line and
// then every hole line.
template <class OnDuplicate, class OnStripLine>
void WalkLayout(const Pattern& pattern, bool thick, OnDuplicate&& onDuplicate, OnStripLine&& onStripLine)
{
    // A line's last vertex is copied only when the next line of the shape
    // does not start with it, so that joints are copied once.
    for (const Shape2D* shape : pattern.GetInternalShapes()) {
        if (shape == nullptr || shape->IsHole())
            continue;
        const LineList& lines = shape->GetLines();
        for (size_t l = 0; l < lines.size(); ++l) {
            const std::vector<uint32_t>& entries = lines[l]->m_MeshVertexIndices;
            if (entries.size() < 2)
                continue;
            // The modulo makes the last line look at the first. Lines {5, 6, 7}, {7, 8}, {8, 5}
            // give the copies 5, 6, 7, 8, while a single open line {5, 6, 7} is its own successor
            // and copies all three.
            const std::vector<uint32_t>& next = lines[(l + 1) % lines.size()]->m_MeshVertexIndices;
            const bool withLast = next.empty() || next.front() != entries.back();
            const size_t count = withLast ? entries.size() : entries.size() - 1;
            for (size_t k = 0; k < count; ++k)
                onDuplicate(entries[k]);
        }
    }
    if (!thick)
        return;
    const auto walkLines = [&onStripLine](const Shape2D& shape, bool hole) {
        const LineList& lines = shape.GetLines();
        for (size_t l = 0; l < lines.size(); ++l)
            onStripLine(shape, static_cast<uint32_t>(l), lines[l]->m_MeshVertexIndices, hole);
    };
    walkLines(pattern, false);
    for (const Shape2D* shape : pattern.GetInternalShapes()) {
        if (shape != nullptr && shape->IsHole())
            walkLines(*shape, true);
    }
}

bool IsThickLayout(const Pattern& pattern, bool thick)
{
    // A CurvedPattern gets the single-layer layout even when thick is requested.
    return thick && dynamic_cast<const CurvedPattern*>(&pattern) == nullptr;
}

}  // namespace

ClothRenderLayout::ClothRenderLayout(const Pattern& pattern, bool thick)
    : m_meshVertices(pattern.GetMeshVertexCount()), m_thick(IsThickLayout(pattern, thick))
{
    WalkLayout(
        pattern, m_thick, [this](uint32_t source) { m_duplicateSources.push_back(source); },
        [this](const Shape2D& shape, uint32_t line, const std::vector<uint32_t>& entries, bool hole) {
            StripLine strip;
            // A plain pointer into the pattern, so the strip lines must not be used after the
            // pattern or its holes are gone.
            strip.m_shape = &shape;
            strip.m_line = line;
            strip.m_offset = static_cast<uint32_t>(m_stripSources.size());
            strip.m_count = static_cast<uint32_t>(entries.size());
            strip.m_hole = hole;
            m_stripSources.insert(m_stripSources.end(), entries.begin(), entries.end());
            // A line with fewer than two vertices makes no segment and gets no StripLine, but its
            // entries stay in m_stripSources, which keeps the total equal to the one from Count.
            // It also keeps m_count - 1 in GetStripIndexCount from wrapping below zero.
            if (entries.size() >= 2)
                m_stripLines.push_back(strip);
        });
}

void ClothRenderLayout::Count(const Pattern& pattern, uint32_t& layerVertices, uint32_t& stripVertices)
{
    layerVertices = pattern.GetMeshVertexCount();
    stripVertices = 0;
    WalkLayout(
        pattern, true, [&layerVertices](uint32_t) { ++layerVertices; },
        [&stripVertices](const Shape2D&, uint32_t, const std::vector<uint32_t>& entries, bool) {
            stripVertices += static_cast<uint32_t>(entries.size());
        });
}

uint32_t ClothRenderLayout::GetVertexCount() const
{
    return m_thick ? 2 * (GetLayerVertexCount() + GetStripVertexCount()) : GetLayerVertexCount();
}

// Expects an index below GetVertexCount(), which also rules out a modulo by zero. With 10 mesh
// vertices, 3 copies and 8 strip vertices a layer has 13: render vertex 25 is 12 in the back
// layer, hence copy 2, and render vertex 36 is strip entry (36 - 26) % 8 = 2.
uint32_t ClothRenderLayout::GetSourceVertex(uint32_t renderVertex) const
{
    const uint32_t layer = GetLayerVertexCount();
    if (renderVertex >= 2 * layer) {
        const uint32_t strip = (renderVertex - 2 * layer) % GetStripVertexCount();
        return m_stripSources[strip];
    }
    const uint32_t v = renderVertex % layer;
    return v < m_meshVertices ? v : m_duplicateSources[v - m_meshVertices];
}

uint32_t ClothRenderLayout::GetStripIndexCount() const
{
    uint32_t count = 0;
    // A line of 4 vertices has 3 segments and so 18 indices.
    for (const StripLine& line : m_stripLines)
        count += 6 * (line.m_count - 1);
    return count;
}

std::vector<int32_t> ClothRenderLayout::BuildDuplicateTable() const
{
    std::vector<int32_t> table(m_meshVertices, -1);
    for (size_t k = 0; k < m_duplicateSources.size(); ++k) {
        const uint32_t source = m_duplicateSources[k];
        // With 10 mesh vertices and duplicate sources {4, 7, 4}, entry 7 becomes 11 and entry 4 is
        // first 10, then 12.
        if (source < table.size())
            table[source] = static_cast<int32_t>(m_meshVertices + k);
    }
    return table;
}

}  // namespace Tandrel
