#pragma once

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/Joint.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"

#include <array>
#include <memory>
#include <vector>

namespace Tandrel::Test {

// A triangle list shape over the given positions.
inline void FillAvatarTestShape(Shape& shape, const std::vector<vec3>& positions, const std::vector<uint32_t>& corners)
{
    std::vector<float> values;
    for (const vec3& p : positions)
        values.insert(values.end(), {p.x, p.y, p.z});
    shape.SetPositionSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(positions.size()), values.data())));
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(static_cast<uint32_t>(corners.size()));
    list.SetPositionIndexes(shape.GetPositionSource(), corners);
}

// A small standing avatar: the root "Avatar" holds the skin node
// "bodyShape_skin" and, as its last child, the skeleton pelvis -> spine ->
// neck (joints 0, 1, 2 at heights 1000, 1300 and 1500 mm). The skin is a
// strip of eight vertices at heights 900 to 1500, each weighted fully to
// its nearest joint. A body space of frames x samples scales the body by
// 1 + 0.1 frame in height and 1 + 0.2 sample in width.
class AvatarTestScene {
public:
    static constexpr float kJointHeights[3] = {1000.0f, 1300.0f, 1500.0f};

    AvatarTestScene()
    {
        root.AddChild(&skinNode);
        root.AddChild(&pelvis);
        pelvis.AddChild(&spine);
        spine.AddChild(&neck);
        pelvis.SetLocalMatrix(mat4::Translation(vec3(0, kJointHeights[0], 0)));
        spine.SetLocalMatrix(mat4::Translation(vec3(0, kJointHeights[1] - kJointHeights[0], 0)));
        neck.SetLocalMatrix(mat4::Translation(vec3(0, kJointHeights[2] - kJointHeights[1], 0)));
        root.UpdateWorldMatrix();

        FillAvatarTestShape(shape, RestPositions(1.0f, 1.0f), {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6});
        renderShape = std::make_unique<MatShape>(shape);
        skinNode.AttachObject(renderShape.get());
        skin.BindShape(shape);
        skin.GetJointSlots() = {&pelvis, &spine, &neck};
        skin.GetSkeletonRoots() = {&pelvis};
        for (Transformer3D* joint : skin.GetJointSlots()) {
            skin.GetJointNames().push_back(joint->GetName());
            skin.GetInverseBindMatrices().push_back(joint->GetWorldMatrix().Inverse());
        }
        skin.GetJointWeights().resize(8);
        for (uint32_t v = 0; v < 8; ++v) {
            JointWeight& weight = skin.GetJointWeights()[v];
            weight.m_count = 1;
            weight.m_jointIndexes = {v < 2 ? 0u : (v < 6 ? 1u : 2u)};
            weight.m_weights = {1.0f};
        }
        skinNode.AttachController(&skin);
    }

    ~AvatarTestScene()
    {
        skinNode.DetachController(&skin);
        skinNode.DetachObject(renderShape.get());
        spine.RemoveChild(&neck);
        pelvis.RemoveChild(&spine);
        root.RemoveChild(&pelvis);
        root.RemoveChild(&skinNode);
    }

    AvatarTestScene(const AvatarTestScene&) = delete;
    AvatarTestScene& operator=(const AvatarTestScene&) = delete;

    static std::vector<vec3> RestPositions(float height, float width)
    {
        std::vector<vec3> points;
        for (const float y : {900.0f, 1100.0f, 1300.0f, 1500.0f}) {
            points.emplace_back(-100.0f * width, y * height, 0.0f);
            points.emplace_back(100.0f * width, y * height, 0.0f);
        }
        return points;
    }

    // Sample (frame, sample) of the body space.
    static Body Sample(int frame, int sample)
    {
        const float height = 1.0f + 0.1f * static_cast<float>(frame);
        const float width = 1.0f + 0.2f * static_cast<float>(sample);
        Body body;
        body.name = QStringLiteral("sample %1 %2").arg(frame).arg(sample);
        const char* names[3] = {"pelvis", "spine", "neck"};
        for (int j = 0; j < 3; ++j)
            body.joints.push_back({QString::fromLatin1(names[j]), mat4::Translation(vec3(0, kJointHeights[j] * height, 0))});
        body.lengths = {950, 1100, 1500, 450, 90, 175, 300, 550, 550, 260, 260};
        for (float& length : body.lengths)
            length *= height;
        body.lengths[6] = 300.0f * width;
        body.widths.assign(Body::kWidthCount, 500.0f * width);
        body.widths[5] = 800.0f * width;
        body.points = RestPositions(height, width);
        return body;
    }

    // Loads the avatar into the given avatar object with a body space of
    // the given size; the segments follow the skin's joints, each measured
    // from its joint to the one above (the neck by the neck height).
    void Load(Avatar& avatar, int frames, int samples)
    {
        avatar.SetRoot(&root);
        avatar.SetSkeletonRoot(&root);
        avatar.GetRootJointIds().push_back(pelvis.GetId());
        avatar.UpdateBindSkeleton(nullptr, false);
        avatar.ChooseMainSkin({&skin});
        avatar.GetBodySpace().clear();
        for (int f = 0; f < frames; ++f) {
            avatar.GetBodySpace().emplace_back();
            for (int s = 0; s < samples; ++s)
                avatar.GetBodySpace().back().push_back(Sample(f, s));
        }
        avatar.GetBody() = Sample(0, 0);
        avatar.GetBodySegments().clear();
        avatar.BuildBodySegments(&skin);
        for (BodySegment& segment : avatar.GetBodySegments()) {
            const int joint = segment.name == QStringLiteral("pelvis") ? 0 : (segment.name == QStringLiteral("spine") ? 1 : 2);
            segment.jointIndex0 = joint;
            segment.jointIndex1 = joint < 2 ? joint + 1 : -1;
            segment.widthIndex = 4;
        }
        // The heights move every joint; the neck joint hangs off the spine.
        avatar.GetLengthRanges()[2].jointIndices = {0, 1, 2};
        avatar.GetLengthRanges()[6].jointIndices = {1};
    }

    Transformer3D root{QStringLiteral("Avatar")};
    Transformer3D skinNode{QStringLiteral("bodyShape_skin")};
    Joint pelvis{QStringLiteral("pelvis")};
    Joint spine{QStringLiteral("spine")};
    Joint neck{QStringLiteral("neck")};
    Shape shape;
    std::unique_ptr<MatShape> renderShape;
    SkinController skin;
};

}  // namespace Tandrel::Test
