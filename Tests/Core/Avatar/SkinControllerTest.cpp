#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"
#include "Avatar/Collada/Joint.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Cloth/Solver/Mesh.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <cfloat>
#include <gtest/gtest.h>
#include <omp.h>
#include <span>
#include <vector>

namespace Tandrel {
namespace {

using Test::FillAvatarTestShape;

void ExpectSkinTestNear(const vec3& actual, const vec3& expected)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << axis;
}

// One triangle in the z = 0 plane, normal +z.
const std::vector<vec3> kSkinTestTriangle = {vec3(0, 0, 0), vec3(100, 0, 0), vec3(0, 100, 0)};

// A skin of one triangle whose three vertices all sit at the point, each
// weighted to the two joints with the given weights.
struct SkinTestTwoJoints {
    SkinTestTwoJoints(const vec3& point, float weightA, float weightB)
    {
        FillAvatarTestShape(shape, {point, point, point}, {0, 1, 2});
        EXPECT_TRUE(skin.BindShape(shape));
        skin.GetJointSlots() = {&a, &b};
        skin.GetInverseBindMatrices() = {mat4::Identity(), mat4::Identity()};
        skin.GetJointWeights().resize(3);
        for (JointWeight& weight : skin.GetJointWeights()) {
            weight.m_count = 2;
            weight.m_jointIndexes = {0, 1};
            weight.m_weights = {weightA, weightB};
        }
    }
    Joint a{QStringLiteral("a")};
    Joint b{QStringLiteral("b")};
    Shape shape;
    SkinController skin;
};

TEST(SkinControllerSkinning, WeightsAreBlendedUnnormalised)
{
    struct Case {
        float weightA, weightB;
        vec3 expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, vec3(50, 20, 0)},  // opposite moves cancel
        {0.4f, 0.4f, vec3(40, 16, 0)},  // 0.8 in all: 20 % towards the origin
        {1.0f, 0.0f, vec3(60, 20, 0)},
    };
    for (const Case& c : cases) {
        SkinTestTwoJoints scene(vec3(50, 20, 0), c.weightA, c.weightB);
        scene.a.SetLocalMatrix(mat4::Translation(vec3(10, 0, 0)));
        scene.b.SetLocalMatrix(mat4::Translation(vec3(-10, 0, 0)));
        scene.a.UpdateWorldMatrix();
        scene.b.UpdateWorldMatrix();
        scene.skin.ForceUpdateSkin();
        EXPECT_EQ(scene.skin.GetPositions()[0], c.expected) << c.weightA << " " << c.weightB;
        // The render shape shows the skinned positions.
        EXPECT_EQ(scene.shape.GetPositions()[2], c.expected);
    }
}

TEST(SkinControllerSkinning, RigidNodeCarriesEveryVertexAndTheBox)
{
    Transformer3D node(QStringLiteral("prop"));
    Shape shape;
    FillAvatarTestShape(shape, {vec3(5, 1, 2), vec3(100, 0, 0), vec3(0, 100, 7)}, {0, 1, 2});
    MatShape renderShape(shape);
    renderShape.SetName(QStringLiteral("prop_Shape"));
    node.AttachObject(&renderShape);
    SkinController skin;
    skin.BindRigidShape(renderShape);
    ASSERT_TRUE(skin.IsValid());
    EXPECT_EQ(skin.GetName(), QStringLiteral("prop_Shape"));
    // The first vertex holds the smallest x.
    EXPECT_EQ(skin.GetBoundingBoxMin(), vec3(0, 0, 0));
    EXPECT_EQ(skin.GetBoundingBoxMax(), vec3(100, 100, 7));

    // A still node needs nothing once its changes were taken.
    skin.ResetJointChangeFlags();
    skin.ClearPendingUpdate();
    EXPECT_FALSE(skin.NeedsUpdate());

    node.SetLocalMatrix(mat4::Translation(vec3(0, 100, 0)));
    EXPECT_TRUE(skin.NeedsUpdate());
    EXPECT_TRUE(skin.Step(0.0f, nullptr));
    const std::vector<vec3> moved = {vec3(5, 101, 2), vec3(100, 100, 0), vec3(0, 200, 7)};
    for (std::size_t v = 0; v < moved.size(); ++v) {
        EXPECT_EQ(skin.GetPositions()[v], moved[v]);
        EXPECT_EQ(shape.GetPositions()[v], moved[v]);
    }
    EXPECT_EQ(skin.GetBoundingBoxMin(), vec3(0, 100, 0));
    EXPECT_EQ(skin.GetBoundingBoxMax(), vec3(100, 200, 7));

    // Switched off, a skin does not follow.
    skin.SetActive(false);
    node.SetLocalMatrix(mat4::Identity());
    EXPECT_FALSE(skin.Step(0.0f, nullptr));
    EXPECT_EQ(skin.GetPositions()[0], moved[0]);
    node.DetachObject(&renderShape);
}

TEST(SkinControllerSkinning, UnboundSkinNeitherStepsNorBindsLines)
{
    Shape shape;
    const float points[] = {0, 0, 0, 1, 0, 0};
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 2, points)));
    IndexedMesh& lines = shape.AddMesh(IndexedMesh::kLines);
    lines.SetIndexCount(2);
    lines.SetPositionIndexes(shape.GetPositionSource(), std::vector<uint32_t>{0, 1});
    SkinController skin;
    EXPECT_FALSE(skin.BindShape(shape));
    EXPECT_FALSE(skin.IsValid());
    EXPECT_FALSE(skin.Step(0.0f, nullptr));
}

// A skinned body's normals are the mesh's rule (area-weighted vertex
// normals, unit face normals) for the positions the joints give, on a team
// as on one thread; bound again to other triangles, the skin's normals
// follow those, not the triangles around each vertex it had before.
TEST(SkinControllerSkinning, NormalsFollowTheSkinnedShapeAndARebind)
{
    // A 3 x 3 grid of uneven cells, lifted at one corner so the vertex
    // normals differ from any single face's; and the same vertices cut
    // along the other diagonals.
    const std::vector<vec3> grid = {vec3(0, 0, 0),     vec3(40, 0, 5),   vec3(100, 0, 0),
                                    vec3(0, 30, 0),    vec3(45, 35, 20), vec3(100, 30, 10),
                                    vec3(0, 100, 30),  vec3(35, 100, 0), vec3(100, 100, 60)};
    const std::vector<std::vector<uint32_t>> cuts = {
        {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7},
        {0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4, 3, 4, 6, 4, 7, 6, 4, 5, 7, 5, 8, 7},
    };
    Joint joint{QStringLiteral("hip")};
    mat4 pose = mat4::Translation(vec3(7, -3, 11));
    pose.SetRotation(0.4f, vec3(1, 0, 0));
    joint.SetLocalMatrix(pose);
    joint.UpdateWorldMatrix();
    const int previousTeam = omp_get_max_threads();
    omp_set_num_threads(3);
    SkinController skin;
    for (const std::vector<uint32_t>& corners : cuts) {
        SCOPED_TRACE(corners[2]);
        Shape shape;
        FillAvatarTestShape(shape, grid, corners);
        ASSERT_TRUE(skin.BindShape(shape));
        skin.GetJointSlots() = {&joint};
        skin.GetInverseBindMatrices() = {mat4::Identity()};
        skin.GetJointWeights().assign(grid.size(), JointWeight());
        for (JointWeight& weight : skin.GetJointWeights()) {
            weight.m_count = 1;
            weight.m_jointIndexes = {0};
            weight.m_weights = {1.0f};
        }
        skin.ForceUpdateSkin();

        const std::span<const vec3> skinned = skin.GetPositions();
        ASSERT_EQ(skinned.size(), grid.size());
        std::vector<float> coordinates;
        for (const vec3& p : skinned)
            coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
        Mesh rule;
        ASSERT_TRUE(rule.Init(static_cast<uint32_t>(skinned.size()), coordinates, 3, corners));
        rule.AllocateNormals();
        for (std::size_t v = 0; v < grid.size(); ++v) {
            EXPECT_EQ(skin.GetVertexNormals()[v], rule.GetVertexNormals()[v]) << v;
            EXPECT_EQ(shape.GetNormals()[v], rule.GetVertexNormals()[v]) << v;
        }
        for (std::size_t t = 0; t < corners.size() / 3; ++t)
            EXPECT_EQ(skin.GetFaceNormals()[t], rule.GetFaceNormals()[t]) << t;
    }
    omp_set_num_threads(previousTeam);
}

TEST(SkinControllerProjection, WeightsAndSignedDistance)
{
    Shape shape;
    FillAvatarTestShape(shape, kSkinTestTriangle, {0, 1, 2});
    SkinController skin;
    ASSERT_TRUE(skin.BindShape(shape));
    float uv[2] = {-1.0f, -1.0f};
    EXPECT_EQ(skin.ProjectOntoTriangle(0, vec3(100, 0, 0), uv), 0.0f);
    EXPECT_FLOAT_EQ(uv[0], 1.0f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    EXPECT_FLOAT_EQ(skin.ProjectOntoTriangle(0, vec3(20, 30, 5), uv), 5.0f);
    EXPECT_FLOAT_EQ(uv[0], 0.2f);
    EXPECT_FLOAT_EQ(uv[1], 0.3f);
    EXPECT_FLOAT_EQ(skin.ProjectOntoTriangle(0, vec3(20, 30, -4), uv), -4.0f);

    Shape flat;
    FillAvatarTestShape(flat, {vec3(0, 0, 0), vec3(100, 0, 0), vec3(200, 0, 0)}, {0, 1, 2});
    SkinController degenerate;
    ASSERT_TRUE(degenerate.BindShape(flat));
    uv[0] = uv[1] = 7.0f;
    EXPECT_EQ(degenerate.ProjectOntoTriangle(0, vec3(1, 1, 1), uv), FLT_MAX);
    EXPECT_EQ(uv[0], 7.0f);
}

// The document's avatar with a body skin of one triangle under
// "bodyShape_skin" and an ankle joint at (0, 0, 500); the accessory is a
// triangle skin whose map file the test writes.
class SkinControllerAccessoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        root.AddChild(&bodyNode);
        root.AddChild(&ankle);
        ankle.SetLocalMatrix(mat4::Translation(vec3(0, 0, 500)));
        root.UpdateWorldMatrix();
        FillAvatarTestShape(bodyShape, kSkinTestTriangle, {0, 1, 2});
        ASSERT_TRUE(body.BindShape(bodyShape));
        bodyNode.AttachController(&body);
        Library::Instance().GetAvatar().SetRoot(&root);

        FillAvatarTestShape(shoeShape, {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0)}, {0, 1, 2});
        ASSERT_TRUE(shoe.BindShape(shoeShape));
        shoe.SetAccessoryMode(true);
        shoe.SetFollowedNodeId(ankle.GetId());
        shoe.GetLocalPositions() = {vec3(1, 2, 3), vec3(1, 2, 3), vec3(1, 2, 3)};
    }

    void TearDown() override
    {
        Library::Instance().GetAvatar().SetRoot(nullptr);
        bodyNode.DetachController(&body);
        root.RemoveChild(&ankle);
        root.RemoveChild(&bodyNode);
    }

    QString WriteMap(const QByteArray& text)
    {
        const QString path = m_folder.filePath(QStringLiteral("shoe.acc"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return m_folder.filePath(QStringLiteral("shoe.dae"));
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_messages;
    Transformer3D root{QStringLiteral("Avatar")};
    Transformer3D bodyNode{QStringLiteral("bodyShape_skin")};
    Joint ankle{QStringLiteral("j_r_ankle")};
    Shape bodyShape;
    SkinController body;
    Shape shoeShape;
    SkinController shoe;
};

TEST_F(SkinControllerAccessoryTest, CloseVerticesStickToTheBodyFarOnesFollowTheAnkle)
{
    ASSERT_TRUE(shoe.LoadAccessoryMap(WriteMap("VertexCount: 3|^^|\nbodyShape_skin 0 0.2 0.3 10|^^|"
                                               "bodyShape_skin 0 0.5 0.5 10.5|^^|bodyShape_skin 0 0 0 -2|^^|")));
    ASSERT_EQ(shoe.GetAccessoryEntries().size(), 3u);
    EXPECT_EQ(shoe.GetAccessoryEntries()[0].skinId, body.GetId());
    shoe.ForceUpdateSkin();
    ExpectSkinTestNear(shoe.GetPositions()[0], vec3(20, 30, 10));
    EXPECT_EQ(shoe.GetPositions()[1], vec3(1, 2, 503));
    EXPECT_EQ(shoe.GetPositions()[2], vec3(0, 0, -2));

    // The body moves: the sticking vertices go with its surface.
    body.GetRestPositions() = {vec3(0, 0, 50), vec3(100, 0, 50), vec3(0, 100, 50)};
    body.GetJointSlots() = {&bodyNode};
    body.GetInverseBindMatrices() = {mat4::Identity()};
    body.GetJointWeights().assign(3, JointWeight());
    for (JointWeight& weight : body.GetJointWeights()) {
        weight.m_count = 1;
        weight.m_jointIndexes = {0};
        weight.m_weights = {1.0f};
    }
    body.ForceUpdateSkin();
    shoe.UpdateSkin(false);
    ExpectSkinTestNear(shoe.GetPositions()[0], vec3(20, 30, 60));
}

TEST_F(SkinControllerAccessoryTest, MapFilesThatDoNotFitAreRefused)
{
    struct Case {
        const char* text;
        bool loaded;
        std::size_t entries;
        const char* message;
    };
    const std::string longName(2048, 'n');
    const std::string longRecord = "VertexCount: 3\n" + longName + " 0 0 0 0|^^|";
    const Case cases[] = {
        // Records of unknown nodes are skipped, so the map no longer fits.
        {"VertexCount: 3\nbodyShape_skin 0 0 0 0|^^|elsewhere 0 0 0 0|^^|bodyShape_skin 0 0 0 0|^^|", false, 0,
         "The ACC file does not fit the accessory."},
        {"VertexCount: 3\nbodyShape_skin 0 0 0 0|^^|bodyShape_skin 1 0 0 0|^^|bodyShape_skin 0 0 0 0|^^|", false, 1,
         nullptr},
        {longRecord.c_str(), false, 0, "The ACC file does not fit the accessory."},
        {"VertexCount: 3\nbodyShape_skin x 0 0 0|^^|", false, 0, "The ACC file does not fit the accessory."},
        {"VertexCount: 0\n", false, 0, "The ACC file does not fit the accessory."},
        {"garbage", false, 0, "The ACC file does not fit the accessory."},
    };
    for (const Case& c : cases) {
        SkinController fresh;
        ASSERT_TRUE(fresh.BindShape(shoeShape));
        m_messages.Clear();
        EXPECT_EQ(fresh.LoadAccessoryMap(WriteMap(c.text)), c.loaded) << c.text;
        EXPECT_EQ(fresh.GetAccessoryEntries().size(), c.entries) << c.text;
        if (c.message == nullptr) {
            EXPECT_TRUE(m_messages.Messages().empty()) << c.text;
        } else {
            ASSERT_EQ(m_messages.Messages().size(), 1u) << c.text;
            EXPECT_EQ(m_messages.Messages()[0].text, QString::fromLatin1(c.message));
        }
    }
}

TEST_F(SkinControllerAccessoryTest, TwoRecordsWithoutAMeshGiveTwoEntriesAndAMissingFileIsReported)
{
    SkinController unbound;
    ASSERT_TRUE(unbound.LoadAccessoryMap(WriteMap("VertexCount: 2|^^|bodyShape_skin 0 0.1 0.2 1|^^|"
                                                  "bodyShape_skin 0 0.3 0.4 2|^^|")));
    ASSERT_EQ(unbound.GetAccessoryEntries().size(), 2u);
    EXPECT_EQ(unbound.GetAccessoryEntries()[1].coordinates, vec3(0.3f, 0.4f, 2.0f));
    EXPECT_EQ(unbound.GetAccessoryEntries()[1].name, QStringLiteral("bodyShape_skin"));

    EXPECT_FALSE(unbound.LoadAccessoryMap(m_folder.filePath(QStringLiteral("none.DAE"))));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, QStringLiteral("ACC file not found."));
}

}  // namespace
}  // namespace Tandrel
