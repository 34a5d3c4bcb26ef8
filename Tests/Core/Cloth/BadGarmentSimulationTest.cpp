// Garments a designer can draw that the solver handles badly: seams of very
// different lengths, a piece wider than any body, a seam sewn to itself, a
// piece inside the body. Each is synchronised as the editor does and then
// simulated on a stand-in body above the ground; the cloth stays finite and
// within reach. None of them is refused: the seam sewn to itself folds its
// edge onto itself.
#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Core/PatternEditorSyncDocument.h"
#include "Support/ClothScenes.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Tandrel {
namespace {

// The body: a ball of 250 mm around the chest height of a person.
const vec3 kBodyCentre(0.0f, 1100.0f, 0.0f);
constexpr float kBodyRadius = 250.0f;
// Coarse meshes: the cases are about the garment's shape, not its detail.
constexpr float kParticleDistance = 40.0f;
// The start-up with its closing tick, then a second and a half of frames.
constexpr int kTicks = 41 + 45;
// No vertex of a cloth that stays in one piece gets this far from the body.
constexpr float kReach = 4000.0f;

std::vector<vec2> Rectangle(float x, float y, float width, float height)
{
    return {vec2(x, y), vec2(x + width, y), vec2(x + width, y + height), vec2(x, y + height)};
}

// A rectangle's lines run bottom, right, top, left.
constexpr size_t kRight = 1;
constexpr size_t kLeft = 3;

struct PieceCase {
    std::vector<vec2> outline;
    // Where the piece's pattern-plane origin hangs in 3D, the piece upright
    // facing the body.
    vec3 origin;
};

struct SeamCase {
    size_t a, lineA, b, lineB;
};

struct BadGarment {
    const char* name;
    std::vector<PieceCase> pieces;
    std::vector<SeamCase> seams;
};

// Keeps the scene's settings and the particle distance; one solver thread,
// as the machine is shared.
class SceneSettingsScope {
public:
    SceneSettingsScope()
        : m_saved(Library::Instance().GetSimulationProperties()), m_distance(Library::Instance().GetParticleDistance())
    {
        Library::Instance().GetSimulationProperties().SetThreadCount(1);
        Library::Instance().SetParticleDistance(kParticleDistance);
    }
    ~SceneSettingsScope()
    {
        Library& library = Library::Instance();
        library.GetSimulationProperties() = m_saved;
        library.GetSimulationProperties().SetThreadCount(m_saved.GetThreadCount());
        library.SetParticleDistance(m_distance);
    }
    SceneSettingsScope(const SceneSettingsScope&) = delete;
    SceneSettingsScope& operator=(const SceneSettingsScope&) = delete;

private:
    SimulationProperties m_saved;
    float m_distance;
};

const std::vector<BadGarment>& BadGarments()
{
    const vec3 front(0.0f, 900.0f, kBodyRadius + 60.0f);
    static const std::vector<BadGarment> garments = {
        {"seams pair edges of 600 and 60 mm",
         {{Rectangle(-620.0f, 0.0f, 600.0f, 600.0f), front}, {Rectangle(20.0f, 0.0f, 600.0f, 60.0f), front}},
         {{0, kRight, 1, kLeft}}},
        {"a piece 3 m wide", {{Rectangle(-1500.0f, 0.0f, 3000.0f, 400.0f), front}}, {}},
        {"a seam sewn to itself", {{Rectangle(-200.0f, 0.0f, 400.0f, 400.0f), front}}, {{0, kRight, 0, kRight}}},
        {"a piece inside the body",
         {{Rectangle(-150.0f, -150.0f, 300.0f, 300.0f), kBodyCentre}},
         {}},
    };
    return garments;
}

TEST(BadGarmentSimulation, StaysFiniteAndWithinReach)
{
    for (const BadGarment& garment : BadGarments()) {
        SCOPED_TRACE(garment.name);
        SceneSettingsScope settings;
        Tandrel::Test::RecordingMessageSink messages;
        // Made before the document, which deletes the cloth that collides with it.
        SkinMesh body;
        const ClothScenes::SphereMesh ball = ClothScenes::MakeSphere(kBodyCentre, kBodyRadius, 32, 16);
        ASSERT_TRUE(body.Init(ball.m_Positions, ball.m_Triangles));
        SyncDocument document;
        std::vector<Pattern*> pieces;
        for (const PieceCase& piece : garment.pieces)
            pieces.push_back(document.AddPattern(piece.outline));
        for (const SeamCase& seam : garment.seams)
            document.AddSeam(pieces[seam.a], seam.lineA, pieces[seam.b], seam.lineB);
        document.MarkInSync();
        PatternEditor& editor = document.Editor();
        editor.PushUndo(new SyncSeamRecord(&editor, nullptr, 7));

        ASSERT_TRUE(editor.Synchronize(true, false));
        EXPECT_EQ(messages.FatalCount(), 0);
        EXPECT_TRUE(messages.Messages().empty());

        // The same pieces and seams as a cloth on the body and the ground,
        // each piece hung where the case puts it.
        Library& library = Library::Instance();
        library.RemoveController(library.GetClothController());
        for (size_t p = 0; p < pieces.size(); ++p) {
            ASSERT_GT(pieces[p]->GetMeshVertexCount(), 0u);
            for (uint32_t v = 0; v < pieces[p]->GetMeshVertexCount(); ++v) {
                const vec2& flat = pieces[p]->GetMeshPositions()[v];
                pieces[p]->GetPositions3D()[v] = garment.pieces[p].origin + vec3(flat.x, flat.y, 0.0f);
            }
        }
        auto* cloth = new ClothController(editor.GetPatterns(), editor.GetSeamLinePairs(), {},
                                          {&body, &library.GetGround()}, library.GetKeptClothDisplayState());
        library.AddController(cloth);
        cloth->SetActive(true);
        View3DBase view;
        for (int tick = 0; tick < kTicks; ++tick)
            view.SimulationTick();
        ASSERT_TRUE(cloth->IsClothBuilt());
        for (const vec3& p : cloth->GetPositions()) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            ASSERT_LT(Distance(p, kBodyCentre), kReach) << p.x << " " << p.y << " " << p.z;
        }
        cloth->SetActive(false);
    }
}

}  // namespace
}  // namespace Tandrel
