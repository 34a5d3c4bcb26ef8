/*
 * Replays the release of pins by handing each pattern and pin pair to the static helpers of
 * UnReAttachPins: undo uses that record's reattach step, redo its detach step. Patterns, handles
 * and pins are parallel lists matched by index.
 */
#include "Cloth/Undo/UnReDetachPins.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "Cloth/Undo/UnReAttachPins.h"

namespace Tandrel {

UnReDetachPins::UnReDetachPins(Editor2D* editor, const std::vector<Pattern*>& patterns, const std::vector<Pin*>& pins)
    : UnReFunctionCloth(editor), m_patterns(patterns), m_pins(pins)
{
    // One handle for each pattern, in the same order, so a loop bound on m_patterns also covers
    // m_handles.
    for (Pattern* pattern : m_patterns)
        m_handles.emplace_back(pattern);
}

void UnReDetachPins::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (Library::Instance().GetClothController() == nullptr)
        return;
    for (size_t i = 0; i < m_pins.size() && i < m_patterns.size(); ++i) {
        // The raw pattern pointer is passed on only while its handle still yields an element.
        if (m_handles[i].Get() != nullptr)
            UnReAttachPins::ReattachPin(m_patterns[i], m_pins[i]);
    }
}

void UnReDetachPins::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr)
        return;
    for (size_t i = 0; i < m_pins.size() && i < m_patterns.size(); ++i) {
        if (m_handles[i].Get() != nullptr)
            UnReAttachPins::DetachPin(*cloth, m_patterns[i], m_pins[i]);
    }
}

}  // namespace Tandrel
