// Mirroring the fabric textures of the selected shapes, with its undo step.
#include "PatternEditor/PatternEditor.h"

#include "Ingredient/Library.h"
#include "PatternEditor/Fabric.h"
#include "PatternEditor/FabricShape2D.h"
#include "PatternEditor/UnReTransformTexture.h"

#include <algorithm>

namespace Tandrel {
namespace {

constexpr uint32_t kFlipFaceCount = 3;

bool ShowsPicture(Fabric& fabric, uint32_t side)
{
    return fabric.IsFaceUsed(side) && fabric.GetFaceTexture(side) != nullptr;
}

}  // namespace

// Reads the textures' present placement from the selected shapes, then flips the fabrics, and
// pushes the undo step last. The values must be read before the flip, or the step would hold the
// flipped sizes as the old ones. With no picture on the selection, nothing changes and no step is
// pushed.
void PatternEditor::FlipTexture(int direction)
{
    std::vector<Element*> selected;
    CollectSelected(selected);
    std::vector<FabricShape2D*> shapes;
    std::vector<vec2> offsets;
    std::vector<vec2> sizes;
    std::vector<float> angles;
    std::vector<uint32_t> faces;
    std::vector<FabricShape2D*> seen;
    for (Element* element : selected) {
        auto* shape = dynamic_cast<FabricShape2D*>(element);
        if (shape == nullptr || !shape->HasFabric() || std::ranges::find(seen, shape) != seen.end())
            continue;
        seen.push_back(shape);
        Fabric& fabric = *shape->GetFabric();
        for (uint32_t side = 0; side < kFlipFaceCount; ++side) {
            if (!ShowsPicture(fabric, side))
                continue;
            // The five lists run in parallel, one entry per shape and face. A shape showing
            // pictures on two faces gives two entries with the same offset and angle but each
            // face's own size.
            shapes.push_back(shape);
            offsets.push_back(shape->GetTextureOffset());
            sizes.push_back(shape->GetTextureSize(side));
            angles.push_back(shape->GetTextureAngle());
            faces.push_back(side);
        }
    }
    if (shapes.empty())
        return;

    std::vector<Fabric*> fabrics;
    Library::CollectFabricsOfShapes(shapes, fabrics);
    // The flip works on fabrics, not shapes: negating once per shape would turn a fabric shared by
    // two shapes back again.
    for (Fabric* fabric : fabrics) {
        for (uint32_t side = 0; side < kFlipFaceCount; ++side) {
            if (!ShowsPicture(*fabric, side))
                continue;
            // The sign carries the mirroring: a width of 200 becomes -200, and a second flip gives
            // 200 again. Any direction other than 1 flips the height.
            if (direction == 1)
                fabric->SetTextureWidth(side, -fabric->GetTextureWidth(side));
            else
                fabric->SetTextureHeight(side, -fabric->GetTextureHeight(side));
        }
        fabric->UpdateUsers(false);
    }
    PushUndo(new UnReTransformTexture(this, shapes, offsets, sizes, angles, faces));
}

}  // namespace Tandrel
