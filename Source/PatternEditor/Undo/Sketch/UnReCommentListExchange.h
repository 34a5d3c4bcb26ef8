#pragma once

#include "PatternEditor/Undo/UnReFunction.h"

#include <vector>

namespace Tandrel {

class Comment;

// Adding or deleting notes of a sketch, undone and redone alike by
// exchanging the sketch's current notes with the list the record holds.
// The sketch keeps the notes themselves; the lists own nothing.
class UnReCommentListExchange : public UnReFunction {
public:
    UnReCommentListExchange(Editor2D* editor, std::vector<Comment*> notesBefore);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Comment*> m_notes;
};

}  // namespace Tandrel
