/*
 * Swaps the sketch's list of notes with the stored one, then repairs what depended on the old
 * list: the current note and the 3D view. The added and deleted note records share this behaviour.
 */
#include "UnReCommentListExchange.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

UnReCommentListExchange::UnReCommentListExchange(Editor2D* editor, std::vector<Comment*> notesBefore)
    : UnReFunction(editor), m_notes(std::move(notesBefore))
{
}

void UnReCommentListExchange::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* sketch = dynamic_cast<SketchEditor*>(editor);
    if (sketch == nullptr)
        return;
    Library& library = Library::Instance();
    // Hides the notes before the swap, while the sketch still lists those of the state being left.
    library.HideAllSketchComments();
    std::vector<Comment*>& notes = sketch->GetComments();
    notes.swap(m_notes);
    // A current note missing from the new list is deselected, so the sketch does not keep pointing
    // at a note it no longer lists.
    if (std::find(notes.begin(), notes.end(), sketch->GetCurrentComment()) == notes.end())
        sketch->SetCurrentComment(nullptr);
    if (MainFrameBase* frame = library.GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
}

}  // namespace Tandrel
