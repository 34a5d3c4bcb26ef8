#pragma once

#include "Ingredient/ElementHandle.h"
#include "Math/vec2.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Fabric;
class FabricShape2D;

// Where the fabric textures of some shapes lie: each shape's texture offset
// and angle, and the texture size of every used face of their fabrics. The
// fabric records exchange it with the live placement, so each step puts
// back the placement in effect on the other side of the edit.
class FabricPlacementCapture {
public:
    // Captures the placement of the shapes as they are now.
    explicit FabricPlacementCapture(const std::vector<FabricShape2D*>& shapes);

    // Gives each shape still alive the fabric of its entry (none: the shape
    // is left alone) and the stored offset and angle, rebuilds its faces and
    // puts the stored face sizes back; what was there is stored instead.
    void ApplyFabrics(const std::vector<Fabric*>& fabrics);

    // Every face of every shape still alive.
    void RebuildFaces() const;

    const std::vector<Fabric*>& GetFabrics() const { return m_fabrics; }

private:
    struct FaceEntry {
        uint32_t fabric = 0;
        uint32_t side = 0;
    };

    FabricShape2D* LiveShape(size_t i) const;
    void CaptureFaceSizes(std::vector<vec2>& sizes, std::vector<FaceEntry>& entries) const;

    std::vector<FabricShape2D*> m_shapes;
    std::vector<ElementHandle> m_handles;
    // Each shape's fabric once, in order of first appearance.
    std::vector<Fabric*> m_fabrics;
    std::vector<vec2> m_offsets;
    std::vector<vec2> m_faceSizes;
    std::vector<FaceEntry> m_faceEntries;
    std::vector<float> m_angles;
};

}  // namespace Tandrel
