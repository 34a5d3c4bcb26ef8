/*
 * Tests the avatar object and its skeleton work: choosing the main skin, gathering vertices into
 * body segments, display and friction settings, finding the skeleton root, and fitting or copying
 * poses between node trees. Some tests use the ready-made AvatarTestScene, others build small
 * trees of local nodes and an Avatar without a loaded model, so each test stands on its own state.
 * GL/glew.h comes first because it must precede other GL headers.
 */
#include <GL/glew.h>

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Core/AvatarTestScene.h"
#include "Avatar/Collada/Joint.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

using Test::AvatarTestScene;
using Test::FillAvatarTestShape;

// A skin whose shape has the given number of vertices (no triangles).
struct AvatarTestCountedSkin {
    // Places the vertices one unit apart along x. With fewer than three the shape is neither
    // filled nor bound, so a count of 0 gives a skin without any vertices.
    explicit AvatarTestCountedSkin(uint32_t vertices)
    {
        std::vector<vec3> points(vertices);
        for (uint32_t v = 0; v < vertices; ++v)
            points[v] = vec3(float(v), 0, 0);
        if (vertices >= 3) {
            FillAvatarTestShape(shape, points, {0, 1, 2});
            skin.BindShape(shape);
        }
    }
    // Declared before the skin, so the skin is destroyed while the shape it is bound to still
    // exists.
    Shape shape;
    SkinController skin;
};

TEST(AvatarMainSkin, MostVerticesWinsAndTheFirstOfEquals)
{
    Avatar avatar;
    AvatarTestCountedSkin first(1200);
    AvatarTestCountedSkin second(1200);
    AvatarTestCountedSkin small(300);
    AvatarTestCountedSkin empty(0);
    // The small skin leads the list to show that position alone does not win; of the two with 1200
    // vertices the earlier one is taken.
    avatar.ChooseMainSkin({&small.skin, &first.skin, &second.skin});
    EXPECT_EQ(avatar.GetMainSkin(), &first.skin);
    // Skins without vertices never become the main skin.
    avatar.ChooseMainSkin({&empty.skin});
    EXPECT_EQ(avatar.GetMainSkin(), &first.skin);
}

TEST(AvatarSegments, OnePerWeightedJointInJointOrder)
{
    // The skin keeps pointers into this vector, so it gets its full size here and must not grow
    // afterwards.
    std::vector<Joint> joints(6);
    Shape shape;
    FillAvatarTestShape(shape, std::vector<vec3>(6, vec3(1, 2, 3)), {0, 1, 2, 3, 4, 5});
    SkinController skin;
    ASSERT_TRUE(skin.BindShape(shape));
    for (int j = 0; j < 6; ++j) {
        joints[static_cast<std::size_t>(j)].SetName(QStringLiteral("j%1").arg(j));
        skin.GetJointSlots().push_back(&joints[static_cast<std::size_t>(j)]);
    }
    // Joint 3 is listed but weights nothing; vertex 0 names joint 5 twice.
    const std::vector<std::vector<std::pair<uint32_t, float>>> influences = {
        {{5, 0.25f}, {5, 0.75f}}, {{4, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}, {{2, 1.0f}}, {{1, 1.0f}}, {{0, 1.0f}}};
    for (const auto& vertex : influences) {
        JointWeight weight;
        // The count has to match the two lists filled below, which are read in parallel.
        weight.m_count = static_cast<int32_t>(vertex.size());
        for (const auto& [joint, w] : vertex) {
            weight.m_jointIndexes.push_back(joint);
            weight.m_weights.push_back(w);
        }
        skin.GetJointWeights().push_back(weight);
    }
    Avatar avatar;
    avatar.BuildBodySegments(&skin);
    const std::vector<BodySegment>& segments = avatar.GetBodySegments();
    ASSERT_EQ(segments.size(), 5u);
    // Joint 3 has no influence and so no segment, which shifts j4 and j5 to positions 3 and 4.
    const char* names[] = {"j0", "j1", "j2", "j4", "j5"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(segments[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(segments[i].jointIndex0, -1);
        EXPECT_EQ(segments[i].widthIndex, 0u);
    }
    // Vertices 2 and 5 are the ones that name joint 0, listed in ascending order.
    EXPECT_EQ(segments[0].vertexIndices, (std::vector<uint32_t>{2, 5}));
    // A vertex that names a joint twice is entered twice, with the weights 0.25 and 0.75 side by
    // side rather than added up.
    EXPECT_EQ(segments[4].vertexIndices, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(segments[4].vertexWeights, (std::vector<float>{0.25f, 0.75f}));
}

TEST(AvatarObject, BoxCentreDisplayModeAndSkinProperties)
{
    AvatarTestScene scene;
    Avatar avatar;
    // Starts away from zero to show that the call writes a zero centre when no avatar is loaded,
    // instead of leaving the argument alone.
    vec3 centre(1, 1, 1);
    avatar.GetBoundingBoxCenter(centre);
    EXPECT_EQ(centre, vec3());
    EXPECT_EQ(avatar.GetSkinOffset(), 0.0f);

    scene.Load(avatar, 2, 2);
    scene.skin.SetBoundingBox(vec3(0, 0, 0), vec3(100, 1800, 300));
    avatar.GetBoundingBoxCenter(centre);
    // The centre is the middle of the box on each axis, for example (0 + 1800) / 2 = 900 in
    // height.
    EXPECT_EQ(centre, vec3(50, 900, 150));

    // Mode 2 fills the polygons; 0 and 7 draw lines. The number 7 is also stored as given, without
    // being limited.
    for (const int mode : {0, 2, 7}) {
        avatar.SetDisplayMode(mode);
        EXPECT_EQ(avatar.GetDisplayMode(), mode);
        EXPECT_EQ(scene.renderShape->GetPolygonMode(), mode == 2 ? uint32_t(GL_FILL) : uint32_t(GL_LINE));
        EXPECT_FALSE(scene.renderShape->GetUseTextures());
    }

    // A negative offset is replaced by 3, while 0 is a valid offset and is kept.
    avatar.SetSkinOffset(-1.0f);
    EXPECT_EQ(avatar.GetSkinOffset(), 3.0f);
    avatar.SetSkinOffset(0.0f);
    EXPECT_EQ(avatar.GetSkinOffset(), 0.0f);
    avatar.SetStaticFriction(0.5f);
    // A negative friction does not stay: -2 ends up as 0.05.
    avatar.SetKineticFriction(-2.0f);
    EXPECT_EQ(avatar.GetStaticFriction(), 0.5f);
    EXPECT_EQ(avatar.GetKineticFriction(), 0.05f);

    EXPECT_EQ(avatar.FindSkinMatShape(), scene.renderShape.get());
    // The search wants the exact count, so 8 finds the scene's skin and 9 gives null.
    EXPECT_EQ(avatar.FindSkinMeshByVertexCount(8), &scene.skin);
    EXPECT_EQ(avatar.FindSkinMeshByVertexCount(9), nullptr);
    EXPECT_EQ(avatar.GetSkinMeshName(&scene.skin), scene.renderShape->GetName());

    avatar.SetXRay(true);
    EXPECT_TRUE(avatar.IsXRay());
    // The x-ray setting reaches the markers of the joints; the spine is looked at for switching
    // on, the neck for switching off.
    EXPECT_TRUE(scene.spine.GetShowMarker());
    avatar.SetXRay(false);
    EXPECT_FALSE(scene.neck.GetShowMarker());
}

TEST(AvatarSkeleton, SkeletonRootRootTestAndBindCopy)
{
    AvatarTestScene scene;
    Avatar avatar;
    EXPECT_FALSE(avatar.IsRoot(nullptr));
    avatar.SetSkeletonRoot(&scene.root);  // no avatar yet: nothing
    EXPECT_EQ(avatar.GetSkeletonRoot(), nullptr);

    scene.Load(avatar, 2, 2);
    EXPECT_FALSE(avatar.IsRoot(nullptr));
    EXPECT_TRUE(avatar.IsRoot(&scene.root));
    // The skeleton root is the first joint at or below the loaded root, here the pelvis.
    EXPECT_EQ(avatar.GetSkeletonRoot(), &scene.pelvis);
    avatar.SetSkeletonRoot(&scene.spine);
    EXPECT_EQ(avatar.GetSkeletonRoot(), &scene.spine);
    // A node without a joint below it is taken as the root itself.
    avatar.SetSkeletonRoot(&scene.skinNode);  // no joint below
    EXPECT_EQ(avatar.GetSkeletonRoot(), &scene.skinNode);

    // The bind copy keeps each node's id as its source.
    Transformer3D* bind = avatar.GetBindSkeleton();
    ASSERT_NE(bind, nullptr);
    ASSERT_EQ(bind->GetChildCount(), 2u);
    // The copies are nodes of their own, so the source id is what ties the second child back to
    // the pelvis.
    EXPECT_EQ(static_cast<Transformer3D*>(bind->GetChild(1))->GetSourceId(), scene.pelvis.GetId());
}

TEST(AvatarSkeleton, TransferPoseFitsAPoseToTheAvatarsBones)
{
    // bind: b0 -> b1; avatar: a0 -> a1 (longer bone); pose: p0 -> p1.
    Transformer3D b0, b1, a0, a1, p0, p1;
    b0.AddChild(&b1);
    a0.AddChild(&a1);
    p0.AddChild(&p1);
    b1.SetLocalMatrix(mat4::Translation(vec3(0, 100, 0)));
    a1.SetLocalMatrix(mat4::Translation(vec3(0, 120, 0)));
    mat4 bent = mat4::Identity();
    bent.SetRotation(0.5f, vec3(0, 0, 1));
    // The odd translation of 7, 7, 7 must not survive the transfer, since bone lengths come from
    // the avatar.
    bent.SetTranslation(vec3(7, 7, 7));
    p1.SetLocalMatrix(bent);
    // Brings the bind tree's world matrices up to date, which the chain case further down reads.
    b0.UpdateWorldMatrix();

    Avatar avatar;
    // Off every chain: the pose's rotation on the bind bone, at the avatar's
    // bone length.
    avatar.TransferPose(&b0, &a0, &p0, {}, {});
    // The product gives the rotation, and its translation is then overwritten with the avatar's
    // bone of 120 in place of the bind's 100.
    mat4 expected = bent.Multiply(b1.GetLocalMatrix());
    expected.SetTranslation(vec3(0, 120, 0));
    EXPECT_EQ(p1.GetLocalMatrix(), expected);

    // On a chain that ends at p1 and starts above p0: the end takes the bind
    // world frame; the chain's inner node the bind local matrix.
    p1.SetLocalMatrix(bent);
    avatar.TransferPose(&b0, &a0, &p0, {&p1}, {nullptr});
    EXPECT_EQ(p0.GetLocalMatrix(), b0.GetLocalMatrix());
    // The world matrix of b0 is the identity here, so this comes down to bent times a translation
    // by 100 along y.
    EXPECT_EQ(p1.GetLocalMatrix(), b0.GetWorldMatrix().Inverse().Multiply(bent).Multiply(b1.GetWorldMatrix()));

    // The nodes are local variables, so the links are undone before their destructors run and no
    // node still refers to another.
    b0.RemoveChild(&b1);
    a0.RemoveChild(&a1);
    p0.RemoveChild(&p1);
}

TEST(AvatarSkeleton, CopyPoseCopiesTheCommonChildrenAndReportsMismatch)
{
    // Target: a -> b with three children; source: a -> b with two.
    Transformer3D targetRoot;
    Transformer3D targetB;
    Transformer3D targetChildren[3];
    Transformer3D sourceRoot;
    Transformer3D sourceB;
    Transformer3D sourceChildren[2];
    targetRoot.AddChild(&targetB);
    sourceRoot.AddChild(&sourceB);
    for (Transformer3D& child : targetChildren)
        targetB.AddChild(&child);
    for (int i = 0; i < 2; ++i) {
        sourceB.AddChild(&sourceChildren[i]);
        // The children sit at x = 1 and x = 2, which would reveal a copy that mixes up their
        // order.
        sourceChildren[i].SetLocalMatrix(mat4::Translation(vec3(float(i + 1), 0, 0)));
    }
    sourceB.SetLocalMatrix(mat4::Translation(vec3(0, 5, 0)));

    Avatar avatar;
    std::vector<Transformer3D*> nodes;
    std::vector<mat4> matrices;
    bool mismatch = false;
    avatar.CopyPose(&targetRoot, &sourceRoot, nodes, matrices, false, mismatch);
    // The third target child has no partner in the source. That is reported through the flag but
    // does not stop the copy of the children both sides have.
    EXPECT_TRUE(mismatch);
    EXPECT_EQ(targetB.GetLocalMatrix(), sourceB.GetLocalMatrix());
    EXPECT_EQ(targetChildren[0].GetLocalMatrix(), sourceChildren[0].GetLocalMatrix());
    EXPECT_EQ(targetChildren[1].GetLocalMatrix(), sourceChildren[1].GetLocalMatrix());
    EXPECT_EQ(targetChildren[2].GetLocalMatrix(), mat4::Identity());

    // Recording collects instead of copying.
    mismatch = false;
    avatar.CopyPose(&targetRoot, &sourceRoot, nodes, matrices, true, mismatch);
    // Four entries fit the root, its child and the two children both trees share; the third target
    // child is not recorded.
    EXPECT_EQ(nodes.size(), 4u);
    EXPECT_EQ(matrices.size(), 4u);

    for (Transformer3D& child : targetChildren)
        targetB.RemoveChild(&child);
    for (Transformer3D& child : sourceChildren)
        sourceB.RemoveChild(&child);
    targetRoot.RemoveChild(&targetB);
    sourceRoot.RemoveChild(&sourceB);
}

}  // namespace
}  // namespace Tandrel
