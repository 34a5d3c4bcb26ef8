#pragma once

#include "Ingredient/MatMesh.h"

#include <vector>

namespace Tandrel {

class PrintTexture;
struct ElementSelectionState;

// The render mesh of a print texture laid over a pattern. Geometry passes
// leave it out: it lies on the pattern's own surface. Its selection is the
// print texture's.
class PrintOverlayMatMesh : public MatMesh {
public:
    PrintOverlayMatMesh() = default;
    PrintOverlayMatMesh(MatShape& owner, IndexedMesh* mesh, Material* material) : MatMesh(owner, mesh, material) {}

    // The print's selection; a mesh whose print has left the cloth is not
    // selected.
    bool IsSelected() const override;
    // The print and the mesh itself.
    void Select() override;
    // Both, and the last hit is forgotten.
    void Unselect() override;
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;
    // The cloth places it: the gizmo never moves it.
    bool IsTransformable() const override { return false; }
    // Named by the mesh itself, front faces only, so that a click on a
    // print names the print's mesh rather than the piece under it.
    void DrawGeometry() override;

    // The print texture the mesh shows while its piece is in the document's
    // cloth; null otherwise.
    PrintTexture* FindPrintTexture() const;
};

}  // namespace Tandrel
