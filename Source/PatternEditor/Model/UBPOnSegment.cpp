/*
 * Ties a segment entry to its boundary point, reading position, index and joint state through the
 * point's root so that entries of merged points agree.
 */
#include "PatternEditor/Model/UBPOnSegment.h"

#include "PatternEditor/Model/UBP.h"

namespace Tandrel {

UBPOnSegment::UBPOnSegment(UBP* ubp, bool flag) : m_pUBP(ubp), m_Flag(flag)
{
    if (ubp != nullptr)
        ubp->m_Joint = flag;
}

UBP* UBPOnSegment::GetUBP() const { return m_pUBP != nullptr ? m_pUBP->FindRoot() : nullptr; }

int32_t UBPOnSegment::GetUBPIndex() const { return m_pUBP != nullptr ? m_pUBP->GetIndex() : -1; }

void UBPOnSegment::GetPosition(vec2& out) const
{
    // Without a point, out keeps the value the caller gave it.
    if (m_pUBP != nullptr)
        m_pUBP->GetPosition(out);
}

vec2 UBPOnSegment::GetPosition() const
{
    vec2 p;
    GetPosition(p);
    return p;
}

bool UBPOnSegment::IsUBPJoint() const { return m_pUBP != nullptr && GetUBP()->m_Joint; }

void UBPOnSegment::SetUBPJoint(bool joint)
{
    if (m_pUBP != nullptr)
        GetUBP()->m_Joint = joint;
}

void UBPOnSegment::SetFlag(bool flag)
{
    m_Flag = flag;
    // Clearing the flag leaves the root's joint state as it is.
    if (flag)
        SetUBPJoint(true);
}

}  // namespace Tandrel
