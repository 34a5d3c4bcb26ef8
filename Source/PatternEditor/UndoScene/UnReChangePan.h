#pragma once

#include "Avatar/Pan.h"
#include "PatternEditor/Undo/UnReChangeElementList.h"

namespace Tandrel {

// The document's board list as the list record sees it.
struct PanListTraits {
    static ElementVector<Pan*>& Listed();
    static ElementVector<Pan*>& Loaded();
    // The property page and the board tree show the first selected.
    static void Refresh(MainFrameBase& frame, Element* firstSelected);
    static void ShowAll();
};

// Boards added, deleted or loaded.
class UnReChangePan : public UnReChangeElementList<Pan, PanListTraits> {
public:
    using UnReChangeElementList::UnReChangeElementList;
};

}  // namespace Tandrel
