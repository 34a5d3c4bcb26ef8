/*
 * Loads one embedded COLLADA document through ColladaLoader and checks which textures, sampler
 * settings, colours and texture channels the resulting materials and meshes carry. The document
 * and a small picture are written to the fixture's paths first; the loader then fills the shared
 * Library, where the tests look materials up by name, and returns a node tree that the test class
 * owns. A second test cuts the nodes out of the same document and checks that the failed load
 * leaves the Library's counts as they were. Since the Library outlives a test, tear-down empties
 * the tree before it purges unreferenced shapes.
 */
#include "GL/MaterialsGLFixture.h"
#include "GL/PictureFiles.h"

#include "Avatar/Collada/ColladaLoader.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"

#include <QFile>
#include <memory>

namespace Tandrel {
namespace {

// One triangle whose "skin" primitive carries texture sets 0 and 1; three
// effects: a sampled diffuse texture (with a MAX3D amount) and an emission
// texture linked straight to its image, a diffuse texture linked straight to
// its image, and one whose image lies behind an http URI.
const char kColladaMaterialGLDocument[] = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"><asset/>
<library_images><image id="img"><init_from>a.png</init_from></image>
<image id="web"><init_from>http://example.com/a.png</init_from></image></library_images>
<library_effects>
<effect id="fxA"><profile_COMMON>
<newparam sid="srf"><surface type="2D"><init_from>img</init_from></surface></newparam>
<newparam sid="smp"><sampler2D><source>srf</source><wrap_s>MIRROR</wrap_s><wrap_t>BORDER</wrap_t>
<minfilter>NEAREST</minfilter><magfilter>NONE</magfilter><border_color>0.1 0.2 0.3 0.4</border_color></sampler2D></newparam>
<technique sid="t"><phong><emission><texture texture="img" texcoord="uv"/></emission>
<diffuse><texture texture="smp" texcoord="uv"><extra><technique profile="MAX3D"><amount>0.5</amount></technique></extra>
</texture></diffuse></phong></technique></profile_COMMON></effect>
<effect id="fxB"><profile_COMMON><technique sid="t"><lambert><diffuse><texture texture="img" texcoord="uv"/></diffuse>
</lambert></technique></profile_COMMON></effect>
<effect id="fxC"><profile_COMMON><technique sid="t"><lambert><diffuse><texture texture="web" texcoord="uv"/></diffuse>
</lambert></technique></profile_COMMON></effect>
</library_effects>
<library_materials><material id="A" name="A"><instance_effect url="#fxA"/></material>
<material id="B" name="B"><instance_effect url="#fxB"/></material>
<material id="C" name="C"><instance_effect url="#fxC"/></material></library_materials>
<library_geometries><geometry id="tri"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"/></technique_common></source>
<source id="t"><float_array id="ta" count="6">0 0 1 0 0 1</float_array>
<technique_common><accessor source="#ta" count="3" stride="2"/></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1" material="skin"><input semantic="VERTEX" source="#v" offset="0"/>
<input semantic="TEXCOORD" source="#t" offset="1" set="0"/><input semantic="TEXCOORD" source="#t" offset="2" set="1"/>
<p>0 0 0 1 1 1 2 2 2</p></triangles></mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="scene">
<node name="setOne"><instance_geometry url="#tri"><bind_material><technique_common>
<instance_material symbol="skin" target="#A"><bind_vertex_input semantic="uv" input_semantic="TEXCOORD" input_set="1"/>
</instance_material></technique_common></bind_material></instance_geometry></node>
<node name="noInput"><instance_geometry url="#tri"><bind_material><technique_common>
<instance_material symbol="skin" target="#A"/></technique_common></bind_material></instance_geometry></node>
</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#scene"/></scene></COLLADA>
)";

class ColladaMaterialGLTest : public Tandrel::Test::MaterialsGLFixture {
protected:
    // The tree goes first because shapes hang on its nodes, and the purges after it take just what
    // nothing refers to any more. After a failed load m_root is null, hence the check before its
    // children are deleted.
    void TearDown() override
    {
        if (m_root != nullptr)
            m_root->DeleteAllChildren();
        m_root.reset();
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
        MaterialsGLFixture::TearDown();
    }

    // Puts the picture and the model where the document expects them and loads the model into
    // m_root. A failing ASSERT_ ends this function but not the test that called it, so the test
    // checks that a material was found before using it.
    void Load()
    {
        ASSERT_TRUE(Tandrel::Test::WritePicture(PathOf("a.png"), 4, 4, 24, Tandrel::Test::Uniform({200, 100, 50})));
        QFile file(PathOf("model.dae"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kColladaMaterialGLDocument);
        // Closing flushes the buffered text; the loader is given just the path and could otherwise
        // find a file cut short.
        file.close();
        m_root.reset(m_loader.Load(PathOf("model.dae"), false, 1.0f, false));
        ASSERT_NE(m_root, nullptr);
    }

    // Gives the first library material with this name, or null if there is none; null entries in
    // the list are passed over.
    static Material* FindMaterial(const QString& name)
    {
        for (Material* material : Library::Instance().GetMaterials()) {
            if (material != nullptr && material->GetName() == name)
                return material;
        }
        return nullptr;
    }

    // The index follows the order of the nodes in the document's scene: 0 is setOne, 1 is noInput.
    // The child must be a Transformer3D whose first attached object is a MatShape.
    const MatMesh* MeshOfChild(std::size_t index) const
    {
        const auto* node = dynamic_cast<Transformer3D*>(m_root->GetChildren().at(index));
        const auto* shape = dynamic_cast<MatShape*>(node->GetAttachedObjects().at(0));
        return shape->GetMeshAt(0);
    }

    ColladaLoader m_loader;
    // The loader hands over the tree it builds, so it is deleted here. Null until a load succeeds.
    std::unique_ptr<Transformer3D> m_root;
};

TEST_F(ColladaMaterialGLTest, SampledAndDirectTexturesAndTheirChannels)
{
    // The Library is shared by the whole program and may already hold textures, so the test
    // compares against a count taken before loading.
    const std::size_t texturesBefore = Library::Instance().GetTextures().size();
    Load();
    Material* sampled = FindMaterial("A");
    ASSERT_NE(sampled, nullptr);
    // The diffuse texture with the ambient copy made from it; the emission
    // texture is registered but stays out of the material.
    ASSERT_EQ(sampled->GetTextureList().size(), 2u);
    const Texture* diffuse = sampled->GetTexture(Texture::kDiffuse);
    ASSERT_NE(diffuse, nullptr);
    ASSERT_NE(sampled->GetTexture(Texture::kAmbient), nullptr);
    EXPECT_EQ(diffuse->GetCoordinateSet(), "uv");
    // The four values follow from the sampler in fxA: wrap_s MIRROR gives 0x8370, wrap_t BORDER
    // gives 0x812D, minfilter NEAREST gives 0x2600 and magfilter NONE gives 0x2601.
    EXPECT_EQ(diffuse->GetWrapS(), 0x8370);
    EXPECT_EQ(diffuse->GetWrapT(), 0x812D);
    EXPECT_EQ(diffuse->GetMinFilter(), 0x2600);
    EXPECT_EQ(diffuse->GetMagFilter(), 0x2601);
    EXPECT_FLOAT_EQ(diffuse->GetBorderColor()[2], 0.3f);
    // The MAX3D amount of 0.5 becomes the diffuse colour beside the texture; material B, which has
    // no amount, gets 1.0 below.
    EXPECT_FLOAT_EQ(sampled->GetFrontDiffuse().x, 0.5f);
    // Material A accounts for three textures (diffuse, its ambient copy, emission), B for two
    // (diffuse and its ambient copy) and C for none: 3 + 2 + 0 = 5.
    EXPECT_EQ(Library::Instance().GetTextures().size(), texturesBefore + 5);

    // A texture naming its image directly keeps the default sampling.
    const Material* direct = FindMaterial("B");
    ASSERT_NE(direct, nullptr);
    const Texture* directDiffuse = direct->GetTexture(Texture::kDiffuse);
    ASSERT_NE(directDiffuse, nullptr);
    const Texture defaults;
    EXPECT_EQ(directDiffuse->GetWrapS(), defaults.GetWrapS());
    EXPECT_EQ(directDiffuse->GetMinFilter(), defaults.GetMinFilter());
    EXPECT_FLOAT_EQ(direct->GetFrontDiffuse().x, 1.0f);

    // An image behind another scheme is never read: the channel keeps its colour.
    const Material* web = FindMaterial("C");
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->GetTextureList().empty());
    // Comparing with a freshly made material keeps the check right if the default colour changes.
    const Material plain;
    EXPECT_FLOAT_EQ(web->GetFrontDiffuse().x, plain.GetFrontDiffuse().x);

    // The bound vertex input picks texture array 1; without one, array 0.
    const MatMesh* setOne = MeshOfChild(0);
    const MatMesh* noInput = MeshOfChild(1);
    EXPECT_EQ(setOne->GetMeshMaterial(), sampled);
    EXPECT_EQ(noInput->GetMeshMaterial(), sampled);
    // The textures name the coordinate set "uv", which setOne binds to TEXCOORD set 1. The two
    // entries match the two textures in the material's list; noInput has no such binding, so both
    // fall back to 0.
    EXPECT_EQ(setOne->GetTextureChannels(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(noInput->GetTextureChannels(), (std::vector<int32_t>{0, 0}));
}

// A load that fails after making its textures (the scene has no nodes)
// takes them back with their materials and pictures.
TEST_F(ColladaMaterialGLTest, FailedLoadTakesBackItsTextures)
{
    // Load() can't be used here, as it asserts that a tree comes back; the files are written by
    // hand from an edited copy of the document.
    QByteArray text(kColladaMaterialGLDocument);
    const qsizetype from = text.indexOf("<node name=\"setOne\">");
    // Removes everything from the first node up to the closing tag, which leaves a well-formed but
    // empty visual scene. Both search strings must match the document's text exactly.
    text.remove(from, text.indexOf("</visual_scene>") - from);
    ASSERT_TRUE(Tandrel::Test::WritePicture(PathOf("a.png"), 4, 4, 24, Tandrel::Test::Uniform({200, 100, 50})));
    QFile file(PathOf("model.dae"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    Library& library = Library::Instance();
    // The order is textures, materials, images, shapes, and the vector compared at the end must
    // list them in the same order.
    const std::vector<std::size_t> before = {library.GetTextures().size(), library.GetMaterials().size(),
                                             library.GetImages().size(), library.GetShapes().size()};
    m_root.reset(m_loader.Load(PathOf("model.dae"), false, 1.0f, false));
    EXPECT_EQ(m_root, nullptr);
    EXPECT_EQ((std::vector<std::size_t>{library.GetTextures().size(), library.GetMaterials().size(),
                                        library.GetImages().size(), library.GetShapes().size()}),
              before);
}

}  // namespace
}  // namespace Tandrel
