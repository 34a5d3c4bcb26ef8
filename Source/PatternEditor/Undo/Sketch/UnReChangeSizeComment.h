#pragma once

#include "PatternEditor/Undo/UnReFunction.h"

#include <QSizeF>

namespace Tandrel {

class Comment;

// A note resized; the offset is in pixels, as the note's size.
class UnReChangeSizeComment : public UnReFunction {
public:
    // offset: the new size minus the old one.
    UnReChangeSizeComment(Editor2D* editor, Comment* note, const QSizeF& offset);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    void ResizeBy(Editor2D* editor, const QSizeF& offset);

    Comment* m_note;
    QSizeF m_offset;
};

}  // namespace Tandrel
