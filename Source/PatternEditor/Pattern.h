#pragma once

#include "Ingredient/vec2.h"
#include "PatternEditor/GrainLine.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class ClothController;
class Fabric;

// A pattern piece (element type 16).
class Pattern : public Shape2D {
public:
    Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() override;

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

    // The internal shapes and holes in order; the list does not own them.
    Shape2DList& GetInternalShapes() { return m_internalShapes; }
    const Shape2DList& GetInternalShapes() const { return m_internalShapes; }
    // Its length and centre follow the pattern's bounding rectangle.
    GrainLine& GetGrainLine() { return m_grainLine; }
    const GrainLine& GetGrainLine() const { return m_grainLine; }
    // The 2D positions of the pattern mesh's vertices, by vertex index.
    std::vector<vec2>& GetMeshPositions() { return m_meshPositions; }
    const std::vector<vec2>& GetMeshPositions() const { return m_meshPositions; }

private:
    ClothController* m_clothController = nullptr;
    Shape2DList m_internalShapes;
    GrainLine m_grainLine;
    std::vector<vec2> m_meshPositions;
};

}  // namespace Tandrel
