#pragma once

#include "Ingredient/Shape.h"

namespace Tandrel {

class Mesh2D;

// The render geometry of a cloth piece, print texture or topstitch: its
// vertex positions follow the 2D mesh it shows (not owned). In the thick
// display a piece's shape holds a front and a back layer of vertices.
class ClothShape : public Shape {
public:
    explicit ClothShape(Mesh2D* sourceMesh) : m_sourceMesh(sourceMesh) {}

    Mesh2D* GetSourceMesh() const { return m_sourceMesh; }
    bool IsSingleSided() const { return m_singleSided; }
    void SetSingleSided(bool singleSided) { m_singleSided = singleSided; }

    // The single-sided flag.
    bool IsBackFaceCulled() const override { return m_singleSided; }
    // The source mesh when it belongs to a pattern piece.
    Pattern* GetSourcePattern() const override;

private:
    Mesh2D* m_sourceMesh = nullptr;
    bool m_singleSided = false;
};

}  // namespace Tandrel
