/*
 * Undoes and redoes a change of pin lists by swapping the live lists of patterns and lines with
 * the stored ones. Each swap leaves the replaced state in the record, so Undo and Redo run the
 * same ExchangeLists and differ only in the selection they restore. This holds only while the two
 * are called in turn, starting with Undo, since the record is built with the lists from before the
 * change.
 */
#include "Cloth/Undo/UnReChangePinList.h"

#include "Cloth/ClothController.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <utility>

namespace Tandrel {

// Swaps the contents and the ownership flags, so the duty to own travels with the pins. Example:
// live holds A and B and owns them, stored holds A and does not; afterwards live holds A without
// owning it, and stored owns A and B. A second call brings the first state back.
void UnReChangePinList::ExchangePins(PinList& live, PinList& stored)
{
    const bool liveOwns = live.OwnsElements();
    const bool storedOwns = stored.OwnsElements();
    std::vector<Pin*> held(live.begin(), live.end());
    // Each list gives up ownership before its contents are replaced, so that it does not overwrite
    // pins while it counts as their owner. The flags return only when both lists are filled.
    live.SetOwnsElements(false);
    live.assign(stored.begin(), stored.end());
    stored.SetOwnsElements(false);
    stored.assign(held.begin(), held.end());
    live.SetOwnsElements(storedOwns);
    stored.SetOwnsElements(liveOwns);
}

UnReChangePinList::UnReChangePinList(Editor2D* editor, std::vector<Pattern*> patterns, std::vector<Line*> lines,
                                     std::vector<PinList> patternPinsBefore, std::vector<PinList> linePinsBefore,
                                     std::vector<ElementSelectionState> selectionBefore,
                                     std::vector<ElementSelectionState> selectionAfter, std::vector<Pin*> addedPins)
    : UnReFunctionCloth(editor),
      m_patterns(std::move(patterns)),
      m_lines(std::move(lines)),
      m_patternPins(std::move(patternPinsBefore)),
      m_linePins(std::move(linePinsBefore)),
      m_selectionBefore(std::move(selectionBefore)),
      m_selectionAfter(std::move(selectionAfter)),
      m_addedPins(std::move(addedPins))
{
}

void UnReChangePinList::ExchangeLists()
{
    // Both sizes are checked before the first swap, so a mismatch leaves every list as it was
    // rather than half of them exchanged.
    if (!trAssert(m_patternPins.size() == m_patterns.size(), kUndoFunctionsSource, __LINE__) ||
        !trAssert(m_linePins.size() == m_lines.size(), kUndoFunctionsSource, __LINE__))
        return;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        // A null entry keeps its place in the list, so the later indices still match their stored
        // pins.
        if (m_patterns[i] != nullptr)
            ExchangePins(m_patterns[i]->GetPins(), m_patternPins[i]);
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i] != nullptr)
            ExchangePins(m_lines[i]->m_PinList, m_linePins[i]);
    }
    // Comes after all swaps, so the cloth's flags are updated once, from the final lists; without
    // a cloth the lists are still exchanged.
    if (ClothController* cloth = Library::Instance().GetClothController())
        cloth->UpdatePinnedVertexFlags();
}

void UnReChangePinList::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ExchangeLists();
    // Runs after the lists are back, and also when ExchangeLists returned early.
    UnReSelection::RestoreSelection(editor, m_selectionBefore);
}

void UnReChangePinList::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ExchangeLists();
    UnReSelection::RestoreSelection(editor, m_selectionAfter);
}

int UnReChangePinList::Print(FILE* file) const
{
    UnReFunction::Print(file);
    return std::fprintf(file,
                        "- patternList size : %d, lineList size : %d, prePatternPinList size : %d, "
                        "preLinePinList.size : %d, BeforeSelectedElement size : %d, AfterSelectedElement size : %d, "
                        "addedPinList size : %d \n",
                        static_cast<int>(m_patterns.size()), static_cast<int>(m_lines.size()),
                        static_cast<int>(m_patternPins.size()), static_cast<int>(m_linePins.size()),
                        static_cast<int>(m_selectionBefore.size()), static_cast<int>(m_selectionAfter.size()),
                        static_cast<int>(m_addedPins.size()));
}

}  // namespace Tandrel
