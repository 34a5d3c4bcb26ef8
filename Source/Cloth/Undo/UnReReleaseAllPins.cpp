/*
 * Undoes and redoes a release of pins by exchanging each stored pin list with the live one of its
 * pattern or line. The exchange is its own inverse, which is why one method serves both
 * directions: after the first run the record holds the emptied lists, after the second the full
 * ones again.
 */
#include "Cloth/Undo/UnReReleaseAllPins.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "Cloth/Undo/UnReChangePinList.h"

#include <utility>

namespace Tandrel {

UnReReleaseAllPins::UnReReleaseAllPins(Editor2D* editor, std::vector<Pattern*> patterns, std::vector<Line*> lines,
                                       std::vector<PinList> patternPinsBefore, std::vector<PinList> linePinsBefore)
    : UnReFunctionCloth(editor),
      m_patterns(std::move(patterns)),
      m_lines(std::move(lines)),
      m_patternPins(std::move(patternPinsBefore)),
      m_linePins(std::move(linePinsBefore))
{
}

void UnReReleaseAllPins::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Lists without a partner are left alone rather than paired wrongly.
    for (size_t i = 0; i < m_patterns.size() && i < m_patternPins.size(); ++i) {
        // A null pattern is skipped together with its list, so the pairs after it keep their
        // index.
        if (m_patterns[i] != nullptr)
            UnReChangePinList::ExchangePins(m_patterns[i]->GetPins(), m_patternPins[i]);
    }
    for (size_t i = 0; i < m_lines.size() && i < m_linePins.size(); ++i) {
        if (m_lines[i] != nullptr)
            UnReChangePinList::ExchangePins(m_lines[i]->m_PinList, m_linePins[i]);
    }
    // Comes last so that the flags are updated with all the lists already exchanged; without a
    // cloth controller the lists still change places.
    if (ClothController* cloth = Library::Instance().GetClothController())
        cloth->UpdatePinnedVertexFlags();
}

int UnReReleaseAllPins::Print(FILE* file) const
{
    UnReFunction::Print(file);
    return std::fprintf(file,
                        "- patternList size : %d, lineList size : %d, prePatternPinList size : %d, "
                        "preLinePinList.size : %d \n",
                        static_cast<int>(m_patterns.size()), static_cast<int>(m_lines.size()),
                        static_cast<int>(m_patternPins.size()), static_cast<int>(m_linePins.size()));
}

}  // namespace Tandrel
