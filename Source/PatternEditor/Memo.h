#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/ElementVector.h"
#include "Ingredient/vec2.h"

#include <QString>
#include <cstdint>

namespace Tandrel {

class FabricShape2D;

// A text note of a shape, anchored to a triangle of the owning pattern's 2D
// mesh by the barycentric weights of the triangle's second and third corner.
class Memo : public Element {
public:
    Memo() = default;
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;
    ~Memo() override = default;

    FabricShape2D* m_pOwner = nullptr;
    QString m_Text;
    // In the shape's local frame.
    vec2 m_Position;
    float m_U = 0.0f;
    float m_V = 0.0f;
    // -1 when the position lies on no triangle.
    int32_t m_TriangleIndex = -1;
};

// A shape's memos; the shape's list owns them.
using MemoList = ElementVector<Memo*>;

}  // namespace Tandrel
