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
#include <utility>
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

// With the simulation off no step recomputes the normals, yet the next
// step's forces, the proximity search and the picks read them: every move
// and turn of cloth by hand leaves each triangle's normal and each vertex's
// (the mean of its triangles') true to the new shape.
TEST(ClothHandEdits, AMoveWithTheSimulationOffLeavesTheNormalsTrueToTheNewShape)
{
    const HandEdit edits[] = {
        {"move vertices", [](ClothController&) {},
         [](ClothController& cloth) { cloth.TranslateVertices(vec3(0, 0, 5), {kInner}); }},
        {"turn vertices", [](ClothController&) {},
         [](ClothController& cloth) {
             mat4 turn;
             turn.SetRotation(0.5f, vec3(1, 0, 0));
             cloth.RotateVertices(turn, vec3(0, 0, 0), {kInner});
         }},
        {"roll up", [](ClothController& cloth) { cloth.SelectVertices({kInner}, true); },
         [](ClothController& cloth) { cloth.RollUpPartialCloth(vec3(0, 1, 0), 1.0f, vec3(0, 0, 1), vec3(0, 0, 5)); }},
        {"turn the pattern", [](ClothController& cloth) { cloth.GetPatterns()[0]->Select(); },
         [](ClothController& cloth) { cloth.Rotate(vec3(1, 0, 0), 0.5f, vec3(), false); }},
    };
    for (const HandEdit& e : edits) {
        SCOPED_TRACE(e.name);
        ClothSceneGarment garment;
        garment.AddGrid(4, 4, 10.0f, vec3(0, 0, 0));
        ClothController& cloth = garment.Cloth();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        ASSERT_FALSE(cloth.IsActive());
        e.before(cloth);
        const vec3 before = SolverPoint(cloth, kInner);
        e.edit(cloth);
        ASSERT_GT(Distance(SolverPoint(cloth, kInner), before), 1.0f);

        const std::span<const vec3> positions = std::as_const(cloth).GetPositions();
        const std::span<const vec3> faceNormals = cloth.GetFaceNormals();
        std::vector<vec3> expectedFaces(faceNormals.size());
        for (uint32_t t = 0; t < faceNormals.size(); ++t) {
            const vec3 p0 = positions[cloth.GetCorner(t, 0)];
            expectedFaces[t] = Cross(positions[cloth.GetCorner(t, 1)] - p0, positions[cloth.GetCorner(t, 2)] - p0);
            expectedFaces[t].Normalize();
            EXPECT_LE(Distance(faceNormals[t], expectedFaces[t]), 1e-5f) << "triangle " << t;
        }
        const std::span<const vec3> vertexNormals = cloth.GetVertexNormals();
        const std::span<const InteractiveVertex> vertices = cloth.GetVertexRecords();
        for (uint32_t v = 0; v < vertexNormals.size(); ++v) {
            vec3 mean;
            for (const uint32_t t : vertices[v].m_IncidentTriangles)
                mean += expectedFaces[t];
            mean.Normalize();
            EXPECT_LE(Distance(vertexNormals[v], mean), 1e-5f) << "vertex " << v;
        }
    }
}
