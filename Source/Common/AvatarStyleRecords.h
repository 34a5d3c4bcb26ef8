#pragma once

#include "Common/ProjectManifest.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace Tandrel {

// The record file of an avatar style container: one line of "label: value"
// records, each ended by "|^^|", naming the container's part files by their
// bare names ("NULL" for a part that is absent) with the model's import
// parameters and the skin's collision properties.
struct AvatarStyleRecords {
    // The version written; newer files are refused.
    static constexpr int32_t kVersion = 2;
    // The longest name a record holds, in bytes.
    static constexpr int kMaxValueBytes = 2047;

    enum class ReadResult { kRead, kNewerVersion, kNoModelParameter, kValueTooLong };

    int32_t m_version = -1;
    QByteArray m_model = "NULL";
    ModelImportParameters m_modelParameters;
    // Skin offset, static friction, kinetic friction.
    std::array<float, 3> m_properties = {0.0f, 0.0f, 0.0f};
    QByteArray m_size = "NULL";
    QByteArray m_pose = "NULL";
    QByteArray m_boards = "NULL";
    QByteArray m_points = "NULL";
    // Hair, left shoe, right shoe.
    std::array<QByteArray, 3> m_accessories = {"NULL", "NULL", "NULL"};
    QByteArray m_measures = "NULL";

    // Reads the records in order. A text record that does not match keeps
    // "NULL"; the measure record is read only from version 2 on.
    ReadResult Read(const QByteArray& text);
    // The version 2 line. Names must be non-empty and hold neither "|" nor
    // "^"; false (nothing written) otherwise.
    bool Write(QByteArray& out) const;
    // The message a refused read shows.
    static QString MessageFor(ReadResult result);
};

}  // namespace Tandrel
