/*
 * Builds the drawable meshes over one shared shape and draws them in each render pass, into the
 * shadow map and for picking. The meshes hold no vertex data of their own: the draw functions set
 * the GL vertex arrays from the shape once, and the meshes then draw their primitive lists from
 * them. Which look applies depends on the kind of mesh, on whether the document's cloth drives the
 * shape, and on that cloth's display mode. In the shadow pass a draw call may only append to a
 * key, so that depths can be reused while the key stays the same. GL state changed for a draw is
 * pushed first and popped in reverse order, and early returns come before the first push.
 */
#include "Ingredient/MatShape.h"

#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "Common/TRAssert.h"
#include "Ingredient/GL/ClosedSurface.h"
#include "Ingredient/GL/CurrentGLTransform.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/PatternMatMesh.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Sewing/StitchShape2D.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/GL/glShader.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Tandrel {

namespace {

// The face setting of a print or topstitch: which side of the cloth shows it.
constexpr int32_t kFaceBothSides = 0;
constexpr int32_t kFaceFront = 1;

// Culling removes the side that is not wanted: face 1 culls back faces, and any other value except
// 0 culls front faces. The caller must have saved the enable and polygon state, since nothing is
// restored here.
void CullForFace(int32_t face)
{
    if (face == kFaceBothSides) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(face == kFaceFront ? GL_BACK : GL_FRONT);
}

}  // namespace

MatShape::MatShape(Shape& shape) : m_shape(&shape)
{
    SetType(kElementTypeMatShape);
    SetName(QStringLiteral("Shape"));
    shape.PlusRefer();
    for (size_t i = 0; i < shape.GetMeshCount(); ++i)
        m_meshes.push_back(std::make_unique<MatMesh>(*this, shape.GetMesh(i), nullptr));
}

// The printOverlay flag counts only together with cloth; without cloth plain meshes are made
// whatever it says.
MatShape::MatShape(bool cloth, bool printOverlay, Shape& shape, const std::vector<Material*>* materials)
    : m_shape(&shape)
{
    SetType(kElementTypeMatShape);
    SetName(QStringLiteral("Shape"));
    shape.PlusRefer();
    if (materials != nullptr && materials->size() != shape.GetMeshCount()) {
        std::fprintf(stderr, "render shape: %zu materials for %zu primitive lists; the root material is used\n",
                     materials->size(), shape.GetMeshCount());
        // One wrong length drops the whole list: 2 materials for 3 primitive lists leave all 3
        // meshes with a null material, which MatMesh turns into the root material.
        materials = nullptr;
    }
    for (size_t i = 0; i < shape.GetMeshCount(); ++i) {
        Material* material = materials != nullptr ? (*materials)[i] : nullptr;
        IndexedMesh* list = shape.GetMesh(i);
        if (cloth && printOverlay)
            m_meshes.push_back(std::make_unique<PrintOverlayMatMesh>(*this, list, material));
        else if (cloth)
            m_meshes.push_back(std::make_unique<PatternMatMesh>(*this, list, material));
        else
            m_meshes.push_back(std::make_unique<MatMesh>(*this, list, material));
    }
}

MatShape::~MatShape()
{
    // The meshes point at primitive lists owned by the shape, so they go before the count that
    // holds the shape is given up.
    m_meshes.clear();
    if (m_shape != nullptr)
        m_shape->MinusRefer();
}

MatMesh* MatShape::GetMatMesh(uint32_t index)
{
    if (m_meshes.size() == 1)
        return m_meshes.front().get();
    return index < m_meshes.size() ? m_meshes[index].get() : nullptr;
}

void MatShape::Select()
{
    SceneObject::Select();
    for (const auto& mesh : m_meshes)
        mesh->Select();
}

void MatShape::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    // Restoring the shape selects its meshes again.
    if (IsSelected()) {
        out.emplace_back(this);
        return;
    }
    // A mesh can be selected on its own (its row in the object browser, a
    // pick in the 3D window). Cloth meshes answer with their pieces, which
    // the cloth's own collection holds already.
    for (const auto& mesh : m_meshes) {
        const bool throughPiece = dynamic_cast<PatternMatMesh*>(mesh.get()) != nullptr ||
                                  dynamic_cast<PrintOverlayMatMesh*>(mesh.get()) != nullptr;
        if (!throughPiece && mesh->IsSelected())
            out.emplace_back(mesh.get());
    }
}

void MatShape::Unselect()
{
    SceneObject::Unselect();
    for (const auto& mesh : m_meshes)
        mesh->Unselect();
}

size_t MatShape::SetMeshDrawMode(int32_t mode)
{
    for (const auto& mesh : m_meshes)
        mesh->SetDrawMode(mode);
    return m_meshes.size();
}

void MatShape::SetMeshDrawOption(bool option)
{
    for (const auto& mesh : m_meshes)
        mesh->SetHighlighted(option);
}

// Runs in a fixed order: rejections, the shadow key phases, the matrix, saved state, culling,
// arrays, then the meshes. Everything from the matrix push on must reach the pops at the end, so a
// new early return belongs above it.
void MatShape::Draw(uint32_t pass, glShader* shader)
{
    if (!IsVisible() || m_polygonMode == 0 || m_shape == nullptr || m_meshes.empty())
        return;
    // The constructors here give all meshes of a shape the same kind, so the first one answers for
    // the rest.
    const bool overlay = dynamic_cast<PrintOverlayMatMesh*>(m_meshes.front().get()) != nullptr;
    const GarmentCloth* cloth = FindDrivingCloth();
    const int32_t displayMode = cloth != nullptr ? cloth->GetDisplayMode() : GarmentCloth::kModeTexture;
    // Prints and topstitches are pictures on the cloth: no shadow of their
    // own, and nothing to show on the plain monochrome surface.
    if (overlay && (pass == MatMesh::kShadowPass || displayMode == GarmentCloth::kModeFill))
        return;
    // In this phase nothing is drawn. The shape either tells its whole key or reports that it
    // cannot, and both ways return before GL state is touched.
    if (pass == MatMesh::kShadowPass && ShadowCasterSplit::IsKeyOfAllPhase()) {
        if (CastsShadowOfItsKey())
            AppendStillShadowKey();
        else
            ShadowCasterSplit::LeaveUntold();
        return;
    }
    if (pass == MatMesh::kShadowPass && ShadowCasterSplit::IsSplitting()) {
        const bool still = CastsStillShadow();
        if (still && ShadowCasterSplit::IsKeyPhase())
            AppendStillShadowKey();
        // A still shape in the key phase has appended its key by now; whether it also draws is
        // decided here for still and moving shapes alike.
        if (!ShadowCasterSplit::Draws(still))
            return;
    }
    const bool worldSpace = PushWorldSpaceMatrix();
    // The meshes draw from these arrays.
    ShadowFootprint::AddPoints(m_shape->GetPositions());
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (overlay) {
        if (shader != nullptr) {
            // Both branches bring the overlay nearer to the viewer than the cloth it lies on,
            // which would otherwise compete with it at equal depth. The shader's offset is program
            // state that glPopAttrib does not restore, hence the reset to 0 after the loop.
            shader->SetPositionOffset(1.0f);
        } else {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.5f, -10.0f);
        }
        CullOverlayFaces(displayMode);
        glPolygonMode(GL_FRONT_AND_BACK, m_polygonMode == 1 ? GL_FILL : m_polygonMode);
    } else {
        // Back faces are drawn only in GL_FILL mode, and only when the shape does not ask for
        // culling and they could show. Mode 1 also rasterises filled, but always with culling.
        if (m_polygonMode != GL_FILL || m_shape->IsBackFaceCulled() || BackFacesCannotShow(pass, shader))
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Line and point modes are set for front faces alone, which is enough because the test
        // above has culled the back faces.
        glPolygonMode(m_polygonMode == GL_FILL || m_polygonMode == 1 ? GL_FRONT_AND_BACK : GL_FRONT,
                      m_polygonMode == 1 ? GL_FILL : m_polygonMode);
    }
    if (const float* positions = m_shape->GetPositionData()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions);
    }
    if (const float* normals = m_shape->GetNormalData()) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals);
    }
    Material* back = FindBackFaceMaterial();
    for (const auto& mesh : m_meshes) {
        if (back == nullptr) {
            mesh->Draw(pass, m_polygonMode, m_useTextures, shader);
            continue;
        }
        // Two draws per mesh: front faces with its own material, then back faces with the back
        // material. The inner push keeps this culling from leaking into the next mesh.
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        mesh->Draw(pass, m_polygonMode, m_useTextures, shader);
        mesh->SetMaterial(back);
        glCullFace(GL_FRONT);
        mesh->Draw(pass, m_polygonMode, m_useTextures, shader);
        glPopAttrib();
        // Puts the fabric's material 0 back so that the next pass starts from the front look.
        // Pattern and fabric cannot be null here, because a back material is found only through
        // them.
        mesh->SetMaterial(GetSourcePattern()->GetFabric()->GetFaceMaterialOrNull(0));
    }
    if (overlay && shader != nullptr)
        shader->SetPositionOffset(0.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
    glPopAttrib();
    if (worldSpace)
        glPopMatrix();
}

// The tests run from cheap to costly: pass and shape kind, then each mesh, then the remembered
// closedness. The view test comes last and reads the positions on every call, as its answer
// changes with the camera.
bool MatShape::BackFacesCannotShow(uint32_t pass, const glShader* shader) const
{
    // A piece's or print's shape is a sheet, seen from both sides. The
    // shadow pass draws unlit, without a program, from the light.
    const bool lit = pass == MatMesh::kOpaquePass && shader != nullptr;
    if (!(lit || pass == MatMesh::kShadowPass) || m_polygonMode != GL_FILL
        || m_shape->GetSourcePattern() != nullptr || m_shape->GetSourcePrintTexture() != nullptr
        || FindBackFaceMaterial() != nullptr)
        return false;
    // Through a list that is not drawn, or lets light through, the inside
    // of the rest shows; into the shadow map, the depth of its far side.
    for (const auto& mesh : m_meshes) {
        if (lit ? !mesh->HidesWhatIsBehind(m_useTextures, *shader) : !mesh->CastsWholeShadow(m_useTextures))
            return false;
    }
    return IsClosedOutward() && ClosedSurface::SeenWhollyFromOutside(m_shape->GetPositions());
}

bool MatShape::IsClosedOutward() const
{
    std::vector<const IndexedMesh*> lists;
    std::vector<uint64_t> stamps;
    for (const auto& mesh : m_meshes) {
        const IndexedMesh* list = mesh->GetIndexedMesh();
        if (list == nullptr)
            return false;
        lists.push_back(list);
        stamps.push_back(list->GetTopologyStamp());
    }
    // Two lists give four stamps: one per list, then the position stream and the vertex count. The
    // last two are there even without lists, so the initially empty record never matches and the
    // first call does the check.
    stamps.push_back(static_cast<uint64_t>(m_shape->GetPositionSource()));
    stamps.push_back(m_shape->GetVertexCount());
    if (stamps == m_closedCheckStamps)
        return m_closed;
    m_closed = ClosedSurface::FacesOutward(*m_shape, lists);
    m_closedCheckStamps = std::move(stamps);
    return m_closed;
}

bool MatShape::CastsStillShadow() const
{
    // A piece or a print moves with the cloth.
    if (m_shape->GetSourcePattern() != nullptr || m_shape->GetSourcePrintTexture() != nullptr
        || FindDrivingCloth() != nullptr)
        return false;
    return EveryListCastsItsOwnShadow();
}

// Unlike CastsStillShadow this accepts shapes that move, because the key holds the positions
// themselves and changes with them.
bool MatShape::CastsShadowOfItsKey() const
{
    return FindBackFaceMaterial() == nullptr && EveryListCastsItsOwnShadow();
}

bool MatShape::EveryListCastsItsOwnShadow() const
{
    return std::all_of(m_meshes.begin(), m_meshes.end(),
                       [this](const auto& mesh) { return mesh->CastsStillShadow(m_useTextures); });
}

void MatShape::AppendStillShadowKey() const
{
    const bool worldSpace = PushWorldSpaceMatrix();
    ShadowCasterSplit::AppendKeyValue(this);
    // Read while the same matrix is pushed that Draw would use, so the key matches the real
    // placement. The pop follows at once, as the remaining values do not depend on it.
    ShadowCasterSplit::AppendKeyValue(CurrentGLTransform().ObjectToClip());
    if (worldSpace)
        glPopMatrix();
    ShadowCasterSplit::AppendKeyValue(m_polygonMode);
    ShadowCasterSplit::AppendKeyValue(m_shape->IsBackFaceCulled());
    ShadowCasterSplit::AppendKeyValue(m_useTextures);
    ShadowCasterSplit::AppendKey(std::as_bytes(m_shape->GetPositions()));
    for (const auto& mesh : m_meshes)
        mesh->AppendShadowKey(m_useTextures);
}

// Cancels the parent's matrix, which is expected on the stack already. With a parent moved by 10
// along x, a stored x of 12 becomes 2 and the parent's matrix brings it back to 12. On true the
// caller owes one glPopMatrix.
bool MatShape::PushWorldSpaceMatrix() const
{
    // Positions of a shape driven by a controller are in world space already.
    const auto* parent = dynamic_cast<Transformer3D*>(GetParent());
    if (m_shape == nullptr || m_shape->GetBoundController() == nullptr || parent == nullptr)
        return false;
    glPushMatrix();
    glMultMatrixf(parent->GetWorldMatrix().Inverse().Data());
    return true;
}

void MatShape::DrawGeometry(uint32_t worldSpace)
{
    DrawMeshGeometry(true, worldSpace);
}

// The polygon mode is not consulted, so a shape that Draw skips for mode 0 can still be picked
// while it is visible.
void MatShape::DrawMeshGeometry(bool withNames, uint32_t worldSpace)
{
    if (!IsVisible() || m_shape == nullptr)
        return;
    const bool pushed = worldSpace == 0 && PushWorldSpaceMatrix();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (const float* positions = m_shape->GetPositionData()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions);
        for (const auto& mesh : m_meshes) {
            if (mesh->GetMeshMaterial() == nullptr || mesh->IsInvisible() || mesh->GetDrawMode() == 2)
                continue;
            if (withNames)
                mesh->DrawGeometry();
            else
                mesh->DrawPositions();
        }
    }
    glPopClientAttrib();
    if (pushed)
        glPopMatrix();
}

Pattern* MatShape::GetSourcePattern() const
{
    return m_shape != nullptr ? m_shape->GetSourcePattern() : nullptr;
}

bool MatShape::UsesTwoSidedFabric() const
{
    return FindBackFaceMaterial() != nullptr;
}

void MatShape::CullOverlayFaces(int32_t displayMode) const
{
    const auto* cloth = dynamic_cast<const ClothShape*>(m_shape);
    if (!trAssert(cloth != nullptr, __FILE__, __LINE__))
        return;
    // The thick display shows the front layer of every print and topstitch.
    const auto faceOf = [displayMode](int32_t face) {
        return displayMode == GarmentCloth::kModeThick ? kFaceFront : face;
    };
    if (const PrintTexture* print = cloth->GetSourcePrintTexture()) {
        CullForFace(faceOf(print->GetSide()));
        return;
    }
    StitchShape2D* stitch = cloth->GetSourceStitchShape();
    const StitchProperty* property = stitch != nullptr ? stitch->GetStitchProperty() : nullptr;
    // Without a stitch property both sides show, even in the thick display, since faceOf is not
    // applied.
    CullForFace(property != nullptr ? faceOf(property->GetFace()) : kFaceBothSides);
}

// Compares the bound controller with the document's cloth, so a shape driven by any other
// controller gives null and Draw treats it as textured.
const GarmentCloth* MatShape::FindDrivingCloth() const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    return cloth != nullptr && m_shape != nullptr && m_shape->GetBoundController() == cloth ? cloth : nullptr;
}

Material* MatShape::FindBackFaceMaterial() const
{
    const Pattern* pattern = GetSourcePattern();
    const GarmentCloth* cloth = FindDrivingCloth();
    if (pattern == nullptr || cloth == nullptr || cloth->GetDisplayMode() != GarmentCloth::kModeTexture)
        return nullptr;
    const Fabric* fabric = pattern->GetFabric();
    if (fabric == nullptr)
        return nullptr;
    FaceMaterial* back = fabric->GetFaceMaterialOrNull(1);
    // When both faces share one material the answer is null, and a single draw covers both sides.
    return back != nullptr && back != fabric->GetFaceMaterialOrNull(0) ? back : nullptr;
}

}  // namespace Tandrel
