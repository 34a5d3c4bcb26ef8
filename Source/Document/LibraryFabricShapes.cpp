// Which fabric shapes use which fabrics and materials, and putting a picture
// on the fabrics of the selected shapes.
#include "Ingredient/Library/Library.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/PictureDecoder.h"
#include "Common/TRAssert.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <algorithm>

namespace Tandrel {

namespace {

Fabric* FabricOf(FabricShape2D* shape)
{
    return shape != nullptr && shape->HasFabric() ? shape->GetFabric() : nullptr;
}

void InsertWithChildShapes(Pattern* pattern, std::set<FabricShape2D*>& shapes)
{
    // Every pattern piece is a fabric shape.
    auto* patternShape = dynamic_cast<FabricShape2D*>(pattern);
    if (patternShape == nullptr)
        return;
    shapes.insert(patternShape);
    for (Transformer* child : pattern->GetChildren()) {
        if (auto* shape = dynamic_cast<FabricShape2D*>(child))
            shapes.insert(shape);
    }
}

}  // namespace

void Library::CollectAllShapes(std::set<FabricShape2D*>& shapes)
{
    shapes.clear();
    if (PatternEditor* editor = FindPatternEditor()) {
        for (Transformer* child : editor->GetChildren())
            InsertWithChildShapes(dynamic_cast<Pattern*>(child), shapes);
    }
    if (GetGarmentCloth() != nullptr) {
        for (Pattern* pattern : GetGarmentCloth()->GetPatterns())
            InsertWithChildShapes(pattern, shapes);
    }
}

void Library::FindShapesUsingFabrics(const std::vector<Fabric*>& fabrics, std::vector<FabricShape2D*>& shapes)
{
    shapes.clear();
    std::set<FabricShape2D*> all;
    CollectAllShapes(all);
    for (const Fabric* fabric : fabrics) {
        for (FabricShape2D* shape : all) {
            if (fabric != nullptr && FabricOf(shape) == fabric)
                shapes.push_back(shape);
        }
    }
}

void Library::FindShapesUsingMaterials(const std::vector<Material*>& materials, std::vector<FabricShape2D*>& shapes)
{
    shapes.clear();
    std::set<FabricShape2D*> all;
    CollectAllShapes(all);
    for (const Material* material : materials) {
        if (material == nullptr)
            continue;
        for (FabricShape2D* shape : all) {
            const Fabric* fabric = FabricOf(shape);
            if (fabric == nullptr)
                continue;
            for (uint32_t side = 0; side < Material2D::kFaceCount; ++side) {
                if (static_cast<const Material*>(fabric->GetFaceMaterialOrNull(side)) == material)
                    shapes.push_back(shape);
            }
        }
    }
}

void Library::CollectFabricsOfShapes(const std::vector<FabricShape2D*>& shapes, std::vector<Fabric*>& fabrics)
{
    fabrics.clear();
    for (FabricShape2D* shape : shapes) {
        Fabric* fabric = FabricOf(shape);
        if (fabric != nullptr && std::find(fabrics.begin(), fabrics.end(), fabric) == fabrics.end())
            fabrics.push_back(fabric);
    }
}

void Library::CollectShapesSharingFabric(Element* element, std::vector<FabricShape2D*>& shapes)
{
    shapes.clear();
    if (element == nullptr)
        return;
    std::vector<FabricShape2D*> selected;
    GetSelectedOfType(element->GetType(), selected);
    std::vector<Fabric*> fabrics;
    CollectFabricsOfShapes(selected, fabrics);
    FindShapesUsingFabrics(fabrics, shapes);
}

bool Library::LoadTextureToSelectedFabrics(Element* element, const QString& path, uint32_t side)
{
    if (PictureDecoder::DetectFormat(path, PictureDecoder::Detection::Content) == FIF_UNKNOWN)
        return false;
    if (!trAssert(FindPatternEditor() != nullptr, kLibrarySource, AssertionCode::LibraryTextureWithoutEditor) ||
        element == nullptr)
        return false;
    std::vector<FabricShape2D*> selected;
    GetSelectedOfType(element->GetType(), selected);
    std::vector<Fabric*> fabrics;
    CollectFabricsOfShapes(selected, fabrics);
    return SetFabricsTexture(path, fabrics, Texture::kBaseColor, side);
}

bool Library::SetFabricsDiffuseTexture(const QString& path, const std::vector<Fabric*>& fabrics, uint32_t side)
{
    return SetFabricsTexture(path, fabrics, Texture::kBaseColor, side);
}

}  // namespace Tandrel
