/*
 * Writes the record of one piece and reads it back from every supported stream version, text or
 * binary. Read chooses the reader by version; each reader fills the same members in stream order,
 * and the children read so far get their owner whether or not the record was whole. Only a
 * complete record goes on to the finishing steps, which size the per-vertex lists, rebuild the
 * stitches and then map the overlays onto the mesh. Fields have no tags, so a field read too much
 * or too little shifts everything after it. Stored counts are checked against the bytes left
 * before memory is taken for them.
 */
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "Math/mat3.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Files/GarmentStreamVersions.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Tandrel {
namespace {

// Whether a stitch read from a file can be rebuilt in bounded work: its
// quads are split into pieces of ten widths along its shape's outline, so
// a width of almost nothing (or sizes that are no numbers) would ask for
// pieces without end.
bool IsStitchRebuildBounded(const OuterLineStitchShape2D& stitch)
{
    // The limit on pieces for one stitch. An outline 2000 long with thickness 0.5 gives 2000 / 5 =
    // 400 pieces and passes; with thickness 0.001 it gives 200000 and is refused.
    constexpr float kMaxPieces = 100000.0f;
    const Shape2D* shape = stitch.GetShape();
    const float t = stitch.m_Thickness;
    if (shape == nullptr || !std::isfinite(stitch.m_Offset) || !std::isfinite(t))
        return false;
    mat3 world;
    shape->GetWorldMatrix(world);
    double length = 0.0;
    for (const Line* line : shape->GetLines()) {
        if (line != nullptr)
            length += line->GetLength(world);
    }
    // A thickness of zero or less passes without the division. Testing the length for being finite
    // also refuses outlines with broken coordinates.
    return t <= 0.0f || (std::isfinite(length) && length / (10.0 * t) <= kMaxPieces);
}

// Layout changes of the pattern record, by garment stream version.
constexpr uint32_t kLastInitialTextureSize = 57;
// Each constant names the first or the last version that has a layout, and the comparisons follow
// that: last goes with <= or >, first with >= or <.
constexpr uint32_t kLastLegacyTriples = 58;
constexpr uint32_t kFirstLegacyStrings = 63;
constexpr uint32_t kFirstPins = 70;
constexpr uint32_t kLastOldVertexIndex = 199;
// From here on the record opens with the mesh block and a fabric index. Earlier records hold a
// material and their whole mesh instead.
constexpr uint32_t kFirstFabricShape = 202;
// Versions 202 to 204 have both the mesh block and the old vertex part, so the 2D data is there
// twice and the second copy is skipped.
constexpr uint32_t kLastStoredMeshPart = 204;
constexpr uint32_t kFirstStrengthened = 208;
constexpr uint32_t kFirstUnnotched = 214;
constexpr uint32_t kLastLegacyStrings = 221;
// Text records from these versions on carry these lines.
constexpr uint32_t kTextVisualThickness = 32;
constexpr uint32_t kTextDraped = 37;
constexpr uint32_t kTextArrangement = 39;
constexpr uint32_t kTextPlacement = 40;
constexpr uint32_t kTextDummyShapes = 46;
constexpr uint32_t kTextPrintTextures = 47;
constexpr uint32_t kTextNotches = 48;

bool ReadVec2(FILE* file, vec2& v) { return ReadF32(file, v.x) && ReadF32(file, v.y); }
bool ReadVec3(FILE* file, vec3& v) { return ReadF32(file, v.x) && ReadF32(file, v.y) && ReadF32(file, v.z); }

bool SkipBytes(FILE* file, uint64_t count)
{
    // The check is needed because fseek may move past the end of a file and still report success.
    if (BytesLeft(file) < count)
        return false;
    return std::fseek(file, static_cast<long>(count), SEEK_CUR) == 0;
}

// A stored count that the rest of the stream can hold at recordBytes each.
bool ReadCount(FILE* file, uint64_t recordBytes, uint32_t& count)
{
    // Read as signed, so that a damaged count with the top bit set shows up as negative and is
    // refused. At 12 bytes a record, 120 bytes left allow a count of 10 at most.
    int32_t stored = 0;
    if (!ReadI32(file, stored) || stored < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(stored), recordBytes))
        return false;
    count = static_cast<uint32_t>(stored);
    return true;
}

// A count line of an old text record, bounded as ReadCount.
bool ScanCount(FILE* file, const char* format, uint64_t recordBytes, uint32_t& count)
{
    // The format must hold exactly one %d. For text, recordBytes is the shortest spelling of a
    // record, such as 4 for two numbers written "0 0 ".
    int stored = -1;
    if (std::fscanf(file, format, &stored) != 1 || stored < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(stored), recordBytes))
        return false;
    count = static_cast<uint32_t>(stored);
    return true;
}

// Both lists hold the same pointers afterwards, but store is the one set to own them. The working
// list must not be used to free them.
template <class List>
void OwnAsStore(const List& working, List& store)
{
    store.assign(working.begin(), working.end());
    store.SetOwnsElements(true);
}

// Refuses zero, negative, infinite and NaN values alike.
bool IsUsableMeshResolution(float distance) { return std::isfinite(distance) && distance > 0.0f; }

}  // namespace

// ---- Writing ----------------------------------------------------------------------------

bool Pattern::Write(FILE* file)
{
    // The order is that of ReadBinaryRecord for the newest versions. A field added here needs a
    // new version number and a matching condition there, or older streams can no longer be read.
    bool ok = FabricShape2D::Write(file) && PatternDynamicsProperties::Write(file) && WriteString(file, GetName()) &&
              WriteBool(file, m_Draped) && WriteF32(file, m_MeshResolution) && WriteF32(file, m_VisualThickness) &&
              WriteI32(file, static_cast<int32_t>(GetGID()));
    ok = ok && Shape2D::Write(file) && m_InternalShapes.Write(file) && m_DummyShapes.Write(file) &&
         m_PrintTextures.Write(file);
    // The initial texture size only mattered to streams up to 57.
    ok = ok && WriteF32(file, 0.0f) && WriteF32(file, 0.0f);
    // The number of points is not stored, since the reader takes it from the mesh block. Exactly
    // one point per mesh vertex must therefore be written: with 100 vertices and 90 positions, the
    // last 10 are default points.
    const uint32_t points = GetMeshVertexCount();
    for (uint32_t i = 0; i < points && ok; ++i) {
        const vec3 p = i < GetPositions3D().size() ? GetPositions3D()[i] : vec3();
        ok = WriteF32(file, p.x) && WriteF32(file, p.y) && WriteF32(file, p.z);
    }
    ok = ok && m_Arrangement.Write(file);
    for (float value : m_PlacementMatrix.m)
        ok = ok && WriteF32(file, value);
    // Empty slots are left out of the count and of the records alike. Three slots with one empty
    // give a count of 2 and two records.
    uint32_t pinCount = 0;
    for (const Pin* pin : m_Pins)
        pinCount += pin != nullptr ? 1 : 0;
    ok = ok && WriteI32(file, static_cast<int32_t>(pinCount));
    for (const Pin* pin : m_Pins)
        ok = ok && (pin == nullptr || pin->Write(file));
    return ok && WriteBool(file, m_Strengthened);
}

// ---- Reading ----------------------------------------------------------------------------

bool Pattern::Read(FILE* file, uint32_t version, const QString& sourcePath, uint32_t shapeIndexBase,
                   int32_t fabricBase)
{
    QString folder;
    GetFolderOfFile(sourcePath, folder);
    const bool ok = version < kFirstBinaryRecordsVersion ? ReadTextRecord(file, version, folder, shapeIndexBase)
                                           : ReadBinaryRecord(file, version, folder, shapeIndexBase, fabricBase);
    // Comes before the test of ok on purpose: after a failed read the children already created
    // still need an owner that frees them with the piece.
    TakeReadChildren();
    if (!ok)
        return false;
    FinishRecordRead(version);
    // The edge bands, print textures and stitch strips are cut again once
    // the mesh is back. A stitch comes back without the quads its strip is
    // cut from, so it is rebuilt from its span first; cutting it bare would
    // throw its stored strip away.
    RebuildSeamNormalMaps();
    const auto rebuild = [](OuterLineStitchShape2DList& stitches) {
        for (OuterLineStitchShape2D* stitch : stitches) {
            if (stitch != nullptr && IsStitchRebuildBounded(*stitch))
                stitch->Rebuild();
        }
    };
    rebuild(GetOuterLineStitches());
    for (Shape2D* inner : GetInternalShapes()) {
        if (inner != nullptr)
            rebuild(inner->GetOuterLineStitches());
    }
    MapOverlaysToMesh();
    // Runs after FinishRecordRead, because the texture size set there is what this step divides by
    // or falls back on.
    ApplyInitialTextureSize(version, m_InitialTextureSize);
    return true;
}

void Pattern::TakeReadChildren()
{
    OwnAsStore(m_InternalShapes, m_AllInternalShapes);
    OwnAsStore(m_DummyShapes, m_AllDummyShapes);
    OwnAsStore(m_PrintTextures, m_AllPrintTextures);
    OwnAsStore(m_Pins, m_AllPins);
}

bool Pattern::ReadRecordFabric(FILE* file, uint32_t version, const QString& folder, int32_t fabricBase)
{
    int32_t index = -1;
    if (!FabricShape2D::Read(file, version, folder, index, true))
        return RefuseDamagedRecord("Pattern record", "the mesh block is damaged");
    const Library& library = Library::Instance();
    // The index in the stream counts from the stream's own first fabric, which stands at
    // fabricBase in the library. With base 5 and 8 fabrics in the library, indices 0 to 2 are
    // valid and index 2 means library fabric 7.
    const int64_t available = int64_t(library.GetFabricCount()) - fabricBase;
    if (fabricBase < 0 || available < 0)
        return RefuseDamagedRecord("Pattern record", "the stream's fabrics are missing from the document");
    // An index outside the stream's fabrics (negative ones too) keeps the
    // fabric the piece has.
    if (index >= 0 && index < available) {
        Fabric* fabric = library.FindFabricByIndex(fabricBase + index);
        if (fabric == nullptr)
            return RefuseDamagedRecord("Pattern record", "the fabric index names no fabric");
        SetFabric(fabric);
    }
    return true;
}

bool Pattern::ReadRecordChildren(FILE* file, uint32_t version, const QString& folder, uint32_t shapeIndexBase,
                                 int32_t fabricBase)
{
    // The outline comes first in the record, and its children follow in a fixed order. Both the
    // text and the binary reader use this method.
    if (!Shape2D::Read(file, version, this, folder, 0))
        return RefuseDamagedRecord("Pattern record", "the outline is damaged");
    if (!m_InternalShapes.Read(file, version, this, folder, shapeIndexBase))
        return RefuseDamagedRecord("Pattern record", "the internal shapes are damaged");
    // Binary records always hold dummy shapes, and text ones hold them from 46 on. For an older
    // text stream nothing may be read here, or the next section would be consumed.
    if ((version >= kFirstBinaryRecordsVersion || version >= kTextDummyShapes) &&
        !m_DummyShapes.Read(file, version, this, folder, shapeIndexBase))
        return RefuseDamagedRecord("Pattern record", "the dummy shapes are damaged");
    if (version >= kFirstBinaryRecordsVersion || version >= kTextPrintTextures) {
        if (!m_PrintTextures.Read(file, version, this, folder, shapeIndexBase, fabricBase))
            return RefuseDamagedRecord("Pattern record", "the print textures are damaged");
        for (PrintTexture* print : m_PrintTextures) {
            // The parent is checked first so that a print already attached to this piece is not
            // added a second time.
            if (print != nullptr && print->GetParent() != this)
                AddChild(print);
        }
    }
    return true;
}

bool Pattern::ReadBinaryRecord(FILE* file, uint32_t version, const QString& folder, uint32_t shapeIndexBase,
                               int32_t fabricBase)
{
    // The fabric must be settled before the dynamics values, which are read with the piece's
    // fabric as an argument.
    if (version >= kFirstFabricShape && !ReadRecordFabric(file, version, folder, fabricBase))
        return false;
    if (!PatternDynamicsProperties::Read(file, version, GetFabric()))
        return RefuseDamagedRecord("Pattern record", "the dynamics values are cut short");
    if (!ReadName(file, version))
        return RefuseDamagedRecord("Pattern record", "the name is damaged");
    float resolution = 0.0f;
    if (!ReadBool(file, m_Draped) || !ReadF32(file, resolution) || !ReadF32(file, m_VisualThickness))
        return RefuseDamagedRecord("Pattern record", "the display values are cut short");
    // A resolution meshing cannot use keeps the default.
    if (IsUsableMeshResolution(resolution))
        m_MeshResolution = resolution;
    if (version >= kFirstGidVersion) {
        // Write stores the unsigned GID as a signed number and the cast below turns it back, so
        // large ones survive: 3000000000 is stored as -1294967296 and comes back as 3000000000.
        int32_t gid = 0;
        if (!ReadI32(file, gid))
            return RefuseDamagedRecord("Pattern record", "the GID is cut short");
        SetGID(static_cast<uint32_t>(gid));
    }
    if (version < kFirstFabricShape) {
        Fabric* fabric = GetFabric();
        if (fabric == nullptr)
            return RefuseDamagedRecord("Pattern record", "the piece has no fabric for the old material");
        fabric->ReadFrontMaterial(file, folder, static_cast<int>(version));
        // The result of the material read shows only in the state of the stream. The end-of-file
        // flag is set by an attempt to read beyond the end, not by stopping exactly there.
        if (std::feof(file) || std::ferror(file))
            return RefuseDamagedRecord("Pattern record", "the old material is cut short");
    }
    if (!ReadRecordChildren(file, version, folder, shapeIndexBase, fabricBase))
        return false;
    // Up to 213 the notches are a plain list of points, 8 bytes each, and have to be assigned to
    // outline lines. This needs the outline, which has been read just above.
    if (version < kFirstUnnotched) {
        uint32_t count = 0;
        if (!ReadCount(file, 8, count))
            return RefuseDamagedRecord("Pattern record", "the notch point count exceeds the stream");
        std::vector<vec2> points(count);
        for (vec2& p : points) {
            if (!ReadVec2(file, p))
                return RefuseDamagedRecord("Pattern record", "the notch points are cut short");
        }
        PlaceRecordNotches(points);
    }
    // The two values are in every binary record, even where they no longer matter, and must be
    // read to reach what follows.
    if (!ReadVec2(file, m_InitialTextureSize))
        return RefuseDamagedRecord("Pattern record", "the initial texture size is cut short");
    if (version <= kLastLegacyTriples) {
        uint32_t count = 0;
        if (!ReadCount(file, 12, count) || !SkipBytes(file, uint64_t(count) * 12))
            return RefuseDamagedRecord("Pattern record", "the legacy triples exceed the stream");
    }
    if (!ReadRecordMesh(file, version))
        return false;
    if (!m_Arrangement.Read(file, static_cast<int32_t>(version)))
        return RefuseDamagedRecord("Pattern record", "the arrangement is damaged");
    // Filled as a local matrix first, so that a stream ending halfway does not leave the piece
    // with a mixed one.
    mat4 placement;
    for (float& value : placement.m) {
        if (!ReadF32(file, value))
            return RefuseDamagedRecord("Pattern record", "the placement matrix is cut short");
    }
    m_PlacementMatrix = placement;
    // Both strings are read only to get past them; their length is not fixed, so they cannot be
    // skipped by a constant number of bytes.
    if (version >= kFirstLegacyStrings && version <= kLastLegacyStrings) {
        QString ignored;
        if (!ReadString(file, ignored) || !ReadString(file, ignored))
            return RefuseDamagedRecord("Pattern record", "the legacy strings are damaged");
    }
    // Pins come after the mesh because each vertex index is checked against the mesh's vertex
    // count.
    if (version >= kFirstPins && !ReadRecordPins(file, version))
        return false;
    if (version >= kFirstStrengthened && !ReadBool(file, m_Strengthened))
        return RefuseDamagedRecord("Pattern record", "the strengthened flag is cut short");
    return true;
}

bool Pattern::ReadRecordMesh(FILE* file, uint32_t version)
{
    if (version > kLastStoredMeshPart) {
        // From 205 on only the 3D points are stored here. Their number comes from the mesh block,
        // so it is checked against the bytes left just like a stored count.
        const uint32_t count = GetMeshVertexCount();
        if (!IsPlausibleCount(file, count, 12))
            return RefuseDamagedRecord("Pattern record", "the 3D points exceed the stream");
        std::vector<vec3> points(count);
        for (vec3& p : points) {
            if (!ReadVec3(file, p))
                return RefuseDamagedRecord("Pattern record", "the 3D points are cut short");
        }
        GetPositions3D() = std::move(points);
        return true;
    }

    // The old layout: vertex data and triangles stored with the record.
    const bool oldIndex = version <= kLastOldVertexIndex;
    const bool ownMesh = version < kFirstFabricShape;
    // Two 2D vectors take 16 bytes and the 3D point 12, plus 4 for the old index up to 199. A
    // vertex is thus 32 bytes in those streams and 28 in versions 200 to 204.
    const uint64_t vertexBytes = (oldIndex ? 4 : 0) + 16 + 12;
    uint32_t vertexCount = 0;
    if (!ReadCount(file, vertexBytes, vertexCount))
        return RefuseDamagedRecord("Pattern record", "the vertex count exceeds the stream");
    // From 202 the mesh block already gave the 2D mesh; the stored count
    // must agree with it.
    if (!ownMesh && vertexCount != m_VertexCount)
        return RefuseDamagedRecord("Pattern record", "the vertex count differs from the mesh's");
    std::vector<int32_t> oldIndices(vertexCount, 0);
    std::vector<vec2> uvs(ownMesh ? vertexCount : 0);
    std::vector<vec2> positions(ownMesh ? vertexCount : 0);
    std::vector<vec3> points(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        if (oldIndex && !ReadI32(file, oldIndices[i]))
            return RefuseDamagedRecord("Pattern record", "the vertices are cut short");
        // Before 202 these 16 bytes are the texture coordinate and the 2D position. Later the mesh
        // block has already supplied them, so they are only stepped over.
        if (ownMesh ? !(ReadVec2(file, uvs[i]) && ReadVec2(file, positions[i])) : !SkipBytes(file, 16))
            return RefuseDamagedRecord("Pattern record", "the vertices are cut short");
        if (!ReadVec3(file, points[i]))
            return RefuseDamagedRecord("Pattern record", "the vertices are cut short");
    }
    int32_t ignored = 0;
    uint32_t triangleCount = 0;
    if (!ReadI32(file, ignored) || !ReadU32(file, triangleCount) || !IsPlausibleCount(file, triangleCount, 12))
        return RefuseDamagedRecord("Pattern record", "the triangle count exceeds the stream");
    std::vector<uint32_t> indices;
    if (ownMesh) {
        indices.resize(size_t(triangleCount) * 3);
        for (uint32_t& index : indices) {
            if (!ReadU32(file, index))
                return RefuseDamagedRecord("Pattern record", "the triangles are cut short");
            // Later code can use the indices on the vertex arrays without a check of its own,
            // since one that is out of range ends the read here.
            if (index >= vertexCount)
                return RefuseDamagedRecord("Pattern record", "a triangle names no vertex");
        }
    } else if (!SkipBytes(file, uint64_t(triangleCount) * 12)) {
        return RefuseDamagedRecord("Pattern record", "the triangles are cut short");
    }

    // The members are set only after the whole block has been read, so vertices and triangles of
    // different meshes are never combined.
    m_OldVertexIndices = std::move(oldIndices);
    GetPositions3D() = std::move(points);
    if (ownMesh) {
        m_VertexCount = vertexCount;
        m_TriangleCount = triangleCount;
        m_Positions = std::move(positions);
        m_TextureCoordinates = std::move(uvs);
        m_Indices = std::move(indices);
    }
    return true;
}

bool Pattern::ReadRecordPins(FILE* file, uint32_t version)
{
    uint32_t count = 0;
    if (!ReadCount(file, Pin::RecordBytes(version), count))
        return RefuseDamagedRecord("Pattern record", "the pin count exceeds the stream");
    m_Pins.clear();
    Library& library = Library::Instance();
    // One running counter goes through the pins in turn and is given back to the library after the
    // loop, also when a pin fails.
    auto counter = static_cast<uint32_t>(library.GetPinIdCounter());
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        auto pin = std::make_unique<Pin>(0.0f, -1, 0, static_cast<int32_t>(GetId()));
        ok = pin->Read(file, version, counter);
        if (!ok)
            break;
        const int32_t vertex = pin->m_VertexIndex;
        // An index of -1 is let through, while anything lower is damage. With 500 vertices, -1 and
        // 0 to 499 pass and 500 is refused.
        if (vertex < -1 || (vertex >= 0 && static_cast<uint32_t>(vertex) >= GetMeshVertexCount())) {
            ok = false;
            break;
        }
        // From here the raw pointer is held by m_Pins alone until TakeReadChildren gives it an
        // owner. A refused pin does not get this far and is freed by its unique_ptr.
        m_Pins.push_back(pin.release());
    }
    library.SetPinIdCounter(static_cast<int32_t>(counter));
    return ok || RefuseDamagedRecord("Pattern record", "a pin is damaged or names no mesh vertex");
}

void Pattern::PlaceRecordNotches(const std::vector<vec2>& points)
{
    // Points are start and end pairs, so an odd last one is dropped: 5 points leave 4, and k takes
    // 0 and 2.
    const size_t paired = points.size() & ~size_t(1);
    m_NotchPoints.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(paired));
    for (size_t k = 0; k < paired; k += 2) {
        Line* best = nullptr;
        float bestT = 0.0f;
        float bestDistance = std::numeric_limits<float>::max();
        // Finds the line nearest to the start point; the end point plays no part in the choice.
        // The comparison is strict, so the first of equally near lines wins: distances 3, 1 and 1
        // choose the second line.
        for (Line* line : GetLines()) {
            vec2 nearest;
            float t = 0.0f;
            if (line == nullptr || !line->FindNearestPoint(points[k], nearest, t))
                continue;
            const float distance = (nearest - points[k]).Length();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = line;
                bestT = t;
            }
        }
        // If no line gave a nearest point, the pair remains in the piece's own list but is
        // attached to no line.
        if (best != nullptr)
            best->m_NotchPoints.emplace_back(best, bestT);
    }
}

bool Pattern::ReadTextRecord(FILE* file, uint32_t version, const QString& folder, uint32_t shapeIndexBase)
{
    if (!PatternDynamicsProperties::Read(file, version, GetFabric()))
        return RefuseDamagedRecord("Pattern record", "the dynamics line is damaged");
    {
        // The text has a point as decimal sign, while fscanf follows the current locale. With a
        // comma locale, 1.5 would be read as 1 and the rest would upset the next field.
        const ScopedCNumericLocale cLocale;
        if (version >= kTextDraped) {
            int draped = 0;
            float resolution = 0.0f;
            if (std::fscanf(file, "Draped: %d", &draped) != 1)
                return RefuseDamagedRecord("Pattern record", "the draped line is damaged");
            // The next format starts with a letter and no blank, so fscanf would not pass over a
            // line break left in front of it.
            SkipLineEnd(file);
            if (std::fscanf(file, "MeshResolution: %f", &resolution) != 1)
                return RefuseDamagedRecord("Pattern record", "the mesh resolution line is damaged");
            SkipLineEnd(file);
            m_Draped = draped != 0;
            if (IsUsableMeshResolution(resolution))
                m_MeshResolution = resolution;
        }
        if (version >= kTextVisualThickness) {
            if (std::fscanf(file, "VisualThickness: %f", &m_VisualThickness) != 1)
                return RefuseDamagedRecord("Pattern record", "the visual thickness line is damaged");
            SkipLineEnd(file);
        }
    }
    Fabric* fabric = GetFabric();
    if (fabric == nullptr)
        return RefuseDamagedRecord("Pattern record", "the piece has no fabric for the old material");
    fabric->ReadFrontMaterial(file, folder, static_cast<int>(version));
    if (std::feof(file) || std::ferror(file))
        return RefuseDamagedRecord("Pattern record", "the old material is cut short");
    if (!ReadRecordChildren(file, version, folder, shapeIndexBase, 0))
        return false;

    const ScopedCNumericLocale cLocale;
    if (version >= kTextNotches) {
        uint32_t count = 0;
        if (!ScanCount(file, " NotchPointCount: %d", 4, count))
            return RefuseDamagedRecord("Pattern record", "the notch point count is damaged");
        // The text points are put through the inverse world matrix before they are compared with
        // the outline and stored.
        mat3 inverse;
        GetInverseWorldMatrix(inverse);
        std::vector<vec2> points(count);
        for (vec2& p : points) {
            if (std::fscanf(file, "%f %f ", &p.x, &p.y) != 2)
                return RefuseDamagedRecord("Pattern record", "a notch point is damaged");
            p = inverse.TransformPoint2D(p);
        }
        // Every text point is a notch of its own.
        std::vector<vec2> pairs;
        // PlaceRecordNotches expects pairs, so each point is entered as both start and end. Three
        // points become six entries and give three notches whose ends coincide.
        for (const vec2& p : points) {
            pairs.push_back(p);
            pairs.push_back(p);
        }
        PlaceRecordNotches(pairs);
    }
    if (std::fscanf(file, " InitTextureSize: %f %f", &m_InitialTextureSize.x, &m_InitialTextureSize.y) != 2)
        return RefuseDamagedRecord("Pattern record", "the initial texture size line is damaged");
    uint32_t boundaryCount = 0;
    if (!ScanCount(file, " BoundaryPointCount: %d", 6, boundaryCount))
        return RefuseDamagedRecord("Pattern record", "the boundary point count is damaged");
    // The boundary points are not kept, but text has no fixed record length, so they must be
    // parsed to reach the vertex count.
    for (uint32_t i = 0; i < boundaryCount; ++i) {
        int shape = 0;
        int line = 0;
        float t = 0.0f;
        if (std::fscanf(file, "%d %d %f ", &shape, &line, &t) != 3)
            return RefuseDamagedRecord("Pattern record", "a boundary point is damaged");
    }
    uint32_t vertexCount = 0;
    if (!ScanCount(file, " VertexCount: %d", 20, vertexCount))
        return RefuseDamagedRecord("Pattern record", "the vertex count is damaged");
    std::vector<int32_t> oldIndices(vertexCount, 0);
    std::vector<vec2> uvs(vertexCount);
    std::vector<vec2> positions(vertexCount);
    std::vector<vec3> points(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        float ignored[2] = {};
        int oldIndex = 0;
        // The ten values are the old index, the texture coordinate, two unused numbers, the 2D
        // position and the 3D point. Anything short of all ten refuses the record.
        if (std::fscanf(file, "%d %f %f %f %f %f %f %f %f %f ", &oldIndex, &uvs[i].x, &uvs[i].y, &ignored[0],
                        &ignored[1], &positions[i].x, &positions[i].y, &points[i].x, &points[i].y, &points[i].z) != 10)
            return RefuseDamagedRecord("Pattern record", "a vertex is damaged");
        oldIndices[i] = oldIndex;
    }
    int startTriangle = 0;
    uint32_t triangleCount = 0;
    if (std::fscanf(file, " StartTriangleIndex: %d", &startTriangle) != 1 ||
        !ScanCount(file, " TriangleCount: %d", 6, triangleCount))
        return RefuseDamagedRecord("Pattern record", "the triangle count is damaged");
    std::vector<uint32_t> indices(size_t(triangleCount) * 3);
    for (uint32_t& index : indices) {
        // Read as signed so that a negative index is seen and refused before the conversion to
        // unsigned.
        int value = -1;
        if (std::fscanf(file, "%d ", &value) != 1 || value < 0 || static_cast<uint32_t>(value) >= vertexCount)
            return RefuseDamagedRecord("Pattern record", "a triangle is damaged");
        index = static_cast<uint32_t>(value);
    }
    if (version >= kTextArrangement && !m_Arrangement.Read(file, static_cast<int32_t>(version)))
        return RefuseDamagedRecord("Pattern record", "the arrangement is damaged");
    if (version >= kTextPlacement) {
        mat4 placement;
        for (float& value : placement.m) {
            if (std::fscanf(file, "%f ", &value) != 1)
                return RefuseDamagedRecord("Pattern record", "the placement matrix is damaged");
        }
        m_PlacementMatrix = placement;
    }
    // As with the binary mesh, nothing of the new mesh reaches the piece until every part of the
    // record has been read.
    m_OldVertexIndices = std::move(oldIndices);
    m_VertexCount = vertexCount;
    m_TriangleCount = triangleCount;
    m_Positions = std::move(positions);
    m_TextureCoordinates = std::move(uvs);
    m_Indices = std::move(indices);
    GetPositions3D() = std::move(points);
    return true;
}

void Pattern::ConvertOldTexturePlacement()
{
    // The offset is converted before the angle, for the piece and its prints alike. A print's
    // texture coordinates are recomputed last, when both values are in their new form.
    // PatternList::Load calls this once for each new piece of a stream up to 57.
    ConvertOldTextureOffset();
    ConvertOldTextureAngle();
    for (PrintTexture* print : m_PrintTextures) {
        if (print == nullptr)
            continue;
        print->ConvertOldTextureOffset();
        print->ConvertOldTextureAngle();
        print->UpdateTextureCoordinates(0);
    }
}

void Pattern::ApplyInitialTextureSize(uint32_t version, const vec2& initialSize)
{
    if (version > kLastInitialTextureSize)
        return;
    Fabric* fabric = GetFabric();
    const Texture* texture = fabric != nullptr ? fabric->GetFaceTexture(0) : nullptr;
    if (texture == nullptr)
        return;
    const mat3 transform = texture->GetTextureMatrix();
    for (vec2& uv : m_TextureCoordinates) {
        // The third component of 1 makes the translation part of the texture matrix apply to the
        // coordinate as well.
        const vec3 mapped = transform.MultiplyVec3(vec3(uv.x, uv.y, 1.0f));
        uv = vec2(mapped.x, mapped.y);
    }
    // A size of zero, or an initial size that is not a number, keeps the
    // current size rather than an infinite or undefined one.
    const vec2 current = GetTextureSize(0);
    const auto ratio = [](float initial, float now) {
        // The new size is the initial size divided by the current one: 300 over 2 gives 150. An
        // initial size of 0 gives 0 and keeps 2, as does a negative one. The division may run
        // before now is tested because a floating-point result of infinity or NaN is simply
        // discarded.
        const float r = initial / now;
        return now != 0.0f && std::isfinite(r) && r > 0.0f ? r : now;
    };
    SetTextureSize(0, vec2(ratio(initialSize.x, current.x), ratio(initialSize.y, current.y)));
}

void Pattern::FinishRecordRead(uint32_t version)
{
    if (version < kFirstFabricShape) {
        // Old streams kept the texture placement in the front face's texture.
        if (Fabric* fabric = GetFabric()) {
            // ReadFrontMaterial has filled this texture during the read, so its scale, angle and
            // offset are the ones from the stream. From 202 on this is passed over and the piece
            // keeps the values it has.
            if (const Texture* texture = fabric->GetFaceTexture(0)) {
                SetTextureSize(0, texture->GetScale());
                SetTextureAngle(texture->GetAngle());
                SetTextureOffset(texture->GetOffset());
            }
        }
    }
    // Streams from 205 on have no old indices, so the list is filled with zeros to keep one entry
    // for each mesh vertex.
    if (m_OldVertexIndices.size() != GetMeshVertexCount())
        m_OldVertexIndices.assign(GetMeshVertexCount(), 0);
    m_LinkedVertices.assign(GetMeshVertexCount(), {});
    if (GetRenderShape() != nullptr)
        UpdateRenderDrawMode();
    // The 3D points came from the record, so the piece must not be placed afresh over them.
    m_NeedsInitialPlacement = false;
    ResetVertexFlags(true);
    UpdatePinnedVertices();
    BuildVertexTriangles();
}

}  // namespace Tandrel
