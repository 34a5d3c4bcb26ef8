#pragma once

#include "PatternEditor/Undo/UnReFunction.h"

#include <QString>

namespace Tandrel {

class Comment;

// A note's text edited. The record holds the text of the other state and
// exchanges it with the note's on every undo and redo.
class UnReChangeTextComment : public UnReFunction {
public:
    UnReChangeTextComment(Editor2D* editor, Comment* note, const QString& previousHtml);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    Comment* m_note;
    QString m_html;
};

}  // namespace Tandrel
