#pragma once
// Zip archives as a careless or hostile writer makes them, byte by byte:
// stored entries whose central directory declares the inflated size the
// caller chooses, in its 32-bit field or in a zip64 record.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <vector>
#include <zlib.h>

namespace Tandrel::Test {

struct CraftedZipEntry {
    QByteArray name;
    // Stored as it stands: the entry inflates to exactly these bytes.
    QByteArray data;
    // What the central directory says the entry inflates to.
    uint64_t declaredSize = 0;
    // How it says it: the 32-bit field holds the zip64 marker, and the size
    // is in the entry's zip64 record; without a record the marker stands
    // alone.
    enum class Size { Plain, InZip64Record, MarkerWithoutRecord } size = Size::Plain;
};

namespace CraftedZipDetail {

constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;

template <typename Value>
void Append(QByteArray& bytes, Value value)
{
    const Value little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

}  // namespace CraftedZipDetail

inline QByteArray CraftedZip(const std::vector<CraftedZipEntry>& entries)
{
    using CraftedZipDetail::Append;
    using CraftedZipDetail::kZip64Marker;
    constexpr uint16_t kVersionZip64 = 45;
    constexpr uint16_t kStored = 0;
    constexpr uint16_t kFirstDosDate = 0x21;  // 1980-01-01
    QByteArray archive;
    QByteArray directory;
    for (const CraftedZipEntry& entry : entries) {
        const auto crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(entry.data.constData()),
                                        uInt(entry.data.size())));
        const auto stored = uint32_t(entry.data.size());
        const bool marker = entry.size != CraftedZipEntry::Size::Plain;
        const uint32_t sizeField = marker ? kZip64Marker : uint32_t(entry.declaredSize);
        QByteArray extra;
        if (entry.size == CraftedZipEntry::Size::InZip64Record) {
            Append<uint16_t>(extra, 0x0001);
            Append<uint16_t>(extra, 8);
            Append<uint64_t>(extra, entry.declaredSize);
        }
        const auto offset = uint32_t(archive.size());
        Append<uint32_t>(archive, 0x04034b50);
        Append<uint16_t>(archive, kVersionZip64);
        Append<uint16_t>(archive, 0);  // flags
        Append<uint16_t>(archive, kStored);
        Append<uint16_t>(archive, 0);  // time
        Append<uint16_t>(archive, kFirstDosDate);
        Append<uint32_t>(archive, crc);
        Append<uint32_t>(archive, stored);
        Append<uint32_t>(archive, sizeField);
        Append<uint16_t>(archive, uint16_t(entry.name.size()));
        Append<uint16_t>(archive, 0);  // no extra field
        archive += entry.name;
        archive += entry.data;

        Append<uint32_t>(directory, 0x02014b50);
        Append<uint16_t>(directory, kVersionZip64);
        Append<uint16_t>(directory, kVersionZip64);
        Append<uint16_t>(directory, 0);
        Append<uint16_t>(directory, kStored);
        Append<uint16_t>(directory, 0);
        Append<uint16_t>(directory, kFirstDosDate);
        Append<uint32_t>(directory, crc);
        Append<uint32_t>(directory, stored);
        Append<uint32_t>(directory, sizeField);
        Append<uint16_t>(directory, uint16_t(entry.name.size()));
        Append<uint16_t>(directory, uint16_t(extra.size()));
        Append<uint16_t>(directory, 0);  // comment
        Append<uint16_t>(directory, 0);  // disk
        Append<uint16_t>(directory, 0);  // internal attributes
        Append<uint32_t>(directory, 0);  // external attributes
        Append<uint32_t>(directory, offset);
        directory += entry.name;
        directory += extra;
    }
    const auto directoryOffset = uint32_t(archive.size());
    archive += directory;
    Append<uint32_t>(archive, 0x06054b50);
    Append<uint16_t>(archive, 0);
    Append<uint16_t>(archive, 0);
    Append<uint16_t>(archive, uint16_t(entries.size()));
    Append<uint16_t>(archive, uint16_t(entries.size()));
    Append<uint32_t>(archive, uint32_t(directory.size()));
    Append<uint32_t>(archive, directoryOffset);
    Append<uint16_t>(archive, 0);
    return archive;
}

}  // namespace Tandrel::Test
