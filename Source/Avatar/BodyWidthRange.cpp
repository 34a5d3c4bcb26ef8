/*
 * Saves and loads one width range as a label followed by its lower and upper bound.
 */
#include "Avatar/BodyWidthRange.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

namespace Tandrel {

BodyWidthRange::BodyWidthRange(const QString& label, float minimum, float maximum)
    : label(label)
    , minimum(minimum)
    , maximum(maximum)
{
}

bool BodyWidthRange::Write(FILE* file) const
{
    return WriteString(file, label) && WriteF32(file, minimum) && WriteF32(file, maximum);
}

bool BodyWidthRange::Read(FILE* file)
{
    // The temporary keeps the old label and bounds when the record breaks off halfway.
    BodyWidthRange read;
    if (!ReadString(file, read.label) || !ReadF32(file, read.minimum) || !ReadF32(file, read.maximum))
        return false;
    *this = std::move(read);
    return true;
}

}  // namespace Tandrel
