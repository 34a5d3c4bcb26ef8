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

// After a search: room in every thread's list for twice all the records of
// this search, made once they pass four fifths of the room. The threads take
// runs of elements as they finish, and the team shrinks while other
// programs keep the cores busy, so any one thread may meet nearly all the
// records of a search. A list's room beyond what its thread fills is never
// touched and costs no resident memory. The thread that runs the steps
// makes all the room, not each member its own share: the C library keeps
// what a thread frees for that thread's own later requests, so old lists
// freed on every member stayed resident, about 100 bytes a particle more on
// eight threads.
template <class Record>
void LeaveRoomAfterSearch(std::vector<ThreadSearchResults>& threads, std::vector<Record> ThreadSearchResults::*list)
{
    std::size_t total = 0;
    for (const ThreadSearchResults& found : threads)
        total += (found.*list).size();
    for (ThreadSearchResults& found : threads) {
        std::vector<Record>& records = found.*list;
        if (records.capacity() < total + total / 4)
            records.reserve(2 * total);
    }
}

}  // namespace Tandrel
