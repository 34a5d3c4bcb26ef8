/*
 * Keeps entity records of varying length as one run of 32-bit offsets laid over separately
 * allocated chunks. Append sizes a record by its kind, makes room, links it to its predecessor and
 * copies it in behind the used bytes. ReadAt takes the same path back and returns the record's
 * end, which is where the next one starts, so a caller can walk the store from offset 0 until it
 * gets 0.
 */
#include "Common/Dxf/DxfEntityStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace Tandrel::DxfFile {

namespace {

// A result of 0 means the kind has no stored form, which makes Append refuse it.
std::size_t DataLength(uint16_t kind, const DxfStoredData& data)
{
    switch (kind) {
    case kEntityLine: return sizeof(DxfLine);
    case kEntityPoint: return sizeof(DxfPoint);
    case kEntityCircle: return sizeof(DxfCircle);
    case kEntityEllipse: return sizeof(DxfEllipse);
    case kEntityArc: return sizeof(DxfArc);
    case kEntitySolid: return sizeof(DxfSolid);
    case kEntityInsert: return sizeof(DxfStoredInsert);
    case kEntityPolyline: return sizeof(DxfPolyline);
    case kEntityText:
        // Counts the fields before the text, its characters and one terminator, so "ABC" takes 4
        // bytes after the fixed fields. The bound on the search keeps the sum within the record.
        return offsetof(DxfStoredText, text) + ::strnlen(data.text.text, kValueSize - 1) + 1;
    default: return 0;
    }
}

}  // namespace

DxfEntityStore::DxfEntityStore(std::size_t initialBytes)
    : m_firstChunkBytes(std::clamp<std::size_t>(initialBytes, 1, kGrowthBytes))
{
    m_chunks.push_back(std::make_unique<unsigned char[]>(m_firstChunkBytes));
    m_capacity = static_cast<uint32_t>(m_firstChunkBytes);
}

std::pair<std::size_t, std::size_t> DxfEntityStore::Locate(uint32_t offset) const
{
    // With a first chunk of 16384 bytes, offset 100000 lies 83616 past it: chunk 1 + 1 = 2,
    // position 83616 - 65536 = 18080.
    if (offset < m_firstChunkBytes)
        return {0, offset};
    const std::size_t past = offset - m_firstChunkBytes;
    return {1 + past / kGrowthBytes, past % kGrowthBytes};
}

bool DxfEntityStore::Grow()
{
    if (std::size_t{m_capacity} + kGrowthBytes > UINT32_MAX)
        return false;
    try {
        m_chunks.push_back(std::make_unique<unsigned char[]>(kGrowthBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Raised only once the chunk is held, so the capacity stays the sum of the chunk sizes.
    m_capacity += static_cast<uint32_t>(kGrowthBytes);
    return true;
}

template <typename Part>
void DxfEntityStore::ForEachPart(uint32_t offset, std::size_t length, Part&& part) const
{
    std::size_t done = 0;
    while (done < length) {
        const auto [chunk, position] = Locate(static_cast<uint32_t>(offset + done));
        const std::size_t chunkBytes = chunk == 0 ? m_firstChunkBytes : kGrowthBytes;
        // With a first chunk of 16384, 200 bytes from offset 16300 split into 84 up to the chunk's
        // end and 116 from the start of the next. The whole range must lie within the capacity.
        const std::size_t size = std::min(length - done, chunkBytes - position);
        part(m_chunks[chunk].get() + position, done, size);
        done += size;
    }
}

void DxfEntityStore::CopyIn(uint32_t offset, const void* source, std::size_t length)
{
    const auto* from = static_cast<const unsigned char*>(source);
    ForEachPart(offset, length,
                [from](unsigned char* bytes, std::size_t done, std::size_t size) { std::memcpy(bytes, from + done, size); });
}

void DxfEntityStore::CopyOut(uint32_t offset, void* target, std::size_t length) const
{
    auto* to = static_cast<unsigned char*>(target);
    ForEachPart(offset, length,
                [to](const unsigned char* bytes, std::size_t done, std::size_t size) { std::memcpy(to + done, bytes, size); });
}

bool DxfEntityStore::Append(DxfStoredHeader header, const DxfStoredData& data)
{
    const std::size_t dataLength = DataLength(header.kind, data);
    if (dataLength == 0)
        return false;
    const std::size_t end = std::size_t{m_used} + sizeof header + dataLength;
    // One step of growth always makes room for the largest record.
    if (end >= m_capacity && !Grow())
        return false;
    if (end > m_capacity)
        return false;
    DxfStoredData copy;
    std::memcpy(&copy, &data, dataLength);
    if (header.kind == kEntityPolyline) {
        const DxfPolyline& polyline = data.polyline;
        const std::size_t count = polyline.count > 0 && polyline.vertices != nullptr ? polyline.count : 0;
        try {
            // The stored pointer leads to the store's own copy, and adding an array to the deque
            // leaves the earlier ones in place, so pointers already written into records stay
            // valid. A null pointer or a count below 1 gives an empty array.
            copy.polyline.vertices = m_vertexArrays.emplace_back(polyline.vertices, polyline.vertices + count).data();
        } catch (const std::bad_alloc&) {
            return false;
        }
        copy.polyline.count = static_cast<int32_t>(count);
    }
    // The first record and the second both get 0 here, so a backward walk has to know the first by
    // its own offset.
    header.previousOffset = m_lastOffset;
    header.endOffset = static_cast<uint32_t>(end);
    CopyIn(m_used, &header, sizeof header);
    CopyIn(static_cast<uint32_t>(m_used + sizeof header), &copy, dataLength);
    m_lastOffset = m_used;
    m_used = static_cast<uint32_t>(end);
    ++m_count;
    return true;
}

uint32_t DxfEntityStore::ReadAt(uint32_t offset, DxfStoredHeader& header, DxfStoredData& data) const
{
    if (std::size_t{offset} + sizeof header > m_used)
        return 0;
    CopyOut(offset, &header, sizeof header);
    const std::size_t start = offset + sizeof header;
    const std::size_t end = header.endOffset;
    if (end < start || end > m_used || end - start > sizeof data)
        return 0;
    // A text is stored without its unused tail, so what the copy does not reach has to be zeroed.
    std::memset(&data, 0, sizeof data);
    CopyOut(static_cast<uint32_t>(start), &data, end - start);
    return header.endOffset;
}

}  // namespace Tandrel::DxfFile
