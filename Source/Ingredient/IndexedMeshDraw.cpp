// Drawing of one primitive list: vertex arrays once every stream shares the
// position indexes, immediate mode before.
#include <GL/glew.h>

#include "Ingredient/IndexedMesh.h"

#include "Common/TRAssert.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr const char* kIndexedMeshDrawSource = "Source/Ingredient/IndexedMeshDraw";

// Separate lines and triangles take a fixed two or three corners each, so one GL call can draw the
// whole list. Strips, fans and polygons need the polygon counts to tell where each one ends.
bool DrawsWhole(uint32_t mode)
{
    return mode == IndexedMesh::kLines || mode == IndexedMesh::kTriangles;
}

}  // namespace

// Shared by DrawPositions and Draw, which have already turned away empty lists. The arrays-ready
// branch lets GL read the indexes itself; the other branch sends corner by corner, because each
// stream may have its own indexes.
void IndexedMesh::DrawCorners(bool positionsOnly, std::span<const int32_t> textureSets) const
{
    // The list reaches no further than its positions. Drawn from arrays the
    // caller set, the caller reports the ones it set.
    if (!m_arraysReady || positionsOnly) {
        // The whole position stream is reported, three floats to a point, not just the points this
        // list indexes.
        if (const Source* positions = m_owner->GetSource(m_positionSource); positions != nullptr && positions->GetData())
            ShadowFootprint::AddPoints({reinterpret_cast<const vec3*>(positions->GetData()), positions->GetValues().size() / 3});
    }
    const std::span<const uint32_t> indexes = GetPositionIndexes();
    // SetIndexCount can change the count after the array was set, so the smaller of the two bounds
    // every read: a count of 12 over 9 indexes draws 9.
    const uint32_t corners = std::min<uint32_t>(m_indexCount, static_cast<uint32_t>(indexes.size()));
    if (m_arraysReady) {
        if (!trAssert(GetPositionData() != nullptr, kIndexedMeshDrawSource, __LINE__))
            return;
        if (positionsOnly) {
            // A positions-only draw sets its own vertex array, while a full draw relies on the one
            // the caller set.
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, GetPositionData());
        }
        if (DrawsWhole(m_mode)) {
            glDrawElements(m_mode == kLines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(corners), GL_UNSIGNED_INT,
                           indexes.data());
        } else {
            uint32_t offset = 0;
            // Each count gets its own call, since joining two strips or fans would create faces
            // between them. With 6 corners and counts 4 and 3, the first is drawn and the second
            // ends the loop, because 4 + 3 passes 6.
            for (const int32_t count : m_polygonCounts) {
                if (count < 0 || offset + static_cast<uint32_t>(count) > corners)
                    break;
                glDrawElements(m_mode, count, GL_UNSIGNED_INT, indexes.data() + offset);
                offset += static_cast<uint32_t>(count);
            }
        }
        if (positionsOnly)
            glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    const float* positions = GetPositionData();
    if (positions == nullptr)
        return;
    const auto emitCorner = [&](uint32_t corner) {
        if (positionsOnly)
            glVertex3fv(positions + 3 * static_cast<size_t>(indexes[corner]));
        else
            EmitVertex(corner, textureSets);
    };
    if (DrawsWhole(m_mode)) {
        glBegin(m_mode == kLines ? GL_LINES : GL_TRIANGLES);
        for (uint32_t corner = 0; corner < corners; ++corner)
            emitCorner(corner);
        glEnd();
        return;
    }
    uint32_t offset = 0;
    for (const int32_t count : m_polygonCounts) {
        if (count < 0 || offset + static_cast<uint32_t>(count) > corners)
            break;
        glBegin(m_mode);
        for (uint32_t corner = offset; corner < offset + static_cast<uint32_t>(count); ++corner)
            emitCorner(corner);
        glEnd();
        offset += static_cast<uint32_t>(count);
    }
}

bool IndexedMesh::EmitsColours() const
{
    // With arrays ready no colour array is set up here, so the colour stream goes out only through
    // EmitVertex.
    return !m_arraysReady && HasColourIndexes() && m_owner->GetSource(m_colourSource) != nullptr;
}

void IndexedMesh::DrawPositions() const
{
    if (!HasPositionIndexes() || m_indexCount == 0)
        return;
    DrawCorners(true, {});
}

void IndexedMesh::Draw(std::span<const int32_t> textureSets) const
{
    if (!HasPositionIndexes() || m_indexCount == 0)
        return;
    // Saves the client array state, so the texture arrays enabled below don't leak into later
    // draws. DrawCorners returns early in places, but only to this method, so the matching pop
    // still runs.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (m_arraysReady && !m_texCoordSets.empty()) {
        // The position in textureSets is the unit and the value is the set: {1, -1, 0} binds set 1
        // to unit 0, skips unit 1 and binds set 0 to unit 2.
        for (size_t unit = 0; unit < textureSets.size(); ++unit) {
            const float* data = textureSets[unit] >= 0 ? GetTexCoordData(static_cast<size_t>(textureSets[unit])) : nullptr;
            if (data == nullptr)
                continue;
            glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, data);
        }
        glClientActiveTexture(GL_TEXTURE0);
    }
    DrawCorners(false, textureSets);
    glPopClientAttrib();
}

// The vertex goes last because glVertex takes the normal, colour and texture coordinates current
// at that moment. One corner may use a different index in each stream, and the caller keeps the
// corner below every index array's size.
void IndexedMesh::EmitVertex(uint32_t corner, std::span<const int32_t> textureSets) const
{
    if (const float* normals = GetNormalData(); normals != nullptr && HasNormalIndexes())
        glNormal3fv(normals + 3 * static_cast<size_t>(GetNormalIndexes()[corner]));
    if (const Source* colours = m_owner->GetSource(m_colourSource); colours != nullptr && HasColourIndexes()) {
        // Colour streams hold three or four floats per element.
        const float* colour = colours->GetData() + colours->GetComponents() * static_cast<size_t>(GetColourIndexes()[corner]);
        if (colours->GetComponents() == 4)
            glColor4fv(colour);
        else
            glColor3fv(colour);
    }
    for (size_t unit = 0; unit < textureSets.size() && !m_texCoordSets.empty(); ++unit) {
        // A negative entry wraps to a huge value here, but it is used only after the sign test on
        // the next line lets it through.
        const auto set = static_cast<size_t>(textureSets[unit]);
        const float* data = textureSets[unit] >= 0 ? GetTexCoordData(set) : nullptr;
        if (data != nullptr)
            glMultiTexCoord2fv(GL_TEXTURE0 + static_cast<GLenum>(unit),
                               data + 2 * static_cast<size_t>(GetTexCoordIndexes(set)[corner]));
    }
    glVertex3fv(GetPositionData() + 3 * static_cast<size_t>(GetPositionIndexes()[corner]));
}

}  // namespace Tandrel
