#include "Common/FileTypes.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace Tandrel {

namespace {

constexpr std::string_view kIconExtensions[] = {
    "anm", "arr", "avs", "avt", "cmp", "cmt", "fab", "zfab", "mea", "mtn", "pac", "pan", "pos", "tco",
    "zpac", "raze", "dae", "obj", "dxf", "mdl", "dsn", "zip", "mc", "pc2", "mdd", "stl", "pacx", "amx"};

constexpr std::string_view kImageExtensions[] = {"bmp", "gif", "jpg", "jpeg", "png", "pbm",
                                            "pgm", "ppm", "tiff", "xbm", "xpm"};

constexpr std::string_view kOwnExtensions[] = {"zpac", "raze", "avt", "pos", "anm", "fab", "zfab", "stp"};

constexpr std::string_view kLoadableExtensions[] = {
    "amx", "aam", "aama", "avt", "arr", "anm", "cmt", "cmp", "dae", "dxf", "obj", "mdd", "mc", "mea",
    "mdl", "zip", "dsn", "mtn", "pc2", "pac", "pos", "pan", "pacx", "stl", "tco", "zpac", "raze", "stp"};

constexpr std::string_view kTextureImageExtensions[] = {
    "jpg", "jpeg", "png", "bmp", "wbmp", "psd", "ico", "tga", "tif", "tiff", "gif", "mng",
    "jng", "dds", "hdr", "koa", "lbm", "iff", "pbm", "pcd", "pcx", "pgm", "ppm", "ras",
    "cut", "xmb", "xpm", "sgi", "g3",  "exr", "j2k", "jp2", "pfm", "pict", "pct"};

constexpr std::string_view kContextMenuExtensions[] = {"avt", "pacx", "pac", "zpac", "dxf", "dae", "obj", "stl"};

bool Contains(std::span<const std::string_view> list, const QString& extension, Qt::CaseSensitivity sensitivity)
{
    return std::any_of(list.begin(), list.end(), [&](std::string_view entry) {
        return extension.compare(QLatin1String(entry.data(), qsizetype(entry.size())), sensitivity) == 0;
    });
}

}  // namespace

QString GetFileTypeIconName(const QString& extension)
{
    const QString shown = Contains(kIconExtensions, extension, Qt::CaseSensitive) ? extension : QStringLiteral("other");
    return QStringLiteral("library_img_file_") + shown + QStringLiteral(".png");
}

bool IsImageFileExtension(const QString& extension)
{
    return Contains(kImageExtensions, extension, Qt::CaseInsensitive);
}

bool IsOwnFileExtension(const QString& extension)
{
    return Contains(kOwnExtensions, extension, Qt::CaseInsensitive);
}

bool IsLoadableFileExtension(const QString& extension)
{
    return Contains(kLoadableExtensions, extension, Qt::CaseInsensitive);
}

bool IsTextureImageExtension(const QString& extension)
{
    return Contains(kTextureImageExtensions, extension, Qt::CaseInsensitive);
}

bool HasFileContextMenu(const QString& extension)
{
    return Contains(kContextMenuExtensions, extension, Qt::CaseInsensitive);
}

}  // namespace Tandrel
