#pragma once

#include "PatternEditor/PacxRecords.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace Tandrel {

// A PACX document as the pattern editor takes it in: its version, avatar,
// graded sizes and pieces with their instances.
class PacxDocument {
public:
    // Reads the document at the path. This build has no PACX reader: the
    // document stays empty and the result is false.
    bool Read(const QString& path);
    // Every graded point takes its position of that size, which becomes the
    // current size; nothing for a size the document lacks.
    void ApplySize(int32_t sizeIndex);
    // Every point of every piece turns a quarter turn about the origin.
    void TurnQuarter(bool clockwise);
    size_t CountInstances() const;

    float m_Version = 0.0f;
    QString m_AvatarName;
    QString m_AvatarPath;
    std::vector<QString> m_SizeNames;
    int32_t m_CurrentSizeIndex = 0;
    std::vector<PacxPattern> m_Pieces;
    uint32_t m_MaxGID = 0;
};

}  // namespace Tandrel
