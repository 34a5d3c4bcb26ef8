/*
 * Checks which skin the COLLADA loader attaches to an unskinned shape when it loads an avatar, a
 * scene prop or an accessory. Each case writes a small document into a temporary folder, loads it
 * through ColladaBindingRun and looks at the controller on the top node. Loads register
 * controllers and shapes in the shared Library, so each run notes the controller count beforehand
 * and returns to it when destroyed. The shoe test also needs an avatar with an ankle joint and a
 * map file beside the model.
 */
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "AvatarTestScene.h"
#include "Common/ColladaLoader/ColladaLoader.h"
#include "Ingredient/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace Tandrel {
namespace {

// A document in metres whose top node (named as given, moved 0.1 m up)
// instances a triangle geometry of four positions.
QByteArray ColladaBindingDocument(const QByteArray& topName)
{
    // The fourth position, (0.1, 0.1, 0), is the one the tests follow. In millimetres it is (100,
    // 100, 0), and the node's lift of 0.1 m brings it to (100, 200, 0).
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>"
           "<library_geometries><geometry id=\"tri\"><mesh>"
           "<source id=\"tri-p\"><float_array id=\"tri-pa\" count=\"12\">0 0 0 0.1 0 0 0 0.1 0 0.1 0.1 0</float_array>"
           "<technique_common><accessor source=\"#tri-pa\" count=\"4\" stride=\"3\"/></technique_common></source>"
           "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/></vertices>"
           "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/><p>0 1 2 1 3 2</p>"
           "</triangles></mesh></geometry></library_geometries>"
           "<library_visual_scenes><visual_scene id=\"scene\"><node name=\"" +
           topName +
           "\"><translate>0 0.1 0</translate><instance_geometry url=\"#tri\"/></node>"
           "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>";
}

// Loads the document from a folder of its own (with the accessory map
// beside it when given) and releases what the load registered.
struct ColladaBindingRun {
    ColladaBindingRun(const QByteArray& text, bool avatarFlag, bool accessoryMode, const QByteArray& map = QByteArray())
    {
        // The checks here are EXPECT because the ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("model.dae"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The file is closed before the load so that the loader finds the whole text on disk. The
        // map file below is closed by the end of its block, also before the load.
        file.close();
        if (!map.isEmpty()) {
            QFile mapFile(folder.filePath(QStringLiteral("model.acc")));
            EXPECT_TRUE(mapFile.open(QIODevice::WriteOnly));
            mapFile.write(map);
        }
        // The count has to be taken before the load, since the destructor treats whatever lies
        // beyond it as registered by this run.
        controllersBefore = Library::Instance().GetControllers().size();
        root.reset(loader.Load(path, avatarFlag, 1.0f, accessoryMode));
    }
    ~ColladaBindingRun()
    {
        // The tree goes first, then the render shapes, the controllers and at last the shapes: a
        // MatShape refers to a Shape, so the shapes are swept after their users. A refused load
        // has a null root and skips only the first step.
        if (root != nullptr)
            root->DeleteAllChildren();
        root.reset();
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        auto& controllers = Library::Instance().GetControllers();
        // Controllers are popped from the back, so runs that overlap must end in the reverse order
        // of their creation. In the first test the prop run is built after the avatar run and
        // destroyed before it, which leaves the avatar run's skin in place until its own turn.
        while (controllers.size() > controllersBefore) {
            delete controllers.back();
            controllers.pop_back();
        }
        Library::Instance().GetShapes().DeleteUnreferenced();
    }
    // The skin that the load attached to its top node, or null.
    SkinController* TopSkin() const
    {
        // A refused load, a top node of another type and a node without controllers all give null,
        // so a test can call this without checking the root first.
        const auto* top = root == nullptr ? nullptr : dynamic_cast<Transformer3D*>(root->GetChild(0));
        if (top == nullptr || top->GetControllers().empty())
            return nullptr;
        return dynamic_cast<SkinController*>(top->GetControllers()[0]);
    }
    QTemporaryDir folder;
    Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root;
    std::size_t controllersBefore = 0;
};

TEST(ColladaLoaderBinding, AvatarLoadsGiveUnskinnedShapesARigidSkin)
{
    ColladaBindingRun run(ColladaBindingDocument("prop"), true, false);
    ASSERT_NE(run.root, nullptr);
    SkinController* skin = run.TopSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->IsValid());
    // The skin takes the top node's name with "_Shape" added.
    EXPECT_EQ(skin->GetName(), QStringLiteral("prop_Shape"));
    EXPECT_EQ(Library::Instance().GetControllers().size(), run.controllersBefore + 1);
    EXPECT_EQ(skin->GetVertexCount(), 4u);
    // The rest positions are in world space: the node's 100 mm lift included.
    EXPECT_NEAR(skin->GetRestPositions()[3].y, 200.0f, 1e-3f);
    EXPECT_NEAR(skin->GetBoundingBoxMax().x, 100.0f, 1e-3f);

    // A scene prop gets none.
    ColladaBindingRun prop(ColladaBindingDocument("prop"), false, false);
    ASSERT_NE(prop.root, nullptr);
    EXPECT_EQ(prop.TopSkin(), nullptr);
}

TEST(ColladaLoaderBinding, AccessoriesByTheirTopNode)
{
    struct Case {
        const char* top;
        bool loaded;
    };
    // Hair and jewellery go rigid; any other accessory must be a shoe, and a
    // shoe needs an avatar ankle and its map.
    const Case cases[] = {{"hair", true}, {"TR_Glasses", true}, {"TR_Necklace", false}, {"shoes_r", false}};
    for (const Case& c : cases) {
        ColladaBindingRun run(ColladaBindingDocument(c.top), true, true);
        // A refusal shows as a null root, so the skin is looked at only for the cases that load.
        // Their skins are not in accessory mode, unlike the shoe's in the next test.
        EXPECT_EQ(run.root != nullptr, c.loaded) << c.top;
        if (c.loaded) {
            ASSERT_NE(run.TopSkin(), nullptr);
            EXPECT_FALSE(run.TopSkin()->IsAccessoryMode());
        }
    }
}

TEST(ColladaLoaderBinding, ShoesFollowTheAvatarsAnkle)
{
    ::Tandrel::Test::AvatarTestScene scene;
    // The scene's neck joint is given the ankle's name before the avatar is loaded, and the shoe
    // is later expected to follow that joint's id.
    scene.neck.SetName(QStringLiteral("j_r_ankle"));
    Avatar& avatar = Library::Instance().GetAvatar();
    scene.Load(avatar, 2, 2);

    // The map repeats this record four times, one for each vertex of the model, to match its
    // VertexCount line.
    const QByteArray record("bodyShape_skin 0 0 0 20|^^|");
    {
        // The map is missing: the shoe is refused and nothing of it stays.
        ColladaBindingRun missing(ColladaBindingDocument("shoes_r"), true, true);
        EXPECT_EQ(missing.root, nullptr);
        EXPECT_EQ(Library::Instance().GetControllers().size(), missing.controllersBefore);
    }
    {
        ColladaBindingRun run(ColladaBindingDocument("shoes_r"), true, true,
                              "VertexCount: 4\n" + record + record + record + record);
        ASSERT_NE(run.root, nullptr);
        SkinController* shoe = run.TopSkin();
        ASSERT_NE(shoe, nullptr);
        EXPECT_TRUE(shoe->IsAccessoryMode());
        EXPECT_EQ(shoe->GetFollowedNodeId(), scene.neck.GetId());
        ASSERT_EQ(shoe->GetAccessoryEntries().size(), 4u);
        // Far from the body every vertex rides on the ankle.
        shoe->ForceUpdateSkin();
        EXPECT_NEAR(shoe->GetPositions()[3].x, 100.0f, 1e-2f);
        EXPECT_NEAR(shoe->GetPositions()[3].y, 200.0f, 1e-2f);
        // Only the joint moves. Raising it by 50 mm must mark the shoe as out of date, and the
        // update must carry vertex 3 from y = 200 to 250.
        mat4 lifted = scene.neck.GetLocalMatrix();
        lifted.SetTranslation(lifted.GetTranslation() + vec3(0, 50, 0));
        scene.neck.SetLocalMatrix(lifted);
        EXPECT_TRUE(shoe->NeedsUpdate());
        shoe->UpdateSkin(false);
        EXPECT_NEAR(shoe->GetPositions()[3].y, 250.0f, 1e-2f);
    }

    // The avatar belongs to the library and outlives the local scene, so it is detached from the
    // scene's nodes and its derived body data is emptied before the scene is destroyed.
    avatar.SetRoot(nullptr);
    avatar.UpdateBindSkeleton(nullptr, false);
    avatar.InitMeasurementRanges();
    avatar.GetBodySpace().clear();
    avatar.GetBodySegments().clear();
}

}  // namespace
}  // namespace Tandrel
