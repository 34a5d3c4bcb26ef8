/*
 * Copies the editor's lists and deposits its tree on construction, deposits the tree again in
 * CaptureAfter, and frees both deposits in ReleaseDeposits. A null editor gives empty lists and no
 * deposits.
 */
#include "PatternEditor/PatternEditorListSnapshot.h"

#include "PatternEditor/HierarchyDeposit.h"
#include "PatternEditor/PatternEditor.h"

namespace Tandrel {

PatternEditorListSnapshot::PatternEditorListSnapshot(PatternEditor* editor)
    : m_Editor(editor),
      m_Before(editor != nullptr ? new HierarchyDeposit(editor) : nullptr),
      m_Patterns(editor != nullptr ? editor->GetPatterns() : PatternList()),
      m_SeamLinePairs(editor != nullptr ? editor->GetSeamLinePairs() : SeamLinePairList()),
      m_SubLayers(editor != nullptr ? editor->GetSubLayers() : std::vector<SubLayer>())
{
}

void PatternEditorListSnapshot::CaptureAfter()
{
    if (m_Editor == nullptr)
        return;
    // A repeated call replaces the earlier deposit; on the first call the pointer is null and the
    // delete does nothing.
    delete m_After;
    m_After = new HierarchyDeposit(m_Editor);
}

void PatternEditorListSnapshot::ReleaseDeposits()
{
    delete m_Before;
    delete m_After;
    // Cleared so that a second release deletes nothing.
    m_Before = nullptr;
    m_After = nullptr;
}

}  // namespace Tandrel
