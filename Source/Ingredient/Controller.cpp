/*
 * Gives controllers their defaults: active from construction and a step that does nothing.
 * Detaching is handed to the parent node when that is a Transformer3D.
 */
#include "Ingredient/Controller.h"

#include "Ingredient/Transformer3D.h"

namespace Tandrel {

Controller::Controller()
{
    InitLinks();
    m_active = true;
}

void Controller::DetachFromParent()
{
    if (auto* node = dynamic_cast<Transformer3D*>(GetParent()))
        node->DetachController(this);
}

bool Controller::Step(float, DeforTandrelProperties*)
{
    return false;
}

void Controller::SetActive(bool active)
{
    m_active = active;
}

}  // namespace Tandrel
