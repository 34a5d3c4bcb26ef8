#pragma once

#include "GuiBase/SceneGraph.h"
#include "Ingredient/Cloth/ClothSimulation.h"
#include "Math/PerformanceTimer.h"
#include "Math/vec2.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Tandrel {

class AvatarWindowAction;
class Element;
class GarmentCloth;
class MainFrameBase;
class PatternEditor;

// The core's side of the 3D window: the scene it draws, the frame timer's
// tick (simulation, draping start-up, playback), the speed texts and the
// HUD. The window host derives from it; this base has no timer of its own,
// it only remembers the switch.
class View3DBase : public SceneGraph {
public:
    View3DBase();
    View3DBase(const View3DBase&) = delete;
    View3DBase& operator=(const View3DBase&) = delete;
    ~View3DBase() override;

    MainFrameBase* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(MainFrameBase* frame) { m_mainFrame = frame; }

    // Asks for a repaint of the whole 3D view: the scene may have changed.
    virtual void RequestRedraw();
    // Asks for a repaint after a change of the view alone (the camera
    // moved): what the scene's light sees, its shadow map, stays. A plain
    // redraw in this base.
    virtual void RequestViewRedraw();

    // Whether the frame timer runs; starting or stopping it.
    virtual bool IsTimerActive() const;
    virtual void SetTimerActive(bool active);

    // The current mouse tool of the 3D window; null when none is set.
    virtual AvatarWindowAction* GetCurrentAction() const;

    // Seams of the mouse tools: the tool of an interaction mode, dropping the
    // tool's transient state, the picked element following the selection
    // and the tool's pivot following moving cloth. They do nothing here.
    virtual void SetInteractionMode(int32_t mode);
    virtual void ResetAction();
    virtual void SyncPickedFromSelection();
    virtual void UpdatePickedPoint();

    // One tick of the frame timer.
    void OnTimerTick();
    // A tick of the frame timer followed, while the document simulates or
    // records, by more of its frames back to back for as long as another one
    // would still end within seconds of the slice's start. The window paints
    // between slices, not between frames.
    void OnTimerSlice(double seconds);
    // Whether the last slice ran solver steps.
    bool SliceSimulated() const { return m_sliceSimulated; }
    // A tick of the frame timer that hands the solver part of the step it
    // begins or goes on with to the cloth's worker, to run beside the
    // caller's paint; true when a step runs there now. The caller takes it
    // back when the paint is done.
    bool OnTimerTickBeside();
    // Takes the step that ran beside the paint back to this thread at the
    // solver's next phase or iteration: the next slices run the rest of it,
    // and the event loop is not held for it meanwhile.
    void StopSolverStepBeside();

    // --- simulation tick ---
    // One tick of the running simulation: the cloth is built when missing;
    // while active seams wait to be sewn (or folds to be applied) the
    // draping start-up runs, F folding ticks then 40 draping ticks, after
    // which the seams are marked sewn; otherwise the document simulates.
    virtual void SimulationTick();
    // The same; the target time of a recording frame comes back.
    void SimulationTick(float& targetTime);
    // Switching the cloth simulation on or off; off during a start-up ends
    // it: the active seams are marked sewn and its progress closed.
    void SetSimulationOn(bool on, bool synchronize = false);
    bool IsStartUpRunning() const { return m_runner->IsStartUpRunning(); }
    uint32_t GetStartUpTick() const { return m_runner->GetStartUpTick(); }
    // The percent the last start-up tick showed.
    uint32_t GetStartUpPercent() const { return m_runner->GetStartUpPercent(); }
    static constexpr double kFrameBudgetSeconds = ClothSimulation::kFrameBudgetSeconds;
    void SetFrameBudget(double seconds) { m_runner->SetFrameBudget(seconds); }
    // Whether ticks outside the frame timer's slices may end inside a
    // solver step too.
    void SetStepCutting(bool cut) { m_runner->SetStepCutting(cut); }
    // Solver steps of the current frame still to run.
    uint32_t GetFrameStepsLeft() const { return m_runner->GetFrameStepsLeft(); }
    bool IsStartUpTickUnderway() const { return m_runner->IsStartUpTickUnderway(); }
    // Ticks of the cloth that ran solver steps, in all.
    uint64_t GetSimulationTicksRun() const { return m_runner->GetTicksRun(); }
    uint64_t GetSimulationFramesRun() const { return m_runner->GetFramesRun(); }
    // --- end simulation tick ---

    // The timing line of the HUD for a tick that took frameSeconds (0 counts
    // as 1e-5 s); written only while a cloth controller exists.
    void WriteSpeedText(double frameSeconds);
    const char* GetSpeedText() const { return m_speedText.data(); }
    const char* GetRemainTimeText() const { return m_remainTimeText.data(); }
    void SetShowInfo(bool show) { m_showInfo = show; }
    bool IsShowInfo() const { return m_showInfo; }
    // The polygon count, speed and remaining-time lines tell about the
    // window and the running program, not the garment: pictures made of
    // the scene (file thumbnails, saved images) leave them out. The map
    // legend stays, as it reads the picture's colours.
    void SetStatusTextsDrawn(bool drawn) { m_statusTextsDrawn = drawn; }
    bool AreStatusTextsDrawn() const { return m_statusTextsDrawn; }
    void SetStereo(bool stereo) { m_stereo = stereo; }
    bool IsStereo() const { return m_stereo; }
    void SetMeasuresShown(bool shown) { m_measuresShown = shown; }

    // The remaining-time line of a recording for a tick that took
    // frameSeconds (0 counts as 1e-5 s): the frames left to record times the
    // time per tick. Written only while a cloth controller exists and an
    // avatar motion is recorded in animation mode; otherwise it keeps its
    // last content.
    void WriteRemainTimeText(double frameSeconds);

    // --- cloth ---
    // Builds a new cloth from the editor's patterns in place of the current
    // one; without patterns the cloth is only removed. The cloth layer's
    // driver builds it.
    virtual void CreateClothFromPatterns(PatternEditor* editor);
    void ClearCloth();
    // Shows the cloth in the display mode (0 thick, 1 texture, 2 fill, 3
    // wireframe, 5 pressure, 6 strain, 7 fit map, 9 selection); the cloth
    // controller comes back, null when there is none.
    void SetClothDisplayMode(int32_t mode, GarmentCloth*& cloth);
    void SetClothVisible(bool visible);
    bool IsClothVisible() const;
    // --- end cloth ---

    // --- saving images when the motion ends ---
    // Keeps the arguments of the main frame's image saving for the tick that
    // sees the motion reach its end while simulating.
    void RequestSaveImagesAtEnd(const QString& path, int width, int height, float angle, bool eightDirections,
                                const QString& text, int cameraA, int cameraB);
    // Drops the request; the text argument is kept.
    void ClearSaveImagesRequest();
    bool IsSaveImagesPending() const { return m_saveImagesAtEnd; }
    // --- end saving images ---

    // One repaint: the scene passes, the tool's overlay, arrangement points
    // and boards, measures and the HUD.
    void Render(float width, float height);
    // The status texts over the scene, in viewport pixels.
    void DrawHud();

protected:
    // Draws one HUD text at viewport pixels (x, y).
    virtual void DrawHudText(const char* text, float x, float y);
    // The colour legend of the pressure, strain and fit maps.
    void DrawMapLegend(const Camera& camera);

    // The scene set-up of the first tick runs once per process; a view
    // standing in for a later process may ask for it again.
    static void RearmFirstTick();

private:
    void RunFirstTick();
    void RunSimulationModeTick();
    void RunMotionTick();
    void SaveImagesIfMotionEnded();
    // The root takes the cloth's render node when it has no parent yet.
    void AttachClothRenderTransformer(GarmentCloth& cloth);

    MainFrameBase* m_mainFrame = nullptr;
    PerformanceTimer m_frameLapTimer{2};
    PerformanceTimer m_frameRateTimer{2};
    float m_simulationSeconds = 0.0f;
    bool m_stereo = false;
    bool m_showInfo = false;
    bool m_statusTextsDrawn = true;
    bool m_measuresShown = false;
    // The solver's phase times in the order of the speed line: F, I, P, S, O.
    std::array<float, 5> m_solverTimes{};
    std::array<char, 256> m_speedText{};
    std::array<char, 256> m_remainTimeText{};
    bool m_timerActive = false;
    std::unique_ptr<ClothSimulation> m_runner;
    bool m_sliceSimulated = false;
    // Frames run since the frame timer's last lap: the remaining time of a
    // recording is counted in frames, not in slices.
    uint32_t m_framesSinceLap = 1;
    bool m_saveImagesAtEnd = false;
    QString m_saveImagesPath;
    int m_saveImagesWidth = 600;
    int m_saveImagesHeight = 800;
    float m_saveImagesAngle = 0.0f;
    bool m_saveImagesEightDirections = false;
    QString m_saveImagesText;
    int m_saveImagesCameraA = 0;
    int m_saveImagesCameraB = 0;

    // --- picking seams of the undo records ---
public:
    // Clears the pick of the current 3D tool (its moved or turned object).
    virtual void ClearPickedElement();
    // Shows the current 3D tool's manipulator again: a selection made in the
    // pattern window moves it onto the selected pieces.
    void ShowToolHandle();
    // --- end picking seams of the undo records ---

    // ---- Recording ----
protected:
    void EnableAnimationActions(bool enabled) override;

    // ---- Scene operations ----
protected:
    int32_t AskPoseLoadType(const QString& title) override;

    // ---- Size morph ----
private:
    // One step of the avatar's running size morph; when it has finished the
    // morph stops and a loaded motion plays on.
    void RunSizeMorphStep();

    // --- 3D window tools ---
    // Bodies in View3DBaseTools.cpp.
public:
    // The host's mouse events, positions in scene (window pixels, y down)
    // and screen coordinates; each does nothing without a tool.
    void OnMousePress(const vec2& scenePos, const vec2& screenPos);
    void OnMouseMove(const vec2& scenePos);
    void OnMouseRelease(const vec2& scenePos, const vec2& screenPos);
    // A wheel step as the host's wheel event gives it.
    void OnWheel(float delta);
    // The host's measure switch.
    void SetMeasuresVisible(bool on);
    // The picked point of the current picking tool again, from its pick.
    void RefreshPickedPoint();
    // Unselects everything with one selection record.
    void UnselectAllWithUndo();
    // Selects and returns what a drop at the point lands on: a cloth
    // pattern (selected alone) or a print texture; null for nothing.
    Element* PickForDrop(float x, float y);
    // The gizmo mode handed to every new gizmo tool (and the current one).
    void SetGizmoMode(int32_t mode);
    int32_t GetGizmoMode() const { return m_gizmoMode; }
    // The cursor kind the tools asked for; the host shows it.
    int32_t GetCursorState() const { return m_cursorState; }
    // Left, middle and right button pressed, and double click; the host
    // sets them.
    std::array<uint8_t, 4>& GetMouseState() { return m_mouseState; }
    // Shows the cursor of GetCursorState; nothing here.
    virtual void UpdateCursor();
    // The current tool's cursor for the modifiers held now (a key went down
    // or up, or the tool changed), then shown.
    void RefreshToolCursor();
    // Makes the view's GL context current for a tool's depth pass; nothing
    // here.
    virtual void MakeViewContextCurrent();

private:
    // The pattern editor of the main frame's 2D view; null when none.
    PatternEditor* FindViewPatternEditor() const;
    void RequestRedraw2D();
    // Keeps the cloth display in step with entering or leaving the
    // cloth-vertex modes.
    void SyncClothDisplayWithMode(int32_t mode);

    std::unique_ptr<AvatarWindowAction> m_action;
    std::array<uint8_t, 4> m_mouseState{};
    int32_t m_cursorState = 0;
    int32_t m_gizmoMode = 1;
    // --- end 3D window tools ---

    // --- cloth display modes ---
public:
    // A display mode chosen from the menus: nothing without a cloth (nor,
    // with fromView, while a cloth vertex tool is on); switching into or
    // out of the thick mode rebuilds the render shapes; the map modes set
    // the map kind.
    void ChooseClothDisplayMode(int32_t mode, bool fromView);
    // The cloth vertex tools show the cloth in the selection view (one
    // layer); leaving them returns to the mode that was shown before.
    void SwitchClothSelectionView(bool entering);
    // --- end cloth display modes ---
};

}  // namespace Tandrel
