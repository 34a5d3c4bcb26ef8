#pragma once

#include "PatternEditor/Editor/PatternWindowTools.h"

namespace Tandrel {

// Makes the pattern window's tools of this layer for the editor's mode
// switch.
class PatternWindowToolMaker : public PatternWindowTools {
public:
    std::unique_ptr<PatternWindowAction> CreateSubLayerTool(PatternEditor& editor) const override;
    std::unique_ptr<PatternWindowAction> CreateClothVertexTool(int32_t regionKind, int32_t pinMode,
                                                              Camera* camera) const override;
};

}  // namespace Tandrel
