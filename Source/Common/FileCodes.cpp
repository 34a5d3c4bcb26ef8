#include "Common/FileCodes.h"

namespace Tandrel {
namespace {

using enum StartFolder;

// Every type that has an open or a save dialog, once.
constexpr FileCodeDialogs kDialogs[] = {
    {kFileCodeGarment, "CurrentPacFilePath", Program, "Garment File (*.pac *.zpac *.png)", "CurrentPacFilePath",
     "Garment File (*.pac *.png)"},
    {kFileCodeMotion, "CurrentMotionFilePath", Motion, "Motion File (*.mtn)", "CurrentMotionFilePath",
     "Motion File (*.mtn)"},
    {kFileCodePose, "CurrentPoseFilePath", Pose, "Pose File (*.pos)", "CurrentPoseFilePath", "Pose File (*.pos)"},
    {kFileCodeAvatar, "CurrentAvatarFilePath", Avatar, "Body File (*.dae *.obj *.stl *.avt *.zip)",
     "CurrentAvatarFilePath", "AVT File (*.avt)"},
    {kFileCodeEnvironment, "CurrentEnvironmentFilePath", Program, "Environment File (*.dae *.obj *.stl *.zip)",
     nullptr, nullptr},
    {kFileCodeMorphTarget, "CurrentMorphTargetFilePath", Program, "Morph Target File (*.obj *.stl *.zip)", nullptr,
     nullptr},
    {kFileCodeCollada, "CurrentColladaFilePath", Program, "Collada File (*.dae)", nullptr, nullptr},
    {kFileCodeAnimation, "CurrentAnimationFilePath", Program, "Animation File (*.anm)", "CurrentAnimationFilePath",
     "Animation File (*.anm)"},
    {kFileCodeBoards, "CurrentBoardFilePath", Program, "Arrangement Bounding Volume File (*.pan)",
     "CurrentBoardFilePath", "Arrangement Bounding Volume File (*.pan)"},
    {kFileCodeArrangementPoints, "CurrentPlacementFilePath", Program, "Arrangement Point File (*.arr)",
     "CurrentPlacementFilePath", "Arrangement Point File (*.arr)"},
    {kFileCodeMeasures, "CurrentMeasureFilePath", Program, "Measure File (*.mea)", "CurrentMeasureFilePath",
     "Measure File (*.mea)"},
    {kFileCodeObj, "CurrentOBJFilePath", Program, "OBJ File (*.obj *.zip)", "CurrentOBJFilePath", "OBJ File (*.obj)"},
    {kFileCodeObjGarment, "CurrentOBJFilePath", Program, "OBJ File (*.obj *.zip)", nullptr, nullptr},
    {kFileCodeStl, "CurrentSTLFilePath", Program, "STL File (*.stl)", nullptr, nullptr},
    {kFileCodeDxf, "CurrentDxfFilePath", Program, "DXF File (*.dxf *.aam *.aama)", "CurrentDxfFilePath",
     "DXF File (*.dxf)"},
    {kFileCodeAmx, "CurrentDxfFilePath", Program, "DUZ File (*.amx)", nullptr, nullptr},
    {kFileCodeScreenCapture, nullptr, None, nullptr, "CurrentScreenCaptureFilePath", "PNG File (*.png)"},
    {kFileCodeBackgroundImage, "LastImageFilePath", Program, nullptr, nullptr, nullptr},
    {kFileCodeObjSequence, nullptr, None, nullptr, "CurrentOBJAnimationFilePath", "OBJ File (*.obj)"},
    {kFileCodeMayaCache2009, "CurrentMayaCacheFilePath", Program, "Maya Cache File (*.mc)",
     "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
    {kFileCodeMayaCache2010, "CurrentMayaCacheFilePath", Program, "Maya Cache File (*.mc)",
     "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
    {kFileCodeMayaCache, "CurrentMayaCacheFilePath", Program, "Maya Cache File (*.mc)", nullptr, nullptr},
    {kFileCodePointCache, "CurrentPointCacheFilePath", Program, "Point Cache File (*.pc2)",
     "CurrentPointCacheFilePath", "Point Cache 2 File (*.pc2)"},
    {kFileCodeMayaMaxMdd, "CurrentMddCacheFilePath", Program, "MDD Cache File (*.mdd)", "CurrentMDDFilePath",
     "MDD File (*.mdd)"},
    {kFileCodeLightWaveMdd, "CurrentMddCacheFilePath", Program, "MDD Cache File (*.mdd)", "CurrentMDDFilePath",
     "MDD File (*.mdd)"},
    {kFileCodeProject, "CurrentProjectFilePath", Program, "Project File (*.RAze)", "CurrentProjectFilePath",
     "Project File (*.RAze)"},
    {kFileCodeGarmentWithTexture, nullptr, None, nullptr, "CurrentPacFilePath", "Garment File (*.pac *.png)"},
    {kFileCodeZpac, nullptr, None, nullptr, "CurrentPacFilePath", "Garment File (*.zpac *.png)"},
    {kFileCodeTextureFolder, nullptr, None, nullptr, "CurrentPacFilePath", "Texture Folder"},
    {kFileCodePacx, "CurrentPacxFilePath", Current, "PACX File (*.pacx)", "CurrentPacxFilePath",
     "PACX File (*.pacx)"},
    {kFileCodeTco, "CurrentTCOFilePath", Program, "TCO File (*.tco)", "CurrentTCOFilePath", "TCO File (*.tco)"},
    {kFileCodeCameraProjection, "CurrentCameraProjectionFilePath", Program, "Camera Projection File (*.cmp)",
     "CurrentCameraProjectionFilePath", "Camera Projection File (*.cmp)"},
    {kFileCodeCameraTransformation, "CurrentCameraTransformationFilePath", Program,
     "Camera Transformation File (*.cmt)", "CurrentCameraTransformationFilePath",
     "Camera Transformation File (*.cmt)"},
    {kFileCodeGerber, "CurrentGerberFilePath", Program, "Gerber File (*.zip)", nullptr, nullptr},
    {kFileCodeLectra, "CurrentLectraFilePath", Program, "Lectra File (*.mdl)", nullptr, nullptr},
    {kFileCodeOptitex, "CurrentOptitexFilePath", Program, "Optitex 2D Cad File (*.dsn)", nullptr, nullptr},
    {kFileCodePickByFilter, "LastFilePath", Program, nullptr, "LastFilePath", nullptr},
    {kFileCodeMultiViewCapture, nullptr, None, nullptr, "CurrentScreenCaptureFilePath", "PNG File (*.png)"},
    {kFileCodeFabric, nullptr, None, nullptr, "CurrentFabricFilePath", "Fabric Files (*.zfab)"},
    {kFileCodeStitchGroup, nullptr, None, nullptr, "LastFilePath", nullptr},
};

}  // namespace

const FileCodeDialogs* FindFileCodeDialogs(int type)
{
    for (const FileCodeDialogs& row : kDialogs) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

}  // namespace Tandrel
