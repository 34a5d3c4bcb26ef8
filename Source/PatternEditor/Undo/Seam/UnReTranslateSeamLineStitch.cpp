/*
 * Moves a stitch pair between two ranges of one seam by trading the range stored here for the
 * pair's current one. After each run the record holds the range just left, which the next run
 * needs.
 */
#include "UnReTranslateSeamLineStitch.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

namespace Tandrel {

namespace {

Element* ElementOf(SeamLineStitchShape2DPair* pair)
{
    return pair;
}

}  // namespace

UnReTranslateSeamLineStitch::UnReTranslateSeamLineStitch(Editor2D* editor, SeamLinePair* seam,
                                                         SeamLineStitchShape2DPair* stitchPair, float t0, float t1)
    : UnReFunctionCloth(editor), m_seam(seam), m_stitchPair(stitchPair), m_t0(t0), m_t1(t1)
{
    SelectInSceneTree(ElementOf(stitchPair));
}

void UnReTranslateSeamLineStitch::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_stitchPair == nullptr)
        return;
    // Both ends are read before SetSpan replaces them. With 0.2 to 0.5 stored and the pair at 0.4
    // to 0.7, the pair gets 0.2 to 0.5 and the record keeps 0.4 to 0.7.
    const float start = m_stitchPair->GetRangeStart();
    const float end = m_stitchPair->GetRangeEnd();
    m_stitchPair->SetSpan(m_seam, m_t0, m_t1, false);
    m_t0 = start;
    m_t1 = end;
    SelectInSceneTree(ElementOf(m_stitchPair));
}

int UnReTranslateSeamLineStitch::ApplyUpdateLevel()
{
    // The early return also keeps the null seam from being dereferenced below.
    if (!trAssert(m_seam != nullptr, __FILE__, __LINE__))
        return 0;
    MarkSeamSides(*m_seam, GetUpdateLevel(), true);
    return GetUpdateLevel();
}

}  // namespace Tandrel
