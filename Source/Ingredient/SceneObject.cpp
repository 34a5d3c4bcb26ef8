/*
 * Supplies the defaults of a scene object: null links, visible, and draw hooks that do nothing
 * until overridden.
 */
#include "Ingredient/SceneObject.h"

#include "Ingredient/Transformer3D.h"

namespace Tandrel {

void SceneObject::InitLinks()
{
    m_parent = nullptr;
    m_owner = nullptr;
    m_visible = true;
}

void SceneObject::Draw(uint32_t, glShader*) {}

void SceneObject::DrawSimulation(int, const mat4&, int) {}

void SceneObject::DrawGeometry(uint32_t) {}

void SceneObject::DetachFromParent()
{
    // A null parent, or one that is no Transformer3D, makes the cast null and the call does
    // nothing.
    if (auto* node = dynamic_cast<Transformer3D*>(m_parent))
        node->DetachObject(this);
}

}  // namespace Tandrel
