#include "Ingredient/MatMesh.h"

#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// One triangle with positions and, on request, one texture-coordinate set.
std::unique_ptr<Shape> ChannelsTriangleShape(bool withTexture)
{
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    const uint32_t corners[3] = {0, 1, 2};
    auto shape = std::make_unique<Shape>();
    shape->SetPositionSource(shape->AddSource(std::make_unique<Source>(3, 3, points)));
    IndexedMesh& list = shape->AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape->GetPositionSource(), corners);
    if (withTexture)
        list.AddTexCoordSet(shape->AddSource(std::make_unique<Source>(2, 3, uv)), 0, corners);
    return shape;
}

}  // namespace

TEST(MatMeshChannels, ATextureOfANewKindGivesAChannelToEveryMeshSharingTheMaterial)
{
    Material shared;
    Material other;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<std::unique_ptr<MatShape>> renders;
    for (Material* material : {&shared, &shared, &other}) {
        shapes.push_back(ChannelsTriangleShape(true));
        const std::vector<Material*> materials = {material};
        renders.push_back(std::make_unique<MatShape>(false, false, *shapes.back(), &materials));
        Library::Instance().GetRenderShapes().push_back(renders.back().get());
    }
    const auto channels = [&renders](size_t i) { return renders[i]->GetMeshAt(0)->GetTextureChannels().size(); };

    Texture diffuse;
    diffuse.SetKind(Texture::kDiffuse);
    renders[0]->GetMeshAt(0)->SetTexture(&diffuse);
    EXPECT_EQ(shared.GetTextureList().size(), 1u);
    EXPECT_EQ(channels(0), 1u);
    EXPECT_EQ(channels(1), 1u);
    EXPECT_EQ(channels(2), 0u);

    // A texture of a kind the material has replaces it; channels stay.
    Texture replacement;
    replacement.SetKind(Texture::kDiffuse);
    renders[1]->GetMeshAt(0)->SetTexture(&replacement);
    EXPECT_EQ(shared.GetTextureList().size(), 1u);
    EXPECT_EQ(channels(0), 1u);

    renders[1]->GetMeshAt(0)->RemoveTexture(Texture::kDiffuse);
    EXPECT_TRUE(shared.GetTextureList().empty());
    EXPECT_EQ(channels(0), 0u);
    EXPECT_EQ(channels(1), 0u);

    auto& list = Library::Instance().GetRenderShapes();
    for (const auto& render : renders)
        list.erase(std::remove(list.begin(), list.end(), render.get()), list.end());
}

TEST(MatMeshChannels, AListWithoutTextureCoordinatesTakesNoNewTexture)
{
    Material material;
    const std::unique_ptr<Shape> shape = ChannelsTriangleShape(false);
    const std::vector<Material*> materials = {&material};
    MatShape render(false, false, *shape, &materials);
    Texture diffuse;
    diffuse.SetKind(Texture::kDiffuse);
    render.GetMeshAt(0)->SetTexture(&diffuse);
    EXPECT_TRUE(material.GetTextureList().empty());
    EXPECT_TRUE(render.GetMeshAt(0)->GetTextureChannels().empty());
}
