/*
 * Checks how the frame's pause, resume, reset and timer calls reach the 3D view and the editor in
 * the 2D view. The test doubles replace the two cancelling calls with bare counters, so a test can
 * read off how often the frame cancelled something. Pauses do not nest: one resume undoes two of
 * them. Stopping or starting the timer leaves the tool state alone.
 */
#include "GuiBase/MainFrameBase.h"

#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

class InteractionCountingView3D : public View3DBase {
public:
    void ResetAction() override { ++m_resets; }
    int m_resets = 0;
};

class InteractionCountingEditor : public PatternEditor {
public:
    void StartOverOperation() override { ++m_startOvers; }
    int m_startOvers = 0;
};

class InteractionFrame : public MainFrameBase {
public:
    // Clearing m_withViews hides both views from the frame while the members stay alive for
    // inspection.
    View3DBase* GetScene3D() override { return m_withViews ? &m_scene : nullptr; }
    View2DBase* GetView2D() override { return m_withViews ? &m_view : nullptr; }

    bool m_withViews = true;
    InteractionCountingView3D m_scene;
    View2DBase m_view;
};

}  // namespace

TEST(MainFrameBaseInteraction, PausingTwiceAndResumingOnceLeavesTheTimerRunning)
{
    InteractionFrame frame;
    frame.SetViewTimerActive(true);
    frame.PauseInteraction();
    EXPECT_FALSE(frame.IsViewTimerActive());
    frame.PauseInteraction();
    frame.ResumeInteraction();
    EXPECT_TRUE(frame.IsViewTimerActive());
    // Every pause and resume drops the 3D tool's state; without a pattern
    // editor in the 2D view that is all.
    EXPECT_EQ(frame.m_scene.m_resets, 3);

    frame.StopViewTimer();
    frame.StopViewTimer();
    EXPECT_FALSE(frame.IsViewTimerActive());
    frame.StartViewTimer();
    EXPECT_TRUE(frame.IsViewTimerActive());
    EXPECT_EQ(frame.m_scene.m_resets, 3);
}

TEST(MainFrameBaseInteraction, ResetCancelsTheOperationOfThePatternEditor)
{
    InteractionFrame frame;
    InteractionCountingEditor editor;
    frame.m_view.SetEditor(&editor);
    frame.ResetInteraction();
    EXPECT_EQ(frame.m_scene.m_resets, 1);
    EXPECT_EQ(editor.m_startOvers, 1);
    // The editor is declared after the frame and is destroyed first, so the view must let go of
    // its address.
    frame.m_view.SetEditor(nullptr);
}

TEST(MainFrameBaseInteraction, WithoutViewsNothingHappensAndTheRecordsStartEmpty)
{
    InteractionFrame frame;
    frame.m_withViews = false;
    frame.PauseInteraction();
    frame.ResumeInteraction();
    frame.StartViewTimer();
    EXPECT_FALSE(frame.IsViewTimerActive());
    EXPECT_EQ(frame.m_scene.m_resets, 0);
    // Read from the member directly, since the frame no longer hands the view out.
    EXPECT_FALSE(frame.m_scene.IsTimerActive());
    EXPECT_TRUE(frame.GetSaveHistory().empty());
    EXPECT_TRUE(frame.GetPacxGids().empty());
}
