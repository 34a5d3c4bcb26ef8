#pragma once

#include "Avatar/Arrangement.h"
#include "PatternEditor/Undo/UnReChangeElementList.h"

namespace Tandrel {

// The document's arrangement-point list as the list record sees it.
struct ArrangementListTraits {
    static ElementVector<Arrangement*>& Listed();
    static ElementVector<Arrangement*>& Loaded();
    // The property page shows the first selected; the point tree is rebuilt.
    static void Refresh(MainFrameBase& frame, Element* firstSelected);
    static void ShowAll();
};

// Arrangement points added, deleted or loaded.
class UnReChangeArrangement : public UnReChangeElementList<Arrangement, ArrangementListTraits> {
public:
    using UnReChangeElementList::UnReChangeElementList;
};

}  // namespace Tandrel
