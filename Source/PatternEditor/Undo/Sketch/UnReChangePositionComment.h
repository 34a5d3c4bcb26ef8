#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Undo/UnReFunction.h"

namespace Tandrel {

class Comment;

// A note moved. The offset is taken in the sketch's world, so a pan or zoom
// of the sketch between the move and its undo does not change where the
// undo puts the note.
class UnReChangePositionComment : public UnReFunction {
public:
    // offset: the new model position minus the old one.
    UnReChangePositionComment(Editor2D* editor, Comment* note, const vec2& offset);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void MoveBy(Editor2D* editor, const vec2& offset);

    Comment* m_note;
    vec2 m_offset;
};

}  // namespace Tandrel
