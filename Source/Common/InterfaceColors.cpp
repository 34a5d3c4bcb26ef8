#include "Common/InterfaceColors.h"

#include <cstdint>

namespace Tandrel {

float SeamColorPalette[kSeamColorCount * 3] = {};
float View2DBackgroundColor[3] = {};
float PinColor[3] = {};
float AttachedPinColor[3] = {};
float PatternOutlineColor[3] = {};
float InternalShapeColor[3] = {};
float HoleColor[3] = {};
float HandleColor[3] = {};
float RubberBandColor[3] = {};
float ToolHoverColor[3] = {};
float SelectionColor[3] = {};
float HighlightColor[3] = {};
float PointColor[3] = {};
float SeamLineStateColor[3] = {};
float SeamLineFlaggedColor[3] = {};
float DummyShapeColor[3] = {};
float SketchColorA[3] = {};
float SketchColorA2[3] = {};
float SketchColorB[3] = {};
float SketchColorB2[3] = {};
float PrintTextureColor[3] = {};
float SketchPreviewColor[3] = {};

namespace {

void SetBytes(float* colour, int r, int g, int b)
{
    colour[0] = static_cast<float>(r) / 255.0f;
    colour[1] = static_cast<float>(g) / 255.0f;
    colour[2] = static_cast<float>(b) / 255.0f;
}

void SetFloats(float* colour, float r, float g, float b)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

constexpr uint8_t kSeamPaletteBytes[kSeamColorCount][3] = {
    {184, 38, 71},  {11, 109, 183}, {249, 105, 55}, {22, 170, 82},   {109, 27, 67},  {241, 91, 91},
    {0, 181, 227},  {156, 73, 152}, {159, 73, 76},  {0, 166, 208},   {46, 103, 78},  {45, 122, 255},
    {186, 65, 96},  {255, 70, 217}, {68, 140, 203}, {219, 78, 156},  {246, 58, 8},   {105, 121, 187},
    {154, 107, 49}, {93, 52, 98},   {24, 180, 233}, {111, 96, 110},  {49, 182, 117},
};

}  // namespace

void FillInterfaceColors()
{
    for (int i = 0; i < kSeamColorCount; ++i)
        SetBytes(SeamColorPalette + i * 3, kSeamPaletteBytes[i][0], kSeamPaletteBytes[i][1], kSeamPaletteBytes[i][2]);
    SetBytes(View2DBackgroundColor, 199, 199, 199);
    SetBytes(PinColor, 218, 88, 90);
    SetFloats(AttachedPinColor, 0.5f, 0.0f, 0.0f);
    SetFloats(PatternOutlineColor, 0.2f, 0.2f, 0.2f);
    SetFloats(InternalShapeColor, 0.55f, 0.2f, 0.2f);
    SetFloats(HoleColor, 0.2f, 0.2f, 0.55f);
    SetBytes(HandleColor, 202, 69, 3);
    SetBytes(RubberBandColor, 149, 97, 177);
    SetBytes(ToolHoverColor, 94, 17, 189);
    SetBytes(SelectionColor, 46, 170, 241);
    SetFloats(HighlightColor, 1.0f, 1.0f, 0.0f);
    SetFloats(PointColor, 1.0f, 1.0f, 0.0f);
    SetBytes(SeamLineStateColor, 185, 255, 0);
    SetFloats(SeamLineFlaggedColor, 1.0f, 0.0f, 0.0f);
    SetBytes(DummyShapeColor, 127, 117, 188);
    SetFloats(SketchColorA, 0.0f, 1.0f, 0.0f);
    SetFloats(SketchColorA2, 0.0f, 1.0f, 0.0f);
    SetBytes(SketchColorB, 0, 240, 255);
    SetBytes(SketchColorB2, 0, 240, 255);
    SetFloats(PrintTextureColor, 0.31f, 0.59f, 0.44f);
    SetBytes(SketchPreviewColor, 165, 165, 165);
}

}  // namespace Tandrel
