/*
 * Checks Library as the holder of a document: its starting values, the order in which it releases
 * what it owns, its purges by reference count, and its handling of controllers, pans, loaded
 * props, cameras and the main window. Many of the elements write a name to a log when destroyed,
 * so a test can compare the order of deletion with an expected list. The chain classes count one
 * another as a real document would, from pattern down to image, which shows whether a purge works
 * from users to used. Most tests build a library of their own; those on the shared instance must
 * take their elements out again. The window tests use a frame whose views write to one common log.
 */
#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Cloth/ClothController.h"
#include "Core/ModelTestSupport.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Editor/SketchEditorList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "WindowTools/AvatarWindowAction.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <QSize>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// Elements that report their own destruction, so a test can tell which of a
// chain a purge took.
template <typename Base>
class TrackedLibraryItem : public Base {
public:
    explicit TrackedLibraryItem(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // A derived class's destructor body runs before this one, so a chain element gives up its
    // count first and is logged second. The expected logs still list the user before the used,
    // which shows that dropping a count to zero does not delete by itself; the purge does.
    ~TrackedLibraryItem() override { m_log->push_back(m_name); }

private:
    // Borrowed, so it has to outlive the item. Tests that leave items to the library's destructor
    // therefore declare the log before the library.
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A material that holds its texture, a texture that holds its image, a
// fabric that holds its material and a pattern that holds its fabric: the
// chain a purge has to clean from users to used.
class ChainTexture : public TrackedLibraryItem<Texture> {
public:
    ChainTexture(std::vector<std::string>* log, Image* image) : TrackedLibraryItem(log, "texture"), m_image(image)
    {
        m_image->PlusRefer();
    }
    // The image becomes unreferenced only when its texture is destroyed. A purge that visited
    // images before textures would find the image still counted and leave it behind. The same
    // holds one step up for materials, fabrics and patterns.
    ~ChainTexture() override { m_image->MinusRefer(); }

private:
    Image* m_image;
};

class ChainMaterial : public TrackedLibraryItem<Material> {
public:
    ChainMaterial(std::vector<std::string>* log, Texture* texture) : TrackedLibraryItem(log, "material"), m_texture(texture)
    {
        m_texture->PlusRefer();
    }
    ~ChainMaterial() override { m_texture->MinusRefer(); }

private:
    Texture* m_texture;
};

class ChainFabric : public TrackedLibraryItem<Fabric> {
public:
    ChainFabric(std::vector<std::string>* log, Material* material) : TrackedLibraryItem(log, "fabric"), m_material(material)
    {
        m_material->PlusRefer();
    }
    ~ChainFabric() override { m_material->MinusRefer(); }

private:
    Material* m_material;
};

class ChainPattern : public TrackedLibraryItem<Pattern> {
public:
    ChainPattern(std::vector<std::string>* log, Fabric* fabric) : TrackedLibraryItem(log, "pattern"), m_fabric(fabric)
    {
        m_fabric->PlusRefer();
    }
    // Nothing in the chain counts the pattern itself, so a test that wants to release it must add
    // that count by hand.
    ~ChainPattern() override { m_fabric->MinusRefer(); }

private:
    Fabric* m_fabric;
};

TEST(LibraryTest, ConstructionDefaults)
{
    // These values are what a new document starts from, so a changed default in the constructor
    // shows up here first.
    Library library;
    EXPECT_EQ(library.GetApplicationMode(), 1);
    EXPECT_EQ(library.GetEditMode2D(), 23);
    EXPECT_EQ(library.GetDisplayUnit(), 4);
    EXPECT_TRUE(library.IsRenderEnabled());
    EXPECT_EQ(library.GetToolKind3D(), 0);
    EXPECT_TRUE(library.IsSewingThreadSeamLineColor());
    EXPECT_EQ(library.GetGarmentName(), QStringLiteral("Default"));
    EXPECT_EQ(library.GetMainFrame(), nullptr);
    EXPECT_EQ(library.GetProgressManager(), nullptr);
    EXPECT_EQ(library.GetClothController(), nullptr);
    EXPECT_EQ(library.GetWindController(), nullptr);
    EXPECT_EQ(library.GetRootMaterial(), nullptr);
    EXPECT_EQ(library.GetSketchRoot(), nullptr);
    EXPECT_EQ(library.GetSphereDisplayList(), 0u);
    EXPECT_NE(library.GetViewControlSettings(), nullptr);
    EXPECT_EQ(library.GetSceneRoot().GetType(), kElementTypeTransformer);
    EXPECT_FLOAT_EQ(library.GetArrangementPointRadius(), 18.0f);
    EXPECT_FLOAT_EQ(library.GetParticleDistance(), 20.0f);
    EXPECT_EQ(library.GetArrangementType(), 1);

    const MapDisplaySettings& map = library.GetMapDisplaySettings();
    EXPECT_FLOAT_EQ(map.m_mapStrainMax, 1.2f);
    EXPECT_FLOAT_EQ(map.m_mapStressMax, 100.0f);
    EXPECT_EQ(map.m_mapKind, 2);
    EXPECT_EQ(map.m_pressureUnit, 0);

    // A recent-file slot that was never set reports the text "NULL" as its path, not an empty
    // string. The clearing tests further down rely on the same value to recognise a reset slot.
    for (int kind = 0; kind < Library::kRecentFileCount; ++kind)
        EXPECT_EQ(library.GetRecentFileInfo(static_cast<Library::RecentFile>(kind)).GetFilePath(),
                  QStringLiteral("NULL"))
            << kind;

    // Owning lists delete their elements, so whatever is pushed into them must come from new,
    // unless a test first switches ownership off.
    EXPECT_TRUE(library.GetPatterns().OwnsElements());
    EXPECT_TRUE(library.GetSeamLinePairs().OwnsElements());
    EXPECT_TRUE(library.GetTextures().OwnsElements());
    EXPECT_TRUE(library.GetFabricLibrary().OwnsElements());
    EXPECT_TRUE(library.GetMaterials().OwnsElements());
    EXPECT_TRUE(library.GetShapes().OwnsElements());
    EXPECT_TRUE(library.GetRenderShapes().OwnsElements());
    EXPECT_TRUE(library.GetImages().OwnsElements());
    EXPECT_TRUE(library.GetControllers().OwnsElements());
    EXPECT_TRUE(library.GetCameras().OwnsElements());
    // These lists merely point at elements. One pan can stand in both the shown and the loaded
    // list, so if both owned it, it would be deleted twice.
    EXPECT_FALSE(library.GetPans().OwnsElements());
    EXPECT_FALSE(library.GetLoadedPans().OwnsElements());
    EXPECT_FALSE(library.GetArrangements().OwnsElements());
    EXPECT_FALSE(library.GetLoadedArrangements().OwnsElements());
    EXPECT_FALSE(library.GetFabricList().OwnsElements());
    EXPECT_FALSE(library.GetSavedFabricList().OwnsElements());
    EXPECT_FALSE(library.GetSketchEditors().OwnsElements());
}

TEST(LibraryTest, TheInstanceIsOneStaticObject)
{
    EXPECT_EQ(&Library::Instance(), &Library::Instance());
    // Its embedded elements are registered like any other.
    Library& library = Library::Instance();
    // The scene root and the simulation properties are members of the library rather than separate
    // allocations, yet a lookup by id has to find them at their address inside it.
    EXPECT_EQ(ElementRegistry::Lookup(library.GetSceneRoot().GetId()), &library.GetSceneRoot());
    EXPECT_EQ(ElementRegistry::Lookup(library.GetSimulationProperties().GetId()), &library.GetSimulationProperties());
}

TEST(LibraryTest, ReleaseAllEmptiesTheListsAndFreesTheResources)
{
    std::vector<std::string> log;
    Library library;
    library.AddController(new TrackedLibraryItem<SkinController>(&log, "skin"));
    library.AddController(new TrackedLibraryItem<ClothController>(&log, "cloth"));
    library.GetPatterns().push_back(new TrackedLibraryItem<Pattern>(&log, "pattern"));
    library.GetRenderShapes().push_back(new TrackedLibraryItem<MatShape>(&log, "render shape"));
    library.GetCameras().push_back(new TrackedLibraryItem<Camera>(&log, "camera"));
    // The root material and the sketch root are held through single pointers, not lists, and
    // ReleaseAll has to delete them and set the pointers to null.
    library.SetRootMaterial(new TrackedLibraryItem<Material>(&log, "root material"));
    library.SetSketchRoot(new TrackedLibraryItem<Transformer3D>(&log, "sketch root"));
    library.GetStitchPresets().emplace_back();
    library.CreateProgressManager(nullptr);
    ASSERT_NE(library.GetProgressManager(), nullptr);

    library.ReleaseAll();

    // The release order is fixed and differs from the order of adding: the root material goes
    // before the camera, although the camera was added first. Controllers go ahead of the patterns
    // and render shapes.
    EXPECT_EQ(log, (std::vector<std::string>{"skin", "cloth", "pattern", "render shape", "root material", "camera",
                                             "sketch root"}));
    EXPECT_TRUE(library.GetControllers().empty());
    EXPECT_TRUE(library.GetPatterns().empty());
    EXPECT_TRUE(library.GetStitchPresets().empty());
    EXPECT_EQ(library.GetClothController(), nullptr);
    EXPECT_EQ(library.GetRootMaterial(), nullptr);
    EXPECT_EQ(library.GetSketchRoot(), nullptr);
    // A new library has view control settings, so a released one is not back in its constructed
    // state. Code that runs after ReleaseAll must expect null here.
    EXPECT_EQ(library.GetViewControlSettings(), nullptr);
    EXPECT_EQ(library.GetProgressManager(), nullptr);

    // The destructor's second run finds nothing more to do.
    log.clear();
    library.ReleaseAll();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(library.GetViewControlSettings(), nullptr);
}

TEST(LibraryTest, ReleaseAllWithoutAContextOnlyForgetsTheSphereList)
{
    // The core tests have no GL context: the name must be dropped without a
    // GL call (one would crash or raise an error here).
    Library library;
    // The number names no real list; it just has to differ from 0, which stands for no list.
    library.SetSphereDisplayList(77);
    library.ReleaseAll();
    EXPECT_EQ(library.GetSphereDisplayList(), 0u);
}

TEST(LibraryTest, ReleaseAllGivesUpTheDocumentsCountOnTheDefaultFabric)
{
    std::vector<std::string> log;
    Library library;
    auto* image = new TrackedLibraryItem<Image>(&log, "image");
    auto* texture = new ChainTexture(&log, image);
    auto* material = new ChainMaterial(&log, texture);
    auto* fabric = new ChainFabric(&log, material);
    library.GetImages().push_back(image);
    library.GetTextures().push_back(texture);
    library.GetMaterials().push_back(material);
    library.GetFabricLibrary().push_back(fabric);
    // The count on the fabric is now 1, as are those on the material, texture and image, each held
    // by its user. ReleaseAll must give up this one first; then the fabric can go, and with it the
    // rest of the chain in turn.
    fabric->PlusRefer();  // the document's count on its default fabric

    library.ReleaseAll();
    EXPECT_EQ(log, (std::vector<std::string>{"fabric", "material", "texture", "image"}));
}

TEST(LibraryTest, ReleaseDefaultFabricOnAnEmptyLibraryDoesNothing)
{
    std::vector<std::string> log;
    Library library;
    library.GetMaterials().push_back(new TrackedLibraryItem<Material>(&log, "unused material"));
    // With no fabric in the library the call returns without purging, so even a material at count
    // zero stays. A purge such as DeleteUnreferencedMaterials would have taken it.
    library.ReleaseDefaultFabric();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(library.GetMaterials().size(), 1u);
}

TEST(LibraryTest, ReleaseTextureDeletesOnlyWhatNobodyUses)
{
    struct Case {
        int textureCount;
        std::vector<std::string> deleted;
    };
    // With one user the count falls from 1 to 0 and the texture is deleted, which frees the image
    // in the same call. With two users it falls from 2 to 1 and neither is touched.
    for (const Case& c : {Case{1, {"texture", "image"}}, Case{2, {}}}) {
        SCOPED_TRACE(c.textureCount);
        std::vector<std::string> log;
        Library library;
        auto* image = new TrackedLibraryItem<Image>(&log, "image");
        auto* texture = new ChainTexture(&log, image);
        library.GetImages().push_back(image);
        library.GetTextures().push_back(texture);
        for (int i = 0; i < c.textureCount; ++i)
            texture->PlusRefer();

        library.ReleaseTexture(texture);
        EXPECT_EQ(log, c.deleted);
        // Brings the remaining count from 1 to 0. In the other case the texture is already deleted
        // and must not be used here.
        if (c.deleted.empty())
            texture->MinusRefer();  // leave the library balanced
    }
}

TEST(LibraryTest, ReleasePatternCleansTheWholeChainInOneCall)
{
    std::vector<std::string> log;
    Library library;
    auto* image = new TrackedLibraryItem<Image>(&log, "image");
    auto* texture = new ChainTexture(&log, image);
    auto* material = new ChainMaterial(&log, texture);
    auto* fabric = new ChainFabric(&log, material);
    auto* pattern = new ChainPattern(&log, fabric);
    auto* other = new TrackedLibraryItem<Pattern>(&log, "other pattern");
    library.GetImages().push_back(image);
    library.GetTextures().push_back(texture);
    library.GetMaterials().push_back(material);
    library.GetFabricLibrary().push_back(fabric);
    library.AddPattern(pattern);
    library.AddPattern(other);
    // Stands for the pattern's one user. ReleasePattern takes this count away, and the four
    // elements below follow because each loses its last user as the one above it is destroyed.
    pattern->PlusRefer();
    // The second pattern is in use through a count of its own, so it must survive the release and
    // move up to index 0.
    other->PlusRefer();

    library.ReleasePattern(pattern);
    EXPECT_EQ(log, (std::vector<std::string>{"pattern", "fabric", "material", "texture", "image"}));
    EXPECT_EQ(library.GetPatterns().size(), 1u);
    EXPECT_EQ(library.GetPatterns()[0], other);
    // The pattern is still owned by the library; giving the count back leaves it unreferenced for
    // the library's own release.
    other->MinusRefer();
}

TEST(LibraryTest, ReleasingWithANullArgumentDoesNothing)
{
    Library library;
    library.ReleasePattern(nullptr);
    library.ReleaseSeamLinePair(nullptr);
    library.ReleaseFabric(nullptr);
    library.ReleaseTexture(nullptr);
    // RemoveRenderShape sets the caller's pointer to null, so it needs a variable rather than a
    // literal nullptr.
    MatShape* shape = nullptr;
    library.RemoveRenderShape(shape);
    library.RemoveController(nullptr);
    // There is nothing to compare: reaching this point without a crash is the check.
    SUCCEED();
}

TEST(LibraryTest, ReleasingAnElementAtCountZeroFailsTheAssertion)
{
    ::Tandrel::Test::AssertionRecorder recorder;
    Library library;
    auto* texture = new Texture;
    library.GetTextures().push_back(texture);
    // The count goes from 0 to -1 and the assertion is recorded once. The texture is still alive
    // afterwards, and the PlusRefer below takes it back to 0.
    library.ReleaseTexture(texture);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    // The count was lowered anyway; put it back so the library's release is clean.
    texture->PlusRefer();
}

TEST(LibraryTest, PurgesKeepTheOrderOfTheSurvivors)
{
    std::vector<std::string> log;
    Library library;
    std::vector<Material*> kept;
    for (int i = 0; i < 6; ++i) {
        auto* material = new TrackedLibraryItem<Material>(&log, "m" + std::to_string(i));
        library.GetMaterials().push_back(material);
        // The odd ones, m1, m3 and m5, get a count and stay; m0, m2 and m4 remain at zero and are
        // deleted. Alternating them makes the purge close several gaps, so a method that fills a
        // gap with the last element would be caught by the order check.
        if (i % 2 == 1) {
            material->PlusRefer();
            kept.push_back(material);
        }
    }
    library.DeleteUnreferencedMaterials();
    EXPECT_EQ(log, (std::vector<std::string>{"m0", "m2", "m4"}));
    EXPECT_EQ(std::vector<Material*>(library.GetMaterials().begin(), library.GetMaterials().end()), kept);
    // Leaves the survivors uncounted again before the library is destroyed.
    for (Material* material : kept)
        material->MinusRefer();
}

TEST(LibraryTest, AddControllerSetsTheCurrentClothAndWindOnly)
{
    Library library;
    auto* skin = new SkinController;
    auto* cloth = new ClothController;
    auto* wind = new WindController;
    // A skin controller is stored in the list like the others but becomes neither the current
    // cloth nor the current wind.
    library.AddController(skin);
    EXPECT_EQ(library.GetClothController(), nullptr);
    EXPECT_EQ(library.GetWindController(), nullptr);
    library.AddController(cloth);
    library.AddController(wind);
    EXPECT_EQ(library.GetClothController(), cloth);
    EXPECT_EQ(library.GetWindController(), wind);
    EXPECT_EQ(library.GetControllers().size(), 3u);
}

TEST(LibraryTest, RemoveControllerOfTheWindLeavesTheCloth)
{
    Library library;
    Transformer3D node;
    auto* cloth = new ClothController;
    auto* wind = new WindController;
    library.AddController(cloth);
    library.AddController(wind);
    // The controllers are attached to a node as well as listed in the library. Removal has to
    // reach both places, which is why the node's own list is checked to fall from 2 to 1.
    node.AttachController(cloth);
    node.AttachController(wind);

    library.RemoveController(wind);
    EXPECT_EQ(library.GetWindController(), nullptr);
    EXPECT_EQ(library.GetClothController(), cloth);
    EXPECT_EQ(library.GetControllers().size(), 1u);
    EXPECT_EQ(node.GetControllers().size(), 1u);
    // The cloth has no render transformer here, so this also covers removal with nothing to take
    // down.
    library.RemoveController(cloth);
    EXPECT_TRUE(library.GetControllers().empty());
}

TEST(LibraryTest, RemoveControllerOfTheClothEmptiesItsRenderShapes)
{
    std::vector<std::string> log;
    Library library;

    Transformer3D parent;
    auto* renderNode = new TrackedLibraryItem<Transformer3D>(&log, "render node");
    parent.AddChild(renderNode);
    auto* cloth = new ClothController;
    cloth->SetRenderTransformer(renderNode);
    // Any mode that can be recognised later will do: the library has to keep the display state of
    // a cloth it deletes, and it is read back after the removal.
    cloth->SetDisplayMode(6);
    library.AddController(cloth);
    parent.AttachController(cloth);

    // Stands in the same list as the cloth's shapes but is not attached to the render node, and
    // that is what spares it.
    auto* kept = new TrackedLibraryItem<MatShape>(&log, "avatar shape");
    library.GetRenderShapes().push_back(kept);
    for (const char* name : {"cloth shape 1", "cloth shape 2"}) {
        auto* shape = new TrackedLibraryItem<MatShape>(&log, name);
        library.GetRenderShapes().push_back(shape);
        // The cloth's shapes are now known in two places, the library's list and the render node.
        // Removing the cloth must clear both, or one of them would keep a pointer to a deleted
        // shape.
        renderNode->AttachObject(shape);
    }

    // The editor's pieces forget the cloth.
    auto* editor = new PatternEditor;
    library.GetSceneRoot().AddChild(editor);
    // The piece is a local, so it is taken off the editor at the end, before the editor is
    // deleted. The library finds it through the scene root and the editor's children.
    Pattern piece;
    editor->AddChild(&piece);
    piece.SetClothController(cloth);

    library.RemoveController(cloth);

    // The shapes go before the node they hang on, in the order in which they were attached.
    EXPECT_EQ(log, (std::vector<std::string>{"cloth shape 1", "cloth shape 2", "render node"}));
    EXPECT_EQ(library.GetClothController(), nullptr);
    EXPECT_TRUE(library.GetControllers().empty());
    EXPECT_EQ(library.GetKeptClothDisplayState().GetDisplayMode(), 6);
    EXPECT_TRUE(parent.GetChildren().empty());
    ASSERT_EQ(library.GetRenderShapes().size(), 1u);
    EXPECT_EQ(library.GetRenderShapes()[0], kept);
    // A piece that still pointed at the cloth would be left with a dangling pointer, since the
    // controller has been deleted by now.
    EXPECT_EQ(piece.GetClothController(), nullptr);

    editor->RemoveChild(&piece);
    library.GetSceneRoot().RemoveChild(editor);
    delete editor;
}

TEST(LibraryTest, RemoveControllerAssertsOnAnAttachedObjectThatIsNoRenderShape)
{
    ::Tandrel::Test::AssertionRecorder recorder;
    Library library;
    auto* renderNode = new Transformer3D;
    auto* cloth = new ClothController;
    cloth->SetRenderTransformer(renderNode);
    library.AddController(cloth);
    // The object is a local, so deleting it with the render node would be an error. The removal
    // must report it by an assertion, detach it and leave its count at zero, and still finish
    // removing the cloth.
    SceneObject stranger;
    renderNode->AttachObject(&stranger);

    library.RemoveController(cloth);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(stranger.GetParent(), nullptr);  // taken off, not deleted
    EXPECT_EQ(stranger.GetReferCount(), 0);
    EXPECT_EQ(library.GetClothController(), nullptr);
}

TEST(LibraryTest, RemoveControllerTakesTheClothAnimationsAway)
{
    class ClothAnimation : public Animation {
    public:
        // The removal selects animations by this answer, not by their type or by the controller
        // they are in.
        bool DrivesCloth() const override { return true; }
    };
    Library library;
    library.GetRecordingController().AddAnimation(std::make_unique<ClothAnimation>(), false);
    library.GetMotionController().AddAnimation(std::make_unique<ClothAnimation>(), false);
    library.GetMotionController().AddAnimation(std::make_unique<Animation>(), false);
    auto* cloth = new ClothController;
    library.AddController(cloth);

    library.RemoveController(cloth);
    // The recording controller goes from 1 to 0 and the motion controller from 2 to 1, because the
    // plain animation does not drive the cloth.
    EXPECT_EQ(library.GetRecordingController().GetAnimationCount(), 0u);
    EXPECT_EQ(library.GetMotionController().GetAnimationCount(), 1u);
}

TEST(LibraryTest, APurgeForgetsACurrentControllerItDeleted)
{
    Library library;
    library.AddController(new ClothController);  // nobody counts it
    library.AddController(new WindController);
    // Both controllers are at count zero, as they are attached to no node. The purge deletes them
    // without going through RemoveController, so it has to reset the current cloth and wind
    // pointers itself.
    library.DeleteUnreferencedElements();
    EXPECT_TRUE(library.GetControllers().empty());
    EXPECT_EQ(library.GetClothController(), nullptr);
    EXPECT_EQ(library.GetWindController(), nullptr);
}

TEST(LibraryTest, RemoveRenderShapeDeletesItAndNullsThePointer)
{
    std::vector<std::string> log;
    Library library;
    MatShape* shape = new TrackedLibraryItem<MatShape>(&log, "shape");
    library.GetRenderShapes().push_back(shape);
    // Has nothing to do with the shape. It shows that removing a shape is followed by a purge that
    // reaches the materials, and that the shape is deleted first.
    library.GetMaterials().push_back(new TrackedLibraryItem<Material>(&log, "unused material"));
    library.RemoveRenderShape(shape);
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"shape", "unused material"}));
}

TEST(LibraryTest, PansAndArrangements)
{
    Library library;
    Pan first;
    Pan second;
    Material material;
    // The material is a local, so the owning list must be told not to delete it.
    library.GetMaterials().SetOwnsElements(false);
    library.GetMaterials().push_back(&material);
    material.Select();

    library.AddPan(&first);
    // Hidden on purpose: adding the second pan has to show the first again as well as move the
    // selection.
    first.SetShown(false);
    library.AddPan(&second);
    EXPECT_FALSE(first.IsSelected());
    EXPECT_TRUE(second.IsSelected());
    // Adding a pan clears the selection of other kinds of elements too, not just that of the other
    // pans.
    EXPECT_FALSE(material.IsSelected());
    EXPECT_TRUE(first.IsShown());

    // The same rule for removal: the pans that remain are shown again.
    second.SetShown(false);
    library.RemovePans({&first});
    ASSERT_EQ(library.GetPans().size(), 1u);
    EXPECT_EQ(library.GetPans()[0], &second);
    EXPECT_TRUE(second.IsShown());

    Arrangement point;
    library.AddArrangement(&point);
    EXPECT_TRUE(point.IsSelected());
    // Selection is exclusive across kinds in this direction too, so a new arrangement point takes
    // it from the pan.
    EXPECT_FALSE(second.IsSelected());
    library.RemoveArrangements({&point});
    EXPECT_TRUE(library.GetArrangements().empty());

    // The pans and the material are declared after the library and so destroyed before it.
    // Emptying the lists keeps the library from reaching them during its own destruction.
    library.GetPans().clear();
    library.GetMaterials().clear();
}

TEST(LibraryTest, AddSelectedMaterialSelectsOnlyTheNewOne)
{
    Library library;
    auto* first = new Material;
    auto* second = new Material;
    // Both materials stay in the list; just the selection moves on to the one added last.
    library.AddSelectedMaterial(first);
    library.AddSelectedMaterial(second);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(library.GetMaterials().size(), 2u);
}

TEST(LibraryTest, AddPatternBindsTheTexturedFacesToThePatternsMaterials)
{
    class TexturedFabric : public Fabric {
    public:
        // Face 1 is the one without a texture, so AddPattern must leave its mesh unbound even when
        // it visits that face.
        Texture* GetFaceTexture(uint32_t face) override { return face == 1 ? nullptr : &m_texture; }
        Texture m_texture;
    };
    class FramedPattern : public Pattern {
    public:
        Fabric* GetFabric() override { return m_fabric; }
        bool HasClothShapeFrames() const override { return m_frames; }
        // Null beyond the third face keeps the calls inside the arrays of three and tells the
        // caller that the face does not exist.
        MatMesh* GetMatMesh(uint32_t face) override { return face < 3 ? &m_meshes[face] : nullptr; }
        Material* GetMaterial(uint32_t face) override { return face < 3 ? &m_materials[face] : nullptr; }
        // Writes the step and the face, so the log shows both which faces were handled and that a
        // face's texture coordinates come before its meshes.
        void UpdateTextureCoordinates(uint32_t face) override { m_calls.push_back("uv" + std::to_string(face)); }
        void BuildRenderMeshes(uint32_t face) override { m_calls.push_back("mesh" + std::to_string(face)); }

        Fabric* m_fabric = nullptr;
        bool m_frames = false;
        Material m_materials[3];
        MatMesh m_meshes[3];
        std::vector<std::string> m_calls;
    };

    struct Case {
        bool frames;
        std::vector<std::string> calls;
    };
    // Without cloth shape frames face 0 alone is handled. With them the later faces are visited
    // too: face 1 is skipped for lack of a texture, and face 2 adds "uv2" and "mesh2".
    for (const Case& c : {Case{false, {"uv0", "mesh0"}}, Case{true, {"uv0", "mesh0", "uv2", "mesh2"}}}) {
        SCOPED_TRACE(c.frames);
        Library library;
        // The pattern is a local of the loop body, so the list must neither delete it nor still
        // hold it when the body ends.
        library.GetPatterns().SetOwnsElements(false);
        TexturedFabric fabric;
        FramedPattern pattern;
        pattern.m_fabric = &fabric;
        pattern.m_frames = c.frames;
        library.AddPattern(&pattern);
        EXPECT_EQ(pattern.m_calls, c.calls);
        EXPECT_EQ(pattern.m_meshes[0].GetMeshMaterial(), &pattern.m_materials[0]);
        EXPECT_EQ(pattern.m_meshes[1].GetMeshMaterial(), nullptr);
        EXPECT_EQ(pattern.m_meshes[2].GetMeshMaterial(), c.frames ? &pattern.m_materials[2] : nullptr);
        ASSERT_EQ(library.GetPatterns().size(), 1u);
        for (MatMesh& mesh : pattern.m_meshes)
            mesh.SetMaterial(nullptr);  // the root material: none here
        library.GetPatterns().clear();
    }
}

TEST(LibraryTest, LoadedEntriesGoInIdOrderAndAreReleased)
{
    Library library;
    EXPECT_EQ(library.GetLoadedEntryId(0), 0);

    std::vector<std::string> log;
    Transformer3D sceneNode;
    // Created first and so given the lower id, while its entry is added second. That way the test
    // can tell id order from the order of adding. The numbers in the names are mere labels, not
    // the ids.
    auto* propB = new TrackedLibraryItem<Transformer3D>(&log, "prop 12");
    auto* propA = new TrackedLibraryItem<Transformer3D>(&log, "prop 40");
    // A child of a loaded prop has no entry of its own and has to be deleted along with its root.
    propB->AddChild(new TrackedLibraryItem<Transformer3D>(&log, "prop 12 child"));
    sceneNode.AddChild(propA);
    sceneNode.AddChild(propB);
    const auto idA = static_cast<int32_t>(propA->GetId());
    const auto idB = static_cast<int32_t>(propB->GetId());
    // An entry is filed under the id of the prop's root element. The file need not exist, since
    // the path is just stored and read back.
    library.AddLoadedEntry(idA, QStringLiteral("/no/such/a.obj"));
    library.GetLoadedEntry(idA)->SetRoot(propA);
    library.AddLoadedEntry(idB, QStringLiteral("/no/such/b.obj"));
    library.GetLoadedEntry(idB)->SetRoot(propB);

    // The checks below mean nothing unless the ids really run against the order of adding, so the
    // test stops here otherwise.
    ASSERT_LT(idB, idA);
    EXPECT_EQ(library.GetLoadedEntryId(0), idB);
    EXPECT_EQ(library.GetLoadedEntryId(1), idA);
    // With two entries, indexes 2 and -1 lie outside the range and give 0, the same answer as an
    // empty library.
    EXPECT_EQ(library.GetLoadedEntryId(2), 0);
    EXPECT_EQ(library.GetLoadedEntryId(-1), 0);
    EXPECT_EQ(library.GetScenePropFiles().at(idA).GetFilePath(), QStringLiteral("/no/such/a.obj"));

    library.DeleteLoadedEntries();
    // Entries are deleted by ascending id, and within a prop the child goes before its root. The
    // roots also leave the scene node they hung on, so it keeps no pointer to a deleted child.
    EXPECT_EQ(log, (std::vector<std::string>{"prop 12 child", "prop 12", "prop 40"}));
    EXPECT_TRUE(sceneNode.GetChildren().empty());
    EXPECT_EQ(library.GetLoadedEntryId(0), 0);
    EXPECT_TRUE(library.GetScenePropFiles().empty());
}

TEST(LibraryTest, FindCamera)
{
    Library library;
    Transformer3D empty;
    Transformer3D first;
    Transformer3D second;
    Transformer3D notACamera;
    Camera firstCamera;
    Camera secondCamera;
    Transformer plain;
    Camera underPlain;
    // This camera must not be found: its parent is a plain Transformer, and the search looks below
    // Transformer3D nodes. The expected null further down depends on it.
    plain.AddChild(&underPlain);
    library.GetSceneRoot().AddChild(&plain);
    library.GetSceneRoot().AddChild(&empty);
    EXPECT_EQ(library.FindCamera(), nullptr);

    // Put ahead of the camera to show that the search passes over children of other types instead
    // of stopping at the first child.
    first.AddChild(&notACamera);
    first.AddChild(&firstCamera);
    second.AddChild(&secondCamera);
    library.GetSceneRoot().AddChild(&first);
    library.GetSceneRoot().AddChild(&second);
    // Two cameras now qualify, and the one whose parent comes first in the scene is returned.
    EXPECT_EQ(library.FindCamera(), &firstCamera);

    // The nodes are locals, so the scene root has to drop them before they are destroyed.
    library.GetSceneRoot().GetChildren().clear();
}

TEST(LibraryTest, ClearAvatarDropsTheAvatarUndoRecordsAndTheMotion)
{
    Library& library = Library::Instance();
    auto* editor = new PatternEditor;
    library.GetSceneRoot().AddChild(editor);
    editor->PushUndo(new UnReFunction(editor));
    // Sits between two ordinary records at position 1 of 0 to 2. Clearing the avatar must take out
    // this one alone and lower the current position from 2 to 1, so that it still points at the
    // last record.
    editor->PushUndo(new UnReFunctionAvatar(editor));
    editor->PushUndo(new UnReFunction(editor));

    class AvatarMotion : public Animation {
    public:
        bool DrivesAvatar() const override { return true; }
    };
    library.GetMotionController().AddAnimation(std::make_unique<AvatarMotion>(), false);
    // The path is only remembered, and ClearAvatar has to set the slot back to "NULL" together
    // with removing the motion.
    library.GetRecentFileInfo(Library::kRecentMotion).SetFile(QStringLiteral("/no/such/walk.mtn"));
    ASSERT_TRUE(library.GetMotionController().HasAvatarAnimation());

    library.ClearAvatar();
    EXPECT_EQ(editor->GetUndoStack().size(), 2u);
    EXPECT_EQ(editor->GetCurrentStackPosition(), 1);
    EXPECT_FALSE(library.GetMotionController().HasAvatarAnimation());
    EXPECT_EQ(library.GetMotionController().GetAnimationCount(), 0u);
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentMotion).GetFilePath(), QStringLiteral("NULL"));

    // The shared instance outlives the test, so the editor must leave its scene before it is
    // deleted.
    library.GetSceneRoot().RemoveChild(editor);
    delete editor;
}

TEST(LibraryTest, AvatarClearDeletesBoardsAndPointsOnceEach)
{
    Library& library = Library::Instance();
    std::vector<std::string> log;
    // The avatar's subtree is the avatar's: clearing deletes it.
    library.GetAvatar().SetRoot(new Transformer3D);
    auto* shared = new TrackedLibraryItem<Pan>(&log, "shared pan");
    auto* loaded = new TrackedLibraryItem<Pan>(&log, "loaded pan");
    // This pan is put in both lists, which makes four list entries for three objects.
    library.GetPans().push_back(shared);
    library.GetLoadedPans().push_back(shared);
    library.GetLoadedPans().push_back(loaded);
    library.GetArrangements().push_back(new TrackedLibraryItem<Arrangement>(&log, "point"));
    library.GetRecentFileInfo(Library::kRecentPan).SetFile(QStringLiteral("/no/such/a.pan"));

    library.GetAvatar().Clear();
    // Three deletions: the shared pan once, the loaded pan and the point. A fourth would mean that
    // the shared pan was deleted through both lists.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(library.GetPans().empty());
    EXPECT_TRUE(library.GetLoadedPans().empty());
    EXPECT_TRUE(library.GetArrangements().empty());
    EXPECT_EQ(library.GetRecentFileInfo(Library::kRecentPan).GetFilePath(), QStringLiteral("NULL"));
    EXPECT_FALSE(library.GetAvatar().IsLoaded());

    // Without an avatar nothing happens.
    auto* pan = new Pan;
    library.GetPans().push_back(pan);
    // The first clearing took the avatar's root away, so this call has to return early and leave
    // the new pan in the list.
    library.GetAvatar().Clear();
    EXPECT_EQ(library.GetPans().size(), 1u);
    // The list does not own its pans, so the test empties it and then deletes the pan itself.
    library.GetPans().clear();
    delete pan;
}

TEST(LibraryTest, FabricListCopyAndClear)
{
    Library library;
    Fabric a;
    Fabric b;
    library.GetFabricList().push_back(&a);
    library.GetFabricList().push_back(&b);
    // Made as an owning list on purpose. The copy has to turn ownership off, or this list would
    // delete two fabrics that are locals.
    FabricLibrary out(true);
    library.CopyFabricList(out);
    EXPECT_EQ(std::vector<Fabric*>(out.begin(), out.end()), (std::vector<Fabric*>{&a, &b}));
    EXPECT_FALSE(out.OwnsElements());
    library.ClearFabricList();
    EXPECT_TRUE(library.GetFabricList().empty());
    // Neither the copy nor the clearing leaves a count on the fabric.
    EXPECT_EQ(a.GetReferCount(), 0);
}

// ---- The GUI interface -------------------------------------------------------

class RecordingView2D : public View2DBase {
public:
    void RequestRedraw() override { m_log->push_back("2D"); }
    std::vector<std::string>* m_log = nullptr;
};

class RecordingView3D : public View3DBase {
public:
    void RequestRedraw() override { m_log->push_back("3D"); }
    AvatarWindowAction* GetCurrentAction() const override { return m_action; }
    std::vector<std::string>* m_log = nullptr;
    // Null unless a test sets it, so the view then reports that no tool is active.
    AvatarWindowAction* m_action = nullptr;
};

class RecordingMainFrame : public MainFrameBase {
public:
    // Both views get the address of this frame's own log, so their entries appear in one sequence
    // with the frame's. A copy of the frame would still write to the first one's log, so it is to
    // be used in place.
    explicit RecordingMainFrame(bool withViews) : m_withViews(withViews)
    {
        m_view2D.m_log = &m_log;
        m_view3D.m_log = &m_log;
    }
    // Returning null here and for the 2D view imitates a window whose views have not been made.
    View3DBase* GetScene3D() override { return m_withViews ? &m_view3D : nullptr; }
    View2DBase* GetView2D() override { return m_withViews ? &m_view2D : nullptr; }
    void RebuildFabricList() override { m_log.push_back("fabric list"); }
    void SyncAvatarEditorSelection(const QString& avatar, const QString& hair, const QString& shoe) override
    {
        m_log.push_back(("sync " + avatar + " " + hair + " " + shoe).toStdString());
    }
    void UpdateStitchPropertyWidget(std::vector<Element*> selection) override
    {
        // Only the number of elements is recorded and none is dereferenced, so tests may pass null
        // elements.
        m_log.push_back("stitch panel " + std::to_string(selection.size()));
    }

    bool m_withViews;
    std::vector<std::string> m_log;
    RecordingView2D m_view2D;
    RecordingView3D m_view3D;
};

TEST(LibraryTest, CallsToTheGuiNeedAMainFrame)
{
    Library library;
    // Nothing happens, and nothing crashes, before the window exists.
    library.RedrawViews();
    library.RefreshFabricList();
    library.SyncAvatarEditorSelection(QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("s"));
    // One null element is enough: with no frame the selection is not passed on at all.
    library.UpdatePropertyPanel({nullptr});

    RecordingMainFrame frame(true);
    library.SetMainFrame(&frame);
    library.RedrawViews();
    library.RefreshFabricList();
    library.SyncAvatarEditorSelection(QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("s"));
    library.UpdatePropertyPanel({nullptr, nullptr});
    // The log holds one entry per view and call, starting at the 2D redraw, so the four calls made
    // before the frame was set left no trace and were not delivered late.
    EXPECT_EQ(frame.m_log, (std::vector<std::string>{"2D", "3D", "fabric list", "sync a h s", "stitch panel 2"}));

    // A window without views gets no redraw requests.
    RecordingMainFrame bare(false);
    library.SetMainFrame(&bare);
    library.RedrawViews();
    EXPECT_TRUE(bare.m_log.empty());
}

TEST(LibraryTest, MainFrameBaseDefaultsDoNothing)
{
    MainFrameBase frame;
    EXPECT_EQ(frame.GetScene3D(), nullptr);
    EXPECT_EQ(frame.GetView2D(), nullptr);
    EXPECT_EQ(frame.GetFabricAt(0), nullptr);
    // The row of an unknown fabric is -1, as 0 would be a valid row.
    EXPECT_EQ(frame.GetFabricRow(nullptr), -1);
    EXPECT_FALSE(frame.IsViewTimerActive());
    frame.SetViewTimerActive(true);  // no 3D view: nothing
    EXPECT_FALSE(frame.IsViewTimerActive());
    EXPECT_EQ(frame.CaptureThumbnail(QSize(10, 10), 0, 1, true, true, true, false), nullptr);

    // The timer state is tied to the 3D view: the same call that did nothing on the bare base
    // class takes effect once GetScene3D returns a view.
    RecordingMainFrame withView(true);
    EXPECT_FALSE(withView.IsViewTimerActive());
    withView.SetViewTimerActive(true);
    EXPECT_TRUE(withView.IsViewTimerActive());
}

TEST(LibraryTest, UnselectAllReachesEveryKindAndResetsTheToolsPick)
{
    // Overrides the reset to count it, because the tool is reached indirectly, through the main
    // frame and the current action of its 3D view.
    class RecordingAction : public AvatarWindowAction {
    public:
        void ResetPick() override { ++m_resets; }
        int m_resets = 0;
    };
    class RecordingCloth : public ClothController {
    public:
        void ClearSelection() override { ++m_clears; }
        int m_clears = 0;
    };

    Library library;
    RecordingMainFrame frame(true);
    RecordingAction action;
    frame.m_view3D.m_action = &action;
    library.SetMainFrame(&frame);
    auto* cloth = new RecordingCloth;
    library.AddController(cloth);

    Transformer3D node;
    library.GetSceneRoot().AddChild(&node);
    node.Select();
    auto* fabric = new Fabric;
    library.GetFabricLibrary().push_back(fabric);
    fabric->PlusRefer();  // the document's count on its default fabric
    fabric->Select();
    SketchEditor sketch;
    // Selected one level below the sketch editor, so the clearing has to go down into the editor's
    // children and not stop at the list.
    Transformer2D stroke;
    sketch.AddChild(&stroke);
    stroke.Select();
    library.GetSketchEditors().push_back(&sketch);

    library.UnselectAll();
    EXPECT_FALSE(node.IsSelected());
    EXPECT_FALSE(fabric->IsSelected());
    EXPECT_FALSE(stroke.IsSelected());
    // Exactly one reset and one clearing: several kinds are unselected, but the tool and the cloth
    // are told just once.
    EXPECT_EQ(action.m_resets, 1);
    EXPECT_EQ(cloth->m_clears, 1);

    // The stroke and the node are locals, so they are taken off their parents before those are
    // destroyed.
    sketch.RemoveChild(&stroke);
    library.GetSceneRoot().RemoveChild(&node);
}

}  // namespace
}  // namespace Tandrel
