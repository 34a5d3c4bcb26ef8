/*
 * Records a structural edit as whole lists and flips the model between its two sides. The
 * constructor copies the lists from the snapshot and takes over its deposits; Exchange then trades
 * state with the editor, the changed patterns and the outlines, so the record holds whichever side
 * is not live. Undo and Redo differ only in the deposit and selection they restore, and in the
 * cloth check that undo makes.
 */
#include "PatternEditor/Undo/UnReDelete.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/PatternEditorSnapshot.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <utility>
#include <vector>

namespace Tandrel {

UnReDelete::UnReDelete(PatternEditorSnapshot& snapshot, const PatternList& removedPatterns,
                       const SeamLinePairList& /*seams*/, std::vector<UndoPatternAndShape> patternSnapshots,
                       std::vector<ShapeOutlineState> outlineStates,
                       std::vector<ElementSelectionState> selectionBefore,
                       std::vector<ElementSelectionState> selectionAfter)
    : UnReFunctionCloth(snapshot.editor)
    , m_subLayers(snapshot.subLayers)
    , m_selectionBefore(std::move(selectionBefore))
    , m_selectionAfter(std::move(selectionAfter))
    , m_depositBefore(std::move(snapshot.depositBefore))
    , m_depositAfter(std::move(snapshot.depositAfter))
    , m_patternSnapshots(std::move(patternSnapshots))
    , m_outlineStates(std::move(outlineStates))
{
    // Copies of the model's lists refer to its elements and own none.
    m_patterns.assign(snapshot.patterns.begin(), snapshot.patterns.end());
    // Kept apart from m_patterns, whose content changes with each exchange, while this list must
    // go on naming the removed patterns.
    m_removedPatterns.assign(removedPatterns.begin(), removedPatterns.end());
    m_seamLinePairs.assign(snapshot.seamLinePairs.begin(), snapshot.seamLinePairs.end());
    for (ShapeOutlineState& state : m_outlineStates) {
        // Turned off so that destroying a state does not delete the points, lines and stitches it
        // lists.
        state.points.SetOwnsElements(false);
        state.lines.SetOwnsElements(false);
        state.outlineStitches.SetOwnsElements(false);
    }
    if (MainFrameBase* frame = CurrentMainFrame()) {
        frame->RebuildSceneTree(FirstElementOf(m_selectionAfter));
        frame->UpdateFabricListStates();
    }
}

UnReDelete::~UnReDelete()
{
    // Both deposits are expected to be there; their unique pointers free them after this body.
    trAssert(m_depositBefore != nullptr && m_depositAfter != nullptr, __FILE__, __LINE__);
    // Removed patterns and seams stay counted in the Library, removed
    // children in their pattern's stores: only the connecting lines are
    // the record's.
    for (ShapeOutlineState& state : m_outlineStates)
        ReleaseCreatedLines(state, IsApplied());
}

void UnReDelete::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (const HierarchyDeposit* deposit = undo ? m_depositBefore.get() : m_depositAfter.get())
        deposit->Restore();
    if (undo) {
        // A cloth rebuilt while the pattern was out no longer holds it.
        const GarmentCloth* current = Library::Instance().GetGarmentCloth();
        // Done before the patterns return to the editor's list, so one whose controller is not the
        // current cloth comes back with none.
        for (Pattern* pattern : m_removedPatterns) {
            if (pattern != nullptr && pattern->GetClothController() != current)
                pattern->SetClothController(nullptr);
        }
    }
    if (editor != nullptr) {
        // Only the patterns change places; each list keeps its owning flag.
        using Patterns = std::vector<Pattern*>;
        // The casts reach the vector part alone. With editor {A} and record {A, B}, undo leaves
        // the editor {A, B} and the record {A}; redo swaps them back.
        static_cast<Patterns&>(editor->GetPatterns()).swap(static_cast<Patterns&>(m_patterns));
        ExchangeLists(editor->GetSeamLinePairs(), m_seamLinePairs);
    }
    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor))
        patternEditor->GetSubLayers().swap(m_subLayers);
    // These calls take no direction: each one trades the stored state for the live one, so undo
    // and redo run them alike.
    for (UndoPatternAndShape& snapshot : m_patternSnapshots)
        snapshot.Exchange();
    for (ShapeOutlineState& state : m_outlineStates)
        ExchangeOutline(state);

    const std::vector<ElementSelectionState>& selection = undo ? m_selectionBefore : m_selectionAfter;
    // Runs once the lists are back in place; the element it returns goes to the scene tree rebuild
    // below.
    Element* first = RestoreSelectionStates(selection);
    if (editor != nullptr)
        editor->SyncPickedTo3D();
    if (MainFrameBase* frame = CurrentMainFrame()) {
        frame->RebuildSceneTree(first);
        frame->UpdateFabricListStates();
    }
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
            pattern->m_pendingUpdateLevel = GetUpdateLevel();
    }
    return GetUpdateLevel();
}

}  // namespace Tandrel
