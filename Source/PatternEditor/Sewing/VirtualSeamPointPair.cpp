/*
 * Joins a seam's two ends by looking up the boundary point of each and merging their roots.
 */
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"

#include "PatternEditor/Model/UBP.h"

namespace Tandrel {

void VirtualSeamPointPair::Connect()
{
    UBP* a = m_A.FindUBP();
    UBP* b = m_B.FindUBP();
    if (a == nullptr || b == nullptr || a->IsConnectedTo(b))
        return;
    a->FindRoot()->Merge(b->FindRoot());
}

}  // namespace Tandrel
