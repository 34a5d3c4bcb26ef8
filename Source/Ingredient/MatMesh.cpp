/*
 * Draws, picks and edits one mesh of a MatShape with a Material on which it holds a reference.
 * Drawing first asks DrawsIn whether the mesh belongs to the pass, then applies the material and
 * drops the GL work that opaque fragments don't need; the shadow queries rest on the same tests.
 * PickRay stores a triangle and its weights, which CurrentPickedPoint and ReportPick read later,
 * so it has to run before them. The texture methods keep m_textureChannels parallel to the
 * material's texture list, one entry per texture in the same order. Moves and turns go to the node
 * above the shape.
 */
#include "Ingredient/MatMesh.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRAssert.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Pattern.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>

namespace Tandrel {
namespace {

constexpr const char* kMatShapeSource = "Source/Ingredient/MatShape";

// The corner of the largest weight; a tie for it goes to the later corner.
int NearestCorner(float w0, float w1, float w2)
{
    if (w0 > w1 && w0 > w2)
        return 0;
    if (w1 > w0 && w1 > w2)
        return 1;
    return 2;
}

// Corner i of a list whose triangles have their second and third corners swapped.
size_t MirroredCorner(size_t i)
{
    // Swapping corners 1 and 2 of each triangle reverses its winding: 0, 1, 2, 3, 4, 5 becomes 0,
    // 2, 1, 3, 5, 4. The result can lie one past the end of a list that isn't whole triangles, so
    // the caller has to check it.
    switch (i % 3) {
    case 1:
        return i + 1;
    case 2:
        return i - 1;
    default:
        return i;
    }
}

}  // namespace

MatMesh::MatMesh(MatShape& owner, IndexedMesh* mesh, Material* material) : m_owner(&owner), m_mesh(mesh)
{
    SetType(kElementTypeMatMesh);
    SetName(QStringLiteral("Mesh"));
    // Goes through SetMaterial so that the reference is counted and a null material is replaced by
    // the root material.
    SetMaterial(material);
}

MatMesh::~MatMesh()
{
    if (m_material != nullptr)
        m_material->MinusRefer();
}

void MatMesh::SetMaterial(Material* material)
{
    if (material == nullptr)
        material = Library::Instance().GetRootMaterial();
    if (material == m_material)
        return;
    // The new material gains its reference before the old one loses its own. Setting the material
    // already held returns earlier, so its count stays as it is. m_material can still end up null
    // when the Library has no root material, which is why other methods test for it.
    if (material != nullptr)
        material->PlusRefer();
    if (m_material != nullptr)
        m_material->MinusRefer();
    m_material = material;
}

bool MatMesh::DrawsInPass(uint32_t pass, int32_t drawMode, bool useTextures, bool needsBlending)
{
    // Draw mode 1 is translucent whatever the material says; in other modes blending counts only
    // while textures are in use. A blending material in mode 0 thus moves from the translucent to
    // the opaque pass when textures are switched off. Passes other than these two take both sorts.
    const bool translucent = drawMode == 1 || (useTextures && needsBlending);
    if (pass == kTranslucentPass)
        return translucent;
    if (pass == kOpaquePass)
        return !translucent;
    return true;
}

bool MatMesh::IsInvisible() const
{
    return m_material != nullptr && m_material->IsFullyTransparent();
}

bool MatMesh::DrawsIn(uint32_t pass, bool useTextures) const
{
    // The null tests come before the calls that need the material. Callers of DrawsOpaqueFragments
    // rely on this result, since that method uses m_material without a test of its own.
    return m_visible && m_mesh != nullptr && m_material != nullptr && !IsInvisible() &&
           DrawsInPass(pass, m_drawMode, useTextures, m_material->NeedsBlending());
}

bool MatMesh::DrawsOpaqueFragments(uint32_t pass, bool useTextures, const glShader* shader) const
{
    const bool normalLook = m_drawMode == 0 || m_drawMode == 2;
    if ((pass != kOpaquePass && pass != kShadowPass) || !normalLook || m_highlight
        || !m_material->LooksOpaque(useTextures))
        return false;
    // The lit program and lighting take alpha from the material, which is
    // opaque; unlit fixed-function drawing (the shadow pass) takes the
    // current colour's.
    if ((pass == kOpaquePass && shader != nullptr) || glIsEnabled(GL_LIGHTING) == GL_TRUE)
        return true;
    // Reached only for drawing without lighting, so the answer depends on the GL state at the time
    // of the call: Draw asks after the material is applied, CastsWholeShadow with whatever colour
    // is current then.
    GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    return colour[3] >= 1.0f;
}

bool MatMesh::HidesWhatIsBehind(bool useTextures, const glShader& program) const
{
    // With the program the answer reads no GL state (the look's alpha is
    // the material's), so it holds before the look is applied.
    return DrawsIn(kOpaquePass, useTextures) && DrawsOpaqueFragments(kOpaquePass, useTextures, &program);
}

bool MatMesh::CastsWholeShadow(bool useTextures) const
{
    // Colours given per vertex would be the current colour of the next
    // draw, which the alpha test reads.
    return DrawsIn(kShadowPass, useTextures) && m_mesh->GetMode() == IndexedMesh::kTriangles
           && !m_mesh->EmitsColours() && DrawsOpaqueFragments(kShadowPass, useTextures, nullptr);
}

bool MatMesh::CastsStillShadow(bool useTextures) const
{
    // A mesh that isn't drawn in the shadow pass casts nothing, so it can't change the shadow and
    // counts as still. One that is drawn must take its positions from the shape's own position
    // source and also cast a whole shadow.
    if (!DrawsIn(kShadowPass, useTextures))
        return true;
    return m_mesh->GetPositionSource() == m_mesh->GetOwner().GetPositionSource() && CastsWholeShadow(useTextures);
}

void MatMesh::AppendShadowKey(bool useTextures) const
{
    // The key holds the mesh's address, whether it is drawn and, only if so, its topology stamp.
    // Topology changes in a hidden mesh therefore leave the key alone, and a null m_mesh is never
    // read because DrawsIn has already ruled it out.
    ShadowCasterSplit::AppendKeyValue(this);
    const bool drawn = DrawsIn(kShadowPass, useTextures);
    ShadowCasterSplit::AppendKeyValue(drawn);
    if (drawn)
        ShadowCasterSplit::AppendKeyValue(m_mesh->GetTopologyStamp());
}

void MatMesh::Draw(uint32_t pass, uint32_t, bool useTextures, glShader* shader)
{
    if (!DrawsIn(pass, useTextures))
        return;
    glLoadName(GetId());
    // Saves the state that the material and the disables below change, for glPopAttrib to restore.
    // The material is applied first, because the tests that follow judge the look it has just set.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    m_material->Apply(m_drawMode, m_highlight, useTextures, shader);
    // An opaque fragment passes the alpha test and blends to its own colour,
    // so the picture is the same without either; without them the software
    // rasteriser tests depth before it shades, so it never shades what is
    // hidden, and it reads no sample's colour back.
    if (DrawsOpaqueFragments(pass, useTextures, shader)) {
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }
    // A look without a specular colour is drawn without its term, for this
    // mesh alone: what is drawn next may have one.
    const bool specularDropped = shader != nullptr && !FrontMaterialHasSpecular();
    if (specularDropped)
        shader->SetSpecular(false);
    m_mesh->Draw(useTextures ? std::span<const int32_t>(m_textureChannels) : std::span<const int32_t>());
    // Shader uniforms are not part of the GL attribute stack, so glPopAttrib would not bring the
    // specular term back for the next mesh.
    if (specularDropped)
        shader->SetSpecular(true);
    glPopAttrib();
}

void MatMesh::DrawGeometry()
{
    if (!m_visible || m_mesh == nullptr)
        return;
    glLoadName(GetId());
    m_mesh->DrawPositions();
}

void MatMesh::DrawPositions() const
{
    if (m_visible && m_mesh != nullptr)
        m_mesh->DrawPositions();
}

void MatMesh::ResetTextureChannels()
{
    // Cleared before the check, so that a mesh without a material ends with no channels rather
    // than old ones. Otherwise each texture of the material gets channel 0.
    m_textureChannels.clear();
    if (!trAssert(m_material != nullptr, kMatShapeSource, __LINE__))
        return;
    m_textureChannels.assign(m_material->GetTextureList().size(), 0);
}

bool MatMesh::UpdateVertices(uint32_t indexCount, std::span<const vec2> texCoords, std::span<const uint32_t> indices,
                             uint32_t faceSide, int32_t drawMode)
{
    const size_t corners = std::min<size_t>(indexCount, indices.size());
    // All indices are checked before anything is stored, so a false return leaves the previous
    // upload and the mesh untouched. Only the corners covered by both indexCount and the span are
    // looked at.
    for (size_t i = 0; i < corners; ++i) {
        if (indices[i] >= texCoords.size())
            return false;
    }
    // Mode 5 stores the corners mirrored, mode 3 stores them as given and then a mirrored copy.
    // Indices 4, 7, 9 give the coordinates of 4, 9, 7 in mode 5 and of 4, 7, 9, 4, 9, 7 in mode 3.
    const bool swapped = drawMode == 5;
    const bool withBackCopy = drawMode == 3;
    // A list of whole triangles can be mirrored; a stray corner stays put.
    const auto source = [&](size_t i, bool mirror) {
        // With five corners, corner 4 would swap with the absent corner 5, so it keeps its own
        // value.
        const size_t from = mirror && MirroredCorner(i) < corners ? MirroredCorner(i) : i;
        return texCoords[indices[from]];
    };
    m_uploadedIndices.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(corners));
    m_uploadedTexCoords.clear();
    m_uploadedTexCoords.reserve(withBackCopy ? 2 * corners : corners);
    for (size_t i = 0; i < corners; ++i)
        m_uploadedTexCoords.push_back(source(i, swapped));
    if (withBackCopy) {
        for (size_t i = 0; i < corners; ++i)
            m_uploadedTexCoords.push_back(source(i, true));
    }
    m_uploadedFaceSide = faceSide;
    m_uploadedDrawMode = drawMode;

    // The values land at the vertices the list's corners draw.
    if (m_mesh == nullptr || m_mesh->GetTexCoordSetCount() == 0)
        return true;
    Source* target = m_mesh->GetOwner().GetSource(m_mesh->GetTexCoordSource(0));
    const std::span<const uint32_t> destinations = m_mesh->GetTexCoordIndexes(0);
    if (target == nullptr || target->GetComponents() != 2)
        return true;
    const std::span<float> values = target->GetValues();
    const size_t n = std::min(m_uploadedTexCoords.size(), destinations.size());
    for (size_t i = 0; i < n; ++i) {
        // Each vertex takes two floats, so destination 3 fills values 6 and 7. Destinations
        // outside the source are skipped, and where several corners share a vertex the last one
        // written stays.
        const size_t at = 2u * static_cast<size_t>(destinations[i]);
        if (at + 1 >= values.size())
            continue;
        values[at] = m_uploadedTexCoords[i].x;
        values[at + 1] = m_uploadedTexCoords[i].y;
    }
    return true;
}

bool MatMesh::PickRay(const vec3& origin, const vec3& direction)
{
    // Reset first, so that after a miss both indices read -1 and ReportPick does nothing.
    m_pickedTriangle = -1;
    m_nearestVertex = -1;
    if (m_mesh == nullptr)
        return false;
    std::array<uint32_t, 3> corners{};
    std::array<vec3, 3> points{};
    float s = 0.0f;
    float t = 0.0f;
    int64_t triangle = -1;
    if (const Pattern* pattern = m_mesh->GetOwner().GetSourcePattern()) {
        TriangleHit hit;
        // A miss (all bits set) lies past every list.
        triangle = pattern->IntersectRay(origin, direction, hit);
        s = hit.m_B1;
        t = hit.m_B2;
    } else {
        float hit[3] = {0.0f, 0.0f, 0.0f};
        triangle = m_mesh->PickTriangle(origin, direction, hit);
        s = hit[0];
        t = hit[1];
    }
    if (!ReadTriangleCorners(triangle, corners, points))
        return false;
    m_pickedTriangle = static_cast<int32_t>(triangle);
    m_pickWeights[0] = s;
    m_pickWeights[1] = t;
    // The two stored weights belong to corners 1 and 2, and corner 0 gets the rest. Weights s =
    // 0.2 and t = 0.5 leave 0.3, so the point is 0.3 of the first corner, 0.2 of the second and
    // 0.5 of the third.
    const float w0 = 1.0f - s - t;
    m_pickedPoint = points[0] * w0 + points[1] * s + points[2] * t;
    m_nearestVertex = static_cast<int32_t>(corners[static_cast<size_t>(NearestCorner(w0, s, t))]);
    return true;
}

bool MatMesh::ReadTriangleCorners(int64_t triangle, std::array<uint32_t, 3>& corners,
                                  std::array<vec3, 3>& points) const
{
    if (m_mesh == nullptr || triangle < 0)
        return false;
    std::span<const uint32_t> indices;
    std::span<const vec3> positions;
    // Makes the same choice as PickRay: with a source pattern, the triangle number counts in the
    // pattern's list and the positions are the pattern's 3D ones. Changing the choice in one place
    // alone would pair a number with the wrong list.
    if (const Pattern* pattern = m_mesh->GetOwner().GetSourcePattern()) {
        indices = pattern->GetTriangleIndices();
        positions = pattern->GetPositions3D();
    } else {
        indices = m_mesh->GetPositionIndexes();
        positions = m_mesh->GetOwner().GetPositions();
    }
    // The triangle's last index must lie inside the list: with 12 indices triangle 3 reads 9 to 11
    // and passes, while triangle 4 would need index 14 and fails. The 64-bit product keeps very
    // large triangle numbers from wrapping into range.
    if (3u * static_cast<uint64_t>(triangle) + 2 >= indices.size())
        return false;
    for (size_t k = 0; k < 3; ++k) {
        corners[k] = indices[3u * static_cast<size_t>(triangle) + k];
        if (corners[k] >= positions.size())
            return false;
        points[k] = positions[corners[k]];
    }
    return true;
}

vec3 MatMesh::CurrentPickedPoint() const
{
    std::array<uint32_t, 3> corners{};
    std::array<vec3, 3> points{};
    // Reads the corners again with the stored weights, so the point follows a mesh whose vertices
    // have moved since the pick. If the triangle can't be read any more, or nothing was hit, the
    // last stored point is returned.
    if (!ReadTriangleCorners(m_pickedTriangle, corners, points))
        return m_pickedPoint;
    const float s = m_pickWeights[0];
    const float t = m_pickWeights[1];
    return points[0] * (1.0f - s - t) + points[1] * s + points[2] * t;
}

void MatMesh::ReportPick()
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    Pattern* pattern = m_mesh != nullptr ? m_mesh->GetOwner().GetSourcePattern() : nullptr;
    if (cloth == nullptr || pattern == nullptr || m_pickedTriangle < 0)
        return;
    const int32_t index = cloth->FindPatternIndex(pattern);
    if (index < 0)
        return;
    const auto n = static_cast<int32_t>(pattern->GetTriangleCount());
    int32_t triangle = m_pickedTriangle;
    // For a shape with culled back faces, numbers from n to 2n - 1 are folded onto the pattern's
    // own n triangles. With n = 100, triangle 130 is reported as 30, and 200 or more is not
    // reported.
    if (m_mesh->GetOwner().IsBackFaceCulled() && triangle >= n) {
        if (triangle >= 2 * n)
            return;
        triangle -= n;
    }
    cloth->TakeClothPick(index, triangle, m_pickWeights[0], m_pickWeights[1], m_nearestVertex);
}

void MatMesh::SetTexture(Texture* texture)
{
    if (m_material == nullptr || texture == nullptr)
        return;
    // A texture of a kind the material already has replaces the old one, so the number of channels
    // stays. A new kind adds an entry and is accepted only if the mesh has texture coordinates.
    if (m_material->GetTexture(texture->GetKind()) != nullptr) {
        m_material->SetTexture(texture);
        return;
    }
    if (m_mesh == nullptr || m_mesh->GetTexCoordSetCount() == 0)
        return;
    m_material->AddTexture(texture);
    // This mesh's own entry goes in before the Library passes the texture on, because
    // AddTextureChannel leaves a list alone once its length matches the material's.
    m_textureChannels.push_back(0);
    Library::Instance().AddTextureChannelToMeshes(texture, 0);
}

void MatMesh::AddTextureChannel(const Texture* texture, int32_t channel)
{
    if (m_material == nullptr)
        return;
    const std::vector<Texture*>& textures = m_material->GetTextureList();
    // Equal lengths mean that this mesh already has its entry, or that its material did not gain a
    // texture. At most one channel is added per call, so a list that was two short fails the check
    // at the end.
    if (m_textureChannels.size() == textures.size())
        return;
    if (std::find(textures.begin(), textures.end(), texture) != textures.end())
        m_textureChannels.push_back(channel);
    trAssert(m_textureChannels.size() == textures.size(), __FILE__, __LINE__);
}

void MatMesh::RemoveTexture(int32_t kind)
{
    if (m_material == nullptr ||
        !trAssert(m_textureChannels.size() == m_material->GetTextureList().size(), __FILE__, __LINE__))
        return;
    // Channels go first, while the texture is still in the material: RemoveTextureChannel finds
    // the entry by the texture's place in that list and refuses to work once the lengths differ.
    if (const Texture* texture = m_material->GetTexture(kind))
        Library::Instance().RemoveTextureChannelFromMeshes(kind, texture);
    m_material->RemoveTextures(kind);
}

void MatMesh::RemoveTextureChannel(int32_t kind, const Texture* texture)
{
    if (m_material == nullptr)
        return;
    const std::vector<Texture*>& textures = m_material->GetTextureList();
    if (!trAssert(m_textureChannels.size() == textures.size(), __FILE__, __LINE__))
        return;
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i] == texture && textures[i]->GetKind() == kind) {
            m_textureChannels.erase(m_textureChannels.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void MatMesh::RemoveTextureChannels(int32_t kind)
{
    if (m_material == nullptr)
        return;
    const std::vector<Texture*>& textures = m_material->GetTextureList();
    if (!trAssert(m_textureChannels.size() == textures.size(), __FILE__, __LINE__))
        return;
    std::vector<int32_t> kept;
    for (size_t i = 0; i < textures.size(); ++i) {
        // Expects the material to hold the textures still, since their kinds decide which channels
        // stay. Kinds 1, 2, 1 with channels 0, 3, 5 leave only channel 3 when kind 1 is removed;
        // null textures keep their entry.
        if (textures[i] == nullptr || textures[i]->GetKind() != kind)
            kept.push_back(m_textureChannels[i]);
    }
    m_textureChannels = std::move(kept);
}

}  // namespace Tandrel

namespace Tandrel {

bool MatMesh::IsSelectionToggleHeld()
{
    const int32_t keys = Library::Instance().GetCurrentModifierKeys();
    return (keys & (ViewControlSettings::kCtrlMask | ViewControlSettings::kShiftMask)) != 0;
}

void MatMesh::Pick3D(const vec3& point, const vec3& direction, bool select)
{
    if (select) {
        // With Ctrl or Shift held, a pick on a selected mesh unselects it; in the other cases it
        // selects. The ray is tested either way, even when select is false, so the picked point is
        // renewed without touching the selection.
        if (IsSelectionToggleHeld() && IsSelected())
            Unselect();
        else
            Select();
    }
    PickRay(point, direction);
}

Transformer3D* MatMesh::GetOwnerNode() const
{
    // Null when the shape has no parent or its parent is not a Transformer3D; Translate and Rotate
    // then do nothing.
    return m_owner != nullptr ? dynamic_cast<Transformer3D*>(m_owner->GetParent()) : nullptr;
}

bool MatMesh::IsTransformable() const
{
    return m_mesh == nullptr || m_mesh->GetOwner().GetBoundController() == nullptr;
}

void MatMesh::Translate(const vec3& delta)
{
    if (Transformer3D* node = GetOwnerNode(); node != nullptr && IsTransformable())
        node->Translate(delta);
}

void MatMesh::Rotate(const vec3& axis, float angle, const vec3& pivot)
{
    if (Transformer3D* node = GetOwnerNode(); node != nullptr && IsTransformable())
        node->Rotate(axis, angle, pivot);
}

vec3 MatMesh::GetPosition() const
{
    const Shape* shape = m_mesh != nullptr ? &m_mesh->GetOwner() : nullptr;
    if (shape == nullptr || shape->GetPositions().empty())
        return Element::GetPosition();
    // The plain average of the stored positions, each counted once however many triangles use it.
    // The early return for an empty list also keeps the division below from dividing by zero.
    vec3 sum;
    for (const vec3& p : shape->GetPositions())
        sum = sum + p;
    const vec3 mean = sum * (1.0f / static_cast<float>(shape->GetPositions().size()));
    // Placing the mean is placing every position: the placement is affine.
    const Transformer3D* parent = GetOwnerNode();
    // Positions of a shape bound to a controller are returned as they are, without the node's
    // matrix; Translate and Rotate leave such shapes alone too.
    if (shape->GetBoundController() != nullptr || parent == nullptr)
        return mean;
    return parent->GetWorldMatrix().TransformPoint(mean);
}

float MatMesh::GetBoundingRadius() const
{
    const Shape* shape = m_mesh != nullptr ? &m_mesh->GetOwner() : nullptr;
    if (shape == nullptr || shape->GetPositions().empty())
        return Element::GetBoundingRadius();
    // Measured in the stored frame on both ends, so that a node's placement
    // does not count as size.
    const std::span<const vec3> positions = shape->GetPositions();
    vec3 sum;
    for (const vec3& p : positions)
        sum = sum + p;
    const vec3 mean = sum * (1.0f / static_cast<float>(positions.size()));
    float radius = 0.0f;
    // The radius reaches from the mean to the farthest position, so uneven points give more than
    // half their extent: x values 0, 0 and 6 have mean 2 and radius 4.
    for (const vec3& p : positions)
        radius = std::max(radius, Distance(p, mean));
    return radius;
}

QString MatMesh::GetMeshTypeText() const
{
    if (m_mesh == nullptr)
        return {};
    switch (m_mesh->GetMode()) {
    case GL_LINES:
        return QStringLiteral("LINE");
    case GL_LINE_STRIP:
        return QStringLiteral("LINE STRIP");
    case GL_TRIANGLES:
        return QStringLiteral("TRIANGLE");
    case GL_TRIANGLE_FAN:
        return QStringLiteral("TRIANGLE FAN");
    case GL_POLYGON:
        return QStringLiteral("POLYGON");
    default:
        return QStringLiteral("TRIANGLE STRIP");
    }
}

QString MatMesh::GetElementCountText() const
{
    if (m_mesh == nullptr)
        return {};
    // Triangle and line lists are counted from their indices, so 36 indices make 12 triangles or
    // 18 lines. Other modes report the number of entries in the polygon counts.
    switch (m_mesh->GetMode()) {
    case GL_TRIANGLES:
        return QString::number(m_mesh->GetIndexCount() / 3);
    case GL_LINES:
        return QString::number(m_mesh->GetIndexCount() / 2);
    default:
        return QString::number(m_mesh->GetPolygonCounts().size());
    }
}

}  // namespace Tandrel
