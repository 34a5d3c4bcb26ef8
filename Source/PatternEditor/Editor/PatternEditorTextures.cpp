// Mirroring and removing the fabric textures of the selected shapes, each
// with its undo step.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"

#include <algorithm>

namespace Tandrel {
namespace {

constexpr uint32_t kFlipFaceCount = 3;

bool ShowsPicture(Fabric& fabric, uint32_t side)
{
    return fabric.IsFaceUsed(side) && fabric.GetFaceTexture(side) != nullptr;
}

}  // namespace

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
    for (Fabric* fabric : fabrics) {
        for (uint32_t side = 0; side < kFlipFaceCount; ++side) {
            if (!ShowsPicture(*fabric, side))
                continue;
            if (direction == 1)
                fabric->SetTextureWidth(side, -fabric->GetTextureWidth(side));
            else
                fabric->SetTextureHeight(side, -fabric->GetTextureHeight(side));
        }
        fabric->UpdateUsers(false);
    }
    PushUndo(new UnReTransformTexture(this, shapes, offsets, sizes, angles, faces));
}

void PatternEditor::DeleteTexture()
{
    std::vector<Fabric*> fabrics;
    std::vector<uint32_t> faces;
    const auto record = [&](FabricShape2D* shape, uint32_t face) {
        if (!trAssert(shape->HasFabric(), __FILE__, __LINE__))
            return;
        fabrics.push_back(shape->GetFabric());
        faces.push_back(face);
    };
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (pattern->IsSelected() && pattern->HasFabric()) {
            for (uint32_t side = 0; side < kFlipFaceCount; ++side) {
                if (pattern->GetFabric()->IsFaceUsed(side))
                    record(pattern, side);
            }
        }
        for (PrintTexture* print : pattern->GetPrintTextures()) {
            if (print != nullptr && print->IsSelected())
                record(print, 0);
        }
    }
    // Every texture of those faces goes, as one undo step.
    Library::Instance().RemoveFabricsTexture(fabrics, Texture::kBaseColor, faces);
}

}  // namespace Tandrel
