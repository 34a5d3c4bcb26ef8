#pragma once

#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class QIODevice;

namespace Tandrel {

class Shape;

// One primitive list of a render Shape. Every corner indexes each stream
// (position, normal, colour, texture-coordinate sets) with an index array of
// its own, the way interchange mesh files do; the Sources themselves belong
// to the owning Shape, which is fixed at construction. Once every stream uses
// the position index array the list is "arrays ready" and draws with vertex
// arrays.
class IndexedMesh {
public:
    // GL primitive modes a list can draw.
    static constexpr uint32_t kLines = 1;
    static constexpr uint32_t kLineStrip = 3;
    static constexpr uint32_t kTriangles = 4;
    static constexpr uint32_t kTriangleStrip = 5;
    static constexpr uint32_t kTriangleFan = 6;
    static constexpr uint32_t kPolygon = 9;

    // An empty list (no corners, no streams) that a loader fills.
    IndexedMesh(Shape& owner, uint32_t mode);
    // A triangle list of a cloth shape: positions from Source 0, normals from
    // Source 1 sharing the position indexes and, with the flag, one texture
    // set from Source 2 sharing them too; arrays ready.
    IndexedMesh(Shape& owner, uint32_t mode, std::span<const uint32_t> indexes, bool withTexture);
    IndexedMesh(const IndexedMesh&) = delete;
    IndexedMesh& operator=(const IndexedMesh&) = delete;
    virtual ~IndexedMesh() = default;

    Shape& GetOwner() const { return *m_owner; }
    uint32_t GetMode() const { return m_mode; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // "LINE", "LINE STRIP", "TRIANGLE", "TRIANGLE FAN", "POLYGON", and
    // "TRIANGLE STRIP" for any other mode.
    QString GetPrimitiveName() const;
    // Triangles, lines, or else the number of polygon counts.
    uint32_t GetPrimitiveCount() const;

    // Index arrays set afterwards have this many corners.
    void SetIndexCount(uint32_t count)
    {
        m_indexCount = count;
        TopologyChanged();
    }
    uint32_t GetIndexCount() const { return m_indexCount; }
    // Corners of each polygon, strip or fan in order (polygon, strip, fan and
    // line-strip lists).
    std::vector<int32_t>& GetPolygonCounts() { return m_polygonCounts; }
    const std::vector<int32_t>& GetPolygonCounts() const { return m_polygonCounts; }

    // Stream setters take the Source index in the owning Shape (negative:
    // none). With a null array the indexes are zero and left for the caller
    // to fill. Setting an index array while the index count is 0 fails the
    // fatal assertion.
    void SetPositionIndexes(int32_t source, const uint32_t* indexes);
    void SetPositionIndexes(int32_t source, std::vector<uint32_t> indexes);
    void SetNormalIndexes(int32_t source, const uint32_t* indexes);
    void ShareNormalIndexes(int32_t source);
    void SetColourIndexes(int32_t source, const uint32_t* indexes);
    void ShareColourIndexes(int32_t source);
    // Appends a texture-coordinate set with its own indexes; the Source is
    // made two-component.
    void AddTexCoordSet(int32_t source, int32_t setNumber, const uint32_t* indexes);
    void AddTexCoordSet(int32_t source, std::vector<uint32_t> indexes);
    // Appends a set that uses the position indexes.
    void ShareTexCoordIndexes(int32_t source, int32_t setNumber);

    int32_t GetPositionSource() const { return m_positionSource; }
    int32_t GetNormalSource() const { return m_normalSource; }
    int32_t GetColourSource() const { return m_colourSource; }
    bool HasPositionIndexes() const { return !m_positionIndexes.empty(); }
    bool HasNormalIndexes() const { return m_normalShared ? HasPositionIndexes() : !m_normalIndexes.empty(); }
    bool HasColourIndexes() const { return m_colourShared ? HasPositionIndexes() : !m_colourIndexes.empty(); }
    bool AreNormalIndexesShared() const { return m_normalShared; }
    bool AreColourIndexesShared() const { return m_colourShared; }
    // True when every texture set uses the position index array.
    bool AreTexCoordIndexesShared() const;
    std::span<const uint32_t> GetPositionIndexes() const { return m_positionIndexes; }
    std::span<const uint32_t> GetNormalIndexes() const { return m_normalShared ? m_positionIndexes : m_normalIndexes; }
    std::span<const uint32_t> GetColourIndexes() const { return m_colourShared ? m_positionIndexes : m_colourIndexes; }

    size_t GetTexCoordSetCount() const { return m_texCoordSets.size(); }
    int32_t GetTexCoordSource(size_t set) const { return m_texCoordSets[set].m_source; }
    int32_t GetTexCoordSetNumber(size_t set) const { return m_texCoordSets[set].m_setNumber; }
    std::span<const uint32_t> GetTexCoordIndexes(size_t set) const;

    // The data of the list's streams in the owning Shape; null when absent.
    const float* GetPositionData() const;
    const float* GetNormalData() const;
    const float* GetColourData() const;
    const float* GetTexCoordData(size_t set) const;

    bool IsArraysReady() const { return m_arraysReady; }
    // Whether a draw of the list sets the current colour per vertex (only
    // the immediate-mode draw sends the colour stream).
    bool EmitsColours() const;

    // Every index below its Source's element count, polygon counts adding
    // up to the corners with none under 3 (lines under 2), and whole
    // triangles and lines. False with the reason otherwise.
    bool CheckIndexes(QString& reason) const;

    // Turns a polygon, fan or strip list into a triangle list; true at once
    // for triangles. False, with the list unchanged, for lines, line strips
    // and polygon counts that do not describe the corners.
    bool Triangulate();
    // Every stream uses the position index array; arrays ready.
    void ShareAllIndexes();
    // Position index array of an optimised list: combined vertex ids.
    void ReplacePositionIndexes(std::vector<uint32_t> indexes)
    {
        m_positionIndexes = std::move(indexes);
        TopologyChanged();
    }
    // A new value whenever the mode, the corner count, the position stream
    // or its indexes change; no two states of any lists share one, so a
    // caller can keep what it worked out from the corners until it changes.
    uint64_t GetTopologyStamp() const { return m_topologyStamp; }

    // Adds the unnormalised face normals of the list into the owner's
    // normal data (n floats, three per element).
    void AccumulateNormals(const float* positions, float* normals) const;

    // Index of the nearest triangle the ray hits; -1 for a miss (hit left
    // unchanged) or a list that is not triangles. hit receives the two
    // weights and the distance.
    int32_t PickTriangle(const vec3& origin, const vec3& direction, float hit[3]) const;
    // OBJ "f" lines: corners " p//n" or, with texture sets, " p/t/n" (the
    // first set), each index plus its offset plus 1. Text in the C locale.
    void WriteObjFaces(QIODevice& file, int32_t positionOffset, int32_t normalOffset, int32_t texOffset) const;

    // Drawing; the GL context must be current and the caller sets the vertex
    // (and normal) arrays for lists with arrays ready.
    void DrawPositions() const;
    // textureSets: the set to bind on each texture unit, in unit order.
    void Draw(std::span<const int32_t> textureSets) const;
    void EmitVertex(uint32_t corner, std::span<const int32_t> textureSets) const;

private:
    struct TexCoordSet {
        int32_t m_source = -1;
        int32_t m_setNumber = 0;
        bool m_shared = false;  // uses the position index array
        std::vector<uint32_t> m_indexes;
    };

    bool CheckIndexArray(std::span<const uint32_t> indexes, int32_t source, const char* stream, QString& reason) const;
    void DrawCorners(bool positionsOnly, std::span<const int32_t> textureSets) const;
    void TopologyChanged();

    Shape* m_owner;
    uint32_t m_mode;
    QString m_name;
    uint32_t m_indexCount = 0;
    int32_t m_positionSource = -1;
    int32_t m_normalSource = -1;
    int32_t m_colourSource = -1;
    std::vector<uint32_t> m_positionIndexes;
    std::vector<uint32_t> m_normalIndexes;
    std::vector<uint32_t> m_colourIndexes;
    bool m_normalShared = false;
    bool m_colourShared = false;
    std::vector<TexCoordSet> m_texCoordSets;
    std::vector<int32_t> m_polygonCounts;
    bool m_arraysReady = false;
    uint64_t m_topologyStamp = 0;
};

}  // namespace Tandrel
