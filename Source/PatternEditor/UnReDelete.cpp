#include "PatternEditor/UnReDelete.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library.h"
#include "PatternEditor/HierarchyDeposit.h"
#include "PatternEditor/ListRecordRefresh.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternEditor.h"
#include "PatternEditor/PatternEditorListSnapshot.h"

#include <utility>

namespace Tandrel {

UnReDelete::UnReDelete(PatternEditorListSnapshot& snapshot, const PatternList& removedPatterns,
                       const SeamLinePairList& /*seamLinePairs*/, std::vector<UndoPatternAndShape> patternSnapshots,
                       std::vector<ElementSelectionState> selectionBefore,
                       std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(snapshot.m_Editor),
      m_patterns(snapshot.m_Patterns),
      m_removedPatterns(removedPatterns),
      m_subLayers(snapshot.m_SubLayers),
      m_selectionBefore(std::move(selectionBefore)),
      m_selectionAfter(std::move(selectionAfter)),
      m_seamLinePairs(snapshot.m_SeamLinePairs),
      m_depositBefore(snapshot.m_Before),
      m_depositAfter(snapshot.m_After),
      m_patternSnapshots(std::move(patternSnapshots))
{
    snapshot.m_Before = nullptr;
    snapshot.m_After = nullptr;
    m_patterns.SetOwnsElements(false);
    m_removedPatterns.SetOwnsElements(false);
    m_seamLinePairs.SetOwnsElements(false);
    ListRecordRefresh::RebuildSceneTree(m_selectionAfter);
    ListRecordRefresh::UpdateFabricListStates();
}

UnReDelete::~UnReDelete()
{
    trAssert(m_depositBefore != nullptr && m_depositAfter != nullptr, __FILE__, __LINE__);
    delete m_depositBefore;
    delete m_depositAfter;
}

void UnReDelete::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? m_depositBefore : m_depositAfter)
        deposit->Restore();
    if (undo) {
        ClothController* current = Library::Instance().GetClothController();
        for (Pattern* pattern : m_removedPatterns) {
            if (pattern != nullptr && pattern->GetClothController() != current)
                pattern->SetClothController(nullptr);
        }
    }
    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor)) {
        PatternList live(patternEditor->GetPatterns());
        patternEditor->GetPatterns().Assign(m_patterns);
        m_patterns.Assign(live);
        std::swap(patternEditor->GetSeamLinePairs(), m_seamLinePairs);
        std::swap(patternEditor->GetSubLayers(), m_subLayers);
    }
    for (UndoPatternAndShape& snapshot : m_patternSnapshots)
        snapshot.Exchange();

    const std::vector<ElementSelectionState>& selection = undo ? m_selectionBefore : m_selectionAfter;
    ListRecordRefresh::RestoreSelection(selection);
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    ListRecordRefresh::RebuildSceneTree(selection);
    ListRecordRefresh::UpdateFabricListStates();
}

void UnReDelete::Undo(Editor2D* editor)
{
    Exchange(editor, true);
}

void UnReDelete::Redo(Editor2D* editor)
{
    Exchange(editor, false);
}

int UnReDelete::ApplyUpdateLevel()
{
    for (Pattern* pattern : m_removedPatterns) {
        if (pattern != nullptr)
            pattern->m_pendingUpdateLevel = 7;
    }
    return 7;
}

}  // namespace Tandrel
