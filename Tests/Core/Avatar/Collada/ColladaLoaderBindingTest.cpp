/*
 * Writes small COLLADA documents to a temporary folder, loads them through ColladaLoader and
 * checks which nodes come back with a SkinController, and how body segments are read from a
 * skinned file. ColladaBindingRun loads in its constructor and releases what was registered in its
 * destructor. The Library singleton is shared by the tests, so they compare its sizes with counts
 * taken before the load, and the test that changes the Library's avatar has to reset it before it
 * ends.
 */
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Ingredient/Library/Library.h"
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
    // The fourth position, 0.1 0.1 0 in metres, loads as 100 100 0 in millimetres, and the node's
    // lift takes it to 100 200 0; the tests read this vertex back at index 3.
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
    // The map has to be on disk before Load runs, under the model's base name: model.acc beside
    // model.dae. An empty map writes no such file, which is how a test asks for the missing-map
    // case.
    ColladaBindingRun(const QByteArray& text, bool avatarFlag, bool accessoryMode, const QByteArray& map = QByteArray())
    {
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("model.dae"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (!map.isEmpty()) {
            QFile mapFile(folder.filePath(QStringLiteral("model.acc")));
            EXPECT_TRUE(mapFile.open(QIODevice::WriteOnly));
            mapFile.write(map);
        }
        controllersBefore = Library::Instance().GetControllers().size();
        renderShapesBefore = Library::Instance().GetRenderShapes().size();
        shapesBefore = Library::Instance().GetShapes().size();
        materialsBefore = Library::Instance().GetMaterials().size();
        root.reset(loader.Load(path, avatarFlag, 1.0f, accessoryMode));
    }
    ~ColladaBindingRun()
    {
        // Order matters: the tree lets go of its objects first, so that the render shapes it held
        // are unreferenced and can be deleted. The shapes go last, after the render shapes and
        // skins that point at them. A refused load leaves root null and skips the first step.
        if (root != nullptr)
            root->DeleteAllChildren();
        root.reset();
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        auto& controllers = Library::Instance().GetControllers();
        // New controllers sit at the end of the list, so popping from the back stops at those that
        // were there before the load.
        while (controllers.size() > controllersBefore) {
            delete controllers.back();
            controllers.pop_back();
        }
        Library::Instance().GetShapes().DeleteUnreferenced();
    }
    // The skin that the load attached to its top node, or null.
    SkinController* TopSkin() const
    {
        // A null root, a first child of another type and a node without controllers give null, as
        // does a first controller that is no SkinController.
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
    std::size_t renderShapesBefore = 0;
    std::size_t shapesBefore = 0;
    std::size_t materialsBefore = 0;
};

// A skinned document: joints hip and knee under "rig", the triangle skin
// under a node of the given name, vertices 0 and 3 on the hip.
QByteArray ColladaBindingSkinnedDocument(const QByteArray& skinNodeName)
{
    QByteArray matrices;
    for (int i = 0; i < 32; ++i)
        matrices += (i % 5 == 0 ? "1 " : "0 ");
    QByteArray text = ColladaBindingDocument("rig");
    // The v list holds pairs of joint and weight index, one pair per vertex: 0 0, 1 0, 1 0, 0 0
    // puts vertices 0 and 3 on hip and vertices 1 and 2 on knee, with the single weight 1.
    const QByteArray controllers =
        "<library_controllers><controller id=\"sk\"><skin source=\"#tri\">"
        "<source id=\"sk-j\"><Name_array id=\"sk-ja\" count=\"2\">hip knee</Name_array>"
        "<technique_common><accessor source=\"#sk-ja\" count=\"2\"/></technique_common></source>"
        "<source id=\"sk-m\"><float_array id=\"sk-ma\" count=\"32\">" + matrices + "</float_array>"
        "<technique_common><accessor source=\"#sk-ma\" count=\"2\" stride=\"16\"/></technique_common></source>"
        "<source id=\"sk-w\"><float_array id=\"sk-wa\" count=\"1\">1</float_array>"
        "<technique_common><accessor source=\"#sk-wa\" count=\"1\"/></technique_common></source>"
        "<joints><input semantic=\"JOINT\" source=\"#sk-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#sk-m\"/>"
        "</joints><vertex_weights count=\"4\"><input semantic=\"JOINT\" source=\"#sk-j\" offset=\"0\"/>"
        "<input semantic=\"WEIGHT\" source=\"#sk-w\" offset=\"1\"/><vcount>1 1 1 1</vcount>"
        "<v>0 0 1 0 1 0 0 0</v></vertex_weights></skin></controller></library_controllers>";
    // Both edits find their place by exact text from ColladaBindingDocument; if that text changes,
    // replace finds nothing and leaves the document without a skin.
    text.replace("<library_visual_scenes>", controllers + "<library_visual_scenes>");
    // The rig node gives up its geometry for the two joints, and the skin goes to a second
    // top-level node. The replaced text includes the closing tag of rig, so the new text has to
    // close rig before it opens the skin node.
    text.replace("<instance_geometry url=\"#tri\"/></node>",
                 "<node name=\"hip\" id=\"hip\" sid=\"hip\" type=\"JOINT\"><node name=\"knee\" id=\"knee\" "
                 "sid=\"knee\" type=\"JOINT\"/></node></node><node name=\"" + skinNodeName +
                     "\"><instance_controller url=\"#sk\"><skeleton>#hip</skeleton></instance_controller></node>");
    return text;
}

// LoadBodySegments accepts the extension in upper case (body.DAE) but wants the node name exactly,
// so BodyShape_skin is not found. With the extension obj the same content is refused.
TEST(ColladaLoaderBinding, BodySegmentsComeFromTheBodySkinNode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ::Tandrel::Test::RecordingMessageSink sink;
    struct Case {
        const char* fileName;
        QByteArray node;
        bool found;
    };
    const Case cases[] = {
        {"body.DAE", "bodyShape_skin", true},
        {"body.dae", "BodyShape_skin", false},
        {"body.obj", "bodyShape_skin", false},
    };
    const std::size_t controllersBefore = Library::Instance().GetControllers().size();
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.fileName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ColladaBindingSkinnedDocument(c.node));
        file.close();
        Avatar avatar;
        // The one segment put in beforehand tells the outcomes apart: success replaces the list
        // with two segments, for hip and knee, while failure leaves the single entry alone.
        avatar.GetBodySegments().resize(1);
        EXPECT_EQ(avatar.LoadBodySegments(path), c.found) << c.fileName;
        if (c.found) {
            ASSERT_EQ(avatar.GetBodySegments().size(), 2u);
            EXPECT_EQ(avatar.GetBodySegments()[0].name, QStringLiteral("hip"));
            EXPECT_EQ(avatar.GetBodySegments()[0].vertexIndices, (std::vector<uint32_t>{0, 3}));
            EXPECT_EQ(avatar.GetBodySegments()[1].vertexIndices, (std::vector<uint32_t>{1, 2}));
        } else {
            EXPECT_EQ(avatar.GetBodySegments().size(), 1u);
        }
        // The loaded file leaves nothing behind.
        EXPECT_EQ(Library::Instance().GetControllers().size(), controllersBefore);
    }
}

TEST(ColladaLoaderBinding, AvatarLoadsGiveUnskinnedShapesARigidSkin)
{
    // The document has no controller library; the skin found here is made by the load because
    // avatarFlag is true.
    ColladaBindingRun run(ColladaBindingDocument("prop"), true, false);
    ASSERT_NE(run.root, nullptr);
    SkinController* skin = run.TopSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->IsValid());
    EXPECT_EQ(skin->GetName(), QStringLiteral("prop_Shape"));
    EXPECT_EQ(Library::Instance().GetControllers().size(), run.controllersBefore + 1);
    EXPECT_EQ(skin->GetVertexCount(), 4u);
    // The rest positions are in world space: the node's 100 mm lift included.
    EXPECT_NEAR(skin->GetRestPositions()[3].y, 200.0f, 1e-3f);
    EXPECT_NEAR(skin->GetBoundingBoxMax().x, 100.0f, 1e-3f);

    // A scene prop gets none.
    ColladaBindingRun prop(ColladaBindingDocument("prop"), false, false);
    // This run starts while the first is still alive, so its baseline counts the first run's skin.
    // Locals are destroyed in reverse order, which lets each destructor pop back to its own
    // baseline.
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
        EXPECT_EQ(run.root != nullptr, c.loaded) << c.top;
        if (!c.loaded) {
            // A refused accessory leaves nothing registered behind.
            Library& library = Library::Instance();
            // Checked while the run is alive, as its destructor would clear leftovers and hide
            // them.
            EXPECT_EQ(library.GetControllers().size(), run.controllersBefore) << c.top;
            EXPECT_EQ(library.GetRenderShapes().size(), run.renderShapesBefore) << c.top;
            EXPECT_EQ(library.GetShapes().size(), run.shapesBefore) << c.top;
            EXPECT_EQ(library.GetMaterials().size(), run.materialsBefore) << c.top;
        }
        if (c.loaded) {
            ASSERT_NE(run.TopSkin(), nullptr);
            EXPECT_FALSE(run.TopSkin()->IsAccessoryMode());
        }
    }
}

TEST(ColladaLoaderBinding, ShoesFollowTheAvatarsAnkle)
{
    ::Tandrel::Test::AvatarTestScene scene;
    // The shoe looks for its ankle by node name, so the scene's neck node is renamed to play the
    // ankle for shoes_r.
    scene.neck.SetName(QStringLiteral("j_r_ankle"));
    Avatar& avatar = Library::Instance().GetAvatar();
    scene.Load(avatar, 2, 2);

    const QByteArray record("bodyShape_skin 0 0 0 20|^^|");
    {
        // The map is missing: the shoe is refused and nothing of it stays.
        ColladaBindingRun missing(ColladaBindingDocument("shoes_r"), true, true);
        EXPECT_EQ(missing.root, nullptr);
        EXPECT_EQ(Library::Instance().GetControllers().size(), missing.controllersBefore);
    }
    {
        // Four identical records match the stated VertexCount and the four positions of the
        // geometry, and give one accessory entry per vertex.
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
        // The ankle moves up by 50 mm, so vertex 3 must go from y 200 to 250. NeedsUpdate is asked
        // between the move and UpdateSkin, while the positions still lag behind the ankle.
        mat4 lifted = scene.neck.GetLocalMatrix();
        lifted.SetTranslation(lifted.GetTranslation() + vec3(0, 50, 0));
        scene.neck.SetLocalMatrix(lifted);
        EXPECT_TRUE(shoe->NeedsUpdate());
        shoe->UpdateSkin(false);
        EXPECT_NEAR(shoe->GetPositions()[3].y, 250.0f, 1e-2f);
    }

    // The avatar belongs to the Library and outlives this test, whereas the nodes of scene are
    // gone when it returns, so the avatar must let go of them first. The shoe has already been
    // released at the end of its block.
    avatar.SetRoot(nullptr);
    avatar.UpdateBindSkeleton(nullptr, false);
    avatar.InitMeasurementRanges();
    avatar.GetBodySpace().clear();
    avatar.GetBodySegments().clear();
}

}  // namespace
}  // namespace Tandrel
