#pragma once

#include <cstdint>

namespace Tandrel {

// The 3D window's interaction mode, kept by the library (GetToolKind3D): the
// mouse tool of the 3D window. Only View3DBase::SetInteractionMode writes
// it; the window's commands, its tools and the cloth's overlay read it. The
// numbers are the ones the window's commands, its peers and the tests pass.
enum InteractionMode : int32_t {
    kInteractionMoveObjects = 0,
    // No tool: the avatar is cut by its own command.
    kInteractionCutAvatar = 1,
    // The measure tools: editing measures, and creating tape, circumference
    // and height measures.
    kInteractionEditMeasure = 2,
    kInteractionTapeMeasure = 3,
    kInteractionCircumferenceMeasure = 4,
    kInteractionHeightMeasure = 5,
    kInteractionEditTexture = 6,
    // Editing the patterns and their seams in 3D: no tool of their own.
    kInteractionEditPatterns = 7,
    kInteractionSegmentSewing = 9,
    kInteractionFreeSewing = 10,
    kInteractionEditSeamLines = 11,
    kInteractionPlacePrintTexture = 12,
    // The cloth vertex tools: box and lasso selection, box and lasso pinning.
    kInteractionBoxSelectVertices = 13,
    kInteractionLassoSelectVertices = 14,
    kInteractionBoxPinVertices = 15,
    kInteractionLassoPinVertices = 16,
};

constexpr bool IsMeasureInteraction(int32_t mode)
{
    return mode >= kInteractionEditMeasure && mode <= kInteractionHeightMeasure;
}

// Segment sewing, free sewing and editing seam lines in 3D.
constexpr bool IsSewingInteraction(int32_t mode)
{
    return mode >= kInteractionSegmentSewing && mode <= kInteractionEditSeamLines;
}

}  // namespace Tandrel
