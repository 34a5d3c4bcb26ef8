// A pick on the cloth: the picked point and vertex, the holds the tool
// asks for, and the lookups from render objects back to patterns.
#include "Cloth/ClothController.h"

#include "Common/KeyStateTable.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Camera.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Fabric/FabricShape2D.h"

#include <cstdio>
#include <map>

namespace Tandrel {

// Turns a hit on a render mesh into the picked triangle and picked vertex, then lets HoldForPick
// act on them. A negative triangle or render vertex counts as a miss: both are cleared and the
// method returns before HoldForPick, so existing holds stay as they are. A mesh that belongs to no
// pattern leaves the previous pick in place.
void ClothController::OnClothPicked(const Element* renderMesh, int32_t triangle, float u, float v,
                                    int32_t renderVertex)
{
    FinishClothStep();
    if (triangle < 0 || renderVertex < 0) {
        SetPickedTriangle(-1, -1, 0.0f, 0.0f);
        m_pickedVertex = {-1, -1};
        return;
    }
    const int32_t index = FindPatternIndexByMatMesh(renderMesh);
    if (index < 0) {
        // A render mesh left over from another cloth: nothing to pick.
        std::fprintf(stderr, "ClothController: the picked render mesh belongs to no pattern of the cloth\n");
        return;
    }
    SetPickedTriangle(index, triangle, u, v);
    const auto* mesh = dynamic_cast<const MatMesh*>(renderMesh);
    const MatShape* shape = mesh != nullptr ? mesh->GetOwner() : nullptr;
    if (shape != nullptr && shape->GetShape() != nullptr) {
        // The pairs are indexed by render vertex and give the pattern index and mesh vertex behind
        // it. If entry 12 is {2, 40}, a pick on render vertex 12 becomes vertex 40 of pattern 2.
        const std::vector<VertexRef>& pairs = shape->GetShape()->GetParticlePairs();
        if (static_cast<size_t>(renderVertex) < pairs.size())
            m_pickedVertex = pairs[static_cast<size_t>(renderVertex)];
    }
    // HoldForPick reads m_pickedVertex, so the vertex has to be stored before this call.
    HoldForPick();
    m_patterns[static_cast<size_t>(index)]->SetPickedTriangle(triangle, u, v);
}

// Does the work of OnClothPicked for a caller that already knows the pattern index and mesh
// vertex. An index without a pattern or a negative triangle changes nothing, not even the earlier
// pick. A negative vertex still marks the point, but HoldForPick then adds no hold for it.
void ClothController::TakeClothPick(int32_t patternIndex, int32_t triangle, float u, float v, int32_t vertex)
{
    Pattern* pattern = PatternAt(patternIndex);
    if (pattern == nullptr || triangle < 0)
        return;
    FinishClothStep();
    SetPickedTriangle(patternIndex, triangle, u, v);
    m_pickedVertex = {patternIndex, vertex};
    HoldForPick();
    pattern->SetPickedTriangle(triangle, u, v);
}

void ClothController::HoldForPick()
{
    // With W held the pick only marks the point.
    if (KeyStateTable::IsDown(kPickWithoutHoldKey))
        return;
    const Library& library = Library::Instance();
    const bool valid = m_pickedVertex.first >= 0 && m_pickedVertex.second >= 0;
    // Here the picked vertex joins the selected ones. Releasing comes first, so holds from an
    // earlier pick do not pile up.
    if (library.IsInteractionMode13Or14()) {
        ReleaseHeldVertices();
        HoldSelectedVertices();
        if (valid)
            HoldVertex(m_pickedVertex);
    } else if (!library.IsInteractionMode15Or16()) {
        // Outside modes 13 to 16 a pick replaces the earlier holds with its one vertex, or with
        // none if the vertex is invalid. Modes 15 and 16 reach neither branch and keep their
        // holds.
        ReleaseHeldVertices();
        if (valid)
            HoldVertex(m_pickedVertex);
    }
}

int32_t ClothController::FindPatternIndexByMatMesh(const Element* mesh) const
{
    if (mesh == nullptr)
        return -1;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        // A pattern without render shape has no mesh to be picked on.
        if (pattern == nullptr || pattern->GetRenderShape() == nullptr)
            continue;
        // A pattern with cloth shape frames is searched through three meshes, and a match on any
        // of them names the same pattern.
        const uint32_t faces = pattern->HasClothShapeFrames() ? 3 : 1;
        for (uint32_t face = 0; face < faces; ++face) {
            if (pattern->GetMatMesh(face) == mesh)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t ClothController::FindPatternIndexByMatShape(const MatShape* shape) const
{
    if (shape == nullptr)
        return -1;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        if (m_patterns[i] != nullptr && m_patterns[i]->GetRenderShape() == shape)
            return static_cast<int32_t>(i);
    }
    return -1;
}

Pattern* ClothController::FindPatternByMatShape(const MatShape* shape) const
{
    return PatternAt(FindPatternIndexByMatShape(shape));
}

// Position of the pattern's first triangle when the triangles of all patterns are counted in
// m_patterns order, or -1 for a pattern not in the list. With counts 100, 50 and 80, the third
// pattern starts at 150. Null entries add nothing.
int32_t ClothController::GetPatternTriangleOffset(const Pattern* pattern) const
{
    const int32_t index = FindPatternIndex(pattern);
    if (index < 0)
        return -1;
    int32_t offset = 0;
    for (int32_t i = 0; i < index; ++i) {
        if (const Pattern* before = m_patterns[static_cast<size_t>(i)])
            offset += static_cast<int32_t>(before->GetTriangleCount());
    }
    return offset;
}

void ClothController::DrawEditOverlay()
{
    DrawMeshOverlay();
}

void ClothController::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    Controller::CollectSelectionStates(out);
    CollectSelectedPinStates(out);
}

void ClothController::CollectSelectedPinStates(std::vector<ElementSelectionState>& out) const
{
    // The first selected pin of each group stands for it.
    std::map<int32_t, Pin*> groups;
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        pattern->ForEachPinInOrder([&groups](Pin& pin) {
            // emplace keeps an existing entry, so a later selected pin with the same id does not
            // replace the first.
            if (pin.IsSelected())
                groups.emplace(pin.m_PinId, &pin);
        });
    }
    // The map is ordered by key, so the states are appended by ascending pin id, whatever pattern
    // the pins came from.
    for (const auto& [id, pin] : groups)
        out.emplace_back(pin);
}

// Casts a ray from the camera through the view point and maps the hit to the pattern's flat 2D
// mesh. Each failing path returns before the final assignment, so out is (0, 0) whenever the
// result is false.
bool ClothController::GetPatternPointAt(vec2& out, const vec2& viewPoint, const Camera& camera,
                                        const Shape2D* shape) const
{
    out = vec2(0.0f, 0.0f);
    // An inner shape or print lies on the pattern that holds it.
    const auto* pattern = dynamic_cast<const Pattern*>(shape);
    if (pattern == nullptr && shape != nullptr)
        pattern = dynamic_cast<const Pattern*>(shape->GetParent());
    if (pattern == nullptr)
        return false;
    const vec3 origin = camera.GetPosition();
    vec3 direction = camera.WindowToWorld(viewPoint) - origin;
    // A direction this short cannot be normalized reliably, so it counts as no hit.
    if (direction.Length() < 1e-5f)
        return false;
    direction.Normalize();
    TriangleHit hit;
    const uint32_t triangle = pattern->IntersectRay(origin, direction, hit);
    // The 2D mesh's own corners: those of the flat triangle the hit lies on.
    const std::vector<uint32_t>& indices = pattern->m_Indices;
    const std::vector<vec2>& points = pattern->GetMeshPositions();
    // A miss is triangle -1, which names no corners.
    if (3u * static_cast<size_t>(triangle) + 2 >= indices.size())
        return false;
    const uint32_t* corners = &indices[3u * static_cast<size_t>(triangle)];
    if (corners[0] >= points.size() || corners[1] >= points.size() || corners[2] >= points.size())
        return false;
    // The hit's two weights belong to the second and third corner, and the first takes the rest.
    // With 0.25 and 0.5, the first corner also weighs 0.25.
    out = points[corners[0]] * (1.0f - hit.m_B1 - hit.m_B2) + points[corners[1]] * hit.m_B1 +
          points[corners[2]] * hit.m_B2;
    return true;
}

}  // namespace Tandrel
