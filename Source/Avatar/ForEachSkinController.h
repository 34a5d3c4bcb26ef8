#pragma once

#include "Avatar/SkinController.h"
#include "Ingredient/ControllerLibrary.h"
#include "Ingredient/ElementType.h"

namespace Tandrel {

// Calls function with every skin controller of the list, in list order.
template <typename Function>
void ForEachSkinController(ControllerLibrary& controllers, Function function)
{
    for (Controller* controller : controllers) {
        if (controller == nullptr || controller->GetType() != kElementTypeSkinController)
            continue;
        if (auto* skin = dynamic_cast<SkinController*>(controller))
            function(*skin);
    }
}

}  // namespace Tandrel
