/*
 * Groups boundary points that share one place through parent links ending at a root. Position and
 * index are read through FindRoot, so the root's values speak for its whole group. Merge decides
 * whether two points may join and UnionWith then links them. AttachToSegment gives a point the
 * outline neighbours that IsConnectedTo later follows, and CanSewSpan compares roots, so earlier
 * merges affect its answer.
 */
#include "PatternEditor/Model/UBP.h"

#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/UBPOnSegmentList.h"

namespace Tandrel {

UBP::UBP(const vec2& position, Shape2D* shape)
{
    // Must run first: it resets the fields that the next lines fill, the parent link among them.
    InitMembers();
    m_Position = position;
    m_OnPatternOrHole = shape != nullptr && shape->IsPatternOrHole();
    m_pShape = shape;
    m_pParent = this;
}

void UBP::InitMembers()
{
    m_Marked = false;
    m_OnPatternOrHole = false;
    m_Joint = false;
    m_Merged = false;
    m_InUse = false;
    m_pShape = nullptr;
    m_pParent = nullptr;
    m_pPrevious = nullptr;
    m_pNext = nullptr;
    m_Members = {this};
    m_SeamCoordinate = -1.0f;
}

UBP* UBP::FindRoot()
{
    UBP* p = this;
    while (p->m_pParent != nullptr && p->m_pParent != p)
        p = p->m_pParent;
    return p;
}

const UBP* UBP::FindRoot() const { return const_cast<UBP*>(this)->FindRoot(); }

void UBP::GetPosition(vec2& out) const { out = FindRoot()->m_Position; }

vec2 UBP::GetPosition() const { return FindRoot()->m_Position; }

int32_t UBP::GetIndex() const { return FindRoot()->m_Index; }

// Reads the point's own shape, unlike the m_OnPatternOrHole field, which UnionWith can also set
// from the other point's side.
bool UBP::IsOnPatternOrHole() const { return m_pShape != nullptr && m_pShape->IsPatternOrHole(); }

bool UBP::IsFreeRoot() const { return m_pParent == this && (m_OnPatternOrHole || !m_Marked) && m_InUse; }

bool UBP::IsConnectedTo(UBP* other)
{
    if (!trAssert(other != nullptr, "Source/PatternEditor/UBP", __LINE__))
        return false;
    UBP* q = FindRoot();
    UBP* p = other->FindRoot();
    const auto leadsTo = [](const UBP* group, const UBP* target) {
        for (const UBP* member : group->m_Members) {
            if (member->m_pNext != nullptr && member->m_pNext->FindRoot() == target)
                return true;
            if (member->m_pPrevious != nullptr && member->m_pPrevious->FindRoot() == target)
                return true;
        }
        return false;
    };
    // Both directions are tried because AttachToSegment sets links on the attached point alone;
    // its neighbours may hold no link back.
    return leadsTo(q, p) || leadsTo(p, q);
}

void UBP::UnionWith(UBP* other)
{
    UBP* r = other->FindRoot();
    UBP* q = this;
    UBP* candidates[] = {q, q->m_pParent, other, r};
    bool flagged = false;
    for (const UBP* u : candidates)
        flagged = flagged || (u != nullptr && u->m_OnPatternOrHole);
    if (flagged)
        for (UBP* u : candidates)
            if (u != nullptr)
                u->m_OnPatternOrHole = true;
    q->m_pParent = r;
    q->m_Joint = true;
    r->m_Joint = true;
    // The root has to list the points below it, since IsConnectedTo walks the root's members; the
    // set drops duplicates.
    r->m_Members.insert(q->m_Members.begin(), q->m_Members.end());
}

bool UBP::Merge(UBP* other)
{
    if (other == this)
        return true;
    if (other == nullptr || IsConnectedTo(other))
        return false;
    const bool mine = IsOnPatternOrHole();
    const bool theirs = other->IsOnPatternOrHole();
    if (mine && theirs)
        return false;
    m_Merged = true;
    other->m_Merged = true;
    // The side on a pattern or hole supplies the root, so the group keeps that root's position. If
    // this lies on a pattern and other does not, other goes under this; if neither does, this goes
    // under other.
    if (mine && !theirs)
        other->UnionWith(this);
    else
        UnionWith(other);
    return true;
}

void UBP::AttachToSegment(Segment& segment)
{
    UBPOnSegmentList& list = segment.m_BoundaryPoints;
    list.Renumber();
    if (!trAssert(list.size() >= 2, "Source/PatternEditor/UBP", __LINE__))
        return;
    // With three entries the end is 2, so the search covers pieces 0 and 1 and k + 1 is at most 2,
    // the last entry.
    const int32_t k = list.FindNearestSubSegment(this, 0, static_cast<int32_t>(list.size()) - 1);
    m_pPrevious = list[static_cast<size_t>(k)]->GetUBPPointer();
    m_pNext = list[static_cast<size_t>(k) + 1]->GetUBPPointer();
}

bool UBP::CanSewSpan(UBP* otherEnd, const SeamLine& side1, SeamLine& side2)
{
    constexpr float kStraightTolerance = 0.1f;
    const vec2 pa = GetPosition();
    const vec2 pb = otherEnd->GetPosition();
    // A span that starts inside a segment cannot be checked: it is not sewn.
    if (!side2.UpdateSegments(true))
        return false;
    const bool guarded = side1.m_pShape != nullptr && side1.m_pShape->IsPatternOrHole();
    for (const Segment* segment : side2.m_CoveredSegments) {
        for (const UBPOnSegment* entry : segment->m_BoundaryPoints) {
            UBP* r = entry->GetUBP();
            // r is a root, so the two ends are exempt here only when this and otherEnd are roots
            // themselves.
            if (guarded && r != this && r != otherEnd && r->IsOnPatternOrHole())
                return false;
            if (DistancePointToSegment2D(pa, pb, entry->GetPosition()) > kStraightTolerance)
                return false;
        }
    }
    return true;
}

}  // namespace Tandrel
