#pragma once

#include "Ingredient/PatternList.h"
#include "PatternEditor/SeamLinePairList.h"
#include "PatternEditor/SubLayer.h"

#include <vector>

namespace Tandrel {

class HierarchyDeposit;
class PatternEditor;

// The editor's pattern, seam and sub-layer lists and its tree as they were
// before an edit that removes whole elements, and its tree after it. It
// never owns a listed element. The deposits are handed to the record the
// edit pushes; an edit that pushes none releases them.
class PatternEditorListSnapshot {
public:
    // Copies the three lists and takes the deposit before the edit.
    explicit PatternEditorListSnapshot(PatternEditor* editor);
    PatternEditorListSnapshot(const PatternEditorListSnapshot&) = delete;
    PatternEditorListSnapshot& operator=(const PatternEditorListSnapshot&) = delete;
    // The deposits are not deleted here: a record took them or
    // ReleaseDeposits ran.
    ~PatternEditorListSnapshot() = default;

    // Takes the deposit after the edit.
    void CaptureAfter();
    // For an edit that ends without a record.
    void ReleaseDeposits();

    PatternEditor* m_Editor = nullptr;
    HierarchyDeposit* m_Before = nullptr;
    HierarchyDeposit* m_After = nullptr;
    PatternList m_Patterns;
    SeamLinePairList m_SeamLinePairs;
    std::vector<SubLayer> m_SubLayers;
};

}  // namespace Tandrel
