#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/ElementVector.h"

#include <vector>

namespace Tandrel {

class Arrangement;
class Measure;

// What the avatar's edits ask of the pattern editor: its undo records of
// measure changes, and placing the selected pieces on an arrangement point,
// a change of the pieces that is recorded with them. The pattern editor's
// layer gives the one instance (Instance is defined there), so the avatar
// reaches the editor and its records without including them.
class AvatarEditRecords {
public:
    static AvatarEditRecords& Instance();

    AvatarEditRecords() = default;
    AvatarEditRecords(const AvatarEditRecords&) = delete;
    AvatarEditRecords& operator=(const AvatarEditRecords&) = delete;
    virtual ~AvatarEditRecords() = default;

    // Places the cloth's selected patterns on the point and selects it, as
    // one undo step with the selection before and after.
    virtual void PlaceSelectedPatterns(Arrangement& point) = 0;
    // Records that the measure list was old and the measures created were
    // added to it; false when no editor keeps the record.
    virtual bool RecordMeasureChange(const ElementVector<Measure*>& old, const std::vector<Measure*>& created,
                                     std::vector<ElementSelectionState> before,
                                     std::vector<ElementSelectionState> after) = 0;
    // Records that the measures were shown or hidden.
    virtual void RecordMeasureVisibility(const std::vector<Measure*>& changed) = 0;
};

}  // namespace Tandrel
