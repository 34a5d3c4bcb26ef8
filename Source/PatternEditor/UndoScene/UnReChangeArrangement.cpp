/*
 * Connects the generic list record to the document's arrangement points, held by the library, and
 * to the window parts that display them.
 */
#include "PatternEditor/UndoScene/UnReChangeArrangement.h"

namespace Tandrel {

ElementVector<Arrangement*>& ArrangementListTraits::Listed()
{
    return Library::Instance().GetArrangements();
}

ElementVector<Arrangement*>& ArrangementListTraits::Loaded()
{
    return Library::Instance().GetLoadedArrangements();
}

void ArrangementListTraits::Refresh(MainFrameBase& frame, Element* firstSelected)
{
    frame.ShowProperties(firstSelected);
    // Built from the list as it stands now, so any exchange must already be done.
    frame.RebuildPlacementTree(Listed());
}

void ArrangementListTraits::ShowAll()
{
    Library::Instance().SetArrangementsVisible(true);
}

}  // namespace Tandrel
