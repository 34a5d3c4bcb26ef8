#include "Avatar/Pan.h"

#include "Avatar/Avatar.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace Tandrel;

namespace {

void PanPlacementExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

vec3 PanPlacementColumn(const mat4& m, int column)
{
    return {m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]};
}

void PanPlacementExpectMatrixNear(const mat4& actual, const mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-3f) << "element " << i;
}

// Two joints straight above each other at 1000 and 1400 mm.
class PanPlacementTest : public ::testing::Test {
protected:
    PanPlacementTest()
    {
        m_hip.SetName(QStringLiteral("Hip"));
        m_hip.SetLocalMatrix(mat4::Translation(vec3(0, 1000, 0)));
        m_hip.UpdateWorldMatrix();
        m_neck.SetName(QStringLiteral("Neck"));
        m_neck.SetLocalMatrix(mat4::Translation(vec3(0, 1400, 0)));
        m_neck.UpdateWorldMatrix();
        m_nodes = {{"Hip", &m_hip}, {"Neck", &m_neck}};
        m_pan.SetJointName(0, QStringLiteral("Hip"));
        m_pan.SetJointName(1, QStringLiteral("Neck"));
    }

    Transformer3D m_hip;
    Transformer3D m_neck;
    Pan::NodeMap m_nodes;
    Pan m_pan;
};

TEST_F(PanPlacementTest, ResetHangsTheBoardBetweenItsJoints)
{
    m_pan.AttachToJoints(true, m_nodes);
    EXPECT_FLOAT_EQ(m_pan.GetHeight(), 400.0f);
    PanPlacementExpectNear(m_pan.GetPosition(), vec3(0, 1200, 0));
    // The axis runs up; a reference axis along it falls back to x.
    PanPlacementExpectNear(PanPlacementColumn(m_pan.GetLocalMatrix(), 0), vec3(1, 0, 0));
    PanPlacementExpectNear(PanPlacementColumn(m_pan.GetLocalMatrix(), 1), vec3(0, 1, 0));
    PanPlacementExpectNear(PanPlacementColumn(m_pan.GetLocalMatrix(), 2), vec3(0, 0, 1));
    EXPECT_EQ(m_pan.GetOffsetMatrix(), mat4());
    EXPECT_EQ(m_pan.GetJoint(0), &m_hip);
}

TEST_F(PanPlacementTest, AnchorFrameIsOrthonormalWithTheMidpointAsOrigin)
{
    m_pan.SetAnchorFrame(vec3(0, 0, 0), vec3(300, 400, 0), vec3(0, 0, 1));
    const mat4& anchor = m_pan.GetAnchorFrame();
    const vec3 x = PanPlacementColumn(anchor, 0);
    const vec3 y = PanPlacementColumn(anchor, 1);
    const vec3 z = PanPlacementColumn(anchor, 2);
    PanPlacementExpectNear(y, vec3(0.6f, 0.8f, 0));
    PanPlacementExpectNear(x, Cross(y, vec3(0, 0, 1)).Normalized());
    PanPlacementExpectNear(z, Cross(x, y));
    PanPlacementExpectNear(anchor.GetTranslation(), vec3(150, 200, 0));
    // Coinciding joints: every axis falls back to x.
    m_pan.SetAnchorFrame(vec3(5, 5, 5), vec3(5, 5, 5), vec3(0, 1, 0));
    PanPlacementExpectNear(PanPlacementColumn(m_pan.GetAnchorFrame(), 1), vec3(1, 0, 0));
}

TEST_F(PanPlacementTest, AttachingWithoutUsableJointsKeepsOrDropsTheAnchor)
{
    const mat4 placed = mat4::Translation(vec3(7, 8, 9));
    struct Case {
        const char* name;
        const char* joint0;
        const char* joint1;
        bool identityAnchor;
    };
    const Case cases[] = {
        {"equal names", "Hip", "Hip", false},
        {"a missing joint", "Hip", "Knee", false},
        {"an empty name", "", "Neck", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pan pan;
        pan.SetAnchorFrame(vec3(0, 0, 0), vec3(0, 0, 100), vec3(0, 1, 0));
        const mat4 anchor = pan.GetAnchorFrame();
        pan.SetLocalMatrix(placed);
        pan.SetHeight(123.0f);
        pan.SetJointName(0, QString::fromLatin1(c.joint0));
        pan.SetJointName(1, QString::fromLatin1(c.joint1));
        pan.AttachToJoints(true, m_nodes);
        EXPECT_EQ(pan.GetLocalMatrix(), placed);
        EXPECT_EQ(pan.GetHeight(), 123.0f);
        EXPECT_EQ(pan.GetAnchorFrame(), c.identityAnchor ? mat4() : anchor);
    }
}

TEST_F(PanPlacementTest, AMovedAndTurnedBoardKeepsItsPlaceWhenReattached)
{
    m_pan.AttachToJoints(true, m_nodes);
    m_pan.Translate(vec3(10, 20, 30));
    m_pan.Rotate(vec3(0, 1, 0), std::numbers::pi_v<float> / 2.0f, vec3(500, 500, 500));
    // The turn is about the board's own origin, whatever pivot comes.
    PanPlacementExpectNear(m_pan.GetPosition(), vec3(10, 1220, 30));
    PanPlacementExpectNear(PanPlacementColumn(m_pan.GetLocalMatrix(), 0), vec3(0, 0, -1));
    const mat4 moved = m_pan.GetLocalMatrix();
    PanPlacementExpectMatrixNear(m_pan.GetAnchorFrame() * m_pan.GetOffsetMatrix(), moved);

    m_pan.AttachToJoints(false, m_nodes);
    PanPlacementExpectMatrixNear(m_pan.GetLocalMatrix(), moved);
    EXPECT_FLOAT_EQ(m_pan.GetHeight(), 400.0f);

    // The joints move: the board follows them with its offset.
    m_neck.SetLocalMatrix(mat4::Translation(vec3(0, 1600, 0)));
    m_neck.UpdateWorldMatrix();
    m_pan.AttachToJoints(false, m_nodes);
    PanPlacementExpectNear(m_pan.GetPosition(), vec3(10, 1320, 30));
    EXPECT_FLOAT_EQ(m_pan.GetHeight(), 400.0f);
    m_pan.AttachToJoints(true, m_nodes);
    EXPECT_FLOAT_EQ(m_pan.GetHeight(), 600.0f);
    PanPlacementExpectNear(m_pan.GetPosition(), vec3(0, 1300, 0));
}

TEST(PanPlacement, BoundingRadiusIsTheLargestHalfExtent)
{
    Pan pan;
    EXPECT_FLOAT_EQ(pan.GetBoundingRadius(), 500.0f);
    pan.SetHeight(60.0f);
    pan.SetRadiusY(70.0f);
    EXPECT_FLOAT_EQ(pan.GetBoundingRadius(), 70.0f);
}

TEST(PanPlacement, RemovalTakesEverySelectedBoardOfTheDocument)
{
    Library& library = Library::Instance();
    auto a = std::make_unique<Pan>();
    auto b = std::make_unique<Pan>();
    auto c = std::make_unique<Pan>();
    for (Pan* pan : {a.get(), b.get(), c.get()})
        library.GetPans().push_back(pan);
    a->Select();
    c->Select();
    std::vector<Element*> out{b.get()};
    b->CollectSelectedForRemoval(out);
    EXPECT_EQ(out, (std::vector<Element*>{a.get(), c.get()}));
    for (Pan* pan : {a.get(), b.get(), c.get()})
        std::erase(library.GetPans(), pan);
}

}  // namespace

namespace {

TEST(PanPlacement, JointNameSettersHangTheBoardOnTheAvatarsJoints)
{
    Avatar& avatar = Library::Instance().GetAvatar();
    ASSERT_EQ(avatar.GetRoot(), nullptr);
    Transformer3D root;
    root.SetName(QStringLiteral("Avatar"));
    Transformer3D knee;
    knee.Initialize(kElementTypeJoint, QStringLiteral("Knee"), mat4::Translation(vec3(0, 500, 0)));
    Transformer3D hip;
    hip.Initialize(kElementTypeJoint, QStringLiteral("Hip"), mat4::Translation(vec3(0, 900, 0)));
    root.AddChild(&knee);
    root.AddChild(&hip);
    root.UpdateWorldMatrix();
    avatar.SetRoot(&root);

    EXPECT_EQ(Pan::ListJointNames(), (QStringList{QStringLiteral("Hip"), QStringLiteral("Knee")}));
    Pan pan;
    pan.SetOffsetMatrix(mat4::Translation(vec3(1, 2, 3)));
    pan.SetJointName0(QStringLiteral("Knee"));
    EXPECT_EQ(pan.GetJointName0(), QStringLiteral("Knee"));
    pan.SetJointName1(QStringLiteral("Hip"));
    EXPECT_EQ(pan.GetJointName1(), QStringLiteral("Hip"));
    EXPECT_EQ(pan.GetOffsetMatrix(), mat4());
    EXPECT_FLOAT_EQ(pan.GetHeight(), 400.0f);
    PanPlacementExpectNear(pan.GetPosition(), vec3(0, 700, 0));

    avatar.SetRoot(nullptr);
    root.GetChildren().clear();
}

}  // namespace
