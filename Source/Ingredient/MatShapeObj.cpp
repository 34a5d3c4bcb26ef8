// The OBJ text of a render shape: the lines the scene exporters write for it.
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/RecordIO.h"
#include "Common/Units.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"

#include <QFileDevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tandrel {

namespace {

// Printf into the device; false when the device took less than the line.
template <typename... Args>
bool WriteObjLine(QIODevice& file, const char* format, Args... args)
{
    // Runs the format twice: the first pass only measures, the second fills a string of exactly
    // that size, so a long group or material name is never cut.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0)
        return false;
    // The extra byte is for the terminator snprintf writes; it is not sent to the device. "g
    // Shape\n" measures 8, the string holds 9 and 8 go out.
    std::string line(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, args...);
    return file.write(line.data(), length) == length;
}

// One line of numbers, formatted with std::to_chars, which gives the text of
// printf's "%f" (six decimals) and "%d" in the C locale without parsing a
// format, and handed to the device whole.
class ObjNumberLine {
public:
    // tag: "v", "vn", "vt", "f" or "s".
    explicit ObjNumberLine(std::string_view tag) { m_end = std::copy(tag.begin(), tag.end(), m_end); }
    // Puts a space before the number, so the tag needs none after it: "vt" followed by 1.5 gives
    // "vt 1.500000". to_chars writes no terminator, and m_end alone marks where the text stops.
    ObjNumberLine& Fixed(float value)
    {
        *m_end++ = ' ';
        m_end = std::to_chars(m_end, m_text.data() + m_text.size(), static_cast<double>(value),
                              std::chars_format::fixed, 6)
                    .ptr;
        return *this;
    }
    // The caller picks the separator, so one method serves plain numbers and face corners: 7 after
    // a space, then 9 and 7 after slashes, gives " 7/9/7".
    ObjNumberLine& Integer(int64_t value, char before)
    {
        *m_end++ = before;
        m_end = std::to_chars(m_end, m_text.data() + m_text.size(), value).ptr;
        return *this;
    }
    // Call it once and last: the newline goes into the same buffer, so a further number would land
    // behind it.
    bool WriteTo(QIODevice& file)
    {
        *m_end++ = '\n';
        const auto length = static_cast<qint64>(m_end - m_text.data());
        return file.write(m_text.data(), length) == length;
    }

private:
    // The longest line: a tag and three "%f" numbers of a float (at most
    // 47 characters each) or three corners of three 64-bit numbers. Only
    // what was written is read.
    std::array<char, 256> m_text;
    // Set before the constructor body runs, which copies the tag through it. It points into this
    // object's own array, so a line is built and written in place and must not be copied.
    char* m_end = m_text.data();
};

bool WriteObjFloats(QIODevice& file, std::string_view tag, const vec3& v)
{
    return ObjNumberLine(tag).Fixed(v.x).Fixed(v.y).Fixed(v.z).WriteTo(file);
}

// The entries of a map of the exporter keyed by (piece, vertex) for one
// piece, indexed by vertex; missing where the map has none. The map holds a
// piece's vertices together and in order: one walk instead of a search per
// vertex.
template <typename Out, typename T>
std::vector<Out> PieceEntries(const std::map<MatShape::ObjVertexKey, T>& map, int32_t key, Out missing)
{
    // Keys sort by piece first and vertex second, so the range from (key, 0) up to (key + 1, 0)
    // holds this piece's entries and no others.
    const auto first = map.lower_bound({key, 0});
    const auto last = map.lower_bound({key + 1, 0});
    if (first == last)
        return {};
    // Sized by the highest vertex present, not by the piece's vertex count. Entries for vertices 2
    // and 5 give six elements, with 0, 1, 3 and 4 set to missing. Callers must therefore check an
    // index against the size before reading.
    std::vector<Out> out(static_cast<size_t>(std::prev(last)->first.second) + 1, missing);
    for (auto it = first; it != last; ++it)
        out[it->first.second] = static_cast<Out>(it->second);
    return out;
}

vec3 MapAxes(const vec3& v, const MatShape::ObjAxes& axes)
{
    return {GetAxisComponent(axes.axis[0], v, axes.negate[0]), GetAxisComponent(axes.axis[1], v, axes.negate[1]),
            GetAxisComponent(axes.axis[2], v, axes.negate[2])};
}

// Only a QFileDevice has an error state to ask for; with another kind of device, such as a memory
// buffer, the cast gives null and this reports no failure.
bool DeviceFailed(const QIODevice& file)
{
    const auto* device = qobject_cast<const QFileDevice*>(&file);
    return device != nullptr && device->error() != QFileDevice::NoError;
}

}  // namespace

// A shape bound to a controller is written with its positions as they stand; otherwise the
// parent's world matrix places it, or identity without such a parent. m_shape is dereferenced at
// once, so callers test it for null first.
mat4 MatShape::GetObjPlacement() const
{
    if (m_shape->GetBoundController() != nullptr)
        return mat4::Identity();
    const auto* parent = dynamic_cast<const Transformer3D*>(GetParent());
    return parent != nullptr ? parent->GetWorldMatrix() : mat4::Identity();
}

// Returns the number of "v" lines, 0 when there is nothing to write and -1 when the device refused
// a line. Each point is placed first, then mapped to the output axes and scaled last.
int64_t MatShape::WriteObjVertices(QIODevice& file, float scale, const ObjAxes& axes) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return 0;
    const float* positions = m_shape->GetPositionData();
    if (positions == nullptr)
        return 0;
    const mat4 placement = GetObjPlacement();
    const float* normals = m_shape->GetNormalData();
    // The first mesh decides for the whole shape, because the vertices belong to the shape and are
    // not split by mesh.
    const bool overlay = dynamic_cast<const PrintOverlayMatMesh*>(m_meshes.front().get()) != nullptr;
    const uint32_t count = m_shape->GetVertexCount();
    for (uint32_t i = 0; i < count; ++i) {
        vec3 p = placement.TransformPoint(vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]));
        // The shift happens before scaling, so it shrinks or grows with the model: at a scale of
        // 0.1 it measures 0.01 in the file. The normal is read with the vertex index.
        if (overlay && normals != nullptr)
            p = p + vec3(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]) * 0.1f;
        if (!WriteObjFloats(file, "v", MapAxes(p, axes) * scale))
            return -1;
    }
    return count;
}

// Returns the size of the normal stream, which need not equal the vertex count, or -1 on a failed
// write. No scale is taken, since the normals are brought to unit length.
int64_t MatShape::WriteObjNormals(QIODevice& file, const ObjAxes& axes) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return 0;
    const Source* source = m_shape->GetSource(m_shape->GetNormalSource());
    if (source == nullptr || source->GetComponents() != 3)
        return 0;
    // Normals follow the inverse transpose of the placement.
    const mat4 inverse = GetObjPlacement().Inverse();
    const std::span<const float> values = source->GetValues();
    const int64_t count = source->GetCount();
    for (int64_t i = 0; i < count; ++i) {
        const vec3 n(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
        // Reading the inverse down its columns gives the transposed product, and the translation
        // stays out. If the placement doubles x, the normal (1, 1, 0) becomes (0.5, 1, 0), which
        // still stands square to the stretched surface.
        vec3 turned(inverse(0, 0) * n.x + inverse(1, 0) * n.y + inverse(2, 0) * n.z,
                    inverse(0, 1) * n.x + inverse(1, 1) * n.y + inverse(2, 1) * n.z,
                    inverse(0, 2) * n.x + inverse(1, 2) * n.y + inverse(2, 2) * n.z);
        // A zero normal has no direction and cannot be normalized. It is still written, so the
        // numbers of the normals after it do not shift.
        if (turned.LengthSquared() > 0.0f)
            turned.Normalize();
        if (!WriteObjFloats(file, "vn", MapAxes(turned, axes)))
            return -1;
    }
    return count;
}

// Writes a single stream: set 0 of the first mesh that has a filled two-component source. Meshes
// without one are passed over, and the loop ends at the first match.
int64_t MatShape::WriteObjTextureCoordinates(QIODevice& file) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return 0;
    for (const auto& mesh : m_meshes) {
        const IndexedMesh* list = mesh->GetIndexedMesh();
        if (list == nullptr || list->GetTexCoordSetCount() == 0)
            continue;
        const Source* source = m_shape->GetSource(list->GetTexCoordSource(0));
        if (source == nullptr || source->GetCount() == 0 || source->GetComponents() != 2)
            continue;
        const std::span<const float> values = source->GetValues();
        for (int64_t i = 0; i < source->GetCount(); ++i) {
            if (!ObjNumberLine("vt").Fixed(values[2 * i]).Fixed(values[2 * i + 1]).WriteTo(file))
                return -1;
        }
        return source->GetCount();
    }
    return 0;
}

// The smoothing group is the mesh's place counted from 1, because "s 0" turns smoothing off in
// OBJ. A mesh without a material still gets its "usemtl" line, with an empty name.
bool MatShape::WriteObjGroupFaces(QIODevice& file, int32_t positionOffset, int32_t normalOffset,
                                  int32_t texOffset) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return true;
    if (!WriteObjLine(file, "g %s\n", GetName().toLocal8Bit().constData()))
        return false;
    for (size_t k = 0; k < m_meshes.size(); ++k) {
        const MatMesh& mesh = *m_meshes[k];
        const Material* material = mesh.GetMeshMaterial();
        const QByteArray name = material != nullptr ? material->GetName().toLocal8Bit() : QByteArray();
        if (!WriteObjLine(file, "s %d\n", static_cast<int>(k + 1)) ||
            !WriteObjLine(file, "usemtl %s\n", name.constData()))
            return false;
        if (const IndexedMesh* list = mesh.GetIndexedMesh())
            list->WriteObjFaces(file, positionOffset, normalOffset, texOffset);
        // The result of WriteObjFaces is not used here, so a failure while writing the faces is
        // picked up from the device's error state.
        if (DeviceFailed(file))
            return false;
    }
    return true;
}

// Gives the piece only if this shape is bound to the garment cloth and the cloth knows the piece.
// On success key is the piece's index, never negative, and it selects the piece's entries in the
// exporter's maps. Callers take null as nothing to write, not as an error.
Pattern* MatShape::FindObjPattern(int32_t& key) const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    Pattern* pattern = GetSourcePattern();
    if (m_meshes.empty() || cloth == nullptr || pattern == nullptr || m_shape->GetBoundController() != cloth)
        return nullptr;
    key = cloth->FindPatternIndex(pattern);
    return key >= 0 ? pattern : nullptr;
}

const Shape* MatShape::FindObjRenderShape(const Pattern& pattern) const
{
    const MatShape* render = pattern.GetRenderShape();
    const Shape* shape = render != nullptr ? render->GetShape() : nullptr;
    if (shape == nullptr || shape->GetPositionData() == nullptr) {
        std::fprintf(stderr, "OBJ export: piece \"%s\" has no render shape; its drawn form is skipped\n",
                     pattern.GetName().toLocal8Bit().constData());
        return nullptr;
    }
    return shape;
}

// With source 1 the render shape's positions are written, otherwise the piece's own. The return
// value counts lines, while counter moves on for every vertex visited: four vertices with flags 1,
// 0, 1, 1 return 3 and advance counter by 4.
int64_t MatShape::WriteObjPatternVertices(QIODevice& file, const ObjPatternMaps& maps, int32_t source, float scale,
                                          const ObjAxes& axes, int64_t& counter) const
{
    int32_t key = -1;
    const Pattern* pattern = FindObjPattern(key);
    if (pattern == nullptr)
        return 0;
    int64_t written = 0;
    const auto write = [&](const vec3& p) {
        ++written;
        return WriteObjFloats(file, "v", MapAxes(p, axes) * scale);
    };
    if (source == 1) {
        const Shape* shape = FindObjRenderShape(*pattern);
        if (shape == nullptr)
            return 0;
        for (const vec3& p : shape->GetPositions()) {
            if (!write(p))
                return -1;
            ++counter;
        }
        return written;
    }
    const std::vector<vec3>& positions = pattern->GetPositions3D();
    const uint32_t count = std::min<uint32_t>(pattern->GetVertexCount(), static_cast<uint32_t>(positions.size()));
    const std::vector<char> flags = PieceEntries<char>(maps.write, key, char{0});
    for (uint32_t i = 0; i < count; ++i) {
        // The order of the tests matters: write runs only for a flagged vertex, so an unflagged
        // one is skipped and not taken for a failed write.
        if (i < flags.size() && flags[i] != 0 && !write(positions[i]))
            return -1;
        ++counter;
    }
    return written;
}

// Uses the same flags as WriteObjPatternVertices, since the faces give one number for both the
// position and the normal of a corner. The two must skip the same vertices to stay in step.
int64_t MatShape::WriteObjPatternNormals(QIODevice& file, int32_t source, const ObjPatternMaps& maps,
                                         const ObjAxes& axes) const
{
    int32_t key = -1;
    const Pattern* pattern = FindObjPattern(key);
    if (pattern == nullptr)
        return 0;
    int64_t written = 0;
    const auto write = [&](const vec3& n) {
        ++written;
        return WriteObjFloats(file, "vn", MapAxes(n, axes));
    };
    if (source == 1) {
        const Shape* shape = FindObjRenderShape(*pattern);
        const Source* normals = shape != nullptr ? shape->GetSource(shape->GetNormalSource()) : nullptr;
        if (normals == nullptr || normals->GetComponents() != 3)
            return 0;
        const std::span<const float> values = normals->GetValues();
        for (int64_t i = 0; i < normals->GetCount(); ++i) {
            if (!write(vec3(values[3 * i], values[3 * i + 1], values[3 * i + 2])))
                return -1;
        }
        return written;
    }
    if (static_cast<size_t>(key) >= maps.normals.size())
        return 0;
    const std::vector<vec3>& normals = maps.normals[static_cast<size_t>(key)];
    const uint32_t count = std::min<uint32_t>(pattern->GetVertexCount(), static_cast<uint32_t>(normals.size()));
    const std::vector<char> flags = PieceEntries<char>(maps.write, key, char{0});
    for (uint32_t i = 0; i < count; ++i) {
        if (i < flags.size() && flags[i] != 0 && !write(normals[i]))
            return -1;
    }
    return written;
}

// Writes one "vt" per vertex and ignores the write flags, so texture numbers follow the piece's
// vertices and not the exported positions. WriteObjPatternFaces relies on this.
int64_t MatShape::WriteObjPatternTextureCoordinates(QIODevice& file, int32_t source, bool fit, const vec2& boxMin,
                                                    const vec2& boxMax) const
{
    int32_t key = -1;
    const Pattern* pattern = FindObjPattern(key);
    if (pattern == nullptr)
        return 0;
    const uint32_t vertices = pattern->GetVertexCount();
    uint32_t count = vertices;
    // The drawn shape's vertices stand for piece vertices through its map:
    // the copies along internal lines and the side strips of the thick
    // display follow the layers, each showing one piece vertex.
    const std::vector<uint32_t>* shown = nullptr;
    if (source == 1) {
        const Shape* shape = FindObjRenderShape(*pattern);
        if (shape == nullptr)
            return 0;
        count = shape->GetVertexCount();
        shown = &shape->GetPatternVertexMap();
    }
    if (vertices == 0 || pattern->m_Positions.size() < vertices)
        return 0;
    // The longer side plus a margin of 15 at each end divides both axes, which keeps the
    // proportions. A box from (0, 0) to (170, 70) gives 200, so its corners land at (0.075, 0.075)
    // and (0.925, 0.425).
    const float side = std::max(boxMax.x - boxMin.x, boxMax.y - boxMin.y) + 30.0f;
    for (uint32_t i = 0; i < count; ++i) {
        // Without a map, or past its end, a vertex stands for itself.
        uint32_t vertex = shown != nullptr && i < shown->size() ? (*shown)[i] : i;
        // A map entry past the piece has no vertex of its own to show.
        if (vertex >= vertices)
            vertex = 0;
        vec2 uv;
        if (fit) {
            const vec2& p = pattern->m_Positions[vertex];
            uv = vec2((p.x - (boxMin.x - 15.0f)) / side, (p.y - (boxMin.y - 15.0f)) / side);
        } else {
            uv = pattern->GetVertexUv(vertex);
        }
        if (!ObjNumberLine("vt").Fixed(uv.x).Fixed(uv.y).WriteTo(file))
            return -1;
    }
    return count;
}

// Writes the piece's triangles using two numberings: maps.vertex for positions and normals, and
// the piece vertex plus textureOffset for texture coordinates. A shape that is no cloth piece
// counts as success with nothing written.
bool MatShape::WriteObjPatternFaces(QIODevice& file, const ObjPatternMaps& maps, bool reverse, bool weld,
                                    bool noGroup) const
{
    int32_t key = -1;
    Pattern* pattern = FindObjPattern(key);
    if (pattern == nullptr)
        return true;
    if (!noGroup && !WriteObjLine(file, "g %s\n", GetName().toLocal8Bit().constData()))
        return false;
    const Material* front = pattern->GetMaterial(0);
    const QByteArray material = front != nullptr ? front->GetName().toLocal8Bit() : QByteArray();
    if (!ObjNumberLine("s").Integer(1, ' ').WriteTo(file) || !WriteObjLine(file, "usemtl %s\n", material.constData()))
        return false;
    const auto offset = maps.textureOffset.find(key);
    const int32_t texOffset = offset != maps.textureOffset.end() ? offset->second : 0;
    const std::vector<uint32_t>& indices = pattern->GetTriangleIndices();
    const size_t triangles = std::min<size_t>(pattern->GetTriangleCount(), indices.size() / 3);
    const std::vector<int32_t> exported = PieceEntries<int32_t>(maps.vertex, key, -1);
    for (size_t t = 0; t < triangles; ++t) {
        std::array<uint32_t, 3> corners = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        // Swapping the outer corners turns the winding round. It comes before the numbers are
        // looked up, so each corner keeps its own position and texture coordinate.
        if (reverse)
            std::swap(corners[0], corners[2]);
        std::array<int64_t, 3> numbers{};
        bool mapped = true;
        for (size_t k = 0; k < 3; ++k) {
            numbers[k] = corners[k] < exported.size() ? exported[corners[k]] : -1;
            mapped = mapped && numbers[k] >= 0;
        }
        // A corner the exporter did not number has nothing to point at.
        if (!mapped)
            continue;
        // Vertices merged under one number can fold a triangle to a line: numbers 4, 4 and 9
        // enclose no area, so the face is dropped.
        if (weld && (numbers[0] == numbers[1] || numbers[1] == numbers[2] || numbers[0] == numbers[2]))
            continue;
        ObjNumberLine line("f");
        for (size_t k = 0; k < 3; ++k) {
            // OBJ counts from 1, hence the added ones. Piece vertex 3 exported as 10, with a
            // texture offset of 100, gives "11/104/11".
            line.Integer(numbers[k] + 1, ' ')
                .Integer(static_cast<int64_t>(corners[k]) + texOffset + 1, '/')
                .Integer(numbers[k] + 1, '/');
        }
        if (!line.WriteTo(file))
            return false;
    }
    return !DeviceFailed(file);
}

}  // namespace Tandrel
