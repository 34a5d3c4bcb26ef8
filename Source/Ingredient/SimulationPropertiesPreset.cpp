// The ".smp" simulation preset files.
#include "Ingredient/SimulationProperties.h"

#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StdioSaveFile.h"

#include <cmath>
#include <cstdio>

namespace Tandrel {

namespace {

// Heads each written preset, and ReadPreset chooses the field layout by it, so a change to the
// written values needs a new number.
constexpr unsigned kPresetVersion = 5;

// Each scan assigns only what it read, so a short file keeps the rest.
bool ScanFloat(FILE* file, float& target)
{
    float value = 0.0f;
    // A token that is no number gives 0 and the end of the file gives EOF; both fail the test
    // against 1, and target keeps its value.
    if (std::fscanf(file, " %f", &value) != 1)
        return false;
    target = value;
    return true;
}

bool ScanInt(FILE* file, int32_t& target)
{
    int value = 0;
    if (std::fscanf(file, " %d", &value) != 1)
        return false;
    target = value;
    return true;
}

bool ScanSwitch(FILE* file, bool& target)
{
    int value = 0;
    if (std::fscanf(file, " %d", &value) != 1)
        return false;
    target = value != 0;
    return true;
}

// "|^^|" after optional white space for version 5 and above; older files
// separate by white space only, which the next scan skips.
bool SkipSeparator(FILE* file, unsigned version)
{
    if (version <= 4)
        return true;
    // %4c stores four characters and no terminating zero, so the token is compared character by
    // character. The space in the format skips the white space that %c by itself would read.
    char token[5] = {};
    return std::fscanf(file, " %4c", token) == 1 && token[0] == '|' && token[1] == '^' && token[2] == '^' &&
           token[3] == '|';
}

}  // namespace

bool SimulationProperties::WritePreset(const QString& path) const
{
    // Written aside: a failed save leaves an older preset as it was.
    StdioSaveFile target(path);
    FILE* file = target.Get();
    if (file == nullptr)
        return false;
    // In a locale with a decimal comma 0.5 would be written as 0,5, and ReadPreset would stop at
    // the comma.
    const ScopedCNumericLocale cLocale;
    const DeforTandrelProperties& p = m_properties;
    std::fprintf(file, "Version: %u|^^|", kPresetVersion);
    // %f keeps six decimals: the default step 0.033333331 is written as 0.033333 and reads back as
    // that slightly smaller value.
    std::fprintf(file, "%f %d|^^|", static_cast<double>(m_timeStep), static_cast<int>(m_substepCount));
    // The 26 values stand in the order in which ReadPreset scans them. Nothing in the file names a
    // field, so a swap here would silently load values into the wrong ones.
    std::fprintf(file, "%f %f %f %f %f %f %f %f %f %f %d %d %d %f %d %d %d %d %d %d %d %d %d %d %f %f\n",
                 static_cast<double>(p.m_TimeStep), static_cast<double>(p.m_SeamStiffness),
                 static_cast<double>(p.m_AirDamping), static_cast<double>(p.m_Reserved[0]),
                 static_cast<double>(p.m_Reserved[1]), static_cast<double>(p.m_Reserved[2]),
                 static_cast<double>(p.m_Reserved[3]), static_cast<double>(p.m_Gravity.x),
                 static_cast<double>(p.m_Gravity.y), static_cast<double>(p.m_Gravity.z), p.m_CgIterationCount,
                 p.m_SelfCollisionIterationCount, p.m_CgFinishCondition, static_cast<double>(p.m_CgResidual),
                 p.m_ProximityVertexTriangle ? 1 : 0, p.m_ProximityEdgeEdge ? 1 : 0,
                 p.m_IntersectionResolution ? 1 : 0, p.m_IntersectionRelaxation ? 1 : 0,
                 p.m_SelfCollisionTriangleVertex ? 1 : 0, p.m_SelfCollisionEdgeEdge ? 1 : 0,
                 p.m_AvatarTriangleVertex ? 1 : 0, p.m_AvatarVertexTriangle ? 1 : 0, p.m_LayerBasedCollision ? 1 : 0,
                 p.m_GroundCollision ? 1 : 0, static_cast<double>(p.m_GroundHeight),
                 static_cast<double>(p.m_AvoidanceStiffness));
    return target.Commit();
}

bool SimulationProperties::ReadPreset(const QString& path)
{
    FILE* file = OpenFileByMode(path, "r");
    if (file == nullptr)
        return false;
    const ScopedCNumericLocale cLocale;
    // Read aside: a file that is no preset changes nothing.
    float timeStep = m_timeStep;
    uint32_t substepCount = m_substepCount;
    DeforTandrelProperties p = m_properties;
    unsigned version = 0;
    const bool isPreset = std::fscanf(file, "Version: %u", &version) == 1;

    // One pass that stops at the first value the file does not supply. A
    // later version is read as the newest this build writes.
    [&] {
        if (!isPreset || !SkipSeparator(file, version))
            return;
        if (!ScanFloat(file, timeStep))
            return;
        int32_t substeps = 0;
        if (!ScanInt(file, substeps))
            return;
        // A negative count is made 0 before the cast, and ClampProperties raises 0 to 1. Cast
        // directly, -3 would become 4294967293 and end up at the upper limit of 50.
        substepCount = static_cast<uint32_t>(substeps < 0 ? 0 : substeps);
        if (!SkipSeparator(file, version))
            return;

        if (!ScanFloat(file, p.m_TimeStep) || !ScanFloat(file, p.m_SeamStiffness) ||
            !ScanFloat(file, p.m_AirDamping))
            return;
        for (float& value : p.m_Reserved) {
            if (!ScanFloat(file, value))
                return;
        }
        // The chain stops at the first scan that fails, so the fields after it keep the current
        // settings: a file ending after gravity leaves the iteration counts and switches alone.
        if (!ScanFloat(file, p.m_Gravity.x) || !ScanFloat(file, p.m_Gravity.y) || !ScanFloat(file, p.m_Gravity.z) ||
            !ScanInt(file, p.m_CgIterationCount) || !ScanInt(file, p.m_SelfCollisionIterationCount) ||
            !ScanInt(file, p.m_CgFinishCondition) || !ScanFloat(file, p.m_CgResidual) ||
            !ScanSwitch(file, p.m_ProximityVertexTriangle) || !ScanSwitch(file, p.m_ProximityEdgeEdge) ||
            !ScanSwitch(file, p.m_IntersectionResolution) || !ScanSwitch(file, p.m_IntersectionRelaxation) ||
            !ScanSwitch(file, p.m_SelfCollisionTriangleVertex) || !ScanSwitch(file, p.m_SelfCollisionEdgeEdge) ||
            !ScanSwitch(file, p.m_AvatarTriangleVertex))
            return;
        // Up to version 1 the layer switch follows directly after the triangle-vertex switch, so
        // the avatar vertex-triangle and ground values are fixed here instead of scanned.
        if (version <= 1) {
            p.m_AvatarVertexTriangle = false;
            p.m_GroundCollision = true;
            p.m_GroundHeight = 0.0f;
            ScanSwitch(file, p.m_LayerBasedCollision);
            return;
        }
        if (!ScanSwitch(file, p.m_AvatarVertexTriangle) || !ScanSwitch(file, p.m_LayerBasedCollision))
            return;
        if (version == 2) {
            p.m_GroundCollision = true;
            p.m_GroundHeight = 0.0f;
            return;
        }
        if (!ScanSwitch(file, p.m_GroundCollision) || !ScanFloat(file, p.m_GroundHeight))
            return;
        // Version 3 ends at the ground height and keeps the current avoidance stiffness. As this
        // is the last value, a failed scan needs no handling.
        if (version >= 4)
            ScanFloat(file, p.m_AvoidanceStiffness);
    }();
    std::fclose(file);
    if (!isPreset) {
        std::fprintf(stderr, "SimulationProperties::ReadPreset: %s is no simulation preset\n",
                     path.toLocal8Bit().constData());
        return false;
    }

    // Outside input: values the page could not set are brought into its ranges.
    p.BoundOutsideValues();
    m_properties = p;
    // %f also accepts nan and inf, which are replaced by the default step.
    m_timeStep = std::isfinite(timeStep) ? timeStep : kDefaultTimeStep;
    m_substepCount = substepCount;
    m_presetName = GetFileNameFromPath(path);
    // Drops the extension: Soft.smp becomes Soft.
    m_presetName.chop(4);
    // Comes last because it works on the members just assigned and hands the ground values on to
    // the ground.
    ClampProperties();
    return true;
}

}  // namespace Tandrel
