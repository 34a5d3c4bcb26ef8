// The designer's loop in the real main window: pieces drawn and sewn with
// the mouse in the 2D window reach the 3D window at once and drape on the
// default avatar in the program's own frame loop without blowing up; the
// garments of the hand-drawn report, sewn and exploded, do the same.
#include "DesignerGarmentSuite.h"
#include "DesignerWindowSuite.h"
#include "DrapeLooks.h"
#include "HostEvents.h"
#include "PropertyPageRows.h"

#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TRWidget/TRComboBox.h"
#include "ViewHost/View2DWidget.h"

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
#include <QColor>
#include <QStackedLayout>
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
        const std::vector<const SkinMesh*> skins = AvatarSkins(*cloth);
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
            std::optional<SkinDepth> depth;
            if (checkDepth)
                depth.emplace(skins);
            const ClothLook look = LookAt(*cloth, depth ? &*depth : nullptr);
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

constexpr float kWornSeconds = 60.0f;
// Sewn points further apart than this have not closed their seam.
constexpr float kSeamClosed = 5.0f;
constexpr float kHipCentreTolerance = 60.0f;
// A probe pixel shows the cloth in front of the body where it looks as it
// does with the avatar hidden, to this much of each channel.
constexpr int kSameColour = 12;
constexpr int kOtherColour = 24;

// A garment a designer makes, worn for a minute of the program's own frame
// loop.
class DesignerGarment : public DesignerGarmentSuite<DesignerGarment> {
protected:
    // The cloth is seen at the point, in front of the body: the pixel there
    // looks as it does with the avatar hidden, and that is not the empty
    // scene's pixel. (The default fabric is as light as the skin, so the
    // bare body's pixel tells little.)
    void ExpectClothSeenAt(const vec3& point)
    {
        const auto differs = [](const QColor& a, const QColor& b) {
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
        };
        const QColor dressed = Pixel3D(point);
        QAction* avatar = FindAction("action_AvatarHide");
        ASSERT_NE(avatar, nullptr);
        avatar->trigger();
        const QColor clothOnly = Pixel3D(point);
        Scene3D()->SetClothVisible(false);
        const QColor empty = Pixel3D(point);
        Scene3D()->SetClothVisible(true);
        avatar->trigger();
        EXPECT_LE(differs(dressed, clothOnly), kSameColour)
            << qPrintable(dressed.name()) << " " << qPrintable(clothOnly.name());
        EXPECT_GT(differs(clothOnly, empty), kOtherColour)
            << qPrintable(clothOnly.name()) << " " << qPrintable(empty.name());
    }
};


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
    ASSERT_EQ(Editor()->GetSeamLinePairs().size(), 2u);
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

// A skirt as a designer makes one on the default avatar: a front and a back
// panel, each on its hip point, sewn at both sides, stays on the hips.
TEST_F(DesignerGarment, SkirtOnTheHipPointsStaysOnTheHips)
{
    MakeSkirt();

    const ClothController* cloth = Wear(kWornSeconds);
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->IsClothBuilt());
    const std::optional<vec3> leftKnee = AvatarJoint("j_l_knee");
    const std::optional<vec3> rightKnee = AvatarJoint("j_r_knee");
    const std::optional<vec3> leftHip = AvatarJoint("j_l_upleg");
    const std::optional<vec3> rightHip = AvatarJoint("j_r_upleg");
    ASSERT_TRUE(leftKnee && rightKnee && leftHip && rightHip);
    const float knee = std::max(leftKnee->y, rightKnee->y);
    const vec3 hips = (*leftHip + *rightHip) * 0.5f;

    const SkinDepth skins(AvatarSkins(*cloth));
    const ClothLook look = LookAt(*cloth, &skins);
    ASSERT_TRUE(look.finite);
    EXPECT_LE(look.deepestInAvatar, kContactThickness);
    EXPECT_LE(look.stretch, kStretchLimit);
    const float lowest = LowestClothHeight(*cloth);
    EXPECT_GT(lowest, knee) << "the hem fell below the knees";
    EXPECT_LE(std::hypot(look.centre.x - hips.x, look.centre.z - hips.z), kHipCentreTolerance);
    EXPECT_LE(LargestSeamGap(Editor()->GetSeamLinePairs()), kSeamClosed);
    // The front of the hips shows the fabric.
    ExpectClothSeenAt(vec3(hips.x, hips.y, hips.z + 150.0f));
}

// A straight skirt drawn by hand with the rectangle dialog: two 500 x 600 mm
// panels on the hip points, sewn at both sides, 2% narrower than the
// avatar's hips, at the program's own mesh. The hips hold it up by the
// friction of its contacts: it stays on them.
TEST_F(DesignerGarment, AStraightSkirtNarrowerThanTheHipsStaysOnThem)
{
    constexpr float kWornStraightSkirtSeconds = 6.0f;
    const QString garment = QStringLiteral(TANDREL_APP_FIXTURES "/straight-skirt-on-the-hips.zpac");
    ASSERT_TRUE(s_built->window->LoadGarment(garment, false, false, false, false));
    ASSERT_EQ(Editor()->CollectPatterns().size(), 2u);

    const ClothController* cloth = Wear(kWornStraightSkirtSeconds);
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->IsClothBuilt());
    const std::optional<vec3> leftHip = AvatarJoint("j_l_upleg");
    const std::optional<vec3> rightHip = AvatarJoint("j_r_upleg");
    ASSERT_TRUE(leftHip && rightHip);
    EXPECT_GT(HighestClothHeight(*cloth), std::max(leftHip->y, rightHip->y)) << "the skirt slid off the hips";
    EXPECT_LE(LargestSeamGap(Editor()->GetSeamLinePairs()), kSeamClosed);
}

// A top: a front and a back, each on its chest point, sewn at the shoulders
// and the sides, hangs from the shoulders.
TEST_F(DesignerGarment, TopOnTheChestPointsHangsFromTheShoulders)
{
    // Half of a chest a little larger than the avatar's bust, neck 160 mm
    // wide, shoulders sloping 45 mm over 100 mm, armholes down to 200 mm,
    // the hem 430 mm below the neck.
    const auto piece = [](float x) {
        return std::vector<vec2>{vec2(x - 250, 870),  vec2(x + 250, 870),  vec2(x + 245, 1100), vec2(x + 180, 1255),
                                 vec2(x + 80, 1300), vec2(x - 80, 1300), vec2(x - 180, 1255), vec2(x - 245, 1100)};
    };
    Pattern* front = DrawPiece(piece(-400));
    Pattern* back = DrawPiece(piece(400));
    ASSERT_TRUE(front && back);
    PlaceOnPoint(front, kChestFront);
    PlaceOnPoint(back, kChestBack);
    // Shoulders from the neck, sides from the hem; the front's left edges to
    // the back's right ones.
    Sew({{vec2(-505, 1288.75f), vec2(505, 1288.75f)},
         {vec2(-295, 1288.75f), vec2(295, 1288.75f)},
         {vec2(-649.35f, 900), vec2(649.35f, 900)},
         {vec2(-150.65f, 900), vec2(150.65f, 900)}});

    const ClothController* cloth = Wear(kWornSeconds);
    ASSERT_NE(cloth, nullptr);
    ASSERT_TRUE(cloth->IsClothBuilt());
    const std::optional<vec3> leftHip = AvatarJoint("j_l_upleg");
    const std::optional<vec3> rightHip = AvatarJoint("j_r_upleg");
    ASSERT_TRUE(leftHip && rightHip);
    const SkinDepth skins(AvatarSkins(*cloth));
    const ClothLook look = LookAt(*cloth, &skins);
    ASSERT_TRUE(look.finite);
    EXPECT_LE(look.deepestInAvatar, kContactThickness);
    EXPECT_LE(look.stretch, kStretchLimit);
    const float lowest = LowestClothHeight(*cloth);
    EXPECT_GT(lowest, std::max(leftHip->y, rightHip->y)) << "the top slid below the hips";
    EXPECT_LE(LargestSeamGap(Editor()->GetSeamLinePairs()), kSeamClosed);
}
