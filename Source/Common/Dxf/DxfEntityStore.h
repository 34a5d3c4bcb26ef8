#pragma once

#include "Common/Dxf/DxfFileRecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel::DxfFile {

// The records of one entity store, back to back from offset 0: each a
// DxfStoredHeader followed by its kind's data. A text keeps only as much of
// its text field as it uses; a polyline's vertices are a copy the store owns.
//
// The bytes live in chunks: the first of the size given at creation, then
// one of kGrowthBytes whenever a record would reach the capacity. Growing
// never moves what is stored, so a large file costs the same per record as
// a small one; a record may run on from one chunk into the next.
class DxfEntityStore {
public:
    static constexpr std::size_t kGrowthBytes = 65536;

    // Throws std::bad_alloc when the first chunk cannot be had.
    explicit DxfEntityStore(std::size_t initialBytes);

    bool IsEmpty() const { return m_used == 0; }
    int32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetUsed() const { return m_used; }
    uint32_t GetLastOffset() const { return m_lastOffset; }
    uint32_t GetCursor() const { return m_cursor; }
    void SetCursor(uint32_t cursor) { m_cursor = cursor; }

    // Fills in the header's previous and end offsets. False, keeping the store
    // as it was, for a kind without a stored record, when the store would pass
    // 32-bit offsets or when memory runs out.
    bool Append(DxfStoredHeader header, const DxfStoredData& data);
    // Copies the record at offset out; its end offset, 0 when no whole record
    // starts there.
    uint32_t ReadAt(uint32_t offset, DxfStoredHeader& header, DxfStoredData& data) const;

private:
    // The chunk holding offset and the position in it.
    std::pair<std::size_t, std::size_t> Locate(uint32_t offset) const;
    bool Grow();
    // Calls part(chunk bytes, bytes done so far, size) for each stretch of
    // [offset, offset + length) that lies in one chunk.
    template <typename Part>
    void ForEachPart(uint32_t offset, std::size_t length, Part&& part) const;
    void CopyIn(uint32_t offset, const void* source, std::size_t length);
    void CopyOut(uint32_t offset, void* target, std::size_t length) const;

    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    std::size_t m_firstChunkBytes = 0;
    std::deque<std::vector<DxfVertex>> m_vertexArrays;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    uint32_t m_lastOffset = 0;
    uint32_t m_cursor = 0;
    int32_t m_count = 0;
};

}  // namespace Tandrel::DxfFile
