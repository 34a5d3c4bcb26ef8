#include "GuiBase/View3DBase.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library.h"

#include <QCoreApplication>

namespace Tandrel {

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
    float targetTime = 0.0f;
    library.ComputeTimeStep(dt, substeps, targetTime);
    if (!m_startUpRunning) {
        cloth->EnsureClothBuilt();
        bool motionEnded = false;
        library.Simulate(substeps, dt, motionEnded);
        return;
    }

    constexpr uint32_t kDraping = ClothController::kDrapingTicks;
    if (m_startUpTick == 0 && cloth->HasUnsimulatedFold()) {
        cloth->PrepareFolding();
        m_foldingTicks = ClothController::kFoldingTicks;
    } else if (m_startUpTick == 0) {
        m_foldingTicks = cloth->HasFold() ? ClothController::kFoldingTicks : 0;
    }
    const uint32_t total = m_foldingTicks + kDraping;
    if (m_startUpTick >= total) {
        cloth->MarkActiveSeamsSewn();
        m_startUpRunning = false;
        EndStartUpProgress();
        return;
    }
    const SimulationProperties& scene = library.GetSimulationProperties();
    DeforTandrelProperties properties = scene.GetProperties();
    const auto showProgress = [this, total](const char* text) {
        m_startUpPercent = m_startUpTick * 100u / total;
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->SetProgress(QCoreApplication::translate("View3DBase", text), static_cast<int>(m_startUpPercent));
    };
    if (m_startUpTick < m_foldingTicks) {
        cloth->EnsureClothBuilt();
        cloth->RunSteps(0, substeps, scene.GetTimeStep() / static_cast<float>(substeps), &properties);
        showProgress("Folding");
    } else {
        if (m_startUpTick == m_foldingTicks && m_foldingTicks != 0)
            cloth->RestoreActivation();
        cloth->EnsureClothBuilt();
        properties.m_AirDamping = 10.0f;
        cloth->RunSteps(2, substeps, 0.01f / static_cast<float>(substeps), &properties);
        showProgress("Draping");
    }
    ++m_startUpTick;
}

void View3DBase::SetSimulationOn(bool on)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr || cloth->IsActive() == on)
        return;
    if (on) {
        cloth->SetActive(true);
        return;
    }
    if (m_startUpRunning)
        EndStartUpProgress();
    cloth->SetActive(false);
    if (m_startUpRunning) {
        cloth->MarkActiveSeamsSewn();
        m_startUpRunning = false;
    }
}

// --- end simulation tick ---

}  // namespace Tandrel
