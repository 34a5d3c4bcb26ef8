/*
 * Toggles the seam-line flag through the seam's getter and setter, keeping only the list of seams
 * and no old values. The constructor leaves the flags alone, selects the seams in the scene tree
 * and requests a 3D redraw.
 */
#include "UnReShowHideSeamLine.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

namespace Tandrel {

UnReShowHideSeamLine::UnReShowHideSeamLine(Editor2D* editor, const SeamLinePairList& seams)
    : UnReFunctionCloth(editor), m_seams(seams)
{
    m_seams.SetOwnsElements(false);
    SelectSeamsInSceneTree(m_seams);
    // Without a main frame or a 3D view the redraw is skipped.
    if (MainFrameBase* frame = CurrentMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
}

void UnReShowHideSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLinePair* seam : m_seams) {
        if (seam != nullptr)
            seam->SetSeamLineShown(!seam->IsSeamLineShown());
    }
    SelectSeamsInSceneTree(m_seams);
}

}  // namespace Tandrel
