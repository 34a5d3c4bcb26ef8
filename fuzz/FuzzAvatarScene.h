/*
 * Builds a tiny avatar in memory: a joint chain, a skinned strip bound to it and a shoe that
 * follows the last joint. The constructor links the members by address and the destructor takes
 * those links apart, so the scene must outlive whatever uses its nodes. Loading then gives an
 * avatar the skeleton, the main skin and a grid of body samples. The bind pose, the grid and the
 * current body come from the same base heights, so the first sample matches the skin as built.
 */
#pragma once

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/Joint.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"

#include <memory>
#include <vector>

namespace Tandrel::Fuzz {

// The small avatar the avatar files are read against: a skin strip of eight
// vertices under "bodyShape_skin" on the joints pelvis -> spine -> ankle,
// with a 2 x 2 body space that scales it, and a one-triangle shoe whose
// map the accessory reader fills.
class FuzzAvatarScene {
public:
    FuzzAvatarScene()
    {
        root.AddChild(&skinNode);
        root.AddChild(&pelvis);
        pelvis.AddChild(&spine);
        spine.AddChild(&ankle);
        pelvis.SetLocalMatrix(mat4::Translation(vec3(0, 1000, 0)));
        spine.SetLocalMatrix(mat4::Translation(vec3(0, 300, 0)));
        ankle.SetLocalMatrix(mat4::Translation(vec3(0, 200, 0)));
        // World matrices must be current before the inverse bind matrices are taken below. The
        // local offsets add up to heights of 1000, 1300 and 1500.
        root.UpdateWorldMatrix();
        Fill(bodyShape, Points(1.0f, 1.0f), {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6});
        renderShape = std::make_unique<MatShape>(bodyShape);
        skinNode.AttachObject(renderShape.get());
        body.BindShape(bodyShape);
        body.GetJointSlots() = {&pelvis, &spine, &ankle};
        body.GetSkeletonRoots() = {&pelvis};
        // One inverse per joint slot, in slot order, because the weights address joints by slot.
        for (Transformer3D* joint : body.GetJointSlots())
            body.GetInverseBindMatrices().push_back(joint->GetWorldMatrix().Inverse());
        body.GetJointWeights().resize(8);
        for (uint32_t v = 0; v < 8; ++v) {
            JointWeight& weight = body.GetJointWeights()[v];
            weight.m_count = 1;
            // The strip has two vertices per height: 0 and 1 follow the pelvis, 2 to 5 the spine,
            // 6 and 7 the ankle, each with full weight.
            weight.m_jointIndexes = {v < 2 ? 0u : (v < 6 ? 1u : 2u)};
            weight.m_weights = {1.0f};
        }
        skinNode.AttachController(&body);
        Fill(shoeShape, {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0)}, {0, 1, 2});
        shoe.BindShape(shoeShape);
        shoe.SetAccessoryMode(true);
        shoe.SetFollowedNodeId(ankle.GetId());
        // One local position for each corner of the shoe's triangle.
        shoe.GetLocalPositions() = {vec3(1, 2, 3), vec3(1, 2, 3), vec3(1, 2, 3)};
    }

    ~FuzzAvatarScene()
    {
        // Controller and shape come off the node first, then the joints are unlinked from the leaf
        // up, all while the members they point to still exist.
        skinNode.DetachController(&body);
        skinNode.DetachObject(renderShape.get());
        spine.RemoveChild(&ankle);
        pelvis.RemoveChild(&spine);
        root.RemoveChild(&pelvis);
        root.RemoveChild(&skinNode);
    }

    // A copy's joint slots and child links would point into the original scene.
    FuzzAvatarScene(const FuzzAvatarScene&) = delete;
    FuzzAvatarScene& operator=(const FuzzAvatarScene&) = delete;

    // The avatar on this scene with its sizing data, ready to resize.
    void Load(Avatar& avatar)
    {
        // The avatar receives the addresses of root and body, so the scene has to stay alive as
        // long as the avatar uses them.
        avatar.SetRoot(&root);
        avatar.SetSkeletonRoot(&root);
        avatar.GetRootJointIds().push_back(pelvis.GetId());
        avatar.UpdateBindSkeleton(nullptr, false);
        avatar.ChooseMainSkin({&body});
        // The outer index is the frame, which scales height, and the inner one the sample, which
        // scales width.
        avatar.GetBodySpace().assign(2, std::vector<Body>());
        for (int f = 0; f < 2; ++f) {
            for (int s = 0; s < 2; ++s)
                avatar.GetBodySpace()[static_cast<std::size_t>(f)].push_back(Sample(f, s));
        }
        avatar.GetBody() = Sample(0, 0);
        avatar.GetBodySegments().clear();
        avatar.BuildBodySegments(&body);
        for (std::size_t i = 0; i < avatar.GetBodySegments().size(); ++i) {
            BodySegment& segment = avatar.GetBodySegments()[i];
            segment.jointIndex0 = static_cast<int32_t>(i);
            // Chains each segment to the next joint: 0 to 1, 1 to 2, and -1 for no second joint
            // from index 2 on.
            segment.jointIndex1 = i < 2 ? static_cast<int32_t>(i + 1) : -1;
            segment.widthIndex = 4;
        }
        avatar.GetLengthRanges()[2].jointIndices = {0, 1, 2};
        avatar.GetLengthRanges()[6].jointIndices = {1};
    }

    Transformer3D root{QStringLiteral("Avatar")};
    Transformer3D skinNode{QStringLiteral("bodyShape_skin")};
    Joint pelvis{QStringLiteral("pelvis")};
    Joint spine{QStringLiteral("spine")};
    Joint ankle{QStringLiteral("j_r_ankle")};
    Shape bodyShape;
    // Held by pointer because it is made from bodyShape only after that is filled. Being declared
    // later, it is also destroyed before bodyShape.
    std::unique_ptr<MatShape> renderShape;
    SkinController body;
    Shape shoeShape;
    SkinController shoe;

private:
    // Flattens the points to x, y, z triples for a source of stride 3, then adds one triangle list
    // over it. Each three entries of corners form a triangle and must be valid indexes into
    // points. The position source is set first because the index list refers to it.
    static void Fill(Shape& shape, const std::vector<vec3>& points, const std::vector<uint32_t>& corners)
    {
        std::vector<float> values;
        for (const vec3& p : points)
            values.insert(values.end(), {p.x, p.y, p.z});
        shape.SetPositionSource(
            shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()), values.data())));
        IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
        list.SetIndexCount(static_cast<uint32_t>(corners.size()));
        list.SetPositionIndexes(shape.GetPositionSource(), corners);
    }

    // Eight points, left then right at each of four heights, in the vertex order that the
    // triangles and weights rely on.
    static std::vector<vec3> Points(float height, float width)
    {
        std::vector<vec3> points;
        for (const float y : {900.0f, 1100.0f, 1300.0f, 1500.0f}) {
            points.emplace_back(-100.0f * width, y * height, 0.0f);
            points.emplace_back(100.0f * width, y * height, 0.0f);
        }
        return points;
    }

    // One body of the grid. Sample(1, 1) has height 1.1 and width 1.2, which puts the joints at
    // 1100, 1430 and 1650, the widths at 600 and the points at x -120 and 120.
    static Body Sample(int frame, int sample)
    {
        const float height = 1.0f + 0.1f * static_cast<float>(frame);
        const float width = 1.0f + 0.2f * static_cast<float>(sample);
        Body body;
        const float heights[3] = {1000, 1300, 1500};
        const char* names[3] = {"pelvis", "spine", "j_r_ankle"};
        // These are heights from the origin, not offsets from the parent joint as in the
        // constructor.
        for (int j = 0; j < 3; ++j)
            body.joints.push_back({QString::fromLatin1(names[j]), mat4::Translation(vec3(0, heights[j] * height, 0))});
        body.lengths = {950, 1100, 1500, 450, 90, 175, 300, 550, 550, 260, 260};
        for (float& length : body.lengths)
            length *= height;
        // Set after the loop so that this length follows width alone: 360 for sample 1, whatever
        // the frame.
        body.lengths[6] = 300.0f * width;
        body.widths.assign(Body::kWidthCount, 500.0f * width);
        body.points = Points(height, width);
        return body;
    }
};

}  // namespace Tandrel::Fuzz
