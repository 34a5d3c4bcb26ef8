/*
 * Places the selected patterns on an arrangement point and puts that edit and the measure edits on
 * the pattern editor's undo stack. A placement collects the state before, changes cloth and
 * selection, collects the selection after and hands it all to one record. The editor is looked up
 * for each edit, and without one the edit goes unrecorded.
 */
#include "PatternEditor/UndoScene/PatternEditorAvatarRecords.h"

#include "Avatar/Arrangement.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/UndoScene/UnReChangeMeasure.h"
#include "PatternEditor/UndoScene/UnReSetArrangementPoint.h"
#include "PatternEditor/UndoScene/UnReShowHideMeasure.h"

#include <utility>

namespace Tandrel {

// The base class's accessor is defined here, so code that knows only the base reaches these
// records. The object is made on the first call and shared from then on.
AvatarEditRecords& AvatarEditRecords::Instance()
{
    static PatternEditorAvatarRecords records;
    return records;
}

void PatternEditorAvatarRecords::PlaceSelectedPatterns(Arrangement& point)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> selectionBefore;
    // Collected before the unselect calls below, which would otherwise wipe what undo has to bring
    // back.
    library.CollectSelectionStates(selectionBefore);

    PatternList patterns;
    UnReSetArrangementPoint::Placements before;
    if (GarmentCloth* cloth = library.GetGarmentCloth()) {
        std::vector<Element*> selected;
        cloth->CollectSelectedPatterns(selected);
        for (Element* element : selected) {
            // Selected elements that are not patterns drop out at the cast.
            if (auto* pattern = dynamic_cast<Pattern*>(element))
                patterns.push_back(pattern);
        }
        // Remembered before the placement overwrites the arrangements and matrices.
        before = UnReSetArrangementPoint::Remember(patterns);
        // The draped shapes are lost by the placement: their own record
        // comes first.
        if (before.draped)
            cloth->RecordClothShapeUndo();
        cloth->UnsewAllSeams();
        // A copy is passed, so the placement works on its own object and not on the caller's
        // point.
        patterns.PlaceOnArrangementPoint(Arrangement(point));
        if (!patterns.empty()) {
            // With patterns placed, only the points are unselected here; otherwise the whole
            // selection is cleared.
            for (Arrangement* other : library.GetArrangements()) {
                if (other != nullptr)
                    other->Unselect();
            }
        } else {
            library.UnselectAll();
        }
    } else {
        library.UnselectAll();
    }
    // Comes after the loop, which would unselect this point again if it is listed, and before the
    // new selection is collected.
    point.Select();

    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    if (PatternEditor* editor = library.FindPatternEditor()) {
        // Pushed even when no pattern was placed; the record then carries just the change of
        // selection.
        editor->PushUndo(new UnReSetArrangementPoint(editor, patterns, std::move(before.arrangements),
                                                     std::move(before.matrices), std::move(selectionBefore),
                                                     std::move(after)));
    }
}

bool PatternEditorAvatarRecords::RecordMeasureChange(const ElementVector<Measure*>& old,
                                                     const std::vector<Measure*>& created,
                                                     std::vector<ElementSelectionState> before,
                                                     std::vector<ElementSelectionState> after)
{
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    // False tells the caller that no record has taken the old and created measures.
    if (editor == nullptr)
        return false;
    editor->PushUndo(new UnReChangeMeasure(editor, old, created, std::move(before), std::move(after)));
    return true;
}

void PatternEditorAvatarRecords::RecordMeasureVisibility(const std::vector<Measure*>& changed)
{
    if (PatternEditor* editor = Library::Instance().FindPatternEditor())
        editor->PushUndo(new UnReShowHideMeasure(editor, changed));
}

}  // namespace Tandrel
