/*
 * Checks the mannequin from the generator's geometry code up to the files it ships. Small capsule
 * models with known volume and girth test the mesher and the section measure, and the generator's
 * own body model tests the size grid. The shipped mesh is then read through the program's COLLADA
 * loader, and through a Python reader where one is installed, and its skeleton, surface and
 * weights are checked. Last, the generator runs again and its files must match the shipped ones
 * byte for byte. The closed-surface and volume helpers serve both the capsule meshes and the
 * shipped one.
 */
#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/PathUtility.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "Mannequin/MannequinBody.h"
#include "Mannequin/MannequinMeasure.h"
#include "Mannequin/MannequinSizeGrid.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace Tandrel {
namespace {

using Mannequin::V3;

// The shipped mannequin's triangle count; a change of the generator that
// changes it must be a deliberate one.
constexpr std::size_t kMannequinTriangles = 32148;
const char* const kMannequinLookedUpJoints[] = {"j_c_neckB", "j_c_headTip", "j_l_lowarmTw6", "j_l_lowarm_middle",
                                                "j_lh_ringA", "j_l_ankle", "j_r_ankle"};

QString MannequinShippedPath()
{
    return GetApplicationDirPath() + QStringLiteral("Model/Avatar/mannequin.dae");
}

// Closed and consistently turned: every directed edge once, and its
// reverse present; around every vertex one fan of triangles (no two
// surfaces touching at a point). Returns the number of connected pieces
// (0 on failure).
int MannequinClosedPieces(std::size_t vertexCount, const std::vector<std::array<int, 3>>& triangles)
{
    // Neighbouring triangles that turn the same way run along their common edge in opposite
    // directions. So (0,1,2) and (1,0,3) fit together, while (0,1,2) and (0,1,3) both hold 0 to 1
    // and end the check with 0.
    std::set<std::pair<int, int>> directed;
    std::vector<std::map<int, int>> fans(vertexCount);
    for (const auto& t : triangles) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (!directed.insert({t[k], t[(k + 1) % 3]}).second)
                return 0;
            // Each corner stores the opposite edge as a link in its own ring: triangle (4,7,9)
            // gives vertex 4 the link 7 to 9, vertex 7 the link 9 to 4 and vertex 9 the link 4 to
            // 7.
            fans[static_cast<std::size_t>(t[k])][t[(k + 1) % 3]] = t[(k + 2) % 3];
        }
    }
    // An edge without its reverse has a triangle on one side only, which is the rim of a hole.
    for (const auto& [a, b] : directed) {
        if (directed.count({b, a}) == 0)
            return 0;
    }
    for (const std::map<int, int>& fan : fans) {
        // A vertex that no triangle uses has no ring and is no fault here.
        if (fan.empty())
            continue;
        std::size_t steps = 0;
        int at = fan.begin()->first;
        // Follows the links around the vertex until it is back at the start. One closed fan takes
        // as many steps as it has links. Where two surfaces touch at a point, with 6 and 5
        // triangles say, the walk is back after one of the two rings, short of the 11 links, and
        // the check fails. The bound on the steps ends the loop even if the start were never
        // reached again.
        do {
            const auto next = fan.find(at);
            if (next == fan.end())
                return 0;
            at = next->second;
            ++steps;
        } while (at != fan.begin()->first && steps <= fan.size());
        if (steps != fan.size())
            return 0;
    }
    // Union-find over the vertices: each starts as its own root, and vertices joined by triangles
    // end up under one root.
    std::vector<int> parent(vertexCount);
    for (std::size_t v = 0; v < vertexCount; ++v)
        parent[v] = static_cast<int>(v);
    const auto find = [&parent](int v) {
        // Points v at its grandparent and steps there, which shortens the chain for later lookups
        // while it climbs to the root.
        while (parent[static_cast<std::size_t>(v)] != v)
            v = parent[static_cast<std::size_t>(v)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
        return v;
    };
    std::set<int> used;
    for (const auto& t : triangles) {
        for (int v : t)
            used.insert(v);
        // Joining corners 1 and 2 to the root of corner 0 connects the whole triangle.
        parent[static_cast<std::size_t>(find(t[1]))] = find(t[0]);
        parent[static_cast<std::size_t>(find(t[2]))] = find(t[0]);
    }
    // Only vertices that triangles use are counted; an unused one is still its own root and would
    // pass for a piece.
    std::set<int> pieces;
    for (int v : used)
        pieces.insert(find(v));
    return static_cast<int>(pieces.size());
}

// Sums the signed tetrahedra between the origin and each triangle, each a sixth of the triple
// product of its corners. On a closed surface the parts outside the body cancel, so the origin may
// lie anywhere. The result is positive when the triangles turn outward and negative when they turn
// inward, which makes its sign a test of the orientation.
double MannequinEnclosedVolume(const std::vector<V3>& positions, const std::vector<std::array<int, 3>>& triangles)
{
    double volume = 0.0;
    for (const auto& t : triangles) {
        const V3& a = positions[static_cast<std::size_t>(t[0])];
        volume += a.Dot(positions[static_cast<std::size_t>(t[1])].Cross(positions[static_cast<std::size_t>(t[2])]));
    }
    return volume / 6.0;
}

// One joint at the given place and a ball (or a capsule up to a second
// joint) around it.
Mannequin::BodyModel MannequinCapsules(const std::vector<std::pair<V3, V3>>& axes, double radius)
{
    std::vector<Mannequin::SkeletonJoint> joints;
    std::vector<Mannequin::BodyPrimitive> primitives;
    for (const auto& [a, b] : axes) {
        Mannequin::BodyPrimitive primitive;
        // The index is taken before the push, so it names the joint added on the next line. Axis i
        // therefore owns joints 2i and 2i + 1, which are parentless.
        primitive.jointA = static_cast<int>(joints.size());
        joints.push_back({"a" + std::to_string(joints.size()), -1, a});
        primitive.jointB = static_cast<int>(joints.size());
        joints.push_back({"b" + std::to_string(joints.size()), -1, b});
        primitive.radiusA = primitive.radiusB = radius;
        // Without blending the surface should keep the plain capsule radius, which the expected
        // volumes and girths below are computed from.
        primitive.blend = 0.0;
        primitive.owner = primitive.jointA;
        primitives.push_back(primitive);
    }
    return Mannequin::BodyModel(std::move(joints), std::move(primitives));
}

TEST(MannequinMesher, BallIsOneClosedOutwardSurfaceOnTheField)
{
    // Equal ends shrink the capsule to a ball. It sits off the origin, so the distances below are
    // taken from its centre.
    const Mannequin::BodyModel model = MannequinCapsules({{V3{1, 2, 3}, V3{1, 2, 3}}}, 50.0);
    const Mannequin::BodyMesh mesh = model.Mesh(4.0);
    ASSERT_GT(mesh.triangles.size(), 500u);
    EXPECT_EQ(MannequinClosedPieces(mesh.positions.size(), mesh.triangles), 1);
    // About 523599 cubic millimetres; the 3 percent allowed for the flat triangles are some 15700.
    const double ball = 4.0 / 3.0 * 3.14159265358979 * 50.0 * 50.0 * 50.0;
    EXPECT_NEAR(MannequinEnclosedVolume(mesh.positions, mesh.triangles), ball, ball * 0.03);
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const V3 out = mesh.positions[v] - V3{1, 2, 3};
        ASSERT_NEAR(out.Length(), 50.0, 1.0) << v;
        // A dot product above 0.9 keeps the normal within about 26 degrees of the true outward
        // direction.
        ASSERT_GT(mesh.normals[v].Dot(out.Normalized()), 0.9) << v;
    }
}

TEST(MannequinMesher, KeepsOnlyTheLargestPiece)
{
    // A stray small ball beside the body must not become a second body.
    std::vector<std::pair<V3, V3>> axes = {{V3{0, 0, 0}, V3{0, 100, 0}}, {V3{200, 0, 0}, V3{200, 0, 0}}};
    const Mannequin::BodyMesh mesh = MannequinCapsules(axes, 30.0).Mesh(5.0);
    EXPECT_EQ(MannequinClosedPieces(mesh.positions.size(), mesh.triangles), 1);
    // The capsule reaches x = 30 and the stray ball starts at x = 170, so any vertex past 40 would
    // belong to the ball.
    for (const V3& p : mesh.positions)
        ASSERT_LT(std::abs(p.x), 40.0);
}

TEST(MannequinSections, GirthOfTheOutlineAroundTheReferencePoint)
{
    // Two upright capsules of radius 40, 200 mm apart, joined at the top
    // (an upside-down U): one body, two outlines at half height.
    std::vector<std::pair<V3, V3>> axes = {
        {V3{0, 0, 0}, V3{0, 300, 0}}, {V3{200, 0, 0}, V3{200, 300, 0}}, {V3{0, 300, 0}, V3{200, 300, 0}}};
    // The crossbar fills heights 260 to 340. A cut at 150 thus meets the two uprights only, and
    // one at 500 meets nothing.
    const Mannequin::BodyMesh mesh = MannequinCapsules(axes, 40.0).Mesh(3.0);
    const double circle = 2.0 * 3.14159265358979 * 40.0;
    struct Case {
        const char* name;
        V3 point;
        Mannequin::ArcPart part;
        // Share of the half width that a front or back arc may cover, with 1 for the whole half.
        // At 0.5 the arc keeps to 20 mm either side of the middle of a 40 mm circle, which is 30
        // degrees each way: 60 of the 180 degrees, or a sixth of the circle, about 41.9 mm.
        double limit;
        double expected;
        // False where no outline surrounds the point. The point between the uprights is such a
        // case although the plane does cut the body; the length is not compared then.
        bool found;
    } cases[] = {
        {"around the first", {0, 150, 0}, Mannequin::ArcPart::kWhole, 0.0, circle, true},
        {"around the second", {200, 150, 0}, Mannequin::ArcPart::kWhole, 0.0, circle, true},
        {"front half", {0, 150, 0}, Mannequin::ArcPart::kFront, 1.0, circle / 2.0, true},
        {"back half", {0, 150, 0}, Mannequin::ArcPart::kBack, 1.0, circle / 2.0, true},
        // Within half the half width of the middle: a third of the half.
        {"front middle", {0, 150, 0}, Mannequin::ArcPart::kFront, 0.5, circle / 6.0, true},
        {"between them", {100, 150, 0}, Mannequin::ArcPart::kWhole, 0.0, 0.0, false},
        {"above them", {0, 500, 0}, Mannequin::ArcPart::kWhole, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No real length is negative, so a section reported as found without a length being
        // written fails the comparison.
        double length = -1.0;
        ASSERT_EQ(Mannequin::SectionLength(mesh.positions, mesh.triangles, c.point, V3{0, 1, 0}, c.part, c.limit,
                                           length),
                  c.found);
        if (c.found)
            EXPECT_NEAR(length, c.expected, 5.0);  // about one outline segment of a 3 mm mesh
    }
}

// The generator's own model of the middle body, meshed as shipped.
struct MannequinModelRun {
    MannequinModelRun()
        : model(Mannequin::BuildSkeleton({}), Mannequin::BuildPrimitives(Mannequin::BuildSkeleton({})))
    {
        // The mesh comes first, because the weights and anchors are computed for its vertices.
        // BuildSizeGrid takes all of them together, so they must come from the same mesh.
        mesh = model.Mesh(12.5);
        weights = model.Weights(mesh);
        anchors = model.Anchors(mesh);
    }
    Mannequin::BodyModel model;
    Mannequin::BodyMesh mesh;
    std::vector<Mannequin::VertexWeights> weights;
    std::vector<std::vector<Mannequin::ConeAnchor>> anchors;
};

TEST(MannequinSizeGrid, SamplesShareTheSkinAndSegmentsFollowTheWeights)
{
    const MannequinModelRun run;
    Mannequin::SizeGrid grid;
    std::string error;
    ASSERT_TRUE(Mannequin::BuildSizeGrid(run.model, run.anchors, run.mesh, run.weights, {}, grid, error)) << error;
    ASSERT_EQ(grid.frames.size(), 3u);
    for (const auto& frame : grid.frames) {
        ASSERT_EQ(frame.size(), 3u);
        // Every sample has to keep the mesh's vertex count and the model's joint count: the
        // segments hold vertex and joint indices only once, for all samples.
        for (const Mannequin::SizeSample& sample : frame) {
            EXPECT_EQ(sample.points.size(), run.mesh.positions.size());
            EXPECT_EQ(sample.jointPositions.size(), run.model.GetJoints().size());
        }
    }
    // Frames grow in neck height, samples in shoulder length and waist.
    EXPECT_LT(grid.frames[0][0].measures.lengths[2], grid.frames[2][0].measures.lengths[2]);
    // The first index picks the frame and the second the sample in it, so these two lines compare
    // the thinnest and the widest sample of the middle frame.
    EXPECT_LT(grid.frames[1][0].measures.lengths[6], grid.frames[1][2].measures.lengths[6]);
    EXPECT_LT(grid.frames[1][0].measures.widths[Mannequin::kWaist], grid.frames[1][2].measures.widths[Mannequin::kWaist]);
    // The middle sample is the body itself, which stays the skin's size.
    EXPECT_EQ(grid.body.name, grid.frames[1][1].name);
    // Looks at every 97th vertex, which spreads the check over the body without visiting all of
    // it.
    for (std::size_t v = 0; v < run.mesh.positions.size(); v += 97)
        EXPECT_NEAR((grid.body.points[v] - run.mesh.positions[v]).Length(), 0.0, 0.006);

    // One segment per weighted joint, by joint index; together they hold
    // every vertex's full weight.
    ASSERT_FALSE(grid.segments.empty());
    std::vector<double> total(run.mesh.positions.size(), 0.0);
    int previous = -1;
    for (const Mannequin::SizeSegment& segment : grid.segments) {
        // Starting from -1 and strictly rising, this rules out a negative joint index as well as
        // two segments for one joint.
        EXPECT_GT(segment.joint0, previous);
        previous = segment.joint0;
        EXPECT_EQ(segment.name, run.model.GetJoints()[static_cast<std::size_t>(segment.joint0)].name);
        // Measured from its joint to a child (the pelvis too): the size
        // file reports a missing second joint.
        ASSERT_GE(segment.joint1, 0) << segment.name;
        // The second joint must be a direct child of the first, not just some joint further down
        // the chain.
        EXPECT_EQ(run.model.GetJoints()[static_cast<std::size_t>(segment.joint1)].parent, segment.joint0);
        ASSERT_EQ(segment.vertices.size(), segment.weights.size());
        for (std::size_t k = 0; k < segment.vertices.size(); ++k)
            total[segment.vertices[k]] += segment.weights[k];
    }
    // A vertex left out of a segment would fall short of 1, and one listed twice would exceed it.
    for (double sum : total)
        ASSERT_NEAR(sum, 1.0, 1e-6);
    EXPECT_EQ(grid.segments.front().name, "j_c_pelvis");
    EXPECT_EQ(grid.lengthRanges.size(), 11u);
    EXPECT_EQ(grid.lengthRanges[6].label, "Shoulder Width");
    EXPECT_EQ(grid.widthRanges.size(), 17u);
}

// Loads the shipped file through the program's COLLADA loader and releases
// what the load registered.
struct MannequinLoad {
    MannequinLoad()
    {
        // The counts from before the load mark where its own controllers and materials begin, so
        // the destructor can remove those and leave earlier entries alone.
        controllersBefore = Library::Instance().GetControllers().size();
        materialsBefore = Library::Instance().GetMaterials().size();
        root.reset(loader.Load(MannequinShippedPath(), true, 1.0f, false));
        if (root != nullptr) {
            // MannequinSkinned reads the joints' world matrices, so they have to be current before
            // a test uses the skin.
            root->UpdateWorldMatrix();
            Walk(root.get());
        }
    }
    ~MannequinLoad()
    {
        // The node tree goes first, since DeleteUnreferenced is there for shapes that nothing uses
        // any more.
        if (root != nullptr)
            root->DeleteAllChildren();
        root.reset();
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
        auto& controllers = Library::Instance().GetControllers();
        // Removes from the back down to the old count. This relies on the load appending its
        // entries and on nobody removing older ones in the meantime.
        while (controllers.size() > controllersBefore) {
            delete controllers.back();
            controllers.pop_back();
        }
        auto& materials = Library::Instance().GetMaterials();
        while (materials.size() > materialsBefore) {
            delete materials.back();
            materials.pop_back();
        }
    }
    // Visits a node before its children and the children in order, so the nodes list runs from the
    // root downward. The search for the first joint depends on that order.
    void Walk(Transformer3D* node)
    {
        nodes.push_back(node);
        // Skins are gathered at this node only, so the test for exactly one skin also fails when
        // the node is missing or renamed.
        if (node->GetName() == QStringLiteral("bodyShape_skin"))
            node->CollectSkinControllers(skins);
        for (Transformer* child : node->GetChildren()) {
            if (auto* child3D = dynamic_cast<Transformer3D*>(child))
                Walk(child3D);
        }
    }
    Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root;
    std::vector<Transformer3D*> nodes;
    std::vector<SkinController*> skins;
    std::size_t controllersBefore = 0;
    std::size_t materialsBefore = 0;
};

// Linear blend skinning of every rest position with the joints' current
// world matrices.
std::vector<vec3> MannequinSkinned(const SkinController& skin)
{
    const std::span<const vec3> rest = skin.GetBoundShape()->GetPositions();
    std::vector<mat4> matrices;
    // The inverse bind matrix takes a rest point into the joint's own space, and the world matrix
    // brings it out to where the joint is now. In the bind pose the two cancel, and the point
    // stays in place.
    for (std::size_t j = 0; j < skin.GetJointSlots().size(); ++j)
        matrices.push_back(skin.GetJointSlots()[j]->GetWorldMatrix().Multiply(skin.GetInverseBindMatrices()[j]));
    std::vector<vec3> out;
    for (std::size_t v = 0; v < rest.size(); ++v) {
        const JointWeight& weight = skin.GetJointWeights()[v];
        vec3 p;
        // The weights are not divided by their sum, so a bad sum shows up as a shift: weights
        // adding up to 0.9 would put a point at height 1000 down at 900 even in the bind pose.
        for (int k = 0; k < weight.m_count; ++k)
            p += matrices[weight.m_jointIndexes[static_cast<std::size_t>(k)]].TransformPoint(rest[v]) *
                 weight.m_weights[static_cast<std::size_t>(k)];
        out.push_back(p);
    }
    return out;
}

TEST(MannequinShipped, LoadsAsOneSkinnedClosedBodyOnItsSkeleton)
{
    MannequinLoad load;
    ASSERT_NE(load.root, nullptr);
    EXPECT_FALSE(load.loader.HadInvalidData());
    EXPECT_TRUE(load.sink.Messages().empty());
    ASSERT_EQ(load.skins.size(), 1u);
    const SkinController& skin = *load.skins.front();
    ASSERT_TRUE(skin.IsValid());

    // Skeleton: JOINT nodes, the pelvis first, every looked-up name there.
    const std::vector<QString>& names = skin.GetJointNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), QStringLiteral("j_c_pelvis"));
    // The nodes are listed parents first, so the first joint met has no other joint above it.
    const Transformer3D* firstJoint = nullptr;
    for (const Transformer3D* node : load.nodes) {
        if (node->GetType() == kElementTypeJoint) {
            firstJoint = node;
            break;
        }
    }
    ASSERT_NE(firstJoint, nullptr);
    EXPECT_EQ(firstJoint->GetName(), QStringLiteral("j_c_pelvis"));
    for (const char* name : kMannequinLookedUpJoints)
        EXPECT_NE(std::find(names.begin(), names.end(), QString::fromLatin1(name)), names.end()) << name;
    ASSERT_EQ(skin.GetJointSlots().size(), names.size());
    // Slots and names share one index, and the weights refer to joints by it. A slot bound to
    // another joint would move the wrong part of the skin.
    for (std::size_t j = 0; j < names.size(); ++j) {
        ASSERT_NE(skin.GetJointSlots()[j], nullptr) << j;
        EXPECT_EQ(skin.GetJointSlots()[j]->GetName(), names[j]);
        EXPECT_EQ(skin.GetJointSlots()[j]->GetType(), kElementTypeJoint);
    }

    // Mesh: one closed, outward surface of the expected size, millimetres
    // and Y up (about 1.7 m tall, feet on the ground).
    const Shape& shape = *skin.GetBoundShape();
    std::vector<std::array<int, 3>> triangles;
    for (std::size_t m = 0; m < shape.GetMeshCount(); ++m) {
        const IndexedMesh& mesh = *shape.GetMesh(m);
        // The loop below reads the indices three by three, which is right for a plain triangle
        // list but would misread a strip or a fan.
        ASSERT_EQ(mesh.GetMode(), static_cast<uint32_t>(IndexedMesh::kTriangles));
        const auto corners = mesh.GetPositionIndexes();
        for (std::size_t k = 0; k + 2 < mesh.GetIndexCount(); k += 3)
            triangles.push_back({static_cast<int>(corners[k]), static_cast<int>(corners[k + 1]),
                                 static_cast<int>(corners[k + 2])});
    }
    EXPECT_EQ(triangles.size(), kMannequinTriangles);
    const std::span<const vec3> rest = shape.GetPositions();
    ASSERT_EQ(rest.size(), skin.GetVertexCount());
    // One piece is required here because the Euler characteristic adds up over pieces, and a
    // second closed one would bring its own 2. In a closed mesh two triangles share each edge, so
    // 32148 triangles have 48222 edges and the sum below needs 16076 vertices: 16076 - 48222 +
    // 32148 = 2.
    EXPECT_EQ(MannequinClosedPieces(rest.size(), triangles), 1);
    // A sphere's Euler characteristic: no handles (arms do not touch the body).
    EXPECT_EQ(static_cast<long long>(rest.size()) - static_cast<long long>(triangles.size()) * 3 / 2 +
                  static_cast<long long>(triangles.size()),
              2);
    std::vector<V3> positions;
    float low = 1e9f, high = -1e9f;
    for (const vec3& p : rest) {
        positions.push_back({p.x, p.y, p.z});
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // A volume above zero shows that the triangles face outward; the closed-surface check accepts
    // a mesh turned inside out as well.
    EXPECT_GT(MannequinEnclosedVolume(positions, triangles), 0.0);
    EXPECT_NEAR(low, 0.0f, 5.0f);
    EXPECT_NEAR(high, 1700.0f, 20.0f);

    // Weights: at most four per vertex, summing to exactly 1.
    ASSERT_EQ(skin.GetJointWeights().size(), rest.size());
    for (const JointWeight& weight : skin.GetJointWeights()) {
        ASSERT_GE(weight.m_count, 1);
        ASSERT_LE(weight.m_count, 4);
        float sum = 0.0f;
        for (int k = 0; k < weight.m_count; ++k) {
            ASSERT_LT(weight.m_jointIndexes[static_cast<std::size_t>(k)], names.size());
            sum += weight.m_weights[static_cast<std::size_t>(k)];
        }
        // Compared without a tolerance, and the sum is taken in the stored order, since float
        // addition can round differently in another one.
        ASSERT_EQ(sum, 1.0f);
    }

    // In the bind pose the skin stays where it is; moved with its pelvis it
    // follows by exactly that move (weights are used as they are).
    const std::vector<vec3> bound = MannequinSkinned(skin);
    for (std::size_t v = 0; v < rest.size(); ++v)
        ASSERT_LT(Distance(bound[v], rest[v]), 0.01f) << v;
    Transformer3D* pelvis = skin.GetJointSlots().front();
    // The move is multiplied on the left, so it runs along the y axis of the pelvis's parent. On
    // the right it would follow the pelvis's own axes instead.
    pelvis->SetLocalMatrix(mat4::Translation(vec3(0, 100, 0)).Multiply(pelvis->GetLocalMatrix()));
    // Without this the pelvis and the joints below it would keep their old world matrices, and the
    // skin would seem not to move.
    pelvis->UpdateWorldMatrix();
    const std::vector<vec3> moved = MannequinSkinned(skin);
    for (std::size_t v = 0; v < rest.size(); ++v)
        ASSERT_LT(Distance(moved[v], rest[v] + vec3(0, 100, 0)), 0.01f) << v;
}

// A COLLADA reader of another make reads the same skeleton and mesh.
TEST(MannequinShipped, IndependentReaderLoadsIt)
{
    // Prints one line with seven values: the geometry count, the triangle count, the number of
    // weighted vertices, the first joint, the unit in metres, the up axis and the id of the first
    // scene node. The order must match the expected string below.
    const char* const script =
        "import sys\n"
        "import collada\n"
        "d = collada.Collada(sys.argv[1])\n"
        "skin = d.controllers[0]\n"
        "joints = [str(n) for n in skin.sourcebyid[skin.joint_source].data.flatten()]\n"
        "print(len(d.geometries), len(d.geometries[0].primitives[0]), len(skin.index), joints[0],\n"
        "      d.assetInfo.unitmeter, str(d.assetInfo.upaxis), d.scene.nodes[0].id)\n";
    QString python;
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        // Importing the module is the probe: python exits with an error when it is missing. An
        // interpreter that does not start at all fails the wait instead, and the next candidate is
        // tried.
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import collada")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with the collada module (package python3-collada) is not installed";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), MannequinShippedPath()});
    // The exit code means something only once the process has ended, so the wait, up to five
    // minutes, is asserted first.
    ASSERT_TRUE(reader.waitForFinished(300000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    MannequinLoad load;
    ASSERT_EQ(load.skins.size(), 1u);
    // The counts come from the constant and from the program's own loader, so both readers must
    // agree on them. With 16076 vertices the line reads: 1 32148 16076 j_c_pelvis 0.001 Y_UP
    // bodyShape_skin.
    const QString expected = QStringLiteral("1 %1 %2 j_c_pelvis 0.001 Y_UP bodyShape_skin")
                                 .arg(kMannequinTriangles)
                                 .arg(load.skins.front()->GetVertexCount());
    // Trimming removes the line end that print adds.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), expected);
}

TEST(MannequinShipped, RegeneratingGivesTheSameBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess generator;
    // Only as far as the mannequin: the bodies made after it are none of
    // this check's, and the build's own run wrote them whole.
    generator.start(GetApplicationDirPath() + QStringLiteral("MannequinGenerator"),
                    {QStringLiteral("--until-mannequin"), folder.path()});
    // The limit is in milliseconds, ten minutes here; without an argument QProcess would give up
    // after 30 seconds.
    ASSERT_TRUE(generator.waitForFinished(600000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    // The mesh and the size file (whose header carries a date).
    for (const QString& name : {QStringLiteral("mannequin.dae"), QStringLiteral("mannequin.avs")}) {
        SCOPED_TRACE(name.toStdString());
        QFile shipped(QFileInfo(MannequinShippedPath()).dir().filePath(name));
        QFile again(folder.filePath(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        const QByteArray bytes = shipped.readAll();
        // The bounds, 100000 bytes and 8 MiB, catch files that are equal but empty or cut short,
        // and ones that have grown out of proportion.
        EXPECT_GT(bytes.size(), 100000);
        EXPECT_LT(bytes.size(), 8 << 20);
        // Comparing inside EXPECT_TRUE keeps a mismatch to a short message; EXPECT_EQ would print
        // the contents of both files.
        EXPECT_TRUE(bytes == again.readAll());
    }
    // The poses and the walk, written by the program's own writers.
    for (const QString& name : {QStringLiteral("mannequin.pos"), QStringLiteral("Pose/arms_raised.pos"),
                               QStringLiteral("Pose/stride.pos"), QStringLiteral("Motion/walk.mtn")}) {
        SCOPED_TRACE(name.toStdString());
        QFile shipped(QFileInfo(MannequinShippedPath()).dir().filePath(name));
        // The names with a folder in them are looked up below the output folder, so the generator
        // has to write the same Pose and Motion folders as are shipped.
        QFile again(folder.filePath(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_TRUE(shipped.readAll() == again.readAll());
    }
}

}  // namespace
}  // namespace Tandrel
