/*
 * Decides whether two sides may be sewn, sizes the pair's work arrays and carries fold settings
 * into the hinges of the built cloth. The setters store their value first, so it is kept even when
 * there is no cloth to take it. Both settings reach the hinges through WriteSeamWings, which holds
 * the conditions for touching the cloth.
 */
#include "PatternEditor/SeamLinePair.h"

#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Shape2D.h"

namespace Tandrel {

bool SeamLinePair::ConnectsSewableShapes() const
{
    const Shape2D* a = m_SideA.m_pShape;
    const Shape2D* b = m_SideB.m_pShape;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->GetType() == kElementTypePattern && b->GetType() == kElementTypePattern)
        return true;
    // A pattern paired with a hole fails both tests, so mixed pairs are not sewn.
    return a->GetType() == kElementTypeShape2D && b->GetType() == kElementTypeShape2D && a->IsHole() && b->IsHole();
}

// --- cloth ---

void SeamLinePair::ResizeWorkArrays()
{
    const size_t n = m_SideA.m_MeshPointIndices.size();
    m_WorkPositions.assign(2 * n, vec3());
    m_WorkIndices.resize(2 * n);
    for (size_t i = 0; i < m_WorkIndices.size(); ++i)
        m_WorkIndices[i] = static_cast<uint32_t>(i);
}

template <class Write>
bool SeamLinePair::WriteSeamWings(ClothController* controller, Write&& write)
{
    if (controller == nullptr || !m_Sewn || !controller->IsClothBuilt() || !ConnectsSewableShapes()
        || m_FirstSeamWing < 0)
        return false;
    const std::span<BendingWing> wings = controller->GetFoldConstraints();
    // The pair's hinges form one contiguous run in the controller's array: first 10 and count 4
    // touch 10 to 13. If an index falls outside the array, the hinges before it have already been
    // written.
    for (int32_t k = 0; k < m_SeamWingCount; ++k) {
        const auto wing = static_cast<size_t>(m_FirstSeamWing) + static_cast<size_t>(k);
        if (!trAssert(wing < wings.size(), "Source/PatternEditor/SeamLinePair", __LINE__))
            return false;
        write(wings[wing]);
    }
    return true;
}

void SeamLinePair::SetFoldAngle(float value)
{
    m_FoldAngle = value;
    if (m_Active)
        WriteSeamWings(Library::Instance().GetClothController(), [value](BendingWing& w) { w.m_FoldTarget = value; });
}

void SeamLinePair::SetFoldStrength(float strength)
{
    m_FoldStrength = strength;
    ApplyFoldStrength(Library::Instance().GetClothController());
}

// Takes the stored strength rather than an argument, so it can be applied to a given controller
// without changing the setting.
void SeamLinePair::ApplyFoldStrength(ClothController* controller)
{
    const float strength = m_FoldStrength;
    WriteSeamWings(controller, [strength](BendingWing& w) { w.m_FoldStrength = strength; });
}

// --- end cloth ---

}  // namespace Tandrel
