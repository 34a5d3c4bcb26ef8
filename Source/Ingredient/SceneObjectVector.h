#pragma once

#include "Ingredient/ElementVector.h"

namespace Tandrel {

template <typename T>
class SceneObjectVector;

// A list of scene objects.
template <typename T>
class SceneObjectVector<T*> : public ElementVector<T*> {
public:
    explicit SceneObjectVector(bool ownsElements = false) : ElementVector<T*>(ownsElements) {}
};

}  // namespace Tandrel
