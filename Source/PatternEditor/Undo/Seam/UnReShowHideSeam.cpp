/*
 * Inverts the shown flag of each recorded seam instead of storing old values, so a mixed selection
 * survives: flags true, false become false, true, and the next run returns them. The constructor
 * changes no flag and expects the edit to be done.
 */
#include "UnReShowHideSeam.h"

#include "PatternEditor/Undo/UndoRecordSupport.h"

namespace Tandrel {

UnReShowHideSeam::UnReShowHideSeam(Editor2D* editor, const SeamLinePairList& seams)
    : UnReFunctionCloth(editor), m_seams(seams)
{
    m_seams.SetOwnsElements(false);
    SelectSeamsInSceneTree(m_seams);
}

void UnReShowHideSeam::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLinePair* seam : m_seams) {
        if (seam != nullptr)
            seam->m_SeamShown = !seam->m_SeamShown;
    }
    SelectSeamsInSceneTree(m_seams);
}

int UnReShowHideSeam::ApplyUpdateLevel()
{
    for (const SeamLinePair* seam : m_seams) {
        if (seam != nullptr)
            MarkSeamSides(*seam, GetUpdateLevel(), true);
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
