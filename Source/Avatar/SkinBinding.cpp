/*
 * Writes and reads a skin binding field by field in one shared order, so both methods have to
 * change together; after a first failure the && skips every remaining transfer.
 */
#include "Avatar/SkinBinding.h"

#include "Common/RecordIO.h"

namespace Tandrel {

bool SkinBinding::Write(FILE* file) const
{
    bool written = WriteU32(file, triangle);
    for (const uint32_t vertex : vertices)
        written = written && WriteU32(file, vertex);
    for (const float weight : weights)
        written = written && WriteF32(file, weight);
    return written;
}

bool SkinBinding::Read(FILE* file)
{
    bool read = ReadU32(file, triangle);
    for (uint32_t& vertex : vertices)
        read = read && ReadU32(file, vertex);
    for (float& weight : weights)
        read = read && ReadF32(file, weight);
    return read;
}

}  // namespace Tandrel
