/*
 * Keeps vertex data in numbered streams, names three of them by index as positions, normals and
 * colours, and moves the vertices in place. Vector access goes through GetSource and AsVectors, so
 * an unset or unsuitable stream comes out as an empty span and loops over it do nothing. New
 * positions come through the controller map, the pattern map or the bound records, or from a
 * matrix or a factor; of these only UpdateBoundVertices also runs ComputeNormals. A stream has to
 * be added before it can be named, and naming the positions resets the vertex maps.
 */
#include "Ingredient/Shape.h"

#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>
#include <numeric>

namespace Tandrel {

namespace {

constexpr const char* kShapeSource = "Source/Ingredient/Shape";

// Views a stream's floats as vectors without copying: 12 floats in a 3-component stream become 4
// vectors. The cast relies on vec3 being exactly three packed floats, and the span must not
// outlive the Source's data.
std::span<vec3> AsVectors(Source* source)
{
    if (source == nullptr || source->GetComponents() != 3 || source->GetData() == nullptr)
        return {};
    return {reinterpret_cast<vec3*>(source->GetData()), static_cast<size_t>(source->GetCount())};
}

}  // namespace

Shape::Shape()
{
    SetType(kElementTypeShape);
    SetName(QStringLiteral("Shape"));
}

Shape::~Shape() = default;

// Indexes handed out earlier stay valid, since streams are only appended. OptimizeGeometry puts
// new Sources in the same order, so indexes survive it but pointers from GetSource do not.
int32_t Shape::AddSource(std::unique_ptr<Source> source)
{
    m_sources.push_back(std::move(source));
    return static_cast<int32_t>(m_sources.size() - 1);
}

Source* Shape::GetSource(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_sources.size())
        return nullptr;
    return m_sources[static_cast<size_t>(index)].get();
}

void Shape::SetPositionSource(int32_t index)
{
    const Source* source = GetSource(index);
    if (!trAssert(source != nullptr && source->GetComponents() == 3, kShapeSource, __LINE__))
        return;
    // Reached only for a valid stream; a rejected index leaves the previous stream and its maps in
    // force.
    m_positionSource = index;
    const auto count = static_cast<size_t>(source->GetCount());
    // Three vertices get the map 0, 1, 2. Maps filled earlier are overwritten, so custom ones have
    // to be filled after this call.
    m_controllerVertexMap.resize(count);
    std::iota(m_controllerVertexMap.begin(), m_controllerVertexMap.end(), 0u);
    m_patternVertexMap = m_controllerVertexMap;
    m_particlePairs.assign(count, {-1, -1});
}

void Shape::SetNormalSource(int32_t index)
{
    const Source* source = GetSource(index);
    if (trAssert(source != nullptr && source->GetComponents() == 3, kShapeSource, __LINE__))
        m_normalSource = index;
}

void Shape::SetColourSource(int32_t index)
{
    const Source* source = GetSource(index);
    const bool valid = source != nullptr && (source->GetComponents() == 3 || source->GetComponents() == 4);
    if (trAssert(valid, kShapeSource, __LINE__))
        m_colourSource = index;
}

float* Shape::GetPositionData() const
{
    Source* source = GetSource(m_positionSource);
    return source != nullptr ? source->GetData() : nullptr;
}

float* Shape::GetNormalData() const
{
    Source* source = GetSource(m_normalSource);
    return source != nullptr ? source->GetData() : nullptr;
}

std::span<const vec3> Shape::GetPositions() const
{
    return AsVectors(GetSource(m_positionSource));
}

std::span<const vec3> Shape::GetNormals() const
{
    return AsVectors(GetSource(m_normalSource));
}

std::span<vec3> Shape::MutablePositions()
{
    return AsVectors(GetSource(m_positionSource));
}

std::span<vec3> Shape::MutableNormals()
{
    return AsVectors(GetSource(m_normalSource));
}

uint32_t Shape::GetVertexCount() const
{
    return static_cast<uint32_t>(GetPositions().size());
}

IndexedMesh& Shape::AddMesh(uint32_t mode)
{
    return AddMesh(std::make_unique<IndexedMesh>(*this, mode));
}

// The list must have been built with this shape as its owner. The returned reference survives
// later additions, because each list sits behind its own pointer.
IndexedMesh& Shape::AddMesh(std::unique_ptr<IndexedMesh> mesh)
{
    trAssert(&mesh->GetOwner() == this, kShapeSource, __LINE__);
    m_meshes.push_back(std::move(mesh));
    return *m_meshes.back();
}

bool Shape::CheckIndexes(QString& reason) const
{
    const struct {
        int32_t index;
        const char* name;
        int32_t least;
        int32_t most;
    } named[] = {{m_positionSource, "position", 3, 3}, {m_normalSource, "normal", 3, 3}, {m_colourSource, "colour", 3, 4}};
    for (const auto& stream : named) {
        // An unset stream is allowed. A named one must have data and a fitting width: 4 components
        // pass for colours but not for positions.
        if (stream.index < 0)
            continue;
        const Source* source = GetSource(stream.index);
        if (source == nullptr || source->GetComponents() < stream.least || source->GetComponents() > stream.most ||
            source->GetData() == nullptr) {
            reason = QStringLiteral("the %1 stream is missing or has the wrong width").arg(QLatin1String(stream.name));
            return false;
        }
    }
    for (const auto& mesh : m_meshes) {
        if (!mesh->CheckIndexes(reason))
            return false;
    }
    return true;
}

void Shape::ClearNormals()
{
    std::span<vec3> normals = MutableNormals();
    std::fill(normals.begin(), normals.end(), vec3(0.0f, 0.0f, 0.0f));
}

// With clear false, the face normals add to what the stream already holds, so contributions can be
// summed over several calls and normalised in the last.
void Shape::ComputeNormals(bool clear, bool normalize)
{
    if (GetSource(m_positionSource) == nullptr || GetSource(m_normalSource) == nullptr)
        return;
    if (clear)
        ClearNormals();
    const float* positions = GetPositionData();
    float* normals = GetNormalData();
    for (const auto& mesh : m_meshes) {
        // The raw arrays passed on belong to the named streams, so a list that indexes other
        // streams would apply its indexes to the wrong data.
        if (mesh->GetPositionSource() == m_positionSource && mesh->GetNormalSource() == m_normalSource)
            mesh->AccumulateNormals(positions, normals);
    }
    if (normalize)
        NormalizeNormals();
}

void Shape::NormalizeNormals()
{
    const std::span<vec3> normals = MutableNormals();
    // The count is signed because older OpenMP versions accept only signed loop variables. Each
    // pass writes its own element alone, so the threads need no lock.
    const auto count = static_cast<int64_t>(normals.size());
#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < count; ++i)
        normals[static_cast<size_t>(i)].Normalize();
}

void Shape::TransformGeometry(const mat4& matrix)
{
    for (vec3& position : MutablePositions())
        position = matrix.TransformPointProjective(position);
    for (vec3& normal : MutableNormals()) {
        normal = matrix.TransformDirection(normal);
        // A scale in the matrix also changes a normal's length: a factor of 2 would leave a unit
        // normal 2 long.
        normal.Normalize();
    }
}

// Normals stay as they are, since a positive uniform scale does not turn them.
void Shape::ScalePositions(float factor)
{
    for (vec3& position : MutablePositions())
        position *= factor;
}

void Shape::CopyFromMappedVertices(std::span<const vec3> positions, std::span<const vec3> normals)
{
    const std::span<vec3> target = MutablePositions();
    if (target.empty())
        return;
    // Without input normals this span is empty, so the stored normals are kept.
    const std::span<vec3> targetNormals = normals.empty() ? std::span<vec3>() : MutableNormals();
    const auto count = static_cast<int64_t>(std::min(target.size(), m_controllerVertexMap.size()));
    const std::vector<uint32_t>& map = m_controllerVertexMap;
#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < count; ++i) {
        const auto v = static_cast<size_t>(i);
        // Vertices may share a source: the map 0, 1, 1 copies positions[1] to vertices 1 and 2.
        // Only the vertex's own slot is written, which lets the loop run in parallel.
        const uint32_t from = map[v];
        if (from < positions.size())
            target[v] = positions[from];
        if (v < targetNormals.size() && from < normals.size())
            targetNormals[v] = normals[from];
    }
}

void Shape::CopyPositionsFromPattern(const Pattern& pattern)
{
    const std::span<vec3> target = MutablePositions();
    const std::vector<vec3>& source = pattern.GetPositions3D();
    // Vertices beyond the end of a shorter map keep their positions.
    const auto count = static_cast<int64_t>(std::min(target.size(), m_patternVertexMap.size()));
    const std::vector<uint32_t>& map = m_patternVertexMap;
#pragma omp parallel for schedule(static)
    for (int64_t i = 0; i < count; ++i) {
        const auto v = static_cast<size_t>(i);
        if (map[v] < source.size())
            target[v] = source[map[v]];
    }
}

void Shape::UpdateBoundVertices(std::span<Pattern* const> pieces, int32_t side, const float* offsets, bool singleLayer)
{
    const int mode = MapSideToDrawMode(singleLayer, side);
    const std::span<vec3> positions = MutablePositions();
    const std::span<vec3> normals = MutableNormals();
    size_t count = positions.size();
    // In mode 3 the stream holds two layers one after the other: with 10 vertices, record 0 places
    // vertices 0 and 5. An odd count cannot be split this way and is refused.
    const size_t half = count / 2;
    if (mode == 3) {
        if (!trAssert(count % 2 == 0, kShapeSource, __LINE__))
            return;
        count = half;
    }
    // Each pass reads a record and a piece index and writes a position and a normal, so the
    // shortest of the four arrays sets the limit.
    count = std::min({count, normals.size(), m_boundRecords.size(), m_boundPieceIndexes.size()});
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pieceIndex = m_boundPieceIndexes[i];
        const Pattern* piece = pieceIndex < pieces.size() ? pieces[pieceIndex] : nullptr;
        const MatShape* renderShape = piece != nullptr ? piece->GetRenderShape() : nullptr;
        const Shape* pieceShape = renderShape != nullptr ? renderShape->GetShape() : nullptr;
        const std::span<const vec3> pieceNormals = pieceShape != nullptr ? pieceShape->GetNormals() : std::span<const vec3>();
        // A missing piece, or one whose render shape has no normals, ends the whole update.
        // Vertices before it already have their new positions, while the offsets and
        // ComputeNormals are not reached.
        if (!trAssert(!pieceNormals.empty(), kShapeSource, __LINE__))
            return;
        const std::vector<vec3>& piecePositions = piece->GetPositions3D();
        const ShapeBoundRecord& record = m_boundRecords[i];
        vec3 n(0.0f, 0.0f, 0.0f);
        vec3 p(0.0f, 0.0f, 0.0f);
        // Blends the triangle's corners by weight: corners at x = 0, 4 and 8 with weights 0.5,
        // 0.25 and 0.25 give x = 3. The same index picks the render shape's normal and the
        // pattern's 3D position, so both must be numbered alike.
        for (int k = 0; k < 3; ++k) {
            const uint32_t j = record.m_vertices[k];
            if (j < pieceNormals.size())
                n += pieceNormals[j] * record.m_weights[k];
            if (j < piecePositions.size())
                p += piecePositions[j] * record.m_weights[k];
        }
        n.Normalize();
        positions[i] = p;
        normals[i] = mode == 5 ? -n : n;
        if (mode == 3) {
            positions[i + half] = p;
            normals[i + half] = n;
        }
    }
    // Runs over the full stream, both layers included, so offsets needs one entry per vertex and
    // not per record. In mode 5 the reversed normal makes a positive offset push the other way.
    if (offsets != nullptr) {
        for (size_t i = 0; i < positions.size() && i < normals.size(); ++i)
            positions[i] += normals[i] * offsets[i];
    }
    // The interpolated normals have done their work in directing the offsets; face normals of the
    // moved triangles replace them.
    ComputeNormals(true, true);
}

// Also true for a shape without lists, in which case OptimizeGeometry returns at once.
bool Shape::AllListsReady() const
{
    return std::all_of(m_meshes.begin(), m_meshes.end(), [](const auto& mesh) { return mesh->IsArraysReady(); });
}

void Shape::TriangulateAll()
{
    for (const auto& mesh : m_meshes)
        mesh->Triangulate();
}

bool Shape::ToTriangleArrays(Controller* controller, std::vector<vec3>& positions, std::vector<int32_t>& triangles,
                             bool createNormals)
{
    // Comes before any output is touched, so on failure the caller's vectors and the bound
    // controller are unchanged, though lists already triangulated stay that way.
    for (const auto& mesh : m_meshes) {
        if (!mesh->Triangulate())
            return false;
    }
    const std::span<const vec3> source = GetPositions();
    positions.assign(source.begin(), source.end());
    triangles.clear();
    for (const auto& mesh : m_meshes) {
        const std::span<const uint32_t> corners = mesh->GetPositionIndexes();
        // Rounds down to whole triangles: 8 corners give 6.
        const size_t count = std::min<size_t>(corners.size(), mesh->GetIndexCount()) / 3 * 3;
        for (size_t k = 0; k < count; ++k)
            triangles.push_back(static_cast<int32_t>(corners[k]));
    }
    if (createNormals && !source.empty()) {
        auto normals = std::make_unique<Source>(3, static_cast<int32_t>(source.size()));
        // Overwriting the existing Source in place keeps its index and pointers to it valid; a new
        // stream is appended only when no normals are named.
        if (Source* existing = GetSource(m_normalSource))
            *existing = *normals;
        else
            m_normalSource = AddSource(std::move(normals));
        for (const auto& mesh : m_meshes)
            mesh->ShareNormalIndexes(m_normalSource);
    }
    // While a controller is bound, OptimizeGeometry rebuilds the controller vertex map for the
    // vertices it merges.
    m_boundController = controller;
    return true;
}

}  // namespace Tandrel
