/*
 * Stores records of vertex pairs in buckets chosen by a hash of the pair, and numbers the edges of
 * a triangle list with them. Insert and Find both put the smaller index first, so (a, b) and (b,
 * a) meet in the same bucket and match the same record. Insert does not look for duplicates;
 * BuildFromTriangles calls Find before it to keep its edges unique.
 */
#include "Cloth/Solver/HashTable.h"

#include "Cloth/Solver/Voxel.h"

#include <algorithm>

namespace Tandrel {

std::uint32_t HashTable::BucketOf(std::uint32_t a, std::uint32_t b, std::uint32_t bucketCount)
{
    // The 2D cell key of the voxel grid, with the vertex pair as the cell.
    const std::uint32_t lo = std::min(a, b);
    const std::uint32_t hi = std::max(a, b);
    return Voxel::CellKey2D(static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi)) % bucketCount;
}

void HashTable::Resize(std::uint32_t bucketCount)
{
    m_Buckets.resize(bucketCount);
}

bool HashTable::Insert(std::uint32_t a, std::uint32_t b, std::int32_t value)
{
    if (m_Buckets.empty())
        return false;
    m_Buckets[BucketOf(a, b, GetBucketCount())].push_back({std::min(a, b), std::max(a, b), value});
    return true;
}

bool HashTable::Find(std::uint32_t a, std::uint32_t b, ElementInfo& info) const
{
    if (m_Buckets.empty())
        return false;
    const std::uint32_t lo = std::min(a, b);
    const std::uint32_t hi = std::max(a, b);
    for (const ElementInfo& record : m_Buckets[BucketOf(a, b, GetBucketCount())]) {
        if (record.m_VertexA == lo && record.m_VertexB == hi) {
            info = record;
            return true;
        }
    }
    return false;
}

std::uint32_t HashTable::GetCount() const
{
    std::size_t count = 0;
    for (const auto& bucket : m_Buckets)
        count += bucket.size();
    return static_cast<std::uint32_t>(count);
}

void HashTable::BuildFromTriangles(std::span<const std::uint32_t> corners)
{
    const std::size_t triangleCount = corners.size() / 3;
    m_Buckets.clear();
    // At most three new edges per triangle, so the buckets hold one record or less on average.
    Resize(static_cast<std::uint32_t>(3 * triangleCount));
    std::int32_t next = 0;
    ElementInfo found;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const std::uint32_t* c = &corners[3 * t];
        const std::uint32_t pairs[3][2] = {{c[0], c[1]}, {c[1], c[2]}, {c[0], c[2]}};
        for (const auto& pair : pairs) {
            // Triangles (0, 1, 2) and (2, 1, 3) number 0-1, 1-2, 0-2 as 0, 1, 2; the second finds
            // 1-2 again and adds 1-3 and 2-3 as 3 and 4.
            if (!Find(pair[0], pair[1], found))
                Insert(pair[0], pair[1], next++);
        }
    }
}

}  // namespace Tandrel
