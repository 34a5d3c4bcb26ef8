#pragma once

#include "Cloth/Solver/InteractiveTriangle.h"
#include "Cloth/Solver/NoFillAllocator.h"
#include "Math/vec3.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

// The element pairs a search tests, kept from step to step: the triangle
// pairs of the proximity search, or the triangle-vertex pairs of the
// continuous one. A listing takes the pairs whose boxes overlap once each
// box has grown by half a skin. Until the vertices have moved so far that
// two of them together cover the skin, every pair whose plain boxes overlap
// is among the listed ones, and a search tests these instead of walking a
// grid: at short steps a cloth moves a fraction of its thickness, and the
// grid walks found the same pairs step after step.
class ProximityCandidates {
public:
    struct Pair {
        std::uint32_t m_First = 0;
        std::uint32_t m_Second = 0;
    };
    // The pairs of one append, which lie together in the list in the order
    // their lister met them, and the first element of the first of them.
    struct Run {
        std::uint32_t m_Start = 0;
        std::uint32_t m_Count = 0;
        std::uint32_t m_FirstElement = 0;
    };
    // The most pairs a lister appends at once; the listing keeps room for
    // a run per this many pairs and a part-filled one per member.
    static constexpr std::size_t kRunPairs = 512;

    // The next search lists its pairs anew.
    void Forget();
    // Room for this many pairs and for the state of a listing of a mesh of
    // that size, so that listings up to it draw no storage.
    void Reserve(std::size_t pairs, std::size_t vertices, std::size_t triangles);
    // Whether the listed pairs still hold every pair of triangles whose
    // boxes overlap at these positions: same elements and thicknesses, and
    // no two vertices moved, along any axis, by the skin between them since
    // the listing. Every check counts towards the motion per step that sets
    // the next skin.
    // A swept box spans the start positions too (empty for static boxes).
    bool Covers(std::span<const vec3> positions, std::span<const vec3> startPositions,
                std::span<const InteractiveTriangle> triangles, std::int32_t activeVertices,
                std::int32_t activeTriangles, int team);
    // How far each box grows for the next listing: what the vertices moved
    // per step since the last one, for several steps ahead, at most a share
    // of the mean box extent.
    float PlanHalfSkin(float meanExtent);
    // Whether the search that found the pairs no longer covered should list
    // them anew, or rather walk its grid directly this once: a cloth that
    // moved past a listing's skin by the very next step would pay for a
    // listing every step, so it walks its grid for a few steps before it
    // tries again.
    bool ShouldList();

    // A listing: Begin notes the state it is made at, each member of the
    // team appends the pairs it found in blocks, and End tells whether they
    // all fitted. One that did not is made again after Grow.
    void BeginListing(std::span<const vec3> positions, std::span<const InteractiveTriangle> triangles,
                      std::int32_t activeVertices, std::int32_t activeTriangles);
    void Append(std::span<const Pair> pairs);
    bool EndListing();
    // Room for what the last listing wanted, and as much again.
    void Grow();

    std::span<const Pair> GetPairs() const { return {m_Pairs.data(), m_Count}; }
    // The runs of the pairs in order of their first elements. The members
    // of a listing append their runs as they fill them, so the list itself
    // interleaves the parts of the cloth each member walked; a search that
    // takes its runs in this order meets the elements in the order of
    // their numbers, as the team wrote their boxes.
    std::span<const Run> GetRuns() const { return {m_Runs.data(), m_RunCount}; }
    // Listings made since the cloth was built, for the measurements.
    std::size_t GetListingCount() const { return m_Listings; }

private:
    // What the pairs were listed at.
    std::vector<vec3> m_Positions;
    std::vector<float> m_Thicknesses;
    std::int32_t m_ActiveVertices = 0;
    std::int32_t m_ActiveTriangles = 0;
    bool m_Listed = false;
    float m_HalfSkin = 0.0f;
    // The largest vertex motion between two vertices over the checks since
    // the listing, and how many checks there were.
    float m_Moved = 0.0f;
    std::size_t m_Checks = 0;
    // What two vertices move per step, as last measured.
    float m_MotionPerStep = 0.0f;
    // Direct searches left before the next listing.
    int m_Pause = 0;
    std::vector<Pair, NoFillAllocator<Pair>> m_Pairs;
    std::size_t m_Count = 0;
    std::atomic<std::size_t> m_Wanted = 0;
    std::vector<Run, NoFillAllocator<Run>> m_Runs;
    std::size_t m_RunCount = 0;
    std::atomic<std::size_t> m_WantedRuns = 0;
    std::size_t m_Listings = 0;
};

}  // namespace Tandrel
