/*
 * Turns the arrays of a Geometry into vertex sources and triangle meshes, and later shifts the
 * positions along normals. Both constructors run Build for the sources, then fill in what ties the
 * vertices to other data, then run FinishBuild for the triangle lists and any normals not
 * supplied. That order matters, because the second stage reads the texture flag set by the first.
 * Offsets are stored separately and change nothing until they are applied.
 */
#include "PatternEditor/Drawing/ClothShape.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/StitchShape2D.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr const char* kClothShapeSource = "Source/Ingredient/ClothShape";

// Overwrites the front of target without resizing it. Three source entries on a target of five
// leave the last two as they were, and surplus source entries are dropped.
template <typename T>
void CopyOver(std::vector<T>& target, std::span<const T> source)
{
    std::copy_n(source.begin(), std::min(source.size(), target.size()), target.begin());
}

}  // namespace

ClothShape::ClothShape(const Geometry& geometry, std::span<const uint32_t> controllerVertexMap,
                       std::span<const uint32_t> patternVertexMap,
                       std::span<const std::pair<int32_t, int32_t>> particlePairs, Mesh2D* sourceMesh)
    : m_sourceMesh(sourceMesh)
{
    Build(geometry);
    CopyOver(GetControllerVertexMap(), controllerVertexMap);
    CopyOver(GetPatternVertexMap(), patternVertexMap);
    CopyOver(GetParticlePairs(), particlePairs);
    FinishBuild(geometry);
}

ClothShape::ClothShape(const Geometry& geometry, std::span<const ShapeBoundRecord> boundRecords,
                       std::span<const uint32_t> boundPieceIndexes, Mesh2D* sourceMesh)
    : m_sourceMesh(sourceMesh)
{
    Build(geometry);
    // Without bound records both lists stay untouched, even if piece indexes were passed.
    if (!boundRecords.empty()) {
        GetBoundRecords().assign(boundRecords.begin(), boundRecords.end());
        GetBoundPieceIndexes().assign(boundPieceIndexes.begin(), boundPieceIndexes.end());
    }
    FinishBuild(geometry);
}

void ClothShape::Build(const Geometry& geometry)
{
    const auto count = static_cast<int32_t>(geometry.m_positions.size());
    // Taking front() of an empty span is undefined, so a geometry without positions stops here and
    // gets no sources.
    if (!trAssert(count > 0, kClothShapeSource, __LINE__))
        return;
    SetPositionSource(AddSource(std::make_unique<Source>(3, count, &geometry.m_positions.front().x)));
    // Normals count only when there is one per position. Otherwise the source is created without
    // data and FinishBuild computes the values.
    const bool withNormals = geometry.m_normals.size() == geometry.m_positions.size();
    SetNormalSource(AddSource(std::make_unique<Source>(3, count, withNormals ? &geometry.m_normals.front().x : nullptr)));
    // Two floats per vertex are required: 100 positions need exactly 200 floats, and any other
    // number leaves the shape untextured.
    m_textured = geometry.m_texCoords.size() == 2 * geometry.m_positions.size();
    if (m_textured)
        AddSource(std::make_unique<Source>(2, count, geometry.m_texCoords.data()));
}

void ClothShape::FinishBuild(const Geometry& geometry)
{
    for (const std::vector<uint32_t>& list : geometry.m_lists) {
        AddMesh(std::make_unique<IndexedMesh>(*this, IndexedMesh::kTriangles, list, m_textured));
        m_listCounts.push_back(static_cast<int32_t>(list.size()));
    }
    m_secondListCounts = geometry.m_secondListCounts;
    // The same size test as in Build, made after the lists are added because the normals come from
    // the triangles.
    if (geometry.m_normals.size() != geometry.m_positions.size())
        ComputeNormals(true, true);
}

bool ClothShape::IsBackFaceCulled() const
{
    // With a null source mesh the cast gives null, so the flag alone decides.
    return m_singleSided && dynamic_cast<const CurvedPattern*>(m_sourceMesh) == nullptr;
}

PrintTexture* ClothShape::GetSourcePrintTexture() const
{
    return dynamic_cast<PrintTexture*>(m_sourceMesh);
}

Pattern* ClothShape::GetSourcePattern() const
{
    return dynamic_cast<Pattern*>(m_sourceMesh);
}

StitchShape2D* ClothShape::GetSourceStitchShape() const
{
    return dynamic_cast<StitchShape2D*>(m_sourceMesh);
}

void ClothShape::SetNormalOffsets(std::span<const float> offsets)
{
    m_normalOffsets.assign(offsets.begin(), offsets.end());
}

void ClothShape::ApplyNormalOffsets(std::span<const vec3> normals)
{
    if (!trAssert(!m_normalOffsets.empty(), kClothShapeSource, __LINE__))
        return;
    const std::span<vec3> positions = MutablePositions();
    // The shortest of the three arrays limits the loop, so a size mismatch leaves the remaining
    // positions unmoved. Each iteration writes only its own position, which lets the loop run in
    // parallel without locks.
    const auto count = static_cast<int64_t>(std::min({positions.size(), normals.size(), m_normalOffsets.size()}));
#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < count; ++i) {
        const auto v = static_cast<size_t>(i);
        // The shift adds to the current position, so applying an offset of 2 twice moves the
        // vertex by 4.
        positions[v] += normals[v] * m_normalOffsets[v];
    }
}

}  // namespace Tandrel
