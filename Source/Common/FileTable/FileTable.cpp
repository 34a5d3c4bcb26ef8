#include "Common/FileTable/FileTable.h"

#include <algorithm>

namespace Tandrel {
namespace {

// Every filter text the window shows, once. The multi-filter lists are
// matched back to their types by these texts, so a list and a row share
// one text rather than two copies that might drift apart.
constexpr char kGarmentFilter[] = "Garment File (*.pac *.zpac *.png)";
constexpr char kGarmentSaveFilter[] = "Garment File (*.pac *.png)";
constexpr char kZpacSaveFilter[] = "Garment File (*.zpac *.png)";
constexpr char kPacFilter[] = "Pac file (*.pac)";
constexpr char kPacWithTextureFilter[] = "Pac file with texture (*.pac *.png)";
constexpr char kZpacFilter[] = "Zpac File (*.zpac)";
constexpr char kMotionFilter[] = "Motion File (*.mtn)";
constexpr char kPoseFilter[] = "Pose File (*.pos)";
// The body dialog also takes zipped models; the open list names only the
// formats it opens directly.
constexpr char kBodyFilter[] = "Body File (*.dae *.obj *.stl *.avt *.zip)";
constexpr char kBodyListFilter[] = "Body File (*.dae *.obj *.stl *.avt)";
constexpr char kAvatarStyleFilter[] = "Avatar Style (*.avt)";
constexpr char kAvtSaveFilter[] = "AVT File (*.avt)";
constexpr char kEnvironmentFilter[] = "Environment File (*.dae *.obj *.stl *.zip)";
constexpr char kEnvironmentListFilter[] = "Environment File (*.dae *.obj *.stl)";
constexpr char kMorphTargetFilter[] = "Morph Target File (*.obj *.stl *.zip)";
constexpr char kMorphTargetListFilter[] = "Morph Target File (*.obj *.stl)";
constexpr char kColladaFilter[] = "Collada File (*.dae)";
constexpr char kAnimationFilter[] = "Animation File (*.anm)";
constexpr char kBoardsFilter[] = "Arrangement Bounding Volume File (*.pan)";
constexpr char kArrangementPointsFilter[] = "Arrangement Point File (*.arr)";
constexpr char kMeasuresFilter[] = "Measure File (*.mea)";
constexpr char kObjOpenFilter[] = "OBJ File (*.obj *.zip)";
constexpr char kObjFilter[] = "OBJ File (*.obj)";
constexpr char kObjSequenceFilter[] = "OBJ Sequence (*.obj)";
constexpr char kStlFilter[] = "STL File (*.stl)";
constexpr char kDxfFilter[] = "DXF File (*.dxf *.aam *.aama)";
constexpr char kDxfSaveFilter[] = "DXF File (*.dxf)";
constexpr char kAmxFilter[] = "DUZ File (*.amx)";
constexpr char kBvhFilter[] = "BVH File (*.bvh)";
constexpr char kPngFilter[] = "PNG File (*.png)";
// "*j2k" lacks its dot as the window has always shown it; the list is
// matched whole, so it stays as it is.
constexpr char kImageFilter[] =
    "Image File (*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng *.jng *.dds *.hdr "
    "*.koa *.lbm *.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm *.sgi *.g3 *.exr *j2k *.jp2 *.pfm "
    "*.pict *.pct)";
constexpr char kMayaCacheFilter[] = "Maya Cache File (*.mc)";
constexpr char kMayaCache2009Filter[] = "Maya Cache File(2009 and Below) (*.mc)";
constexpr char kMayaCache2010Filter[] = "Maya Cache File(2010 and Above) (*.mc)";
constexpr char kPointCacheFilter[] = "Point Cache File (*.pc2)";
constexpr char kPointCacheSaveFilter[] = "Point Cache 2 File (*.pc2)";
constexpr char kMddFilter[] = "MDD Cache File (*.mdd)";
constexpr char kMddSaveFilter[] = "MDD File (*.mdd)";
constexpr char kProjectFilter[] = "Project File (*.RAze)";
// The save list has always spelled these two so; the match ignores case.
constexpr char kProjectSaveListFilter[] = "Project file (*.Raze)";
constexpr char kPacxSaveListFilter[] = "PACX File (*.Pacx)";
constexpr char kTextureFolderFilter[] = "Texture Folder";
constexpr char kPacxFilter[] = "PACX File (*.pacx)";
constexpr char kTcoFilter[] = "TCO File (*.tco)";
constexpr char kCameraProjectionFilter[] = "Camera Projection File (*.cmp)";
constexpr char kCameraTransformationFilter[] = "Camera Transformation File (*.cmt)";
constexpr char kGerberFilter[] = "Gerber File (*.zip)";
constexpr char kLectraFilter[] = "Lectra File (*.mdl)";
constexpr char kOptitexFilter[] = "Optitex 2D Cad File (*.dsn)";
constexpr char kFabricFilter[] = "Fabric Files (*.zfab)";
constexpr char kStitchGroupFilter[] = "GSTP File (*.gstp)";

// The settings keys of the remembered folders shared by several types.
constexpr char kPacFolder[] = "CurrentPacFilePath";
constexpr char kObjFolder[] = "CurrentOBJFilePath";
constexpr char kDxfFolder[] = "CurrentDxfFilePath";
constexpr char kMayaCacheFolder[] = "CurrentMayaCacheFilePath";
constexpr char kMddOpenFolder[] = "CurrentMddCacheFilePath";
constexpr char kMddSaveFolder[] = "CurrentMDDFilePath";
constexpr char kScreenCaptureFolder[] = "CurrentScreenCaptureFilePath";
constexpr char kLastFolder[] = "LastFilePath";

constexpr unsigned kReplacesGarment = kAsksToSaveBeforeDialog | kAsksToSaveByPath;

// clang-format off
constexpr FileType kTypeRows[] = {
    {kFileCodeGarment, {"pac", "zpac"}, {kGarmentFilter, kPacFilter},
     {kPacFolder, kGarmentFilter}, StartFolder::Program, {kPacFolder, kGarmentSaveFilter},
     DockTitle::Pattern, kReplacesGarment,
     &FileActions::OpenGarment, &FileActions::SaveGarment},

    {kFileCodeMotion, {"mtn"}, {kMotionFilter},
     {"CurrentMotionFilePath", kMotionFilter}, StartFolder::Motion, {"CurrentMotionFilePath", kMotionFilter},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenMotion, &FileActions::SaveMotion},

    {kFileCodePose, {"pos"}, {kPoseFilter},
     {"CurrentPoseFilePath", kPoseFilter}, StartFolder::Pose, {"CurrentPoseFilePath", kPoseFilter},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenPose, &FileActions::SavePose},

    {kFileCodeAvatar, {"avt"}, {kBodyListFilter, kAvatarStyleFilter},
     {"CurrentAvatarFilePath", kBodyFilter}, StartFolder::Avatar, {"CurrentAvatarFilePath", kAvtSaveFilter},
     DockTitle::Avatar, kNeedsNothing,
     &FileActions::OpenAvatar, &FileActions::SaveAvatarStyle},

    {kFileCodeEnvironment, {}, {kEnvironmentListFilter},
     {"CurrentEnvironmentFilePath", kEnvironmentFilter}, StartFolder::Program, {},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenEnvironment, nullptr},

    {kFileCodeMorphTarget, {}, {kMorphTargetListFilter},
     {"CurrentMorphTargetFilePath", kMorphTargetFilter}, StartFolder::Program, {},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenMorphTarget, nullptr},

    {kFileCodeCollada, {"dae"}, {kColladaFilter},
     {"CurrentColladaFilePath", kColladaFilter}, StartFolder::Program, {},
     DockTitle::Avatar, kNeedsNothing,
     &FileActions::OpenModel, nullptr},

    {kFileCodeAnimation, {"anm"}, {kAnimationFilter},
     {"CurrentAnimationFilePath", kAnimationFilter}, StartFolder::Program, {"CurrentAnimationFilePath", kAnimationFilter},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenAnimation, &FileActions::SaveAnimation},

    {kFileCodeBoards, {"pan"}, {kBoardsFilter},
     {"CurrentBoardFilePath", kBoardsFilter}, StartFolder::Program, {"CurrentBoardFilePath", kBoardsFilter},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenBoards, &FileActions::SaveBoards},

    {kFileCodeArrangementPoints, {"arr"}, {kArrangementPointsFilter},
     {"CurrentPlacementFilePath", kArrangementPointsFilter}, StartFolder::Program,
     {"CurrentPlacementFilePath", kArrangementPointsFilter},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenArrangementPoints, &FileActions::SaveArrangementPoints},

    {kFileCodeMeasures, {"mea"}, {},
     {"CurrentMeasureFilePath", kMeasuresFilter}, StartFolder::Program, {"CurrentMeasureFilePath", kMeasuresFilter},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenMeasures, &FileActions::SaveMeasures},

    {kFileCodeObj, {"obj"}, {kObjFilter},
     {kObjFolder, kObjOpenFilter}, StartFolder::Program, {kObjFolder, kObjFilter},
     DockTitle::Avatar, kNeedsNothing,
     &FileActions::OpenModel, &FileActions::ExportObj},

    {kFileCodeObjGarment, {}, {},
     {kObjFolder, kObjOpenFilter}, StartFolder::Program, {},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenObjGarment, nullptr},

    {kFileCodeStl, {"stl"}, {kStlFilter},
     {"CurrentSTLFilePath", kStlFilter}, StartFolder::Program, {},
     DockTitle::Avatar, kNeedsNothing,
     &FileActions::OpenStl, nullptr},

    {kFileCodeDxf, {"dxf", "aam", "aama"}, {kDxfFilter},
     {kDxfFolder, kDxfFilter}, StartFolder::Program, {kDxfFolder, kDxfSaveFilter},
     DockTitle::Pattern, kReplacesGarment,
     &FileActions::OpenPatternExchange, &FileActions::ExportDxf},

    {kFileCodeAmx, {"amx"}, {kAmxFilter},
     {kDxfFolder, kAmxFilter}, StartFolder::Program, {},
     DockTitle::Pattern, kNeedsNothing,
     &FileActions::OpenPatternExchange, nullptr},

    // BVH captures are read only as the motion a project names: no dialog
    // or path opens one.
    {kFileCodeBvh, {"bvh"}, {kBvhFilter},
     {}, StartFolder::None, {},
     DockTitle::None, kNotOpenedByPath},

    {kFileCodeScreenCapture, {}, {kPngFilter},
     {}, StartFolder::None, {kScreenCaptureFolder, kPngFilter},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::SaveScreenCapture},

    {kFileCodeBackgroundImage, {}, {kImageFilter},
     {"LastImageFilePath", kImageFilter}, StartFolder::Program, {},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenBackgroundImage, nullptr},

    {kFileCodeObjSequence, {}, {kObjSequenceFilter},
     {}, StartFolder::None, {"CurrentOBJAnimationFilePath", kObjFilter},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::ExportClothAnimation},

    {kFileCodeMayaCache2009, {}, {kMayaCache2009Filter},
     {kMayaCacheFolder, kMayaCacheFilter}, StartFolder::Program, {kMayaCacheFolder, kMayaCacheFilter},
     DockTitle::None, kNeedsAvatar,
     nullptr, &FileActions::ExportClothAnimation},

    {kFileCodeMayaCache2010, {}, {kMayaCache2010Filter},
     {kMayaCacheFolder, kMayaCacheFilter}, StartFolder::Program, {kMayaCacheFolder, kMayaCacheFilter},
     DockTitle::None, kNeedsAvatar,
     nullptr, &FileActions::ExportClothAnimation},

    {kFileCodeMayaCache, {"mc"}, {kMayaCacheFilter},
     {kMayaCacheFolder, kMayaCacheFilter}, StartFolder::Program, {},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenVertexCache, nullptr},

    {kFileCodePointCache, {"pc2"}, {kPointCacheFilter},
     {"CurrentPointCacheFilePath", kPointCacheFilter}, StartFolder::Program,
     {"CurrentPointCacheFilePath", kPointCacheSaveFilter},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenVertexCache, &FileActions::ExportClothAnimation},

    {kFileCodeMayaMaxMdd, {"mdd"}, {kMddFilter},
     {kMddOpenFolder, kMddFilter}, StartFolder::Program, {kMddSaveFolder, kMddSaveFilter},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenVertexCache, &FileActions::ExportClothAnimation},

    {kFileCodeLightWaveMdd, {}, {},
     {kMddOpenFolder, kMddFilter}, StartFolder::Program, {kMddSaveFolder, kMddSaveFilter},
     DockTitle::None, kNeedsAvatar,
     &FileActions::OpenVertexCache, &FileActions::ExportClothAnimation},

    {kFileCodeProject, {"raze"}, {kProjectFilter},
     {"CurrentProjectFilePath", kProjectFilter}, StartFolder::Program, {"CurrentProjectFilePath", kProjectFilter},
     DockTitle::Both, kAsksToSaveByPath,
     &FileActions::OpenProject, &FileActions::SaveProject},

    {kFileCodeGarmentWithTexture, {}, {kPacWithTextureFilter},
     {}, StartFolder::None, {kPacFolder, kGarmentSaveFilter},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::SaveGarment},

    {kFileCodeZpac, {}, {kZpacFilter},
     {}, StartFolder::None, {kPacFolder, kZpacSaveFilter},
     DockTitle::Pattern, kNeedsNothing,
     nullptr, &FileActions::SaveGarment},

    {kFileCodeTextureFolder, {}, {},
     {}, StartFolder::None, {kPacFolder, kTextureFolderFilter},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::SaveTextureFolder},

    {kFileCodePacx, {"pacx"}, {kPacxFilter},
     {"CurrentPacxFilePath", kPacxFilter}, StartFolder::Current, {"CurrentPacxFilePath", kPacxFilter},
     DockTitle::None, kReplacesGarment,
     &FileActions::OpenPacx, &FileActions::SavePacx},

    // TCO, Gerber, Lectra and Optitex files have a dialog but no reader or
    // writer yet: they load nothing and their saves are refused.
    {kFileCodeTco, {"tco"}, {kTcoFilter},
     {"CurrentTCOFilePath", kTcoFilter}, StartFolder::Program, {"CurrentTCOFilePath", kTcoFilter},
     DockTitle::None, kNeedsNothing},

    {kFileCodeCameraProjection, {"cmp"}, {},
     {"CurrentCameraProjectionFilePath", kCameraProjectionFilter}, StartFolder::Program,
     {"CurrentCameraProjectionFilePath", kCameraProjectionFilter},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenCamera, &FileActions::SaveCamera},

    {kFileCodeCameraTransformation, {"cmt"}, {},
     {"CurrentCameraTransformationFilePath", kCameraTransformationFilter}, StartFolder::Program,
     {"CurrentCameraTransformationFilePath", kCameraTransformationFilter},
     DockTitle::None, kNeedsNothing,
     &FileActions::OpenCamera, &FileActions::SaveCamera},

    {kFileCodeGerber, {"zip"}, {},
     {"CurrentGerberFilePath", kGerberFilter}, StartFolder::Program, {},
     DockTitle::Pattern, kAsksToSaveBeforeDialog},

    {kFileCodeLectra, {"mdl"}, {},
     {"CurrentLectraFilePath", kLectraFilter}, StartFolder::Program, {},
     DockTitle::Pattern, kAsksToSaveBeforeDialog},

    {kFileCodeOptitex, {"dsn"}, {},
     {"CurrentOptitexFilePath", kOptitexFilter}, StartFolder::Program, {},
     DockTitle::Pattern, kAsksToSaveBeforeDialog},

    // The dispatchers turn this code into the one of the filter picked.
    {kFileCodePickByFilter, {}, {},
     {kLastFolder, nullptr}, StartFolder::Program, {kLastFolder, nullptr},
     DockTitle::None, kNeedsNothing},

    {kFileCodeMultiViewCapture, {}, {},
     {}, StartFolder::None, {kScreenCaptureFolder, kPngFilter},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::SaveMultiViewCapture},

    {kFileCodeFabric, {}, {},
     {}, StartFolder::None, {"CurrentFabricFilePath", kFabricFilter},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::SaveFabric},

    {kFileCodeStitchPreset, {"stp"}, {},
     {}, StartFolder::None, {},
     DockTitle::None, kNeedsNothing},

    {kFileCodeStitchGroup, {}, {},
     {}, StartFolder::None, {kLastFolder, nullptr},
     DockTitle::None, kNeedsNothing,
     nullptr, &FileActions::SaveStitchGroup},
};

// The menus' lists, in the order the dialogs show them.
constexpr const char* kOpenList[] = {kGarmentFilter, kProjectFilter, kPacxFilter, kTcoFilter,
                                     kBodyListFilter, kPoseFilter, kMotionFilter, kAnimationFilter};
constexpr const char* kImportList[] = {kDxfFilter, kColladaFilter, kObjFilter, kMorphTargetListFilter,
                                       kEnvironmentListFilter, kStlFilter, kAmxFilter, kMayaCacheFilter,
                                       kPointCacheFilter, kMddFilter};
constexpr const char* kSaveList[] = {kZpacFilter, kPacWithTextureFilter, kPacFilter, kProjectSaveListFilter,
                                     kPacxSaveListFilter, kTcoFilter, kAvatarStyleFilter, kPoseFilter,
                                     kMotionFilter, kAnimationFilter};
constexpr const char* kExportList[] = {kDxfFilter, kObjFilter, kObjSequenceFilter, kMayaCache2009Filter,
                                       kMayaCache2010Filter, kPointCacheFilter, kMddFilter};
constexpr const char* kStitchGroupList[] = {kStitchGroupFilter};
// clang-format on

constexpr bool CodesAscend()
{
    for (size_t i = 1; i < std::size(kTypeRows); ++i) {
        if (kTypeRows[i - 1].code >= kTypeRows[i].code)
            return false;
    }
    return true;
}
static_assert(CodesAscend(), "one row a type, in the order of their codes");

bool IsSameFilterText(const QString& text, const char* entry, Qt::CaseSensitivity sensitivity)
{
    return entry != nullptr && text.compare(QLatin1String(entry), sensitivity) == 0;
}

QString JoinFilterList(std::span<const char* const> filters)
{
    QString text;
    for (const char* filter : filters)
        text += QLatin1String(filter) + QLatin1String(";;");
    return text;
}

}  // namespace

std::span<const FileType> FileTypes()
{
    return kTypeRows;
}

const FileType* FindFileType(FileCode code)
{
    const auto* row = std::find_if(std::begin(kTypeRows), std::end(kTypeRows),
                                   [code](const FileType& type) { return type.code == code; });
    return row == std::end(kTypeRows) ? nullptr : row;
}

FileCode FileCodeFromFilter(const QString& filter)
{
    for (const FileType& type : kTypeRows) {
        for (const char* text : type.listFilters) {
            if (IsSameFilterText(filter, text, Qt::CaseInsensitive))
                return type.code;
        }
    }
    return kFileCodePickByFilter;
}

FileCode FileCodeFromExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    for (const FileType& type : kTypeRows) {
        for (const char* text : type.extensions) {
            if (IsSameFilterText(lower, text, Qt::CaseSensitive))
                return type.code;
        }
    }
    return kFileCodeUnknown;
}

QString FileFilterListText(FileFilterList list)
{
    switch (list) {
    case FileFilterList::Open: return JoinFilterList(kOpenList);
    case FileFilterList::Import: return JoinFilterList(kImportList);
    case FileFilterList::Save: return JoinFilterList(kSaveList);
    case FileFilterList::Export: return JoinFilterList(kExportList);
    case FileFilterList::StitchGroup: return JoinFilterList(kStitchGroupList);
    }
    return QString();
}

QString ImageFilter()
{
    return QLatin1String(kImageFilter);
}

}  // namespace Tandrel
