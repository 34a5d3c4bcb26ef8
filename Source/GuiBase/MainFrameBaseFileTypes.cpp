#include "GuiBase/MainFrameBase.h"

#include "Common/FileCodes.h"

#include <array>
#include <utility>

namespace Tandrel {
namespace {

struct FilterCode {
    const char* filter;
    FileCode code;
};

// In the order they are compared; the first match wins. The image filter is
// compared at its place in this order, between the BVH and the DXF filters.
constexpr std::array<FilterCode, 15> kFiltersBeforeImage{{
    {"Motion File (*.mtn)", kFileCodeMotion},
    {"Body File (*.dae *.obj *.stl *.avt)", kFileCodeAvatar},
    {"Environment File (*.dae *.obj *.stl)", kFileCodeEnvironment},
    {"Morph Target File (*.obj *.stl)", kFileCodeMorphTarget},
    {"Pose File (*.pos)", kFileCodePose},
    {"Collada File (*.dae)", kFileCodeCollada},
    {"Animation File (*.anm)", kFileCodeAnimation},
    {"Garment File (*.pac *.zpac *.png)", kFileCodeGarment},
    {"PACX File (*.pacx)", kFileCodePacx},
    {"TCO File (*.tco)", kFileCodeTco},
    {"Arrangement Bounding Volume File (*.pan)", kFileCodeBoards},
    {"Arrangement Point File (*.arr)", kFileCodeArrangementPoints},
    {"OBJ File (*.obj)", kFileCodeObj},
    {"STL File (*.stl)", kFileCodeStl},
    {"BVH File (*.bvh)", kFileCodeBvh},
}};

constexpr std::array<FilterCode, 14> kFiltersAfterImage{{
    {"DXF File (*.dxf *.aam *.aama)", kFileCodeDxf},
    {"DUZ File (*.amx)", kFileCodeAmx},
    {"Maya Cache File (*.mc)", kFileCodeMayaCache},
    {"Point Cache File (*.pc2)", kFileCodePointCache},
    {"MDD Cache File (*.mdd)", kFileCodeMayaMaxMdd},
    {"Project File (*.RAze)", kFileCodeProject},
    {"Zpac file (*.zpac)", kFileCodeZpac},
    {"Pac file with texture (*.pac *.png)", kFileCodeGarmentWithTexture},
    {"Pac file (*.pac)", kFileCodeGarment},
    {"Avatar Style (*.avt)", kFileCodeAvatar},
    {"Maya Cache File(2009 and Below) (*.mc)", kFileCodeMayaCache2009},
    {"Maya Cache File(2010 and Above) (*.mc)", kFileCodeMayaCache2010},
    {"OBJ Sequence (*.obj)", kFileCodeObjSequence},
    {"PNG File (*.png)", kFileCodeScreenCapture},
}};

constexpr std::array<FilterCode, 28> kExtensions{{
    {"mtn", kFileCodeMotion}, {"dae", kFileCodeCollada}, {"avt", kFileCodeAvatar}, {"obj", kFileCodeObj},
    {"stl", kFileCodeStl}, {"pos", kFileCodePose}, {"anm", kFileCodeAnimation}, {"pac", kFileCodeGarment},
    {"zpac", kFileCodeGarment}, {"pacx", kFileCodePacx}, {"tco", kFileCodeTco}, {"pan", kFileCodeBoards},
    {"arr", kFileCodeArrangementPoints}, {"bvh", kFileCodeBvh}, {"dxf", kFileCodeDxf}, {"aam", kFileCodeDxf},
    {"aama", kFileCodeDxf}, {"amx", kFileCodeAmx}, {"mc", kFileCodeMayaCache}, {"pc2", kFileCodePointCache},
    {"mdd", kFileCodeMayaMaxMdd}, {"raze", kFileCodeProject}, {"cmp", kFileCodeCameraProjection},
    {"cmt", kFileCodeCameraTransformation}, {"mdl", kFileCodeLectra}, {"zip", kFileCodeGerber},
    {"dsn", kFileCodeOptitex}, {"stp", kFileCodeStitchPreset},
}};

template <size_t N>
int FindCode(const std::array<FilterCode, N>& table, const QString& text, Qt::CaseSensitivity sensitivity)
{
    for (const FilterCode& entry : table) {
        if (text.compare(QLatin1String(entry.filter), sensitivity) == 0)
            return entry.code;
    }
    return MainFrameBase::kFileTypeUnknown;
}

}  // namespace

QString MainFrameBase::ImageFileFilter()
{
    // The text is compared whole with the filter a dialog hands back, so it
    // stays exactly as it is shown, "*j2k" without its dot included.
    return QStringLiteral(
        "Image File (*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng *.jng *.dds *.hdr "
        "*.koa *.lbm *.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm *.sgi *.g3 *.exr *j2k *.jp2 *.pfm "
        "*.pict *.pct)");
}

int MainFrameBase::FileTypeFromFilter(QString filter)
{
    if (const int code = FindCode(kFiltersBeforeImage, filter, Qt::CaseInsensitive); code != kFileTypeUnknown)
        return code;
    if (filter.compare(ImageFileFilter(), Qt::CaseInsensitive) == 0)
        return kFileCodeBackgroundImage;
    if (const int code = FindCode(kFiltersAfterImage, filter, Qt::CaseInsensitive); code != kFileTypeUnknown)
        return code;
    return kFileCodePickByFilter;
}

int MainFrameBase::FileTypeFromExtension(QString extension)
{
    return FindCode(kExtensions, extension.toLower(), Qt::CaseSensitive);
}

}  // namespace Tandrel
