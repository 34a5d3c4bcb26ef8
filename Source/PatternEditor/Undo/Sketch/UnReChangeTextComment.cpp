/*
 * Trades the stored HTML for the note's, so one routine serves both directions.
 */
#include "UnReChangeTextComment.h"

#include "PatternEditor/Editor/Comment.h"
#include "CommentRecordRefresh.h"

namespace Tandrel {

UnReChangeTextComment::UnReChangeTextComment(Editor2D* editor, Comment* note, const QString& previousHtml)
    : UnReFunction(editor), m_note(note), m_html(previousHtml)
{
}

void UnReChangeTextComment::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (m_note == nullptr)
        return;
    // Copied before SetHtml replaces it; otherwise the text being left would be lost to the next
    // run.
    const QString current = m_note->GetHtml();
    m_note->SetHtml(m_html);
    m_html = current;
    RefreshChangedComment(editor, *m_note);
}

}  // namespace Tandrel
