// Editing a committed seam line in the seam edit mode: the dragged or typed
// span replaces the current seam line once the seam check accepts it.
#include "Common/MessageBox.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/Seam/UnReTranslateParametricLine.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tandrel {
namespace {

// Screen pixels within which the typed length's point must lie of the
// picked shape's outline for the grabbed end to move.
constexpr uint32_t kSeamLengthPickPixels = 15;
// The edited span's ends snap onto the other seams' ends within this.
constexpr float kEditedEndSnapDistance = 0.55f;

}  // namespace

bool PatternEditor::CommitSeamLineEdit(const vec2& v)
{
    SeamLinePair* pair = m_SeamLinePairs.GetPickedPair();
    SeamLine* side = m_SeamLinePairs.GetPickedSide();
    if (pair == nullptr || side == nullptr || (v.x == 0.0f && v.y == 0.0f) || m_DrawnSeamLine.m_pShape == nullptr)
        return false;
    const ParametricLine before = *side;
    const ParametricLineForUndo undo(side);
    side->ParametricLine::Set(m_DrawnSeamLine.m_pShape, m_DrawnSeamLine.m_pStartLine, m_DrawnSeamLine.m_pEndLine,
                              m_DrawnSeamLine.m_StartT, m_DrawnSeamLine.m_EndT, m_DrawnSeamLine.m_Direction);
    if (CheckSeamOverlap(m_SeamLinePairs)) {
        static_cast<ParametricLine&>(*side) = before;
    } else if (pair->IsValid(false, true)) {
        pair->RebuildStitches();
        PushUndo(new UnReTranslateParametricLine(this, pair, undo));
    } else {
        ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Abnormal seam connection."));
        static_cast<ParametricLine&>(*side) = before;
    }
    return true;
}

bool PatternEditor::SetEditedSeamLineLength(const vec2& point, float length)
{
    // The typed length is a share of the outline: without an outline length
    // there is nothing to measure it against.
    if (m_PickedShape == nullptr || !std::isfinite(length))
        return false;
    const float total = m_PickedShape->GetLines().GetTotalLength();
    if (!(total > 0.0f) || !std::isfinite(total))
        return false;
    const float x = std::clamp(length / total, -1.0f, 1.0f);
    const float tolerance = m_Camera.PixelsToWorldLength(kSeamLengthPickPixels);
    if (m_PickedShape->PickNearestLine(point, tolerance, &m_Camera) && m_PickedShape->GetPickedLine() != nullptr) {
        float delta = x - m_DrawnSeamLine.GetLength(false) / total;
        if (m_DrawnSeamLine.m_Direction)
            delta = -delta;
        switch (m_SeamLinePairs.GetPickedHit()) {
        case 1:
            m_DrawnSeamLine.MoveEnds(true, false, delta);
            break;
        case 2:
            m_DrawnSeamLine.MoveEnds(false, true, -delta);
            break;
        default:
            std::fprintf(stderr, "Seam length: no end of the seam line is grabbed.\n");
            return false;
        }
    }
    m_SeamLinePairs.MoveSpanEnds(m_DrawnSeamLine, kEditedEndSnapDistance);
    return CommitSeamLineEdit(point);
}

}  // namespace Tandrel
