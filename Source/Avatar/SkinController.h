#pragma once

#include "Ingredient/Controller.h"

namespace Tandrel {

// Deforms a skin mesh by its joints (element type 7).
class SkinController : public Controller {
public:
    SkinController() { SetType(kElementTypeSkinController); }
};

}  // namespace Tandrel
