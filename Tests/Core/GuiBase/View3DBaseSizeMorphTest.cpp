/*
 * Checks how the simulation tick carries an avatar size morph to its end and what it sets going
 * afterwards. A cloth that reports itself built and still in start-up keeps the ticks running
 * without a solver, and a frame counts the requests to save images. Each tick takes one morph
 * step; the tick after the last step switches the morph off and resumes the motion if one is
 * loaded. Cloth, motion and avatar belong to the shared Library, so the fixture removes or clears
 * them after each test.
 */
#include "GuiBase/View3DBase.h"

#include "Avatar/Avatar.h"
#include "Core/AvatarTestScene.h"
#include "Cloth/ClothController.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A running cloth whose ticks are all draping start-up ticks: no solver.
class SizeMorphTickCloth : public ClothController {
public:
    bool IsClothBuilt() const override { return true; }
    void EnsureClothBuilt() override {}
    bool NeedsDrapingStartUp() const override { return true; }
    bool RunStartUpSteps(int32_t, uint32_t, float, const DeforTandrelProperties*,
                         DeforTandrel::StepClock::time_point) override
    {
        return true;
    }
    // Calls the Controller version directly, so the switch runs nothing that ClothController may
    // add to it.
    void SetActive(bool active) override { Controller::SetActive(active); }
};

class SizeMorphTickFrame : public MainFrameBase {
public:
    explicit SizeMorphTickFrame(View3DBase* view) : m_view(view) {}
    View3DBase* GetScene3D() override { return m_view; }
    void SaveImages(const QString&, int, int, float, bool, const QString&, int, int) override { ++m_saves; }
    View3DBase* m_view;
    int m_saves = 0;
};

class SizeMorphTickView : public View3DBase {
public:
    void RequestRedraw() override {}
};

// The test avatar as the document's one; mode, motion and avatar are put
// back afterwards.
class View3DSizeMorphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mode = Library::Instance().GetApplicationMode();
        m_scene.Load(Library::Instance().GetAvatar(), 2, 2);
    }
    void TearDown() override
    {
        Library& library = Library::Instance();
        if (m_cloth != nullptr)
            library.RemoveController(m_cloth);
        AnimationController& motion = library.GetMotionController();
        motion.Clear();
        motion.Reset();
        Avatar& avatar = library.GetAvatar();
        avatar.SetSizeMorphActive(false);
        // The Library's avatar outlives the fixture, so what m_scene loaded into it is detached
        // here, before m_scene is destroyed.
        avatar.SetRoot(nullptr);
        avatar.UpdateBindSkeleton(nullptr, false);
        avatar.GetRootJointIds().clear();
        avatar.GetBodySpace().clear();
        library.SetApplicationMode(m_mode);
    }

    ::Tandrel::Test::AvatarTestScene m_scene;
    SizeMorphTickCloth* m_cloth = nullptr;
    int32_t m_mode = 0;
};

TEST_F(View3DSizeMorphTest, TheSimulationTickMorphsThenResumesTheMotionAndSavesTheImages)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(1);
    m_cloth = new SizeMorphTickCloth;
    library.AddController(m_cloth);
    m_cloth->SetActive(true);
    Avatar& avatar = library.GetAvatar();
    std::vector<float> target;
    avatar.GetBodyMeasurements(&avatar.GetBody(), target);
    // Only the first measurement changes; it arrives in the body as lengths[2], which is checked
    // after the last step.
    target[0] = 1600.0f;
    avatar.StartSizeMorph(target, 3.0f);
    avatar.SetSizeMorphActive(true);
    avatar.SaveStartMeasurements();
    ASSERT_TRUE(avatar.IsSizeMorphActive());
    // A motion already at its end, held while the avatar changes size.
    AnimationController& motion = library.GetMotionController();
    motion.AddAnimation(std::make_unique<Animation>(), false);
    motion.SetTimeRange(0.0f, 1.0f);
    // With the time already at the end of the range, the resumed motion has nothing left to play,
    // so the tick that resumes it can go on to save the images at once.
    motion.SetCurrentTimeValue(1.0f);
    motion.SetActive(false);

    SizeMorphTickView view;
    SizeMorphTickFrame frame(&view);
    view.SetMainFrame(&frame);
    view.RequestSaveImagesAtEnd(QStringLiteral("shots"), 600, 800, 0.0f, false, QString(), 0, 0);
    // Three steps reach the target; the images wait for the last size.
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        view.OnTimerTick();
        EXPECT_TRUE(avatar.IsSizeMorphActive());
        EXPECT_FALSE(motion.IsActive());
        EXPECT_EQ(frame.m_saves, 0);
    }
    EXPECT_EQ(avatar.GetBody().lengths[2], 1600.0f);
    // The fourth tick does everything that was held back: it ends the morph, activates the motion,
    // saves the images once and switches the cloth off.
    view.OnTimerTick();
    EXPECT_FALSE(avatar.IsSizeMorphActive());
    EXPECT_TRUE(motion.IsActive());
    EXPECT_EQ(frame.m_saves, 1);
    EXPECT_FALSE(m_cloth->IsActive());
}

TEST_F(View3DSizeMorphTest, WithoutAMotionTheMorphOnlyStops)
{
    Library& library = Library::Instance();
    library.SetApplicationMode(1);
    m_cloth = new SizeMorphTickCloth;
    library.AddController(m_cloth);
    m_cloth->SetActive(true);
    Avatar& avatar = library.GetAvatar();
    std::vector<float> target;
    avatar.GetBodyMeasurements(&avatar.GetBody(), target);
    // The target equals the present size and a length of 1 gives a single step, so the first tick
    // takes it and the second one ends the morph.
    avatar.StartSizeMorph(target, 1.0f);
    avatar.SetSizeMorphActive(true);
    avatar.SaveStartMeasurements();
    // No animation is added in this test, so the end of the morph has nothing to resume and the
    // controller stays inactive.
    AnimationController& motion = library.GetMotionController();
    motion.SetActive(false);

    SizeMorphTickView view;
    view.OnTimerTick();
    EXPECT_TRUE(avatar.IsSizeMorphActive());
    view.OnTimerTick();
    EXPECT_FALSE(avatar.IsSizeMorphActive());
    EXPECT_FALSE(motion.IsActive());
}

}  // namespace
}  // namespace Tandrel
