#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Transformer3D.h"
#include "Mannequin/MannequinAvatar.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

QString MannequinSizingFile(const char* name)
{
    return GetApplicationDirPath() + QStringLiteral("Model/Avatar/") + QString::fromLatin1(name);
}

// The shipped mannequin loaded as the avatar with its shipped size file.
struct MannequinSizingLoad {
    MannequinSizingLoad()
        : mannequin(MannequinSizingFile("mannequin.dae"))
    {
        if (mannequin.IsLoaded())
            sizeLoaded = mannequin.GetAvatar().LoadSizeFile(MannequinSizingFile("mannequin.avs"), false);
    }
    Transformer3D* Joint(const char* name) const
    {
        for (Transformer3D* joint : mannequin.GetSkin()->GetJointSlots()) {
            if (joint->GetName() == QLatin1String(name))
                return joint;
        }
        return nullptr;
    }
    Test::RecordingMessageSink sink;
    Mannequin::MannequinAvatar mannequin;
    bool sizeLoaded = false;
};

float MannequinSizingTop(const SkinController& skin)
{
    float top = -1e9f;
    for (const vec3& p : skin.GetPositions())
        top = std::max(top, p.y);
    return top;
}

TEST(MannequinSizing, ShippedSizeFileLoadsQuietlyAndFitsTheSkin)
{
    MannequinSizingLoad load;
    ASSERT_TRUE(load.mannequin.IsLoaded());
    ASSERT_TRUE(load.sizeLoaded);
    EXPECT_TRUE(load.sink.Messages().empty());
    const Avatar& avatar = load.mannequin.GetAvatar();
    const SkinController& skin = *load.mannequin.GetSkin();
    ASSERT_EQ(avatar.GetBodySpace().size(), 3u);
    EXPECT_TRUE(avatar.IsBodySpaceDataValid(avatar.GetBodySpace()));
    EXPECT_EQ(avatar.GetBodySpace()[1][1], avatar.GetBody());

    // One segment per weighted joint in joint order, each measured between
    // two real joints, holding every vertex's whole weight.
    std::vector<float> total(skin.GetVertexCount(), 0.0f);
    int32_t previous = -1;
    for (const BodySegment& segment : avatar.GetBodySegments()) {
        EXPECT_GT(segment.jointIndex0, previous) << segment.name.toStdString();
        previous = segment.jointIndex0;
        EXPECT_GE(segment.jointIndex1, 0) << segment.name.toStdString();
        EXPECT_EQ(skin.GetJointNames()[static_cast<std::size_t>(segment.jointIndex0)], segment.name);
        for (std::size_t k = 0; k < segment.vertexIndices.size(); ++k)
            total[segment.vertexIndices[k]] += segment.vertexWeights[k];
    }
    for (const float sum : total)
        ASSERT_EQ(sum, 1.0f);
}

TEST(MannequinSizing, ResizedTallerKeepsThePoseAndTheSkinFollowsAndCollides)
{
    MannequinSizingLoad load;
    ASSERT_TRUE(load.sizeLoaded);
    Avatar& avatar = load.mannequin.GetAvatar();
    SkinController& skin = *load.mannequin.GetSkin();
    Transformer3D* pelvis = load.Joint("j_c_pelvis");
    Transformer3D* arm = load.Joint("j_l_uparm");
    Transformer3D* neck = load.Joint("j_c_neckB");
    ASSERT_TRUE(pelvis != nullptr && arm != nullptr && neck != nullptr);

    // Unchanged measurements give back the shipped skin, to within the
    // blend of the neighbouring samples: a segment's frame is looked up in
    // the thinnest sample, whose bones differ a little.
    const std::vector<vec3> shipped = skin.GetRestPositions();
    ASSERT_TRUE(avatar.ApplySize());
    float worst = 0.0f;
    for (std::size_t v = 0; v < shipped.size(); ++v)
        worst = std::max(worst, Distance(skin.GetRestPositions()[v], shipped[v]));
    EXPECT_LT(worst, 3.0f);
    const float neckBefore = neck->GetWorldMatrix().GetTranslation().y;
    const float topBefore = MannequinSizingTop(skin);

    // The pose: the pelvis turned and moved off its bind place, an arm raised.
    const vec3 displacement(30.0f, 15.0f, -40.0f);
    const vec3 pelvisBind = pelvis->GetLocalMatrix().GetTranslation();
    mat4 pelvisPose = pelvis->GetLocalMatrix();
    pelvisPose.SetRotation(0.4f, vec3(0, 1, 0));
    pelvisPose.SetTranslation(pelvisBind + displacement);
    pelvis->SetLocalMatrix(pelvisPose);
    mat4 armPose = arm->GetLocalMatrix();
    armPose.SetRotation(0.9f, vec3(0, 0, 1));
    arm->SetLocalMatrix(armPose);
    load.mannequin.GetRoot()->UpdateWorldMatrix();
    std::vector<mat4> posed;
    for (const Transformer3D* joint : skin.GetJointSlots())
        posed.push_back(joint->GetLocalMatrix());

    std::vector<float> values;
    avatar.GetBodyMeasurements(&avatar.GetBody(), values);
    values[0] += 60.0f;  // neck height
    ASSERT_TRUE(avatar.ApplyMeasurementValues(values));
    EXPECT_TRUE(load.sink.Messages().empty());

    for (std::size_t j = 0; j < posed.size(); ++j) {
        const mat4& now = skin.GetJointSlots()[j]->GetLocalMatrix();
        for (const int e : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            ASSERT_NEAR(now[e], posed[j][e], 1e-4f) << skin.GetJointNames()[j].toStdString() << " " << e;
    }
    // The pelvis keeps its move off its resized bind place.
    const vec3 newBind = avatar.GetBody().joints.front().matrix.GetTranslation();
    EXPECT_LT(Distance(pelvis->GetLocalMatrix().GetTranslation() - newBind, displacement), 0.05f);

    // Taller: the neck and the top of the skinned head rise by about the
    // change of the neck height.
    EXPECT_NEAR(neck->GetWorldMatrix().GetTranslation().y - displacement.y - neckBefore, 60.0f, 6.0f);
    EXPECT_NEAR(MannequinSizingTop(skin) - displacement.y - topBefore, 60.0f, 10.0f);

    // The cloth collides with the resized skin: its offset surface lies on
    // the new positions, and a point driven through the chest is caught.
    skin.PrepareCollision(true);
    const auto positions = skin.GetPositions();
    const auto offsets = skin.GetOffsetPositions();
    ASSERT_EQ(offsets.size(), positions.size());
    for (std::size_t v = 0; v < positions.size(); v += 101)
        ASSERT_NEAR(Distance(offsets[v], positions[v]), skin.GetSkinOffset(), 0.01f) << v;
    const auto corners = skin.GetTriangleIndices();
    const float chestHeight = load.Joint("j_c_spineC")->GetWorldMatrix().GetTranslation().y;
    // A side-facing triangle of the chest (any surface triangle would do:
    // the test is the triangle's own).
    std::uint32_t front = skin.GetTriangleCount();
    float nearest = 1e9f;
    for (std::uint32_t k = 0; k < skin.GetTriangleCount(); ++k) {
        const float off = std::fabs(positions[corners[3 * k]].y - chestHeight);
        if (off < nearest && std::fabs(skin.GetFaceNormals()[k].y) < 0.5f) {
            nearest = off;
            front = k;
        }
    }
    ASSERT_LT(front, skin.GetTriangleCount());
    const vec3 centre =
        (offsets[corners[3 * front]] + offsets[corners[3 * front + 1]] + offsets[corners[3 * front + 2]]) / 3.0f;
    const vec3 normal = skin.GetFaceNormals()[front];
    float s = 0.0f;
    float t = 0.0f;
    float time = 0.0f;
    EXPECT_TRUE(skin.TestVertexTriangle(front, centre - normal * 1.0f, centre + normal * 20.0f, false, 1.0f, s, t, time));
    EXPECT_FALSE(skin.TestVertexTriangle(front, centre + normal * 30.0f, centre + normal * 40.0f, false, 1.0f, s, t, time));
}

}  // namespace
}  // namespace Tandrel
