// Picture files, through the one decoder every texture and print reader uses.
#include "Common/PictureDecoder.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <FreeImage.h>
#include <array>
#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // The name's extension tells formats without a signature (TGA).
    static const std::array<QString, 6> kNames = {
        QStringLiteral("input.png"), QStringLiteral("input.jpg"), QStringLiteral("input.tif"),
        QStringLiteral("input.bmp"), QStringLiteral("input.tga"), QStringLiteral("input.gif")};
    const QString& name = kNames[input.TakeByte() % kNames.size()];
    const PictureDecoder::Result result =
        PictureDecoder::Decode(input.Rest(), PictureDecoder::Detection::ContentThenName, name);
    if (result) {
        // The pipeline takes 24- or 32-bit bitmaps within the size limits only.
        const unsigned bits = FreeImage_GetBPP(result.bitmap.get());
        const int64_t width = FreeImage_GetWidth(result.bitmap.get());
        const int64_t height = FreeImage_GetHeight(result.bitmap.get());
        if ((bits != 24 && bits != 32) || FreeImage_GetImageType(result.bitmap.get()) != FIT_BITMAP ||
            width > PictureDecoder::kMaxSide || height > PictureDecoder::kMaxSide ||
            width * height > PictureDecoder::kMaxPixels)
            std::abort();
    }
    return 0;
}
