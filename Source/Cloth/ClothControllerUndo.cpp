// The controller operations the undo records replay: activation refresh,
// position write-back and the 3D moves and turns of cloth.
#include "Cloth/ClothController.h"

#include "Cloth/Solver/Mesh.h"
#include "Math/mat4.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>

namespace Tandrel {

// With resetPrepared false, m_simulationPrepared keeps whatever value RefreshActivation leaves it
// with.
void ClothController::RefreshPatternActivation(bool resetPrepared)
{
    // Invalidating the cloth already forgets the prepared simulation, so a
    // refresh never leaves a prepared state behind for a cloth that is gone.
    RefreshActivation();
    if (resetPrepared)
        m_simulationPrepared = false;
}

// Works in two stages: nothing is written unless every pattern is in the cloth, then patterns are
// written in order until one no longer fits its record. The result is the length of the restored
// prefix. With recorded counts 100, 80 and 60 and a second pattern that now has 90 vertices, the
// first pattern is written and the result is 1.
size_t ClothController::RestorePatternPositions(const std::vector<Pattern*>& patterns,
                                                const std::vector<uint32_t>& counts,
                                                const std::vector<std::vector<vec3>>& positions)
{
    const bool allInCloth = std::all_of(patterns.begin(), patterns.end(),
                                        [this](const Pattern* pattern) { return FindPatternIndex(pattern) >= 0; });
    if (!allInCloth)
        return 0;
    size_t written = 0;
    for (; written < patterns.size(); ++written) {
        Pattern* pattern = patterns[written];
        // The recorded count must agree with the mesh, the saved positions and the live positions.
        // The assignment below replaces the whole array, so a different length would put it out of
        // step with the mesh.
        if (written >= counts.size() || written >= positions.size() ||
            pattern->GetMeshVertexCount() != counts[written] || positions[written].size() != counts[written] ||
            pattern->GetPositions3D().size() != counts[written])
            break;
        pattern->GetPositions3D() = positions[written];
        PushPatternPositions(FindPatternIndex(pattern), false, false);
    }
    // Render shapes and solver normals are refreshed once, after the last pattern, and not per
    // pattern. An empty list also gets here, since 0 equals its size.
    if (written == patterns.size()) {
        UpdateRenderShapesIfShown();
        if (Mesh* solver = GetSolverMesh())
            solver->ComputeNormals();
    }
    return written;
}

size_t ClothController::RestorePatternStates(const std::vector<Pattern*>& patterns, const std::vector<uint32_t>& counts,
                                             const std::vector<std::vector<vec3>>& positions,
                                             const std::vector<bool>& draped, const std::vector<mat4>& matrices,
                                             const std::vector<Arrangement>& arrangements)
{
    // These three lists are checked before anything is written, so a wrong length leaves the
    // patterns untouched. The lengths of counts and positions are checked in
    // RestorePatternPositions, pattern by pattern.
    if (draped.size() != patterns.size() || matrices.size() != patterns.size() ||
        arrangements.size() != patterns.size())
        return 0;
    const size_t written = RestorePatternPositions(patterns, counts, positions);
    // Only the restored prefix gets its state back, so no pattern receives a recorded matrix or
    // arrangement without the positions that go with it.
    for (size_t j = 0; j < written; ++j) {
        patterns[j]->SetDraped(draped[j]);
        patterns[j]->SetPlacementMatrix(matrices[j]);
        patterns[j]->GetArrangement() = arrangements[j];
    }
    return written;
}

void ClothController::Translate(const vec3& offset, bool verticesOnly)
{
    FinishClothStep();
    if (verticesOnly) {
        VertexRefSet vertices;
        CollectSelectedVertices(vertices, false);
        // An empty selection falls back to the last picked vertex, unless that one is pinned.
        if (vertices.empty() && m_pickedVertex.first >= 0 && m_pickedVertex.second >= 0 &&
            !IsVertexPinned(m_pickedVertex))
            vertices.insert(m_pickedVertex);
        TranslateVertices(offset, vertices);
        // The moved vertices can belong to several patterns, so the positions of every slot are
        // pushed and not just those of selected patterns.
        for (size_t i = 0; i < m_patterns.size(); ++i)
            PushPatternPositions(static_cast<int32_t>(i), false, false);
        UpdateRenderShapes();
        return;
    }
    UnsewSeamsWithOneSideSelected();
    const mat4 move = mat4::Translation(offset);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || !pattern->IsSelected())
            continue;
        if (!pattern->IsDraped()) {
            const mat4 frame = pattern->GetArrangementFrame();
            // The offset is given in the space of the 3D positions, while the placement matrix
            // applies inside the arrangement frame. Wrapping the move as inverse frame * move *
            // frame makes frame * placement come out as move * frame * old placement. If the frame
            // is a quarter turn that takes x to y, an offset of (1, 0, 0) enters the placement as
            // (0, -1, 0). InverseRigid requires a frame without scale or shear.
            pattern->SetPlacementMatrix(frame.InverseRigid() * move * frame * pattern->GetPlacementMatrix());
        }
        // The positions move for draped patterns too; only the placement matrix is left alone for
        // those.
        for (vec3& point : pattern->GetPositions3D())
            point += offset;
        PushPatternPositions(static_cast<int32_t>(i), true, true);
    }
    UpdateRenderShapes();
}

void ClothController::Rotate(const vec3& axis, float angle, const vec3& centre, bool verticesOnly)
{
    FinishClothStep();
    mat4 rotation;
    rotation.SetRotation(angle, axis);
    if (verticesOnly) {
        VertexRefSet vertices;
        CollectSelectedVertices(vertices, false);
        RotateVertices(rotation, centre, vertices);
        for (size_t i = 0; i < m_patterns.size(); ++i)
            PushPatternPositions(static_cast<int32_t>(i), false, false);
        UpdateRenderShapes();
        return;
    }
    UnsewSeamsWithOneSideSelected();
    // Turns about centre by shifting it to the origin, rotating and shifting back. The loop over
    // the positions below does the same sum point by point, so matrix and positions stay in step.
    // A half turn about z with centre (1, 0, 0) takes (3, 0, 0) to (2, 0, 0), then (-2, 0, 0),
    // then (-1, 0, 0).
    const mat4 turn = mat4::Translation(centre) * rotation * mat4::Translation(-centre);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || !pattern->IsSelected())
            continue;
        if (!pattern->IsDraped()) {
            const mat4 frame = pattern->GetArrangementFrame();
            pattern->SetPlacementMatrix(frame.InverseRigid() * turn * frame * pattern->GetPlacementMatrix());
        }
        for (vec3& point : pattern->GetPositions3D())
            point = centre + rotation.TransformPoint(point - centre);
        PushPatternPositions(static_cast<int32_t>(i), true, true);
    }
    UpdateRenderShapes();
}

bool ClothController::AttachToNearestCollider(const VertexRef& r, int32_t& colliderIndex, int32_t& triangle,
                                              vec3& barycentric)
{
    return AttachVertexToNearestCollider(r, colliderIndex, triangle, barycentric);
}

}  // namespace Tandrel
