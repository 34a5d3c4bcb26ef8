/*
 * Flips the direction of one sub-layer, looked up by its stored index at each run, so that two
 * runs cancel out.
 */
#include "PatternEditor/Undo/UnReToggleSubLayerDirection.h"

#include "Common/TRAssert.h"
#include "PatternEditor/Editor/PatternEditor.h"

namespace Tandrel {

UnReToggleSubLayerDirection::UnReToggleSubLayerDirection(Editor2D* editor, int index)
    : UnReFunctionCloth(editor), m_index(index)
{
}

void UnReToggleSubLayerDirection::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* patternEditor = dynamic_cast<PatternEditor*>(editor);
    if (patternEditor == nullptr)
        return;
    std::vector<SubLayer>& subLayers = patternEditor->GetSubLayers();
    // With three sub-layers the indices 0 to 2 pass; -1 or 3 leaves every direction as it is.
    if (!trAssert(m_index >= 0 && static_cast<size_t>(m_index) < subLayers.size(), __FILE__, __LINE__))
        return;
    SubLayer& subLayer = subLayers[static_cast<size_t>(m_index)];
    subLayer.SetDirection(!subLayer.GetDirection());
}

}  // namespace Tandrel
