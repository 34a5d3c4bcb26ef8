#pragma once

#include "PatternEditor/Undo/UnReFunction.h"

namespace Tandrel {

// Base of the avatar-side undo records; they survive the garment reset and
// are dropped together when the avatar is cleared.
class UnReFunctionAvatar : public UnReFunction {
public:
    using UnReFunction::UnReFunction;

    int Print(FILE* file) const override
    {
        UnReFunction::Print(file);
        return std::fprintf(file, "- Avatar\n");
    }
};

}  // namespace Tandrel
