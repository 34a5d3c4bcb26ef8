#pragma once

#include "Ingredient/SuperVector.h"
#include "Ingredient/ElementSelectionState.h"

#include <cstddef>
#include <vector>

namespace Tandrel {

class Element;

template <typename T>
class ElementVector;

// A list of elements. Adds the purge on which the document's release
// operations rest: elements nobody counts any more are deleted.
template <typename T>
class ElementVector<T*> : public SuperVector<T*> {
public:
    explicit ElementVector(bool ownsElements = false) : SuperVector<T*>(ownsElements) {}

    // Deletes and removes every element whose reference count is 0, whatever
    // the owns-elements flag says; the survivors keep their relative order.
    // One stable pass: survivors are moved down over the deleted slots.
    // Null slots are kept as they are.
    void DeleteUnreferenced()
    {
        static_assert(sizeof(T) > 0, "the element class must be complete where the list deletes");
        std::size_t kept = 0;
        for (std::size_t i = 0; i < this->size(); ++i) {
            T* element = (*this)[i];
            if (element != nullptr && element->GetReferCount() == 0) {
                (*this)[i] = nullptr;
                delete element;
                continue;
            }
            (*this)[kept++] = element;
        }
        this->resize(kept);
    }

    // Appends a handle-only record of every selected element, in list order.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) const
    {
        for (T* element : *this) {
            if (element != nullptr && element->IsSelected())
                out.emplace_back(static_cast<Element*>(element));
        }
    }
};

}  // namespace Tandrel
