// Skinning of an avatar-sized mesh: a grid of about 50k vertices and 100k
// triangles hung on a chain of 60 joints, four influences per vertex, with
// normals and the copy into the render shape, at 1, 2, 4 and 8 threads; the
// idle tick of a still avatar; a resize through a 2 x 2 body space; and a
// resize of the shipped mannequin through its size file.
#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/Joint.h"
#include "Common/PathUtility.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"
#include "Mannequin/MannequinAvatar.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr uint32_t kSide = 224;  // 50176 vertices, 99458 triangles
constexpr uint32_t kJoints = 60;
constexpr float kSpacing = 8.0f;  // mm

// A synthetic avatar whose parts point at each other: the joint chain and the skin node hang under
// m_root, m_skin deforms m_shape, and m_renderShape is built from that shape. The scene owns all
// of them, so the destructor has to undo the links by hand.
class SkinBenchScene {
public:
    SkinBenchScene()
    {
        Transformer3D* parent = &m_root;
        for (uint32_t j = 0; j < kJoints; ++j) {
            m_joints.push_back(std::make_unique<Joint>(QStringLiteral("j%1").arg(j)));
            // Each matrix is relative to the joint before it, so the offsets add up along the
            // chain: 1792 / 60 is about 29.87 mm a step, which puts joint 59 at about 1762 mm.
            m_joints.back()->SetLocalMatrix(mat4::Translation(vec3(0, j == 0 ? 0.0f : Height() / kJoints, 0)));
            parent->AddChild(m_joints.back().get());
            parent = m_joints.back().get();
        }
        m_root.AddChild(&m_skinNode);
        // Must run before the inverse bind matrices are taken below, since those are read from the
        // joints' world matrices.
        m_root.UpdateWorldMatrix();

        std::vector<float> positions;
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x)
                positions.insert(positions.end(), {x * kSpacing, y * kSpacing, 0.0f});
        }
        std::vector<uint32_t> corners;
        for (uint32_t y = 0; y + 1 < kSide; ++y) {
            for (uint32_t x = 0; x + 1 < kSide; ++x) {
                const uint32_t a = y * kSide + x;
                // Two triangles per cell, wound the same way: cell 0 gives 0, 1, 224 and 1, 225,
                // 224. The loops stop one short of the side so that a + kSide + 1 stays inside the
                // grid.
                corners.insert(corners.end(), {a, a + 1, a + kSide, a + 1, a + kSide + 1, a + kSide});
            }
        }
        m_shape.SetPositionSource(
            m_shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(kSide * kSide), positions.data())));
        IndexedMesh& list = m_shape.AddMesh(IndexedMesh::kTriangles);
        list.SetIndexCount(static_cast<uint32_t>(corners.size()));
        list.SetPositionIndexes(m_shape.GetPositionSource(), corners);
        m_renderShape = std::make_unique<MatShape>(m_shape);
        m_skinNode.AttachObject(m_renderShape.get());
        m_skin.BindShape(m_shape);
        // Slots and inverse matrices are parallel lists: entry j of both belongs to joint j, and
        // the weights below refer to joints by that index. The matrices record the unbent pose, so
        // it must not change before this point.
        for (const auto& joint : m_joints) {
            m_skin.GetJointSlots().push_back(joint.get());
            m_skin.GetInverseBindMatrices().push_back(joint->GetWorldMatrix().Inverse());
        }
        m_skin.GetSkeletonRoots() = {m_joints.front().get()};
        // Four neighbouring joints along the height, weights summing to 1.
        m_skin.GetJointWeights().resize(kSide * kSide);
        for (uint32_t v = 0; v < kSide * kSide; ++v) {
            JointWeight& weight = m_skin.GetJointWeights()[v];
            // The order of the integer operations matters: v / kSide is the row, which is then
            // scaled to a joint. Row 100 gives 6000 / 224 = 26, so joints 26 to 29. From row 213
            // on the result would pass 56, and the clamp keeps the fourth index within the chain.
            const uint32_t first = std::min(v / kSide * kJoints / kSide, kJoints - 4);
            weight.m_count = 4;
            weight.m_jointIndexes = {first, first + 1, first + 2, first + 3};
            weight.m_weights = {0.4f, 0.3f, 0.2f, 0.1f};
        }
        m_skinNode.AttachController(&m_skin);
    }

    ~SkinBenchScene()
    {
        // The nodes outlive the skin, the render shape and the joints, because members are
        // destroyed in reverse order of declaration. The links go first, and the joints are
        // detached from the tip down, each while its parent still exists.
        m_skinNode.DetachController(&m_skin);
        m_skinNode.DetachObject(m_renderShape.get());
        for (auto it = m_joints.rbegin(); it != m_joints.rend(); ++it)
            (*it)->DetachFromParent();
        m_root.RemoveChild(&m_skinNode);
    }

    static float Height() { return kSide * kSpacing; }

    // Bends one joint a little further each call.
    void Move()
    {
        // The angle is kept apart from the matrix and set afresh each time, so rounding does not
        // pile up in the matrix. Joint 30 bends; rows from 101 up have it or a later joint among
        // their influences, while lower rows hang on joints that stay put.
        m_angle += 0.001f;
        mat4 local = m_joints[kJoints / 2]->GetLocalMatrix();
        local.SetRotation(m_angle, vec3(0, 0, 1));
        m_joints[kJoints / 2]->SetLocalMatrix(local);
    }

    Transformer3D m_root{QStringLiteral("Avatar")};
    Transformer3D m_skinNode{QStringLiteral("bodyShape_skin")};
    std::vector<std::unique_ptr<Joint>> m_joints;
    Shape m_shape;
    std::unique_ptr<MatShape> m_renderShape;
    SkinController m_skin;
    float m_angle = 0.0f;
};

void BM_UpdateSkin(benchmark::State& state)
{
    SkinBenchScene scene;
    // The OpenMP thread count outlasts this function, so it is put back after the loop; otherwise
    // later benchmarks would run with the count of the last size.
    const int previous = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.Move();
        scene.m_skin.UpdateSkin(true);
        benchmark::DoNotOptimize(scene.m_shape.GetPositionData());
    }
    omp_set_num_threads(previous);
    state.counters["vertices"] = kSide * kSide;
    state.counters["triangles"] = scene.m_skin.GetTriangleCount();
}
// Wall time is reported because the main thread's CPU time would leave out the work of the other
// OpenMP threads.
BENCHMARK(BM_UpdateSkin)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A still avatar: the tick asks and does nothing.
void BM_IdleSkinTick(benchmark::State& state)
{
    SkinBenchScene scene;
    // Settles the skin before timing: one full update, then the flags and the pending mark are
    // cleared, so that work left from building the scene does not fall into the loop.
    scene.m_skin.ForceUpdateSkin();
    scene.m_skin.ResetJointChangeFlags();
    scene.m_skin.ClearPendingUpdate();
    for (auto _ : state) {
        if (scene.m_skin.NeedsUpdate())
            scene.m_skin.Step(0.0f, nullptr);
        scene.m_skin.ResetJointChangeFlags();
    }
}
BENCHMARK(BM_IdleSkinTick)->Unit(benchmark::kMicrosecond);

// A resize of the whole body: the joints fitted, every rest position
// rebuilt from its segment, the pose kept and the skin updated.
void BM_ApplySize(benchmark::State& state)
{
    SkinBenchScene scene;
    Avatar avatar;
    avatar.SetRoot(&scene.m_root);
    avatar.SetSkeletonRoot(&scene.m_root);
    avatar.UpdateBindSkeleton(nullptr, false);
    avatar.ChooseMainSkin({&scene.m_skin});
    // A copy, taken before any resize, so that all four bodies are scaled from the same unscaled
    // points.
    const std::vector<vec3> rest = scene.m_skin.GetRestPositions();
    // The first index of the body space is height (1.0 or 1.1), the second width (1.0 or 1.2).
    // Body [1][0] thus has lengths[2] = 1650 with widths of 500. The joints here hold heights
    // measured from the base, not steps from the joint before.
    for (int f = 0; f < 2; ++f) {
        avatar.GetBodySpace().emplace_back();
        for (int s = 0; s < 2; ++s) {
            const float height = 1.0f + 0.1f * f;
            const float width = 1.0f + 0.2f * s;
            Body body;
            for (uint32_t j = 0; j < kJoints; ++j)
                body.joints.push_back({QStringLiteral("j%1").arg(j),
                                       mat4::Translation(vec3(0, j * SkinBenchScene::Height() / kJoints * height, 0))});
            body.lengths.assign(Body::kLengthCount, 500.0f * height);
            body.lengths[2] = 1500.0f * height;
            body.lengths[6] = 300.0f * width;
            body.widths.assign(Body::kWidthCount, 500.0f * width);
            for (const vec3& p : rest)
                body.points.emplace_back(p.x * width, p.y * height, p.z);
            avatar.GetBodySpace().back().push_back(std::move(body));
        }
    }
    avatar.GetBody() = avatar.GetBodySpace()[0][0];
    avatar.BuildBodySegments(&scene.m_skin);
    // Overrides the segments just built: segment i follows joint i alone, with -1 for no second
    // joint, and all take their width from entry 4.
    for (std::size_t i = 0; i < avatar.GetBodySegments().size(); ++i) {
        avatar.GetBodySegments()[i].jointIndex0 = static_cast<int32_t>(i);
        avatar.GetBodySegments()[i].jointIndex1 = -1;
        avatar.GetBodySegments()[i].widthIndex = 4;
    }
    std::vector<uint32_t> all(kJoints);
    for (uint32_t j = 0; j < kJoints; ++j)
        all[j] = j;
    avatar.GetLengthRanges()[2].jointIndices = all;
    avatar.GetLengthRanges()[6].jointIndices = {0};
    float neck = 1500.0f;
    for (auto _ : state) {
        // Runs 1510, 1520 and so on to 1650, then back to 1500, which stays within the lengths of
        // the two heights above. Each iteration asks for a length different from the last, so a
        // resize is always due.
        neck = neck > 1640.0f ? 1500.0f : neck + 10.0f;
        avatar.GetBody().lengths[2] = neck;
        benchmark::DoNotOptimize(avatar.ApplySize());
    }
    // The root is a member of the scene, so the avatar lets go of it before the two are destroyed.
    avatar.SetRoot(nullptr);
}
BENCHMARK(BM_ApplySize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped mannequin (about 16k vertices, 59 joints, a 3 x 3 grid)
// loaded with its size file, made taller and shorter in turn: the cost of
// one step of a size morph.
void BM_ApplySizeMannequin(benchmark::State& state)
{
    // The COLLADA loader makes its materials' images: a GUI application,
    // without a display.
    static int argc = 1;
    // Static because the library may call this function several times while a process can have
    // only one application object, and because Qt keeps referring to argc and argv for as long as
    // that object lives. The platform has to be set before it is constructed.
    static char name[] = "SkinUpdateBenchmark";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/Avatar/");
    Mannequin::MannequinAvatar mannequin(folder + QStringLiteral("mannequin.dae"));
    Avatar& avatar = mannequin.GetAvatar();
    if (!mannequin.IsLoaded() || !avatar.LoadSizeFile(folder + QStringLiteral("mannequin.avs"), false)) {
        state.SkipWithError("the mannequin's files are missing: build the MannequinData target");
        return;
    }
    std::vector<float> values;
    avatar.GetBodyMeasurements(&avatar.GetBody(), values);
    const float neck = values[0];
    int step = 0;
    for (auto _ : state) {
        // Counts from the loaded value instead of adding to the previous one: the offsets go 0,
        // 10, up to 70 and back to 0, so the size stays bounded however many iterations run. The
        // other measurements are passed unchanged.
        values[0] = neck + static_cast<float>(step++ % 8) * 10.0f;
        benchmark::DoNotOptimize(avatar.ApplyMeasurementValues(values));
    }
    state.counters["vertices"] = static_cast<double>(mannequin.GetSkin()->GetVertexCount());
}
BENCHMARK(BM_ApplySizeMannequin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
