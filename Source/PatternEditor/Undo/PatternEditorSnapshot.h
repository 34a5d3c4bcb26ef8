#pragma once

#include "Ingredient/PatternList.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/SubLayer.h"

#include <memory>
#include <vector>

namespace Tandrel {

class PatternEditor;

// The pattern editor's structure before a list edit: its hierarchy and
// copies of its pattern, seam and sub-layer lists (owning nothing), and the
// hierarchy after the edit once it is taken. The record made from it takes
// the two deposits over; deposits left here go with the snapshot.
class PatternEditorSnapshot {
public:
    explicit PatternEditorSnapshot(PatternEditor* editor);

    // The editor's hierarchy as it is now becomes the after deposit.
    void TakeAfterDeposit();
    // For an edit that made no record.
    void DeleteDeposits();

    PatternEditor* editor = nullptr;
    std::unique_ptr<HierarchyDeposit> depositBefore;
    std::unique_ptr<HierarchyDeposit> depositAfter;
    PatternList patterns;
    SeamLinePairList seamLinePairs;
    std::vector<SubLayer> subLayers;
};

}  // namespace Tandrel
