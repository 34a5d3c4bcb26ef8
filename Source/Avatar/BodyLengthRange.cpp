/*
 * Saves and loads one length range: label, joint indices, pivot flag and the two bounds, in that
 * order on both sides. Read fills a temporary and moves it over last, so a refused record leaves
 * the range as it was.
 */
#include "Avatar/BodyLengthRange.h"

#include "Avatar/BodyRecords.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

namespace Tandrel {

BodyLengthRange::BodyLengthRange(const QString& label, float minimum, float maximum)
    : label(label)
    , minimum(minimum)
    , maximum(maximum)
{
}

bool BodyLengthRange::Write(FILE* file) const
{
    bool ok = WriteString(file, label) && WriteI32(file, static_cast<int32_t>(jointIndices.size()));
    for (const uint32_t index : jointIndices)
        ok = ok && WriteI32(file, static_cast<int32_t>(index));
    return ok && WriteBool(file, pivotRelative) && WriteF32(file, minimum) && WriteF32(file, maximum);
}

bool BodyLengthRange::Read(FILE* file, uint32_t jointLimit)
{
    BodyLengthRange read;
    int32_t count = 0;
    if (!ReadString(file, read.label) || !BodyRecords::ReadCount(file, count, 4))
        return false;
    // Each stored index is consumed even when it is dropped, which keeps the following fields
    // aligned. With a limit of 50, the list 3, 70, 8 becomes 3, 8.
    for (int32_t k = 0; k < count; ++k) {
        uint32_t index = 0;
        if (!ReadU32(file, index))
            return false;
        // Negative indices read as large unsigned ones and go too.
        if (index < jointLimit)
            read.jointIndices.push_back(index);
    }
    if (!ReadBool(file, read.pivotRelative) || !ReadF32(file, read.minimum) || !ReadF32(file, read.maximum))
        return false;
    *this = std::move(read);
    return true;
}

}  // namespace Tandrel
