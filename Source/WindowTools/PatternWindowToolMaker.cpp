/*
 * Supplies the pattern window's tools through the PatternWindowTools interface, building a new
 * action that the caller owns on each request.
 */
#include "WindowTools/PatternWindowToolMaker.h"

#include "WindowTools/PatternWindowEditClothWindowAction.h"
#include "WindowTools/SetSubLayerAction.h"

namespace Tandrel {

// Defining the base's accessor here makes calls through it reach this maker, built once on first
// use.
PatternWindowTools& PatternWindowTools::Instance()
{
    static PatternWindowToolMaker maker;
    return maker;
}

std::unique_ptr<PatternWindowAction> PatternWindowToolMaker::CreateSubLayerTool(PatternEditor& editor) const
{
    return std::make_unique<SetSubLayerAction>(&editor);
}

std::unique_ptr<PatternWindowAction> PatternWindowToolMaker::CreateClothVertexTool(int32_t regionKind, int32_t pinMode,
                                                                                  Camera* camera) const
{
    return std::make_unique<PatternWindowEditClothWindowAction>(regionKind, pinMode, camera);
}

}  // namespace Tandrel
