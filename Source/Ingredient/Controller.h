#pragma once

#include "Ingredient/SceneObject.h"

namespace Tandrel {

class DeforTandrelProperties;

// A scene object that the scene simulation steps: the skinning, wind, cloth
// and animation controllers. Active from construction; what the flag means is
// each controller's own business in its Step.
class Controller : public SceneObject {
public:
    Controller();

    bool IsActive() const { return m_active; }

    // Takes the controller out of the Transformer3D it is attached to.
    void DetachFromParent() override;

    // One simulation step of dt seconds. The cloth controller consumes the
    // solver properties; every other controller is called with null.
    // The base does nothing and answers false.
    virtual bool Step(float dt, DeforTandrelProperties* properties);
    virtual void SetActive(bool active);

private:
    bool m_active = true;
};

}  // namespace Tandrel
