#pragma once

#include "Ingredient/Controller.h"
#include "Ingredient/ElementVector.h"

namespace Tandrel {

// The controllers of the document, and those attached to one 3D node.
class ControllerLibrary : public ElementVector<Controller*> {
public:
    explicit ControllerLibrary(bool ownsElements = false) : ElementVector<Controller*>(ownsElements) {}
};

}  // namespace Tandrel
