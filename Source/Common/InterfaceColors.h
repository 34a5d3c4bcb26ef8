#pragma once

// The interface colour table that the 2D and 3D drawing code reads: RGB
// triples of floats in [0, 1]. Filled once by Library::InitializeGraphics;
// until then every entry reads as black.
namespace Tandrel {

inline constexpr int kSeamColorCount = 23;

// Entry i of the seam palette is SeamColorPalette[i * 3 .. i * 3 + 2];
// callers pick the entry modulo kSeamColorCount.
extern float SeamColorPalette[kSeamColorCount * 3];

extern float View2DBackgroundColor[3];
extern float PinColor[3];
extern float AttachedPinColor[3];
extern float PatternOutlineColor[3];
extern float InternalShapeColor[3];
extern float HoleColor[3];
extern float HandleColor[3];
extern float RubberBandColor[3];
extern float ToolHoverColor[3];
extern float SelectionColor[3];
extern float HighlightColor[3];
extern float PointColor[3];
extern float SeamLineStateColor[3];
extern float SeamLineFlaggedColor[3];
extern float DummyShapeColor[3];
// Two equal copies each; readers take either.
extern float SketchColorA[3];
extern float SketchColorA2[3];
extern float SketchColorB[3];
extern float SketchColorB2[3];
extern float PrintTextureColor[3];
extern float SketchPreviewColor[3];

// Writes the values of every entry above.
void FillInterfaceColors();

}  // namespace Tandrel
