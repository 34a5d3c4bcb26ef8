#include "Ingredient/Cloth/ClothControllerDisplayState.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"

#include <algorithm>
#include <iterator>

namespace Tandrel {

void ClothControllerDisplayState::CopyFrom(const ClothControllerDisplayState& other)
{
    m_reservedOn = other.m_reservedOn;
    m_showFixedPoints = other.m_showFixedPoints;
    m_showContactPoints = other.m_showContactPoints;
    std::copy(std::begin(other.m_diagnostic), std::end(other.m_diagnostic), std::begin(m_diagnostic));
    m_showSeamLines = other.m_showSeamLines;
    m_showSeamSprings = other.m_showSeamSprings;
    m_reservedOff = other.m_reservedOff;
    m_showMemos = other.m_showMemos;
    m_showPatternNames = other.m_showPatternNames;
    m_displayMode = other.m_displayMode;
    m_savedDisplayMode = other.m_savedDisplayMode;
    if (!NeedsSolverCloth())
        return;
    if (GarmentCloth* current = Library::Instance().GetGarmentCloth())
        current->EnsureClothBuilt();
}

bool ClothControllerDisplayState::NeedsSolverCloth() const
{
    return m_showContactPoints || std::any_of(std::begin(m_diagnostic), std::end(m_diagnostic), [](bool on) { return on; });
}

}  // namespace Tandrel
