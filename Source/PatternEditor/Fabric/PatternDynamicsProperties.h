#pragma once

#include <cstdint>
#include <cstdio>

namespace Tandrel {

class Fabric;

// The simulation values a pattern piece has of its own, besides the physical
// values of its fabric. Patterns derive from it; the garment files store it in
// every pattern record.
class PatternDynamicsProperties {
public:
    // Garment versions at which the record changed.
    static constexpr unsigned kBinaryRecordVersion = 50;
    static constexpr unsigned kCurrentRecordVersion = 200;
    static constexpr unsigned kPressureInRecordVersion = 207;

    PatternDynamicsProperties() = default;
    PatternDynamicsProperties(const PatternDynamicsProperties&) = default;
    PatternDynamicsProperties& operator=(const PatternDynamicsProperties&) = default;
    virtual ~PatternDynamicsProperties();

    // The 22-byte record: shrinkage weft and warp, layer, active, simulation
    // thickness, frozen, pressure. False when a byte could not be written.
    bool Write(FILE* file) const;
    // Reads the record of the given garment file version. Records older than
    // version 200 also carry the physical values and the preset name, which go
    // into fabric (read and dropped when fabric is null). On a short or
    // malformed record nothing changes, here or in the fabric, and the result
    // is false.
    bool Read(FILE* file, unsigned version, Fabric* fabric);

    float m_ShrinkageWeft = 1.0f;
    float m_ShrinkageWarp = 1.0f;
    std::int32_t m_Layer = 0;
    // Millimetres.
    float m_SimulationThickness = 3.0f;
    // -100 to 100.
    float m_Pressure = 0.0f;
    bool m_Active = true;
    bool m_Frozen = false;
};

}  // namespace Tandrel
