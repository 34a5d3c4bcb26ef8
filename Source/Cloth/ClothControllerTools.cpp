/*
 * Connects the cloth's pattern list to picking, vertex selection and the viewport overlays. A
 * vertex is named by a pair of pattern index and mesh vertex index, and a picked triangle by a
 * pair of pattern index and triangle index, so the lookups check the first number against
 * m_patterns and the second against the pattern's own arrays. SetPickedTriangle stores a hit that
 * GetHitPoint later turns into a position, computed afresh from the current 3D positions. The
 * drawing methods issue immediate-mode OpenGL, with selection names for picking, and the Find
 * methods lead from a mesh back to its pattern or print texture.
 */
#include "Cloth/ClothController.h"

#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/GL/glShader.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <GL/glew.h>

namespace Tandrel {

namespace {

// Overlay colours: vertex selection, then pinning.
constexpr float kSelectionOverlayColour[4] = {0.584f, 0.667f, 0.608f, 1.0f};
constexpr float kPinningOverlayColour[4] = {0.705f, 0.569f, 0.627f, 0.7f};
constexpr float kOverlayShaderOffset = 0.62f;
constexpr float kPinPointSize = 6.0f;

// A pattern without a render shape counts as not shown here. DrawMeshOverlay and DrawPins use a
// looser test of their own: they skip a pattern for its shape only if that shape exists and is
// hidden.
bool IsRenderShapeShown(const Pattern& pattern)
{
    const MatShape* shape = pattern.GetRenderShape();
    return shape != nullptr && shape->IsVisible();
}

// The render meshes a pattern is drawn with: one, or three for a thick shape.
bool IsRenderMeshOf(const Pattern& pattern, const Element* mesh)
{
    const MatShape* shape = pattern.GetRenderShape();
    if (shape == nullptr || mesh == nullptr)
        return false;
    for (size_t i = 0; i < shape->GetMeshCount(); ++i) {
        if (shape->GetMeshAt(i) == mesh)
            return true;
    }
    return false;
}

}  // namespace

// Leaves out untouched when it returns false, whereas GetHitPoint zeroes it first. Negative
// indices are refused before the cast to size_t, which would turn -1 into a huge number.
bool ClothController::GetClothVertexPosition(const VertexRef& r, vec3& out) const
{
    const Pattern* pattern = r.first >= 0 && static_cast<size_t>(r.first) < m_patterns.size()
                                 ? m_patterns[static_cast<size_t>(r.first)]
                                 : nullptr;
    if (pattern == nullptr || r.second < 0 || static_cast<size_t>(r.second) >= pattern->GetPositions3D().size())
        return false;
    out = pattern->GetPositions3D()[static_cast<size_t>(r.second)];
    return true;
}

void ClothController::SetPickedTriangle(int32_t patternIndex, int32_t triangle, float u, float v)
{
    // One negative index is enough to clear the whole pick, weights included, so no old weights
    // stay behind with an invalid triangle.
    if (patternIndex < 0 || triangle < 0) {
        m_pickedTriangle = {-1, -1};
        m_pickWeights[0] = m_pickWeights[1] = 0.0f;
        return;
    }
    m_pickedTriangle = {patternIndex, triangle};
    m_pickWeights[0] = u;
    m_pickWeights[1] = v;
}

bool ClothController::GetHitPoint(vec3& out) const
{
    out = vec3(0.0f, 0.0f, 0.0f);
    const Pattern* pattern = HasHitTriangle() && static_cast<size_t>(m_pickedTriangle.first) < m_patterns.size()
                                 ? m_patterns[static_cast<size_t>(m_pickedTriangle.first)]
                                 : nullptr;
    if (pattern == nullptr)
        return false;
    const std::vector<uint32_t>& indices = pattern->GetTriangleIndices();
    // Triangle t owns the index entries 3t to 3t + 2, so triangle 4 reads entries 12, 13 and 14.
    // The pick was stored earlier and only tested for negative values, so the index list and the
    // three vertex numbers are range-checked below before use.
    const auto corner = static_cast<size_t>(m_pickedTriangle.second) * 3;
    const std::vector<vec3>& positions = pattern->GetPositions3D();
    if (corner + 2 >= indices.size() || indices[corner] >= positions.size() ||
        indices[corner + 1] >= positions.size() || indices[corner + 2] >= positions.size())
        return false;
    const vec3& p0 = positions[indices[corner]];
    // The weights belong to the second and third corners, and the first corner gets the rest. With
    // weights 0.25 and 0.5 the first corner counts for 0.25; with both at 0 the result is the
    // first corner itself.
    out = p0 + (positions[indices[corner + 1]] - p0) * m_pickWeights[0] +
          (positions[indices[corner + 2]] - p0) * m_pickWeights[1];
    return true;
}

// Marks the vertex in the pattern's own list and, if the cloth is built and the vertex has a
// solver index, fixes it in the solver as well. The mark is set even when no cloth is built.
// FinishClothStep runs first, even for a reference that is then refused.
void ClothController::HoldVertex(const VertexRef& r)
{
    FinishClothStep();
    Pattern* pattern = r.first >= 0 ? PatternAt(r.first) : nullptr;
    if (pattern == nullptr || r.second < 0)
        return;
    std::vector<uint8_t>& held = pattern->GetTemporarilyFixedVertices();
    // The flag list can be shorter than the mesh, so it is resized on demand, with added entries
    // at 0. The second check refuses an index that lies beyond the mesh too.
    if (static_cast<size_t>(r.second) >= held.size())
        held.resize(pattern->GetMeshVertexCount(), 0);
    if (static_cast<size_t>(r.second) >= held.size())
        return;
    held[static_cast<size_t>(r.second)] = 1;
    const int32_t s = GetSolverVertex(r);
    if (s >= 0 && IsClothBuilt())
        FixVertex(static_cast<uint32_t>(s));
}

void ClothController::HoldSelectedVertices()
{
    // HoldVertex finishes the step again for every vertex; this earlier call has it done before
    // the selection is collected.
    FinishClothStep();
    VertexRefSet selected;
    CollectSelectedVertices(selected, false);
    for (const VertexRef& r : selected)
        HoldVertex(r);
}

bool ClothController::HasSelectedVertices() const
{
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr && !pattern->GetSelected3DVertices().empty())
            return true;
    }
    return false;
}

bool ClothController::IsVertexSelected(const VertexRef& r) const
{
    const Pattern* pattern = r.first >= 0 ? PatternAt(r.first) : nullptr;
    return pattern != nullptr && r.second >= 0 && pattern->IsVertexOrShapeSelected(static_cast<uint32_t>(r.second));
}

void ClothController::SelectVertex(const VertexRef& r)
{
    Pattern* pattern = r.first >= 0 ? PatternAt(r.first) : nullptr;
    if (pattern == nullptr || r.second < 0 || static_cast<uint32_t>(r.second) >= pattern->GetMeshVertexCount())
        return;
    pattern->SelectVertex(static_cast<uint32_t>(r.second));
    // Translate falls back on this vertex when it moves vertices and the collected selection is
    // empty. It is set after the range check, so a refused reference leaves the former pick in
    // place.
    m_pickedVertex = r;
}

void ClothController::UnselectVertex(const VertexRef& r)
{
    Pattern* pattern = r.first >= 0 ? PatternAt(r.first) : nullptr;
    if (pattern != nullptr && r.second >= 0)
        pattern->UnselectVertex(static_cast<uint32_t>(r.second));
}

void ClothController::ProjectVertices(std::vector<std::vector<vec2>>& out, const Camera& camera) const
{
    // There is one list per slot of m_patterns, left empty for a skipped pattern, so out[i][v]
    // belongs to the vertex reference (i, v).
    out.assign(m_patterns.size(), {});
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || !pattern->IsActive() || !IsRenderShapeShown(*pattern))
            continue;
        std::vector<vec2>& window = out[i];
        window.reserve(pattern->GetPositions3D().size());
        for (const vec3& p : pattern->GetPositions3D())
            window.push_back(camera.WorldToWindow(p));
    }
}

void ClothController::DrawMeshOverlay()
{
    // The enables, polygon mode, polygon offset and current colour changed below all fall into
    // these attribute groups, so glPopAttrib restores them for whatever is drawn next.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_FOG_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4fv(Library::Instance().IsInteractionMode13Or14() ? kSelectionOverlayColour : kPinningOverlayColour);
    glShader* shader = Library::Instance().GetOverlayShader();
    if (shader != nullptr) {
        shader->BindForMarks(kOverlayShaderOffset);
    } else {
        // Without the shader, a negative polygon offset pulls the lines towards the viewer, so
        // that the depth test does not hide them behind the surface they lie on.
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1.0f, -5.0f);
    }
    glBegin(GL_TRIANGLES);
    for (const Pattern* pattern : m_patterns) {
        if (pattern == nullptr || !pattern->IsActive() || pattern->IsFrozen())
            continue;
        if (pattern->GetRenderShape() != nullptr && !pattern->GetRenderShape()->IsVisible())
            continue;
        const std::vector<vec3>& positions = pattern->GetPositions3D();
        for (const uint32_t index : pattern->GetTriangleIndices()) {
            if (index < positions.size())
                glVertex3f(positions[index].x, positions[index].y, positions[index].z);
        }
    }
    glEnd();
    if (shader != nullptr) {
        shader->SetPositionOffset(0.0f);
        shader->Unbind();
    }
    glPopAttrib();
}

// With pick set, a pin is drawn under its id as the selection name and gets no colour. The caller
// must already have a name on the stack, because glLoadName replaces the top entry and fails on an
// empty stack.
void ClothController::DrawPins(bool pick)
{
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glPointSize(kPinPointSize);
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr || (pattern->GetRenderShape() != nullptr && !pattern->GetRenderShape()->IsVisible()))
            continue;
        const std::vector<vec3>& positions = pattern->GetPositions3D();
        pattern->ForEachPinInOrder([&](Pin& pin) {
            if (pin.m_VertexIndex < 0 || static_cast<size_t>(pin.m_VertexIndex) >= positions.size())
                return;
            if (pick)
                glLoadName(pin.GetId());
            else if (pin.IsSelected())
                glColor3f(1.0f, 1.0f, 0.0f);
            else
                glColor3f(1.0f, 0.0f, 0.0f);
            const vec3& p = positions[static_cast<size_t>(pin.m_VertexIndex)];
            // Every pin has its own glBegin and glEnd pair because glLoadName is not allowed
            // between the two.
            glBegin(GL_POINTS);
            glVertex3f(p.x, p.y, p.z);
            glEnd();
        });
    }
    glPopAttrib();
}

void ClothController::DrawPatternsForPicking(bool withNames)
{
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        MatShape* shape = pattern != nullptr ? pattern->GetRenderShape() : nullptr;
        if (shape == nullptr)
            continue;
        // The name is the slot in m_patterns, so entries that are passed over leave gaps and do
        // not shift the numbers: if only slots 0 and 2 have shapes, the names are 0 and 2.
        if (withNames)
            glLoadName(static_cast<GLuint>(i));
        // The meshes would name themselves (or their piece by id) over the
        // list index.
        shape->DrawMeshGeometry(false, 0);
    }
}

Pattern* ClothController::FindPatternByMatMesh(const Element* mesh) const
{
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr && IsRenderMeshOf(*pattern, mesh))
            return pattern;
    }
    return nullptr;
}

PrintTexture* ClothController::FindPrintTextureOfMesh(const Element* mesh) const
{
    // Without this check a null mesh would match a texture whose own mesh 0 is null.
    if (mesh == nullptr)
        return nullptr;
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        for (PrintTexture* texture : pattern->GetPrintTextures()) {
            if (texture != nullptr && texture->GetMatMesh(0) == mesh)
                return texture;
        }
    }
    return nullptr;
}

// Tries the render meshes of all patterns first, then the print textures. A hit on a texture
// returns the pattern that carries it, whereas FindShapeOfPickedMesh returns the texture itself.
Pattern* ClothController::FindPatternOfPickedMesh(const Element* mesh) const
{
    if (Pattern* pattern = FindPatternByMatMesh(mesh))
        return pattern;
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        for (PrintTexture* texture : pattern->GetPrintTextures()) {
            if (texture != nullptr && mesh != nullptr && texture->GetMatMesh(0) == mesh)
                return pattern;
        }
    }
    return nullptr;
}

FabricShape2D* ClothController::FindShapeOfPickedMesh(const Element* mesh) const
{
    if (PrintTexture* texture = FindPrintTextureOfMesh(mesh))
        return texture;
    return FindPatternByMatMesh(mesh);
}

}  // namespace Tandrel
