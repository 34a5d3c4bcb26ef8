/*
 * Stores a move as one offset, which redo adds and undo subtracts, both through MoveBy. No
 * absolute position is kept, so the result builds on wherever the note is now.
 */
#include "UnReChangePositionComment.h"

#include "PatternEditor/Editor/Comment.h"
#include "CommentRecordRefresh.h"

namespace Tandrel {

UnReChangePositionComment::UnReChangePositionComment(Editor2D* editor, Comment* note, const vec2& offset)
    : UnReFunction(editor), m_note(note), m_offset(offset)
{
}

void UnReChangePositionComment::Undo(Editor2D* editor)
{
    MoveBy(editor, -m_offset);
}

void UnReChangePositionComment::Redo(Editor2D* editor)
{
    MoveBy(editor, m_offset);
}

void UnReChangePositionComment::MoveBy(Editor2D* editor, const vec2& offset)
{
    SwapSyncFlag(editor);
    if (m_note == nullptr)
        return;
    const vec2& position = m_note->GetModelPosition();
    // With offset (3, -2) and the note at (10, 5), undo adds (-3, 2) and gives (7, 7).
    m_note->SetModelPosition(vec2(position.x + offset.x, position.y + offset.y));
    RefreshChangedComment(editor, *m_note);
}

}  // namespace Tandrel
