/*
 * Trades stored visibility bits for the live ones of a set of patterns. Patterns, handles and bits
 * share one index, and Undo, which Redo also calls, walks them together. The live state is read
 * afresh from the render shape on each run.
 */
#include "PatternEditor/UndoScene/UnReShowHide3DPattern.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Model/Pattern.h"

#include <utility>

namespace Tandrel {

UnReShowHide3DPattern::UnReShowHide3DPattern(Editor2D* editor, const std::vector<Pattern*>& patterns,
                                             std::vector<bool> shown)
    : UnReFunctionCloth(editor), m_patterns(patterns), m_shown(std::move(shown))
{
    for (Pattern* pattern : m_patterns)
        m_handles.emplace_back(pattern);
    // A record that cannot pair bits with patterns keeps none and changes
    // nothing.
    if (!trAssert(m_shown.size() == m_patterns.size(), kUndoFunctionsSource, __LINE__)) {
        // All three lists are emptied together, so the loop in Undo runs zero times and only the
        // flag exchange remains.
        m_patterns.clear();
        m_handles.clear();
        m_shown.clear();
    }
}

void UnReShowHide3DPattern::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    std::vector<bool> current;
    current.reserve(m_patterns.size());
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_handles[i].Get() != nullptr ? m_patterns[i] : nullptr;
        trAssert(pattern != nullptr, kUndoFunctionsSource, __LINE__);
        MatShape* renderShape =
            pattern != nullptr && pattern->IsInClothController() ? pattern->GetRenderShape() : nullptr;
        if (renderShape == nullptr) {
            // A bit is pushed for a skipped pattern too, or the later bits would move to the wrong
            // patterns.
            current.push_back(false);
            continue;
        }
        // The visibility is read before the stored bit is applied, since afterwards the old state
        // would be lost.
        current.push_back(renderShape->IsVisible());
        pattern->SetShownIn3D(m_shown[i]);
    }
    m_shown = std::move(current);
}

}  // namespace Tandrel
