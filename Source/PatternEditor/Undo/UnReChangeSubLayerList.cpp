/*
 * Trades the pattern editor's sub-layer list with the stored one; a second swap reverses the
 * first.
 */
#include "PatternEditor/Undo/UnReChangeSubLayerList.h"

#include "PatternEditor/Editor/PatternEditor.h"

#include <utility>

namespace Tandrel {

UnReChangeSubLayerList::UnReChangeSubLayerList(Editor2D* editor, std::vector<SubLayer> listBefore)
    : UnReFunctionCloth(editor), m_subLayers(std::move(listBefore))
{
}

void UnReChangeSubLayerList::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // A null editor or another type fails the cast, leaving both lists alone.
    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor))
        std::swap(patternEditor->GetSubLayers(), m_subLayers);
}

}  // namespace Tandrel
