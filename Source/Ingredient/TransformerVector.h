#pragma once

#include "Ingredient/SceneObjectVector.h"

namespace Tandrel {

template <typename T>
class TransformerVector;

// A list of scene-tree nodes.
template <typename T>
class TransformerVector<T*> : public SceneObjectVector<T*> {
public:
    explicit TransformerVector(bool ownsElements = false) : SceneObjectVector<T*>(ownsElements) {}
};

}  // namespace Tandrel
