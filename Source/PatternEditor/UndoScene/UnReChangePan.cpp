/*
 * Gives the list record the Library's own two board lists by reference, so changes made through
 * them reach the document directly, without copying back.
 */
#include "PatternEditor/UndoScene/UnReChangePan.h"

namespace Tandrel {

ElementVector<Pan*>& PanListTraits::Listed()
{
    return Library::Instance().GetPans();
}

ElementVector<Pan*>& PanListTraits::Loaded()
{
    return Library::Instance().GetLoadedPans();
}

void PanListTraits::Refresh(MainFrameBase& frame, Element* firstSelected)
{
    frame.ShowProperties(firstSelected);
    frame.RebuildBoardTree(firstSelected, Listed());
}

void PanListTraits::ShowAll()
{
    Library::Instance().SetPansVisible(true);
}

}  // namespace Tandrel
