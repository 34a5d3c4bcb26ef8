#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library.h"
#include "Ingredient/Text.h"

#include <QCoreApplication>

#include <cstdio>

namespace Tandrel {

namespace {

// A measured frame time of exactly 0 would make the rates infinite.
constexpr double kMinFrameSeconds = 1e-5;

}  // namespace

View3DBase::View3DBase()
{
    SetInteractionMode(Library::Instance().GetToolKind3D());
    ResetAction();
}

View3DBase::~View3DBase() = default;

void View3DBase::RequestRedraw() {}

bool View3DBase::IsTimerActive() const
{
    return m_timerActive;
}

void View3DBase::SetTimerActive(bool active)
{
    m_timerActive = active;
}

AvatarWindowAction* View3DBase::GetCurrentAction() const
{
    return nullptr;
}

void View3DBase::SetInteractionMode(int32_t) {}

void View3DBase::ResetAction() {}

void View3DBase::SyncPickedFromSelection() {}

void View3DBase::UpdatePickedPoint() {}

// --- frame loop ---

void View3DBase::OnTimerTick()
{
    m_solverTimes.fill(0.0f);
    m_simulationSeconds = 0.0f;
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    if (library.GetApplicationMode() == 1) {
        if (cloth != nullptr && cloth->IsActive()) {
            PerformanceTimer simulationTimer(2);
            simulationTimer.Lap();
            float targetTime = 0.0f;
            SimulationTick(targetTime);
            m_simulationSeconds = static_cast<float>(simulationTimer.Lap());
            const std::array<double, 5>& phases = cloth->GetPhaseTimes();
            for (size_t i = 0; i < m_solverTimes.size(); ++i)
                m_solverTimes[i] = static_cast<float>(phases[i]);
            RequestRedraw();
        } else if (library.HasPendingSkinUpdate()) {
            library.UpdatePendingSkins();
            RequestRedraw();
        }
    }
    if (GetCamera() != nullptr && GetCamera()->IsTransitionRunning())
        RequestRedraw();
    m_frameRateTimer.Tick();
    WriteSpeedText(m_frameLapTimer.Lap());
}

void View3DBase::WriteSpeedText(double frameSeconds)
{
    if (Library::Instance().GetClothController() == nullptr)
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

void View3DBase::BeginStartUpProgress()
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->Begin(false);
}

void View3DBase::EndStartUpProgress()
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->End();
}

void View3DBase::SimulationTick()
{
    float targetTime = 0.0f;
    SimulationTick(targetTime);
}

void View3DBase::SimulationTick(float& targetTime)
{
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    if (!trAssert(cloth != nullptr, __FILE__, __LINE__))
        return;
    if (!m_startUpRunning && cloth->NeedsDrapingStartUp()) {
        m_startUpRunning = true;
        m_startUpTick = 0;
        BeginStartUpProgress();
    }
    float dt = 0.0f;
    uint32_t substeps = 1;
    library.ComputeTimeStep(dt, substeps, targetTime);
    if (m_startUpRunning) {
        RunStartUpTick();
    } else {
        cloth->EnsureClothBuilt();
        bool motionEnded = false;
        library.Simulate(substeps, dt, motionEnded);
    }
    UpdatePickedPoint();
}

void View3DBase::RunStartUpTick()
{
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    if (m_startUpTick == 0 && cloth->HasUnsimulatedFold()) {
        cloth->PrepareFolding();
        m_foldingTicks = ClothController::kFoldingTicks;
    } else if (m_startUpTick == 0) {
        m_foldingTicks = cloth->HasFold() ? ClothController::kFoldingTicks : 0;
    }
    const uint32_t total = m_foldingTicks + ClothController::kDrapingTicks;
    if (m_startUpTick >= total) {
        cloth->MarkActiveSeamsSewn();
        m_startUpRunning = false;
        EndStartUpProgress();
        return;
    }
    const SimulationProperties& scene = library.GetSimulationProperties();
    // The start-up steps run "Number of Simulation" steps whatever the
    // recording's step split.
    const uint32_t steps = scene.GetSubstepCount();
    DeforTandrelProperties properties = scene.GetProperties();
    const auto showProgress = [this, total](const char* text) {
        m_startUpPercent = m_startUpTick * 100u / total;
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->SetProgress(QCoreApplication::translate("View3DBase", text), static_cast<int>(m_startUpPercent));
    };
    if (m_startUpTick < m_foldingTicks) {
        cloth->EnsureClothBuilt();
        cloth->RunSteps(0, steps, scene.GetTimeStep() / static_cast<float>(steps), &properties);
        showProgress("Folding");
    } else {
        if (m_startUpTick == m_foldingTicks && m_foldingTicks != 0)
            cloth->RestoreActivation();
        cloth->EnsureClothBuilt();
        properties.m_AirDamping = 10.0f;
        cloth->RunSteps(2, steps, 0.01f / static_cast<float>(steps), &properties);
        showProgress("Draping");
    }
    ++m_startUpTick;
}

void View3DBase::SetSimulationOn(bool on, bool synchronize)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr || cloth->IsActive() == on)
        return;
    if (m_startUpRunning && !on)
        EndStartUpProgress();
    SetClothSimulation(on, synchronize);
    if (on)
        return;
    UpdatePickedPoint();
    if (m_startUpRunning)
        cloth->MarkActiveSeamsSewn();
    m_startUpRunning = false;
}

// --- end simulation tick ---

// --- drawing ---

void View3DBase::Render(float width, float height)
{
    Library& library = Library::Instance();
    if (!library.IsRenderEnabled())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ApplyBaseGLState();
    RenderPasses(static_cast<int>(width), static_cast<int>(height), m_stereo);
    library.DrawArrangements();
    library.DrawPans();
    DrawHud();
    glPopAttrib();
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
    const bool animationMode = library.GetApplicationMode() == 0;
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
    if (m_showInfo) {
        if (const ClothController* cloth = library.GetClothController()) {
            char count[128];
            std::snprintf(count, sizeof count, "Poly Count: %d tris, %d verts",
                          static_cast<int>(cloth->GetTriangleCount()), static_cast<int>(cloth->GetVertexCount()));
            DrawHudText(count, 10.0f, animationMode ? 50.0f : 30.0f);
        }
        DrawHudText(m_speedText.data(), 10.0f, animationMode ? 30.0f : 10.0f);
    }
    if (animationMode && library.GetMotionController().IsRecording())
        DrawHudText(m_remainTimeText.data(), 10.0f, 10.0f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel
