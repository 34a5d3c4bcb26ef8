/*
 * Holds one constant table that ties a file type number to two groups of dialog strings, and a
 * lookup that returns the row for a number. A row carries the number, then a path string, a start
 * folder and a filter for one direction, then a path string and a filter for the other; a
 * direction the type lacks is null, with StartFolder::None where the first path string is null.
 * The table is built at compile time and nothing writes to it, so lookups share no changing state
 * and need no set-up call. A new type with a dialog needs a row here as well as its number in the
 * enum.
 */
#include "Common/FileCodes.h"

namespace Tandrel {
namespace {

// Every type that has an open or a save dialog, once.
constexpr FileCodeDialogs kDialogs[] = {
    {kFileCodeGarment, "CurrentPacFilePath", StartFolder::Program, "Garment File (*.pac *.zpac *.png)",
     "CurrentPacFilePath", "Garment File (*.pac *.png)"},
    {kFileCodeMotion, "CurrentMotionFilePath", StartFolder::Motion, "Motion File (*.mtn)", "CurrentMotionFilePath",
     "Motion File (*.mtn)"},
    {kFileCodePose, "CurrentPoseFilePath", StartFolder::Pose, "Pose File (*.pos)", "CurrentPoseFilePath",
     "Pose File (*.pos)"},
    {kFileCodeAvatar, "CurrentAvatarFilePath", StartFolder::Avatar, "Body File (*.dae *.obj *.stl *.avt *.zip)",
     "CurrentAvatarFilePath", "AVT File (*.avt)"},
    {kFileCodeEnvironment, "CurrentEnvironmentFilePath", StartFolder::Program,
     "Environment File (*.dae *.obj *.stl *.zip)", nullptr, nullptr},
    {kFileCodeMorphTarget, "CurrentMorphTargetFilePath", StartFolder::Program, "Morph Target File (*.obj *.stl *.zip)",
     nullptr, nullptr},
    {kFileCodeCollada, "CurrentColladaFilePath", StartFolder::Program, "Collada File (*.dae)", nullptr, nullptr},
    {kFileCodeAnimation, "CurrentAnimationFilePath", StartFolder::Program, "Animation File (*.anm)",
     "CurrentAnimationFilePath", "Animation File (*.anm)"},
    {kFileCodeBoards, "CurrentBoardFilePath", StartFolder::Program, "Arrangement Bounding Volume File (*.pan)",
     "CurrentBoardFilePath", "Arrangement Bounding Volume File (*.pan)"},
    {kFileCodeArrangementPoints, "CurrentPlacementFilePath", StartFolder::Program, "Arrangement Point File (*.arr)",
     "CurrentPlacementFilePath", "Arrangement Point File (*.arr)"},
    {kFileCodeMeasures, "CurrentMeasureFilePath", StartFolder::Program, "Measure File (*.mea)",
     "CurrentMeasureFilePath", "Measure File (*.mea)"},
    {kFileCodeObj, "CurrentOBJFilePath", StartFolder::Program, "OBJ File (*.obj *.zip)", "CurrentOBJFilePath",
     "OBJ File (*.obj)"},
    {kFileCodeObjGarment, "CurrentOBJFilePath", StartFolder::Program, "OBJ File (*.obj *.zip)", nullptr, nullptr},
    {kFileCodeStl, "CurrentSTLFilePath", StartFolder::Program, "STL File (*.stl)", nullptr, nullptr},
    {kFileCodeDxf, "CurrentDxfFilePath", StartFolder::Program, "DXF File (*.dxf *.aam *.aama)", "CurrentDxfFilePath",
     "DXF File (*.dxf)"},
    {kFileCodeAmx, "CurrentDxfFilePath", StartFolder::Program, "DUZ File (*.amx)", nullptr, nullptr},
    {kFileCodeScreenCapture, nullptr, StartFolder::None, nullptr, "CurrentScreenCaptureFilePath", "PNG File (*.png)"},
    {kFileCodeBackgroundImage, "LastImageFilePath", StartFolder::Program, nullptr, nullptr, nullptr},
    {kFileCodeObjSequence, nullptr, StartFolder::None, nullptr, "CurrentOBJAnimationFilePath", "OBJ File (*.obj)"},
    {kFileCodeMayaCache2009, "CurrentMayaCacheFilePath", StartFolder::Program, "Maya Cache File (*.mc)",
     "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
    {kFileCodeMayaCache2010, "CurrentMayaCacheFilePath", StartFolder::Program, "Maya Cache File (*.mc)",
     "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
    {kFileCodeMayaCache, "CurrentMayaCacheFilePath", StartFolder::Program, "Maya Cache File (*.mc)", nullptr, nullptr},
    {kFileCodePointCache, "CurrentPointCacheFilePath", StartFolder::Program, "Point Cache File (*.pc2)",
     "CurrentPointCacheFilePath", "Point Cache 2 File (*.pc2)"},
    {kFileCodeMayaMaxMdd, "CurrentMddCacheFilePath", StartFolder::Program, "MDD Cache File (*.mdd)",
     "CurrentMDDFilePath", "MDD File (*.mdd)"},
    {kFileCodeLightWaveMdd, "CurrentMddCacheFilePath", StartFolder::Program, "MDD Cache File (*.mdd)",
     "CurrentMDDFilePath", "MDD File (*.mdd)"},
    {kFileCodeProject, "CurrentProjectFilePath", StartFolder::Program, "Project File (*.RAze)",
     "CurrentProjectFilePath", "Project File (*.RAze)"},
    {kFileCodeGarmentWithTexture, nullptr, StartFolder::None, nullptr, "CurrentPacFilePath",
     "Garment File (*.pac *.png)"},
    {kFileCodeZpac, nullptr, StartFolder::None, nullptr, "CurrentPacFilePath", "Garment File (*.zpac *.png)"},
    {kFileCodeTextureFolder, nullptr, StartFolder::None, nullptr, "CurrentPacFilePath", "Texture Folder"},
    {kFileCodePacx, "CurrentPacxFilePath", StartFolder::Current, "PACX File (*.pacx)", "CurrentPacxFilePath",
     "PACX File (*.pacx)"},
    {kFileCodeTco, "CurrentTCOFilePath", StartFolder::Program, "TCO File (*.tco)", "CurrentTCOFilePath",
     "TCO File (*.tco)"},
    {kFileCodeCameraProjection, "CurrentCameraProjectionFilePath", StartFolder::Program,
     "Camera Projection File (*.cmp)", "CurrentCameraProjectionFilePath", "Camera Projection File (*.cmp)"},
    {kFileCodeCameraTransformation, "CurrentCameraTransformationFilePath", StartFolder::Program,
     "Camera Transformation File (*.cmt)", "CurrentCameraTransformationFilePath", "Camera Transformation File (*.cmt)"},
    {kFileCodeGerber, "CurrentGerberFilePath", StartFolder::Program, "Gerber File (*.zip)", nullptr, nullptr},
    {kFileCodeLectra, "CurrentLectraFilePath", StartFolder::Program, "Lectra File (*.mdl)", nullptr, nullptr},
    {kFileCodeOptitex, "CurrentOptitexFilePath", StartFolder::Program, "Optitex 2D Cad File (*.dsn)", nullptr, nullptr},
    {kFileCodePickByFilter, "LastFilePath", StartFolder::Program, nullptr, "LastFilePath", nullptr},
    {kFileCodeMultiViewCapture, nullptr, StartFolder::None, nullptr, "CurrentScreenCaptureFilePath",
     "PNG File (*.png)"},
    {kFileCodeFabric, nullptr, StartFolder::None, nullptr, "CurrentFabricFilePath", "Fabric Files (*.zfab)"},
    {kFileCodeStitchGroup, nullptr, StartFolder::None, nullptr, "LastFilePath", nullptr},
};

}  // namespace

// Gives the row whose type equals the number, or null when there is none: kFileCodeUnknown (-1),
// kFileCodeBvh (17) and kFileCodeStitchPreset (45) have no row, nor do unassigned numbers such as
// 1 or 43. A caller must test for null first, and then test the strings it wants, since a found
// row may still lack them: the row of kFileCodePickByFilter has both path strings but two null
// filters. The pointer refers to static storage, stays valid for the whole run and must not be
// freed.
const FileCodeDialogs* FindFileCodeDialogs(int type)
{
    // The table is searched rather than indexed because the numbers have gaps and a row's position
    // is not its number: kFileCodeScreenCapture is 18, yet its row stands at index 16. Rows may
    // therefore be reordered freely.
    for (const FileCodeDialogs& row : kDialogs) {
        // The number is the sole key, and the first match wins, so a second row with the same
        // number would never be reached. The path strings could not serve as a key:
        // CurrentPacFilePath stands in the rows of types 0, 28, 29 and 30.
        if (row.type == type)
            return &row;
    }
    // An unlisted number is an ordinary outcome here, not an error, so nothing is logged or
    // asserted.
    return nullptr;
}

}  // namespace Tandrel
