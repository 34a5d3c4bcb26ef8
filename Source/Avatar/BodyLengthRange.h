#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

// The bounds of one length measurement and the skeleton joints it moves
// (the first is the pivot when the length is pivot-relative).
class BodyLengthRange {
public:
    BodyLengthRange() = default;
    BodyLengthRange(const QString& label, float minimum, float maximum);

    bool operator==(const BodyLengthRange&) const = default;

    bool Write(FILE* file) const;
    // Joint indices at or above jointLimit are dropped. False when the
    // record does not fit the rest of the file.
    bool Read(FILE* file, uint32_t jointLimit);

    QString label;
    std::vector<uint32_t> jointIndices;
    bool pivotRelative = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

}  // namespace Tandrel
