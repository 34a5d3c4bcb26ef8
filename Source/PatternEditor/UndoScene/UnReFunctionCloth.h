#pragma once

#include "PatternEditor/Undo/UnReFunction.h"

namespace Tandrel {

// Base of the garment records (patterns, shapes, seams, stitches, pins, 3D
// cloth, fabrics, materials, selection); a garment reset drops them.
class UnReFunctionCloth : public UnReFunction {
public:
    using UnReFunction::UnReFunction;

    int Print(FILE* file) const override
    {
        UnReFunction::Print(file);
        return std::fprintf(file, "- Cloth\n");
    }

    // One body for both directions, for records that use it.
    virtual void SwapState(Editor2D* /*editor*/, bool /*undo*/) {}
};

}  // namespace Tandrel
