// Command-line messages: the elements joined with "^", as a start-up or a
// second instance hands them over.
#include "CommandLine.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString message = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (CommandLine::Split(message).join(QLatin1Char('^')) != message)
        std::abort();  // the split lost or added text
    const CommandLineRequest request = CommandLine::Parse(message);
    for (const CommandLineAction& action : request.actions) {
        const bool takesValue = action.option != QLatin1String("-clear") && action.option != QLatin1String("-e");
        if (takesValue == action.value.isEmpty())
            std::abort();  // an action without its value, or a value where none belongs
    }
    // What reaches the renderer and the morph is in range, or refused.
    if (!request.imageRequestRefused
        && (request.imageWidth < 1 || request.imageWidth > CommandLine::kMaxImageSide || request.imageHeight < 1
            || request.imageHeight > CommandLine::kMaxImageSide || !std::isfinite(request.imageAngle)))
        std::abort();
    if (!std::isfinite(request.morphFrameCount) || request.morphFrameCount < 1.0f
        || request.morphFrameCount > static_cast<float>(CommandLine::kMaxFrameCount))
        std::abort();
    QString refusal;
    const std::vector<float> sizes = CommandLine::SizeValues(request.sizePieces, request.heightToNeck, refusal);
    if (sizes.empty() == refusal.isEmpty() && !request.sizePieces.isEmpty())
        std::abort();  // a refusal without its reason, or values with one
    if (!sizes.empty() && sizes.size() != 2 && sizes.size() != 8)
        std::abort();
    return 0;
}
