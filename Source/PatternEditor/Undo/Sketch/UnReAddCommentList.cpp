/*
 * Adds cleanup to the list exchange inherited from the base: the notes are released only if the
 * record dies while undone.
 */
#include "UnReAddCommentList.h"

#include "PatternEditor/Editor/SketchEditor.h"

#include <utility>

namespace Tandrel {

UnReAddCommentList::UnReAddCommentList(Editor2D* editor, std::vector<Comment*> notesBefore,
                                       std::vector<Comment*> added)
    : UnReCommentListExchange(editor, std::move(notesBefore)), m_editor(editor), m_added(std::move(added))
{
}

UnReAddCommentList::~UnReAddCommentList()
{
    if (IsApplied())
        return;
    // The stored editor is used here, so it must still exist when the record is destroyed.
    if (auto* sketch = dynamic_cast<SketchEditor*>(m_editor)) {
        for (Comment* note : m_added)
            sketch->ReleaseComment(note);
    }
}

}  // namespace Tandrel
