#pragma once

#include "Common/ClothFileInfo.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

// The fields before a garment stream's body: the version (a text line in
// gzip containers, else an i32), the garment's state number (from version
// 63), its information text (from 61) and its save history (a count from 50,
// a "History %d" line from 41; older streams get one "TLM" record).
class GarmentStreamHeader {
public:
    // False, after the message the user sees, for a newer version or a
    // damaged header; the fields are then not to be used.
    bool Read(FILE* file, bool textVersion);

    // One text line of at most kMaxTextLineBytes without its line end (and
    // carriage return); false at the end of the file or for a longer line.
    static bool ReadTextLine(FILE* file, QByteArray& line);
    static constexpr int kMaxTextLineBytes = 256;

    int32_t m_version = 0;
    int32_t m_state = 0;
    QString m_infoText;
    std::vector<ClothFileInfo> m_history;
};

}  // namespace Tandrel
