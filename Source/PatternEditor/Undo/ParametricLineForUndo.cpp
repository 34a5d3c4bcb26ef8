#include "PatternEditor/Undo/ParametricLineForUndo.h"

#include "PatternEditor/Model/ParametricLine.h"

#include <utility>

namespace Tandrel {

ParametricLineForUndo::ParametricLineForUndo(ParametricLine* span) : line(span)
{
    if (span == nullptr)
        return;
    startLine = span->m_pStartLine;
    endLine = span->m_pEndLine;
    startT = span->m_StartT;
    endT = span->m_EndT;
}

void ParametricLineForUndo::Exchange()
{
    if (line == nullptr)
        return;
    std::swap(line->m_pStartLine, startLine);
    std::swap(line->m_pEndLine, endLine);
    std::swap(line->m_StartT, startT);
    std::swap(line->m_EndT, endT);
}

}  // namespace Tandrel
