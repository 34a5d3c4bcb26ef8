// The junction pass that runs before seams are checked: every outline line
// forgets its junctions, and the ends of the seams become split points of
// their lines so that the outline segments break there.
#include "PatternEditor/Line.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternEditor.h"
#include "PatternEditor/SeamLinePair.h"

namespace Tandrel {

bool PatternEditor::FindLineJunctions(SeamLinePairList& seamLinePairs)
{
    for (Pattern* pattern : m_Patterns)
        if (pattern != nullptr)
            pattern->ClearLineSegmentData();
    for (SeamLinePair* pair : seamLinePairs) {
        if (pair == nullptr)
            continue;
        for (SeamLine* side : {&pair->m_SideA, &pair->m_SideB}) {
            if (side->m_pStartLine != nullptr)
                side->m_pStartLine->m_SeamPointParameters.push_back(side->m_StartT);
            if (side->m_pEndLine != nullptr)
                side->m_pEndLine->m_SeamPointParameters.push_back(side->m_EndT);
            side->RegisterWithLines();
        }
    }
    return true;
}

}  // namespace Tandrel
