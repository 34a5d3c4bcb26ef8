#pragma once

#include <cstdint>

namespace Tandrel {

// The element type code by which code tells the kinds of model objects apart
// without a cast. Each class sets its code in its constructor or
// initialisation; a class that sets none keeps its nearest base's code.
// The values are stored in files and undo records: never renumber them.
enum ElementType : int32_t {
    kElementTypeNone = 0,
    kElementTypePatternEditor = 1,
    kElementTypeSketchEditor = 2,
    kElementTypeTransformer = 3,
    kElementTypeJoint = 4,
    kElementTypeSkinController = 7,
    kElementTypeClothController = 8,
    kElementTypeAnimationController = 10,
    kElementTypeWindController = 11,
    kElementTypeLight = 13,
    kElementTypeCamera = 14,
    kElementTypePattern = 16,
    kElementTypeShape2D = 17,
    kElementTypeSeamLinePair = 20,
    kElementTypeShape = 21,
    kElementTypeMatShape = 22,
    kElementTypeMatMesh = 23,
    kElementTypePrintTexture = 24,
    kElementTypeTextureShape = 25,
    kElementTypeStitchShape2D = 28,
    kElementTypeDummyShape2D = 29,
    kElementTypeFabric = 31,
    kElementTypePin = 32,
    kElementTypeGizmo = 33,
    kElementTypeGrainLine = 34,
    kElementTypeMaterial = 35,
    kElementTypeFaceMaterial = 36,
    kElementTypePan = 37,
    kElementTypeArrangement = 38,
};

}  // namespace Tandrel
