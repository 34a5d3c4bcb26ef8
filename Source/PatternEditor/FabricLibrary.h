#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Fabric.h"

namespace Tandrel {

// A list of fabrics; the document's three fabric lists are of this class.
class FabricLibrary : public ElementVector<Fabric*> {
public:
    explicit FabricLibrary(bool ownsElements = false) : ElementVector<Fabric*>(ownsElements) {}
};

}  // namespace Tandrel
