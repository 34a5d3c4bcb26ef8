/*
 * Keeps one list of primitives of a Shape as corner indexes into the owner's data streams, and
 * checks, triangulates, picks and exports it. Normals, colours and texture coordinates each have
 * an index array of their own or share the position indexes, so one corner number leads to its
 * element in every stream. The corner count must be set before the setters that copy raw arrays,
 * since they read that many numbers. The setters store what they get; CheckIndexes is what
 * compares sizes and ranges with the streams. Picking needs a triangle list, which Triangulate
 * makes from polygons, fans and strips.
 */
#include "Ingredient/IndexedMesh.h"

#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <limits>

namespace Tandrel {

namespace {

constexpr const char* kIndexedMeshSource = "Source/Ingredient/IndexedMesh";

// Without an array every corner gets index 0, so the result has count entries either way. A given
// array must hold at least count numbers.
std::vector<uint32_t> CopyIndexes(const uint32_t* indexes, uint32_t count)
{
    if (indexes == nullptr)
        return std::vector<uint32_t>(count, 0u);
    return std::vector<uint32_t>(indexes, indexes + count);
}

// The corner pattern that turns a polygon, fan or strip list into triangles;
// empty when the list cannot be turned.
bool TriangleCorners(uint32_t mode, uint32_t corners, const std::vector<int32_t>& counts,
                     std::vector<uint32_t>& pattern)
{
    // The pattern holds corner numbers, not index values, so one pattern can rearrange every
    // stream of the list.
    pattern.clear();
    switch (mode) {
    // Each polygon is cut as a fan from its first corner, which keeps its winding. Counts {4, 3}
    // with 7 corners give (0,1,2), (0,2,3) and (4,5,6). This fills the polygon properly only when
    // it is convex or at least visible as a whole from that corner.
    case IndexedMesh::kPolygon: {
        uint64_t offset = 0;
        for (const int32_t count : counts) {
            // The 64-bit sum cannot wrap, so a huge count is refused instead of passing as a small
            // one. Triangles of earlier polygons may already be in the pattern by then, so callers
            // must go by the result and not by the pattern.
            if (count < 3 || offset + static_cast<uint64_t>(count) > corners)
                return false;
            const auto o = static_cast<uint32_t>(offset);
            for (int32_t k = 0; k + 2 < count; ++k)
                pattern.insert(pattern.end(), {o, o + k + 1, o + k + 2});
            offset += static_cast<uint64_t>(count);
        }
        // Corners that no polygon claims also make the list unusable.
        return offset == corners;
    }
    case IndexedMesh::kTriangleFan:
        for (uint32_t i = 0; i + 2 < corners; ++i)
            pattern.insert(pattern.end(), {0u, i + 1, i + 2});
        return true;
    // Every second triangle of a strip runs the other way round, so its first two corners are
    // swapped to give all the same winding: 4 corners become (0,1,2) and (2,1,3). Fewer than three
    // corners give an empty pattern and still succeed.
    case IndexedMesh::kTriangleStrip:
        for (uint32_t i = 0; i + 2 < corners; ++i) {
            if (i % 2 == 0)
                pattern.insert(pattern.end(), {i, i + 1, i + 2});
            else
                pattern.insert(pattern.end(), {i + 1, i, i + 2});
        }
        return true;
    default:
        return false;
    }
}

// Each entry of the pattern picks a corner of the old array: {7,8,9,5} with (0,1,2) and (0,2,3)
// becomes {7,8,9,7,9,5}. Nothing is checked here, so the old array must reach the highest corner
// in the pattern; Triangulate makes sure of that first.
std::vector<uint32_t> Remap(const std::vector<uint32_t>& old, const std::vector<uint32_t>& pattern)
{
    std::vector<uint32_t> remapped(pattern.size());
    for (size_t k = 0; k < pattern.size(); ++k)
        remapped[k] = old[pattern[k]];
    return remapped;
}

// Adds the face normal of the first three corners to the normals of all cornerCount corners. The
// cross product is left unnormalised, so its length is twice the area of that triangle and larger
// faces weigh more: (0,0,0), (2,0,0), (0,2,0) add (0,0,4).
void AddCross(const float* positions, uint32_t positionCount, float* normals, uint32_t normalCount,
              const uint32_t* p, const uint32_t* n, uint32_t cornerCount)
{
    // Without three usable positions there is no normal, so the whole face is skipped. A bad
    // normal index further down skips just its own corner.
    if (p[0] >= positionCount || p[1] >= positionCount || p[2] >= positionCount)
        return;
    const float* a = positions + 3 * static_cast<size_t>(p[0]);
    const float* b = positions + 3 * static_cast<size_t>(p[1]);
    const float* c = positions + 3 * static_cast<size_t>(p[2]);
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
    for (uint32_t k = 0; k < cornerCount; ++k) {
        if (n[k] >= normalCount)
            continue;
        float* target = normals + 3 * static_cast<size_t>(n[k]);
        target[0] += face[0];
        target[1] += face[1];
        target[2] += face[2];
    }
}

// Writes a corner as " 5/6/7", or " 5//7" without texture; the empty middle field keeps the normal
// in third place. The numbers are 64-bit because offset plus index plus one can exceed 32 bits.
void AppendCorner(QByteArray& line, int64_t position, int64_t texture, int64_t normal, bool textured)
{
    line += ' ';
    line += QByteArray::number(position);
    line += '/';
    if (textured)
        line += QByteArray::number(texture);
    line += '/';
    line += QByteArray::number(normal);
}

}  // namespace

IndexedMesh::IndexedMesh(Shape& owner, uint32_t mode) : m_owner(&owner), m_mode(mode)
{
    TopologyChanged();
}

// Expects the owner's streams in a fixed order: source 0 positions, source 1 normals and, with
// texture, source 2 as texture set 0. All of them use the one index array, so the list counts as
// ready at once.
IndexedMesh::IndexedMesh(Shape& owner, uint32_t mode, std::span<const uint32_t> indexes, bool withTexture)
    : m_owner(&owner), m_mode(mode)
{
    m_indexCount = static_cast<uint32_t>(indexes.size());
    m_positionSource = 0;
    m_positionIndexes.assign(indexes.begin(), indexes.end());
    m_normalSource = 1;
    m_normalShared = true;
    if (withTexture)
        m_texCoordSets.push_back({2, 0, true, {}});
    m_arraysReady = true;
    TopologyChanged();
}

// Gives the list a stamp no other list has had. Setting position indexes and triangulating call
// this; changes to normal, colour or texture indexes leave the stamp alone. The first stamp given
// is 1.
void IndexedMesh::TopologyChanged()
{
    // Shared by every list, so that a list made where another one was
    // freed never takes up its stamps.
    static std::atomic<uint64_t> s_lastStamp{0};
    m_topologyStamp = ++s_lastStamp;
}

QString IndexedMesh::GetPrimitiveName() const
{
    switch (m_mode) {
    case kLines:
        return QStringLiteral("LINE");
    case kLineStrip:
        return QStringLiteral("LINE STRIP");
    case kTriangles:
        return QStringLiteral("TRIANGLE");
    case kTriangleFan:
        return QStringLiteral("TRIANGLE FAN");
    case kPolygon:
        return QStringLiteral("POLYGON");
    default:
        return QStringLiteral("TRIANGLE STRIP");
    }
}

// An incomplete last triangle or line is not counted: 7 corners of a triangle list give 2. For the
// other modes each entry of the polygon counts is one primitive, so a whole strip counts as one.
uint32_t IndexedMesh::GetPrimitiveCount() const
{
    if (m_mode == kTriangles)
        return m_indexCount / 3;
    if (m_mode == kLines)
        return m_indexCount / 2;
    return static_cast<uint32_t>(m_polygonCounts.size());
}

void IndexedMesh::SetPositionIndexes(int32_t source, const uint32_t* indexes)
{
    // The corner count tells CopyIndexes how many numbers to read, so it has to be set by now.
    trAssert(m_indexCount != 0, kIndexedMeshSource, __LINE__);
    // Every negative source number is stored as -1, the single value for "no stream".
    m_positionSource = source < 0 ? -1 : source;
    m_positionIndexes = CopyIndexes(indexes, m_indexCount);
    TopologyChanged();
}

// Takes the array over as it is. Its length is not compared with the corner count here;
// CheckIndexes reports a difference.
void IndexedMesh::SetPositionIndexes(int32_t source, std::vector<uint32_t> indexes)
{
    trAssert(m_indexCount != 0, kIndexedMeshSource, __LINE__);
    m_positionSource = source < 0 ? -1 : source;
    m_positionIndexes = std::move(indexes);
    TopologyChanged();
}

void IndexedMesh::SetNormalIndexes(int32_t source, const uint32_t* indexes)
{
    trAssert(m_indexCount != 0, kIndexedMeshSource, __LINE__);
    m_normalSource = source < 0 ? -1 : source;
    m_normalIndexes = CopyIndexes(indexes, m_indexCount);
    // An array of its own ends any sharing made earlier by ShareNormalIndexes.
    m_normalShared = false;
}

// Needs no corner count, since nothing is copied. The list's own array is emptied, as the flag now
// sends readers to the position indexes.
void IndexedMesh::ShareNormalIndexes(int32_t source)
{
    m_normalSource = source < 0 ? -1 : source;
    m_normalIndexes.clear();
    m_normalShared = true;
}

void IndexedMesh::SetColourIndexes(int32_t source, const uint32_t* indexes)
{
    trAssert(m_indexCount != 0, kIndexedMeshSource, __LINE__);
    m_colourSource = source < 0 ? -1 : source;
    m_colourIndexes = CopyIndexes(indexes, m_indexCount);
    m_colourShared = false;
}

void IndexedMesh::ShareColourIndexes(int32_t source)
{
    m_colourSource = source < 0 ? -1 : source;
    m_colourIndexes.clear();
    m_colourShared = true;
}

void IndexedMesh::AddTexCoordSet(int32_t source, int32_t setNumber, const uint32_t* indexes)
{
    trAssert(m_indexCount != 0, kIndexedMeshSource, __LINE__);
    // The conversion changes the owner's stream itself, so other lists that name the same source
    // see it too. A number without a stream is still recorded, and CheckIndexes then refuses it.
    if (Source* data = m_owner->GetSource(source))
        data->ConvertTo2D();
    m_texCoordSets.push_back({source < 0 ? -1 : source, setNumber, false, CopyIndexes(indexes, m_indexCount)});
}

// The array is taken over unchecked and always becomes set number 0.
void IndexedMesh::AddTexCoordSet(int32_t source, std::vector<uint32_t> indexes)
{
    if (Source* data = m_owner->GetSource(source))
        data->ConvertTo2D();
    m_texCoordSets.push_back({source < 0 ? -1 : source, 0, false, std::move(indexes)});
}

void IndexedMesh::ShareTexCoordIndexes(int32_t source, int32_t setNumber)
{
    m_texCoordSets.push_back({source < 0 ? -1 : source, setNumber, true, {}});
}

// A list without texture sets answers false; all_of alone would say true for it.
bool IndexedMesh::AreTexCoordIndexesShared() const
{
    return !m_texCoordSets.empty() &&
           std::all_of(m_texCoordSets.begin(), m_texCoordSets.end(), [](const TexCoordSet& set) { return set.m_shared; });
}

// The set number must be below the number of sets; it is not checked here, unlike in
// GetTexCoordData. The span points into the list's own arrays, so it is no longer valid once those
// are replaced, as Triangulate does.
std::span<const uint32_t> IndexedMesh::GetTexCoordIndexes(size_t set) const
{
    const TexCoordSet& texCoords = m_texCoordSets[set];
    return texCoords.m_shared ? std::span<const uint32_t>(m_positionIndexes) : std::span<const uint32_t>(texCoords.m_indexes);
}

// The pointer belongs to the owner's Source; null when the list names no stream.
const float* IndexedMesh::GetPositionData() const
{
    const Source* source = m_owner->GetSource(m_positionSource);
    return source != nullptr ? source->GetData() : nullptr;
}

const float* IndexedMesh::GetNormalData() const
{
    const Source* source = m_owner->GetSource(m_normalSource);
    return source != nullptr ? source->GetData() : nullptr;
}

const float* IndexedMesh::GetColourData() const
{
    const Source* source = m_owner->GetSource(m_colourSource);
    return source != nullptr ? source->GetData() : nullptr;
}

const float* IndexedMesh::GetTexCoordData(size_t set) const
{
    if (set >= m_texCoordSets.size())
        return nullptr;
    const Source* source = m_owner->GetSource(m_texCoordSets[set].m_source);
    return source != nullptr ? source->GetData() : nullptr;
}

bool IndexedMesh::CheckIndexArray(std::span<const uint32_t> indexes, int32_t source, const char* stream,
                                  QString& reason) const
{
    // An empty list passes before its stream is looked up, so it need not name one.
    if (indexes.empty() && m_indexCount == 0)
        return true;
    if (indexes.size() != m_indexCount) {
        reason = QStringLiteral("%1 indexes of list \"%2\": %3 for %4 corners")
                     .arg(QLatin1String(stream), m_name)
                     .arg(indexes.size())
                     .arg(m_indexCount);
        return false;
    }
    const Source* data = m_owner->GetSource(source);
    if (data == nullptr) {
        reason = QStringLiteral("%1 indexes of list \"%2\" name no data stream").arg(QLatin1String(stream), m_name);
        return false;
    }
    const auto count = static_cast<uint32_t>(data->GetCount());
    // Indexes count from 0, so a stream of 4 elements takes 0 to 3, and 4 is the first one
    // refused.
    const auto bad = std::find_if(indexes.begin(), indexes.end(), [count](uint32_t index) { return index >= count; });
    if (bad != indexes.end()) {
        reason = QStringLiteral("%1 index %2 of list \"%3\" is not below the %4 elements of its stream")
                     .arg(QLatin1String(stream))
                     .arg(*bad)
                     .arg(m_name)
                     .arg(count);
        return false;
    }
    return true;
}

// Stops at the first problem and describes it in reason, which is left untouched when all is well.
bool IndexedMesh::CheckIndexes(QString& reason) const
{
    if (m_indexCount > 0 && m_positionIndexes.empty()) {
        reason = QStringLiteral("list \"%1\" has corners but no position indexes").arg(m_name);
        return false;
    }
    if (!CheckIndexArray(m_positionIndexes, m_positionSource, "position", reason))
        return false;
    if (HasNormalIndexes() && !CheckIndexArray(GetNormalIndexes(), m_normalSource, "normal", reason))
        return false;
    if (HasColourIndexes() && !CheckIndexArray(GetColourIndexes(), m_colourSource, "colour", reason))
        return false;
    // Shared sets are checked as well: a position index of 10 may fit the positions and still be
    // too high for a texture stream of 8 elements.
    for (size_t set = 0; set < m_texCoordSets.size(); ++set) {
        if (!CheckIndexArray(GetTexCoordIndexes(set), m_texCoordSets[set].m_source, "texture coordinate", reason))
            return false;
    }
    // These two modes have primitives of a fixed size and do not use the polygon counts, so they
    // return before those are looked at. For triangles, 8 corners are refused because 2 are left
    // over.
    if (m_mode == kTriangles || m_mode == kLines) {
        const uint32_t corners = m_mode == kTriangles ? 3 : 2;
        if (m_indexCount % corners != 0) {
            reason = QStringLiteral("list \"%1\" holds %2 corners, not whole %3s")
                         .arg(m_name)
                         .arg(m_indexCount)
                         .arg(m_mode == kTriangles ? QStringLiteral("triangle") : QStringLiteral("line"));
            return false;
        }
        return true;
    }
    // The shortest line strip has two corners, every other primitive here three. A negative count
    // fails this test too, so the cast to unsigned below is only made with positive values.
    const int32_t least = m_mode == kLineStrip ? 2 : 3;
    uint64_t sum = 0;
    for (const int32_t count : m_polygonCounts) {
        if (count < least) {
            reason = QStringLiteral("list \"%1\" has a polygon of %2 corners").arg(m_name).arg(count);
            return false;
        }
        sum += static_cast<uint64_t>(count);
    }
    // The polygons must cover the corners exactly: counts {4, 3} need 7. A smaller sum would leave
    // corners unused, a larger one would lead readers past the arrays.
    if (sum != m_indexCount) {
        reason = QStringLiteral("polygon counts of list \"%1\" add up to %2, not its %3 corners")
                     .arg(m_name)
                     .arg(sum)
                     .arg(m_indexCount);
        return false;
    }
    return true;
}

// Turns the list into plain triangles, or returns false and leaves it exactly as it was, because
// every test comes before the first change. A list of lines or line strips is refused.
bool IndexedMesh::Triangulate()
{
    if (m_mode == kTriangles)
        return true;
    std::vector<uint32_t> pattern;
    if (!TriangleCorners(m_mode, m_indexCount, m_polygonCounts, pattern))
        return false;
    // Remap reads up to the last corner without checking, so each array that will be remapped must
    // cover the corner count. Shared streams and empty normal or colour arrays are left out, as
    // they are not remapped.
    const bool complete = m_positionIndexes.size() >= m_indexCount &&
                          (m_normalShared || m_normalIndexes.empty() || m_normalIndexes.size() >= m_indexCount) &&
                          (m_colourShared || m_colourIndexes.empty() || m_colourIndexes.size() >= m_indexCount) &&
                          std::all_of(m_texCoordSets.begin(), m_texCoordSets.end(), [this](const TexCoordSet& set) {
                              return set.m_shared || set.m_indexes.size() >= m_indexCount;
                          });
    if (!complete)
        return false;
    // Streams that share the position indexes follow this change by themselves. Remapping them as
    // well would be wrong, since they have no numbers of their own.
    m_positionIndexes = Remap(m_positionIndexes, pattern);
    if (!m_normalShared && !m_normalIndexes.empty())
        m_normalIndexes = Remap(m_normalIndexes, pattern);
    if (!m_colourShared && !m_colourIndexes.empty())
        m_colourIndexes = Remap(m_colourIndexes, pattern);
    for (TexCoordSet& set : m_texCoordSets) {
        if (!set.m_shared)
            set.m_indexes = Remap(set.m_indexes, pattern);
    }
    // Set only after the remapping, since the old count described the old arrays. A quad and a
    // triangle go from 7 corners to 9.
    m_indexCount = static_cast<uint32_t>(pattern.size());
    m_mode = kTriangles;
    TopologyChanged();
    return true;
}

// Drops the separate index arrays without converting anything. It is right only when the owner's
// streams are already arranged so that one index picks matching position, normal, colour and
// texture elements. Normals or colours the list did not have are not added.
void IndexedMesh::ShareAllIndexes()
{
    if (HasNormalIndexes()) {
        m_normalIndexes.clear();
        m_normalShared = true;
    }
    if (HasColourIndexes()) {
        m_colourIndexes.clear();
        m_colourShared = true;
    }
    for (TexCoordSet& set : m_texCoordSets) {
        set.m_indexes.clear();
        set.m_shared = true;
    }
    m_arraysReady = true;
}

// Adds to the normals array and neither clears nor normalises it, so several lists can add to the
// same one. The caller starts from zeros and normalises at the end. Both arrays need three floats
// for each element of the matching Source, as its count is the limit for the indexes.
void IndexedMesh::AccumulateNormals(const float* positions, float* normals) const
{
    if (positions == nullptr || normals == nullptr || !HasPositionIndexes() || !HasNormalIndexes())
        return;
    const Source* positionSource = m_owner->GetSource(m_positionSource);
    const Source* normalSource = m_owner->GetSource(m_normalSource);
    const auto positionCount = static_cast<uint32_t>(positionSource->GetCount());
    const auto normalCount = static_cast<uint32_t>(normalSource->GetCount());
    const std::span<const uint32_t> p = GetPositionIndexes();
    const std::span<const uint32_t> n = GetNormalIndexes();
    // The shortest of the three bounds the walk, so an incomplete index array is not read past its
    // end.
    const auto corners = static_cast<uint32_t>(std::min({static_cast<size_t>(m_indexCount), p.size(), n.size()}));
    if (m_mode == kTriangles) {
        for (uint32_t k = 0; k + 2 < corners; k += 3)
            AddCross(positions, positionCount, normals, normalCount, &p[k], &n[k], 3);
        return;
    }
    // Lines have no face to take a normal from.
    if (m_mode != kPolygon && m_mode != kTriangleFan && m_mode != kTriangleStrip)
        return;
    uint64_t offset = 0;
    for (const int32_t count : m_polygonCounts) {
        // A count that does not fit ends the walk, because the start of every later polygon
        // depends on it. What earlier polygons added stays.
        if (count < 0 || offset + static_cast<uint64_t>(count) > corners)
            return;
        // Shorter entries add no normal, but the offset still moves past their corners.
        if (count > 2) {
            const auto o = static_cast<size_t>(offset);
            AddCross(positions, positionCount, normals, normalCount, &p[o], &n[o], static_cast<uint32_t>(count));
        }
        offset += static_cast<uint64_t>(count);
    }
}

// Tests every triangle and returns the number of the nearest one hit, whose corners are 3k to 3k +
// 2; of equally near ones the first wins. Without a hit, or for a list that is not triangles, it
// returns -1 and leaves hit as it was.
int32_t IndexedMesh::PickTriangle(const vec3& origin, const vec3& direction, float hit[3]) const
{
    if (m_mode != kTriangles)
        return -1;
    const std::span<const vec3> vertices = m_owner->GetPositions();
    // The span ends at the corner count or at the end of the array, whichever comes first, and the
    // division below drops an incomplete last triangle.
    const std::span<const uint32_t> indexes(m_positionIndexes.data(), std::min<size_t>(m_positionIndexes.size(), m_indexCount));
    float best = std::numeric_limits<float>::max();
    int32_t picked = -1;
    for (uint32_t k = 0; k < indexes.size() / 3; ++k) {
        float s = 0.0f;
        float t = 0.0f;
        float distance = 0.0f;
        if (IntersectRayMeshTriangle(vertices, indexes, k, origin, direction, s, t, distance) && distance < best) {
            best = distance;
            picked = static_cast<int32_t>(k);
            hit[0] = s;
            hit[1] = t;
            hit[2] = distance;
        }
    }
    return picked;
}

// Writes the faces in OBJ form, where numbers start at 1 and run on through the whole file. The
// offsets are the elements written before this list: with 8 positions ahead, index 0 becomes 9.
// Only the first texture set is written.
void IndexedMesh::WriteObjFaces(QIODevice& file, int32_t positionOffset, int32_t normalOffset, int32_t texOffset) const
{
    const std::span<const uint32_t> p = GetPositionIndexes();
    const std::span<const uint32_t> n = GetNormalIndexes();
    const bool textured = !m_texCoordSets.empty();
    const std::span<const uint32_t> t = textured ? GetTexCoordIndexes(0) : std::span<const uint32_t>();
    const size_t corners = std::min({static_cast<size_t>(m_indexCount), p.size(), n.size()});
    // A list without normal indexes writes nothing, and neither does one whose texture indexes are
    // too short, so no half-filled face gets into the file.
    if (corners == 0 || (textured && t.size() < corners))
        return;
    // Takes corner numbers, not index values; each stream then looks up its own index for that
    // corner.
    const auto face = [&](std::initializer_list<size_t> cornersOfFace) {
        QByteArray line("f");
        for (const size_t c : cornersOfFace) {
            AppendCorner(line, int64_t{positionOffset} + p[c] + 1, textured ? int64_t{texOffset} + t[c] + 1 : 0,
                         int64_t{normalOffset} + n[c] + 1, textured);
        }
        line += '\n';
        file.write(line);
    };
    switch (m_mode) {
    case kTriangles:
        for (size_t k = 0; k + 2 < corners; k += 3)
            face({k, k + 1, k + 2});
        break;
    case kLines:
        for (size_t k = 0; k + 1 < corners; k += 2)
            face({k, k + 1});
        break;
    // A polygon stays whole, as one line with all its corners. The line is built here because the
    // helper above takes a list whose length is fixed in the source.
    case kPolygon: {
        size_t offset = 0;
        for (const int32_t count : m_polygonCounts) {
            // This leaves the loop only; the polygons written so far remain in the file.
            if (count < 0 || offset + static_cast<size_t>(count) > corners)
                break;
            QByteArray line("f");
            for (size_t c = offset; c < offset + static_cast<size_t>(count); ++c)
                AppendCorner(line, int64_t{positionOffset} + p[c] + 1, textured ? int64_t{texOffset} + t[c] + 1 : 0,
                             int64_t{normalOffset} + n[c] + 1, textured);
            line += '\n';
            file.write(line);
            offset += static_cast<size_t>(count);
        }
        break;
    }
    case kLineStrip:
        for (size_t i = 0; i + 1 < corners; ++i)
            face({i, i + 1});
        break;
    case kTriangleFan:
        for (size_t i = 0; i + 2 < corners; ++i)
            face({0, i + 1, i + 2});
        break;
    // Odd triangles swap their last two corners, so the second one is (1,3,2). That is the same
    // winding as the (2,1,3) Triangulate makes, just started from another corner.
    default:
        for (size_t i = 0; i + 2 < corners; ++i) {
            if (i % 2 == 0)
                face({i, i + 1, i + 2});
            else
                face({i, i + 2, i + 1});
        }
        break;
    }
}

}  // namespace Tandrel
