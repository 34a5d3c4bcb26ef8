/*
 * Sets one strengthened state on all recorded patterns whose handles still give an element, then
 * flips the stored state for the next run.
 */
#include "PatternEditor/Undo/UnReStrengthenPattern.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"

namespace Tandrel {

// The first undo applies the strengthened argument as it is, so it must be the state from before
// the edit.
UnReStrengthenPattern::UnReStrengthenPattern(Editor2D* editor, const std::vector<Pattern*>& patterns,
                                             bool strengthened)
    : UnReFunctionCloth(editor), m_patterns(patterns), m_strengthened(strengthened)
{
    for (Pattern* pattern : m_patterns)
        m_handles.emplace_back(pattern);
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
}

void UnReStrengthenPattern::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        if (m_handles[i].Get() != nullptr)
            m_patterns[i]->SetStrengthened(m_strengthened);
    }
    // One flag serves the whole list, so the patterns must all have shared the same state before
    // the edit; mixed states could not be restored.
    m_strengthened = !m_strengthened;
}

}  // namespace Tandrel
