/*
 * Exchanges the 3D shape, placement and sewn flags of a cloth's patterns and seams with a stored
 * copy. The constructor takes that copy together with the collider positions. Undo first checks
 * that meshes and colliders still match, then swaps the seam flags, then the pattern states. The
 * values replaced stay in the record for the next exchange.
 */
#include "PatternEditor/UndoScene/UnReChangeClothShape.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>

namespace Tandrel {

UnReChangeClothShape::UnReChangeClothShape(Editor2D* editor, const PatternList& patterns,
                                           const SeamLinePairList& pairs)
    : UnReFunctionCloth(editor)
{
    // Null patterns are left out of all three lists at once, so pointers, handles and states share
    // one index; the seams below do the same.
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        m_patterns.push_back(pattern);
        m_patternHandles.emplace_back(pattern);
        m_states.push_back(Capture(*pattern));
    }
    for (SeamLinePair* pair : pairs) {
        if (pair == nullptr)
            continue;
        m_pairs.push_back(pair);
        m_pairHandles.emplace_back(pair);
        m_sewn.push_back(pair->IsSewn());
    }
    // Without a cloth the snapshot stays empty and matches only an empty collider list.
    if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth())
        m_bodies = ColliderSnapshot(cloth->GetColliders());
}

UnReChangeClothShape::PatternState UnReChangeClothShape::Capture(const Pattern& pattern)
{
    return {pattern.GetPositions3D(), pattern.GetMeshVertexCount(), pattern.IsDraped(), pattern.GetPlacementMatrix(),
            const_cast<Pattern&>(pattern).GetArrangement()};
}

bool UnReChangeClothShape::MatchesLiveMeshes() const
{
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        // The handle is asked first, so the pointer of a deleted pattern is not followed. One
        // mismatch rejects the whole step: a state stored with 500 vertices does not fit a mesh
        // that now has 620.
        if (m_patternHandles[i].Get() == nullptr || m_patterns[i]->GetMeshVertexCount() != m_states[i].vertexCount)
            return false;
    }
    return true;
}

void UnReChangeClothShape::Undo(Editor2D* editor)
{
    // Swapped ahead of the early returns, so the flag changes sides even when the shape cannot be
    // put back.
    SwapSyncFlag(editor);
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    // A cloth rebuilt with other meshes cannot take these points.
    if (cloth == nullptr || !MatchesLiveMeshes())
        return;
    // The history does not move the body back: the stored points would put
    // the cloth inside it.
    if (!m_bodies.StandsStill(cloth->GetColliders())) {
        cloth->SetActive(false);
        return;
    }
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        // A deleted seam is skipped on its own; unlike a missing pattern it does not stop the
        // step.
        if (m_pairHandles[i].Get() == nullptr)
            continue;
        const bool sewn = m_pairs[i]->IsSewn();
        m_pairs[i]->SetSewn(m_sewn[i]);
        m_sewn[i] = sewn;
    }
    cloth->InvalidateCloth();

    std::vector<uint32_t> counts;
    std::vector<std::vector<vec3>> positions;
    std::vector<bool> draped;
    std::vector<mat4> matrices;
    std::vector<Arrangement> arrangements;
    std::vector<PatternState> current;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        // Taken before the write-back overwrites the live state. The stored states are split into
        // one list per property, as the restoring call takes them, with index i the same pattern
        // in each.
        current.push_back(Capture(*m_patterns[i]));
        counts.push_back(m_states[i].vertexCount);
        positions.push_back(m_states[i].positions);
        draped.push_back(m_states[i].draped);
        matrices.push_back(m_states[i].placement);
        arrangements.push_back(m_states[i].arrangement);
    }
    const size_t written =
        cloth->RestorePatternStates(m_patterns, counts, positions, draped, matrices, arrangements);
    cloth->ResetMotion();
    // Patterns the write-back did not reach keep the state stored for them.
    for (size_t j = 0; j < written; ++j)
        m_states[j] = std::move(current[j]);
    cloth->SetActive(false);
    // The 3D picks and the scene tree are refreshed once the pattern states are in; a program
    // without a window skips both.
    if (MainFrameBase* frame = CurrentMainFrame()) {
        if (View3DBase* scene = frame->GetScene3D())
            scene->SyncPickedFromSelection();
        frame->UpdateSceneTreeSelection();
    }
    cloth->UpdateRenderShapesIfShown();
}

}  // namespace Tandrel
