// Picture files as the texture and print readers open them.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Image.h"

#include <array>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // The name's extension matters for formats without a signature (TGA).
    static const std::array<QString, 6> kNames = {
        QStringLiteral("input.png"), QStringLiteral("input.jpg"), QStringLiteral("input.tif"),
        QStringLiteral("input.bmp"), QStringLiteral("input.tga"), QStringLiteral("input.gif")};
    const QString path =
        environment.WriteInput(kNames[input.TakeByte() % kNames.size()], input.RestData(), input.RestSize());
    Image image;
    image.Load(path);
    return 0;
}
