#pragma once

#include "Cloth/Solver/PhysicalProperty.h"

#include <QString>
#include <cstdio>

namespace Tandrel {

// A fabric's physical values together with the name of the preset they came
// from. Presets are kept one per ".PSP" file.
class PatternPhysicalProperty : public PhysicalProperty {
public:
    // Stored orders of the values, by their index 0 to 11: the fabric files
    // keep value 8 before value 7; the preset files hold no value 0 and put
    // value 6 last.
    static constexpr int kFabricOrder[11] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 11};
    static constexpr int kPresetOrder[10] = {1, 2, 3, 4, 5, 8, 7, 9, 11, 6};
    static constexpr int kPresetFileVersion = 5;

    PatternPhysicalProperty();
    PatternPhysicalProperty(const PatternPhysicalProperty&) = default;
    PatternPhysicalProperty& operator=(const PatternPhysicalProperty&) = default;
    ~PatternPhysicalProperty() override;

    const QString& GetPresetName() const { return m_PresetName; }
    void SetPresetName(const QString& name) { m_PresetName = name; }

    // The float value of the given index (1 to 11); null for value 0, which
    // is a raw word, and for indexes out of range.
    float* FloatValue(int index);
    const float* FloatValue(int index) const;

    // Values 1 to 9 and 11 compared exactly; a NaN makes them unequal. The
    // raw words 0 and 10 and the preset name do not count.
    bool IsEqual(const PatternPhysicalProperty& other) const;

    // Writes a version 5 preset file. A file that cannot be completed leaves
    // whatever was at the path untouched.
    bool WritePreset(const QString& path) const;
    // Reads a preset file of any version; the preset name becomes the file
    // name without its last four characters. A missing, unreadable or short
    // file, or one of our other binary types, changes nothing and yields false.
    bool ReadPreset(const QString& path);

    QString m_PresetName;

private:
    bool ReadPresetBody(FILE* file, unsigned version, const QString& path);
};

}  // namespace Tandrel
