/*
 * Reads and writes the pieces that larger records share: a count checked before its list is
 * allocated, and a matrix as sixteen floats in index order.
 */
#include "Avatar/BodyRecords.h"

#include "Common/RecordIO.h"

namespace Tandrel {

namespace BodyRecords {

bool ReadCount(FILE* file, int32_t& count, uint64_t minBytes)
{
    // The sign test must precede the cast, which would turn -1 into a huge count.
    return ReadI32(file, count) && count >= 0 && IsPlausibleCount(file, static_cast<uint64_t>(count), minBytes);
}

bool WriteMatrix(FILE* file, const mat4& matrix)
{
    bool ok = true;
    for (int i = 0; i < 16; ++i)
        ok = ok && WriteF32(file, matrix[i]);
    return ok;
}

bool ReadMatrix(FILE* file, mat4& matrix)
{
    bool ok = true;
    for (int i = 0; i < 16; ++i)
        ok = ok && ReadF32(file, matrix[i]);
    return ok;
}

}  // namespace BodyRecords

}  // namespace Tandrel
