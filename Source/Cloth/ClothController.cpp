#include "Cloth/ClothController.h"

#include "Ingredient/Transformer3D.h"

#include <algorithm>

namespace Tandrel {

ClothController::ClothController()
{
    SetType(kElementTypeClothController);
    SetName(QStringLiteral("Cloth"));
}

ClothController::~ClothController()
{
    delete m_renderTransformer;
}

bool ClothController::IsClothBuilt() const
{
    return false;
}

Mesh* ClothController::GetSolverMesh()
{
    return nullptr;
}

void ClothController::PrepareSimulation(bool) {}

void ClothController::ClearSelection() {}

void ClothController::RefreshRenderTransformer() {}

// --- pattern placement ---

int32_t ClothController::FindPatternIndex(const Pattern* pattern) const
{
    if (pattern == nullptr)
        return -1;
    const auto found = std::find(m_patterns.begin(), m_patterns.end(), pattern);
    return found == m_patterns.end() ? -1 : static_cast<int32_t>(found - m_patterns.begin());
}

void ClothController::PushPatternPositions(int32_t, bool, bool)
{
    // This controller builds no solver cloth of its own, so there are no
    // particles to move.
}

bool ClothController::HasShownRenderShapes() const
{
    return m_renderTransformer != nullptr && !m_renderTransformer->GetAttachedObjects().empty();
}

void ClothController::UpdateRenderShapesIfShown()
{
    if (HasShownRenderShapes())
        UpdateRenderShapes();
}

void ClothController::UpdateRenderThickness()
{
    if (m_renderTransformer == nullptr)
        return;
    UpdateRenderShapesIfShown();
}

// --- end pattern placement ---

}  // namespace Tandrel
