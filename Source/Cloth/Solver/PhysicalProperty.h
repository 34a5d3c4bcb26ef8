#pragma once

#include <cstdint>

namespace Tandrel {

// The twelve physical values of a fabric, in their stored order (fabric and
// preset files refer to them by position). Units: g/mm² for the density,
// g/s² for the stiffnesses. Fabrics and the solver triangles derive from it.
class PhysicalProperty {
public:
    PhysicalProperty() = default;
    PhysicalProperty(const PhysicalProperty&) = default;
    PhysicalProperty(PhysicalProperty&&) = default;
    PhysicalProperty& operator=(const PhysicalProperty&) = default;
    PhysicalProperty& operator=(PhysicalProperty&&) = default;
    virtual ~PhysicalProperty();

    // Value 0: a raw word that old fabric files carry through; never read.
    std::uint32_t m_Reserved0 = 0;
    float m_Density = 0.0003f;
    float m_StretchWeft = 100000.0f;
    float m_StretchWarp = 100000.0f;
    float m_Shear = 10000.0f;
    float m_BendingWeft = 2000.0f;
    float m_BendingWarp = 2000.0f;
    // Compression ratio (0 to 1) below which a direction buckles.
    float m_BucklingRatio = 0.8f;
    float m_InternalDamping = 0.0001f;
    float m_Friction = 0.03f;
    // Value 10: where old files kept a pattern's pressure; never read.
    float m_Reserved10 = 0.0f;
    // Factor (0 to 1) on the bending stiffness of a strongly folded hinge.
    float m_BucklingStiffness = 0.8f;
};

}  // namespace Tandrel
