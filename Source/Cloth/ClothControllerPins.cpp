// Pins, held vertices and the vertex flags that fix solver vertices.
#include "Cloth/ClothController.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

#include <algorithm>

namespace Tandrel {

// Turns pins and per-pattern vertex flags (temporarily held, pinned, inactive) into fixed solver
// vertices. Queries look at a vertex's own flags and then, through AnyLinkedMember, at the set of
// vertices linked to it. UpdatePinnedVertexFlags rebuilds the pinned flags from the pins, and
// ApplyPinsToSolver then reads those flags to fix vertices and attach pins to colliders, so the
// order matters. Releasing held vertices or changing the collider list first ends the running step
// with FinishClothStep.
template <class Test>
bool ClothController::AnyLinkedMember(const VertexRef& r, Test&& test) const
{
    const Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr)
        return false;
    // The members are read from the set at the representative's place, which may belong to another
    // pattern than r's. The set can contain r itself, so callers that must not meet r again have
    // to compare.
    const VertexRef rep = pattern->GetLinkedRepresentative(r);
    const Pattern* owner = PatternAt(rep.first);
    if (owner == nullptr || rep.second < 0 || static_cast<size_t>(rep.second) >= owner->GetLinkedVertices().size())
        return false;
    for (const VertexRef& member : owner->GetLinkedVertices()[static_cast<size_t>(rep.second)]) {
        if (const Pattern* p = PatternAt(member.first); p != nullptr && test(*p, member))
            return true;
    }
    return false;
}

// Each switch selects one flag array, and one hit in a selected array is enough. A vertex with
// clear flags still counts as held when a vertex linked to it is flagged. Before the cloth is
// built the answer is false whatever the flags say.
bool ClothController::IsVertexHeld(const VertexRef& r, bool held, bool pinned, bool inactive) const
{
    if (!IsClothBuilt())
        return false;
    if (!trAssert(held || pinned || inactive, kClothControllerSource, __LINE__))
        return false;
    const auto flagged = [held, pinned, inactive](const Pattern& p, const VertexRef& v) {
        return (held && FlagOf(p.GetTemporarilyFixedVertices(), v.second) != 0)
               || (pinned && FlagOf(p.GetPinnedVertices(), v.second) != 0)
               || (inactive && FlagOf(p.GetVertexFlags(), v.second) != 0);
    };
    const Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr)
        return false;
    if (flagged(*pattern, r))
        return true;
    // An empty set at r's own place ends the search before the representative is looked up.
    const auto& sets = pattern->GetLinkedVertices();
    if (r.second < 0 || static_cast<size_t>(r.second) >= sets.size() || sets[static_cast<size_t>(r.second)].empty())
        return false;
    return AnyLinkedMember(r, flagged);
}

// Unlike IsVertexHeld, this needs no built cloth, so pins can be queried before the solver has any
// vertices.
bool ClothController::IsVertexPinned(const VertexRef& r) const
{
    const Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr || r.second < 0)
        return false;
    if (FlagOf(pattern->GetPinnedVertices(), r.second) != 0)
        return true;
    return AnyLinkedMember(r, [](const Pattern& p, const VertexRef& v) { return FlagOf(p.GetPinnedVertices(), v.second) != 0; });
}

// r's own pins come first, then those of its linked vertices in set order. The result points at
// the pattern's pin, or is null when none matches.
Pin* ClothController::FindPin(const VertexRef& r, bool searchLinked) const
{
    Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr)
        return nullptr;
    Pin* found = nullptr;
    pattern->ForEachPinInOrder([&found, &r](Pin& pin) {
        // The visit cannot be stopped early, so the null check is what keeps the first of several
        // pins on one vertex.
        if (found == nullptr && pin.m_VertexIndex == r.second)
            found = &pin;
    });
    if (found != nullptr || !searchLinked)
        return found;
    AnyLinkedMember(r, [this, &found, &r](const Pattern&, const VertexRef& member) {
        // r was searched above. Passing false keeps two linked vertices without pins from
        // searching each other without end.
        if (member != r)
            found = FindPin(member, false);
        return found != nullptr;
    });
    return found;
}

// Writes member only when it returns true; otherwise the caller's value stays as it was.
bool ClothController::FindPinnedLinkedVertex(const VertexRef& r, VertexRef& member) const
{
    return AnyLinkedMember(r, [this, &member](const Pattern&, const VertexRef& m) {
        if (!IsVertexPinned(m))
            return false;
        member = m;
        return true;
    });
}

void ClothController::FilterVerticesByPinned(bool keepPinned, VertexRefSet& vertices) const
{
    // With keepPinned true the unpinned vertices are erased, with false the pinned ones. A vertex
    // pinned through a linked vertex counts as pinned.
    std::erase_if(vertices, [this, keepPinned](const VertexRef& r) { return IsVertexPinned(r) != keepPinned; });
}

void ClothController::CollectSelectedVertices(VertexRefSet& out, bool onlyPinned) const
{
    out.clear();
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        for (const uint32_t v : pattern->GetSelected3DVertices()) {
            // This tests the vertex's own flag, so a vertex pinned merely through a linked one is
            // left out here.
            if (onlyPinned && FlagOf(pattern->GetPinnedVertices(), static_cast<int32_t>(v)) == 0)
                continue;
            out.emplace(static_cast<int32_t>(i), static_cast<int32_t>(v));
        }
    }
}

void ClothController::ReleaseHeldVertices()
{
    // Looking first avoids ending the running step when there is nothing to release.
    const bool anyHeld = std::any_of(m_patterns.begin(), m_patterns.end(), [](const Pattern* pattern) {
        return pattern != nullptr && std::any_of(pattern->GetTemporarilyFixedVertices().begin(),
                                                 pattern->GetTemporarilyFixedVertices().end(),
                                                 [](uint8_t held) { return held != 0; });
    });
    if (!anyHeld)
        return;
    FinishClothStep();
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        std::vector<uint8_t>& held = pattern->GetTemporarilyFixedVertices();
        for (size_t v = 0; v < held.size(); ++v) {
            if (held[v] == 0)
                continue;
            // The flag must be cleared before IsVertexHeld is asked, or the vertex would keep
            // itself fixed. With two linked vertices both held, clearing the first frees nothing
            // because the second still answers; clearing the second then frees its solver vertex,
            // unless a pin or the inactive flag holds it.
            held[v] = 0;
            const VertexRef r{static_cast<int32_t>(i), static_cast<int32_t>(v)};
            const int32_t s = GetSolverVertex(r);
            if (IsClothBuilt() && s >= 0 && !IsVertexHeld(r, true, true, true))
                FreeVertex(static_cast<uint32_t>(s));
        }
    }
}

void ClothController::UpdateFixedVertices()
{
    ReleaseHeldVertices();
}

void ClothController::UpdatePinnedVertexFlags()
{
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        const uint32_t count = pattern->GetMeshVertexCount();
        std::vector<uint8_t>& pinned = pattern->GetPinnedVertices();
        // Starting from zeros at the current mesh size drops the flags of pins that no longer
        // exist.
        pinned.assign(count, 0);
        std::vector<vec3>& points = pattern->GetPositions3D();
        pattern->ForEachPinInOrder([&](Pin& pin) {
            // A pin read from a file may name a vertex the mesh no longer has.
            if (pin.m_VertexIndex < 0 || static_cast<uint32_t>(pin.m_VertexIndex) >= count)
                return;
            const auto v = static_cast<size_t>(pin.m_VertexIndex);
            // A recorded point is used once: it moves the vertex, then the mark is cleared so that
            // later calls do not pull the vertex back there.
            if (pin.m_HasRecorded3DPoint) {
                if (v < points.size())
                    points[v] = pin.m_Recorded3DPoint;
                pin.m_HasRecorded3DPoint = false;
            }
            pinned[v] = 1;
        });
    }
    if (IsClothBuilt())
        ApplyPinsToSolver();
}

void ClothController::ApplyPinsToSolver()
{
    // Everything is released first, so a vertex whose pin has gone does not stay fixed.
    ReleaseFixedVertices();
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        const auto p = static_cast<int32_t>(i);
        for (uint32_t v = 0; v < pattern->GetMeshVertexCount(); ++v) {
            const VertexRef r{p, static_cast<int32_t>(v)};
            const int32_t s = GetSolverVertex(r);
            if (s >= 0 && IsVertexHeld(r, true, true, true))
                FixVertex(static_cast<uint32_t>(s));
        }
        // Attaching follows the loop above, so a pin whose collider no longer fits still leaves
        // its flagged vertex fixed in place.
        pattern->ForEachPinInOrder([this, p](Pin& pin) {
            if (pin.m_Attached)
                AttachPinToCollider({p, pin.m_VertexIndex}, pin);
        });
    }
}

void ClothController::AttachPinToCollider(const VertexRef& r, const Pin& pin)
{
    const std::vector<Mesh*>& colliders = GetColliders();
    if (pin.m_ColliderIndex < 0 || static_cast<size_t>(pin.m_ColliderIndex) >= colliders.size())
        return;
    Mesh* collider = colliders[static_cast<size_t>(pin.m_ColliderIndex)];
    // The triangle index and barycentric weights mean something only on the mesh they were taken
    // from, so both counts must match the pin's. A pin that recorded 1200 triangles is not
    // attached to a collider with 1180.
    if (collider == nullptr || static_cast<int64_t>(collider->GetTriangleCount()) != pin.m_ColliderTriangleCount
        || static_cast<int64_t>(collider->GetMeshVertexCount()) != pin.m_ColliderVertexCount
        || pin.m_TriangleIndex < 0 || static_cast<uint32_t>(pin.m_TriangleIndex) >= collider->GetTriangleCount())
        return;
    Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr || r.second < 0 || static_cast<size_t>(r.second) >= pattern->GetPinnedVertices().size())
        return;
    pattern->GetPinnedVertices()[static_cast<size_t>(r.second)] = 1;
    AttachVertexToCollider(collider, GetSolverVertex(r), static_cast<uint32_t>(pin.m_TriangleIndex),
                           pin.m_Barycentric);
}

// Sets the flag and fixes the vertex at once, without creating a pin. The next
// UpdatePinnedVertexFlags clears the flag again unless a pin names this vertex.
void ClothController::FixPinnedVertex(const VertexRef& r)
{
    Pattern* pattern = PatternAt(r.first);
    if (pattern == nullptr || r.second < 0 || static_cast<size_t>(r.second) >= pattern->GetPinnedVertices().size())
        return;
    pattern->GetPinnedVertices()[static_cast<size_t>(r.second)] = 1;
    const int32_t s = GetSolverVertex(r);
    if (s >= 0 && IsClothBuilt())
        FixVertex(static_cast<uint32_t>(s));
}

void ClothController::AddCollider(Mesh* collider)
{
    FinishClothStep();
    DeforTandrel::AddCollider(collider);
}

void ClothController::RemoveCollider(Mesh* collider)
{
    const std::vector<Mesh*>& colliders = GetColliders();
    const auto last = std::find(colliders.rbegin(), colliders.rend(), collider);
    if (collider == nullptr || last == colliders.rend())
        return;
    // A step the frame timer cut began against these bodies; it ends against
    // them, before the body goes.
    FinishClothStep();
    // A reverse iterator is turned into a forward index. With four colliders and the match at
    // index 2, rend minus last is 3, so position is 2. If the collider is listed twice, this is
    // the later entry.
    const auto position = static_cast<int32_t>(colliders.rend() - last - 1);
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        pattern->ForEachPinInOrder([position](Pin& pin) {
            if (!pin.m_Attached)
                return;
            // Pins store a place in the collider list, so they must follow the removal. With
            // position 1, a pin on 1 is detached, a pin on 3 moves to 2 and a pin on 0 stays.
            if (pin.m_ColliderIndex == position)
                pin.m_Attached = false;
            else if (pin.m_ColliderIndex > position)
                --pin.m_ColliderIndex;
        });
    }
    DeforTandrel::RemoveCollider(collider);
}

}  // namespace Tandrel
