#pragma once

#include "Ingredient/Element.h"

#include <cstdint>

namespace Tandrel {

class Transformer;
class glShader;

// An element with a place in the scene tree: it knows the transformer that
// holds it, can be shown or hidden, and is drawn and detached through the same
// virtual operations whatever its class.
//
// A scene object does not detach itself when destroyed: whoever holds it
// detaches it first (DetachFromParent), which also gives up the count the
// holder took.
class SceneObject : public Element {
public:
    SceneObject() = default;

    // Parent and owner null, visible.
    void InitLinks();

    // The transformer whose child list or attached-object list holds this object.
    Transformer* GetParent() const { return m_parent; }
    void SetParent(Transformer* parent) { m_parent = parent; }
    // The transformer the object belongs to; stays the way up when the parent is null.
    Transformer* GetOwner() const { return m_owner; }
    void SetOwner(Transformer* owner) { m_owner = owner; }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    virtual void Draw(uint32_t pass, glShader* shader);
    virtual void DrawSimulation(int mode, const mat4& matrix, int flag);
    virtual void DrawGeometry(uint32_t mode);
    // Takes the object out of the Transformer3D that holds it; nothing when
    // the parent is missing or is another kind of node.
    virtual void DetachFromParent();

private:
    Transformer* m_parent = nullptr;
    Transformer* m_owner = nullptr;
    bool m_visible = true;
};

}  // namespace Tandrel
