#pragma once

namespace Tandrel {

// The file types of the open, import, save and export commands. The menus,
// the library browser and the window's dialogs pass these numbers, and the
// tests and peers that drive the window rely on them: each name keeps its
// number. Plain enumerators, so that the int-taking dispatch functions take
// them as they are.
enum FileCode : int {
    kFileCodeUnknown = -1,
    kFileCodeGarment = 0,
    kFileCodeMotion = 2,
    kFileCodePose = 3,
    kFileCodeAvatar = 4,
    kFileCodeEnvironment = 5,
    kFileCodeMorphTarget = 6,
    kFileCodeCollada = 7,
    kFileCodeAnimation = 8,
    kFileCodeBoards = 9,
    kFileCodeArrangementPoints = 10,
    kFileCodeMeasures = 11,
    kFileCodeObj = 12,
    kFileCodeObjGarment = 13,
    kFileCodeStl = 14,
    kFileCodeDxf = 15,
    kFileCodeAmx = 16,
    kFileCodeBvh = 17,
    kFileCodeScreenCapture = 18,
    kFileCodeBackgroundImage = 19,
    kFileCodeObjSequence = 20,
    kFileCodeMayaCache2009 = 21,
    kFileCodeMayaCache2010 = 22,
    kFileCodeMayaCache = 23,
    kFileCodePointCache = 24,
    kFileCodeMayaMaxMdd = 25,
    kFileCodeLightWaveMdd = 26,
    kFileCodeProject = 27,
    kFileCodeGarmentWithTexture = 28,
    kFileCodeZpac = 29,
    kFileCodeTextureFolder = 30,
    kFileCodePacx = 31,
    kFileCodeTco = 32,
    kFileCodeCameraProjection = 36,
    kFileCodeCameraTransformation = 37,
    kFileCodeGerber = 38,
    kFileCodeLectra = 39,
    kFileCodeOptitex = 40,
    // The choice is left to the filter the user picks in a multi-filter dialog.
    kFileCodePickByFilter = 41,
    kFileCodeMultiViewCapture = 42,
    kFileCodeFabric = 44,
    kFileCodeStitchPreset = 45,
    kFileCodeStitchGroup = 46,
};

}  // namespace Tandrel
