#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Editor/ShapePointLine.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tandrel {

class Editor2D;
class Element;
class MainFrameBase;
class SeamLinePair;
class SeamLinePairList;
class Shape2D;
class ShapeOutlineState;

// Small pieces the 2D undo records share: exchanging a model list with a
// record's copy, putting a selection back, and the main frame's refreshes.

// Exchanges only the element pointers and the owning flag; whatever else
// the lists carry stays with each.
template <typename List>
void ExchangeElements(List& a, List& b)
{
    using Vector = std::vector<typename List::value_type>;
    static_cast<Vector&>(a).swap(static_cast<Vector&>(b));
    const bool aOwns = a.OwnsElements();
    a.SetOwnsElements(b.OwnsElements());
    b.SetOwnsElements(aOwns);
}

// Exchanges everything two lists of the same kind hold (elements, owning
// flag and the list's own members). Neither list deletes anything on the
// way: the copies made for the exchange are told not to own. Lists that
// cannot be copied hold nothing beyond their elements and flag.
template <typename List>
void ExchangeLists(List& a, List& b)
{
    if constexpr (!std::is_copy_assignable_v<List>) {
        ExchangeElements(a, b);
    } else {
        const bool aOwns = a.OwnsElements();
        const bool bOwns = b.OwnsElements();
        a.SetOwnsElements(false);
        b.SetOwnsElements(false);
        List held(a);
        a = b;
        b = held;
        a.SetOwnsElements(bOwns);
        b.SetOwnsElements(aOwns);
    }
}

// Appends to the owning store every element of the list it does not hold
// yet; the list then forgets them without deleting. Used when a record that
// owns what its edit created goes while the model still holds the edit.
template <typename Store, typename List>
void HandOverToStore(Store& store, List& list)
{
    // A store nobody filled yet starts owning; a store that only refers to
    // elements someone else owns cannot take ours.
    if (store.empty())
        store.SetOwnsElements(true);
    if (!store.OwnsElements())
        return;
    for (auto* element : list) {
        if (element != nullptr && std::find(store.begin(), store.end(), element) == store.end())
            store.push_back(element);
    }
    list.SetOwnsElements(false);
    list.clear();
}

// Unselects everything and restores the states in order; returns the
// element of the first state (null when it is gone or there is none).
Element* RestoreSelectionStates(const std::vector<ElementSelectionState>& states);

// The main frame, or null in a program without a window.
MainFrameBase* CurrentMainFrame();

// The selection put back as the 2D edit records do it: restore, show it in
// 3D, make its first element current in the scene tree.
void RestoreSelectionInSceneTree(Editor2D* editor, const std::vector<ElementSelectionState>& states);

// The same for the list records: restore, then rebuild the scene tree
// around the first element.
void RestoreSelectionAndRebuildTree(const std::vector<ElementSelectionState>& states);

void SelectInSceneTree(Element* element);
void RebuildSceneTree(Element* current);
// The element of the first state, null when the state's element is gone
// or the vector is empty.
Element* FirstElementOf(const std::vector<ElementSelectionState>& states);

// Exchanges the shape's point, line and outline-stitch lists with the
// state's and re-samples the shape.
void ExchangeOutline(ShapeOutlineState& state);

// The shape a record edited (null: none) takes the record's level as its
// pending one; returns the level.
int MarkShapeLevel(Shape2D* shape, int level);

// Lets go of the lines a point deletion created to close its gaps: the
// shape's line store takes them while the model holds the edit (applied),
// else they are deleted.
void ReleaseCreatedLines(ShapeOutlineState& state, bool applied);

// The shapes both sides of the seam run along take the level: set, or
// with raise only when they are lower.
void MarkSeamSides(const SeamLinePair& seam, int level, bool raise);

// The seams become the scene tree's selection (properties not shown).
void SelectSeamsInSceneTree(const SeamLinePairList& seams);

// The scene tree's current element becomes the first entry's shape; an
// empty snapshot tells nothing.
void NotifyFirstShape(const std::vector<ShapePointLine>& snapshot);

}  // namespace Tandrel
