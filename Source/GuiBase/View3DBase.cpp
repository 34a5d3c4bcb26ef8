#include "GuiBase/View3DBase.h"

#include "Avatar/Avatar.h"
#include "Ingredient/Cloth/ClothDriver.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/SimulationProperties.h"
#include "WindowTools/AvatarWindowAction.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Tandrel {

namespace {

// A measured frame time of exactly 0 would make the rates infinite.
constexpr double kMinFrameSeconds = 1e-5;

// The scene set-up of the first tick happens once per process.
bool s_firstTickPending = true;

// The solver's phases in the order of the speed line's letters F, I, P, S
// and O.
constexpr std::array<std::size_t, GarmentCloth::kSolverPhaseCount> kSpeedLinePhases = {
    GarmentCloth::kForcesPhase, GarmentCloth::kSolvePhase, GarmentCloth::kProximityPhase,
    GarmentCloth::kSelfCollisionPhase, GarmentCloth::kCollidersPhase};

}  // namespace

View3DBase::View3DBase() : m_runner(ClothDriver::Instance().CreateSimulation())
{
    // Real-time playback measures from here until the first play.
    Library::Instance().GetMotionController().StartClock();
    SetInteractionMode(Library::Instance().GetToolKind3D());
    ResetAction();
}

View3DBase::~View3DBase() = default;

void View3DBase::RequestRedraw() {}

void View3DBase::RequestViewRedraw()
{
    RequestRedraw();
}

bool View3DBase::IsTimerActive() const
{
    return m_timerActive;
}

void View3DBase::SetTimerActive(bool active)
{
    m_timerActive = active;
}

// The tool switch and the tools' seams are in View3DBaseTools.cpp.

// --- frame loop ---

void View3DBase::OnTimerTick()
{
    m_solverTimes.fill(0.0f);
    m_simulationSeconds = 0.0f;
    RunFirstTick();
    Library& library = Library::Instance();
    if (library.GetApplicationMode() == kSimulationMode)
        RunSimulationModeTick();
    else
        RunMotionTick();
    if (GetCamera() != nullptr && GetCamera()->IsTransitionRunning())
        RequestViewRedraw();
    m_frameRateTimer.Tick();
    const double frameSeconds = m_frameLapTimer.Lap();
    WriteSpeedText(frameSeconds);
    WriteRemainTimeText(frameSeconds / std::exchange(m_framesSinceLap, 1));
    if (m_mainFrame != nullptr) {
        m_mainFrame->UpdateToolBar();
        m_mainFrame->Update3DIcon();
    }
}

void View3DBase::OnTimerSlice(double seconds)
{
    const auto start = ClothSimulation::Clock::now();
    const uint64_t ticksBefore = m_runner->GetTicksRun();
    // The slice may end inside a solver step, which the next slice goes on
    // with.
    struct CuttingScope {
        ClothSimulation& runner;
        bool outside;
        ~CuttingScope() { runner.SetStepCutting(outside); }
    } const cutting{*m_runner, m_runner->IsStepCutting()};
    m_runner->SetStepCutting(true);
    OnTimerTick();
    m_sliceSimulated = m_runner->GetTicksRun() != ticksBefore;
    if (!m_sliceSimulated)
        return;
    // Only the document's own simulation and its recording run on: playback
    // and the set-up take one tick each. A recorded frame is taken whole
    // with its key, so the recording goes on frame by frame; left to the
    // timer, its frames would wait out the timer's interval however soon
    // they ended.
    m_framesSinceLap = m_runner->RunSlice(start, 1, seconds, [this] {
        Library& library = Library::Instance();
        const GarmentCloth* cloth = library.GetGarmentCloth();
        if (cloth == nullptr || !cloth->IsActive())
            return false;
        const bool recording = library.GetMotionController().IsRecording();
        const int mode = library.GetApplicationMode();
        if (mode == kAnimationMode && recording) {
            RunMotionTick();
            return true;
        }
        if (mode != kSimulationMode || recording)
            return false;
        RunSimulationModeTick();
        return true;
    });
}

bool View3DBase::OnTimerTickBeside()
{
    // Only the document's own simulation: a recorded frame is taken whole,
    // and the avatar's size morph moves a collider.
    Library& library = Library::Instance();
    const GarmentCloth* simulated = library.GetGarmentCloth();
    if (library.GetApplicationMode() != kSimulationMode || simulated == nullptr || !simulated->IsActive() ||
        library.GetMotionController().IsRecording() || library.GetAvatar().IsSizeMorphActive())
        return false;
    struct HandOffScope {
        ClothSimulation& runner;
        ~HandOffScope() { runner.SetStepHandOff(false); }
    } const handOff{*m_runner};
    m_runner->SetStepHandOff(true);
    // No slice: the worker runs the step's solver part, and the frames
    // after it wait for the join.
    OnTimerSlice(0.0);
    const GarmentCloth* cloth = library.GetGarmentCloth();
    return cloth != nullptr && cloth->IsStepBeside();
}

void View3DBase::StopSolverStepBeside()
{
    if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth())
        cloth->StopSolverStepBeside();
}

void View3DBase::RearmFirstTick()
{
    s_firstTickPending = true;
}

void View3DBase::RunFirstTick()
{
    // Waits for a main frame: a view without one has no scene to set up, and
    // the set-up must not be spent on it.
    if (!s_firstTickPending || m_mainFrame == nullptr)
        return;
    s_firstTickPending = false;
    TRProgressManager* progress = Library::Instance().GetProgressManager();
    const bool bracket = progress != nullptr && !progress->IsNoticeShown();
    if (bracket)
        progress->Begin(true);
    m_mainFrame->InitializeScene();
    m_mainFrame->ReloadPreferences();
    m_mainFrame->ShowAvatarEditorOnStart();
    if (bracket)
        progress->End();
}

void View3DBase::RunSimulationModeTick()
{
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    m_runner->FollowCloth(cloth);
    if (cloth == nullptr || !cloth->IsActive()) {
        if (library.HasPendingSkinUpdate()) {
            library.UpdatePendingSkins();
            RequestRedraw();
        }
        // Without a garment the avatar's own morphs still end, and the
        // pictures promised for their end are taken then.
        if (cloth == nullptr) {
            RunSizeMorphStep();
            SaveImagesIfMotionEnded();
        }
        return;
    }
    AnimationController& motion = library.GetMotionController();
    PerformanceTimer simulationTimer(2);
    simulationTimer.Lap();
    const float motionTime = motion.GetCurrentTime();
    const bool stepWasUnderway = cloth->IsClothStepUnderway();
    const uint32_t stepsLeft = m_runner->GetFrameStepsLeft();
    float targetTime = 0.0f;
    SimulationTick(targetTime);
    // A tick that only went on with a step shows nothing new: the cloth's
    // shapes change when a step ends, and a step that ends leaves a step
    // less of its frame.
    const bool sameStep =
        stepWasUnderway && cloth->IsClothStepUnderway() && m_runner->GetFrameStepsLeft() == stepsLeft;
    if (motion.GetCurrentTime() != motionTime && m_mainFrame != nullptr)
        m_mainFrame->RefreshAnimationEditor();
    m_simulationSeconds = static_cast<float>(simulationTimer.Lap());
    const auto& phases = cloth->GetPhaseTimes();
    for (size_t i = 0; i < m_solverTimes.size(); ++i)
        m_solverTimes[i] = static_cast<float>(phases[kSpeedLinePhases[i]]);
    const bool morphing = library.GetAvatar().IsSizeMorphActive();
    // The avatar is a collider of the step beside the paint.
    if (morphing)
        cloth->JoinSolverStep();
    RunSizeMorphStep();
    SaveImagesIfMotionEnded();
    if (!sameStep || morphing)
        RequestRedraw();
}

void View3DBase::SaveImagesIfMotionEnded()
{
    const AnimationController& motion = Library::Instance().GetMotionController();
    // The pictures wait for the avatar's final size.
    if (!m_saveImagesAtEnd || motion.GetCurrentTime() < motion.GetEndTime() ||
        Library::Instance().GetAvatar().IsSizeMorphActive())
        return;
    SetSimulationOn(false, true);
    // The main frame clears the request, so it gets copies.
    const QString path = m_saveImagesPath;
    const QString text = m_saveImagesText;
    if (m_mainFrame != nullptr)
        m_mainFrame->SaveImages(path, m_saveImagesWidth, m_saveImagesHeight, m_saveImagesAngle,
                                m_saveImagesEightDirections, text, m_saveImagesCameraA, m_saveImagesCameraB);
}

void View3DBase::RunMotionTick()
{
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    AnimationController& motion = library.GetMotionController();
    if (cloth != nullptr && cloth->IsActive() && motion.IsRecording()) {
        float targetTime = 0.0f;
        SimulationTick(targetTime);
        AnimationController& recording = library.GetRecordingController();
        if (motion.DrivesRecording())
            recording.RecordAt(targetTime);
        else
            recording.RecordAdvance(library.GetSimulationProperties().GetTimeStep());
        if (m_mainFrame != nullptr)
            m_mainFrame->RefreshAnimationEditor();
        RequestRedraw();
        return;
    }
    if (!motion.IsPlaying())
        return;
    const float motionTime = motion.GetCurrentTime();
    if (motion.IsRealTime()) {
        const float seconds = static_cast<float>(motion.GetClockElapsedMilliseconds()) / 1000.0f;
        motion.RestartClock();
        PlayMotionStep(true, seconds * motion.GetSpeed());
    } else {
        PlayMotionStep(false, motion.GetSpeed());
    }
    if (motion.GetCurrentTime() != motionTime && m_mainFrame != nullptr)
        m_mainFrame->FollowPlaybackTime();
    RequestRedraw();
}

void View3DBase::WriteRemainTimeText(double frameSeconds)
{
    Library& library = Library::Instance();
    const AnimationController& motion = library.GetMotionController();
    if (library.GetGarmentCloth() == nullptr || library.GetApplicationMode() != kAnimationMode ||
        !motion.IsRecording() || !motion.HasAvatarAnimation())
        return;
    const double frame = frameSeconds == 0.0 ? kMinFrameSeconds : frameSeconds;
    const double timeStep = library.GetSimulationProperties().GetTimeStep();
    const double framesLeft = timeStep > 0.0 ? std::trunc((motion.GetEndTime() - motion.GetCurrentTime()) / timeStep) : 0.0;
    // A motion already past its end has nothing left to record.
    const auto seconds = static_cast<uint32_t>(std::clamp(std::trunc(framesLeft * frame), 0.0, 4294967295.0));
    std::snprintf(m_remainTimeText.data(), m_remainTimeText.size(), "remain time: %d : %d : %d",
                  static_cast<int>(seconds / 3600u), static_cast<int>((seconds % 3600u) / 60u),
                  static_cast<int>(seconds % 60u));
}

void View3DBase::WriteSpeedText(double frameSeconds)
{
    if (Library::Instance().GetGarmentCloth() == nullptr)
        return;
    const double frame = frameSeconds == 0.0 ? kMinFrameSeconds : frameSeconds;
    const double skin = Library::Instance().GetSkinStepTime();
    std::snprintf(m_speedText.data(), m_speedText.size(),
                  "Speed: %2.2f fps F %3.0f I %3.0f P %3.0f S %3.0f O %3.0f A %3.0f R %3.0f T %3.0f",
                  static_cast<double>(m_frameRateTimer.GetRate()), m_solverTimes[0] * 10000.0,
                  m_solverTimes[1] * 10000.0, m_solverTimes[2] * 10000.0, m_solverTimes[3] * 10000.0,
                  m_solverTimes[4] * 10000.0, skin * 10000.0, (frame - m_simulationSeconds) * 10000.0,
                  frame * 10000.0);
}

// --- simulation tick ---

void View3DBase::SimulationTick()
{
    float targetTime = 0.0f;
    SimulationTick(targetTime);
}

void View3DBase::SimulationTick(float& targetTime)
{
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (!trAssert(cloth != nullptr, __FILE__, __LINE__))
        return;
    float dt = 0.0f;
    uint32_t substeps = 1;
    library.ComputeTimeStep(dt, substeps, targetTime);
    const bool recording = library.GetMotionController().IsRecording();
    // The recording ends with the avatar's motion.
    if (m_runner->Tick(substeps, dt, recording) && library.GetMotionController().IsRecording())
        SetRecording(false);
    UpdatePickedPoint();
}

void View3DBase::SetSimulationOn(bool on, bool synchronize)
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    // Pieces drawn while the cloth did not follow the patterns have no cloth
    // yet: starting synchronises them into one.
    if (cloth == nullptr ? !on : cloth->IsActive() == on)
        return;
    if (!on) {
        // The simulation stops at the end of the step it stands in.
        cloth->FinishClothStep();
        m_runner->CloseStartUpProgress();
    }
    m_runner->DropFrameSteps();
    SetClothSimulation(on, synchronize);
    if (on) {
        // A handle lit or grabbed before the start would stay lit over the
        // moving cloth.
        if (auto* gizmoTool = dynamic_cast<AvatarWindowGizmoAction*>(m_action.get()))
            gizmoTool->RefreshGizmo(false);
        return;
    }
    UpdatePickedPoint();
    m_runner->Stop();
    // The step finished above moved the cloth after the last frame was drawn.
    RequestRedraw();
}

// --- end simulation tick ---

// --- cloth ---

void View3DBase::AttachClothRenderTransformer(GarmentCloth& cloth)
{
    Transformer3D* node = cloth.GetRenderTransformer();
    if (node == nullptr || node->GetParent() != nullptr)
        return;
    // The root's AddChild links the node, then refreshes its children and
    // world matrix.
    GetRoot()->AddChild(node);
}

void View3DBase::CreateClothFromPatterns(PatternEditor* editor)
{
    ResetAction();
    ClothDriver::Instance().BuildFromPatterns(editor, *this);
    SyncPickedFromSelection();
    if (m_mainFrame != nullptr)
        m_mainFrame->UpdateSceneTreeSelection();
}

void View3DBase::ClearCloth()
{
    ResetAction();
    Library& library = Library::Instance();
    library.RemoveController(library.GetGarmentCloth());
    library.DeleteAllSketchEditors();
    library.DeleteUnreferencedElements();
    if (m_mainFrame != nullptr)
        m_mainFrame->RebuildSceneTree(false);
}

void View3DBase::SetClothDisplayMode(int32_t mode, GarmentCloth*& cloth)
{
    Library& library = Library::Instance();
    if (const PatternEditor* editor = library.FindPatternEditor(); editor != nullptr && !editor->IsSyncOn())
        library.Synchronize(false, true);
    ResetAction();
    cloth = library.GetGarmentCloth();
    if (cloth == nullptr)
        return;
    if (Transformer3D* node = cloth->GetRenderTransformer()) {
        // A copy: detaching shortens the list.
        const std::vector<SceneObject*> attached(node->GetAttachedObjects().begin(),
                                                 node->GetAttachedObjects().end());
        for (SceneObject* object : attached) {
            if (dynamic_cast<MatShape*>(object) != nullptr)
                node->DetachObject(object);
        }
    }
    cloth->SetDisplayMode(mode);
    cloth->RebuildRenderTransformer(true);
    AttachClothRenderTransformer(*cloth);
    if (m_mainFrame != nullptr)
        m_mainFrame->UpdateSceneTreeSelection();
}

void View3DBase::SetClothVisible(bool visible)
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth != nullptr && cloth->GetRenderTransformer() != nullptr)
        cloth->GetRenderTransformer()->SetVisible(visible);
    RequestRedraw();
}

bool View3DBase::IsClothVisible() const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    return cloth != nullptr && cloth->GetRenderTransformer() != nullptr && cloth->GetRenderTransformer()->IsVisible();
}

// --- end cloth ---

// --- saving images when the motion ends ---

void View3DBase::RequestSaveImagesAtEnd(const QString& path, int width, int height, float angle, bool eightDirections,
                                        const QString& text, int cameraA, int cameraB)
{
    m_saveImagesPath = path;
    m_saveImagesWidth = width;
    m_saveImagesHeight = height;
    m_saveImagesAngle = angle;
    m_saveImagesEightDirections = eightDirections;
    m_saveImagesText = text;
    m_saveImagesCameraA = cameraA;
    m_saveImagesCameraB = cameraB;
    m_saveImagesAtEnd = true;
}

void View3DBase::ClearSaveImagesRequest()
{
    m_saveImagesAtEnd = false;
    m_saveImagesPath.clear();
    m_saveImagesWidth = 600;
    m_saveImagesHeight = 800;
    m_saveImagesAngle = 0.0f;
    m_saveImagesEightDirections = false;
    m_saveImagesCameraA = 0;
    m_saveImagesCameraB = 0;
}

// --- end saving images ---

// --- drawing ---

void View3DBase::Render(float width, float height)
{
    Library& library = Library::Instance();
    if (!library.IsRenderEnabled())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ApplyBaseGLState();
    RenderPasses(static_cast<int>(width), static_cast<int>(height), m_stereo);
    if (m_action != nullptr)
        m_action->Draw();
    library.DrawArrangements();
    library.DrawPans();
    if (m_measuresShown)
        library.GetAvatar().DrawMeasures();
    // The sketch being drawn lies over the scene, in the view's screen plane.
    if (library.GetApplicationMode() == kSketchMode) {
        if (SketchEditor* sketch = library.GetActiveSketchEditor())
            sketch->DrawOverlay(static_cast<int>(width), static_cast<int>(height));
    }
    DrawHud();
    glPopAttrib();
    ReportFrameStage(GetFrameProbe(), FrameProbe::Stage::kViewOverlays);
}

void View3DBase::DrawHudText(const char* text, float x, float y)
{
    if (const Text* font = Library::Instance().GetText10())
        font->DrawAt2D(x, y, text);
}

void View3DBase::DrawHud()
{
    const Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    Library& library = Library::Instance();
    const bool animationMode = library.GetApplicationMode() == kAnimationMode;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const auto x = static_cast<double>(camera->GetViewportX());
    const auto y = static_cast<double>(camera->GetViewportY());
    glOrtho(x, x + camera->GetViewportWidth(), y, y + camera->GetViewportHeight(), -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    if (m_showInfo && m_statusTextsDrawn) {
        if (const GarmentCloth* cloth = library.GetGarmentCloth()) {
            // Both counts are of the pieces' meshes: the solver's triangles
            // exist only once the simulation has built its cloth.
            char count[128];
            std::snprintf(count, sizeof count, "Poly Count: %d tris, %d verts",
                          static_cast<int>(cloth->CountPatternTriangles()), static_cast<int>(cloth->GetVertexCount()));
            DrawHudText(count, 10.0f, animationMode ? 50.0f : 30.0f);
        }
        DrawHudText(m_speedText.data(), 10.0f, animationMode ? 30.0f : 10.0f);
    }
    if (m_statusTextsDrawn && animationMode && library.GetMotionController().IsRecording())
        DrawHudText(m_remainTimeText.data(), 10.0f, 10.0f);
    DrawMapLegend(*camera);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void View3DBase::DrawMapLegend(const Camera& camera)
{
    Library& library = Library::Instance();
    const GarmentCloth* cloth = library.GetGarmentCloth();
    if (cloth == nullptr || !GarmentCloth::IsMapMode(cloth->GetDisplayMode()))
        return;
    const MapDisplaySettings& map = library.GetMapDisplaySettings();
    const auto draw = [this](const QString& text, float x, float y) {
        DrawHudText(text.toUtf8().constData(), x, y);
    };
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(static_cast<float>(camera.GetViewportWidth()) - 110.0f,
                 static_cast<float>(camera.GetViewportHeight()) - 240.0f, 0.0f);
    glBegin(GL_QUADS);
    if (map.m_mapKind == 2) {
        glColor3f(1.0f, 0.8941176f, 0.0f);
        glVertex2f(-40.0f, 120.0f);
        glVertex2f(0.0f, 120.0f);
        glVertex2f(0.0f, 160.0f);
        glVertex2f(-40.0f, 160.0f);
        glColor3f(0.9960784f, 0.0666667f, 0.0f);
        glVertex2f(-40.0f, 180.0f);
        glVertex2f(0.0f, 180.0f);
        glVertex2f(0.0f, 220.0f);
        glVertex2f(-40.0f, 220.0f);
    } else {
        // Green to yellow over the lower third, yellow to red above.
        const float yellowY = 66.666664f;
        glColor3f(0.0f, 1.0f, 0.0f);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(30.0f, 0.0f);
        glColor3f(1.0f, 1.0f, 0.0f);
        glVertex2f(30.0f, yellowY);
        glVertex2f(0.0f, yellowY);
        glVertex2f(0.0f, yellowY);
        glVertex2f(30.0f, yellowY);
        glColor3f(1.0f, 0.0f, 0.0f);
        glVertex2f(30.0f, 200.0f);
        glVertex2f(0.0f, 200.0f);
    }
    glEnd();
    glColor3f(0.0f, 0.0f, 0.0f);
    if (map.m_mapKind == 0 || map.m_mapKind == 1) {
        const bool pressure = map.m_mapKind == 0;
        // The first value of each range is its upper end.
        const float top = pressure ? map.m_mapStressMax : map.m_mapStrainMax * 100.0f;
        const float bottom = pressure ? map.m_mapStressMin : map.m_mapStrainMin * 100.0f;
        const auto label = [&library, pressure](float value) {
            if (pressure)
                return QStringLiteral("%1 ").arg(library.ToPressureUnit(value), 0, 'f', 2) +
                       library.GetPressureUnitText();
            return QStringLiteral("%1%").arg(value, 0, 'f', 1);
        };
        draw(label(top), 40.0f, 200.0f);
        draw(label((top + bottom) * 0.5f), 40.0f, 100.0f);
        draw(label(bottom), 40.0f, 0.0f);
    } else if (map.m_mapKind == 2) {
        const auto level = [&](int32_t list, float y) {
            draw(QStringLiteral("%1%").arg(cloth->GetFitAreaFraction(list) * 100.0f, 0, 'f', 1) +
                     QStringLiteral(" Area Coverage"),
                 5.0f, y);
            draw(QStringLiteral("%1").arg(cloth->GetFitSpotCount(list)) + QStringLiteral(" Spots"), 5.0f, y - 15.0f);
        };
        draw(QStringLiteral("Tight"), -70.0f, 150.0f);
        level(0, 150.0f);
        draw(QStringLiteral("Can't Wear"), -100.0f, 210.0f);
        level(1, 210.0f);
    }
    glPopMatrix();
}

// ---- Picking seams of the undo records ----------------------------------------------

void View3DBase::ClearPickedElement()
{
    if (AvatarWindowAction* action = GetCurrentAction())
        action->ResetPick();
}

void View3DBase::ShowToolHandle()
{
    if (AvatarWindowAction* action = GetCurrentAction())
        action->ShowHandle(true);
}

// ---- Recording ----

void View3DBase::EnableAnimationActions(bool enabled)
{
    if (m_mainFrame != nullptr)
        m_mainFrame->SetAnimationActionsEnabled(enabled);
}

// ---- Scene operations ----

int32_t View3DBase::AskPoseLoadType(const QString& title)
{
    return m_mainFrame != nullptr ? m_mainFrame->AskPoseLoadType(title) : 0;
}

// ---- Size morph ----

void View3DBase::RunSizeMorphStep()
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    if (!avatar.IsSizeMorphActive() || avatar.SizeMorphStep(avatar.GetSizeMorphFrameCount()))
        return;
    avatar.SetSizeMorphActive(false);
    AnimationController& motion = library.GetMotionController();
    if (motion.GetAnimationCount() > 0)
        motion.SetActive(true);
}

}  // namespace Tandrel
