// The hand's edits of the running cloth (holds, drags, turns, pins, the 3D
// window's strengthen and roll-up) meet it between two steps: a step the
// frame timer's slices left underway ends first, once, and the edit
// reaches the cloth after it.
#include "Cloth/ClothController.h"

#include "Core/ClothControllerScenes.h"
#include "Ingredient/PatternList.h"
#include "Math/mat4.h"
#include "PatternEditor/Model/Pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <span>
#include <vector>

using namespace Tandrel;

namespace {

using Test::ClothSceneGarment;
using VertexRef = ClothController::VertexRef;

constexpr float kHandStepTime = 0.01f;
// A vertex inside the grid, and one beside it.
constexpr VertexRef kInner{0, 6};
constexpr VertexRef kBeside{0, 7};

struct HandEdit {
    const char* name;
    // What stands before the step begins.
    std::function<void(ClothController&)> before;
    std::function<void(ClothController&)> edit;
};

vec3 SolverPoint(ClothController& cloth, const VertexRef& r)
{
    return cloth.GetPositions()[static_cast<size_t>(cloth.GetSolverVertex(r))];
}

}  // namespace

TEST(ClothHandEdits, EachEditEndsTheStepUnderwayFirstAndReachesTheCloth)
{
    const auto nothing = [](ClothController&) {};
    const auto pinInner = [](ClothController& cloth) { cloth.CreatePins({kInner}, false); };
    const HandEdit edits[] = {
        {"hold", nothing, [](ClothController& cloth) { cloth.HoldVertex(kInner); }},
        {"release", [](ClothController& cloth) { cloth.HoldVertex(kInner); },
         [](ClothController& cloth) { cloth.ReleaseHeldVertices(); }},
        {"pick", nothing, [](ClothController& cloth) { cloth.TakeClothPick(0, 0, 0.2f, 0.3f, kInner.second); }},
        {"move vertices", nothing, [](ClothController& cloth) { cloth.TranslateVertices(vec3(0, 0, 5), {kInner}); }},
        {"turn vertices", nothing,
         [](ClothController& cloth) {
             mat4 turn;
             turn.SetRotation(0.5f, vec3(0, 0, 1));
             cloth.RotateVertices(turn, vec3(), {kInner});
         }},
        {"drag the pick", [](ClothController& cloth) { cloth.SetPickedVertex(kInner); },
         [](ClothController& cloth) { cloth.Translate(vec3(0, 0, 5), true); }},
        {"turn the selection", [](ClothController& cloth) { cloth.SelectVertex(kInner); },
         [](ClothController& cloth) { cloth.Rotate(vec3(0, 0, 1), 0.5f, vec3(), true); }},
        {"pin", nothing, pinInner},
        {"toggle pins", pinInner, [](ClothController& cloth) { cloth.TogglePins({kInner, kBeside}); }},
        {"unpin", pinInner, [](ClothController& cloth) { cloth.RemovePins({kInner}); }},
        {"unpin all", pinInner, [](ClothController& cloth) { cloth.RemoveAllPins(false); }},
        {"attach pins", pinInner, [](ClothController& cloth) { cloth.AttachAllPinsToAvatar(); }},
        {"detach pins", pinInner, [](ClothController& cloth) { cloth.DetachAllPinsFromAvatar(); }},
        {"strengthen", [](ClothController& cloth) { cloth.GetPatterns()[0]->Select(); },
         [](ClothController& cloth) {
             PatternList changed;
             cloth.SetSelectedPatternsStrengthened(true, changed);
         }},
        {"roll up", [](ClothController& cloth) { cloth.SelectVertex(kInner); },
         [](ClothController& cloth) { cloth.RollUpPartialCloth(vec3(0, 1, 0), 1.0f, vec3(0, 0, 1), vec3()); }},
    };
    for (const HandEdit& e : edits) {
        SCOPED_TRACE(e.name);
        ClothSceneGarment garment;
        garment.AddGrid(4, 4, 10.0f, vec3(0, 0, 0));
        ClothController& cloth = garment.Cloth();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        cloth.Controller::SetActive(true);
        e.before(cloth);
        // One phase, and the deadline has passed.
        ASSERT_FALSE(cloth.RunClothStep(kHandStepTime, nullptr, std::chrono::steady_clock::now()));
        ASSERT_TRUE(cloth.IsClothStepUnderway());
        int ends = 0;
        cloth.SetStepEndAction([&ends] { ++ends; });
        e.edit(cloth);
        EXPECT_FALSE(cloth.IsClothStepUnderway());
        EXPECT_EQ(ends, 1);
        // What the pieces show is what the solver steps on next.
        for (uint32_t v = 0; v < cloth.GetPatterns()[0]->GetMeshVertexCount(); ++v) {
            const VertexRef r{0, static_cast<int32_t>(v)};
            const vec3 shown = cloth.GetPatterns()[0]->GetPositions3D()[v];
            EXPECT_LE(Distance(SolverPoint(cloth, r), shown), 1e-5f) << v;
        }
    }
}

namespace {

// The unit normal of each solver triangle as its corners stand now.
std::vector<vec3> NormalsOfSolverPositions(ClothController& cloth)
{
    const std::span<const vec3> positions = cloth.GetPositions();
    const std::span<const uint32_t> corners = cloth.GetTriangleIndices();
    std::vector<vec3> normals;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        vec3 n = Cross(positions[corners[t + 1]] - positions[corners[t]], positions[corners[t + 2]] - positions[corners[t]]);
        n.Normalize();
        normals.push_back(n);
    }
    return normals;
}

}  // namespace

TEST(ClothHandEdits, AStoppedClothFacesTheWayEachHandEditLeftIt)
{
    const auto nothing = [](ClothController&) {};
    const HandEdit edits[] = {
        {"move vertices", nothing, [](ClothController& cloth) { cloth.TranslateVertices(vec3(0, 0, 5), {kInner}); }},
        {"turn vertices", nothing,
         [](ClothController& cloth) {
             mat4 turn;
             turn.SetRotation(0.5f, vec3(1, 0, 0));
             cloth.RotateVertices(turn, vec3(), {kInner, kBeside});
         }},
        {"drag the pick", [](ClothController& cloth) { cloth.SetPickedVertex(kInner); },
         [](ClothController& cloth) { cloth.Translate(vec3(0, 0, 5), true); }},
        {"turn the selection", [](ClothController& cloth) { cloth.SelectVertex(kInner); },
         [](ClothController& cloth) { cloth.Rotate(vec3(1, 0, 0), 0.5f, vec3(), true); }},
        {"turn the piece", [](ClothController& cloth) { cloth.GetPatterns()[0]->Select(); },
         [](ClothController& cloth) { cloth.Rotate(vec3(1, 0, 0), 0.5f, vec3(), false); }},
        // Folds the vertex over x = 25, past its neighbours.
        {"roll up", [](ClothController& cloth) { cloth.SelectVertices({kInner}, true); },
         [](ClothController& cloth) {
             cloth.RollUpPartialCloth(vec3(0, 1, 0), 3.1415927f, vec3(0, 0, 1), vec3(25, 0, 0));
         }},
    };
    for (const HandEdit& e : edits) {
        SCOPED_TRACE(e.name);
        ClothSceneGarment garment;
        garment.AddGrid(4, 4, 10.0f, vec3(0, 0, 0));
        // The document's cloth: the roll-up turns only the pieces of that one.
        ClothController& cloth = garment.Register();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        ASSERT_FALSE(cloth.IsActive());
        e.before(cloth);
        const std::vector<vec3> before = NormalsOfSolverPositions(cloth);
        e.edit(cloth);
        const std::vector<vec3> expected = NormalsOfSolverPositions(cloth);
        const std::span<const vec3> faceNormals = cloth.GetFaceNormals();
        ASSERT_EQ(faceNormals.size(), expected.size());
        // The edit turned some triangle, or it shows nothing.
        bool turned = false;
        for (size_t t = 0; t < expected.size(); ++t) {
            turned = turned || Distance(before[t], expected[t]) > 1e-3f;
            EXPECT_LE(Distance(faceNormals[t], expected[t]), 1e-4f) << t;
        }
        EXPECT_TRUE(turned);
        // Each vertex's normal is the mean of its triangles'.
        const std::span<const vec3> vertexNormals = cloth.GetVertexNormals();
        const std::span<const InteractiveVertex> vertices = cloth.GetVertexRecords();
        for (uint32_t v = 0; v < vertexNormals.size(); ++v) {
            vec3 mean;
            for (const uint32_t t : vertices[v].m_IncidentTriangles)
                mean += expected[t];
            mean.Normalize();
            EXPECT_LE(Distance(vertexNormals[v], mean), 1e-4f) << "vertex " << v;
        }
    }
}
