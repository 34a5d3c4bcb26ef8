#pragma once

#include "UnReCommentListExchange.h"

namespace Tandrel {

// A note taken off a sketch; the sketch keeps the note for the undo.
class UnReDeleteCommentList : public UnReCommentListExchange {
public:
    using UnReCommentListExchange::UnReCommentListExchange;
};

}  // namespace Tandrel
