// Building the solver cloth from the patterns and seams: numbering, sewn
// vertex links, bending hinges, line springs, the flat layout and the
// sub-layers.
#include "Cloth/ClothController.h"

#include "Cloth/Solver/HashTable.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Tandrel {
namespace {

using Key = PatternList::SolverKey64;

// Packs a pattern index and a vertex or triangle index into one map key. The index sits in the
// high 32 bits and the pattern in the low ones, as the two readers below expect: pattern 2 with
// index 5 gives 5 * 2^32 + 2.
Key KeyOf(int32_t pattern, uint32_t index)
{
    return PatternList::MakeSolverKey(index, static_cast<uint32_t>(pattern));
}

int32_t PatternOfKey(Key key)
{
    return static_cast<int32_t>(key & 0xFFFFFFFFu);
}

uint32_t IndexOfKey(Key key)
{
    return static_cast<uint32_t>(key >> 32);
}

// Whether every paired vertex of the seam lies within a particle distance of
// its partner. A sewn seam welds its pairs into one vertex each, at the
// mean of the two points: sides that have not met yet would jump halfway
// towards each other and tear the first row of triangles along both edges
// to many times their length. Such a seam keeps pulling with its springs
// and is welded by a later build, once it has closed.
bool SeamSidesMet(const SeamLinePair& pair, const Pattern& one, const Pattern& two)
{
    // The coarser of the two meshes sets the reach. With resolutions 5 and 10, a pair 10 apart
    // still counts as met and one 10.5 apart does not.
    const float reach = std::max(one.GetMeshResolution(), two.GetMeshResolution());
    const std::vector<int32_t>& a = pair.m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& b = pair.m_SideB.m_MeshPointIndices;
    const std::vector<vec3>& pa = one.GetPositions3D();
    const std::vector<vec3>& pb = two.GetPositions3D();
    // One open pair, or one index outside its positions, rejects the whole seam, so a seam is not
    // welded in part. Empty lists pass.
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k] < 0 || b[k] < 0 || static_cast<size_t>(a[k]) >= pa.size() || static_cast<size_t>(b[k]) >= pb.size())
            return false;
        if ((pa[static_cast<size_t>(a[k])] - pb[static_cast<size_t>(b[k])]).Length() > reach)
            return false;
    }
    return true;
}

uint32_t TriangleCountOf(const Pattern& pattern)
{
    // The smaller of the stated count and what the index list can fill, so that corners can be
    // read without running past the list: a count of 10 with 27 indices gives 9.
    return std::min<uint32_t>(pattern.GetTriangleCount(), static_cast<uint32_t>(pattern.GetTriangleIndices().size() / 3));
}

uint32_t CornerOf(const Pattern& pattern, uint32_t triangle, int corner)
{
    // There is no range check here. The triangle must lie below TriangleCountOf.
    return pattern.GetTriangleIndices()[3 * static_cast<size_t>(triangle) + static_cast<size_t>(corner)];
}

// The corner in the 2D mesh: the rest shape of the triangle. The same as
// CornerOf except for a piece whose flat triangles share no vertices.
uint32_t FlatCornerOf(const Pattern& pattern, uint32_t triangle, int corner)
{
    // This list is separate from the one TriangleCountOf measures, so the triangle is in range
    // only for a pattern that HasUsableMesh has accepted.
    return pattern.m_Indices[3 * static_cast<size_t>(triangle) + static_cast<size_t>(corner)];
}

// The edge record of the mesh edge (u, v) in the pattern's edge tables (on
// merged vertices); -1 when the tables do not hold it.
int32_t FindPatternEdge(const Pattern& pattern, int32_t u, int32_t v)
{
    // A negative index would turn into a huge unsigned one in the casts below, so it is turned
    // away first.
    if (u < 0 || v < 0)
        return -1;
    const uint32_t a = pattern.GetMergedVertex(static_cast<uint32_t>(u));
    const uint32_t b = pattern.GetMergedVertex(static_cast<uint32_t>(v));
    ElementInfo info;
    // An edge whose ends were merged into one vertex is no edge any more. A record without
    // triangles is refused as well, which is what lets FirstEdgeTriangle take the front entry
    // unchecked.
    if (a == b || !pattern.GetEdgeHash().Find(a, b, info) || info.m_Value < 0
        || static_cast<size_t>(info.m_Value) >= pattern.GetEdgeTriangles().size()
        || pattern.GetEdgeTriangles()[static_cast<size_t>(info.m_Value)].empty())
        return -1;
    return info.m_Value;
}

uint32_t FirstEdgeTriangle(const Pattern& pattern, int32_t edge)
{
    // The edge must come from a successful FindPatternEdge; -1 or an edge without triangles is not
    // caught here.
    return pattern.GetEdgeTriangles()[static_cast<size_t>(edge)].front();
}

bool SegmentBound(const Line& line, size_t k)
{
    // The flag of a segment is stored at its end vertex: the segment from vertex k to k + 1 reads
    // flag k + 1, so flag 0 is not looked at. A missing flag counts as unbound.
    return k + 1 < line.m_MeshVertexFlags.size() && line.m_MeshVertexFlags[k + 1];
}

// Outline lines, then each internal shape's lines, in order.
template <class Visit>
void ForEachPatternLine(Pattern& pattern, Visit&& visit)
{
    // The visitor also gets the shape that owns the line; for the outline this is the pattern
    // itself.
    for (Line* line : pattern.GetLines()) {
        if (line != nullptr)
            visit(*line, static_cast<Shape2D&>(pattern));
    }
    for (Shape2D* inner : pattern.GetInternalShapes()) {
        if (inner == nullptr)
            continue;
        for (Line* line : inner->GetLines()) {
            if (line != nullptr)
                visit(*line, *inner);
        }
    }
}

}  // namespace

bool ClothController::HasUsableMesh(const Pattern& pattern)
{
    // Tells whether BuildCloth may number this pattern. It checks the sizes of the 3D and flat
    // data first and the corner values after that, because the corner scan relies on the lists
    // being long enough.
    const uint32_t count = pattern.GetMeshVertexCount();
    const auto flatCount = static_cast<uint32_t>(pattern.GetMeshPositions().size());
    if (count == 0 || pattern.GetPositions3D().size() < count || flatCount < pattern.GetVertexCount())
        return false;
    const size_t used = 3 * static_cast<size_t>(TriangleCountOf(pattern));
    // TriangleCountOf already bounds the 3D corner list, but the flat list may be shorter and
    // needs its own test before the scan below steps through it.
    if (pattern.m_Indices.size() < used)
        return false;
    const auto below = [](const std::vector<uint32_t>& corners, size_t n, uint32_t limit) {
        return std::all_of(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(n),
                           [limit](uint32_t c) { return c < limit; });
    };
    // The two corner lists index different vertex sets: 3D corners must stay below the mesh vertex
    // count and flat corners below the number of flat positions.
    return below(pattern.GetTriangleIndices(), used, count) && below(pattern.m_Indices, used, flatCount);
}

// ---- Sewn-vertex links -------------------------------------------------------------------------

void ClothController::LinkVertices(const VertexRef& a, const VertexRef& b)
{
    // Joins the groups of two vertices. The lowest member represents the group and holds the full
    // set; the others hold just a reference to it. Linking (0,7) with (1,3) gives (0,7) the set
    // {(0,7), (1,3)} and (1,3) the set {(0,7)}. Linking (1,3) with (2,4) then adds (2,4) to the
    // set at (0,7).
    Pattern* pa = PatternAt(a.first);
    Pattern* pb = PatternAt(b.first);
    if (pa == nullptr || pb == nullptr)
        return;
    // Going through the representatives joins whole groups even when the vertices passed in are
    // ordinary members. Equal representatives mean the two are linked already.
    const VertexRef ra = pa->GetLinkedRepresentative(a);
    const VertexRef rb = pb->GetLinkedRepresentative(b);
    if (ra == rb)
        return;
    // References compare by pattern index first and vertex index second, so the outcome does not
    // depend on the order of the arguments.
    const VertexRef lo = std::min(ra, rb);
    const VertexRef hi = std::max(ra, rb);
    const auto setOf = [this](const VertexRef& r) -> std::set<VertexRef>* {
        Pattern* p = PatternAt(r.first);
        if (p == nullptr || r.second < 0 || static_cast<size_t>(r.second) >= p->GetLinkedVertices().size())
            return nullptr;
        return &p->GetLinkedVertices()[static_cast<size_t>(r.second)];
    };
    std::set<VertexRef>* low = setOf(lo);
    std::set<VertexRef>* high = setOf(hi);
    if (low == nullptr || high == nullptr)
        return;
    // Both ends are inserted explicitly because a vertex that has not been linked before may still
    // have an empty set.
    low->insert(high->begin(), high->end());
    low->insert(hi);
    low->insert(lo);
    // Each member of the absorbed group has to be redirected, not just its old representative, or
    // it would go on pointing at a vertex that no longer holds the group. The representative is
    // skipped, as overwriting its set would lose the members.
    for (const VertexRef& member : *low) {
        if (member == lo)
            continue;
        if (std::set<VertexRef>* own = setOf(member))
            *own = {lo};
    }
}

// Links the corners of collapsed triangles inside each pattern, then the paired vertices of closed
// sewn seams. With rebuildLocalLinks it also clears the merged-vertex tables at the start and
// rebuilds the edge tables at the end.
void ClothController::LinkSewnVertices(bool rebuildLocalLinks)
{
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        const uint32_t count = pattern->GetMeshVertexCount();
        // Link sets that already have the right size are kept with their contents; they start out
        // empty only when the vertex count has changed.
        if (pattern->GetLinkedVertices().size() != count)
            pattern->GetLinkedVertices().assign(count, {});
        if (rebuildLocalLinks)
            pattern->GetMergedVertices().assign(count, {});
    }
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        const auto p = static_cast<int32_t>(i);
        const uint32_t vertices = pattern->GetMeshVertexCount();
        for (uint32_t t = 0; t < TriangleCountOf(*pattern); ++t) {
            const uint32_t c0 = CornerOf(*pattern, t, 0);
            const uint32_t c1 = CornerOf(*pattern, t, 1);
            const uint32_t c2 = CornerOf(*pattern, t, 2);
            if (c0 >= vertices || c1 >= vertices || c2 >= vertices)
                continue;
            const auto ref = [p](uint32_t v) { return VertexRef{p, static_cast<int32_t>(v)}; };
            // Both calls join the first corner, so the three corners of a triangle without area
            // end up in one group and later share one solver vertex.
            if (pattern->IsTriangleAreaDegenerate(t)) {
                LinkVertices(ref(c1), ref(c0));
                LinkVertices(ref(c2), ref(c0));
            }
            uint32_t far = 0;
            uint32_t s1 = 0;
            uint32_t s2 = 0;
            if (pattern->FindShortEdge(t, far, s1, s2)) {
                LinkVertices(ref(s1), ref(far));
                LinkVertices(ref(s2), ref(far));
            }
        }
    }
    // The seam loop finds patterns by list index, so the indices are brought up to date before it.
    m_patterns.UpdateIndices();
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr || !pair->IsActive() || !pair->IsSewn() || !pair->ConnectsSewableShapes()
            || !HasUsablePairedLists(*pair))
            continue;
        const int32_t p1 = FindPatternIndex(SidePattern(pair->m_SideA));
        const int32_t p2 = FindPatternIndex(SidePattern(pair->m_SideB));
        // The index tests come first because SeamSidesMet takes references, and the patterns are
        // dereferenced for the call.
        if (p1 < 0 || p2 < 0 || !SeamSidesMet(*pair, *PatternAt(p1), *PatternAt(p2)))
            continue;
        const std::vector<int32_t>& one = pair->m_SideA.m_MeshPointIndices;
        const std::vector<int32_t>& two = pair->m_SideB.m_MeshPointIndices;
        // The bound is taken from side one alone; this relies on HasUsablePairedLists having
        // accepted the two lists as a pair.
        for (size_t k = 0; k < one.size(); ++k) {
            const VertexRef a{p1, one[k]};
            const VertexRef b{p2, two[k]};
            // A seam can pair a vertex with itself, for instance where two lines of one pattern
            // meet in a shared corner.
            if (a != b)
                LinkVertices(a, b);
        }
    }
    if (!rebuildLocalLinks)
        return;
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            pattern->BuildEdgeTables();
    }
}

// Looks through the vertex's group for a member that must not move: one in an inactive pattern or
// a pinned one. The first in set order wins, meaning the lowest pattern and then the lowest
// vertex. Without such a member the result is false and the anchor is left as it was. A vertex
// whose group is empty has no anchor, even when it is pinned itself.
bool ClothController::FindAnchorVertex(const VertexRef& key, VertexRef& anchor) const
{
    const Pattern* pattern = PatternAt(key.first);
    if (pattern == nullptr)
        return false;
    const VertexRef r = pattern->GetLinkedRepresentative(key);
    const Pattern* owner = PatternAt(r.first);
    if (owner == nullptr || r.second < 0 || static_cast<size_t>(r.second) >= owner->GetLinkedVertices().size())
        return false;
    for (const VertexRef& member : owner->GetLinkedVertices()[static_cast<size_t>(r.second)]) {
        const Pattern* p = PatternAt(member.first);
        if (p == nullptr)
            continue;
        if (!p->IsActive() || FlagOf(p->GetPinnedVertices(), member.second) != 0) {
            anchor = member;
            return true;
        }
    }
    return false;
}

// Brings the members of each linked group to one 3D point: the anchor's if there is one, otherwise
// the mean. BuildCloth needs this before it copies positions, since a group has a single solver
// vertex.
void ClothController::AlignLinkedVertexPositions()
{
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        const std::vector<std::set<VertexRef>>& sets = pattern->GetLinkedVertices();
        for (size_t v = 0; v < sets.size(); ++v) {
            const std::set<VertexRef>& group = sets[v];
            // Just the representative holds a set of two or more, the other members hold one
            // reference, so each group is handled once.
            if (group.size() < 2)
                continue;
            const auto pointOf = [this](const VertexRef& m) -> vec3* {
                Pattern* p = PatternAt(m.first);
                if (p == nullptr || m.second < 0 || static_cast<size_t>(m.second) >= p->GetPositions3D().size())
                    return nullptr;
                return &p->GetPositions3D()[static_cast<size_t>(m.second)];
            };
            vec3 point;
            VertexRef anchor;
            if (FindAnchorVertex({static_cast<int32_t>(i), static_cast<int32_t>(v)}, anchor) && pointOf(anchor)) {
                point = *pointOf(anchor);
            } else {
                // The mean weighs members equally. Three members at x = 0, 0 and 3 meet at x = 1.
                // Members without a valid position are left out of both sum and count.
                vec3 sum;
                float count = 0.0f;
                for (const VertexRef& member : group) {
                    if (const vec3* p = pointOf(member)) {
                        sum += *p;
                        count += 1.0f;
                    }
                }
                // With no valid member there is nothing to average, and the division below would
                // be by zero.
                if (count == 0.0f)
                    continue;
                point = sum / count;
            }
            for (const VertexRef& member : group) {
                if (vec3* p = pointOf(member))
                    *p = point;
            }
        }
    }
}

// ---- Building --------------------------------------------------------------------------------

void ClothController::EnsureClothBuilt()
{
    // A caller can't take a cloth for granted afterwards: BuildCloth may return without one when
    // no pattern is active or frozen, or when the solver setup fails.
    if (!IsClothBuilt())
        BuildCloth();
}

// Collects the triangles along seams that join an active pattern to an inactive one. BuildCloth
// numbers these so that the active side has something to be joined to, although the rest of the
// inactive pattern stays out.
void ClothController::BuildSeamStrips(std::vector<VertexRef>& stripTriangles,
                                      std::vector<VertexRef>& stripVertices) const
{
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr || !pair->IsActive() || !HasUsablePairedLists(*pair))
            continue;
        const int32_t i1 = FindPatternIndex(SidePattern(pair->m_SideA));
        const int32_t i2 = FindPatternIndex(SidePattern(pair->m_SideB));
        const Pattern* p1 = PatternAt(i1);
        const Pattern* p2 = PatternAt(i2);
        // Two active sides are numbered in full anyway, and a seam between two inactive sides
        // needs no strip.
        if (p1 == nullptr || p2 == nullptr || p1->IsActive() == p2->IsActive())
            continue;
        const std::vector<int32_t>& one = pair->m_SideA.m_MeshPointIndices;
        const std::vector<int32_t>& two = pair->m_SideB.m_MeshPointIndices;
        for (size_t k = 0; k + 1 < one.size(); ++k) {
            // The edge tables are read here, so LinkSewnVertices(true) must have rebuilt them
            // first. A segment that lacks an edge record on either side adds nothing.
            const int32_t e1 = FindPatternEdge(*p1, one[k], one[k + 1]);
            const int32_t e2 = FindPatternEdge(*p2, two[k], two[k + 1]);
            if (e1 < 0 || e2 < 0)
                continue;
            const uint32_t t1 = FirstEdgeTriangle(*p1, e1);
            const uint32_t t2 = FirstEdgeTriangle(*p2, e2);
            // Entries can repeat, and the active side will have been numbered already. That does
            // no harm, because BuildCloth raises its counters only for keys the solver maps
            // accept.
            stripTriangles.emplace_back(i1, static_cast<int32_t>(t1));
            stripTriangles.emplace_back(i2, static_cast<int32_t>(t2));
            for (int c = 0; c < 3; ++c) {
                // The full triangle is taken and not just the seam edge, since each of its corners
                // needs a solver vertex when the triangle list is written.
                stripVertices.emplace_back(i1, static_cast<int32_t>(CornerOf(*p1, t1, c)));
                stripVertices.emplace_back(i2, static_cast<int32_t>(CornerOf(*p2, t2, c)));
            }
        }
    }
}

// Numbers the vertices and triangles, gathers springs, positions, flat layout and hinges from
// those numbers, and hands it all to SetupCloth. Fold angles, line springs, flags and sub-layers
// follow, because they write into the solver's own arrays. Without an active or frozen pattern it
// returns and leaves the present cloth untouched.
void ClothController::BuildCloth()
{
    if (m_patterns.empty() || !HasActiveOrFrozenPattern())
        return;
    m_patterns.ClearSolverMaps();
    m_patterns.UpdateIndices();
    std::vector<bool> usable(m_patterns.size(), false);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        usable[i] = pattern != nullptr && HasUsableMesh(*pattern);
        if (pattern == nullptr)
            continue;
        // A piece is reported once, not at each build. When its mesh becomes usable its id is
        // forgotten, so a later failure is reported again.
        if (usable[i])
            m_reportedIncompletePieces.erase(pattern->GetId());
        else if ((pattern->IsActive() || pattern->IsFrozen())
                 && m_reportedIncompletePieces.insert(pattern->GetId()).second)
            std::fprintf(stderr, "Pattern \"%s\" left out of the cloth: its mesh is incomplete.\n",
                         qPrintable(pattern->GetName()));
    }
    // This comes before the strips and the numbering: the strips read the edge tables it rebuilds,
    // and the numbering reads the link sets.
    LinkSewnVertices(true);

    std::vector<VertexRef> stripTriangles;
    std::vector<VertexRef> stripVertices;
    BuildSeamStrips(stripTriangles, stripVertices);

    // Numbering: active patterns (linked members share the first index met),
    // the seam strips of inactive patterns, then the frozen patterns.
    int32_t vc = 0;
    int32_t tc = 0;
    // The counter advances only for a triangle the map accepts, which keeps the numbers free of
    // gaps when a triangle is offered twice.
    const auto mapTriangles = [&](int32_t p, const Pattern& pattern) {
        for (uint32_t t = 0; t < TriangleCountOf(pattern); ++t) {
            if (m_patterns.AddSolverTriangle(KeyOf(p, t), tc))
                ++tc;
        }
    };
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || !pattern->IsActive() || !usable[i])
            continue;
        const auto p = static_cast<int32_t>(i);
        const std::vector<std::set<VertexRef>>& sets = pattern->GetLinkedVertices();
        for (uint32_t l = 0; l < pattern->GetMeshVertexCount(); ++l) {
            // A vertex is refused when an earlier member of its group has already given it a
            // number. It must then be skipped without raising the counter.
            if (!m_patterns.AddSolverVertex(KeyOf(p, l), vc))
                continue;
            if (l < sets.size() && !sets[l].empty()) {
                const VertexRef r = pattern->GetLinkedRepresentative({p, static_cast<int32_t>(l)});
                const Pattern* owner = PatternAt(r.first);
                if (owner != nullptr && static_cast<size_t>(r.second) < owner->GetLinkedVertices().size()) {
                    const std::set<VertexRef>& group =
                        owner->GetLinkedVertices()[static_cast<size_t>(r.second)];
                    if (group.size() > 1) {
                        // The whole group gets the current number, and this is what welds it. If
                        // (0,7) and (1,3) are linked and (0,7) is met first as number 7, then
                        // (1,3) becomes 7 too and is refused when pattern 1 has its turn. Members
                        // in inactive patterns are numbered here as well.
                        for (const VertexRef& member : group) {
                            if (member.second >= 0)
                                m_patterns.AddSolverVertex(KeyOf(member.first, static_cast<uint32_t>(member.second)), vc);
                        }
                    }
                }
            }
            // Raised once for the whole group, after the members have been entered.
            ++vc;
        }
        mapTriangles(p, *pattern);
    }
    for (const VertexRef& v : stripVertices) {
        if (m_patterns.AddSolverVertex(KeyOf(v.first, static_cast<uint32_t>(v.second)), vc))
            ++vc;
    }
    // Marks the border between active and strip vertices below and frozen ones above; SetupCloth
    // depends on this order. With 100 active, 6 strip and 50 frozen vertices it is 106, while the
    // total n becomes 156.
    const auto freeCount = static_cast<uint32_t>(vc);
    for (const VertexRef& t : stripTriangles) {
        if (m_patterns.AddSolverTriangle(KeyOf(t.first, static_cast<uint32_t>(t.second)), tc))
            ++tc;
    }
    // The same border for triangles: those of active patterns and strips come before it, frozen
    // ones after.
    const auto activeTriangleCount = static_cast<uint32_t>(tc);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || !pattern->IsFrozen() || pattern->IsActive() || !usable[i])
            continue;
        const auto p = static_cast<int32_t>(i);
        for (uint32_t l = 0; l < pattern->GetMeshVertexCount(); ++l) {
            // A frozen vertex that is welded to an active one already has a number from the first
            // range and keeps it.
            if (m_patterns.AddSolverVertex(KeyOf(p, l), vc))
                ++vc;
        }
        mapTriangles(p, *pattern);
    }
    const auto n = static_cast<uint32_t>(vc);
    const auto t = static_cast<uint32_t>(tc);

    // Seam springs: zero-length pulls for sewable pairs not yet welded,
    // 1 mm links for the others.
    std::vector<uint32_t> weldable;
    std::vector<uint32_t> oneMillimetre;
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr)
            continue;
        if (!pair->IsActive()) {
            pair->ResizeWorkArrays();
            continue;
        }
        // Indices from the previous build refer to an older spring array, so they are dropped even
        // if the pair gives no springs this time.
        pair->m_SpringIndices.clear();
        const int32_t i1 = FindPatternIndex(SidePattern(pair->m_SideA));
        const int32_t i2 = FindPatternIndex(SidePattern(pair->m_SideB));
        const Pattern* p1 = PatternAt(i1);
        const Pattern* p2 = PatternAt(i2);
        if (p1 != nullptr && p2 != nullptr && (p1->IsActive() || p2->IsActive()) && HasUsablePairedLists(*pair)) {
            const bool sewable = pair->ConnectsSewableShapes();
            const std::vector<int32_t>& one = pair->m_SideA.m_MeshPointIndices;
            const std::vector<int32_t>& two = pair->m_SideB.m_MeshPointIndices;
            for (size_t k = 0; k < one.size(); ++k) {
                const VertexRef a{i1, one[k]};
                const VertexRef b{i2, two[k]};
                // Vertices in the same group are one solver vertex already, so a spring between
                // them would join that vertex to itself.
                if (p1->GetLinkedRepresentative(a) == p2->GetLinkedRepresentative(b))
                    continue;
                const int32_t va = GetSolverVertex(a);
                const int32_t vb = GetSolverVertex(b);
                if (va < 0 || vb < 0 || va == vb)
                    continue;
                std::vector<uint32_t>& list = sewable ? weldable : oneMillimetre;
                // The index counts springs within its own list for now, with two entries to a
                // spring: a list holding 6 entries gives index 3. It becomes an index into the
                // solver's array once the setup below has fixed the spring count.
                pair->m_SpringIndices.push_back(static_cast<uint32_t>(list.size() / 2));
                list.push_back(static_cast<uint32_t>(va));
                list.push_back(static_cast<uint32_t>(vb));
            }
        }
        pair->ResizeWorkArrays();
    }

    // Flat vertices are counted apart from solver vertices because welding does not merge them:
    // the two sides of a seam share a point in 3D but keep separate places in the flat layout.
    const uint32_t m = CountFlatVertices();
    std::vector<vec3> positions(n);
    std::vector<uint32_t> triangles(3 * static_cast<size_t>(t), 0);
    std::vector<vec3> flatPositions(m);
    std::vector<uint32_t> flatTriangles(3 * static_cast<size_t>(t), 0);
    std::vector<float> grainAngles(m, 0.0f);
    // Must run before the positions are read below, so that the members of a group agree on the
    // point they share.
    AlignLinkedVertexPositions();
    CollectFlatLayout(flatPositions, flatTriangles, grainAngles);

    // Several keys can lead to the same solver vertex, and each of them writes its slot. Taking
    // the anchor's position where one exists, on top of the alignment above, makes the result
    // independent of the order of the map.
    for (const auto& [key, v] : m_patterns.GetSolverVertexMap()) {
        VertexRef source{PatternOfKey(key), static_cast<int32_t>(IndexOfKey(key))};
        VertexRef anchor;
        if (FindAnchorVertex(source, anchor))
            source = anchor;
        const Pattern* pattern = PatternAt(source.first);
        if (pattern != nullptr && static_cast<size_t>(source.second) < pattern->GetPositions3D().size()
            && static_cast<uint32_t>(v) < n)
            positions[static_cast<size_t>(v)] = pattern->GetPositions3D()[static_cast<size_t>(source.second)];
    }
    for (const auto& [key, w] : m_patterns.GetSolverTriangleMap()) {
        const Pattern* pattern = PatternAt(PatternOfKey(key));
        for (int c = 0; c < 3 && pattern != nullptr; ++c) {
            const int32_t corner = GetSolverVertex(
                {PatternOfKey(key), static_cast<int32_t>(CornerOf(*pattern, IndexOfKey(key), c))});
            // A corner without a solver vertex trips the assertion and leaves the 0 the array was
            // filled with.
            if (!trAssert(corner >= 0, kClothControllerSource, __LINE__))
                continue;
            triangles[3 * static_cast<size_t>(w) + static_cast<size_t>(c)] = static_cast<uint32_t>(corner);
        }
    }
    const auto weldCount = static_cast<uint32_t>(weldable.size() / 2);
    const auto linkCount = static_cast<uint32_t>(oneMillimetre.size() / 2);
    // Rest length 0 draws a sewable pair fully together, while the other pairs are held 1 apart.
    const std::vector<float> weldRest(weldCount, 0.0f);
    const std::vector<float> linkRest(linkCount, 1.0f);
    // The hinges are stated in solver numbers, so they can be built only after both maps are
    // complete.
    std::vector<BendingWing> wings = BuildBendingWings();

    // The solver empties its collider list before it reads the one it is
    // given, so it gets a copy of its own.
    const std::vector<Mesh*> colliders = GetColliders();
    ClearArrays();
    const bool built = SetupCloth(freeCount, positions, flatPositions, activeTriangleCount, triangles, flatTriangles,
                                  grainAngles, std::move(wings), weldable, weldRest, oneMillimetre, linkRest,
                                  colliders, Library::Instance().GetSimulationProperties().GetProperties());
    // The collider list is put back before the result is looked at, so it survives a failed setup
    // as well.
    GetColliders() = colliders;
    if (!built) {
        // The message appears for the first failure in a row; a successful build clears the flag
        // and allows it again.
        if (!std::exchange(m_reportedNoCloth, true))
            std::fprintf(stderr, "Cloth controller: the patterns gave no usable cloth.\n");
        InvalidateCloth();
        return;
    }
    m_reportedNoCloth = false;
    m_simulationPrepared = false;

    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr && (pattern->IsActive() || pattern->IsFrozen()))
            pattern->ApplyToClothController(this);
    }
    // Seam springs sit at the end of the solver's array, welds first and links last. With 1000
    // springs, 40 welds and 10 links, welds start at 950 and links at 990, so local weld index 3
    // becomes 953.
    const auto springCount = static_cast<uint32_t>(GetSprings().size());
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr || !pair->IsActive())
            continue;
        const uint32_t base = pair->ConnectsSewableShapes() ? springCount - linkCount - weldCount : springCount - linkCount;
        for (uint32_t& index : pair->m_SpringIndices)
            index += base;
    }
    m_seamLinePairs.m_PairsCurrent = true;
    // The order matters where two steps set the same hinge: the fold of an internal line replaces
    // the curvature kept by a curved piece.
    ApplyCurvedPatternFolds();
    BindLineSprings();
    BindInternalLineFolds();
    const std::span<BendingWing> hinges = GetHinges();
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr || !pair->IsActive() || !pair->IsSewn() || !pair->ConnectsSewableShapes()
            || pair->m_FirstHinge < 0)
            continue;
        // The hinges of a seam lie in one run that BuildBendingWings noted on the pair. The
        // indices hold as long as the solver keeps the hinges in the order it was given.
        for (int32_t k = 0; k < pair->m_HingeCount; ++k) {
            const auto w = static_cast<size_t>(pair->m_FirstHinge + k);
            if (w < hinges.size()) {
                hinges[w].m_FoldTarget = pair->GetFoldAngle();
                hinges[w].m_FoldStrength = pair->GetFoldStrength();
            }
        }
    }
    ReleaseFixedVertices();
    for (Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        // Flags are rebuilt from nothing: reset for each pattern, then set to 1 throughout for
        // inactive ones. The pins are applied after this loop so that the reset does not come on
        // top of them.
        pattern->ResetVertexFlags(false);
        if (!pattern->IsActive())
            std::fill(pattern->GetVertexFlags().begin(), pattern->GetVertexFlags().end(), uint8_t{1});
    }
    UpdatePinnedVertexFlags();
    ApplySubLayers();
    for (Pattern* pattern : m_patterns) {
        if (pattern != nullptr)
            pattern->ClearSolverLinks();
    }
}

// ---- Bending hinges ----------------------------------------------------------------------------

bool ClothController::IsEligibleSeam(const SeamLinePair& pair) const
{
    // These conditions repeat the ones by which LinkSewnVertices picks seams to weld. The two must
    // stay in step, because a hinge across a seam assumes its sides share solver vertices.
    if (!pair.IsActive() || !pair.IsSewn() || !pair.ConnectsSewableShapes() || !HasUsablePairedLists(pair))
        return false;
    // A seam that was not welded has no shared edges to hinge on.
    const Pattern* one = SidePattern(pair.m_SideA);
    const Pattern* two = SidePattern(pair.m_SideB);
    return one != nullptr && two != nullptr && SeamSidesMet(pair, *one, *two);
}

template <class Visit>
void ClothController::ForEachSeamSegment(const SeamLinePair& pair, Visit&& visit) const
{
    // Visits the segments between neighbouring paired vertices, with the first triangle at each
    // side. Five pairs give at most four segments; one without an edge record on either side is
    // left out, though k still counts it.
    const Pattern* p1 = SidePattern(pair.m_SideA);
    const Pattern* p2 = SidePattern(pair.m_SideB);
    if (p1 == nullptr || p2 == nullptr)
        return;
    const std::vector<int32_t>& one = pair.m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& two = pair.m_SideB.m_MeshPointIndices;
    for (size_t k = 0; k + 1 < one.size() && k + 1 < two.size(); ++k) {
        const int32_t e1 = FindPatternEdge(*p1, one[k], one[k + 1]);
        const int32_t e2 = FindPatternEdge(*p2, two[k], two[k + 1]);
        if (e1 >= 0 && e2 >= 0)
            visit(k, FirstEdgeTriangle(*p1, e1), FirstEdgeTriangle(*p2, e2));
    }
}

// Lists the hinges between neighbouring triangles, first inside each active pattern and then
// across welded seams. One pass counts and a second one fills, and both must apply the same
// conditions or the final assertion fails.
std::vector<BendingWing> ClothController::BuildBendingWings()
{
    size_t count = 0;
    for (const Pattern* pattern : m_patterns) {
        if (pattern == nullptr || !pattern->IsActive())
            continue;
        // An edge shared by n triangles gives n - 1 hinges, one for each consecutive pair: two
        // triangles give one, three give two, and a border edge gives none.
        for (const std::vector<uint32_t>& adjacent : pattern->GetEdgeTriangles())
            count += adjacent.size() > 1 ? adjacent.size() - 1 : 0;
    }
    const auto takesPart = [this](const SeamLinePair& pair) {
        const Pattern* p1 = SidePattern(pair.m_SideA);
        const Pattern* p2 = SidePattern(pair.m_SideB);
        // The index tests guard the pointers: the patterns are dereferenced only after both sides
        // were found in the list.
        return FindPatternIndex(p1) >= 0 && FindPatternIndex(p2) >= 0 && (p1->IsActive() || p2->IsActive());
    };
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair != nullptr && IsEligibleSeam(*pair) && takesPart(*pair))
            ForEachSeamSegment(*pair, [&count](size_t, uint32_t, uint32_t) { ++count; });
    }

    std::vector<BendingWing> wings(count);
    size_t w = 0;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || !pattern->IsActive())
            continue;
        auto* curved = dynamic_cast<CurvedPattern*>(pattern);
        // A piece that keeps its curvature remembers the numbers of its hinges, so that
        // ApplyCurvedPatternFolds can match them with its stored angles.
        const bool recordWings = curved != nullptr && curved->KeepsCurvature();
        if (recordWings)
            curved->GetBendingElementIndices().clear();
        const auto p = static_cast<int32_t>(i);
        for (const std::vector<uint32_t>& adjacent : pattern->GetEdgeTriangles()) {
            for (size_t k = 0; k + 1 < adjacent.size(); ++k) {
                uint32_t h1 = 0;
                uint32_t h2 = 0;
                // If the triangles share no edge the hinge keeps its default values, yet its slot
                // is still used up. Both passes count the pair, so skipping the slot would shift
                // the hinges after it.
                if (pattern->FindSharedEdge(adjacent[k], adjacent[k + 1], h1, h2)) {
                    const VertexRef a{p, static_cast<int32_t>(h1)};
                    const VertexRef b{p, static_cast<int32_t>(h2)};
                    // The shared edge is given twice because both triangles lie in the same
                    // pattern. Across a seam each side names the edge by its own vertices.
                    FillBendingWing(wings[w], {p, static_cast<int32_t>(adjacent[k])},
                                    {p, static_cast<int32_t>(adjacent[k + 1])}, a, b, a, b);
                }
                if (recordWings)
                    curved->GetBendingElementIndices().push_back(static_cast<int32_t>(w));
                ++w;
            }
        }
    }
    for (SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr)
            continue;
        // Cleared for pairs that take no part too, since BuildCloth reads -1 as a seam without
        // hinges.
        pair->m_FirstHinge = -1;
        pair->m_HingeCount = 0;
        if (!IsEligibleSeam(*pair) || !takesPart(*pair))
            continue;
        pair->m_FirstHinge = static_cast<int32_t>(w);
        const int32_t i1 = FindPatternIndex(SidePattern(pair->m_SideA));
        const int32_t i2 = FindPatternIndex(SidePattern(pair->m_SideB));
        const std::vector<int32_t>& one = pair->m_SideA.m_MeshPointIndices;
        const std::vector<int32_t>& two = pair->m_SideB.m_MeshPointIndices;
        // The same walk as in the counting pass, so each visited segment finds a slot waiting for
        // it.
        ForEachSeamSegment(*pair, [&](size_t k, uint32_t t1, uint32_t t2) {
            FillBendingWing(wings[w], {i1, static_cast<int32_t>(t1)}, {i2, static_cast<int32_t>(t2)},
                            {i1, one[k]}, {i1, one[k + 1]}, {i2, two[k]}, {i2, two[k + 1]});
            ++pair->m_HingeCount;
            ++w;
        });
    }
    trAssert(w == count, kClothControllerSource, __LINE__);
    return wings;
}

void ClothController::FillBendingWing(BendingWing& wing, const VertexRef& triangle1, const VertexRef& triangle2,
                                      const VertexRef& a1, const VertexRef& b1, const VertexRef& a2,
                                      const VertexRef& b2) const
{
    // Each hinge end must be named in the pattern of its own triangle, because the lookups below
    // read it from that pattern. On any early return the hinge keeps the values it had.
    if (!trAssert(a1.first == triangle1.first && b1.first == triangle1.first, kClothControllerSource, __LINE__)
        || !trAssert(a2.first == triangle2.first && b2.first == triangle2.first, kClothControllerSource, __LINE__))
        return;
    const Pattern* p = PatternAt(triangle1.first);
    const Pattern* q = PatternAt(triangle2.first);
    const int32_t s1 = m_patterns.GetSolverTriangleIndex(KeyOf(triangle1.first, static_cast<uint32_t>(triangle1.second)));
    const int32_t s2 = m_patterns.GetSolverTriangleIndex(KeyOf(triangle2.first, static_cast<uint32_t>(triangle2.second)));
    if (p == nullptr || q == nullptr || s1 < 0 || s2 < 0)
        return;
    const auto t1 = static_cast<uint32_t>(triangle1.second);
    const auto t2 = static_cast<uint32_t>(triangle2.second);
    const auto merged = [](const Pattern& pattern, const VertexRef& r) {
        return pattern.GetMergedVertex(static_cast<uint32_t>(r.second));
    };
    // The tip is the corner off the hinge. The hinge ends are converted to merged vertices first,
    // as GetThirdVertex is asked in those terms.
    const uint32_t tip1 = p->GetThirdVertex(t1, merged(*p, a1), merged(*p, b1));
    const uint32_t tip2 = q->GetThirdVertex(t2, merged(*q, a2), merged(*q, b2));
    // Stepping on from the tip gives the hinge ends in the winding order of the triangle. Take (T,
    // A, B) as the first triangle: hinge 1 is B and hinge 2 is A. A neighbour (U, B, A) is wound
    // alike, the corner after its tip is B, and the flip stays false. For (U, A, B) that corner is
    // A, and the flip is set.
    const uint32_t x1 = p->GetNextVertex(t1, tip1);
    const uint32_t x2 = p->GetNextVertex(t1, x1);
    const uint32_t after = q->GetNextVertex(t2, tip2);
    // The comparison has to use solver vertices: across a seam the two patterns have different
    // local numbers for the same welded point.
    const auto solver = [this](int32_t pattern, uint32_t v) { return GetSolverVertex({pattern, static_cast<int32_t>(v)}); };
    const int32_t st1 = solver(triangle1.first, tip1);
    const int32_t st2 = solver(triangle2.first, tip2);
    const int32_t sh2 = solver(triangle1.first, x1);
    const int32_t sh1 = solver(triangle1.first, x2);
    const int32_t sm = solver(triangle2.first, after);
    if (!trAssert(st1 >= 0 && st2 >= 0 && sh1 >= 0 && sh2 >= 0 && sm >= 0, kClothControllerSource, __LINE__))
        return;
    wing.m_Triangle1 = static_cast<uint32_t>(s1);
    wing.m_Triangle2 = static_cast<uint32_t>(s2);
    wing.m_Tip1 = static_cast<uint32_t>(st1);
    wing.m_Tip2 = static_cast<uint32_t>(st2);
    wing.m_Hinge1 = static_cast<uint32_t>(sh1);
    wing.m_Hinge2 = static_cast<uint32_t>(sh2);
    // Neighbours wound alike run through the hinge in opposite directions.
    wing.m_Flip = sm != sh1;
}

void ClothController::ApplyCurvedPatternFolds()
{
    // Gives the hinges of curved pieces the fold they should rest at. The hinge numbers come from
    // BuildBendingWings, so this belongs after a build.
    if (!IsClothBuilt())
        return;
    const std::span<BendingWing> hinges = GetHinges();
    for (Pattern* pattern : m_patterns) {
        auto* curved = dynamic_cast<CurvedPattern*>(pattern);
        if (curved == nullptr || !curved->IsActive() || !curved->KeepsCurvature())
            continue;
        const std::vector<int32_t>& wings = curved->GetBendingElementIndices();
        std::vector<float>& folds = curved->GetRestBendingAngles();
        // Triangles that share no edge have no bending elements to keep.
        if (folds.empty()) {
            // The first time, the rest angles are measured from the cloth as it stands. They are
            // stored in the piece itself, so later builds find the list filled and return to the
            // same curvature instead of measuring again.
            for (const int32_t w : wings) {
                const bool inCloth = w >= 0 && static_cast<size_t>(w) < hinges.size();
                // A hinge outside the cloth adds a zero instead of being skipped, which keeps
                // angle k beside hinge k.
                folds.push_back(inCloth ? GetWingFold(static_cast<uint32_t>(w)) : 0.0f);
            }
        }
        // The stored angles may come from an earlier mesh with another number of hinges, so the
        // loop ends with the shorter list.
        for (size_t k = 0; k < wings.size() && k < folds.size(); ++k) {
            if (wings[k] >= 0 && static_cast<size_t>(wings[k]) < hinges.size())
                hinges[static_cast<size_t>(wings[k])].m_FoldTarget = folds[k];
        }
    }
}

// ---- Line springs and folds ---------------------------------------------------------------------

void ClothController::BindLineSprings()
{
    // Finds the solver spring under each segment of a pattern's lines, sets its rest length from
    // the flat pattern and notes its index on the line for the elastic settings.
    if (!IsClothBuilt())
        return;
    const std::span<const DeforTandrelSpring> springs = GetSprings();
    HashTable table;
    table.Resize(std::max<uint32_t>(1, static_cast<uint32_t>(springs.size())));
    for (size_t s = 0; s < springs.size(); ++s)
        table.Insert(springs[s].m_VertexA, springs[s].m_VertexB, static_cast<int32_t>(s));
    std::vector<DeforTandrelSpring>& records = GetSpringArray();
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        const auto p = static_cast<int32_t>(i);
        const std::vector<vec2>& flat = pattern->GetMeshPositions();
        ForEachPatternLine(*pattern, [&](Line& line, Shape2D&) {
            // Cleared ahead of the activity test, so that the lines of an inactive pattern do not
            // keep indices from an earlier cloth.
            line.m_SpringIndices.clear();
            const std::vector<uint32_t>& v = line.m_MeshVertexIndices;
            if (!pattern->IsActive() || v.size() < 2)
                return;
            for (size_t k = 0; k + 1 < v.size(); ++k) {
                if (!SegmentBound(line, k) || v[k] >= flat.size() || v[k + 1] >= flat.size())
                    continue;
                const int32_t c = GetSolverVertex({p, static_cast<int32_t>(v[k])});
                const int32_t d = GetSolverVertex({p, static_cast<int32_t>(v[k + 1])});
                ElementInfo info;
                // Springs are looked up by their two solver vertices. A segment without a spring
                // is left out, so a line can have fewer indices than segments.
                if (c < 0 || d < 0 || !table.Find(static_cast<uint32_t>(c), static_cast<uint32_t>(d), info))
                    continue;
                if (!trAssert(info.m_Value >= 0 && static_cast<size_t>(info.m_Value) < records.size(),
                              kClothControllerSource, __LINE__))
                    continue;
                // The length comes from the 2D pattern and not from the draped shape. A segment of
                // length 10 on an elastic line with ratio 0.8 rests at 8. Where two lines meet in
                // one welded spring, the later one sets the length here.
                float length = Distance(flat[v[k]], flat[v[k + 1]]);
                if (line.IsElastic())
                    length *= line.GetElasticRatio();
                line.m_SpringIndices.push_back(static_cast<uint32_t>(info.m_Value));
                records[static_cast<size_t>(info.m_Value)].m_RestLength = length;
            }
        });
    }
    RefreshElasticSprings(true);
}

// Writes the elastic settings of the lines into the springs. The flag is first taken off each
// spring, so a line that is no longer elastic leaves nothing behind.
void ClothController::RefreshElasticSprings(bool reset)
{
    std::vector<DeforTandrelSpring>& springs = GetSpringArray();
    for (DeforTandrelSpring& spring : springs)
        spring.m_Elastic = false;
    if (springs.empty())
        return;
    const auto eachSimulated = [this](auto&& visit) {
        for (Pattern* pattern : m_patterns) {
            if (pattern != nullptr && (pattern->IsActive() || pattern->IsFrozen()))
                ForEachPatternLine(*pattern, [&](Line& line, Shape2D&) { visit(*pattern, line); });
        }
    };
    // The reset is a pass of its own because lines can share a spring across a weld: reset and set
    // in one pass, a later line could undo what an earlier one had just written.
    if (reset)
        eachSimulated([&springs](Pattern&, Line& line) { line.ResetElasticSprings(springs); });
    eachSimulated([&springs](Pattern& pattern, Line& line) {
        const std::vector<vec2>& flat = pattern.GetMeshPositions();
        // Each line is given its own present values again; the point of the calls is the spring
        // array passed with them.
        line.SetElastic(line.IsElastic(), &springs);
        line.SetElasticRatio(flat, line.GetElasticRatio(), &springs);
        line.SetElasticStrength(flat, line.GetElasticStrength(), &springs);
    });
}

void ClothController::BindInternalLineFolds()
{
    // Gives the hinges under internal lines the fold angle and strength of their shape. A segment
    // leads to solver vertices, these to an edge record, the record to its triangles, and a pair
    // of triangles to the hinge between them.
    if (!IsClothBuilt() || GetHinges().empty())
        return;
    const std::span<BendingWing> hinges = GetHinges();
    HashTable wingTable;
    wingTable.Resize(static_cast<uint32_t>(hinges.size()));
    for (size_t w = 0; w < hinges.size(); ++w)
        wingTable.Insert(hinges[w].m_Triangle1, hinges[w].m_Triangle2, static_cast<int32_t>(w));
    const std::span<const InteractiveEdge> edges = GetEdgeRecords();
    HashTable edgeTable;
    edgeTable.Resize(std::max<uint32_t>(1, static_cast<uint32_t>(edges.size())));
    for (size_t e = 0; e < edges.size(); ++e)
        edgeTable.Insert(edges[e].m_VertexA, edges[e].m_VertexB, static_cast<int32_t>(e));
    // The pattern each solver triangle belongs to, or -1. It is needed because an edge on a weld
    // also lists triangles of other patterns.
    std::vector<int32_t> owner(GetTriangleCount(), -1);
    for (const auto& [key, w] : m_patterns.GetSolverTriangleMap()) {
        if (w >= 0 && static_cast<size_t>(w) < owner.size())
            owner[static_cast<size_t>(w)] = PatternOfKey(key);
    }
    for (size_t f = 0; f < m_patterns.size(); ++f) {
        Pattern* pattern = m_patterns[f];
        if (pattern == nullptr)
            continue;
        const auto p = static_cast<int32_t>(f);
        for (Shape2D* inner : pattern->GetInternalShapes()) {
            if (inner == nullptr)
                continue;
            // Cleared before the tests below, so a shape that has become a hole, or whose pattern
            // was switched off, does not hold on to old hinge numbers.
            inner->GetFoldConstraintIndices().clear();
            if (!pattern->IsActive() || inner->IsHole())
                continue;
            for (const Line* line : inner->GetLines()) {
                if (line == nullptr)
                    continue;
                const std::vector<uint32_t>& v = line->m_MeshVertexIndices;
                for (size_t k = 0; k + 1 < v.size(); ++k) {
                    if (!SegmentBound(*line, k))
                        continue;
                    const int32_t a = GetSolverVertex({p, static_cast<int32_t>(v[k])});
                    const int32_t b = GetSolverVertex({p, static_cast<int32_t>(v[k + 1])});
                    ElementInfo edge;
                    if (a < 0 || b < 0 || !edgeTable.Find(static_cast<uint32_t>(a), static_cast<uint32_t>(b), edge))
                        continue;
                    std::vector<uint32_t> own;
                    // Only triangles of this pattern are kept: the fold of an internal line must
                    // not bend the hinge to a neighbouring piece.
                    for (const uint32_t t : edges[static_cast<size_t>(edge.m_Value)].m_AdjacentTriangles) {
                        if (t < owner.size() && owner[t] == p)
                            own.push_back(t);
                    }
                    // Tries each pair once. Three triangles give (0,1), (0,2) and (1,2), but
                    // BuildBendingWings makes hinges for consecutive triangles alone, so a pair
                    // without one is an ordinary case and is passed over.
                    for (size_t m = 0; m < own.size(); ++m) {
                        for (size_t q = m + 1; q < own.size(); ++q) {
                            ElementInfo wing;
                            if (!wingTable.Find(own[m], own[q], wing))
                                continue;
                            inner->GetFoldConstraintIndices().push_back(static_cast<uint32_t>(wing.m_Value));
                            // If two lines reach the same hinge, the one visited later decides its
                            // fold.
                            hinges[static_cast<size_t>(wing.m_Value)].m_FoldStrength = inner->GetFoldStrength();
                            hinges[static_cast<size_t>(wing.m_Value)].m_FoldTarget = inner->GetFoldAngle();
                        }
                    }
                }
            }
        }
    }
}

// ---- Flat layout and sub-layers -----------------------------------------------------------------

uint32_t ClothController::CountFlatVertices() const
{
    // Must agree with what CollectFlatLayout places, since the flat arrays are sized by it. The
    // map is counted by key, so two welded vertices of ordinary patterns count as two although
    // they share one solver number.
    uint32_t count = 0;
    for (const auto& [key, v] : m_patterns.GetSolverVertexMap()) {
        if (dynamic_cast<const CurvedPattern*>(PatternAt(PatternOfKey(key))) == nullptr)
            ++count;
    }
    // A curved piece's flat triangles have vertices of their own.
    for (const Pattern* pattern : m_patterns) {
        if (dynamic_cast<const CurvedPattern*>(pattern) != nullptr && (pattern->IsActive() || pattern->IsFrozen()))
            count += pattern->GetVertexCount();
    }
    return count;
}

// Lays the 2D vertices out in one array and rewrites the solver triangles to point into it.
// Ordinary patterns come first and curved pieces after them. The three output arrays are supplied
// by the caller, zero-filled and sized in advance.
void ClothController::CollectFlatLayout(std::span<vec3> flatPositions, std::span<uint32_t> flatTriangles,
                                        std::span<float> grainAngles) const
{
    // Flat index of every (pattern, vertex), -1 for none.
    std::vector<std::vector<int32_t>> flatIndex(m_patterns.size());
    uint32_t counter = 0;
    const auto place = [&](const Pattern& pattern, size_t i, uint32_t v, float grain) {
        // A vertex that does not fit is dropped without using a number, so its entry stays -1 and
        // the triangle loop can detect it.
        if (counter >= flatPositions.size() || v >= pattern.GetMeshPositions().size() || v >= flatIndex[i].size())
            return;
        const vec2& p = pattern.GetMeshPositions()[v];
        flatPositions[counter] = vec3(p.x, p.y, 1.0f);
        if (!grainAngles.empty())
            grainAngles[counter] = grain;
        flatIndex[i][v] = static_cast<int32_t>(counter++);
    };
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        // Done for curved pieces too, before they are skipped, because the second loop fills their
        // entries.
        flatIndex[i].assign(pattern->GetVertexCount(), -1);
        if (dynamic_cast<const CurvedPattern*>(pattern) != nullptr)
            continue;
        const float grain = pattern->GetGrainLine().GetAngle() + pattern->GetWorldAngle();
        for (uint32_t v = 0; v < pattern->GetMeshVertexCount(); ++v) {
            // Vertices without a solver number are left out. For an inactive pattern this leaves
            // just those on seam strips or in linked groups.
            if (GetSolverVertex({static_cast<int32_t>(i), static_cast<int32_t>(v)}) >= 0)
                place(*pattern, i, v, grain);
        }
    }
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern* pattern = m_patterns[i];
        if (dynamic_cast<const CurvedPattern*>(pattern) == nullptr || !(pattern->IsActive() || pattern->IsFrozen()))
            continue;
        // Each flat vertex of a curved piece is placed, without asking for a solver number: its
        // flat triangles don't share vertices the way its 3D mesh does. The grain angle is given
        // as 0.
        for (uint32_t v = 0; v < pattern->GetVertexCount(); ++v)
            place(*pattern, i, v, 0.0f);
    }
    for (const auto& [key, w] : m_patterns.GetSolverTriangleMap()) {
        const auto i = static_cast<size_t>(PatternOfKey(key));
        const Pattern* pattern = PatternAt(PatternOfKey(key));
        if (pattern == nullptr)
            continue;
        for (int c = 0; c < 3; ++c) {
            // The flat corner list is used here, while BuildCloth writes the 3D corners of the
            // same triangle into the same slot of its own array. Slot 3 * w + c pairs them: corner
            // 2 of triangle 4 is entry 14 in both.
            const uint32_t corner = FlatCornerOf(*pattern, IndexOfKey(key), c);
            const int32_t flat = corner < flatIndex[i].size() ? flatIndex[i][corner] : -1;
            const size_t at = 3 * static_cast<size_t>(w) + static_cast<size_t>(c);
            // A corner that was not placed trips the assertion and leaves the caller's 0 in the
            // slot.
            if (trAssert(flat >= 0, kClothControllerSource, __LINE__) && at < flatTriangles.size())
                flatTriangles[at] = static_cast<uint32_t>(flat);
        }
    }
}

void ClothController::UpdateBendingDirections()
{
    // Collects the flat layout anew and passes it on, so changed grain angles reach the present
    // cloth without a rebuild. The solver maps must still be those of the build, because the
    // layout is numbered from them.
    if (!IsClothBuilt())
        return;
    const uint32_t m = CountFlatVertices();
    std::vector<vec3> flatPositions(m);
    std::vector<uint32_t> flatTriangles(3 * static_cast<size_t>(GetTriangleCount()), 0);
    std::vector<float> grainAngles(m, 0.0f);
    CollectFlatLayout(flatPositions, flatTriangles, grainAngles);
    DeforTandrel::UpdateBendingDirections(flatPositions, flatTriangles, grainAngles);
}

void ClothController::ApplySubLayers()
{
    if (!IsClothBuilt())
        return;
    // Keyed by the upper pattern, so each has one lower pattern at most, and a later entry for the
    // same upper one replaces the earlier. A layer whose pattern is no longer in the list is
    // passed over.
    SubLayerMap layers;
    for (const SubLayer& layer : m_subLayers) {
        const int32_t upper = FindPatternIndex(layer.GetUpper());
        const int32_t lower = FindPatternIndex(layer.GetLower());
        if (upper >= 0 && lower >= 0)
            layers[upper] = {lower, layer.GetDirection()};
    }
    std::vector<uint32_t> counts;
    counts.reserve(m_patterns.size());
    // A missing pattern adds a 0 instead of being skipped, so that position i in the counts
    // remains pattern i.
    for (const Pattern* pattern : m_patterns)
        counts.push_back(pattern != nullptr ? TriangleCountOf(*pattern) : 0);
    TriangleMap triangles;
    // Splits the packed keys into (pattern, triangle) pairs. Triangles that were not numbered have
    // no entry, although the counts above include them.
    for (const auto& [key, w] : m_patterns.GetSolverTriangleMap())
        triangles.emplace(std::pair{PatternOfKey(key), static_cast<int32_t>(IndexOfKey(key))}, w);
    DeforTandrel::SetSubLayers(layers, counts, triangles);
}

void ClothController::SetSubLayers(const std::vector<SubLayer>& subLayers)
{
    // The list is stored first, so it is not lost when there is no cloth yet: BuildCloth calls
    // ApplySubLayers near its end and picks it up then.
    m_subLayers = subLayers;
    ApplySubLayers();
}

}  // namespace Tandrel
