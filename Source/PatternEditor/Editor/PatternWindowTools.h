#pragma once

#include <cstdint>
#include <memory>

namespace Tandrel {

class Camera;
class PatternEditor;
class PatternWindowAction;

// The 2D window's tools that keep state of their own, as the editor's mode
// switch makes them. The window tools' layer gives the one maker (Instance
// is defined there), so the editor switches to its tools without including
// them.
class PatternWindowTools {
public:
    static PatternWindowTools& Instance();

    PatternWindowTools() = default;
    PatternWindowTools(const PatternWindowTools&) = delete;
    PatternWindowTools& operator=(const PatternWindowTools&) = delete;
    virtual ~PatternWindowTools() = default;

    // The tool that sets, turns and deletes the editor's sub-layers.
    virtual std::unique_ptr<PatternWindowAction> CreateSubLayerTool(PatternEditor& editor) const = 0;
    // The cloth-vertex tool. regionKind: 0 box, 1 lasso; pinMode: 0 select,
    // 1 pin.
    virtual std::unique_ptr<PatternWindowAction> CreateClothVertexTool(int32_t regionKind, int32_t pinMode,
                                                                      Camera* camera) const = 0;
};

}  // namespace Tandrel
