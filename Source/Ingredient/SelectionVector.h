#pragma once

#include "Ingredient/SuperVector.h"

namespace Tandrel {

template <typename T>
class SelectionVector;

// A list of selectable points or lines.
template <typename T>
class SelectionVector<T*> : public SuperVector<T*> {
public:
    explicit SelectionVector(bool ownsElements = false) : SuperVector<T*>(ownsElements) {}
};

}  // namespace Tandrel
