// Undo, saving and opening another garment while the simulation stands
// halfway through a solver step, of the draping start-up or of a frame
// after it, in the real main window: each meets the cloth at the end of that
// step, as if the step had run whole before it, and the drape goes on from
// there as it would have.
#include "DocumentWindowSuite.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QFileInfo>
#include <vector>

using namespace TandrelAppTest;
using Tandrel::ClothController;
using Tandrel::Library;

namespace {

class HalfwayStep : public DocumentWindowSuite<HalfwayStep> {
protected:
    void TearDown() override
    {
        if (s_built != nullptr) {
            Scene3D()->SetStepCutting(false);
            Scene3D()->SetFrameBudget(Tandrel::View3DBase::kFrameBudgetSeconds);
        }
        DocumentWindowSuite<HalfwayStep>::TearDown();
    }

    // Ticks that would cut the start-up's or a frame's steps at no point:
    // the frame timer's slices are left out, so the place a step is cut at
    // is the same in every run.
    static constexpr double kWholeSteps = 3600.0;
    static constexpr int kTickLimit = 5000;

    // Where the step is cut: in the start-up, or in a frame after it.
    enum class Halfway { kStartUp, kFrame };
    static constexpr Halfway kHalfways[] = {Halfway::kStartUp, Halfway::kFrame};
    static constexpr int kWholeStartUpTicks = 5;

    // The two panels drawn and sewn, the simulation started from its button
    // and run in whole ticks through some of the start-up, or through all of
    // it and two frames, then ticks with no time to spare, a phase or a solve
    // iteration each, until the next step stands inside its solve.
    static ClothController* DrapeToHalfway(Halfway halfway)
    {
        DrawTwoSewnPanels();
        QtView3D* scene = Scene3D();
        scene->SetTimerActive(false);
        scene->SetFrameBudget(kWholeSteps);
        Trigger("action_SimStop");
        scene->OnTimerTick();
        if (halfway == Halfway::kStartUp) {
            for (int tick = 0; tick < kWholeStartUpTicks; ++tick)
                scene->OnTimerTick();
        } else {
            for (int tick = 0; tick < kTickLimit && scene->IsStartUpRunning(); ++tick)
                scene->OnTimerTick();
            scene->OnTimerTick();
            scene->OnTimerTick();
        }
        ClothController* cloth = Library::Instance().GetClothController();
        if (cloth == nullptr || !cloth->IsActive() || cloth->IsClothStepUnderway() ||
            scene->IsStartUpRunning() != (halfway == Halfway::kStartUp))
            return nullptr;
        scene->SetStepCutting(true);
        scene->SetFrameBudget(0.0);
        for (int tick = 0; tick < kTickLimit && !cloth->IsSolveUnderway(); ++tick)
            scene->OnTimerTick();
        scene->OnTimerTick();
        const bool inPlace = cloth->IsSolveUnderway() && scene->IsStartUpRunning() == (halfway == Halfway::kStartUp);
        return inPlace ? cloth : nullptr;
    }

    // Whole frames of the drape after the command.
    static std::vector<Tandrel::vec3> DrapeOn()
    {
        Scene3D()->SetStepCutting(false);
        Scene3D()->SetFrameBudget(kWholeSteps);
        for (int frame = 0; frame < 3; ++frame)
            Scene3D()->OnTimerTick();
        return PiecePoints();
    }

    // A fresh document for the next run, as between two tests.
    static void StartOver()
    {
        Scene3D()->SetStepCutting(false);
        Scene3D()->SetSimulationOn(false, false);
        Editor()->ClearAll();
    }

    // The Edit menu's command, as its key and its menu entry run it.
    static void PressUndo() { Trigger("action_EditUndo"); }
};

// Undo chosen halfway through a step undoes what it would after the step:
// the same points, and the same drape after it.
TEST_F(HalfwayStep, UndoMeetsTheClothAtTheStepsEnd)
{
    for (const Halfway halfway : kHalfways) {
        SCOPED_TRACE(halfway == Halfway::kStartUp ? "in the start-up" : "in a frame");
        ClothController* cloth = DrapeToHalfway(halfway);
        ASSERT_NE(cloth, nullptr);
        cloth->FinishClothStep();
        const int before = Editor()->GetCurrentStackPosition();
        PressUndo();
        ASSERT_LT(Editor()->GetCurrentStackPosition(), before) << "the key must have undone a step";
        const std::vector<Tandrel::vec3> undone = PiecePoints();
        const std::vector<Tandrel::vec3> drapedOn = DrapeOn();
        StartOver();

        cloth = DrapeToHalfway(halfway);
        ASSERT_NE(cloth, nullptr);
        PressUndo();
        EXPECT_EQ(Editor()->GetCurrentStackPosition(), before - 1);
        EXPECT_FALSE(cloth->IsClothStepUnderway());
        EXPECT_EQ(PiecePoints(), undone);
        EXPECT_EQ(DrapeOn(), drapedOn);
        StartOver();
    }
}

// Saved from the File menu halfway through a step, the garment file holds
// the cloth at the step's end: opened again it shows the points the file
// saved after the step shows.
TEST_F(HalfwayStep, SavingWritesTheClothAtTheStepsEnd)
{
    for (const Halfway halfway : kHalfways) {
        SCOPED_TRACE(halfway == Halfway::kStartUp ? "in the start-up" : "in a frame");
        ClothController* cloth = DrapeToHalfway(halfway);
        ASSERT_NE(cloth, nullptr);
        cloth->FinishClothStep();
        const std::vector<Tandrel::vec3> stepEnd = PiecePoints();
        FileCommand("action_FileSaveCloth", PathOf("whole.zpac"));
        ASSERT_GT(QFileInfo(PathOf("whole.zpac")).size(), 0);
        const std::vector<Tandrel::vec3> drapedOn = DrapeOn();
        StartOver();

        cloth = DrapeToHalfway(halfway);
        ASSERT_NE(cloth, nullptr);
        FileCommand("action_FileSaveCloth", PathOf("halfway.zpac"));
        ASSERT_GT(QFileInfo(PathOf("halfway.zpac")).size(), 0);
        EXPECT_FALSE(cloth->IsClothStepUnderway());
        EXPECT_EQ(PiecePoints(), stepEnd);
        EXPECT_EQ(DrapeOn(), drapedOn) << "the drape goes on after the save";
        StartOver();

        for (const char* name : {"whole.zpac", "halfway.zpac"}) {
            SCOPED_TRACE(name);
            Trigger("action_NewFile");
            FileCommand("action_FileLoadCloth", PathOf(name));
            EXPECT_EQ(PiecePoints(), stepEnd);
        }
        StartOver();
    }
}

// Removing the cloth halfway through a step, as opening another garment
// does, ends the step first: the pieces keep the points of its end, and the
// ticks after it run on without a cloth.
TEST_F(HalfwayStep, RemovingTheClothEndsTheStepFirst)
{
    for (const Halfway halfway : kHalfways) {
        SCOPED_TRACE(halfway == Halfway::kStartUp ? "in the start-up" : "in a frame");
        ClothController* cloth = DrapeToHalfway(halfway);
        ASSERT_NE(cloth, nullptr);
        cloth->FinishClothStep();
        Scene3D()->ClearCloth();
        const std::vector<Tandrel::vec3> removed = PiecePoints();
        StartOver();

        ASSERT_NE(DrapeToHalfway(halfway), nullptr);
        Scene3D()->ClearCloth();
        EXPECT_EQ(Library::Instance().GetClothController(), nullptr);
        EXPECT_EQ(PiecePoints(), removed);
        for (int tick = 0; tick < 3; ++tick)
            Scene3D()->OnTimerTick();
        EXPECT_EQ(PiecePoints(), removed);
        StartOver();
    }
}

}  // namespace
