#pragma once

#include "Cloth/Solver/WindProperties.h"
#include "Ingredient/Controller.h"

namespace Tandrel {

// The scene's wind source (element type 11). Its WindProperties part is what
// the cloth step receives as the wind.
class WindController : public Controller, public WindProperties {
public:
    WindController()
    {
        SetType(kElementTypeWindController);
        SetName(QStringLiteral("Wind"));
    }
};

}  // namespace Tandrel
