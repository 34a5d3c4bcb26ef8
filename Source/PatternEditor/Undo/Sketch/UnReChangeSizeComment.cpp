/*
 * Keeps a resize as a width and height difference that redo adds and undo takes away, with
 * ResizeBy doing the work for both.
 */
#include "UnReChangeSizeComment.h"

#include "PatternEditor/Editor/Comment.h"
#include "CommentRecordRefresh.h"

namespace Tandrel {

UnReChangeSizeComment::UnReChangeSizeComment(Editor2D* editor, Comment* note, const QSizeF& offset)
    : UnReFunction(editor), m_note(note), m_offset(offset)
{
}

void UnReChangeSizeComment::Undo(Editor2D* editor)
{
    // QSizeF has no unary minus, so each part is negated: an offset of 40 by -10 is undone by
    // narrowing 40 and growing 10 in height.
    ResizeBy(editor, QSizeF(-m_offset.width(), -m_offset.height()));
}

void UnReChangeSizeComment::Redo(Editor2D* editor)
{
    ResizeBy(editor, m_offset);
}

void UnReChangeSizeComment::ResizeBy(Editor2D* editor, const QSizeF& offset)
{
    SwapSyncFlag(editor);
    if (m_note == nullptr)
        return;
    m_note->SetSize(m_note->GetSize() + offset);
    RefreshChangedComment(editor, *m_note);
}

}  // namespace Tandrel
