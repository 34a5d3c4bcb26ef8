#include "Cloth/ClothController.h"

#include "Ingredient/Transformer3D.h"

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

}  // namespace Tandrel
