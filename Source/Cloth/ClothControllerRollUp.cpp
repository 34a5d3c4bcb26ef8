// Rolling up part of the cloth and putting a cloth vertex selection back,
// as the roll-up commands and their undo need it.
#include "Cloth/ClothController.h"

#include "Math/mat4.h"
#include "PatternEditor/Model/Pattern.h"

namespace Tandrel {

void ClothController::RollUpPartialCloth(const vec3& axis, float angle, const vec3& planeNormal, const vec3& pivot)
{
    FinishClothStep();
    mat4 rotation;
    rotation.SetRotation(angle, axis);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || pattern->GetSelected3DVertices().empty())
            continue;
        pattern->RollUpSelectedVertices(rotation, planeNormal, pivot);
        PushPatternPositions(static_cast<int32_t>(i), false, true);
    }
    UpdateRenderShapes();
}

void ClothController::SelectVertices(const VertexRefSet& vertices, bool clearFirst)
{
    if (clearFirst) {
        for (Pattern* pattern : m_patterns) {
            if (pattern != nullptr)
                pattern->ClearPinAndVertexSelection();
        }
    }
    for (const VertexRef& r : vertices) {
        Pattern* pattern = PatternAt(r.first);
        if (pattern == nullptr || r.second < 0 || static_cast<uint32_t>(r.second) >= pattern->GetMeshVertexCount())
            continue;
        // Added directly rather than through the tools' vertex pick, which
        // outside the vertex tools keeps one vertex per pattern: a selection
        // put back for undo must come back whole whatever tool is on.
        pattern->AddSelected3DVertices({r.second});
        m_pickedVertex = r;
    }
}

}  // namespace Tandrel
