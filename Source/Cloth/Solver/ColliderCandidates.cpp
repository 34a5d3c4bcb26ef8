#include "Cloth/Solver/ColliderCandidates.h"

#include "Cloth/Solver/InteractiveTriangle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tandrel {

namespace {

// A listing should last about this many steps of the last measured motion.
constexpr float kStepsAhead = 8.0f;
// The skin of a cloth at rest on a body at rest.
constexpr float kLeastSkin = 0.05f;
// Beyond this share of the grid's cell the grown boxes take many more
// collider triangles than the plain ones, which the search then rejects
// step after step.
constexpr float kMostSkinShare = 0.05f;
// A search that walked the grid for more than this share of the cloth's
// triangles asks for a new listing.
constexpr std::int64_t kWalkedShare = 8;
// The searches after a listing that served no search but its own before
// the next listing, doubling while listings keep failing.
constexpr int kFirstPause = 4;
constexpr int kLongestPause = 64;
// The boxes are made in single precision from the same positions; the
// motion bound leaves room for their rounding.
constexpr float kRoundingShare = 1e-4f;
constexpr float kRoundingSlack = 1e-3f;
constexpr std::size_t kRoomPerTriangle = 8;

// How far a box's faces lie from the listed ones along any axis; a box that
// is not a number moved by an unknown amount.
float BoxMotion(const vec3& min, const vec3& max, const vec3& listedMin, const vec3& listedMax)
{
    float moved = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = std::fabs(min[axis] - listedMin[axis]);
        const float high = std::fabs(max[axis] - listedMax[axis]);
        if (!(low <= FLT_MAX && high <= FLT_MAX))
            return INFINITY;
        moved = std::max({moved, low, high});
    }
    return moved;
}

}  // namespace

void ColliderCandidates::Forget()
{
    m_Listed = false;
    m_Searches = 0;
    m_Walked = 0;
}

bool ColliderCandidates::Matches(const void* cloth, std::size_t clothTriangles, std::int64_t activeTriangles,
                                 std::size_t colliderTriangles) const
{
    return m_Listed && cloth == m_Cloth && clothTriangles == m_ClothTriangles && activeTriangles == m_ActiveTriangles
        && colliderTriangles == m_ColliderBoxes.size();
}

float ColliderCandidates::ColliderMotion(std::span<const SweptBox> colliderBoxes,
                                         std::span<const std::uint8_t> gridMembers, std::uint64_t gridBuild,
                                         int team)
{
    if (!m_Listed)
        return INFINITY;
    if (gridBuild == m_MotionBuild)
        return m_ColliderMotion;
    m_MotionBuild = gridBuild;
    if (colliderBoxes.size() != m_ColliderBoxes.size() || gridMembers.size() != m_Enabled.size()) {
        m_ColliderMotion = INFINITY;
        return m_ColliderMotion;
    }
    // A triangle that entered or left the grid is a new set of candidates;
    // the others count by how far their boxes moved.
    const std::int64_t count = static_cast<std::int64_t>(colliderBoxes.size());
    float moved = 0.0f;
#pragma omp parallel for schedule(static) num_threads(team) reduction(max : moved) if (team > 1)
    for (std::int64_t t = 0; t < count; ++t) {
        const std::uint8_t member = gridMembers[t];
        if (member != m_Enabled[t]) {
            moved = INFINITY;
            continue;
        }
        if (member == 0)
            continue;
        const SweptBox& listed = m_ColliderBoxes[t];
        moved = std::max(moved, BoxMotion(colliderBoxes[t].m_Min, colliderBoxes[t].m_Max, listed.m_Min, listed.m_Max));
    }
    m_ColliderMotion = moved;
    return m_ColliderMotion;
}

float ColliderCandidates::ClothBudget(float colliderMotion) const
{
    if (!m_Listed || !(colliderMotion < INFINITY))
        return -1.0f;
    return m_Skin - (kRoundingShare * m_Skin + kRoundingSlack) - colliderMotion;
}

float ColliderCandidates::ClothMotion(std::size_t b, const vec3& min, const vec3& max) const
{
    if (b >= m_ClothBoxes.size() || b >= m_ListedTriangles)
        return INFINITY;
    return BoxMotion(min, max, m_ClothBoxes[b].m_Min, m_ClothBoxes[b].m_Max);
}

bool ColliderCandidates::ShouldList(bool matches, float colliderMotion)
{
    if (!matches) {
        m_Pause = 0;
        m_NextPause = 0;
        return true;
    }
    if (m_Pause > 0) {
        --m_Pause;
        return false;
    }
    const bool stale = m_Walked * kWalkedShare > m_ActiveTriangles || ClothBudget(colliderMotion) < 0.0f;
    if (!stale)
        return false;
    if (m_Served) {
        m_NextPause = 0;
        return true;
    }
    // A listing that went stale by the search after its own would be made
    // again at every step: the searches walk for a while first.
    if (!m_Waited) {
        m_NextPause = m_NextPause == 0 ? kFirstPause : std::min(2 * m_NextPause, kLongestPause);
        m_Pause = m_NextPause;
        m_Waited = true;
        return false;
    }
    return true;
}

float ColliderCandidates::PlanSkin(float cellSize) const
{
    const float most = kMostSkinShare * cellSize;
    if (!(most > kLeastSkin))
        return kLeastSkin;
    if (!m_Measured)
        return most;
    return std::clamp(kStepsAhead * m_MotionPerStep, kLeastSkin, most);
}

void ColliderCandidates::BeginListing(const void* cloth, std::span<const InteractiveTriangle> clothTriangles,
                                      std::int64_t activeTriangles,
                                      std::span<const SweptBox> colliderBoxes,
                                      std::span<const std::uint8_t> gridMembers, std::uint64_t gridBuild, float skin)
{
    const std::size_t active = static_cast<std::size_t>(std::clamp<std::int64_t>(
        activeTriangles, 0, static_cast<std::int64_t>(clothTriangles.size())));
    m_Cloth = cloth;
    m_ClothTriangles = clothTriangles.size();
    m_ActiveTriangles = static_cast<std::int64_t>(active);
    m_ClothBoxes.resize(active);
    for (std::size_t b = 0; b < active; ++b)
        m_ClothBoxes[b] = {clothTriangles[b].m_BoxMin, clothTriangles[b].m_BoxMax};
    m_ColliderBoxes.assign(colliderBoxes.begin(), colliderBoxes.end());
    m_Enabled.assign(gridMembers.begin(), gridMembers.end());
    m_Enabled.resize(colliderBoxes.size(), 0);
    m_MotionBuild = gridBuild;
    m_ColliderMotion = 0.0f;
    m_Skin = skin;
    m_Starts.assign(active + 1, 0);
    m_ListedTriangles = 0;
    m_Listed = true;
    m_Served = false;
    m_Waited = false;
    m_Searches = 0;
    m_Walked = 0;
    ++m_Listings;
}

void ColliderCandidates::PlaceCandidates()
{
    const std::size_t triangles = m_Starts.size() - 1;
    // The first listing of a cloth takes room for lists twice as long, and
    // for several skin triangles a cloth triangle, so that the listings of a
    // cloth that settles onto the body draw no storage. A later listing that
    // does not fit lists the triangles up to the room, and leaves the others
    // to walk the grid.
    if (m_Entries.empty() || m_Entries.size() < kRoomPerTriangle * triangles) {
        std::size_t total = 0;
        for (std::size_t b = 1; b <= triangles; ++b)
            total += m_Starts[b];
        m_Entries.resize(std::max<std::size_t>({1, 2 * total, kRoomPerTriangle * triangles}));
    }
    m_ListedTriangles = triangles;
    for (std::size_t b = 1; b <= triangles; ++b) {
        const std::size_t end = std::size_t{m_Starts[b - 1]} + m_Starts[b];
        if (b > m_ListedTriangles || end > m_Entries.size()) {
            m_ListedTriangles = std::min(m_ListedTriangles, b - 1);
            m_Starts[b] = m_Starts[b - 1];
        } else {
            m_Starts[b] = static_cast<std::uint32_t>(end);
        }
    }
}

void ColliderCandidates::EndSearch(std::int64_t walked, float nearMotion, float colliderMotion)
{
    m_Walked = walked;
    if (m_Searches > 0 && walked * kWalkedShare <= m_ActiveTriangles)
        m_Served = true;
    ++m_Searches;
    const float moved = nearMotion + (colliderMotion < INFINITY ? colliderMotion : 0.0f);
    if (std::isfinite(moved)) {
        m_MotionPerStep = moved / static_cast<float>(m_Searches);
        m_Measured = true;
    }
}

}  // namespace Tandrel
