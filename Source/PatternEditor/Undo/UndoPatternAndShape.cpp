/*
 * Copies a pattern's child lists and line notches and later swaps them with the live ones, so that
 * each exchange leaves the other state in the object. The lists are copied as plain pointers with
 * the owning flag beside them, and the flag travels with its list in each swap.
 */
#include "PatternEditor/Undo/UndoPatternAndShape.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

namespace {

template <typename List, typename Item>
void ExchangeList(List& list, std::vector<Item*>& stored, bool& storedOwned)
{
    // Copying the live list first keeps it from being lost in assign: live (A, B) and stored (A,
    // B, C) end up swapped.
    std::vector<Item*> current(list.begin(), list.end());
    const bool currentOwned = list.OwnsElements();
    list.assign(stored.begin(), stored.end());
    list.SetOwnsElements(storedOwned);
    stored = std::move(current);
    storedOwned = currentOwned;
}

}  // namespace

UndoPatternAndShape::UndoPatternAndShape(Pattern* owner) : pattern(owner)
{
    // A null pattern leaves the lists empty, and Exchange then does nothing.
    if (owner == nullptr)
        return;
    internalShapes.assign(owner->GetInternalShapes().begin(), owner->GetInternalShapes().end());
    internalShapesOwned = owner->GetInternalShapes().OwnsElements();
    printTextures.assign(owner->GetPrintTextures().begin(), owner->GetPrintTextures().end());
    printTexturesOwned = owner->GetPrintTextures().OwnsElements();
    dummyShapes.assign(owner->GetDummyShapes().begin(), owner->GetDummyShapes().end());
    dummyShapesOwned = owner->GetDummyShapes().OwnsElements();
    // A null line still gets an empty entry, so that entry i stays with line i in Exchange.
    for (const Line* line : owner->GetLines())
        lineNotches.push_back(line != nullptr ? line->m_NotchPoints : std::vector<NotchPoint>());
}

void UndoPatternAndShape::Exchange()
{
    if (pattern == nullptr)
        return;
    ExchangeList(pattern->GetInternalShapes(), internalShapes, internalShapesOwned);
    ExchangeList(pattern->GetPrintTextures(), printTextures, printTexturesOwned);
    ExchangeList(pattern->GetDummyShapes(), dummyShapes, dummyShapesOwned);
    // The outline itself is the same on both sides of a deletion of children;
    // a line count that differs (never in undo order) exchanges what matches.
    LineList& lines = pattern->GetLines();
    const size_t count = std::min(lines.size(), lineNotches.size());
    for (size_t i = 0; i < count; ++i) {
        if (lines[i] != nullptr)
            std::swap(lines[i]->m_NotchPoints, lineNotches[i]);
    }
}

}  // namespace Tandrel
