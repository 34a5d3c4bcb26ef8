/*
 * Moves the selections from before and after the edit into the record; the exchange itself is left
 * to the derived records.
 */
#include "PatternEditor/Undo/UnReExchange.h"

#include <utility>

namespace Tandrel {

UnReExchange::UnReExchange(Editor2D* editor, std::vector<ElementSelectionState> selectionBefore,
                           std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(editor)
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
{
}

}  // namespace Tandrel
