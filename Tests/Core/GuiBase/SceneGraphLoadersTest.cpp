/*
 * Tests how SceneGraph loads avatars, accessories, props, morph targets and light presets, and how
 * it clears them away. Small OBJ, COLLADA and STL files are put together as bytes, written to a
 * temporary folder by the fixture and loaded through the scene. The results are read back from the
 * scene tree, from the shared Library (avatar, recent files, prop entries, controllers, motion)
 * and from a sink that records the messages. Library and ProductInfo are singletons that outlive a
 * single test, so the fixture empties them after each one; a test that changes more shared state
 * has to put it back itself.
 */
#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/LoadedSceneProp.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A cloth that switches without a solver behind it.
class SceneLoadersCloth : public ClothController {
public:
    // Names Controller explicitly, so anything ClothController adds to switching is passed over
    // and only the common part runs.
    void SetActive(bool active) override { Controller::SetActive(active); }
};

// A triangle geometry with the given id, its corners shifted by x.
QByteArray SceneLoadersGeometry(const char* id, int x)
{
    // The id is also the stem of the inner ids (-p, -pa, -v), so two geometries with different ids
    // can share a document without their references colliding.
    const QByteArray name(id);
    const QByteArray a = QByteArray::number(x);
    const QByteArray b = QByteArray::number(x + 1);
    // With x = 5 the corners are (5,0,0), (6,0,0) and (5,1,0). The counts must agree with each
    // other: 9 floats are 3 vertices of stride 3.
    return "<geometry id=\"" + name + "\"><mesh><source id=\"" + name + "-p\"><float_array id=\"" + name +
           "-pa\" count=\"9\">" + a + " 0 0 " + b + " 0 0 " + a + " 1 0</float_array><technique_common>"
           "<accessor source=\"#" + name + "-pa\" count=\"3\" stride=\"3\"/></technique_common></source>"
           "<vertices id=\"" + name + "-v\"><input semantic=\"POSITION\" source=\"#" + name + "-p\"/></vertices>"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#" + name + "-v\" offset=\"0\"/>"
           "<p>0 1 2</p></triangles></mesh></geometry>";
}

// A binary STL of one triangle whose record is all 0x01 bytes, so its three
// corners are one point: no body to load.
QByteArray SceneLoadersBinaryStl()
{
    // A binary STL starts with an 80-byte header and a 32-bit little-endian triangle count, 84
    // bytes together. Setting byte 80 to 1 makes the count 1, and one 50-byte record follows, so
    // the size of 134 bytes agrees with the count.
    QByteArray bytes(84, '\0');
    bytes[80] = 1;
    bytes += QByteArray(50, '\1');
    return bytes;
}

QByteArray SceneLoadersDocument(const QByteArray& geometries, const QByteArray& nodes)
{
    // Both arguments go in as raw XML. Empty nodes still give a well-formed file whose scene
    // exists but holds nothing, which the test of failing props uses.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit meter=\"0.001\"/><up_axis>Y_UP</up_axis></asset>"
           "<library_geometries>" + geometries + "</library_geometries>"
           "<library_visual_scenes><visual_scene id=\"scene\">" + nodes + "</visual_scene></library_visual_scenes>"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
}

QByteArray SceneLoadersMeshNode(const char* name, const char* geometry)
{
    // The geometry must be the id of one passed to SceneLoadersDocument, as the url is a reference
    // within the same file. Node id and name are the same text.
    return QByteArray("<node id=\"") + name + "\" name=\"" + name + "\"><instance_geometry url=\"#" + geometry +
           "\"/></node>";
}

// A body with a head joint and a neck joint (no ring finger).
QByteArray SceneLoadersAvatarDae()
{
    // The tree is Body, with bodyMesh and j_c_neckB side by side below it, and j_c_headTip below
    // the neck. Accessory tests depend on these joint names.
    return SceneLoadersDocument(SceneLoadersGeometry("body", 0),
                                "<node id=\"Body\" name=\"Body\">" + SceneLoadersMeshNode("bodyMesh", "body") +
                                    "<node id=\"j_c_neckB\" name=\"j_c_neckB\" type=\"JOINT\">"
                                    "<node id=\"j_c_headTip\" name=\"j_c_headTip\" type=\"JOINT\"/></node></node>");
}

// An accessory file: the named node, then a node of no accessory name.
QByteArray SceneLoadersAccessoryDae(const char* accessory)
{
    // Both nodes carry a mesh, so loading the file makes something that has to be dropped again,
    // not just an empty node.
    return SceneLoadersDocument(SceneLoadersGeometry("junk", 5) + SceneLoadersGeometry("thing", 9),
                                SceneLoadersMeshNode(accessory, "thing") + SceneLoadersMeshNode("junk", "junk"));
}

// Four vertices, two faces; extra vertices appended when asked.
QByteArray SceneLoadersObj(int extraVertices = 0)
{
    // The faces use vertices 1 to 4 and share two of them, so the mesh has 4 vertices for its 6
    // face corners.
    QByteArray text = "v 0 0 0\nv 100 0 0\nv 0 100 0\nv 0 0 100\n";
    // The extra vertices come after the first four and no face uses them, so the face indices stay
    // right. SceneLoadersObj(1) has 5 vertices and the same two faces, which is enough to make it
    // unfit as a morph target for the plain one.
    for (int i = 0; i < extraVertices; ++i)
        text += "v " + QByteArray::number(200 + i) + " 0 0\n";
    return text + "f 1 2 3\nf 1 3 4\n";
}

// GoogleTest builds a new fixture object for each test, so the folder, scene, cloth pointer and
// message sink start fresh; what sits in the singletons does not.
class SceneGraphLoadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If this fails the scene is not made and the test body is skipped, but TearDown still
        // runs, so TearDown has to cope with a null m_scene.
        ASSERT_TRUE(m_folder.isValid());
        m_scene = std::make_unique<SceneGraph>();
    }
    void TearDown() override
    {
        // The library lets go of its motion, entries and avatar while the scene they refer to
        // still exists. The scene goes next, and unreferenced elements are collected last, when
        // these holders have released theirs.
        Library& library = Library::Instance();
        if (m_cloth != nullptr) {
            // Gives back the reference taken in AddCloth before the controller leaves the
            // library's list.
            m_cloth->MinusRefer();
            library.RemoveController(m_cloth);
        }
        library.GetMotionController().Clear();
        library.GetMotionController().Reset();
        library.DeleteLoadedEntries();
        library.ClearAvatar();
        // Does nothing when the test has already destroyed the scene itself.
        m_scene.reset();
        library.DeleteUnreferencedElements();
        // The address becomes part of the failure messages, so one left behind would change the
        // texts seen by later tests.
        ProductInfo::Instance().SetSupportAddress(QString());
    }

    // Returns the full path of the file written. The file is closed when the local QFile goes out
    // of scope, so its bytes are on disk before a loader opens it. Writing a name a second time
    // replaces the content. The check is EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    bool LoadAvatar(const QString& path, bool add = false)
    {
        // Every option except add is fixed, so tests differ only in the file and in whether it
        // joins the avatar already there.
        return m_scene->LoadAvatar(path, 1.0f, false, 0, 1, 2, false, false, false, add);
    }
    void LoadAccessory(const QString& path)
    {
        // There is no result to return; tests judge the outcome by the scene tree and the recorded
        // messages.
        m_scene->LoadAccessory(path, 1.0f, false, 0, 1, 2, false, false, false);
    }
    Transformer3D* FindNode(const QString& name)
    {
        // Gives the first node of that name in the order CollectSubtree lists them, compared with
        // case. Null means either that no node has the name or that the first one found is not a
        // Transformer3D.
        std::vector<Transformer*> nodes;
        m_scene->GetRoot()->CollectSubtree(nodes);
        for (Transformer* node : nodes) {
            if (node->GetName() == name)
                return dynamic_cast<Transformer3D*>(node);
        }
        return nullptr;
    }
    int CountNamed(const QString& name)
    {
        // Shows duplicates, which FindNode would hide by stopping at the first match.
        std::vector<Transformer*> nodes;
        m_scene->GetRoot()->CollectSubtree(nodes);
        return static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
                                              [&name](const Transformer* node) { return node->GetName() == name; }));
    }
    std::vector<Light*> Lights()
    {
        // Looks only at direct children of the root and keeps their order, so front() and back()
        // are the first and last light of a preset.
        std::vector<Light*> lights;
        for (Transformer* child : m_scene->GetRoot()->GetChildren()) {
            if (auto* light = dynamic_cast<Light*>(child))
                lights.push_back(light);
        }
        return lights;
    }
    SceneLoadersCloth* AddCloth()
    {
        // Call this once per test at most: m_cloth remembers a single cloth, and TearDown releases
        // only that one.
        m_cloth = new SceneLoadersCloth;
        m_cloth->SetActive(false);
        // Held as the scene's cloth node holds it.
        m_cloth->PlusRefer();
        // Being registered here is how the loads find the cloth; the tests never hand it to the
        // scene.
        Library::Instance().AddController(m_cloth);
        return m_cloth;
    }

    // Deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir m_folder;
    std::unique_ptr<SceneGraph> m_scene;
    // Stays null unless the test calls AddCloth, and TearDown checks for that.
    SceneLoadersCloth* m_cloth = nullptr;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

TEST_F(SceneGraphLoadersTest, NewSceneHasItsDefaults)
{
    // Nothing has been loaded or set yet, so these are the values a scene has straight after
    // construction. Lights are not among them; they come with a preset.
    EXPECT_EQ(m_scene->GetRoot()->GetName(), QStringLiteral("3D Simulation"));
    EXPECT_NE(m_scene->GetCamera(), nullptr);
    const std::array<float, 4> grey{0.4f, 0.4f, 0.4f, 1.0f};
    EXPECT_EQ(m_scene->GetClearColor(), grey);
    EXPECT_EQ(m_scene->GetShadowMapSize(), 1024);
    EXPECT_TRUE(Lights().empty());
}

TEST_F(SceneGraphLoadersTest, LightPresetsLeaveTheirLightsWithTheLastCastingShadows)
{
    // The presets run one after another on the same scene, so the counts also show that each
    // replaces the lights before it: preset 1 must leave 2 lights, not 2 + 2.
    const struct {
        int preset;
        std::size_t count;
        float firstDiffuseBlue;
    } cases[] = {{0, 2, 0.4f}, {1, 2, 0.3f}, {2, 3, 0.2f}, {3, 3, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        m_scene->SetLightPreset(c.preset);
        const std::vector<Light*> lights = Lights();
        ASSERT_EQ(lights.size(), c.count);
        for (std::size_t i = 0; i < lights.size(); ++i) {
            // With 3 lights only i = 2 satisfies i + 1 == 3, so the shadow belongs to the last
            // light and no other.
            EXPECT_EQ(lights[i]->CastsShadow(), i + 1 == lights.size());
            EXPECT_TRUE(lights[i]->IsDirectional());
        }
        EXPECT_EQ(lights.front()->IsAttachedOnCamera(), c.preset == 0);
        // Index 2 is the blue part of the colour. It differs for each preset, so it tells preset 0
        // from 1 and 2 from 3, whose light counts are equal.
        EXPECT_FLOAT_EQ(lights.front()->GetDiffuse()[2], c.firstDiffuseBlue);
        EXPECT_EQ(m_scene->FindShadowLight(), lights.back());
    }
}

TEST_F(SceneGraphLoadersTest, UnknownLightPresetKeepsTheLightsButReappliesShowing)
{
    // Preset 7 is outside the 0 to 3 covered above. Comparing the vectors compares pointers, so
    // the very same light objects must remain, not equal copies.
    m_scene->SetLightPreset(0);
    const std::vector<Light*> before = Lights();
    m_scene->ShowLights(true);
    // Hides one light behind the scene's back. It can only be visible again at the end if the call
    // with the unknown preset applied the show setting once more.
    before.front()->SetVisible(false);
    m_scene->SetLightPreset(7);
    EXPECT_EQ(Lights(), before);
    EXPECT_TRUE(before.front()->IsVisible());
}

TEST_F(SceneGraphLoadersTest, ObjAvatarIsNamedAfterItsFileAndGetsRigidSkins)
{
    // The upper-case extension checks that the file type is recognised whatever its case; the
    // model takes the base name, "woman".
    const QString path = Write(QStringLiteral("woman.OBJ"), SceneLoadersObj());
    ASSERT_TRUE(LoadAvatar(path));
    Avatar& avatar = Library::Instance().GetAvatar();
    ASSERT_NE(avatar.GetRoot(), nullptr);
    EXPECT_EQ(avatar.GetRoot()->GetName(), QStringLiteral("Avatar"));
    EXPECT_EQ(avatar.GetRoot()->GetParent(), m_scene->GetRoot());
    Transformer3D* model = FindNode(QStringLiteral("woman"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetParent(), avatar.GetRoot());
    std::vector<SkinController*> skins;
    model->CollectSkinControllers(skins);
    ASSERT_EQ(skins.size(), 1u);
    // An OBJ has no bones, yet its mesh must still arrive as one skin, with the 4 vertices kept
    // shared between the faces.
    EXPECT_EQ(skins.front()->GetVertexCount(), 4u);
    EXPECT_EQ(avatar.GetMainSkin(), skins.front());
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath(), path);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(SceneGraphLoadersTest, AddedAvatarJoinsAndForgetsTheCompanionFiles)
{
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("first.obj"), SceneLoadersObj())));
    // Puts a pose file on record for the first avatar. Its content does not matter, because only
    // the recorded path is looked at.
    Library::Instance().GetRecentFileInfo(Library::kRecentPose).SetFile(Write(QStringLiteral("a.pos"), "x"));
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("second.obj"), SceneLoadersObj(1)), true));
    EXPECT_NE(FindNode(QStringLiteral("first")), nullptr);
    EXPECT_NE(FindNode(QStringLiteral("second")), nullptr);
    // The text "NULL" is what a recent file entry gives when it holds no file.
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentPose).GetFilePath(), QStringLiteral("NULL"));
    // Each joined model brings its own root id, so the two loads give two.
    EXPECT_EQ(Library::Instance().GetAvatar().GetRootIds().size(), 2u);

    // Without add the earlier models go.
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("third.obj"), SceneLoadersObj())));
    EXPECT_EQ(FindNode(QStringLiteral("first")), nullptr);
    // There must be one "Avatar" node, not a second beside the first, after the replacing load.
    EXPECT_EQ(CountNamed(QStringLiteral("Avatar")), 1);
}

// The window is told each time an avatar replaces the one it showed, once
// the old models are gone, so that what it lists of them goes too; an
// avatar added to another, or a file refused before the avatar changed,
// tells it nothing.
TEST_F(SceneGraphLoadersTest, AReplacingAvatarLoadTellsTheWindowTheOldAvatarWent)
{
    // Takes its readings inside the callback, since by the time LoadAvatar returns the new model
    // is already in the tree and the moment of clearing can no longer be seen.
    class ClearRecordingFrame : public MainFrameBase {
    public:
        void OnClearAvatar() override
        {
            const Transformer3D* root = Library::Instance().GetAvatar().GetRoot();
            // -1 stands for no avatar root at all, which keeps that case apart from a root with no
            // models under it, recorded as 0.
            modelsLeft.push_back(root != nullptr ? static_cast<int>(root->GetChildren().size()) : -1);
            oldModelGone.push_back(isOldModelGone());
        }
        // Must be set before the frame is installed, because calling an empty std::function
        // throws.
        std::function<bool()> isOldModelGone;
        std::vector<int> modelsLeft;
        std::vector<bool> oldModelGone;
    };
    ClearRecordingFrame frame;
    frame.isOldModelGone = [this] { return FindNode(QStringLiteral("first")) == nullptr; };
    Library& library = Library::Instance();
    // The library holds one main frame for the whole process, and the frame here is a local
    // object, so the previous one has to return before this test ends.
    MainFrameBase* previous = library.GetMainFrame();
    library.SetMainFrame(&frame);
    const QByteArray binaryStl = SceneLoadersBinaryStl();
    const struct {
        const char* name;
        QByteArray bytes;
        bool add;
        bool loads;
        std::size_t calls;  // the window's calls after this load
    } steps[] = {
        {"first.obj", SceneLoadersObj(), true, true, 1},  // nothing to join: a replacing load
        {"second.obj", SceneLoadersObj(1), true, true, 1},
        {"binary.stl", binaryStl, false, false, 1},
        {"third.obj", SceneLoadersObj(), false, true, 2},
    };
    // The steps build on each other and the calls are a running total: the first load clears once,
    // joining and the refused file add nothing, and the third load makes it two.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // EXPECT keeps the test going after a failure. An ASSERT would return before the previous
        // frame is restored and leave the library pointing at a destroyed local.
        EXPECT_EQ(LoadAvatar(Write(QString::fromLatin1(step.name), step.bytes), step.add), step.loads);
        EXPECT_EQ(frame.modelsLeft.size(), step.calls);
    }
    library.SetMainFrame(previous);
    // Both calls must find the avatar root still present but already empty.
    EXPECT_EQ(frame.modelsLeft, (std::vector<int>{0, 0}));
    // The first true comes for free, as "first" has not entered the tree at that point. The second
    // one shows that the old model had gone before the window was told.
    EXPECT_EQ(frame.oldModelGone, (std::vector<bool>{true, true}));
    EXPECT_NE(FindNode(QStringLiteral("third")), nullptr);
}

TEST_F(SceneGraphLoadersTest, AddedModelTakesTheMainSkinOnlyWhenItIsTheLargest)
{
    // Each extra face brings three vertices of its own.
    const auto mesh = [](int extraFaces) {
        // The mesh has 3 + 3 * extraFaces vertices, so the three files below have 12, 3 and 18.
        QByteArray text = "v 0 0 0\nv 100 0 0\nv 0 100 0\nf 1 2 3\n";
        for (int i = 0; i < extraFaces; ++i) {
            const QByteArray x = QByteArray::number(200 + 10 * i);
            text += "v " + x + " 0 0\nv " + x + " 100 0\nv " + x + " 0 100\n";
            // OBJ indices start at 1 and run through the whole file. After the first three
            // vertices, i = 0 uses 4 5 6 and i = 1 uses 7 8 9.
            text += "f " + QByteArray::number(4 + 3 * i) + " " + QByteArray::number(5 + 3 * i) + " " +
                    QByteArray::number(6 + 3 * i) + "\n";
        }
        return text;
    };
    const auto skinOf = [this](const char* name) {
        // Null covers a missing node as well as a node with no skin or several, so one null check
        // by the caller rules out all of these.
        std::vector<SkinController*> skins;
        Transformer3D* node = FindNode(QString::fromLatin1(name));
        if (node != nullptr)
            node->CollectSkinControllers(skins);
        return skins.size() == 1 ? skins.front() : nullptr;
    };
    Avatar& avatar = Library::Instance().GetAvatar();
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.obj"), mesh(3))));
    SkinController* body = skinOf("body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetVertexCount(), 12u);

    // 3 vertices against the body's 12, so the main skin stays where it was.
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("prop.obj"), mesh(0)), true));
    ASSERT_NE(skinOf("prop"), nullptr);
    EXPECT_EQ(avatar.GetMainSkin(), body);

    // 18 vertices are more than 12, so the main skin moves to the model that was added last.
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("giant.obj"), mesh(5)), true));
    ASSERT_NE(skinOf("giant"), nullptr);
    EXPECT_EQ(avatar.GetMainSkin(), skinOf("giant"));
}

TEST_F(SceneGraphLoadersTest, FailedAvatarLoadTellsTheSupportAddressOnce)
{
    ProductInfo::Instance().SetSupportAddress(QStringLiteral("help@example.org"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"model.fbx", "anything", "Failed to Load Avatar. In order to solve this problem quickly, please send us the "
                                  "file at help@example.org"},
        {"empty.obj", "# nothing\n", "Failed to Load Avatar. In order to solve this problem quickly, please send us "
                                     "the file at help@example.org"},
        {"broken.dae", "<COLLADA><broken", "Failed to Load Avatar. In order to solve this problem quickly, please "
                                            "send us the file at help@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink gathers messages across loads, so it is emptied for each case.
        m_messages.Clear();
        EXPECT_FALSE(LoadAvatar(Write(QString::fromLatin1(c.name), c.bytes)));
        ASSERT_FALSE(m_messages.Messages().empty());
        // Only the last message is compared, which leaves room for a reader to report its own
        // reason first.
        EXPECT_EQ(m_messages.Messages().back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(m_messages.Messages().back().kind, 2);
        // None of the cases may leave a model behind, so each starts, like the first, from an
        // empty avatar.
        EXPECT_EQ(Library::Instance().GetAvatar().GetRootIds().size(), 0u);
    }
}

// A mesh file is read before the avatar changes: one its reader refuses
// leaves the avatar loaded before, with its file.
TEST_F(SceneGraphLoadersTest, ARefusedMeshFileLeavesTheAvatarAsItWas)
{
    const QString body = Write(QStringLiteral("body.obj"), SceneLoadersObj());
    ASSERT_TRUE(LoadAvatar(body));
    // A copy, not a reference, so that the comparison below is with the ids from before the
    // refused loads.
    const std::vector<uint32_t> rootIds = Library::Instance().GetAvatar().GetRootIds();
    const QByteArray binaryStl = SceneLoadersBinaryStl();
    const struct {
        // Two ways for a reader to refuse: a face that asks for vertex 999 of 3, and a triangle
        // whose corners are one point.
        const char* name;
        QByteArray bytes;
    } cases[] = {{"past-end.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 999\n"}, {"binary.stl", binaryStl}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        m_messages.Clear();
        EXPECT_FALSE(LoadAvatar(Write(QString::fromLatin1(name), bytes)));
        EXPECT_FALSE(m_messages.Messages().empty());
        EXPECT_NE(FindNode(QStringLiteral("body")), nullptr);
        EXPECT_EQ(Library::Instance().GetAvatar().GetRootIds(), rootIds);
        EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentAvatar).GetFilePath(), body);
    }
}

TEST_F(SceneGraphLoadersTest, BinaryStlAvatarShowsOnlyTheReadersMessage)
{
    EXPECT_FALSE(LoadAvatar(Write(QStringLiteral("body.stl"), SceneLoadersBinaryStl())));
    // The reader has already given its reason, so the general failure text must not follow it.
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_FALSE(m_messages.Messages().front().text.contains(QStringLiteral("Failed to Load Avatar")));
}

TEST_F(SceneGraphLoadersTest, ColladaAvatarLoadsUnderTheAvatarRootAndCollidesWithTheCloth)
{
    // The cloth is registered before the load, because the load is what hands the new skin to it.
    SceneLoadersCloth* cloth = AddCloth();
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.dae"), SceneLoadersAvatarDae())));
    // This is the model node named after body.dae. The file's own node is "Body", and FindNode
    // tells the two apart by case.
    Transformer3D* model = FindNode(QStringLiteral("body"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetParent(), Library::Instance().GetAvatar().GetRoot());
    EXPECT_NE(FindNode(QStringLiteral("j_c_headTip")), nullptr);
    std::vector<SkinController*> skins;
    model->CollectSkinControllers(skins);
    ASSERT_EQ(skins.size(), 1u);
    const std::vector<Mesh*>& colliders = cloth->GetColliders();
    // The colliders are held as Mesh pointers, so the skin is converted to its base before the
    // search.
    EXPECT_NE(std::find(colliders.begin(), colliders.end(), static_cast<Mesh*>(skins.front())), colliders.end());
}

TEST_F(SceneGraphLoadersTest, HairHangsOnTheHeadTipAndGlassesReplaceIt)
{
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.dae"), SceneLoadersAvatarDae())));
    const QString hairPath = Write(QStringLiteral("hair.dae"), SceneLoadersAccessoryDae("hair"));
    LoadAccessory(hairPath);
    // The node is called "hair" in the file and must take the name TR_Hair when it is attached.
    Transformer3D* hair = FindNode(QStringLiteral("TR_Hair"));
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->GetParent(), FindNode(QStringLiteral("j_c_headTip")));
    EXPECT_TRUE(hair->IsAccessory());
    // With an identity matrix of its own, the hair sits exactly where the head joint is.
    EXPECT_TRUE(Transformer3D::IsEqualMatrix(hair->GetLocalMatrix(), mat4::Identity()));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentHair).GetFilePath(), hairPath);
    // The rest of the file does not enter the scene.
    EXPECT_EQ(FindNode(QStringLiteral("junk")), nullptr);

    // The hair must go although the new accessory is of another kind.
    LoadAccessory(Write(QStringLiteral("glasses.dae"), SceneLoadersAccessoryDae("TR_Glasses")));
    EXPECT_EQ(FindNode(QStringLiteral("TR_Hair")), nullptr);
    EXPECT_NE(FindNode(QStringLiteral("TR_Glasses")), nullptr);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(SceneGraphLoadersTest, AccessoryGivesOnlyItsOwnSkinsToTheCloth)
{
    SceneLoadersCloth* cloth = AddCloth();
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.dae"), SceneLoadersAvatarDae())));
    // Both counts are taken after the avatar's skin is in, so the differences below come from the
    // accessory alone.
    const std::size_t controllersBefore = Library::Instance().GetControllers().size();
    const std::size_t collidersBefore = cloth->GetColliders().size();
    LoadAccessory(Write(QStringLiteral("glasses.dae"), SceneLoadersAccessoryDae("TR_Glasses")));
    Transformer3D* glasses = FindNode(QStringLiteral("TR_Glasses"));
    ASSERT_NE(glasses, nullptr);
    std::vector<SkinController*> skins;
    glasses->CollectSkinControllers(skins);
    ASSERT_EQ(skins.size(), 1u);
    // The file has two mesh nodes, but only the attached one may collide with the cloth: one more
    // collider, not two.
    EXPECT_EQ(cloth->GetColliders().size(), collidersBefore + 1);
    EXPECT_EQ(cloth->GetColliders().back(), static_cast<Mesh*>(skins.front()));
    // The skin of the node left behind is no longer registered.
    EXPECT_EQ(Library::Instance().GetControllers().size(), controllersBefore + 1);
}

TEST_F(SceneGraphLoadersTest, ShoesReplaceTheirOwnSideOnly)
{
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.dae"), SceneLoadersAvatarDae())));
    // No such file is written. AttachAccessory receives a finished node, and the path is only
    // recorded.
    const QString left = m_folder.filePath(QStringLiteral("left.dae"));
    // The second left shoe must push out the first, and the right one must leave the left in
    // place, which gives one of each.
    for (const char* name : {"shoes_l", "shoes_l", "shoes_r"}) {
        auto shoe = std::make_unique<Transformer3D>(QString::fromLatin1(name));
        ASSERT_TRUE(m_scene->AttachAccessory(shoe.get(), left));
        // Once attached, the shoe belongs to the scene tree, so the smart pointer gives it up. If
        // the attach fails, the ASSERT leaves first and the pointer still frees the node.
        shoe.release();
    }
    EXPECT_EQ(CountNamed(QStringLiteral("shoes_l")), 1);
    EXPECT_EQ(CountNamed(QStringLiteral("shoes_r")), 1);
    // Shoes hang on the model node itself, not on a joint as the hair does.
    EXPECT_EQ(FindNode(QStringLiteral("shoes_l"))->GetParent(), FindNode(QStringLiteral("body")));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentShoe1).GetFilePath(), left);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(SceneGraphLoadersTest, AccessoryRefusals)
{
    // There is no avatar yet, so an otherwise good accessory file is turned down with a single
    // message.
    LoadAccessory(Write(QStringLiteral("hair.dae"), SceneLoadersAccessoryDae("hair")));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages().front().text, QStringLiteral("Avatar not found."));

    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.dae"), SceneLoadersAvatarDae())));
    // The avatar has no ring finger; a node of no accessory name has no joint.
    for (const char* name : {"TR_Ring", "TR_Hat"}) {
        m_messages.Clear();
        // The node lives on the stack, so a refusal must leave it without a parent; otherwise the
        // tree would keep a pointer to an object about to vanish.
        Transformer3D ring{QString::fromLatin1(name)};
        EXPECT_FALSE(m_scene->AttachAccessory(&ring, QStringLiteral("ring.dae")));
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages().front().text, QStringLiteral("Invalid file - mismatched joint name"));
        EXPECT_EQ(ring.GetParent(), nullptr);
    }

    m_messages.Clear();
    // The same bytes load well as an avatar, but an OBJ is not accepted as an accessory.
    LoadAccessory(Write(QStringLiteral("hair.obj"), SceneLoadersObj()));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_TRUE(m_messages.Messages().front().text.startsWith(QStringLiteral("Failed to Load Accessory.")));
}

TEST_F(SceneGraphLoadersTest, TwoPropsFromOneFileGetTheirOwnNamesAndEntries)
{
    const QString path = Write(QStringLiteral("chair.obj"), SceneLoadersObj());
    // The same path is loaded twice on purpose: each call must make a new node, not hand back the
    // earlier one.
    Transformer3D* first = m_scene->LoadSceneProp(path, 1.0f, false, 0, 1, 2, false, false, false);
    Transformer3D* second = m_scene->LoadSceneProp(path, 1.0f, false, 0, 1, 2, false, false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The name is built from the node's id, which is what keeps two props from one file apart.
    EXPECT_EQ(first->GetName(), QStringLiteral("Scene Prop ") + QString::number(first->GetId()));
    EXPECT_NE(first->GetName(), second->GetName());
    EXPECT_EQ(first->GetParent(), m_scene->GetRoot());
    Library& library = Library::Instance();
    // Entries are looked up by the id of the prop's root node, so each prop must be found under
    // its own.
    ASSERT_NE(library.GetLoadedEntry(static_cast<int32_t>(second->GetId())), nullptr);
    EXPECT_EQ(library.GetLoadedEntry(static_cast<int32_t>(second->GetId()))->GetRoot(), second);
    EXPECT_NE(library.GetLoadedEntry(static_cast<int32_t>(first->GetId())), nullptr);

    // An unsupported extension gives null and, as the check below shows, no message.
    EXPECT_EQ(m_scene->LoadSceneProp(Write(QStringLiteral("x.ply"), "ply"), 1.0f, false, 0, 1, 2, false, false, false),
              nullptr);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// A COLLADA prop that does not load says why once, whether the file fails
// before the loader has a scene or after it found no nodes in it.
TEST_F(SceneGraphLoadersTest, AColladaPropThatDoesNotLoadSaysSoOnce)
{
    ProductInfo::Instance().SetSupportAddress(QStringLiteral("help@example.org"));
    // Half of this file is no longer well-formed XML. The other two cases are well-formed: one has
    // no scene at all, the other has a scene without nodes.
    const QByteArray whole = SceneLoadersAccessoryDae("chair");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut-short.dae", whole.left(whole.size() / 2)},
        {"no-scene.dae", "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                         "version=\"1.4.1\"></COLLADA>\n"},
        {"no-nodes.dae", SceneLoadersDocument(SceneLoadersGeometry("junk", 5), "")},
    };
    const std::size_t children = m_scene->GetRoot()->GetChildCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        EXPECT_EQ(m_scene->LoadSceneProp(Write(QString::fromLatin1(c.name), c.bytes), 1.0f, false, 0, 1, 2, false,
                                         false, false),
                  nullptr);
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages().front().text,
                  QStringLiteral("Failed to load the COLLADA file. In order to solve this problem quickly, please "
                                 "send us the file at help@example.org"));
        // A failed load must leave no partly built node under the root.
        EXPECT_EQ(m_scene->GetRoot()->GetChildCount(), children);
    }
}

// A scene goes with its window, or a prop goes from the browser, while the
// document still lists what was loaded into it: the document must not keep
// a prop entry, an avatar or an avatar animation pointing into the deleted
// tree. The next scene, the exit and "Clear All Scene Props" read them.
TEST_F(SceneGraphLoadersTest, WhatTheDeletedTreeHeldLeavesTheDocument)
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    const QString chair = Write(QStringLiteral("chair.obj"), SceneLoadersObj());
    Transformer3D* removed = m_scene->LoadSceneProp(chair, 1.0f, false, 0, 1, 2, false, false, false);
    Transformer3D* kept = m_scene->LoadSceneProp(chair, 1.0f, false, 0, 1, 2, false, false, false);
    ASSERT_NE(removed, nullptr);
    ASSERT_NE(kept, nullptr);
    const auto keptId = static_cast<int32_t>(kept->GetId());

    // A prop removed on its own takes its entry along; the other stays.
    ASSERT_TRUE(m_scene->RemoveSceneObject(removed));
    EXPECT_EQ(library.GetScenePropFiles().size(), 1u);
    // The kept prop was loaded second, so its entry has moved up to index 0. An index past the end
    // gives 0.
    EXPECT_EQ(library.GetLoadedEntryId(0), keptId);
    EXPECT_EQ(library.GetLoadedEntryId(1), 0);

    // An avatar with a morph that moves its skin.
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.obj"), SceneLoadersObj())));
    // The target has the body's 4 vertices and 2 faces, with three corners moved from 100 to 150,
    // so it fits as a morph.
    ASSERT_TRUE(m_scene->ImportMorphTarget(Write(QStringLiteral("target.obj"),
                                                 "v 0 0 0\nv 150 0 0\nv 0 150 0\nv 0 0 150\nf 1 2 3\nf 1 3 4\n"),
                                           1.0f, 60, false, 0, 1, 2, false, false, false));
    ASSERT_EQ(motion.GetAnimationCount(), 1u);

    // This is the reverse of the order in TearDown: the scene goes first, while the library still
    // lists the prop, the avatar and the morph.
    m_scene.reset();
    EXPECT_TRUE(library.GetScenePropFiles().empty());
    EXPECT_EQ(library.GetLoadedEntryId(0), 0);
    EXPECT_FALSE(library.GetAvatar().IsLoaded());
    EXPECT_EQ(motion.GetAnimationCount(), 0u);
    // What reads the entries and the motion later finds nothing to free twice.
    library.DeleteLoadedEntries();
    // An animation left in the list would now be applied to a skin that went with the tree.
    motion.SetCurrentTime(AnimationController::kApplyEvery, 1.0f, 0.0f);
}

TEST_F(SceneGraphLoadersTest, MorphTargetPlaysOverItsFrameCount)
{
    ASSERT_TRUE(LoadAvatar(Write(QStringLiteral("body.obj"), SceneLoadersObj())));
    AnimationController& motion = Library::Instance().GetMotionController();
    // The file has 5 vertices against the avatar's 4, so vertices cannot be paired and the import
    // must add no animation.
    EXPECT_FALSE(m_scene->ImportMorphTarget(Write(QStringLiteral("wider.obj"), SceneLoadersObj(1)), 1.0f, 60, false,
                                            0, 1, 2, false, false, false));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages().front().text, QStringLiteral("Not compatible with the current Avatar."));
    EXPECT_EQ(motion.GetAnimationCount(), 0u);

    EXPECT_TRUE(m_scene->ImportMorphTarget(Write(QStringLiteral("target.obj"),
                                                 "v 0 0 0\nv 150 0 0\nv 0 150 0\nv 0 0 150\nf 1 2 3\nf 1 3 4\n"),
                                           1.0f, 60, false, 0, 1, 2, false, false, false));
    ASSERT_EQ(motion.GetAnimationCount(), 1u);
    auto* morph = dynamic_cast<DeformableBodyAnimation*>(motion.GetAnimation(0));
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->GetName(), QStringLiteral("Morph"));
    ASSERT_EQ(morph->GetFrameTimes().size(), 2u);
    // There are two key times and the last is 2.0, so the 60 frames passed in are counted at 30
    // per second: 60 / 30 = 2.
    EXPECT_FLOAT_EQ(morph->GetFrameTimes().back(), 2.0f);
}

TEST_F(SceneGraphLoadersTest, PointCachesNamedByAProjectAreNotReloaded)
{
    // The names cover mixed case and an extension that is not a point cache. Each file does exist,
    // so the silence is not due to a missing file, and "data" would hardly pass as real content if
    // it were read.
    for (const char* name : {"take.mdd", "take.PC2", "take.mc", "take.xyz"}) {
        SCOPED_TRACE(name);
        m_scene->LoadMotionByExtension(Write(QString::fromLatin1(name), "data"), 1.0f, 0, 1, 2, false, false, false,
                                       true, false, true);
        EXPECT_EQ(Library::Instance().GetMotionController().GetAnimationCount(), 0u);
        EXPECT_TRUE(m_messages.Messages().empty());
    }
}

}  // namespace
}  // namespace Tandrel
