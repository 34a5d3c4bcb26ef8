#include "GuiBase/MainFrameBase.h"

#include <array>
#include <utility>

namespace Tandrel {
namespace {

struct FilterCode {
    const char* filter;
    int code;
};

// In the order they are compared; the first match wins. The image filter is
// compared at its place in this order, between the BVH and the DXF filters.
constexpr std::array<FilterCode, 15> kFiltersBeforeImage{{
    {"Motion File (*.mtn)", 2},
    {"Body File (*.dae *.obj *.stl *.avt)", 4},
    {"Environment File (*.dae *.obj *.stl)", 5},
    {"Morph Target File (*.obj *.stl)", 6},
    {"Pose File (*.pos)", 3},
    {"Collada File (*.dae)", 7},
    {"Animation File (*.anm)", 8},
    {"Garment File (*.pac *.zpac *.png)", 0},
    {"PACX File (*.pacx)", 31},
    {"TCO File (*.tco)", 32},
    {"Arrangement Bounding Volume File (*.pan)", 9},
    {"Arrangement Point File (*.arr)", 10},
    {"OBJ File (*.obj)", 12},
    {"STL File (*.stl)", 14},
    {"BVH File (*.bvh)", 17},
}};

constexpr int kImageFileType = 19;

constexpr std::array<FilterCode, 14> kFiltersAfterImage{{
    {"DXF File (*.dxf *.aam *.aama)", 15},
    {"DUZ File (*.amx)", 16},
    {"Maya Cache File (*.mc)", 23},
    {"Point Cache File (*.pc2)", 24},
    {"MDD Cache File (*.mdd)", 25},
    {"Project File (*.RAze)", 27},
    {"Zpac file (*.zpac)", 29},
    {"Pac file with texture (*.pac *.png)", 28},
    {"Pac file (*.pac)", 0},
    {"Avatar Style (*.avt)", 4},
    {"Maya Cache File(2009 and Below) (*.mc)", 21},
    {"Maya Cache File(2010 and Above) (*.mc)", 22},
    {"OBJ Sequence (*.obj)", 20},
    {"PNG File (*.png)", 18},
}};

constexpr std::array<FilterCode, 28> kExtensions{{
    {"mtn", 2},   {"dae", 7},   {"avt", 4},  {"obj", 12},  {"stl", 14}, {"pos", 3},  {"anm", 8},
    {"pac", 0},   {"zpac", 0},  {"pacx", 31}, {"tco", 32}, {"pan", 9},  {"arr", 10}, {"bvh", 17},
    {"dxf", 15},  {"aam", 15},  {"aama", 15}, {"amx", 16}, {"mc", 23},  {"pc2", 24}, {"mdd", 25},
    {"raze", 27}, {"cmp", 36},  {"cmt", 37},  {"mdl", 39}, {"zip", 38}, {"dsn", 40}, {"stp", 45},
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
        return kImageFileType;
    if (const int code = FindCode(kFiltersAfterImage, filter, Qt::CaseInsensitive); code != kFileTypeUnknown)
        return code;
    return kFileTypePickByFilter;
}

int MainFrameBase::FileTypeFromExtension(QString extension)
{
    return FindCode(kExtensions, extension.toLower(), Qt::CaseSensitive);
}

}  // namespace Tandrel
