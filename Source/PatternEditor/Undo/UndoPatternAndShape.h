#pragma once

#include "PatternEditor/Model/NotchPoint.h"

#include <vector>

namespace Tandrel {

class DummyShape2D;
class Pattern;
class PrintTexture;
class Shape2D;

// One pattern's child lists and line notches as they were before a deletion,
// with what the deletion removes from them. It holds pointers only and never
// deletes a shape; exchanging it with the pattern twice changes nothing.
class UndoPatternAndShape {
public:
    // A snapshot of the pattern's lists (with their owning flags) and of the
    // notch list of every outline line, in line order; nothing removed yet.
    explicit UndoPatternAndShape(Pattern* pattern);

    // Exchanges the pattern's internal-shape, print-texture and dummy-shape
    // lists (with their owning flags) and each outline line's notches with
    // the stored ones.
    void Exchange();

    bool RemovesAnything() const
    {
        return !removedInternalShapes.empty() || !removedPrintTextures.empty() || !removedDummyShapes.empty();
    }

    Pattern* pattern = nullptr;
    std::vector<Shape2D*> internalShapes;
    bool internalShapesOwned = false;
    std::vector<Shape2D*> removedInternalShapes;
    std::vector<PrintTexture*> printTextures;
    bool printTexturesOwned = false;
    std::vector<PrintTexture*> removedPrintTextures;
    std::vector<DummyShape2D*> dummyShapes;
    bool dummyShapesOwned = false;
    std::vector<DummyShape2D*> removedDummyShapes;
    std::vector<std::vector<NotchPoint>> lineNotches;
};

}  // namespace Tandrel
