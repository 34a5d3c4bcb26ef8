/*
 * Gives the physical values of a fabric their index numbers and stores them as preset files.
 * WritePreset produces the binary form under a file header; ReadPreset accepts that form and also
 * plain text files that start with a version line. Both routes meet in ReadPresetBody, which picks
 * the layout by version. FloatValue links the index lists in the class to the fields, so the
 * stored order depends on its numbering.
 */
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"

#include "Common/FileCloser.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Tandrel {

namespace {

QString PresetNameFromPath(const QString& path)
{
    const QString fileName = GetFileNameFromPath(path);
    // Silk.PSP gives Silk. A name shorter than four characters gives an empty one, whereas left
    // with a negative count would return the whole string.
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

}  // namespace

PatternPhysicalProperty::PatternPhysicalProperty() : m_PresetName(QStringLiteral("Default")) {}

PatternPhysicalProperty::~PatternPhysicalProperty() = default;

float* PatternPhysicalProperty::FloatValue(int index)
{
    // The const overload holds the only index table; casting the const away is valid because this
    // object is not const.
    return const_cast<float*>(static_cast<const PatternPhysicalProperty*>(this)->FloatValue(index));
}

const float* PatternPhysicalProperty::FloatValue(int index) const
{
    // These numbers are part of the file layouts: kPresetOrder and the old pattern records select
    // fields by them, so renumbering would put stored values into the wrong fields.
    switch (index) {
    case 1: return &m_Density;
    case 2: return &m_StretchWeft;
    case 3: return &m_StretchWarp;
    case 4: return &m_Shear;
    case 5: return &m_BendingWeft;
    case 6: return &m_BendingWarp;
    case 7: return &m_BucklingRatio;
    case 8: return &m_InternalDamping;
    case 9: return &m_Friction;
    case 10: return &m_Reserved10;
    case 11: return &m_BucklingStiffness;
    default: return nullptr;
    }
}

bool PatternPhysicalProperty::IsEqual(const PatternPhysicalProperty& other) const
{
    // The loop must not start at 0, because FloatValue returns null there and the result is
    // dereferenced.
    for (int index = 1; index <= 11; ++index) {
        if (index == 10)
            continue;
        if (!(*FloatValue(index) == *other.FloatValue(index)))
            return false;
    }
    return true;
}

bool PatternPhysicalProperty::WritePreset(const QString& path) const
{
    // The header writes through a temporary file that replaces the target
    // only when finished, so a failure here leaves an older preset intact.
    FileHeader header(path, kHeaderAccessStdio, kFileTypePSP, QStringLiteral("w"));
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file))
        return false;
    // The order of version, name and values has to match the branch for version 4 and up in
    // ReadPresetBody.
    bool ok = WriteI32(file, kPresetFileVersion) && WriteString(file, m_PresetName);
    for (int index : kPresetOrder)
        ok = ok && WriteF32(file, *FloatValue(index));
    // The target is replaced only when every write succeeded, since a false ok skips the finishing
    // call.
    return ok && header.FinishBodyFile(file);
}

bool PatternPhysicalProperty::ReadPreset(const QString& path)
{
    FileHeader header(path, kHeaderAccessStdio, kFileTypePSP, QStringLiteral("r"));
    // A file without a valid header is not rejected yet; it is opened again below and tried as
    // text.
    if (header.IsValid()) {
        // Another of our own file types is not a preset, whatever its body holds.
        if (header.GetType() != kFileTypePSP)
            return false;
        FILE* file = nullptr;
        int32_t version = 0;
        if (!header.GetBodyFile(&file) || !ReadI32(file, version))
            return false;
        return ReadPresetBody(file, static_cast<unsigned>(version), path);
    }
    std::unique_ptr<FILE, FileCloser> file(OpenFileByMode(path, "r"));
    if (!file)
        return false;
    const ScopedCNumericLocale cLocale;
    int version = 0;
    if (std::fscanf(file.get(), "Version: %d\n", &version) != 1)
        return false;
    return ReadPresetBody(file.get(), static_cast<unsigned>(version), path);
}

// Reads into a copy and takes it only when every value the version holds was
// read, so that a damaged preset never half-applies.
bool PatternPhysicalProperty::ReadPresetBody(FILE* file, unsigned version, const QString& path)
{
    // Copying the current object means that values a version lacks stay as they are: a version 1
    // preset leaves friction and buckling stiffness unchanged.
    PatternPhysicalProperty read(*this);
    QString storedName;
    if (version >= 4) {
        if (!ReadString(file, storedName))
            return false;
        for (int index : kPresetOrder) {
            if (!ReadF32(file, *read.FloatValue(index)))
                return false;
        }
        // Version 4 alone has an eleventh number after the ten listed values; version 5 ends
        // without it.
        if (version == 4 && !ReadF32(file, read.m_Reserved10))
            return false;
    } else {
        // Needed here as well, because a body under a binary header with a version below 4 arrives
        // without the locale set by the text route.
        const ScopedCNumericLocale cLocale;
        ReadQuotedString(file, storedName);
        auto& v = read;
        if (version == 1) {
            if (std::fscanf(file, " %f %f %f %f %f %f %f\n", &v.m_Density, &v.m_StretchWeft, &v.m_StretchWarp,
                            &v.m_Shear, &v.m_BendingWeft, &v.m_InternalDamping, &v.m_BucklingRatio)
                != 7)
                return false;
        } else if (version == 2) {
            // fscanf counts conversions only, so the closing marker does not affect the 10. Warp
            // bending comes last in this layout, as it does in kPresetOrder.
            if (std::fscanf(file, " %f %f %f %f %f %f %f %f %f %f|^^|", &v.m_Density, &v.m_StretchWeft,
                            &v.m_StretchWarp, &v.m_Shear, &v.m_BendingWeft, &v.m_InternalDamping,
                            &v.m_BucklingRatio, &v.m_Friction, &v.m_BucklingStiffness, &v.m_BendingWarp)
                != 10)
                return false;
        } else {  // 3, and 0 read like 3
            if (std::fscanf(file, " %f %f %f %f %f %f %f %f %f %f %f|^^|", &v.m_Density, &v.m_StretchWeft,
                            &v.m_StretchWarp, &v.m_Shear, &v.m_BendingWeft, &v.m_InternalDamping,
                            &v.m_BucklingRatio, &v.m_Friction, &v.m_BucklingStiffness, &v.m_BendingWarp,
                            &v.m_Reserved10)
                != 11)
                return false;
        }
        // Version 1 stores a single bending value, so a weft of 20 also gives a warp of 20.
        if (version <= 1)
            v.m_BendingWarp = v.m_BendingWeft;
    }
    // The preset is known by its file name, whatever name the body holds.
    read.m_PresetName = PresetNameFromPath(path);
    *this = read;
    return true;
}

}  // namespace Tandrel
