#pragma once

#include "Cloth/Solver/ElementInfo.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

// Maps an unordered vertex pair (an edge) to an integer, typically the
// edge's number. Separate chaining over a bucket count the user chooses.
class HashTable {
public:
    // New buckets are empty; buckets that remain keep their records. The
    // bucket of a pair depends on the count, so resize before inserting.
    void Resize(std::uint32_t bucketCount);
    // Appends a record without looking for an existing one. False, and
    // nothing inserted, on a table without buckets.
    bool Insert(std::uint32_t a, std::uint32_t b, std::int32_t value);
    // The first record of the pair in insertion order; info is left as it
    // was when there is none.
    bool Find(std::uint32_t a, std::uint32_t b, ElementInfo& info) const;
    std::uint32_t GetCount() const;
    // Numbers the unique edges of the triangles (three corners each) 0, 1,
    // 2 ... in order of first appearance: pairs (c0, c1), (c1, c2), (c0, c2)
    // of each triangle in turn. Starts from an empty table of 3 x count
    // buckets.
    void BuildFromTriangles(std::span<const std::uint32_t> corners);

    std::uint32_t GetBucketCount() const { return static_cast<std::uint32_t>(m_Buckets.size()); }
    std::span<const ElementInfo> GetBucket(std::uint32_t bucket) const { return m_Buckets[bucket]; }
    // The bucket of a pair in a table of bucketCount buckets (at least one).
    static std::uint32_t BucketOf(std::uint32_t a, std::uint32_t b, std::uint32_t bucketCount);

private:
    std::vector<std::vector<ElementInfo>> m_Buckets;
};

}  // namespace Tandrel
