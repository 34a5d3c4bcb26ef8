// The preset lists the program folder ships: physical-property and
// simulation presets, and the name look-ups on every preset list.
#include "Ingredient/Library/Library.h"

#include "Common/PathUtility.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <QDir>

namespace Tandrel {

namespace {

// Returns bare file names without their folder, so callers put the folder back in front before
// reading. Qt matches the pattern without regard to case, so "*.PSP" also finds "a.psp". A missing
// folder gives an empty list.
QStringList ListPresetFiles(const QString& folder, const QString& pattern)
{
    // Unsorted leaves the order to the file system, so a preset's index can differ between
    // machines; look presets up by name instead of keeping an index.
    return QDir(folder).entryList(QStringList{pattern}, QDir::Files, QDir::Unsorted);
}

// Linear search in list order: with two presets of one name the earlier wins, and an empty list
// gives -1.
template <typename List>
int32_t FindByPresetName(const List& list, const QString& name)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].GetPresetName() == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

// Appends to m_physicalPresets without clearing it, so a second call would list the presets twice.
void Library::BuildPhysicalPresetList()
{
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/Cloth/PSP/");
    for (const QString& name : ListPresetFiles(folder, QStringLiteral("*.PSP"))) {
        PatternPhysicalProperty preset;
        preset.ReadPreset(folder + name);
        m_physicalPresets.push_back(preset);
    }
}

void Library::BuildSimulationPresetList()
{
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/SMP/");
    for (const QString& name : ListPresetFiles(folder, QStringLiteral("*.smp"))) {
        SimulationProperties preset;
        preset.ReadPreset(folder + name);
        m_simulationPresets.push_back(preset);
    }
}

void Library::LoadStitchPresets()
{
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset/");
    for (const QString& name : ListPresetFiles(folder, QStringLiteral("*.STP"))) {
        StitchProperty preset;
        preset.InitPropertyDefaults();
        preset.LoadPreset(folder + name);
    }
}

// The result indexes m_simulationPresets and holds only while that list is unchanged; check for -1
// before using it.
int32_t Library::FindSimulationPreset(const QString& name) const
{
    return FindByPresetName(m_simulationPresets, name);
}

int32_t Library::FindPhysicalPreset(const QString& name) const
{
    return FindByPresetName(m_physicalPresets, name);
}

int32_t Library::FindStitchPreset(const QString& name) const
{
    return FindByPresetName(m_stitchPresets, name);
}

}  // namespace Tandrel
