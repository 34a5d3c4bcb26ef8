#pragma once

#include "Ingredient/Transformer.h"
#include "Math/mat3.h"

#include <QString>
#include <cstdint>
#include <cstdio>

class QPainter;

namespace Tandrel {

// A node of the pattern plane: a Transformer with a 2D affine placement
// relative to its parent. The pattern editor, the sketch editors and every 2D
// shape derive from it. The chain of Transformer2D parents gives the world
// placement; nothing is cached, it is walked on every call.
class Transformer2D : public Transformer {
public:
    Transformer2D();

    // Resets the node (empty non-owning child list, identity placement), then
    // sets the element type and the name.
    void Initialize(int32_t type, const QString& name);

    const mat3& GetLocalMatrix() const { return m_local; }
    void SetLocalMatrix(const mat3& local) { m_local = local; }

    // The 3D world matrix of Element stays reachable beside the 2D one.
    using Transformer::GetWorldMatrix;
    // Parent's world matrix times the local one while the parent is a
    // Transformer2D; the local matrix at the first parent that is not.
    void GetWorldMatrix(mat3& out) const;
    // Affine inverse of the world matrix; the identity for a singular placement.
    void GetInverseWorldMatrix(mat3& out) const;
    // Degrees: the direction of the world y axis minus 90, in [-90, 270).
    float GetWorldAngle() const;

    // The local matrix as nine little-endian float32 (36 bytes); false when
    // the write failed.
    bool SaveMatrix(FILE* file) const;
    // Binary form from file version 50, else the old text line
    // "Transformer: %f %f %f %f %f %f". Elements that cannot be read keep
    // their previous values (the identity for the text form); false then.
    bool LoadMatrix(FILE* file, uint32_t version);

    // The OpenGL and QPainter selection-rectangle passes of the 2D view: the
    // base passes the call on to every child; the shapes draw their own
    // rectangle first.
    virtual void DrawSelectionRectangle(Camera* camera);
    virtual void PaintSelectionRectangle(QPainter* painter, Camera* camera);

private:
    bool LoadMatrixText(FILE* file);

    mat3 m_local;
};

}  // namespace Tandrel
