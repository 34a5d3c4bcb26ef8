#include "Ingredient/MatMesh.h"

#include "Core/TriangleShape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

TEST(MatMeshChannels, ATextureOfANewKindGivesAChannelToEveryMeshSharingTheMaterial)
{
    Material shared;
    Material other;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<std::unique_ptr<MatShape>> renders;
    for (Material* material : {&shared, &shared, &other}) {
        shapes.push_back(Tandrel::Test::MakeTriangleShape(true));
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
    const std::unique_ptr<Shape> shape = Tandrel::Test::MakeTriangleShape(false);
    const std::vector<Material*> materials = {&material};
    MatShape render(false, false, *shape, &materials);
    Texture diffuse;
    diffuse.SetKind(Texture::kDiffuse);
    render.GetMeshAt(0)->SetTexture(&diffuse);
    EXPECT_TRUE(material.GetTextureList().empty());
    EXPECT_TRUE(render.GetMeshAt(0)->GetTextureChannels().empty());
}
