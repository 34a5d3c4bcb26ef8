/*
 * Saves and loads one skin segment: name, vertex indices, weights, two joint indices and the width
 * index. Read builds a temporary and replaces the segment only once the whole record has been
 * read.
 */
#include "Avatar/BodySegment.h"

#include "Avatar/BodyRecords.h"
#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

#include <QCoreApplication>

namespace Tandrel {

BodySegment::~BodySegment() = default;

bool BodySegment::Write(FILE* file) const
{
    bool ok = WriteString(file, name) && WriteI32(file, static_cast<int32_t>(vertexIndices.size()));
    for (const uint32_t index : vertexIndices)
        ok = ok && WriteU32(file, index);
    // The weights carry their own count, separate from that of the indices.
    ok = ok && WriteI32(file, static_cast<int32_t>(vertexWeights.size()));
    for (const float weight : vertexWeights)
        ok = ok && WriteF32(file, weight);
    return ok && WriteI32(file, jointIndex0) && WriteI32(file, jointIndex1) &&
           WriteI32(file, static_cast<int32_t>(widthIndex));
}

bool BodySegment::Read(FILE* file)
{
    BodySegment read;
    int32_t count = 0;
    if (!ReadString(file, read.name) || !BodyRecords::ReadCount(file, count, 4))
        return false;
    read.vertexIndices.resize(static_cast<std::size_t>(count));
    for (uint32_t& index : read.vertexIndices) {
        if (!ReadU32(file, index))
            return false;
    }
    if (!BodyRecords::ReadCount(file, count, 4))
        return false;
    read.vertexWeights.resize(static_cast<std::size_t>(count));
    for (float& weight : read.vertexWeights) {
        if (!ReadF32(file, weight))
            return false;
    }
    int32_t width = 0;
    if (!ReadI32(file, read.jointIndex0) || !ReadI32(file, read.jointIndex1) || !ReadI32(file, width))
        return false;
    // The width index travels as a signed number; the casts in Write and here undo each other, so
    // its value survives the round trip.
    read.widthIndex = static_cast<uint32_t>(width);
    *this = std::move(read);
    // Negative joint indices only raise a message and the read still succeeds. For the second
    // joint a negative value has a meaning: Body::GetJointDistance answers it with the neck
    // height.
    if (jointIndex0 < 0)
        ShowInformationMessage(QCoreApplication::translate("BodySegment", "Joint Index 0 is less than zero."));
    if (jointIndex1 < 0)
        ShowInformationMessage(QCoreApplication::translate("BodySegment", "Joint Index 1 is less than zero."));
    return true;
}

}  // namespace Tandrel
