#pragma once

#include "PatternEditor/UndoScene/UnReDeleteFabricList.h"

namespace Tandrel {

// One fabric deleted from the fabric list by its row's delete button.
class UnReDeleteFabric : public UnReDeleteFabricList {
public:
    UnReDeleteFabric(Editor2D* editor, Fabric* fabric, bool wasActive, std::vector<ElementSelectionState> before,
                     std::vector<ElementSelectionState> after)
        : UnReDeleteFabricList(editor, {fabric}, {wasActive}, std::move(before), std::move(after))
    {
    }
};

}  // namespace Tandrel
