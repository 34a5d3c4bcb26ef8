#pragma once

namespace Tandrel {

// How much of the 3D cloth an edit invalidates, lowest first. Undo records
// report it and shapes keep the highest pending one as a plain int, which the
// synchronisation raises with max and compares: the order is the meaning,
// and each name keeps its number.
enum UpdateLevel : int {
    kUpdateNothing = 0,
    // Whole patterns moved or turned in 2D: only their arrangement follows.
    kUpdatePatternsMoved = 1,
    kUpdatePatternsRotated = 2,
    // The existing cloth is updated in place.
    kUpdateSubLayers = 3,
    kUpdateRenderShapes = 4,
    kUpdateOverlays = 5,
    // A new cloth is built, then also arranged anew.
    kUpdateNewCloth = 6,
    kUpdateNewClothRearranged = 7,
};

}  // namespace Tandrel
