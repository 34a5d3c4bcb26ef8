#pragma once

#include "Ingredient/MatMesh.h"

#include <vector>

namespace Tandrel {

class Pattern;
struct ElementSelectionState;

// The 3D render mesh of a pattern piece of the cloth. Its programs are told
// that no normal map applies, and that no seam line is being drawn once the
// mesh is done. Selection goes through the piece it shows.
class PatternMatMesh : public MatMesh {
public:
    PatternMatMesh(MatShape& owner, IndexedMesh* mesh, Material* material) : MatMesh(owner, mesh, material) {}

    // In the opaque pass, filled and with a program, the piece's edge bands
    // (outline and holes) follow while the cloth shows seam lines.
    void Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader) override;
    // Nothing while the 3D tools that hold the picked point work (13 to 16).
    // With Ctrl or Shift a selected piece is only unselected; otherwise it
    // is selected, the ray test runs and the hit goes to the cloth.
    void Pick3D(const vec3& point, const vec3& direction, bool select) override;
    // Named by the piece, so that a GL selection hit names the piece; a mesh
    // whose piece has left the cloth is skipped with a stderr line.
    void DrawGeometry() override;

    // The piece's selection; a mesh whose piece has left the cloth is not
    // selected and takes no part in selecting (with a stderr line), rather
    // than ending the program.
    bool IsSelected() const override;
    void Select() override;
    // Unselects the piece and forgets the last hit.
    void Unselect() override;
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;
    // The cloth places it: the gizmo never moves it.
    bool IsTransformable() const override { return false; }

    // The piece the mesh shows while the document's cloth holds it; null
    // otherwise.
    Pattern* FindPattern() const;

private:
    // FindPattern, with a stderr line when there is a cloth but the piece is
    // not in it.
    Pattern* FindPatternOrReport(const char* operation) const;
};

}  // namespace Tandrel
