#pragma once

#include "Cloth/Solver/SweptBox.h"
#include "Math/vec3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

struct InteractiveTriangle;

// The collider triangles each cloth triangle may touch, kept from step to
// step: a listing takes, for every cloth triangle, the collider triangles
// whose boxes overlap its box grown by a skin. As long as the cloth
// triangle's box and the collider's boxes have together moved less than the
// skin since the listing, every collider triangle its box overlaps is among
// the listed ones, so a contact search tests these instead of walking its
// grid: at short steps the cloth and the body move a fraction of a triangle
// per step, and the walks met the same triangles step after step. Each
// cloth triangle is judged on its own motion, so a fast hem far from the
// body does not end the listing of the cloth that rests on it.
class ColliderCandidates {
public:
    // The next search lists anew.
    void Forget();

    // Whether a listing exists for this cloth with these counts; and how far
    // any collider box in the grid has moved since the listing, along any
    // axis: infinite for a box that is not a number, or when a rebuilt grid
    // holds other triangles (gridMembers: 1 for each triangle in it).
    bool Matches(const void* cloth, std::size_t clothTriangles, std::int64_t activeTriangles,
                 std::size_t colliderTriangles) const;
    float ColliderMotion(std::span<const SweptBox> colliderBoxes, std::span<const std::uint8_t> gridMembers,
                         std::uint64_t gridBuild, int team);
    // What a cloth triangle's box may have moved by for the listing to hold
    // it, given what the collider moved: below zero when nothing holds.
    float ClothBudget(float colliderMotion) const;
    // How far cloth triangle b's box has moved since the listing, along any
    // axis (infinite for a box that is not a number or was not listed).
    float ClothMotion(std::size_t b, const vec3& min, const vec3& max) const;

    // Whether the search should list now: there is no listing, or the last
    // search had to walk its grid for too many triangles. A listing that did
    // not serve even the step after it waits longer each time before the
    // next.
    bool ShouldList(bool matches, float colliderMotion);
    // How far the boxes of the next listing grow: several steps of what the
    // cloth and collider near each other moved per step, within a share of
    // the grid's cell.
    float PlanSkin(float cellSize) const;

    // A listing: Begin notes the boxes it is made from, each cloth triangle
    // sets its count, then its candidates.
    void BeginListing(const void* cloth, std::span<const InteractiveTriangle> clothTriangles,
                      std::int64_t activeTriangles, std::span<const SweptBox> colliderBoxes,
                      std::span<const std::uint8_t> gridMembers, std::uint64_t gridBuild, float skin);
    void SetCount(std::size_t b, std::uint32_t count) { m_Starts[b + 1] = count; }
    // After the counts: the starts, and room for the candidates.
    // Triangles whose candidates do not fit get empty slots and are not
    // listed.
    void PlaceCandidates();
    std::span<std::uint32_t> GetSlots(std::size_t b)
    {
        return {m_Entries.data() + m_Starts[b], m_Starts[b + 1] - m_Starts[b]};
    }
    std::span<const std::uint32_t> GetCandidates(std::size_t b) const
    {
        return {m_Entries.data() + m_Starts[b], m_Starts[b + 1] - m_Starts[b]};
    }
    bool IsListed() const { return m_Listed; }
    float GetSkin() const { return m_Skin; }

    // After a search: how many cloth triangles walked the grid, and the
    // most a box with candidates moved since the listing.
    void EndSearch(std::int64_t walked, float nearMotion, float colliderMotion);

    // Listings made so far, for the measurements and the tests.
    std::size_t GetListingCount() const { return m_Listings; }

private:
    const void* m_Cloth = nullptr;
    std::size_t m_ClothTriangles = 0;
    std::int64_t m_ActiveTriangles = 0;
    std::vector<SweptBox> m_ClothBoxes;
    std::vector<SweptBox> m_ColliderBoxes;
    // Which collider triangles were in the grid the listing walked.
    std::vector<std::uint8_t> m_Enabled;
    // The collider's motion since the listing, as of the last grid build.
    std::uint64_t m_MotionBuild = 0;
    float m_ColliderMotion = 0.0f;
    float m_Skin = 0.0f;
    bool m_Listed = false;
    std::vector<std::uint32_t> m_Starts;
    // The cloth triangles up to this one have their candidates listed; the
    // others did not fit the room.
    std::size_t m_ListedTriangles = 0;
    std::vector<std::uint32_t> m_Entries;

    std::int64_t m_Walked = 0;
    std::size_t m_Searches = 0;
    // What the cloth and collider near each other moved per step, as last
    // measured.
    float m_MotionPerStep = 0.0f;
    bool m_Measured = false;
    // Whether a search after the listing's own could use it, and whether the
    // searches already waited for one that could not.
    bool m_Served = false;
    bool m_Waited = false;
    int m_Pause = 0;
    int m_NextPause = 0;
    std::size_t m_Listings = 0;
};

}  // namespace Tandrel
