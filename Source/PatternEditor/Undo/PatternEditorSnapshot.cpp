#include "PatternEditor/Undo/PatternEditorSnapshot.h"

#include "PatternEditor/Editor/PatternEditor.h"

namespace Tandrel {

PatternEditorSnapshot::PatternEditorSnapshot(PatternEditor* owner) : editor(owner)
{
    if (owner == nullptr)
        return;
    depositBefore = std::make_unique<HierarchyDeposit>(owner);
    patterns.assign(owner->GetPatterns().begin(), owner->GetPatterns().end());
    seamLinePairs.assign(owner->GetSeamLinePairs().begin(), owner->GetSeamLinePairs().end());
    subLayers = owner->GetSubLayers();
}

void PatternEditorSnapshot::TakeAfterDeposit()
{
    if (editor != nullptr)
        depositAfter = std::make_unique<HierarchyDeposit>(editor);
}

void PatternEditorSnapshot::DeleteDeposits()
{
    depositBefore.reset();
    depositAfter.reset();
}

}  // namespace Tandrel
