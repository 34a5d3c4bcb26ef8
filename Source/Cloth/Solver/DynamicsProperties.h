#pragma once

#include <cstdint>

namespace Tandrel {

// A pattern's dynamics values as every solver triangle of the pattern
// carries them.
struct DynamicsProperties {
    // Rest-length factors of the weft and warp directions.
    float m_ShrinkageWeft = 1.0f;
    float m_ShrinkageWarp = 1.0f;
    // Carried with the triangle and read from old solver files; the solver
    // itself reads none of the three (collision thickness lives in the
    // interactive mesh).
    std::uint8_t m_Flag = 0;
    std::int32_t m_StoredValue = 0;
    float m_Thickness = 3.0f;
    // Force per unit area along the face normal, -100 to 100.
    float m_Pressure = 0.0f;
};

}  // namespace Tandrel
