#include "Cloth/Solver/ProximityCandidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <omp.h>

namespace Tandrel {

namespace {

// A listing should last about this many steps of the last measured motion.
constexpr float kStepsAhead = 8.0f;
// The skin of a cloth at rest: a listing at least outlasts the slightest
// motion.
constexpr float kLeastHalfSkin = 0.05f;
// Beyond this share of the mean box extent the inflated boxes take many
// more pairs than the plain ones, for pairs the search then rejects step
// after step.
constexpr float kMostHalfSkinShare = 0.25f;
// The direct searches after a listing that served no step.
constexpr int kPausedSearches = 4;
// Room for the part-filled runs of a listing: one per member of the
// largest team.
constexpr std::size_t kSpareRuns = 64;
// The boxes are made in single precision from the same positions; the
// displacement bound leaves room for their rounding.
constexpr float kRoundingShare = 1e-4f;
constexpr float kRoundingSlack = 1e-3f;

float LargestAxisMotion(const vec3& now, const vec3& then)
{
    const vec3 d = now - then;
    // A position that is not a number (or not finite) moved by an unknown
    // amount; the comparisons of the largest would pass over it.
    if (!std::isfinite(d.x + d.y + d.z))
        return INFINITY;
    return std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
}

// The largest two of the values added.
struct TopTwo {
    float m_First = 0.0f;
    float m_Second = 0.0f;

    void Add(float value)
    {
        if (value > m_First) {
            m_Second = m_First;
            m_First = value;
        } else if (value > m_Second) {
            m_Second = value;
        }
    }
};

}  // namespace

void ProximityCandidates::Forget()
{
    m_Listed = false;
    m_Count = 0;
    m_RunCount = 0;
    m_Moved = 0.0f;
    m_Checks = 0;
}

void ProximityCandidates::Reserve(std::size_t pairs, std::size_t vertices, std::size_t triangles)
{
    m_Positions.reserve(vertices);
    m_Thicknesses.reserve(triangles);
    if (m_Pairs.size() < pairs)
        m_Pairs.resize(pairs);
    const std::size_t runs = pairs / kRunPairs + kSpareRuns;
    if (m_Runs.size() < runs)
        m_Runs.resize(runs);
}

bool ProximityCandidates::Covers(std::span<const vec3> positions, std::span<const vec3> startPositions,
                                 std::span<const InteractiveTriangle> triangles, std::int32_t activeVertices,
                                 std::int32_t activeTriangles, int team)
{
    if (!m_Listed || positions.size() != m_Positions.size() || triangles.size() != m_Thicknesses.size()
        || activeVertices != m_ActiveVertices || activeTriangles != m_ActiveTriangles
        || !(startPositions.empty() || startPositions.size() == positions.size()))
        return false;
    const bool swept = !startPositions.empty();
    const std::int64_t vertexCount = static_cast<std::int64_t>(positions.size());
    const std::int64_t triangleCount = static_cast<std::int64_t>(triangles.size());
    constexpr int kMostMembers = 64;
    team = std::clamp(team, 1, kMostMembers);
    std::array<TopTwo, kMostMembers> tops{};
    bool sameThickness = true;
#pragma omp parallel num_threads(team)
    {
        TopTwo top;
#pragma omp for schedule(static) nowait
        for (std::int64_t v = 0; v < vertexCount; ++v)
            top.Add(swept ? std::max(LargestAxisMotion(positions[v], m_Positions[v]),
                                     LargestAxisMotion(startPositions[v], m_Positions[v]))
                          : LargestAxisMotion(positions[v], m_Positions[v]));
        tops[static_cast<std::size_t>(omp_get_thread_num())] = top;
#pragma omp for schedule(static) reduction(&& : sameThickness) nowait
        for (std::int64_t t = 0; t < triangleCount; ++t)
            sameThickness = sameThickness && triangles[t].m_Thickness == m_Thicknesses[t];
    }
    TopTwo top;
    for (const TopTwo& member : tops) {
        top.Add(member.m_First);
        top.Add(member.m_Second);
    }
    // The motion between two vertices: a pair of triangles that share a
    // vertex overlaps at every listing, so the two vertices that close a gap
    // are different ones.
    const float moved = top.m_First + top.m_Second;
    ++m_Checks;
    m_Moved = std::max(m_Moved, moved);
    const float skin = 2.0f * m_HalfSkin;
    if (sameThickness && moved <= skin * (1.0f - kRoundingShare) - kRoundingSlack)
        return true;
    m_MotionPerStep = std::isfinite(m_Moved) ? m_Moved / static_cast<float>(m_Checks) : 0.0f;
    // The pairs served no step after their listing.
    if (m_Checks == 1)
        m_Pause = kPausedSearches;
    m_Listed = false;
    return false;
}

bool ProximityCandidates::ShouldList()
{
    if (m_Pause == 0)
        return true;
    --m_Pause;
    return false;
}

float ProximityCandidates::PlanHalfSkin(float meanExtent)
{
    const float wanted = 0.5f * kStepsAhead * m_MotionPerStep;
    m_HalfSkin = std::max(kLeastHalfSkin, std::min(wanted, kMostHalfSkinShare * meanExtent));
    return m_HalfSkin;
}

void ProximityCandidates::BeginListing(std::span<const vec3> positions, std::span<const InteractiveTriangle> triangles,
                                       std::int32_t activeVertices, std::int32_t activeTriangles)
{
    m_ActiveVertices = activeVertices;
    m_Positions.assign(positions.begin(), positions.end());
    m_Thicknesses.resize(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t)
        m_Thicknesses[t] = triangles[t].m_Thickness;
    m_ActiveTriangles = activeTriangles;
    m_Wanted.store(0, std::memory_order_relaxed);
    m_WantedRuns.store(0, std::memory_order_relaxed);
    m_Listed = false;
    m_Count = 0;
    m_RunCount = 0;
    m_Moved = 0.0f;
    m_Checks = 0;
}

void ProximityCandidates::Append(std::span<const Pair> pairs)
{
    if (pairs.empty())
        return;
    const std::size_t at = m_Wanted.fetch_add(pairs.size(), std::memory_order_relaxed);
    const std::size_t run = m_WantedRuns.fetch_add(1, std::memory_order_relaxed);
    if (at + pairs.size() > m_Pairs.size() || run >= m_Runs.size())
        return;
    std::memcpy(m_Pairs.data() + at, pairs.data(), pairs.size() * sizeof(Pair));
    m_Runs[run] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(pairs.size()), pairs.front().m_First};
}

bool ProximityCandidates::EndListing()
{
    const std::size_t wanted = m_Wanted.load(std::memory_order_relaxed);
    const std::size_t runs = m_WantedRuns.load(std::memory_order_relaxed);
    if (wanted > m_Pairs.size() || runs > m_Runs.size())
        return false;
    m_Count = wanted;
    m_RunCount = runs;
    // A thousand runs or so: one thread sorts them in a few microseconds.
    std::sort(m_Runs.begin(), m_Runs.begin() + static_cast<std::ptrdiff_t>(runs), [](const Run& a, const Run& b) {
        return a.m_FirstElement != b.m_FirstElement ? a.m_FirstElement < b.m_FirstElement : a.m_Start < b.m_Start;
    });
    m_Listed = true;
    ++m_Listings;
    return true;
}

void ProximityCandidates::Grow()
{
    Reserve(2 * m_Wanted.load(std::memory_order_relaxed), m_Positions.size(), m_Thicknesses.size());
    const std::size_t runs = 2 * m_WantedRuns.load(std::memory_order_relaxed);
    if (m_Runs.size() < runs)
        m_Runs.resize(runs);
}

}  // namespace Tandrel
