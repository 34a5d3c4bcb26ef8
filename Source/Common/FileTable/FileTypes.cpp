#include "Common/FileTable/FileTypes.h"

#include "Common/FileTable/FileTable.h"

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

constexpr std::string_view kTextureImageExtensions[] = {
    "jpg", "jpeg", "png", "bmp", "wbmp", "psd", "ico", "tga", "tif", "tiff", "gif", "mng",
    "jng", "dds", "hdr", "koa", "lbm", "iff", "pbm", "pcd", "pcx", "pgm", "ppm", "ras",
    "cut", "xmb", "xpm", "sgi", "g3",  "exr", "j2k", "jp2", "pfm", "pict", "pct"};

// The kinds "Add to Workplace" offers, with the type the window adds each
// as: every model comes in as an avatar.
struct WorkplaceKind {
    std::string_view extension;
    FileCode code;
};
constexpr WorkplaceKind kWorkplaceKinds[] = {
    {"avt", kFileCodeAvatar}, {"pacx", kFileCodePacx}, {"pac", kFileCodeGarment}, {"zpac", kFileCodeGarment},
    {"dxf", kFileCodeDxf},    {"dae", kFileCodeAvatar}, {"obj", kFileCodeAvatar},   {"stl", kFileCodeAvatar},
};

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
    // Opening by path goes by the type table, so a file offered here always
    // reaches a type the window's open handles.
    const FileType* type = FindFileType(FileCodeFromExtension(extension));
    return type != nullptr && (type->needs & kNotOpenedByPath) == 0;
}

bool IsTextureImageExtension(const QString& extension)
{
    return Contains(kTextureImageExtensions, extension, Qt::CaseInsensitive);
}

bool HasFileContextMenu(const QString& extension)
{
    return WorkplaceFileCode(extension) != kFileCodeUnknown;
}

FileCode WorkplaceFileCode(const QString& extension)
{
    for (const WorkplaceKind& kind : kWorkplaceKinds) {
        if (Contains({&kind.extension, 1}, extension, Qt::CaseInsensitive))
            return kind.code;
    }
    return kFileCodeUnknown;
}

}  // namespace Tandrel
