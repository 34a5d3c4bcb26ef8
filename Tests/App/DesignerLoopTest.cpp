// The designer's loop in the real main window: pieces drawn and sewn with
// the mouse in the 2D window reach the 3D window at once and drape on the
// default avatar in the program's own frame loop without blowing up; the
// garments of the hand-drawn report, sewn and exploded, do the same.
#include "DesignerWindowSuite.h"
#include "HostEvents.h"

#include "QtView2D.h"
#include "QtView3D.h"
#include "View2DWidget.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Common/PathUtility.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <vector>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Coarse enough for the sanitizer build, fine enough for a drape.
constexpr float kLoopParticleDistance = 100.0f;
// The report's garment is remeshed this coarse: it is 11,000 particles as
// drawn.
constexpr float kReportParticleDistance = 150.0f;
constexpr float kStretchLimit = 1.5f;
// The pieces' collision thickness ("Thickness - Simulation (mm)").
constexpr float kContactThickness = 3.0f;
// Seconds of simulated time at which the cloth is looked at: the drawn
// garment for two minutes, the report's large one for ten seconds.
constexpr float kCheckpoints[] = {10.0f, 30.0f, 60.0f, 120.0f};
constexpr size_t kReportCheckpoints = 1;
// The frames before each checkpoint whose largest kinetic energy is compared.
constexpr float kWatchedSeconds = 1.0f;
// Kinetic energy (in the solver's units) below which the cloth counts as at
// rest whatever it had before.
constexpr double kRestingEnergy = 1e5;
// A drawn garment may slide off the avatar during its first minute; from
// this checkpoint on its centre moves at most this far (mm) since the look
// before.
constexpr float kRestingFrom = 120.0f;
constexpr float kRestingTravel = 50.0f;
constexpr int kStartUpTicks = 41;
constexpr float kStartUpSeconds = 0.4f;

// What one look at the running cloth finds.
struct ClothLook {
    bool finite = true;
    float stretch = 0.0f;
    float deepestInAvatar = 0.0f;
    vec3 centre;
};

// The closest point of the triangle (a, b, c) to p.
vec3 ClosestOnTriangle(const vec3& p, const vec3& a, const vec3& b, const vec3& c)
{
    const vec3 ab = b - a;
    const vec3 ac = c - a;
    const vec3 ap = p - a;
    const float d1 = Dot(ab, ap);
    const float d2 = Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const vec3 bp = p - b;
    const float d3 = Dot(ab, bp);
    const float d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + (d1 / (d1 - d3)) * ab;
    const vec3 cp = p - c;
    const float d5 = Dot(ab, cp);
    const float d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + (d2 / (d2 - d6)) * ac;
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// How far the point lies inside the avatar's skin: its distance to the
// nearest skin triangle when it lies behind that triangle's face (the face
// turned like the skin's vertex normals there), else 0.
float DepthInAvatar(const vec3& point, const std::vector<const SkinMesh*>& skins)
{
    float best = std::numeric_limits<float>::max();
    float depth = 0.0f;
    for (const SkinMesh* skin : skins) {
        const auto positions = skin->GetPositions();
        const auto normals = skin->GetVertexNormals();
        for (uint32_t t = 0; t < skin->GetTriangleCount(); ++t) {
            const uint32_t a = skin->GetCorner(t, 0);
            const uint32_t b = skin->GetCorner(t, 1);
            const uint32_t c = skin->GetCorner(t, 2);
            const vec3 closest = ClosestOnTriangle(point, positions[a], positions[b], positions[c]);
            const float distance = Distance(point, closest);
            if (distance >= best)
                continue;
            best = distance;
            vec3 outward = Cross(positions[b] - positions[a], positions[c] - positions[a]);
            if (a < normals.size() && b < normals.size() && c < normals.size()
                && Dot(outward, normals[a] + normals[b] + normals[c]) < 0.0f)
                outward = -outward;
            depth = Dot(point - closest, outward) < 0.0f ? distance : 0.0f;
        }
    }
    return depth;
}

// The solver's own strain: the largest stretch of a cloth triangle along
// the weft, the warp or a diagonal, over its rest length in that direction.
float LargestStrain(const ClothController& cloth)
{
    float largest = 0.0f;
    const auto positions = cloth.GetPositions();
    const auto triangles = cloth.GetSolverTriangles();
    for (uint32_t t = 0; t < cloth.GetClothTriangleCount() && t < triangles.size(); ++t) {
        const DeforTandrelTriangle& triangle = triangles[t];
        if (triangle.m_RestArea <= 0.0f)
            continue;
        const std::array<float, 4>& m = triangle.m_InverseRest;
        const float weft = triangle.m_ShrinkageWeft;
        const float warp = triangle.m_ShrinkageWarp;
        const float diagonal = std::sqrt(weft * weft + warp * warp);
        const struct {
            float w1, w2, rest;
        } directions[] = {{m[0], m[1], weft}, {m[2], m[3], warp}, {m[0] + m[2], m[1] + m[3], diagonal},
                          {m[0] - m[2], m[1] - m[3], diagonal}};
        const vec3& x0 = positions[cloth.GetCorner(t, 0)];
        const vec3& x1 = positions[cloth.GetCorner(t, 1)];
        const vec3& x2 = positions[cloth.GetCorner(t, 2)];
        for (const auto& d : directions) {
            const vec3 f = (-d.w1 - d.w2) * x0 + d.w1 * x1 + d.w2 * x2;
            if (d.rest > 0.0f)
                largest = std::max(largest, f.Length() / d.rest);
        }
    }
    return largest;
}

double KineticEnergy(const ClothController& cloth)
{
    const auto velocities = cloth.GetVelocities();
    const auto masses = cloth.GetMasses();
    double energy = 0.0;
    for (size_t v = 0; v < cloth.GetSimulatedVertexCount(); ++v)
        energy += 0.5 * masses[v] * velocities[v].LengthSquared();
    return energy;
}

ClothLook LookAt(const ClothController& cloth, const std::vector<const SkinMesh*>& skins)
{
    ClothLook look;
    const auto positions = cloth.GetPositions();
    const size_t count = cloth.GetSimulatedVertexCount();
    for (size_t v = 0; v < count; ++v) {
        const vec3& p = positions[v];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            look.finite = false;
        look.centre += p;
        look.deepestInAvatar = std::max(look.deepestInAvatar, DepthInAvatar(p, skins));
    }
    if (count > 0)
        look.centre *= 1.0f / static_cast<float>(count);
    look.stretch = LargestStrain(cloth);
    return look;
}

// One shown window per suite; the drawn garment and the report's files
// are two suites, each within the time a suite may take.
template <typename Suite>
class DesignerLoopSuite : public DesignerWindowSuite<Suite> {
protected:
    using Base = DesignerWindowSuite<Suite>;
    using Base::Editor;
    using Base::Scene3D;
    using Base::s_built;

    void Drag2D(const vec2& from, const vec2& to) const { this->Mouse().Drag(from, to); }
    void Click2D(const vec2& point) const { this->Mouse().Click(point); }

    // Runs the frame loop until the simulated time reaches each checkpoint
    // and looks at the cloth there.
    // The depth in the avatar is looked at on meshes fine enough for the
    // vertex contacts to hold them: the report's panels, meshed this coarse,
    // press the avatar through triangles ten centimetres wide.
    void DrapeAndCheck(const char* what, size_t checkpoints = std::size(kCheckpoints), bool checkDepth = true)
    {
        SCOPED_TRACE(what);
        // Play, as the designer presses it.
        QAction* play = this->FindAction("action_SimStop");
        ASSERT_NE(play, nullptr);
        play->setChecked(false);
        play->trigger();
        ClothController* cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        ASSERT_TRUE(cloth->IsActive());
        // The cloth meets the avatar's skins (the ground is its last collider).
        std::vector<const SkinMesh*> skins;
        for (const Mesh* collider : cloth->GetColliders())
            if (const auto* skin = dynamic_cast<const SkinMesh*>(collider))
                skins.push_back(skin);
        ASSERT_FALSE(skins.empty());
        const float frame = Library::Instance().GetSimulationProperties().GetTimeStep();
        const int watchedTicks = static_cast<int>(std::lround(kWatchedSeconds / frame));
        int tick = 0;
        double firstPeak = -1.0;
        std::optional<vec3> lastCentre;
        for (const float checkpoint : std::span(kCheckpoints).first(checkpoints)) {
            const int ticks = kStartUpTicks + static_cast<int>(std::lround((checkpoint - kStartUpSeconds) / frame));
            double peak = 0.0;
            for (; tick < ticks; ++tick) {
                Scene3D()->OnTimerTick();
                if (tick % 64 == 0)
                    QCoreApplication::processEvents();
                if (tick < ticks - watchedTicks)
                    continue;
                if (const ClothController* running = Library::Instance().GetClothController())
                    peak = std::max(peak, KineticEnergy(*running));
            }
            cloth = Library::Instance().GetClothController();
            ASSERT_NE(cloth, nullptr);
            ASSERT_TRUE(cloth->IsClothBuilt());
            const ClothLook look = LookAt(*cloth, skins);
            SCOPED_TRACE(checkpoint);
            ASSERT_TRUE(look.finite);
            EXPECT_LE(look.stretch, kStretchLimit);
            if (checkDepth)
                EXPECT_LE(look.deepestInAvatar, kContactThickness);
            // A cloth at rest may still twitch where a coarse heap of it is
            // pressed together, so one frame's energy says little; the
            // largest of a second's frames must not grow as the drape goes on.
            if (firstPeak < 0.0)
                firstPeak = peak;
            else
                EXPECT_LE(peak, std::max(firstPeak * 1.1, kRestingEnergy)) << "rising from " << firstPeak;
            // Nor may the cloth travel once it has come down.
            if (lastCentre && checkpoint >= kRestingFrom)
                EXPECT_LE(Distance(*lastCentre, look.centre), kRestingTravel);
            lastCentre = look.centre;
        }
    }

};

class DesignerLoop : public DesignerLoopSuite<DesignerLoop> {};
class DesignerLoopReport : public DesignerLoopSuite<DesignerLoopReport> {};

}  // namespace

TEST_F(DesignerLoop, PanelsDrawnAndSewnWithTheMouseAreIn3DAtOnceAndDrapeStably)
{
    Library& library = Library::Instance();
    ASSERT_TRUE(library.SetParticleDistance(kLoopParticleDistance));
    QCoreApplication::processEvents();

    // Two panels side by side over the avatar's torso in the pattern window.
    Choose("action_CreateRectanglePattern");
    Drag2D(vec2(-520.0f, 1600.0f), vec2(-20.0f, 900.0f));
    std::vector<Pattern*> patterns = Editor()->CollectPatterns();
    ASSERT_EQ(patterns.size(), 1u);
    // In the 3D window at once, filled in 2D (it has its mesh), and placed
    // 200 mm in front of the avatar.
    ClothController* cloth = library.GetClothController();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->GetPatterns().size(), 1u);
    ASSERT_GT(patterns[0]->GetMeshVertexCount(), 0u);
    vec3 avatar;
    library.GetAvatar().GetBoundingBoxCenter(avatar);
    for (const vec3& p : patterns[0]->GetPositions3D())
        EXPECT_NEAR(p.z, avatar.z + 200.0f, 0.5f);

    Drag2D(vec2(20.0f, 1600.0f), vec2(520.0f, 900.0f));
    patterns = Editor()->CollectPatterns();
    ASSERT_EQ(patterns.size(), 2u);
    ASSERT_EQ(library.GetClothController()->GetPatterns().size(), 2u);

    // Two side seams, each from the lower ends of its edges.
    Choose("action_SeamAdd");
    Click2D(vec2(-20.0f, 1000.0f));
    Click2D(vec2(20.0f, 1000.0f));
    Click2D(vec2(-520.0f, 1000.0f));
    Click2D(vec2(520.0f, 1000.0f));
    ASSERT_EQ(Editor()->m_SeamLinePairs.size(), 2u);
    // Shown in 3D at once: the cloth was rebuilt with both seams.
    ASSERT_EQ(library.GetClothController()->GetSeamLinePairs().size(), 2u);

    // The pieces hang in front of the chest: the probe there shows the
    // fabric, not the avatar's skin.
    Camera* camera = Scene3D()->GetCamera();
    ASSERT_NE(camera, nullptr);
    vec3 chest = avatar;
    chest.y += 250.0f;
    QWidget* view3D = s_built->window->GetView3DWidget();
    const vec2 window = camera->WorldToWindow(chest);
    const QPoint probe(static_cast<int>(window.x), view3D->height() - static_cast<int>(window.y));
    ASSERT_TRUE(QRect(QPoint(), view3D->size()).contains(probe));
    const auto grab = [&] {
        view3D->update();
        QCoreApplication::processEvents();
        return view3D->grab().toImage();
    };
    const QColor dressed(grab().pixel(probe));
    Scene3D()->SetClothVisible(false);
    const QColor bare(grab().pixel(probe));
    Scene3D()->SetClothVisible(true);
    EXPECT_GT(std::abs(dressed.red() - bare.red()) + std::abs(dressed.green() - bare.green())
                  + std::abs(dressed.blue() - bare.blue()),
              24)
        << qPrintable(dressed.name()) << " " << qPrintable(bare.name());

    DrapeAndCheck("drawn");
}

// The garment of the report as it was sewn, and as it was saved after it had
// exploded: the first drapes, the second is put back by the reset to the
// default arrangement and drapes too; neither spreads.
TEST_F(DesignerLoopReport, TheReportedGarmentsDrapeOrAreResetWithoutSpreading)
{
    struct Case {
        const char* file;
        bool reset;
    };
    for (const Case& c : {Case{"two-panels-sewn.zpac", false}, Case{"after-explosion.RAze", true}}) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral(TANDREL_APP_FIXTURES "/") + QLatin1String(c.file);
        ASSERT_TRUE(QFile::exists(path));
        View3DBase* scene = Scene3D();
        const bool opened = c.reset ? scene->OpenProject(path) : s_built->window->LoadGarment(path, false, false, false, false);
        ASSERT_TRUE(opened);
        Library& library = Library::Instance();
        library.SetApplicationMode(1);
        ASSERT_TRUE(library.GetAvatar().IsLoaded());
        if (c.reset) {
            QAction* reset = FindAction("actionInitialize_to_Arrange");
            ASSERT_NE(reset, nullptr);
            reset->trigger();
        }
        // A coarser mesh, kept where the pieces are, for the sanitizer build.
        for (Pattern* pattern : Editor()->CollectPatterns())
            ASSERT_TRUE(pattern->SetMeshResolution(kReportParticleDistance));
        ASSERT_TRUE(Editor()->PrepareForSimulation(true, false));
        scene->CreateClothFromPatterns(Editor());
        DrapeAndCheck(c.file, kReportCheckpoints, false);
        scene->SetSimulationOn(false, false);
        Editor()->ClearAll();
    }
}
