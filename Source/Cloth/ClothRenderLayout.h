#pragma once

#include <cstdint>
#include <vector>

namespace Tandrel {

class Pattern;
class Shape2D;

// Where the vertices of a pattern's render shape come from. One layer holds
// the M mesh vertices, then one extra copy of every vertex on the outline of
// an internal shape that is not a hole (so that shading can break along a
// fold): V vertices in all. The thick layout adds the back layer (V more) and
// the side strip that closes the two layers along the outline and the holes'
// outlines: A vertices on the front edge and A on the back edge.
class ClothRenderLayout {
public:
    // One outline or hole line that the side strip runs along.
    struct StripLine {
        const Shape2D* m_shape = nullptr;  // the pattern, or the hole
        uint32_t m_line = 0;               // index in the shape's line list
        uint32_t m_offset = 0;             // first strip vertex of the line
        uint32_t m_count = 0;              // mesh vertices on the line
        bool m_hole = false;
    };

    ClothRenderLayout(const Pattern& pattern, bool thick);

    uint32_t GetMeshVertexCount() const { return m_meshVertices; }
    // M plus the internal-line copies.
    uint32_t GetLayerVertexCount() const { return m_meshVertices + static_cast<uint32_t>(m_duplicateSources.size()); }
    uint32_t GetStripVertexCount() const { return static_cast<uint32_t>(m_stripSources.size()); }
    bool IsThick() const { return m_thick; }
    // V in one layer, 2 (V + A) thick.
    uint32_t GetVertexCount() const;
    // The mesh vertex every render vertex copies.
    uint32_t GetSourceVertex(uint32_t renderVertex) const;
    // The copy of vertex M + k is of mesh vertex duplicate source k.
    const std::vector<uint32_t>& GetDuplicateSources() const { return m_duplicateSources; }
    const std::vector<uint32_t>& GetStripSources() const { return m_stripSources; }
    const std::vector<StripLine>& GetStripLines() const { return m_stripLines; }
    // Six corners per segment of every strip line.
    uint32_t GetStripIndexCount() const;

    // The duplicate number of every mesh vertex, -1 for none (a vertex on
    // several internal lines keeps its last copy). The render shape and the
    // fold rendering must agree on this numbering.
    std::vector<int32_t> BuildDuplicateTable() const;
    // V and A of the thick layout without building it (nothing allocated).
    static void Count(const Pattern& pattern, uint32_t& layerVertices, uint32_t& stripVertices);

private:
    uint32_t m_meshVertices = 0;
    bool m_thick = false;
    std::vector<uint32_t> m_duplicateSources;
    std::vector<uint32_t> m_stripSources;
    std::vector<StripLine> m_stripLines;
};

}  // namespace Tandrel
