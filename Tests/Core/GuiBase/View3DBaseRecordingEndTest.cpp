/*
 * Records a cloth over an avatar motion by calling the view's timer tick by hand, and checks that
 * the tick itself ends the recording once the motion has run out. Switching recording on activates
 * the cloth and puts the motion controller into recording. The ticks then advance the motion, and
 * the closing one stops both and hands the finished take to the motion controller. Settings and
 * controllers belong to the shared Library, so the fixture saves the former and empties the latter
 * around the test.
 */
#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

class RecordingEndView : public View3DBase {
public:
    void RequestRedraw() override {}
};

// Starts from empty controllers (a play range left by another test would
// outlast the motion) and puts the document's mode, step settings and both
// controllers back.
class View3DRecordingEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library& library = Library::Instance();
        m_mode = library.GetApplicationMode();
        m_timeStep = library.GetSimulationProperties().GetTimeStep();
        m_substeps = library.GetSimulationProperties().GetSubstepCount();
        EmptyControllers();
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        EmptyControllers();
        library.SetApplicationMode(m_mode);
        library.GetSimulationProperties().SetTimeStep(m_timeStep);
        library.GetSimulationProperties().SetSubstepCount(m_substeps);
    }

    static void EmptyControllers()
    {
        Library& library = Library::Instance();
        for (AnimationController* controller : {&library.GetMotionController(), &library.GetRecordingController()}) {
            controller->Clear();
            controller->Reset();
        }
    }

    int32_t m_mode = 0;
    float m_timeStep = 0.0f;
    uint32_t m_substeps = 1;
};

TEST_F(View3DRecordingEndTest, TheTickStopsTheRecordingWhenTheAvatarMotionRunsOut)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(0);
    library.GetSimulationProperties().SetTimeStep(0.04f);
    library.GetSimulationProperties().SetSubstepCount(2);
    // A free 2 x 2 grid a metre up: nothing is sewn, so no start-up runs.
    ::Tandrel::Test::ClothSceneGarment garment;
    Pattern& piece = garment.AddGrid(2, 2, 50.0f, vec3(0, 1000, 0));
    ClothController& cloth = garment.Register();
    // A start-up would take ticks of its own and upset the count of four below, so the test goes
    // no further if one is due.
    ASSERT_FALSE(cloth.NeedsDrapingStartUp());

    Transformer3D joint(QStringLiteral("joint"));
    auto walk = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("walk"));
    auto track = std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix,
        std::vector<KeyPose>{KeyPose(0.0f, mat4::Identity()), KeyPose(0.2f, mat4::Translation(vec3(0, 10, 0)))});
    track->SetTarget(&joint);
    walk->AddTrack(std::move(track));
    AnimationController& motion = library.GetMotionController();
    motion.AddAnimation(std::move(walk), true);
    // Half of the 0.2 s motion is already behind, so the take has to begin at 0.1 s and not at
    // zero.
    motion.SetCurrentTimeValue(0.1f);

    RecordingEndView view;
    view.SetRecording(true);
    ASSERT_TRUE(motion.IsRecording());
    ASSERT_TRUE(cloth.IsActive());
    const float startHeight = piece.GetPositions3D()[4].y;

    // 0.1 s of motion left at 0.04 s a tick: three ticks reach the end, the
    // fourth finds it ended.
    int ticks = 0;
    // The cap of 20 turns a recording that does not end into a failed count instead of an endless
    // loop.
    while (motion.IsRecording() && ticks < 20) {
        view.OnTimerTick();
        ++ticks;
    }
    // The time goes from 0.1 to 0.14, to 0.18 and then stops at 0.2 rather than 0.22; the tick
    // that starts at the end closes the recording.
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(motion.IsRecording());
    EXPECT_FALSE(cloth.IsActive());
    EXPECT_FALSE(motion.IsActive());
    EXPECT_LT(piece.GetPositions3D()[4].y, startHeight);

    EXPECT_EQ(library.GetRecordingController().GetAnimationCount(), 0u);
    ASSERT_EQ(motion.GetAnimationCount(), 2u);
    // The walk keeps index 0 and the take is appended after it.
    const auto* take = dynamic_cast<const DeformableBodyAnimation*>(motion.GetAnimation(1));
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->GetName(), QStringLiteral("Cloth"));
    ASSERT_FALSE(take->GetFrameTimes().empty());
    EXPECT_FLOAT_EQ(take->GetFrameTimes().front(), 0.1f);
    EXPECT_FLOAT_EQ(take->GetFrameTimes().back(), 0.2f);
    EXPECT_FLOAT_EQ(motion.GetCurrentTime(), 0.2f);
}

}  // namespace
}  // namespace Tandrel
