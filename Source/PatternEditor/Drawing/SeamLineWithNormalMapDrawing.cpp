// The edge band on the cloth in the 3D window, as client vertex arrays:
// the fabric's texture on unit 0, the edge normal map on unit 1.
#include <GL/glew.h>

#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Ingredient/GL/glShader.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"

namespace Tandrel {
namespace {

// Saves the client arrays and the enable and culling state a pass changes.
class ScopedBandState {
public:
    // The caller names the server groups it will change: DrawFace saves the texture group, Draw
    // the enable and polygon groups. The client push covers the array pointers, their enables and
    // the selected client texture unit.
    explicit ScopedBandState(GLbitfield server)
    {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glPushAttrib(server);
    }
    // A copy would pop both stacks a second time, so copying is ruled out.
    ScopedBandState(const ScopedBandState&) = delete;
    ScopedBandState& operator=(const ScopedBandState&) = delete;
    ~ScopedBandState()
    {
        glPopAttrib();
        glPopClientAttrib();
    }
};

// glTexCoordPointer acts on the selected client unit, so the unit has to be chosen first. GL keeps
// the raw pointer, so the vector must stay alive and unresized until the draw call. The unit stays
// selected on return.
void SetTextureCoordinates(GLenum unit, const std::vector<float>& coordinates)
{
    glClientActiveTexture(unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
}

}  // namespace

// Draws one layer of the band with the material that Draw has already applied. The size of
// m_Positions is the vertex count n, and also the number of indices drawn. The other arrays are
// flat: n = 6 needs 18 floats of positions, 18 of normals, 12 of normal map coordinates and 6
// indices.
void SeamLineWithNormalMap::DrawFace(Texture* fabricTexture, glShader* shader, Texture* normalMap, bool useTextures,
                                     const std::vector<float>& positions, const std::vector<float>& normals,
                                     const std::vector<float>& materialCoordinates,
                                     const std::vector<float>& normalMapCoordinates,
                                     const std::vector<uint32_t>& indices)
{
    const size_t n = m_Positions.size();
    // GL reads client arrays without knowing their length, so a short array drops the whole layer
    // here and is never read past its end.
    if (n == 0 || positions.size() < 3 * n || normals.size() < 3 * n || normalMapCoordinates.size() < 2 * n ||
        indices.size() < n)
        return;
    ScopedBandState saved(GL_TEXTURE_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, normals.data());
    // Without a fabric texture, or with too few coordinates for it, the layer is still drawn, but
    // the shader is told below not to use textures.
    if (fabricTexture != nullptr && materialCoordinates.size() >= 2 * n) {
        fabricTexture->Bind(0, shader);
        SetTextureCoordinates(GL_TEXTURE0, materialCoordinates);
    } else {
        useTextures = false;
    }
    if (shader != nullptr) {
        if (normalMap != nullptr)
            normalMap->Bind(1, shader);
        shader->SetTextureUnitPass(useTextures);
    }
    // Unit 1 gets its own coordinates, because the normal map runs along the band while unit 0
    // follows the fabric.
    SetTextureCoordinates(GL_TEXTURE1, normalMapCoordinates);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, indices.data());
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
}

// With singleSided false, the front geometry is drawn twice, once per face, with the front and
// then the back material. With singleSided true, the front and back geometries are drawn once each
// with their own material. A front material that needs blending skips the first block, and a back
// material that does skips the second.
void SeamLineWithNormalMap::Draw(glShader* shader, int32_t drawMode, Texture* frontTexture, Texture* backTexture,
                                 Texture* normalMap, Material* frontMaterial, Material* backMaterial,
                                 bool useTextures, bool highlighted, bool singleSided)
{
    if (m_Positions.empty())
        return;
    if (frontMaterial != nullptr && !frontMaterial->NeedsBlending()) {
        ScopedBandState saved(GL_ENABLE_BIT | GL_POLYGON_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // These start as the front pair and are swapped for the back pair in the two-sided case,
        // so the shared draw below serves as the only pass or as the second one.
        Material* material = frontMaterial;
        Texture* texture = frontTexture;
        if (!singleSided) {
            frontMaterial->Apply(drawMode, highlighted, useTextures, shader);
            DrawFace(frontTexture, shader, normalMap, useTextures, m_FrontPositions, m_FrontNormals,
                     m_FrontMaterialCoordinates, m_FrontNormalMapCoordinates, m_Indices);
            // The same triangles are drawn again with the opposite faces culled, so each pixel
            // gets the material of the side it shows.
            glCullFace(GL_FRONT);
            material = backMaterial;
            texture = backTexture;
        }
        // Only the back material can be null here, as the front one was tested above.
        if (material != nullptr) {
            material->Apply(drawMode, highlighted, useTextures, shader);
            DrawFace(texture, shader, normalMap, useTextures, m_FrontPositions, m_FrontNormals,
                     m_FrontMaterialCoordinates, m_FrontNormalMapCoordinates, m_Indices);
        }
    }
    // The back layer has positions, normals and an index list of its own, and is culled like the
    // front one, so its winding must face outwards from the back.
    if (backMaterial != nullptr && !backMaterial->NeedsBlending() && singleSided) {
        ScopedBandState saved(GL_ENABLE_BIT | GL_POLYGON_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        backMaterial->Apply(drawMode, highlighted, useTextures, shader);
        DrawFace(backTexture, shader, normalMap, useTextures, m_BackPositions, m_BackNormals,
                 m_BackMaterialCoordinates, m_BackNormalMapCoordinates, m_BackIndices);
    }
    if (shader != nullptr)
        shader->EndTextureUnitPass();
}

// Draws the band with one texture on unit 0 and no material or culling set here. Both layers use
// the front normal map coordinates, so these are checked once, before either layer.
void SeamLineWithNormalMap::DrawNormalMapOnly(glShader* shader, Texture* texture, bool withBack)
{
    const size_t n = m_Positions.size();
    if (n == 0 || m_FrontNormalMapCoordinates.size() < 2 * n)
        return;
    // Each layer checks its own arrays, so a short back layer is dropped without losing the front
    // one.
    const auto drawLayer = [&](const std::vector<float>& positions, const std::vector<float>& normals,
                               const std::vector<uint32_t>& indices) {
        if (positions.size() < 3 * n || normals.size() < 3 * n || indices.size() < n)
            return;
        ScopedBandState saved(GL_TEXTURE_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
        if (texture != nullptr)
            texture->Bind(0, shader);
        SetTextureCoordinates(GL_TEXTURE0, m_FrontNormalMapCoordinates);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, indices.data());
    };
    drawLayer(m_FrontPositions, m_FrontNormals, m_Indices);
    if (withBack)
        drawLayer(m_BackPositions, m_BackNormals, m_BackIndices);
}

}  // namespace Tandrel
