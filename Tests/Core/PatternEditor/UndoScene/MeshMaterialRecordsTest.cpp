// A texture map taken off render meshes' materials: the record that brings
// back the very textures and every drawing mesh's coordinate sets.
#include "Core/TriangleShape.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// Three meshes in the document's render shapes: the first two draw one
// material with a diffuse, an ambient and a second diffuse map, the third
// another material that shares the first diffuse texture. Each mesh's
// coordinate sets are told apart by their numbers.
class MeshMaterialScene : public Test::RecordLawScene {
public:
    explicit MeshMaterialScene(PatternEditor& editor) : m_editor(editor)
    {
        InstallUndoRecordBuilders();
        Library& library = Library::Instance();
        library.GetSceneRoot().AddChild(&m_editor);
        const std::array<int, 3> kinds = {Texture::kDiffuse, Texture::kAmbient, Texture::kDiffuse};
        for (size_t i = 0; i < kinds.size(); ++i) {
            m_textures[i] = new Texture;
            m_textures[i]->SetKind(kinds[i]);
            library.AddTextureToList(m_textures[i]);
            m_shared.AddTexture(m_textures[i]);
        }
        m_other.AddTexture(m_textures[0]);
        for (Material* material : {&m_shared, &m_shared, &m_other}) {
            m_shapes.push_back(Test::MakeTriangleShape(true));
            const std::vector<Material*> materials = {material};
            m_renders.push_back(std::make_unique<MatShape>(false, false, *m_shapes.back(), &materials));
            library.GetRenderShapes().push_back(m_renders.back().get());
        }
        Mesh(0)->GetTextureChannels() = {0, 1, 2};
        Mesh(1)->GetTextureChannels() = {3, 4, 5};
        Mesh(2)->GetTextureChannels() = {6};
    }
    ~MeshMaterialScene() override
    {
        DropRenders();
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
    }

    // The texture list of each material by the scene's names for the
    // textures, and each mesh's sets.
    std::string State() const override
    {
        std::string text;
        for (const Material* material : {&m_shared, &m_other}) {
            for (const Texture* texture : material->GetTextureList()) {
                const auto at = std::find(m_textures.begin(), m_textures.end(), texture);
                text += at != m_textures.end() ? std::to_string(at - m_textures.begin()) : std::string("?");
                text += " ";
            }
            text += "| ";
        }
        for (const auto& render : m_renders) {
            for (const int32_t channel : render->GetMeshAt(0)->GetTextureChannels())
                text += std::to_string(channel) + " ";
            text += "| ";
        }
        return text;
    }
    // Only the first mesh is listed; the second draws the same material.
    UnReFunction* Edit(PatternEditor&) override
    {
        EXPECT_TRUE(Library::Instance().RemoveMeshesTexture({Mesh(0)}, Texture::kDiffuse));
        return nullptr;
    }
    void ReleaseEditor(PatternEditor& editor) override { Library::Instance().GetSceneRoot().RemoveChild(&editor); }

    MatMesh* Mesh(size_t i) const { return m_renders[i]->GetMeshAt(0); }
    MatShape* Render(size_t i) const { return m_renders[i].get(); }
    Texture* TextureAt(size_t i) const { return m_textures[i]; }
    Material& Shared() { return m_shared; }
    // Takes a render shape out of the document and destroys it.
    void DropRender(size_t i)
    {
        auto& list = Library::Instance().GetRenderShapes();
        list.erase(std::remove(list.begin(), list.end(), m_renders[i].get()), list.end());
        m_renders[i].reset();
    }

private:
    void DropRenders()
    {
        for (size_t i = 0; i < m_renders.size(); ++i) {
            if (m_renders[i] != nullptr)
                DropRender(i);
        }
    }

    PatternEditor& m_editor;
    Material m_shared;
    Material m_other;
    std::array<Texture*, 3> m_textures{};
    std::vector<std::unique_ptr<Shape>> m_shapes;
    std::vector<std::unique_ptr<MatShape>> m_renders;
};

// The textures the materials give up go with the scene's last purge.
class MeshMaterialRecordsTest : public ::testing::Test {
protected:
    void TearDown() override { Library::Instance().DeleteUnreferencedTextures(); }
};

TEST_F(MeshMaterialRecordsTest, RemovingAMapKeepsTheRecordLaw)
{
    const Tandrel::Test::RecordLawCase lawCase{
        "remove the diffuse maps", [](PatternEditor& editor) { return std::make_unique<MeshMaterialScene>(editor); }};
    Tandrel::Test::CheckRecordLaw(lawCase);
    Tandrel::Test::CheckRecordTeardown(lawCase);
}

TEST_F(MeshMaterialRecordsTest, EveryMapOfTheKindGoesWithItsSetsAndUndoBringsBackTheSameTextures)
{
    PatternEditor editor;
    MeshMaterialScene scene(editor);
    const std::string before = scene.State();
    scene.Edit(editor);
    ASSERT_EQ(editor.GetUndoStack().size(), 1u);
    EXPECT_EQ(scene.State(), "1 | 0 | 1 | 4 | 6 | ") << "the other material keeps its own use of the texture";

    editor.Undo();
    EXPECT_EQ(scene.State(), before);
    EXPECT_EQ(scene.Shared().GetTexture(Texture::kDiffuse), scene.TextureAt(0));
    editor.Redo();
    EXPECT_EQ(scene.Shared().GetTexture(Texture::kDiffuse), nullptr);

    // A mesh gone since is left out; the material and the other mesh still
    // come back.
    scene.DropRender(1);
    editor.Undo();
    EXPECT_EQ(scene.Shared().GetTextureList().size(), 3u);
    EXPECT_EQ(scene.Mesh(0)->GetTextureChannels(), (std::vector<int32_t>{0, 1, 2}));
    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
}

TEST_F(MeshMaterialRecordsTest, NoMapOfTheKindChangesNothingAndRecordsNothing)
{
    PatternEditor editor;
    MeshMaterialScene scene(editor);
    const std::string before = scene.State();
    EXPECT_FALSE(Library::Instance().RemoveMeshesTexture({scene.Mesh(0), scene.Mesh(2)}, Texture::kSpecular));
    EXPECT_FALSE(Library::Instance().RemoveMeshesTexture({}, Texture::kDiffuse));
    EXPECT_EQ(scene.State(), before);
    EXPECT_TRUE(editor.GetUndoStack().empty());
}

TEST_F(MeshMaterialRecordsTest, WithoutAPatternEditorTheMapGoesAndNothingKeepsItsTexture)
{
    PatternEditor editor;
    MeshMaterialScene scene(editor);
    scene.ReleaseEditor(editor);
    const ElementHandle ambient(scene.TextureAt(1));
    EXPECT_TRUE(Library::Instance().RemoveMeshesTexture({scene.Mesh(1)}, Texture::kAmbient));
    EXPECT_EQ(scene.Shared().GetTexture(Texture::kAmbient), nullptr);
    EXPECT_EQ(scene.Mesh(0)->GetTextureChannels(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(ambient.Get(), nullptr) << "purged at once";
    EXPECT_TRUE(editor.GetUndoStack().empty());
}

}  // namespace
}  // namespace Tandrel
