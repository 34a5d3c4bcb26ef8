/*
 * Trades the avatar's measure list for the stored one and then puts the matching selection back.
 * With A and B listed before C was created, the record starts with A and B; undo gives the avatar
 * those two and leaves the record with all three, and redo trades them again. The lists hold
 * pointers to the same measures, not copies of them.
 */
#include "PatternEditor/UndoScene/UnReChangeMeasure.h"

#include "Avatar/Avatar.h"
#include "Avatar/Measure.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"

#include <utility>

namespace Tandrel {

UnReChangeMeasure::UnReChangeMeasure(Editor2D* editor, const ElementVector<Measure*>& listBefore,
                                     const std::vector<Measure*>& created, std::vector<ElementSelectionState> before,
                                     std::vector<ElementSelectionState> after)
    : UnReFunctionAvatar(editor), m_created(created), m_before(std::move(before)), m_after(std::move(after))
{
    m_measures.assign(listBefore.begin(), listBefore.end());
    m_measures.SetOwnsElements(listBefore.OwnsElements());
    Measure::Hold(m_measures);
    Measure::Hold(m_created);
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->UpdateMeasureTree();
}

UnReChangeMeasure::~UnReChangeMeasure()
{
    Measure::Release(m_created);
    // The counts decide; the list must not delete on its own.
    m_measures.SetOwnsElements(false);
    Measure::Release(m_measures);
}

void UnReChangeMeasure::Exchange(Editor2D* editor, const std::vector<ElementSelectionState>& selection)
{
    SwapSyncFlag(editor);
    Library& library = Library::Instance();
    // Measures leave the list unselected, so none comes back selected
    // unless the snapshot says so.
    library.UnselectAll();
    library.GetAvatar().ExchangeMeasures(m_measures);
    MainFrameBase* frame = library.GetMainFrame();
    if (frame != nullptr) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
    // Clears the selection again now that the other list is in place, so the snapshots start from
    // nothing selected.
    library.UnselectAll();
    for (const ElementSelectionState& state : selection)
        state.Restore();
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    // The tree is rebuilt after the selection is restored. It gets null when there is no snapshot
    // or the first one's element is not a measure.
    if (frame != nullptr)
        frame->RebuildMeasureTree(selection.empty() ? nullptr : dynamic_cast<Measure*>(selection.front().handle.Get()));
}

void UnReChangeMeasure::Undo(Editor2D* editor)
{
    Exchange(editor, m_before);
}

void UnReChangeMeasure::Redo(Editor2D* editor)
{
    Exchange(editor, m_after);
}

}  // namespace Tandrel
