#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

class Material;

// One render mesh of a render shape (element type 23). It holds one count on
// its material.
class MatMesh : public Element {
public:
    MatMesh()
    {
        SetType(kElementTypeMatMesh);
        SetName(QStringLiteral("Mesh"));
    }
    MatMesh(const MatMesh&) = delete;
    MatMesh& operator=(const MatMesh&) = delete;
    ~MatMesh() override;

    // Replaces the material: the old one's count is given up, the new one's
    // taken. Null means the document's root material.
    void SetMaterial(Material* material);
    Material* GetMeshMaterial() const { return m_material; }

private:
    Material* m_material = nullptr;
};

}  // namespace Tandrel
