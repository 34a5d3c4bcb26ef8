// The seams of one line. Seam pairs from the seam point pairs recorded on
// it: two pairs whose far ends lie on one other line mark a stretch sewn to
// a stretch of that line, when the stretches are equally long and lie side
// by side. And the seam sides listed on it that overlap one another.
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamOverlapList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace Tandrel {

namespace {

// Stretch lengths may differ by a millimetre, midpoints by half of one.
constexpr float kLengthTolerance = 1.00001f;
constexpr float kMidpointTolerance = 0.50001f;

// The world position of the point halfway between two outline parameters
// of the line.
vec2 WorldMidpoint(const Line& line, const Shape2D& owner, float x0, float x1)
{
    vec2 local;
    line.Evaluate(local, line.ToLocalParameter(std::min(x0, x1) + std::fabs(x0 - x1) * 0.5f));
    mat3 world;
    owner.GetWorldMatrix(world);
    return world.TransformPoint2D(local);
}

// Whether the start, end or middle of span b lies strictly inside span a.
bool HasPointStrictlyInside(const ParametricLine& a, const ParametricLine& b)
{
    return a.ContainsParameter(b.GetStartParameter(false), false, false) ||
           a.ContainsParameter(b.GetEndParameter(false), false, false) ||
           a.ContainsParameter(b.GetParameterAt(0.5f, false), false, false);
}

bool SpansOverlap(const ParametricLine& a, const ParametricLine& b)
{
    if (a.m_pShape != b.m_pShape || !a.IsValid(false) || !b.IsValid(false))
        return false;
    return HasPointStrictlyInside(a, b) || HasPointStrictlyInside(b, a);
}

}  // namespace

bool Line::HasMatchingSeamPointPair(const VirtualSeamPointPair& pair) const
{
    for (const VirtualSeamPointPair* held : m_SeamPointPairs) {
        if (held == nullptr)
            continue;
        const VirtualSeamPoint* onFirst = nullptr;
        const VirtualSeamPoint* onSecond = nullptr;
        if (held->m_A.m_pLine == pair.m_A.m_pLine && held->m_B.m_pLine == pair.m_B.m_pLine) {
            onFirst = &held->m_A;
            onSecond = &held->m_B;
        } else if (held->m_B.m_pLine == pair.m_A.m_pLine && held->m_A.m_pLine == pair.m_B.m_pLine) {
            onFirst = &held->m_B;
            onSecond = &held->m_A;
        } else {
            continue;
        }
        if (onFirst->m_T == pair.m_A.m_T || onSecond->m_T == pair.m_B.m_T)
            return true;
    }
    return false;
}

void Line::BuildSeamPairsFromVirtualPoints(std::vector<SeamLinePair*>& out)
{
    std::vector<VirtualSeamPointPair*> pairs;
    for (VirtualSeamPointPair* pair : m_SeamPointPairs) {
        if (pair == nullptr)
            continue;
        if (pair->m_A.GetLine() != this)
            std::swap(pair->m_A, pair->m_B);
        if (pair->m_A.GetLine() != this) {
            std::fprintf(stderr, "Cloth preparation: a seam point pair recorded on a line has no end on it.\n");
            continue;
        }
        pairs.push_back(pair);
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const VirtualSeamPointPair* p, const VirtualSeamPointPair* q) {
        return p->m_A.m_T < q->m_A.m_T;
    });

    // Flags are set only after the search: a pair that closes one stretch
    // may still open the next.
    std::set<VirtualSeamPointPair*> used;
    for (size_t i = 0; i < pairs.size(); ++i) {
        VirtualSeamPointPair* p = pairs[i];
        Shape2D* ownerA = p->m_A.m_pOwner;
        Shape2D* ownerB = p->m_B.m_pOwner;
        Line* other = p->m_B.GetLine();
        if (p->m_Used || ownerA == nullptr || ownerB == nullptr || other == nullptr)
            continue;
        for (size_t j = i + 1; j < pairs.size(); ++j) {
            VirtualSeamPointPair* q = pairs[j];
            if (q->m_Used || q->m_B.GetLine() != other)
                continue;
            const float f = ToOutlineParameter(p->m_A.m_T);
            const float g = ToOutlineParameter(q->m_A.m_T);
            const float h = other->ToOutlineParameter(p->m_B.m_T);
            const float l = other->ToOutlineParameter(q->m_B.m_T);
            // Equal parameters on this line would make the first side span
            // nothing (or, as a whole loop, the entire outline).
            if (!(f < g))
                continue;
            const float lengthA = std::fabs(f - g) * ownerA->GetLines().GetTotalLength();
            const float lengthB = std::fabs(h - l) * ownerB->GetLines().GetTotalLength();
            if (std::fabs(lengthA - lengthB) > kLengthTolerance)
                continue;
            const vec2 midA = WorldMidpoint(*this, *ownerA, f, g);
            const vec2 midB = WorldMidpoint(*other, *ownerB, h, l);
            if (Distance(midA, midB) > kMidpointTolerance)
                continue;
            SeamLine sideA;
            sideA.Set(ownerA, 0.0f, 0.0f, 0.0f, this, this, p->m_A.m_T, q->m_A.m_T, f < g);
            SeamLine sideB;
            sideB.Set(ownerB, 0.0f, 0.0f, 0.0f, other, other, p->m_B.m_T, q->m_B.m_T, h < l);
            if (sideA.IsValid(false) && sideB.IsValid(false)) {
                out.push_back(new SeamLinePair(sideA, sideB));
                used.insert(p);
                used.insert(q);
                break;
            }
        }
    }
    for (VirtualSeamPointPair* pair : used)
        pair->m_Used = true;
}

void Line::FindOverlappingSeams(SeamOverlapList& overlaps) const
{
    const std::vector<SeamLine*>& seams = m_SeamBookkeepingList;
    for (size_t i = 0; i < seams.size(); ++i) {
        for (size_t j = i + 1; j < seams.size(); ++j) {
            if (seams[i] != nullptr && seams[j] != nullptr && seams[i] != seams[j] &&
                SpansOverlap(*seams[i], *seams[j]))
                overlaps.Add(seams[i], seams[j]);
        }
    }
}

}  // namespace Tandrel
