#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/ElementVector.h"
#include "Math/vec2.h"

#include <QString>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

class FabricShape2D;
class Shape2D;

// A text note of a shape, anchored to a triangle of the owning pattern's 2D
// mesh by the barycentric weights of the triangle's second and third corner.
class Memo : public Element {
public:
    Memo() = default;
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;
    ~Memo() override = default;

    // Binary records
    // The first triangle of the owner's mesh that holds the position (taken
    // through the shape's world matrix); -1 when none does.
    void Locate(const Shape2D& shape);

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

// u32 count, then per memo its text, position, u, v and triangle index.
bool WriteMemoList(FILE* file, const MemoList& memos);
// Appends the memos of a record of a file of that version (none before 53).
// A triangle index that names no triangle of the owner's mesh reads as -1.
// False when the record is damaged.
bool ReadMemoList(FILE* file, uint32_t version, FabricShape2D* owner, MemoList& memos);

}  // namespace Tandrel
