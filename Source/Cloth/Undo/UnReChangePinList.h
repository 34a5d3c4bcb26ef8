#pragma once

#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Line;
class Pattern;

// Pins created or removed at cloth vertices. The record holds, for every
// pattern and outline line whose pin list changed, the list to put back;
// each run exchanges those lists with the live ones, so undo and redo move
// the same pin objects in and out. The pins stay owned by the pin stores
// of their pattern and lines, which keep every pin they ever made.
class UnReChangePinList : public UnReFunctionCloth {
public:
    UnReChangePinList(Editor2D* editor, std::vector<Pattern*> patterns, std::vector<Line*> lines,
                      std::vector<PinList> patternPinsBefore, std::vector<PinList> linePinsBefore,
                      std::vector<ElementSelectionState> selectionBefore,
                      std::vector<ElementSelectionState> selectionAfter, std::vector<Pin*> addedPins);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override;

    const std::vector<Pin*>& GetAddedPins() const { return m_addedPins; }
    // The pointers and the owning flag change places; no pin is copied or
    // deleted.
    static void ExchangePins(PinList& live, PinList& stored);

private:
    // Exchanges the stored lists with the live ones and re-applies the pins.
    void ExchangeLists();

    std::vector<Pattern*> m_patterns;
    std::vector<Line*> m_lines;
    std::vector<PinList> m_patternPins;
    std::vector<PinList> m_linePins;
    std::vector<ElementSelectionState> m_selectionBefore;
    std::vector<ElementSelectionState> m_selectionAfter;
    std::vector<Pin*> m_addedPins;
};

}  // namespace Tandrel
