// The cloth as one welded surface for the exporters and the playback of
// recorded cloth frames: output numbering, export normals, frames.
#include "Cloth/ClothController.h"

#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace Tandrel {

namespace {

using VertexRef = ClothController::VertexRef;

// Groups of welded vertices: every pair starts alone and is its own
// representative; a merge moves the members of one group into another.
class WeldGroups {
public:
    // Registers r as a group of one. All vertices have to be added before the first merge, because
    // adding a pair again resets its entry to itself and would take it out of the group it had
    // joined.
    void Add(const VertexRef& r)
    {
        m_representative[r] = r;
        m_members[r] = {r};
    }
    // False for pairs that were never added, such as a seam point of a pattern outside the
    // numbered set. Callers test this before RepresentativeOf, whose at() throws on an unknown
    // pair.
    bool Contains(const VertexRef& r) const { return m_representative.count(r) != 0; }
    const VertexRef& RepresentativeOf(const VertexRef& r) const { return m_representative.at(r); }
    // The group of from joins the group of into.
    void Merge(const VertexRef& into, const VertexRef& from)
    {
        // Both arguments must be current representatives, since only those have an entry in
        // m_members. Two vertices already in one group end here; going on would append to the list
        // being walked and then erase the whole group.
        if (into == from)
            return;
        std::vector<VertexRef>& target = m_members[into];
        for (const VertexRef& member : m_members[from]) {
            // Members are repointed directly at the new representative, so a lookup is a single
            // step and never has to follow a chain.
            m_representative[member] = into;
            target.push_back(member);
        }
        m_members.erase(from);
    }
    // Representatives take the next index in pair order, the others their
    // representative's; the flag marks the representatives. Both passes go
    // pattern by pattern; after(pass, pattern) runs once each pass is done
    // with a pattern of the list.
    void Number(ClothController::RepresentativeMap& out, std::map<VertexRef, uint8_t>* flags, size_t patternCount,
                const std::function<void(int, size_t)>& after = {}) const
    {
        out.clear();
        int32_t next = 0;
        // Two passes are needed because a representative may sort after its members. If (0,1)
        // belongs to (0,5), the first pass numbers (0,5) and the second can then copy that index
        // to (0,1). A single pass would reach (0,1) before its representative had a number.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t p = 0; p < patternCount; ++p) {
                const auto pattern = static_cast<int32_t>(p);
                // The map is ordered by pattern first, so the smallest possible vertex number
                // finds the start of this pattern's run, and the loop ends where the pattern
                // changes. Patterns at or beyond patternCount get no index.
                for (auto it = m_representative.lower_bound({pattern, std::numeric_limits<int32_t>::min()});
                     it != m_representative.end() && it->first.first == pattern; ++it) {
                    const auto& [pair, representative] = *it;
                    if (pass == 0) {
                        if (pair == representative)
                            out[pair] = next++;
                        continue;
                    }
                    out[pair] = out[representative];
                    if (flags != nullptr)
                        (*flags)[pair] = pair == representative ? 1 : 0;
                }
                // Also runs for patterns without any registered vertex, so progress keeps moving
                // across empty list entries.
                if (after)
                    after(pass, p);
            }
        }
    }

private:
    // Holds every added pair, mapped to the representative of its group; a representative maps to
    // itself.
    std::map<VertexRef, VertexRef> m_representative;
    // Keyed by representatives only. Each list includes the representative itself, so a merge
    // carries it along with the other members.
    std::map<VertexRef, std::vector<VertexRef>> m_members;
};

void ReportNumberingProgress(bool show, int percent)
{
    TRProgressManager* progress = show ? Library::Instance().GetProgressManager() : nullptr;
    if (progress != nullptr)
        progress->SetProgress(QCoreApplication::translate("ClothController", "Representative Vertex List"), percent);
}

// Visits (a, b) for every paired vertex of the seam whose sides lie on the
// patterns at the given list positions.
template <class Visit>
void ForEachPairedVertex(const SeamLinePair& pair, int32_t first, int32_t second, Visit&& visit)
{
    const std::vector<int32_t>& a = pair.m_SideA.m_MeshPointIndices;
    const std::vector<int32_t>& b = pair.m_SideB.m_MeshPointIndices;
    // Points are matched by position along the two sides. If one side has more points, the surplus
    // ones are not visited and stay unwelded by this seam.
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        visit(VertexRef{first, a[k]}, VertexRef{second, b[k]});
}

}  // namespace

void ClothController::BuildRepresentativeVertexMap(RepresentativeMap& out, bool showProgress)
{
    m_patterns.UpdateIndices();
    WeldGroups groups;
    const size_t patternCount = std::max<size_t>(m_patterns.size(), 1);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        if (const Pattern* pattern = m_patterns[i]) {
            for (uint32_t v = 0; v < pattern->GetMeshVertexCount(); ++v)
                groups.Add({static_cast<int32_t>(i), static_cast<int32_t>(v)});
        }
        // Registration fills the range from 0 up to 40 percent: with four patterns it reports 0,
        // 10, 20 and 30. Seams then continue from 40, and the two numbering passes from 60 and 80.
        ReportNumberingProgress(showProgress, static_cast<int>(i * 40 / patternCount));
    }
    const size_t pairCount = std::max<size_t>(m_seamLinePairs.size(), 1);
    for (size_t k = 0; k < m_seamLinePairs.size(); ++k) {
        const SeamLinePair* pair = m_seamLinePairs[k];
        if (pair == nullptr || !pair->ConnectsSewableShapes() || !pair->IsSewn())
            continue;
        const int32_t first = FindPatternIndex(pair->m_SideA.GetPattern());
        const int32_t second = FindPatternIndex(pair->m_SideB.GetPattern());
        ForEachPairedVertex(*pair, first, second, [&groups](const VertexRef& a, const VertexRef& b) {
            if (!groups.Contains(a) || !groups.Contains(b))
                return;
            // The survivor is the representative of the smaller pair.
            const VertexRef into = groups.RepresentativeOf(std::min(a, b));
            // Both representatives are copied rather than held by reference, because Merge
            // rewrites the map entries they come from while it still needs the old values. The
            // smaller pair decides, not the smaller representative, so the survivor need not be
            // the smallest member of its group.
            const VertexRef from = groups.RepresentativeOf(std::max(a, b));
            groups.Merge(into, from);
        });
        ReportNumberingProgress(showProgress, static_cast<int>(k * 20 / pairCount + 40));
    }
    groups.Number(out, nullptr, m_patterns.size(), [showProgress, patternCount](int pass, size_t i) {
        ReportNumberingProgress(showProgress, static_cast<int>((pass == 0 ? 60 : 80) + i * 20 / patternCount));
    });
}

// Builds a fresh numbering on each call, with progress shown. Indices are handed out without gaps
// from 0, so the largest plus one is the number of welded groups: indices 0 to 6 mean 7.
uint32_t ClothController::GetRepresentativeVertexCount()
{
    RepresentativeMap numbering;
    BuildRepresentativeVertexMap(numbering, true);
    int32_t largest = 0;
    for (const auto& [pair, index] : numbering)
        largest = std::max(largest, index);
    return static_cast<uint32_t>(largest) + 1;
}

// Keys in both maps use the pattern's position in m_patterns, not its position in the given list.
// Without weld every vertex stays its own representative, gets its own index and is flagged 1.
void ClothController::BuildExportVertexMap(const PatternList& patterns, RepresentativeMap& out,
                                           std::map<VertexRef, uint8_t>& representative, bool weld)
{
    m_patterns.UpdateIndices();
    WeldGroups groups;
    for (const Pattern* pattern : patterns) {
        const int32_t i = FindPatternIndex(pattern);
        if (i < 0)
            continue;
        for (uint32_t v = 0; v < pattern->GetMeshVertexCount(); ++v)
            groups.Add({i, static_cast<int32_t>(v)});
    }
    if (weld) {
        SeamLinePairList between;
        m_seamLinePairs.CollectPairsBetween(std::vector<Pattern*>(patterns.begin(), patterns.end()), between);
        for (const SeamLinePair* pair : between) {
            const int32_t first = FindPatternIndex(pair->m_SideA.GetPattern());
            const int32_t second = FindPatternIndex(pair->m_SideB.GetPattern());
            ForEachPairedVertex(*pair, first, second, [&groups](const VertexRef& a, const VertexRef& b) {
                if (!groups.Contains(a) || !groups.Contains(b))
                    return;
                const VertexRef ra = groups.RepresentativeOf(a);
                const VertexRef rb = groups.RepresentativeOf(b);
                // Here the smaller representative survives, so a group's representative is always
                // its smallest member, whatever order the seams come in.
                groups.Merge(std::min(ra, rb), std::max(ra, rb));
            });
        }
    }
    // Number clears out but only adds to the flags, so entries of an earlier call have to be
    // removed here.
    representative.clear();
    groups.Number(out, &representative, m_patterns.size());
}

void ClothController::ComputeExportNormals(const PatternList& patterns, std::vector<std::vector<vec3>>& out)
{
    if (!trAssert(!patterns.empty() && out.empty(), __FILE__, __LINE__))
        return;
    // Results are indexed by position in m_patterns, so the outer size follows the whole garment
    // and not the given list. A null pattern leaves an empty entry.
    out.resize(m_patterns.size());
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        if (m_patterns[i] != nullptr)
            out[i].assign(m_patterns[i]->GetMeshVertexCount(), vec3());
    }
    std::vector<int32_t> listed;
    for (const Pattern* pattern : patterns) {
        const int32_t i = FindPatternIndex(pattern);
        if (i >= 0 && HasUsableMesh(*pattern))
            listed.push_back(i);
    }
    for (const int32_t i : listed) {
        const Pattern& pattern = *m_patterns[static_cast<size_t>(i)];
        const std::vector<vec3>& points = pattern.GetPositions3D();
        const std::vector<uint32_t>& corners = pattern.GetTriangleIndices();
        std::vector<vec3>& normals = out[static_cast<size_t>(i)];
        // The bound drops an incomplete last triangle: seven corners give triangles at 0 and 3
        // only.
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            const uint32_t a = corners[t];
            const uint32_t b = corners[t + 1];
            const uint32_t c = corners[t + 2];
            // Not normalised: larger triangles weigh more.
            const vec3 n = Cross(points[b] - points[a], points[c] - points[a]);
            // The cross product is twice the triangle's area long, so a right triangle with legs 2
            // and 3 adds a vector of length 6 to each of its corners.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    // A curved pattern keeps its own normals; the others share one across
    // every welded group.
    const auto representativeOf = [this, &out](int32_t i, uint32_t v) -> vec3* {
        // A link that points outside the allocated normals yields null, and the vertex then keeps
        // its own normal.
        const VertexRef r = m_patterns[static_cast<size_t>(i)]->GetLinkedRepresentative({i, static_cast<int32_t>(v)});
        if (r.first < 0 || static_cast<size_t>(r.first) >= out.size() || r.second < 0
            || static_cast<size_t>(r.second) >= out[static_cast<size_t>(r.first)].size())
            return nullptr;
        return &out[static_cast<size_t>(r.first)][static_cast<size_t>(r.second)];
    };
    // Summing, normalising and copying back are separate loops over all listed patterns. Copying
    // any earlier would hand out a sum that later patterns still add to. Raw normals (0,0,2) and
    // (0,2,0) of two welded vertices sum to (0,2,2), and both end up with its normalised
    // direction.
    for (const int32_t i : listed) {
        if (dynamic_cast<const CurvedPattern*>(m_patterns[static_cast<size_t>(i)]) != nullptr)
            continue;
        std::vector<vec3>& normals = out[static_cast<size_t>(i)];
        for (uint32_t v = 0; v < normals.size(); ++v) {
            vec3* rep = representativeOf(i, v);
            // The representative already holds its own share, so adding it again would count it
            // twice.
            if (rep != nullptr && rep != &normals[v])
                *rep += normals[v];
        }
    }
    // Normalising waits until the sums are complete, because unit vectors would lose the area
    // weighting. Curved patterns are included here although they skip the sharing.
    for (const int32_t i : listed) {
        for (vec3& n : out[static_cast<size_t>(i)])
            n.Normalize();
    }
    for (const int32_t i : listed) {
        if (dynamic_cast<const CurvedPattern*>(m_patterns[static_cast<size_t>(i)]) != nullptr)
            continue;
        std::vector<vec3>& normals = out[static_cast<size_t>(i)];
        for (uint32_t v = 0; v < normals.size(); ++v) {
            if (const vec3* rep = representativeOf(i, v))
                normals[v] = *rep;
        }
    }
}

// Appends in the order of the shapes without clearing out first. Shapes that have no pattern are
// skipped.
void ClothController::CollectPatternsOfShapes(const std::vector<MatShape*>& shapes, PatternList& out) const
{
    for (const MatShape* shape : shapes) {
        if (Pattern* pattern = FindPatternByMatShape(shape))
            out.push_back(pattern);
    }
}

// Moves the garment to a blend of two recorded frames. Both a and b must hold frameVertexCount
// points. A false return leaves all positions untouched.
bool ClothController::ApplyAnimationFrame(bool perClothVertex, uint32_t frameVertexCount, const vec3* a,
                                          const vec3* b, float t)
{
    if (a == nullptr || b == nullptr)
        return false;
    // t is not clamped: 0 gives a, 1 gives b, and 0.25 between 10 and 20 gives 12.5.
    const auto blend = [a, b, t](size_t index) { return a[index] + t * (b[index] - a[index]); };
    if (perClothVertex) {
        // A frame recorded from another garment would be read past its end.
        if (frameVertexCount < CountPatternVertices()) {
            std::fprintf(stderr, "ClothController: an animation frame of %u vertices is short of the garment's %u\n",
                         frameVertexCount, CountPatternVertices());
            return false;
        }
        // The frame stores the patterns back to back in list order, with null patterns taking no
        // room. After a pattern of 100 vertices, the next one reads from index 100.
        size_t offset = 0;
        for (Pattern* pattern : m_patterns) {
            if (pattern == nullptr)
                continue;
            std::vector<vec3>& points = pattern->GetPositions3D();
            const size_t count = pattern->GetMeshVertexCount();
            for (size_t v = 0; v < count && v < points.size(); ++v)
                points[v] = blend(offset + v);
            // Advances by the mesh count even if fewer points were written, so the following
            // patterns stay aligned with the frame.
            offset += count;
        }
    } else {
        // The numbering is kept between calls and built here only when empty. It has to be emptied
        // when meshes or seams change, or frame points would go to the wrong vertices.
        if (m_representativeNumbering.empty())
            BuildRepresentativeVertexMap(m_representativeNumbering, false);
        // Welded vertices share an index and so receive the same point, which keeps the seams
        // closed. Unlike the branch above, a short frame is not refused: vertices whose index lies
        // beyond it keep their position.
        for (const auto& [pair, index] : m_representativeNumbering) {
            if (index < 0 || static_cast<uint32_t>(index) >= frameVertexCount)
                continue;
            // The kept numbering may name a pattern or vertex that is no longer there; such
            // entries are skipped.
            Pattern* pattern = PatternAt(pair.first);
            if (pattern == nullptr || static_cast<size_t>(pair.second) >= pattern->GetPositions3D().size())
                continue;
            pattern->GetPositions3D()[static_cast<size_t>(pair.second)] = blend(static_cast<size_t>(index));
        }
    }
    SyncAllPatternsToSolver();
    ResetMotion();
    return true;
}

}  // namespace Tandrel
