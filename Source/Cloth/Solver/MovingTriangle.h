#pragma once

#include "Ingredient/vec3.h"

#include <array>

namespace Tandrel {

// Probe of the continuous tests: four points moving linearly in u, point i
// at m_Points[i] + u m_Displacements[i], and the cubic
// c3 u³ + c2 u² + c1 u + c0 whose roots are the contacts.
struct MovingTriangle {
    double m_C3 = 0.0;
    double m_C2 = 0.0;
    double m_C1 = 0.0;
    double m_C0 = 0.0;
    // Interval width at which the root search stops.
    double m_Tolerance = 0.0;
    std::array<vec3, 4> m_Points = {};
    std::array<vec3, 4> m_Displacements = {};
};

}  // namespace Tandrel
