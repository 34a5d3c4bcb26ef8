#include "PatternEditor/Undo/UndoPatternAndShape.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"

#include <utility>

namespace Tandrel {

namespace {

template <typename List, typename Item>
void ExchangeList(List& list, std::vector<Item*>& stored, bool& storedOwned)
{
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
    if (owner == nullptr)
        return;
    internalShapes.assign(owner->GetInternalShapes().begin(), owner->GetInternalShapes().end());
    internalShapesOwned = owner->GetInternalShapes().OwnsElements();
    printTextures.assign(owner->GetPrintTextures().begin(), owner->GetPrintTextures().end());
    printTexturesOwned = owner->GetPrintTextures().OwnsElements();
    dummyShapes.assign(owner->GetDummyShapes().begin(), owner->GetDummyShapes().end());
    dummyShapesOwned = owner->GetDummyShapes().OwnsElements();
    for (Line* line : owner->GetLines()) {
        if (line != nullptr)
            lineNotches.push_back({line, line->m_NotchPoints});
    }
}

void UndoPatternAndShape::Exchange()
{
    if (pattern == nullptr)
        return;
    ExchangeList(pattern->GetInternalShapes(), internalShapes, internalShapesOwned);
    ExchangeList(pattern->GetPrintTextures(), printTextures, printTexturesOwned);
    ExchangeList(pattern->GetDummyShapes(), dummyShapes, dummyShapesOwned);
    // Lines a deletion took out of the outline live on in its record, so
    // every kept line is still there to take its notches back.
    for (LineNotches& kept : lineNotches)
        std::swap(kept.line->m_NotchPoints, kept.notches);
}

}  // namespace Tandrel
