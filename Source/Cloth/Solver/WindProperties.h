#pragma once

#include "Math/vec3.h"

namespace Tandrel {

// A wind source. The solver reads the switches, the position, the
// attenuation and the current direction and strength; the wind controller
// derives the current values from the others before every step.
class WindProperties {
public:
    WindProperties();
    WindProperties(const WindProperties&) = default;
    WindProperties(WindProperties&&) = default;
    WindProperties& operator=(const WindProperties&) = default;
    WindProperties& operator=(WindProperties&&) = default;
    virtual ~WindProperties();

    // The member initialisers are the one list of defaults.
    void InitDefaults();

    bool m_Active = false;
    // On: blows along the direction everywhere; off: radially away from the
    // position.
    bool m_Directional = true;
    vec3 m_Position = vec3(-700.0f, 1000.0f, 300.0f);  // mm
    // (1, 0, -1) normalised.
    vec3 m_Direction = vec3(0.70710677f, 0.0f, -0.70710677f);
    float m_Strength = 1000.0f;  // force per vertex
    float m_Attenuation = 0.0f;
    float m_GustPeriod = 0.0f;  // s; below 0.1 the wind is steady
    float m_Turbulence = 30.0f;
    vec3 m_CurrentDirection = m_Direction;
    float m_CurrentStrength = 1000.0f;
};

}  // namespace Tandrel
