/*
 * Stores a flat triangle mesh and copies, saves, loads, welds and grids it. The counts and the
 * arrays are separate state that can disagree, for instance after the arrays are freed, so loops
 * over triangles or vertices also test the array sizes. Loading goes through temporaries that are
 * moved into the mesh once a half or the whole record has been checked. Welding renumbers vertices
 * and carries the lists that run parallel to them along, and the grid code hands its results to
 * the caller's containers.
 */
#include "PatternEditor/Model/Mesh2D.h"

#include "Cloth/Solver/Voxel.h"
#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>

namespace Tandrel {
namespace {

// The cell edge is 1000 times the tolerance, so two equal vertices seldom fall into different
// cells; a pair that does is not merged.
constexpr float kWeldTolerance = 1e-5f;
constexpr float kWeldCellSize = 0.01f;

// Returns false so that a reader can report the damage and fail in one statement.
bool RefuseMesh(const char* what)
{
    std::fprintf(stderr, "Mesh record: %s; the record is damaged.\n", what);
    return false;
}

bool ReadVec2(FILE* file, vec2& v) { return ReadF32(file, v.x) && ReadF32(file, v.y); }

bool WriteVec2(FILE* file, const vec2& v) { return WriteF32(file, v.x) && WriteF32(file, v.y); }

float Length2(const vec2& a, const vec2& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

}  // namespace

void Mesh2D::Reset()
{
    m_TriangleCount = 0;
    m_VertexCount = 0;
    m_Positions.clear();
    m_Indices.clear();
    m_TextureCoordinates.clear();
    for (vec2& corner : m_CornerTextureCoordinates)
        corner = vec2();
}

void Mesh2D::FreeArrays()
{
    // Clearing alone keeps the capacity; shrink_to_fit asks for the memory back.
    m_Positions.clear();
    m_Positions.shrink_to_fit();
    m_Indices.clear();
    m_Indices.shrink_to_fit();
    m_TextureCoordinates.clear();
    m_TextureCoordinates.shrink_to_fit();
}

// The source must be another mesh, because the lists here are cleared before the source's are
// read.
void Mesh2D::CopyFrom(const Mesh2D& source, const vec2& offset, bool mirror)
{
    m_TriangleCount = source.m_TriangleCount;
    m_Indices.clear();
    if (m_TriangleCount != 0 && !source.m_Indices.empty()) {
        m_Indices = source.m_Indices;
        if (mirror) {
            // Mirroring turns each triangle over, so two corners are swapped to keep its
            // orientation: (0, 1, 2) becomes (0, 2, 1).
            for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
                std::swap(m_Indices[t + 1], m_Indices[t + 2]);
        }
    }
    m_VertexCount = source.m_VertexCount;
    m_Positions.clear();
    if (m_VertexCount == 0 || source.m_Positions.empty())
        return;
    if (!mirror) {
        for (const vec2& p : source.m_Positions)
            m_Positions.push_back(vec2(p.x + offset.x, p.y + offset.y));
        return;
    }
    // The mirror axis runs through the plain mean of the vertices. For x values 0, 0 and 3 the
    // mean is 1, so with an offset of 10 the vertex at 3 lands at 1 + 10 - (3 - 1) = 9.
    float sx = 0.0f;
    float sy = 0.0f;
    for (const vec2& p : source.m_Positions) {
        sx += p.x;
        sy += p.y;
    }
    const float inverse = 1.0f / static_cast<float>(source.m_Positions.size());
    const vec2 c(sx * inverse, sy * inverse);
    for (const vec2& p : source.m_Positions)
        m_Positions.push_back(vec2(c.x + offset.x - (p.x - c.x), c.y + offset.y + (p.y - c.y)));
}

bool Mesh2D::Write(FILE* file) const
{
    trAssert(m_VertexCount == 0 || m_TextureCoordinates.size() >= m_VertexCount, "Source/PatternEditor/Mesh2D",
             __LINE__);
    bool ok = WriteU32(file, m_VertexCount) && WriteU32(file, m_TriangleCount);
    // Entries missing from a short array are written as zeros, here and below, so the record has
    // the length its counts promise and a reader stays in step.
    for (size_t i = 0; i < size_t(m_TriangleCount) * 3; ++i)
        ok = ok && WriteU32(file, i < m_Indices.size() ? m_Indices[i] : 0);
    for (uint32_t i = 0; i < m_VertexCount; ++i)
        ok = ok && WriteVec2(file, i < m_TextureCoordinates.size() ? m_TextureCoordinates[i] : vec2());
    for (const vec2& corner : m_CornerTextureCoordinates)
        ok = ok && WriteVec2(file, corner);
    for (uint32_t i = 0; i < m_VertexCount; ++i)
        ok = ok && WriteVec2(file, i < m_Positions.size() ? m_Positions[i] : vec2());
    return ok;
}

namespace {

// The first half of the record into temporaries: V, T (an index count up to
// version 57) and the indices, each checked against V. The bytes the counts
// promise (both halves) must be left in the file.
bool ReadTriangleHalf(FILE* file, uint32_t version, uint32_t& vertexCount, uint32_t& triangleCount,
                      std::vector<uint32_t>& indices)
{
    uint32_t triangleField = 0;
    if (!ReadU32(file, vertexCount) || !ReadU32(file, triangleField))
        return RefuseMesh("the counts are cut short");
    // An old file with 12 in this field holds 4 triangles.
    triangleCount = version <= 57 ? triangleField / 3 : triangleField;
    // Every vertex needs 16 bytes (texture coordinate and position), every
    // triangle 12, and the corners 32 more.
    const uint64_t needed = uint64_t(vertexCount) * 16 + uint64_t(triangleCount) * 12 + 32;
    // Tested before anything is allocated, so a damaged count cannot ask for huge arrays. The sum
    // is 64-bit because the products can pass 32 bits. 3 vertices and 1 triangle need 48 + 12 + 32
    // = 92 bytes.
    if (needed > BytesLeft(file))
        return RefuseMesh("the counts exceed the file");
    indices.assign(size_t(triangleCount) * 3, 0);
    for (uint32_t& index : indices) {
        if (!ReadU32(file, index))
            return RefuseMesh("the triangles are cut short");
        if (index >= vertexCount)
            return RefuseMesh("a triangle names a vertex past the vertex count");
    }
    return true;
}

// The second half into temporaries: V texture coordinates, the four corner
// coordinates, V positions.
bool ReadVertexHalf(FILE* file, uint32_t vertexCount, std::vector<vec2>& textureCoordinates, vec2 (&corners)[4],
                    std::vector<vec2>& positions)
{
    // Checked again because a split record has other fields between the halves, which the first
    // check did not count.
    if (uint64_t(vertexCount) * 16 + 32 > BytesLeft(file))
        return RefuseMesh("the vertex count exceeds the file");
    textureCoordinates.assign(vertexCount, vec2());
    for (vec2& uv : textureCoordinates) {
        if (!ReadVec2(file, uv))
            return RefuseMesh("the texture coordinates are cut short");
    }
    for (vec2& corner : corners) {
        if (!ReadVec2(file, corner))
            return RefuseMesh("the corner coordinates are cut short");
    }
    positions.assign(vertexCount, vec2());
    for (vec2& p : positions) {
        if (!ReadVec2(file, p))
            return RefuseMesh("the positions are cut short");
    }
    return true;
}

}  // namespace

bool Mesh2D::Read(FILE* file, uint32_t version)
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    std::vector<uint32_t> indices;
    std::vector<vec2> textureCoordinates;
    vec2 corners[4];
    std::vector<vec2> positions;
    // The order matters: the second half needs the vertex count from the first. Members are
    // assigned only after both succeed.
    if (!ReadTriangleHalf(file, version, vertexCount, triangleCount, indices) ||
        !ReadVertexHalf(file, vertexCount, textureCoordinates, corners, positions))
        return false;
    m_VertexCount = vertexCount;
    m_TriangleCount = triangleCount;
    m_Indices = std::move(indices);
    m_TextureCoordinates = std::move(textureCoordinates);
    std::copy(std::begin(corners), std::end(corners), std::begin(m_CornerTextureCoordinates));
    m_Positions = std::move(positions);
    return true;
}

bool Mesh2D::ReadTriangles(FILE* file, uint32_t version)
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    std::vector<uint32_t> indices;
    if (!ReadTriangleHalf(file, version, vertexCount, triangleCount, indices))
        return false;
    m_VertexCount = vertexCount;
    m_TriangleCount = triangleCount;
    m_Indices = std::move(indices);
    // Zeroed until the second half arrives, so the mesh stays whole between
    // the halves.
    m_TextureCoordinates.assign(vertexCount, vec2());
    m_Positions.assign(vertexCount, vec2());
    return true;
}

bool Mesh2D::ReadVertices(FILE* file)
{
    std::vector<vec2> textureCoordinates;
    vec2 corners[4];
    std::vector<vec2> positions;
    // Relies on the vertex count that ReadTriangles left in the mesh, so that call must come
    // first.
    if (!ReadVertexHalf(file, m_VertexCount, textureCoordinates, corners, positions)) {
        // The triangles are already in place over zeroed positions, so a failure here drops them
        // too.
        Reset();
        return false;
    }
    m_TextureCoordinates = std::move(textureCoordinates);
    std::copy(std::begin(corners), std::end(corners), std::begin(m_CornerTextureCoordinates));
    m_Positions = std::move(positions);
    return true;
}

// Numbers the groups of equal vertices in order of their lowest index, then rebuilds each list by
// that table. If vertices 0 and 2 of four are equal, the table is 0, 1, 0, 2 and triangle (2, 1,
// 3) becomes (0, 1, 2). Triangles are never removed, even when two of their corners merge.
void Mesh2D::WeldVertices(std::vector<uint32_t>* perVertex)
{
    const uint32_t v = std::min<uint32_t>(m_VertexCount, static_cast<uint32_t>(m_Positions.size()));
    if (v == 0)
        return;
    // A list shorter than the vertices is left out of the comparison and comes out empty.
    const bool withUv = m_TextureCoordinates.size() >= v;

    Voxel grid;
    grid.Init(static_cast<int32_t>(std::min<uint64_t>(uint64_t(m_TriangleCount) * 2, INT32_MAX)), 10);
    grid.SetCellSize(kWeldCellSize);
    grid.Build2DPoints(std::span<const vec2>(m_Positions.data(), v));

    std::vector<int32_t> remap(v, -1);
    int32_t n = 0;
    for (uint32_t i = 0; i < v; ++i) {
        if (remap[i] >= 0)
            continue;
        remap[i] = n;
        const auto cell = grid.GetCell2D(m_Positions[i]);
        for (uint32_t f : grid.GetCellBucket2D(cell[0], cell[1])) {
            // Lower indices already have their final number; changing one could leave a group
            // without its first vertex.
            if (f < i || f >= v)
                continue;
            // Distances are taken to the group's first vertex, not from neighbour to neighbour, so
            // a chain of close vertices does not collapse into one.
            if (Length2(m_Positions[i], m_Positions[f]) >= kWeldTolerance)
                continue;
            if (withUv && Length2(m_TextureCoordinates[i], m_TextureCoordinates[f]) >= kWeldTolerance)
                continue;
            remap[f] = n;
        }
        ++n;
    }

    const auto count = static_cast<size_t>(n);
    std::vector<vec2> positions(count);
    std::vector<vec2> textureCoordinates(withUv ? count : 0);
    for (uint32_t i = 0; i < v; ++i) {
        // The mesh is still unchanged at this point, so leaving here keeps the old vertices and
        // indices together.
        if (!trAssert(remap[i] >= 0, "Source/PatternEditor/Mesh2D", __LINE__))
            return;
        // Merged vertices write to the same slot in index order, so the last one's values remain;
        // bindings and the per-vertex list follow the same rule.
        positions[size_t(remap[i])] = m_Positions[i];
        if (withUv)
            textureCoordinates[size_t(remap[i])] = m_TextureCoordinates[i];
    }
    for (uint32_t& index : m_Indices) {
        if (index < v)
            index = static_cast<uint32_t>(remap[index]);
    }
    if (!m_Bindings.empty()) {
        std::vector<MeshVertexBinding> bindings(count);
        for (uint32_t i = 0; i < v && i < m_Bindings.size(); ++i)
            bindings[size_t(remap[i])] = m_Bindings[i];
        m_Bindings = std::move(bindings);
    }
    if (perVertex != nullptr) {
        // Resized to the new vertex count; a slot that no old value reaches stays 0.
        std::vector<uint32_t> values(count);
        for (uint32_t i = 0; i < v && i < perVertex->size(); ++i)
            values[size_t(remap[i])] = (*perVertex)[i];
        *perVertex = std::move(values);
    }
    m_VertexCount = static_cast<uint32_t>(count);
    m_Positions = std::move(positions);
    m_TextureCoordinates = std::move(textureCoordinates);
}

void Mesh2D::BuildTriangleVoxel(std::vector<vec2>& positions, std::vector<TriangleBox2D>& boxes,
                                Voxel& voxel) const
{
    // With no vertices the caller's containers are left as they were, not emptied.
    if (m_VertexCount == 0)
        return;
    boxes.clear();
    voxel.Clear();
    voxel.Init(static_cast<int32_t>(std::min<uint64_t>(uint64_t(m_TriangleCount) * 2, INT32_MAX)), 10);
    // Appended without clearing, unlike the boxes. Box corners count from the start of this list,
    // so the caller must pass it empty.
    positions.insert(positions.end(), m_Positions.begin(), m_Positions.end());
    for (uint32_t t = 0; t < m_TriangleCount && size_t(t) * 3 + 2 < m_Indices.size(); ++t) {
        TriangleBox2D box;
        box.m_Triangle = t;
        for (int k = 0; k < 3; ++k)
            box.m_Corners[k] = m_Indices[size_t(t) * 3 + size_t(k)];
        boxes.push_back(box);
    }
    // The boxes must be filled in and the cell size set before the grid is built from them.
    voxel.SetCellSize(ComputeTriangleBoxes(positions, boxes));
    voxel.Build2DBoxes(boxes);
}

// Needs the corner indices already set in each box. A lone triangle (0,0), (4,0), (0,2) gets the
// box -1 to 5 by -1 to 3, so the sum is 6 + 4 = 10 and the result 10 / 2 = 5.
float Mesh2D::ComputeTriangleBoxes(const std::vector<vec2>& positions, std::vector<TriangleBox2D>& boxes) const
{
    float sum = 0.0f;
    for (TriangleBox2D& box : boxes) {
        float minX = FLT_MAX;
        float minY = FLT_MAX;
        float maxX = -FLT_MAX;
        float maxY = -FLT_MAX;
        for (uint32_t corner : box.m_Corners) {
            if (corner >= positions.size())
                continue;
            const vec2& p = positions[corner];
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        box.m_MinX = minX - 1.0f;
        box.m_MinY = minY - 1.0f;
        box.m_MaxX = maxX + 1.0f;
        box.m_MaxY = maxY + 1.0f;
        box.m_Extra = 0.0f;
        sum += (box.m_MaxX - box.m_MinX) + (box.m_MaxY - box.m_MinY);
    }
    // Avoids dividing by zero for a mesh without triangles.
    if (m_TriangleCount == 0)
        return 0.0f;
    return sum / (2.0f * static_cast<float>(m_TriangleCount));
}

}  // namespace Tandrel
