#pragma once

#include "Math/vec2.h"

#include <cstdint>
#include <set>

namespace Tandrel {

class SeamLine;
class Segment;
class Shape2D;

// A boundary point of the cloth preparation: a corner or seam end on one
// outline. Points of different outlines that stand for one physical point are
// merged into a union-find group; the root represents the group, and its
// index is the mesh vertex number of the whole group.
class UBP {
public:
    UBP(const vec2& position, Shape2D* shape);
    UBP(const UBP&) = delete;
    UBP& operator=(const UBP&) = delete;

    void InitMembers();
    // Follows the parent links without compressing them.
    UBP* FindRoot();
    const UBP* FindRoot() const;
    // The root's position and index.
    void GetPosition(vec2& out) const;
    vec2 GetPosition() const;
    int32_t GetIndex() const;
    void SetIndex(int32_t index) { m_Index = index; }
    int32_t GetOwnIndex() const { return m_Index; }
    void SetMarked(bool marked) { m_Marked = marked; }
    bool IsMarked() const { return m_Marked; }
    void SetOnPatternOrHole(bool flag) { m_OnPatternOrHole = flag; }
    bool GetOnPatternOrHole() const { return m_OnPatternOrHole; }
    // Whether this point's own shape is a pattern or a hole.
    bool IsOnPatternOrHole() const;
    bool IsFreeRoot() const;
    // An outline step leads from one group to the other.
    bool IsConnectedTo(UBP* other);
    void UnionWith(UBP* other);
    // False when the groups are connected or both shapes are patterns or holes.
    bool Merge(UBP* other);
    void AttachToSegment(Segment& segment);
    // Called on the representative of a seam's first end: whether side 2 runs
    // straight (within 0.1) from here to the other end, and, when side 1 lies
    // on a pattern or hole, passes no other pattern or hole point.
    bool CanSewSpan(UBP* otherEnd, const SeamLine& side1, SeamLine& side2);

    bool m_Marked = false;
    bool m_OnPatternOrHole = false;
    int32_t m_Index = 0;
    Shape2D* m_pShape = nullptr;
    vec2 m_Position;
    UBP* m_pParent = nullptr;
    bool m_Joint = false;
    bool m_Merged = false;
    bool m_InUse = false;
    UBP* m_pPrevious = nullptr;
    UBP* m_pNext = nullptr;
    std::set<UBP*> m_Members;
    // Position along a generated seam by arc length, 0 to 1, shared by both
    // sides through the merged point; -1 while unset.
    float m_SeamCoordinate = -1.0f;
};

}  // namespace Tandrel
