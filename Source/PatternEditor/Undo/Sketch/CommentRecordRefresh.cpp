/*
 * Lays out a changed comment again and requests a 3D redraw; the position, size and text records
 * call it after setting the new value.
 */
#include "CommentRecordRefresh.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"

namespace Tandrel {

void RefreshChangedComment(Editor2D* editor, Comment& note)
{
    // Relayout needs the sketch's camera, so another editor gets only the redraw.
    if (auto* sketch = dynamic_cast<SketchEditor*>(editor)) {
        note.Relayout(sketch->GetCamera());
        note.UpdateLeaderVisibility();
    }
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
}

}  // namespace Tandrel
