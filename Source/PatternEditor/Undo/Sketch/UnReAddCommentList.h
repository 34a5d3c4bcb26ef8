#pragma once

#include "UnReCommentListExchange.h"

#include <vector>

namespace Tandrel {

class Comment;

// Notes added to a sketch. Dropped from the history while undone, the
// record frees the added notes, which nothing shows or refers to any more;
// dropped while applied (a new push after a redo, a reset of the history)
// it leaves them to the sketch.
class UnReAddCommentList : public UnReCommentListExchange {
public:
    UnReAddCommentList(Editor2D* editor, std::vector<Comment*> notesBefore, std::vector<Comment*> added);
    ~UnReAddCommentList() override;

private:
    Editor2D* m_editor;
    std::vector<Comment*> m_added;
};

}  // namespace Tandrel
