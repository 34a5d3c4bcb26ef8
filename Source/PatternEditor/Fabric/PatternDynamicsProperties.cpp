/*
 * Reads and writes the simulation record of a pattern piece across the garment file versions. Read
 * picks the layout by version: a text line below 50, a mixed binary record from 50 to 199, and
 * from 200 on the short record that Write produces. The two older layouts also carry physical
 * values, which are collected in a separate object for the fabric. All reading goes into copies
 * that are assigned only after the whole record has succeeded.
 */
#include "PatternEditor/Fabric/PatternDynamicsProperties.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"

#include <QString>

namespace Tandrel {

namespace {

// The names of the built-in presets that the oldest records give by number.
QString BuiltInPresetName(uint32_t index)
{
    static const char* const names[] = {"Default", "Silk", "Cotton", "Wool", "Denim"};
    // Index 4 gives Denim; 5 and above give an empty string, which the caller takes as no name.
    return index < 5 ? QString::fromLatin1(names[index]) : QString();
}

bool ReadBinaryOld(FILE* file, unsigned version, PatternDynamicsProperties& d, PatternPhysicalProperty& p)
{
    QString presetName;
    if (!ReadString(file, presetName))
        return false;
    p.m_PresetName = presetName;
    bool ok = ReadU32(file, p.m_Reserved0);
    for (int index = 1; index <= 5; ++index)
        ok = ok && ReadF32(file, *p.FloatValue(index));
    // Optional fields sit at fixed places in the record, not in order of version. Version 70, for
    // example, holds warp bending, friction and buckling stiffness but neither frozen nor
    // pressure, which keep the values they came in with.
    if (version >= 68)
        ok = ok && ReadF32(file, p.m_BendingWarp);
    ok = ok && ReadF32(file, p.m_InternalDamping) && ReadF32(file, d.m_ShrinkageWeft)
         && ReadF32(file, d.m_ShrinkageWarp) && ReadF32(file, p.m_BucklingRatio) && ReadI32(file, d.m_Layer)
         && ReadBool(file, d.m_Active) && ReadF32(file, d.m_SimulationThickness);
    if (version >= 66)
        ok = ok && ReadF32(file, p.m_Friction);
    if (version >= 67)
        ok = ok && ReadF32(file, p.m_BucklingStiffness);
    if (version >= 71)
        ok = ok && ReadBool(file, d.m_Frozen);
    if (version >= 73)
        ok = ok && ReadF32(file, d.m_Pressure);
    return ok;
}

bool ReadTextLine(FILE* file, unsigned version, PatternDynamicsProperties& d, PatternPhysicalProperty& p)
{
    // fscanf takes its decimal point from the locale; under one with a decimal comma, 0.5 would
    // stop after the 0.
    const ScopedCNumericLocale cLocale;
    int presetIndex = 0;
    int layerFlag = 0;
    int activeFlag = 0;
    float* const f[] = {&p.m_Density,     &p.m_StretchWeft,     &p.m_StretchWarp,   &p.m_Shear,
                        &p.m_BendingWeft, &p.m_InternalDamping, &d.m_ShrinkageWeft, &d.m_ShrinkageWarp,
                        &p.m_BucklingRatio};
    // These lines hold no preset number, so presetIndex stays 0 and the preset name becomes
    // Default below.
    if (version <= 35) {
        if (std::fscanf(file, "DynamicsProperties: %f %f %f %f %f %f %f %f %f %d %d %f\n", f[0], f[1], f[2], f[3],
                        f[4], f[5], f[6], f[7], f[8], &layerFlag, &activeFlag, &d.m_SimulationThickness)
            != 12)
            return false;
    } else {
        const char* format = "DynamicsProperties: %d %f %f %f %f %f %f %f %f %f %d %d %f\n";
        if (version >= 44) {
            // The format converts nothing, so 0 is the expected result here; input that ends first
            // gives EOF.
            if (std::fscanf(file, "DynamicsProperties: ") != 0)
                return false;
            QString quoted;
            ReadQuotedString(file, quoted);
            p.m_PresetName = quoted;
            format = "%d %f %f %f %f %f %f %f %f %f %d %d %f\n";
        }
        if (std::fscanf(file, format, &presetIndex, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8],
                        &layerFlag, &activeFlag, &d.m_SimulationThickness)
            != 13)
            return false;
    }
    p.m_Reserved0 = static_cast<uint32_t>(presetIndex);
    // From version 44 the line holds the name itself, so the number decides it only up to 43. An
    // unknown number keeps the earlier name.
    if (version <= 43) {
        const QString name = BuiltInPresetName(p.m_Reserved0);
        if (!name.isEmpty())
            p.m_PresetName = name;
    }
    d.m_Layer = layerFlag != 0 ? 1 : 0;
    d.m_Active = activeFlag != 0;
    // The oldest records kept the weft bending a hundred times smaller.
    if (version <= 36) {
        // A stored 250 becomes 25000; a stored 5000 would become 500000 and is capped at 100000.
        p.m_BendingWeft *= 100.0f;
        if (p.m_BendingWeft >= 100000.0f)
            p.m_BendingWeft = 100000.0f;
    }
    return true;
}

}  // namespace

PatternDynamicsProperties::~PatternDynamicsProperties() = default;

bool PatternDynamicsProperties::Write(FILE* file) const
{
    return WriteF32(file, m_ShrinkageWeft) && WriteF32(file, m_ShrinkageWarp) && WriteI32(file, m_Layer)
           && WriteBool(file, m_Active) && WriteF32(file, m_SimulationThickness) && WriteBool(file, m_Frozen)
           && WriteF32(file, m_Pressure);
}

bool PatternDynamicsProperties::Read(FILE* file, unsigned version, Fabric* fabric)
{
    // Starts from the current values, so a field the version lacks keeps its value: a version 203
    // record leaves the pressure as it was.
    PatternDynamicsProperties dynamics(*this);
    if (version >= kCurrentRecordVersion) {
        bool ok = ReadF32(file, dynamics.m_ShrinkageWeft) && ReadF32(file, dynamics.m_ShrinkageWarp)
                  && ReadI32(file, dynamics.m_Layer) && ReadBool(file, dynamics.m_Active)
                  && ReadF32(file, dynamics.m_SimulationThickness) && ReadBool(file, dynamics.m_Frozen);
        if (version >= kPressureInRecordVersion)
            ok = ok && ReadF32(file, dynamics.m_Pressure);
        if (!ok)
            return false;
        *this = dynamics;
        return true;
    }

    PatternPhysicalProperty physical;
    // Values missing from the old record stay as the fabric has them. Without a fabric they are
    // still read, to move past them, and then dropped.
    if (fabric)
        physical = *fabric;
    const bool ok = version >= kBinaryRecordVersion ? ReadBinaryOld(file, version, dynamics, physical)
                                                    : ReadTextLine(file, version, dynamics, physical);
    if (!ok)
        return false;
    // Older records have one bending value for both directions. This runs after the text reader
    // has scaled the weft value, so both directions get the scaled one.
    if (version < 68)
        physical.m_BendingWarp = physical.m_BendingWeft;
    *this = dynamics;
    // The cast limits the assignment to the physical values and preset name; the rest of the
    // fabric is untouched.
    if (fabric)
        static_cast<PatternPhysicalProperty&>(*fabric) = physical;
    return true;
}

}  // namespace Tandrel
