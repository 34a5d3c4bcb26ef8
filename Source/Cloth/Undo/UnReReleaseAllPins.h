#pragma once

#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Line;
class Pattern;

// Every pin (or every pin of the selected patterns) released. The record
// holds the pin lists as they were and exchanges them with the emptied live
// ones on every run; the pins stay with their pin stores.
class UnReReleaseAllPins : public UnReFunctionCloth {
public:
    UnReReleaseAllPins(Editor2D* editor, std::vector<Pattern*> patterns, std::vector<Line*> lines,
                       std::vector<PinList> patternPinsBefore, std::vector<PinList> linePinsBefore);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return kUpdateNothing; }
    int Print(FILE* file) const override;

private:
    std::vector<Pattern*> m_patterns;
    std::vector<Line*> m_lines;
    std::vector<PinList> m_patternPins;
    std::vector<PinList> m_linePins;
};

}  // namespace Tandrel
