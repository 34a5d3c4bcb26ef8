#pragma once

#include "Avatar/AvatarEditRecords.h"

namespace Tandrel {

// The avatar's edits as the pattern editor records them: the records go on
// the undo stack of the document's pattern editor, when it has one.
class PatternEditorAvatarRecords : public AvatarEditRecords {
public:
    void PlaceSelectedPatterns(Arrangement& point) override;
    bool RecordMeasureChange(const ElementVector<Measure*>& old, const std::vector<Measure*>& created,
                             std::vector<ElementSelectionState> before,
                             std::vector<ElementSelectionState> after) override;
    void RecordMeasureVisibility(const std::vector<Measure*>& changed) override;
};

}  // namespace Tandrel
