// The garment-file records of print textures and their PACX element.
#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "Common/PacxGid.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/PrintTextureList.h"

#include <QString>
#include <QXmlStreamWriter>
#include <cstdint>
#include <memory>

namespace Tandrel {
namespace {

const vec3 kPrintTextureColour(0.31f, 0.59f, 0.44f);
// Five 32-bit integers and three floats of 4 bytes each. It has to follow the fields that
// PrintTexture::Write stores per binding, or the count check in ReadBinaryMesh measures by the
// wrong size.
constexpr uint64_t kBindingBytes = 32;
// The smallest binary print record: a shape record (58 bytes), the stored
// size and three empty counts.
constexpr uint64_t kMinimumPrintBytes = 58 + 8 + 12;
// The smallest text print record: its hole line and a transform line.
constexpr uint64_t kMinimumTextPrintBytes = 16;

// What a record stores of the print's own mesh, read in full before any of
// it replaces the print's.
struct StoredMesh {
    std::vector<vec2> textureCoordinates;
    // Counts triangles, not indices: a value of 4 here goes with 12 entries in the index list.
    uint32_t triangleCount = 0;
    std::vector<uint32_t> indices;
    std::vector<MeshVertexBinding> bindings;

    // Empties this object into the mesh, so it is called once, after the last check that can still
    // refuse the mesh.
    void MoveInto(Mesh2D& mesh)
    {
        // The count has to be taken before the next line moves the coordinates away, since the
        // moved-from vector no longer has them.
        mesh.m_VertexCount = static_cast<uint32_t>(textureCoordinates.size());
        mesh.m_TextureCoordinates = std::move(textureCoordinates);
        mesh.m_TriangleCount = triangleCount;
        mesh.m_Indices = std::move(indices);
        mesh.m_Bindings = std::move(bindings);
        // Positions come with the next mapping onto the pattern; any kept
        // from the fabric-shape part must not outnumber the vertices.
        if (mesh.m_Positions.size() > mesh.m_VertexCount)
            mesh.m_Positions.resize(mesh.m_VertexCount);
    }
};

// Fills only the passed StoredMesh, in the order coordinates, triangles, bindings. On false it may
// be partly filled and the caller drops it.
bool ReadBinaryMesh(FILE* file, uint32_t version, StoredMesh& mesh)
{
    uint32_t vertexCount = 0;
    // Each vertex takes two floats, 8 bytes. Checking the count against the file before the assign
    // keeps a damaged count from asking for a huge allocation.
    if (!ReadU32(file, vertexCount) || !IsPlausibleCount(file, vertexCount, 8))
        return RefuseDamagedRecord("Print texture record", "the vertex count exceeds the file");
    mesh.textureCoordinates.assign(vertexCount, vec2());
    for (vec2& uv : mesh.textureCoordinates) {
        if (!ReadF32(file, uv.x) || !ReadF32(file, uv.y))
            return RefuseDamagedRecord("Print texture record", "the texture coordinates are cut short");
    }
    uint32_t count = 0;
    if (!ReadU32(file, count))
        return RefuseDamagedRecord("Print texture record", "the triangle count is cut short");
    // Up to version 57 the record counts indices, later ones count triangles: a stored 12 means 4
    // triangles in the old form and 12 in the new.
    mesh.triangleCount = version <= 57 ? count / 3 : count;
    // The product is formed in 64 bits because it can pass the 32-bit range: 1500000000 triangles
    // make 4500000000 indices, which would wrap to 205032704 and could pass the check.
    if (!IsPlausibleCount(file, uint64_t(mesh.triangleCount) * 3, 4))
        return RefuseDamagedRecord("Print texture record", "the triangle count exceeds the file");
    mesh.indices.assign(size_t(mesh.triangleCount) * 3, 0);
    for (uint32_t& index : mesh.indices) {
        if (!ReadU32(file, index))
            return RefuseDamagedRecord("Print texture record", "the triangles are cut short");
        // Holds for every index kept, so a mesh without vertices can have no triangles.
        if (index >= vertexCount)
            return RefuseDamagedRecord("Print texture record", "a triangle names a vertex past the vertex count");
    }
    uint32_t bindingCount = 0;
    // A count of zero is accepted and leaves the binding list empty.
    if (!ReadU32(file, bindingCount) || !IsPlausibleCount(file, bindingCount, kBindingBytes))
        return RefuseDamagedRecord("Print texture record", "the binding count exceeds the file");
    mesh.bindings.assign(bindingCount, MeshVertexBinding());
    for (MeshVertexBinding& b : mesh.bindings) {
        if (!ReadU32(file, b.m_HostVertex) || !ReadU32(file, b.m_A) || !ReadU32(file, b.m_B) ||
            !ReadU32(file, b.m_C) || !ReadF32(file, b.m_WA) || !ReadF32(file, b.m_WB) || !ReadF32(file, b.m_WC) ||
            !ReadU32(file, b.m_Reserved))
            return RefuseDamagedRecord("Print texture record", "the bindings are cut short");
    }
    return true;
}

// The old text form of the same: runs of numbers after their count lines.
bool ReadTextMesh(FILE* file, StoredMesh& mesh)
{
    // Read as a signed number so that a minus sign in a damaged file shows as a negative count and
    // is refused before the cast to an unsigned type.
    int count = 0;
    if (std::fscanf(file, "VertexCount: %d\n", &count) != 1 || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), 4))
        return RefuseDamagedRecord("Print texture record", "the vertex count is damaged");
    // The check above asks for 4 characters per vertex, the least that two one-digit numbers with
    // their separators can take.
    mesh.textureCoordinates.assign(static_cast<size_t>(count), vec2());
    for (vec2& uv : mesh.textureCoordinates) {
        if (std::fscanf(file, "%f %f ", &uv.x, &uv.y) != 2)
            return RefuseDamagedRecord("Print texture record", "a texture coordinate is damaged");
    }
    // Kept aside because count is reused for the index and binding counts, while the indices still
    // have to be compared with the number of vertices.
    const auto vertexCount = static_cast<uint32_t>(count);
    // The leading newline in the format matches any run of white space, even none, so it does not
    // matter that the last coordinate read has already swallowed the line end.
    if (std::fscanf(file, "\nIndexCount: %d\n", &count) != 1 || count < 0)
        return RefuseDamagedRecord("Print texture record", "the index count is damaged");
    // The text form counts indices, so IndexCount 12 gives 4 triangles.
    mesh.triangleCount = static_cast<uint32_t>(count) / 3;
    // An index takes at least two characters, one digit and a separator.
    if (!IsPlausibleCount(file, uint64_t(mesh.triangleCount) * 3, 2))
        return RefuseDamagedRecord("Print texture record", "the index count exceeds the file");
    mesh.indices.assign(size_t(mesh.triangleCount) * 3, 0);
    for (uint32_t& index : mesh.indices) {
        int value = 0;
        if (std::fscanf(file, "%d ", &value) != 1)
            return RefuseDamagedRecord("Print texture record", "an index is damaged");
        // The sign is tested first, because a negative value cast to unsigned would turn into a
        // very large one.
        if (value < 0 || static_cast<uint32_t>(value) >= vertexCount)
            return RefuseDamagedRecord("Print texture record", "a triangle names a vertex past the vertex count");
        index = static_cast<uint32_t>(value);
    }
    // Seven numbers of at least two characters each per binding.
    if (std::fscanf(file, "\nTrianglePointListSize: %d\n", &count) != 1 || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), 14))
        return RefuseDamagedRecord("Print texture record", "the binding count is damaged");
    mesh.bindings.assign(static_cast<size_t>(count), MeshVertexBinding());
    // The text form has seven numbers per binding and none for m_Reserved, which keeps the value a
    // new binding starts with.
    for (MeshVertexBinding& b : mesh.bindings) {
        int host = 0;
        int a = 0;
        int bb = 0;
        int c = 0;
        if (std::fscanf(file, "%d %d %d %d %f %f %f ", &host, &a, &bb, &c, &b.m_WA, &b.m_WB, &b.m_WC) != 7)
            return RefuseDamagedRecord("Print texture record", "a binding is damaged");
        b.m_HostVertex = static_cast<uint32_t>(host);
        b.m_A = static_cast<uint32_t>(a);
        b.m_B = static_cast<uint32_t>(bb);
        b.m_C = static_cast<uint32_t>(c);
    }
    // Only skips white space and converts nothing, so its result tells nothing about damage.
    const int ignored = std::fscanf(file, "\n");
    (void)ignored;
    return true;
}

}  // namespace

// ---- Binary record ------------------------------------------------------------------------

bool PrintTexture::Write(FILE* file)
{
    // The order is the one ReadBinary expects from version 216 on: fabric part, shape part,
    // picture size, mesh, side. Once a write fails, ok stays false and the later ones are skipped,
    // though the loops still run out.
    bool ok = FabricShape2D::Write(file) && Shape2D::Write(file);
    const vec2 size = GetTextureSize(0);
    ok = ok && WriteF32(file, size.x) && WriteF32(file, size.y) && WriteU32(file, m_VertexCount);
    // The stored count is m_VertexCount, so exactly that many pairs must follow. Vertices without
    // a coordinate get a default one, which keeps the later fields in their place.
    for (uint32_t i = 0; i < m_VertexCount; ++i) {
        const vec2 uv = i < m_TextureCoordinates.size() ? m_TextureCoordinates[i] : vec2();
        ok = ok && WriteF32(file, uv.x) && WriteF32(file, uv.y);
    }
    ok = ok && WriteU32(file, m_TriangleCount);
    // Missing indices are padded with 0 for the same reason: 4 triangles put 12 numbers in the
    // file even if fewer are held.
    for (size_t i = 0; i < size_t(m_TriangleCount) * 3; ++i)
        ok = ok && WriteU32(file, i < m_Indices.size() ? m_Indices[i] : 0);
    ok = ok && WriteU32(file, static_cast<uint32_t>(m_Bindings.size()));
    for (const MeshVertexBinding& b : m_Bindings) {
        ok = ok && WriteU32(file, b.m_HostVertex) && WriteU32(file, b.m_A) && WriteU32(file, b.m_B) &&
             WriteU32(file, b.m_C) && WriteF32(file, b.m_WA) && WriteF32(file, b.m_WB) && WriteF32(file, b.m_WC) &&
             WriteU32(file, b.m_Reserved);
    }
    return ok && WriteI32(file, m_Side);
}

// Picks the record form by version, then does what both forms need: the corner check, the
// conversion of old sizes and coordinates, and the colour. On false the print may be partly
// changed, so PrintTextureList::Read discards it.
bool PrintTexture::Read(FILE* file, uint32_t version, Pattern* pattern, const QString& folder,
                        uint32_t foldIndexBase, int32_t fabricIndexOffset)
{
    vec2 storedSize;
    const bool ok = version >= 50
                        ? ReadBinary(file, version, pattern, folder, foldIndexBase, fabricIndexOffset, storedSize)
                        : ReadText(file, version, pattern, folder, storedSize);
    if (!ok)
        return false;
    // Every corner operation reads the four outline points.
    if (GetPoints().size() < 4)
        return RefuseDamagedRecord("Print texture record", "the outline has fewer than four corners");
    // Needs the front texture and the placement that the readers above have set, so it cannot move
    // ahead of them. Without a front texture the old values stay unconverted.
    if (Texture* texture = GetFrontTexture(); texture != nullptr && version <= 57) {
        // Old coordinates do not include the texture's own transform, so it is applied to them
        // once here.
        const mat3 m = texture->GetTextureMatrix();
        for (vec2& uv : m_TextureCoordinates)
            uv = m.TransformPoint2D(uv);
        // The old size was a multiple of the texture's own scale. A zero
        // scale leaves its side as it is rather than making it infinite.
        const vec2 current = GetTextureSize(0);
        // With a stored width of 30 and a current width of 2, the new width is 15. Each side is
        // worked out by itself, so a zero in one does not affect the other.
        SetTextureSize(0, vec2(current.x != 0.0f ? storedSize.x / current.x : current.x,
                               current.y != 0.0f ? storedSize.y / current.y : current.y));
    }
    // Set last, so it replaces any colour that reading the shape parts has left.
    SetColor(kPrintTextureColour);
    return true;
}

// For versions 202 to 210, whose records name a fabric of the library by number instead of relying
// on the fabric part alone.
bool PrintTexture::ReadFabricByIndex(FILE* file, uint32_t version, const QString& folder,
                                     int32_t fabricIndexOffset)
{
    int32_t index = 0;
    if (!FabricShape2D::Read(file, version, folder, index, true))
        return false;
    // The offset shifts the record's numbering to that of the library: index 2 with offset 5 looks
    // up fabric 7. The sum is made in 64 bits so that it cannot overflow, and a negative one such
    // as -1 is refused without a lookup.
    const int64_t at = int64_t(index) + int64_t(fabricIndexOffset);
    Fabric* fabric = at >= 0 && at <= INT32_MAX ? Library::Instance().FindFabricByIndex(static_cast<int>(at)) : nullptr;
    if (fabric == nullptr)
        return RefuseDamagedRecord("Print texture record", "the fabric index names no fabric of the document");
    // The library's fabric itself is marked, and before the copy is made from it.
    fabric->SetPrintTexture(true);
    GetFabric()->CopyFrom(fabric, true);
    return true;
}

bool PrintTexture::ReadOldFrontMaterial(FILE* file, uint32_t version, const QString& folder)
{
    // The material is read into an existing front face, so both the fabric and its face have to be
    // there before the reader runs.
    if (!HasFabric() || GetFabric()->GetFaceMaterialOrNull(0) == nullptr)
        return RefuseDamagedRecord("Print texture record", "the print has no front face to read the old material into");
    GetFabric()->ReadFrontMaterial(file, folder, static_cast<int>(version));
    // The material reader reports nothing itself; damage shows as the end
    // of the stream.
    if (std::feof(file) || std::ferror(file))
        return RefuseDamagedRecord("Print texture record", "the old front material is cut short");
    return true;
}

// Makes the print's size, angle and offset follow its front texture. Without one, the placement
// stays as it was.
void PrintTexture::TakePlacementFromTexture()
{
    Texture* texture = GetFrontTexture();
    if (texture == nullptr)
        return;
    SetTextureSize(0, texture->GetScale());
    SetTextureAngle(texture->GetAngle());
    SetTextureOffset(texture->GetOffset());
}

// The parts differ by version: below 202 an old material follows the shape, from 202 to 210 a
// fabric index precedes it, and from 211 on a fabric part does. The stored size also goes back to
// Read, which needs it for versions up to 57.
bool PrintTexture::ReadBinary(FILE* file, uint32_t version, Pattern* pattern, const QString& folder,
                              uint32_t foldIndexBase, int32_t fabricIndexOffset, vec2& storedSize)
{
    if (version >= 202 && version <= 210) {
        if (!ReadFabricByIndex(file, version, folder, fabricIndexOffset))
            return false;
    } else if (version >= 211) {
        int32_t unused = 0;
        if (!FabricShape2D::Read(file, version, folder, unused, false))
            return false;
    }
    if (!Shape2D::Read(file, version, pattern, folder, foldIndexBase))
        return false;
    // Comes after the shape because the old record stores it there; reading it sooner would take
    // shape bytes for material.
    if (version < 202 && !ReadOldFrontMaterial(file, version, folder))
        return false;
    if (!ReadF32(file, storedSize.x) || !ReadF32(file, storedSize.y))
        return RefuseDamagedRecord("Print texture record", "the picture size is cut short");
    if (GetFrontTexture() != nullptr)
        SetTextureSize(0, storedSize);
    StoredMesh mesh;
    if (!ReadBinaryMesh(file, version, mesh))
        return false;
    // Records before 216 hold no side and get 1.
    int32_t side = 1;
    if (version >= 216) {
        if (!ReadI32(file, side))
            return RefuseDamagedRecord("Print texture record", "the side is cut short");
        if (side < 0 || side > 2)
            return RefuseDamagedRecord("Print texture record", "the side is not 0, 1 or 2");
    }
    // Mesh and side are replaced together, after the last check, so a record cut short in either
    // leaves both as they were.
    mesh.MoveInto(*this);
    m_Side = side;
    // Has to follow the SetTextureSize above, as it overrides that size with the texture's scale,
    // the value Read divides by for versions up to 57.
    if (version < 202)
        TakePlacementFromTexture();
    return true;
}

// ---- Old text record ------------------------------------------------------------------------

bool PrintTexture::ReadText(FILE* file, uint32_t version, Pattern* pattern, const QString& folder,
                            vec2& storedSize)
{
    {
        // The C numeric locale makes a point the decimal sign whatever the user's settings are.
        // The inner block ends it before the material reader is called.
        ScopedCNumericLocale cLocale;
        int flag = 0;
        if (std::fscanf(file, "IsHole: %d\n", &flag) != 1)
            return RefuseDamagedRecord("Print texture record", "the hole line is damaged");
        SetHole(flag != 0);
        // Versions before 43 have no fold line, and the fold setting is left alone.
        if (version >= 43) {
            if (std::fscanf(file, "Folded: %d\n", &flag) != 1)
                return RefuseDamagedRecord("Print texture record", "the fold line is damaged");
            SetFoldRendering(flag != 0);
        }
    }
    // Only version 49 brings the material, size and mesh in text form. Older text records go
    // straight from the flags to the outline.
    if (version >= 49) {
        if (!ReadOldFrontMaterial(file, version, folder))
            return false;
        ScopedCNumericLocale cLocale;
        // The leading space skips any white space the material reader has left before the line.
        if (std::fscanf(file, " InitTextureSize: %f %f\n", &storedSize.x, &storedSize.y) != 2)
            return RefuseDamagedRecord("Print texture record", "the picture size line is damaged");
        StoredMesh mesh;
        if (!ReadTextMesh(file, mesh))
            return false;
        mesh.MoveInto(*this);
    }
    SetModificationMode(0);
    SetPointsHidden(true);
    if (!ReadOldOutlineText(file, version, pattern))
        return RefuseDamagedRecord("Print texture record", "the outline is damaged");
    // Runs for all text versions, so the size, angle and offset come from the front texture where
    // there is one.
    TakePlacementFromTexture();
    return true;
}

// ---- PACX element -------------------------------------------------------------------------

void PrintTexture::WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids)
{
    writer.writeStartElement(QStringLiteral("OverlayTexture"));
    // Zero stands for no id yet. Once taken, the id stays with the print, so writing it again
    // gives the same GID.
    if (GetGID() == 0)
        SetGID(TakeNextPacxGid());
    writer.writeAttribute(QStringLiteral("GID"), QString::number(GetGID()));
    WritePlacementXml(writer);
    // A print without a front texture gets an element without these attributes, not one with
    // zeros.
    if (Texture* texture = GetFrontTexture()) {
        const vec2 size = GetTextureSize(0);
        writer.writeAttribute(QStringLiteral("TranslationX"), PacxNumber(GetTextureOffset().x));
        writer.writeAttribute(QStringLiteral("TranslationY"), PacxNumber(GetTextureOffset().y));
        writer.writeAttribute(QStringLiteral("ScaleX"), PacxNumber(size.x));
        writer.writeAttribute(QStringLiteral("ScaleY"), PacxNumber(size.y));
        writer.writeAttribute(QStringLiteral("Angle"), PacxNumber(GetTextureAngle()));
        writer.writeAttribute(QStringLiteral("Path"), texture->GetFilePath());
    }
    // Must stay behind the attributes: the stream writer accepts them only until the start tag is
    // closed by child content.
    WritePointListXml(writer, gids);
    writer.writeEndElement();
}

// ---- The list -----------------------------------------------------------------------------

bool PrintTextureList::Write(FILE* file) const
{
    // The count includes null entries, so a null print makes the whole write fail instead of
    // leaving fewer records than the count promises.
    bool ok = WriteI32(file, static_cast<int32_t>(size()));
    for (PrintTexture* print : *this)
        ok = ok && print != nullptr && print->Write(file);
    return ok;
}

// Appends to the list. When a later print is refused, those read before it stay in the list, and
// the caller learns of the failure from the result.
bool PrintTextureList::Read(FILE* file, uint32_t version, Pattern* pattern, const QString& folder,
                            uint32_t foldIndexBase, int32_t fabricIndexOffset)
{
    int64_t count = 0;
    // Version 50 is the change from text to binary, here and in PrintTexture::Read; the two tests
    // have to agree. The count is checked against the least size of a record, so 100 binary prints
    // need at least 7800 bytes.
    if (version >= 50) {
        int32_t stored = 0;
        if (!ReadI32(file, stored) || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), kMinimumPrintBytes))
            return RefuseDamagedRecord("Print texture record", "the print texture count exceeds the file");
        count = stored;
    } else {
        ScopedCNumericLocale cLocale;
        int stored = 0;
        if (std::fscanf(file, "PrintTextureCount: %d\n", &stored) != 1 || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), kMinimumTextPrintBytes))
            return RefuseDamagedRecord("Print texture record", "the print texture count is damaged");
        count = stored;
    }
    for (int64_t i = 0; i < count; ++i) {
        // The heading is read only to step over it; the order in the file decides the order in the
        // list.
        if (version < 50) {
            ScopedCNumericLocale cLocale;
            int number = 0;
            if (std::fscanf(file, "PrintTexture[%d]\n", &number) != 1)
                return RefuseDamagedRecord("Print texture record", "a print texture heading is damaged");
        }
        // Held by the unique_ptr while it is read, so a refused print is freed on return. After
        // release the list holds the plain pointer.
        auto print = std::make_unique<PrintTexture>();
        if (!print->Read(file, version, pattern, folder, foldIndexBase, fabricIndexOffset))
            return false;
        push_back(print.release());
    }
    return true;
}

void PrintTextureList::WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids) const
{
    // Null entries are skipped here, as the XML stores no count that they would upset.
    for (PrintTexture* print : *this) {
        if (print != nullptr)
            print->WriteXml(writer, gids);
    }
}

}  // namespace Tandrel
