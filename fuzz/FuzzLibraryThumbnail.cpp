// The pictures of the library browser's tiles: picture files and the
// thumbnails in the common header of the own files, as a browsed folder may
// hold them.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "LibraryBrowser/FinderThumbnail.h"

#include <QPixmap>
#include <array>
#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // The extension picks the loader: a picture or an own file's header.
    static const std::array<QString, 5> kNames = {QStringLiteral("input.jpg"), QStringLiteral("input.bmp"),
                                                  QStringLiteral("input.png"), QStringLiteral("input.zpac"),
                                                  QStringLiteral("input.avt")};
    const QString& name = kNames[input.TakeByte() % kNames.size()];
    const QString path = environment.WriteInput(name, input.RestData(), input.RestSize());
    const QPixmap picture = FinderThumbnail::Load(path);
    // A thumbnail never grows beyond the tile.
    if (!picture.isNull() && (picture.width() > FinderThumbnail::kSide || picture.height() > FinderThumbnail::kSide))
        std::abort();
    return 0;
}
