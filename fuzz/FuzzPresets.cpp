// Presets: simulation (.smp), physical property (.PSP), the solver's
// property text line, stitch presets (.STP) and the stitch property record.
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/DeforTandrelProperties.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <QDir>

#include <cmath>
#include <cstdlib>

using namespace Tandrel;

namespace {

// What the solver divides by or loops on must be usable whatever a preset
// held: the readers bring such values into range.
void CheckSolverValues(const DeforTandrelProperties& p)
{
    const bool usable = std::isfinite(p.m_TimeStep) && p.m_TimeStep >= 0.001f && std::isfinite(p.m_AirDamping) &&
                        p.m_AirDamping >= 0.0f && std::isfinite(p.m_SeamStiffness) && p.m_SeamStiffness >= 0.0f &&
                        !std::isnan(p.m_CgResidual) && p.m_CgResidual > 0.0f && p.m_CgIterationCount >= 1 &&
                        p.m_SelfCollisionIterationCount >= 1 && p.m_SelfCollisionIterationCount <= 5 &&
                        std::isfinite(p.m_Gravity.x) && std::isfinite(p.m_Gravity.y) && std::isfinite(p.m_Gravity.z);
    if (!usable)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const int reader = input.TakeByte() % 5;
    switch (reader) {
    case 0: {
        const QString path = environment.WriteInput(QStringLiteral("Input.smp"), input.RestData(), input.RestSize());
        SimulationProperties properties;
        properties.SetPresetName(QStringLiteral("Before"));
        properties.SetAirDamping(2.5f);
        if (!properties.ReadPreset(path) &&
            (properties.GetPresetName() != QStringLiteral("Before") || properties.GetAirDamping() != 2.5f ||
             properties.GetTimeStep() != SimulationProperties::kDefaultTimeStep))
            std::abort();  // a refused preset changed the settings
        if (!std::isfinite(properties.GetTimeStep()) ||
            properties.GetTimeStep() < SimulationProperties::kMinTimeStep)
            std::abort();
        CheckSolverValues(properties.GetProperties());
        break;
    }
    case 1: {
        const QString path = environment.WriteInput(QStringLiteral("Input.PSP"), input.RestData(), input.RestSize());
        PatternPhysicalProperty property;
        property.SetPresetName(QStringLiteral("Before"));
        const PatternPhysicalProperty before(property);
        if (!property.ReadPreset(path) &&
            (!property.IsEqual(before) || property.GetPresetName() != before.GetPresetName()))
            std::abort();  // a refused preset changed the values
        break;
    }
    case 3: {
        const QString path = environment.WriteInput(QStringLiteral("Input.STP"), input.RestData(), input.RestSize());
        std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
        presets.clear();
        const QStringList before = QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        StitchProperty property;
        property.InitPropertyDefaults();
        const bool loaded = property.LoadPreset(path);
        // A refused preset joins no list and leaves no folder behind.
        const QStringList after = QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (!loaded && (!presets.empty() || after != before))
            std::abort();
        for (const QString& entry : after) {
            if (!before.contains(entry))
                RemoveFolderTree(GetTempFolderPath() + entry);
        }
        presets.clear();
        break;
    }
    case 4: {
        const int version = input.TakeByte() | (input.TakeByte() << 8);
        Fuzz::Stream stream = environment.OpenMemoryStream(input.RestData(), input.RestSize());
        StitchProperty property;
        property.Read(stream.get(), environment.GetWorkFolder() + QLatin1Char('/'), static_cast<uint32_t>(version + 1));
        break;
    }
    default: {
        const int version = input.TakeByte() % 7;
        BinaryReader text(input.RestData(), input.RestSize());
        DeforTandrelProperties properties;
        properties.ReadText(text, version);
        CheckSolverValues(properties);
        break;
    }
    }
    // A stitch property's face materials are the document's until a purge:
    // left, every input would grow the heap, and each growth costs the
    // fuzzer a whole-heap leak check.
    Library::Instance().DeleteUnreferencedMaterials();
    return 0;
}
