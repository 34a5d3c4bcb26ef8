#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

// The part of the main skin that one joint moves: its vertices with that
// joint's weights, the joints whose distance is the segment's length and
// the width that governs its girth.
class BodySegment {
public:
    BodySegment() = default;
    BodySegment(const BodySegment&) = default;
    BodySegment& operator=(const BodySegment&) = default;
    virtual ~BodySegment();

    bool operator==(const BodySegment&) const = default;

    // The segment record. Read refuses (false) a record that the rest of the
    // file cannot hold; negative joint indices are reported and kept.
    bool Write(FILE* file) const;
    bool Read(FILE* file);

    QString name;
    std::vector<uint32_t> vertexIndices;
    std::vector<float> vertexWeights;
    // The pivot joint; the second joint, or negative for the neck height.
    int32_t jointIndex0 = -1;
    int32_t jointIndex1 = -1;
    uint32_t widthIndex = 0;
};

}  // namespace Tandrel
