/*
 * Reverses side A of each recorded seam in place and stores no earlier state, because a reversal
 * is its own inverse. The constructor reverses nothing, so the seams must already be reversed when
 * the record is built; the first Undo then turns them back.
 */
#include "UnReReverseSeamLine.h"

#include "PatternEditor/Undo/UndoRecordSupport.h"

namespace Tandrel {

namespace {

// Tests for an empty list first, since front() needs at least one element.
Element* FirstSeam(const SeamLinePairList& seams)
{
    return seams.empty() ? nullptr : seams.front();
}

}  // namespace

UnReReverseSeamLine::UnReReverseSeamLine(Editor2D* editor, const SeamLinePairList& seams)
    : UnReFunctionCloth(editor), m_seams(seams)
{
    m_seams.SetOwnsElements(false);
    SelectInSceneTree(FirstSeam(m_seams));
}

void UnReReverseSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLinePair* seam : m_seams) {
        if (seam != nullptr)
            seam->m_SideA.Reverse();
    }
    SelectInSceneTree(FirstSeam(m_seams));
}

int UnReReverseSeamLine::ApplyUpdateLevel()
{
    for (const SeamLinePair* seam : m_seams) {
        if (seam != nullptr)
            MarkSeamSides(*seam, GetUpdateLevel(), false);
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
