#pragma once

#include "PatternEditor/Shape2D.h"

#include <cstdint>

namespace Tandrel {

class ClothController;
class Fabric;

// A pattern piece (element type 16).
class Pattern : public Shape2D {
public:
    Pattern() { SetType(kElementTypePattern); }

    // The cloth controller whose solver cloth the piece is part of; null when none.
    ClothController* GetClothController() const { return m_clothController; }
    void SetClothController(ClothController* controller) { m_clothController = controller; }

    // The fabric assigned to the piece; null when none.
    virtual Fabric* GetFabric() { return nullptr; }
    // Whether the render shape draws the back and side faces as well.
    virtual bool HasClothShapeFrames() const { return false; }
    // Recomputes a face's texture coordinates from the 2D mesh.
    virtual void UpdateTextureCoordinates(uint32_t /*faceSide*/) {}
    // Rebuilds a face's render mesh from the 2D mesh.
    virtual void BuildRenderMeshes(uint32_t /*faceSide*/) {}

private:
    ClothController* m_clothController = nullptr;
};

}  // namespace Tandrel
