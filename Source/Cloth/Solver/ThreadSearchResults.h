#pragma once

#include "Cloth/Solver/EdgeEdgeProximity.h"
#include "Cloth/Solver/TriangleEdgeIntersection.h"
#include "Cloth/Solver/VertexTriangleProximity.h"
#include "Math/vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tandrel {

// A search result with the element whose list it goes to.
template <class Record>
struct KeyedRecord {
    std::uint32_t m_Element = 0;
    Record m_Record;
};

// A vertex meeting a triangle within the step, before the earliest hit of
// each vertex and triangle is chosen.
struct VertexTriangleHit {
    std::uint32_t m_Vertex = 0;
    std::uint32_t m_Triangle = 0;
    vec3 m_Weights;
    float m_Time = 0.0f;
    vec3 m_Normal;
    bool m_Side = false;
};

// What one thread of a search found. The threads append here without
// locks; the lists are merged after the search and keep their storage, so
// a search that finds no more than an earlier one allocates nothing.
// Aligned to a cache line so that no two threads write the same line.
struct alignas(64) ThreadSearchResults {
    std::vector<KeyedRecord<VertexTriangleProximity>> m_VertexProximities;
    std::vector<KeyedRecord<EdgeEdgeProximity>> m_EdgeProximities;
    std::vector<KeyedRecord<TriangleEdgeIntersection>> m_Intersections;
    std::vector<VertexTriangleHit> m_VertexTriangleHits;

    void Clear()
    {
        m_VertexProximities.clear();
        m_EdgeProximities.clear();
        m_Intersections.clear();
        m_VertexTriangleHits.clear();
    }
};

// All the records of one kind that a search found, on every thread.
template <class Record>
std::size_t FoundRecordCount(const std::vector<ThreadSearchResults>& threads,
                             std::vector<Record> ThreadSearchResults::*list)
{
    std::size_t total = 0;
    for (const ThreadSearchResults& found : threads)
        total += (found.*list).size();
    return total;
}

// After a search that found total records of a kind: room in every thread's
// list for twice all of them, made once they pass four fifths of the room.
// The threads take runs of elements as they finish, and the team shrinks
// while other programs keep the cores busy, so any one thread may meet
// nearly all the records of a search. A list's room beyond what its thread
// fills is never touched and costs no resident memory. On a team, every
// member calls this once all have counted, and makes the room of every
// members-th list from its own number: a list that grows copies its
// records, and the members copy side by side.
template <class Record>
void LeaveRoomAfterSearch(std::vector<ThreadSearchResults>& threads, std::vector<Record> ThreadSearchResults::*list,
                          std::size_t total, std::size_t member = 0, std::size_t members = 1)
{
    for (std::size_t k = member; k < threads.size(); k += members) {
        std::vector<Record>& records = threads[k].*list;
        if (records.capacity() < total + total / 4)
            records.reserve(2 * total);
    }
}

}  // namespace Tandrel
