// Presets: simulation (.smp), physical property (.PSP) and the solver's
// property text line.
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/DeforTandrelProperties.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/PatternPhysicalProperty.h"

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
    const int reader = input.TakeByte() % 3;
    switch (reader) {
    case 0: {
        const QString path = environment.WriteInput(QStringLiteral("Input.smp"), input.RestData(), input.RestSize());
        SimulationProperties properties;
        properties.ReadPreset(path);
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
    default: {
        const int version = input.TakeByte() % 7;
        BinaryReader text(input.RestData(), input.RestSize());
        DeforTandrelProperties properties;
        properties.ReadText(text, version);
        CheckSolverValues(properties);
        break;
    }
    }
    return 0;
}
