// The update levels are compared and raised with max: their numbers are
// their order, and each name keeps its number.
#include "PatternEditor/Undo/UpdateLevel.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TEST(UpdateLevelTest, LevelsKeepTheirNumbers)
{
    struct Pin {
        int named;
        int number;
        const char* name;
    };
    const Pin pins[] = {
        {kUpdateNothing, 0, "Nothing"},
        {kUpdatePatternsMoved, 1, "PatternsMoved"},
        {kUpdatePatternsRotated, 2, "PatternsRotated"},
        {kUpdateSubLayers, 3, "SubLayers"},
        {kUpdateRenderShapes, 4, "RenderShapes"},
        {kUpdateOverlays, 5, "Overlays"},
        {kUpdateNewCloth, 6, "NewCloth"},
        {kUpdateNewClothRearranged, 7, "NewClothRearranged"},
    };
    for (const Pin& pin : pins)
        EXPECT_EQ(pin.named, pin.number) << pin.name;
}

}  // namespace
}  // namespace Tandrel
