/*
 * Turns a message of elements joined by "^" into a CommandLineRequest. Parse walks the elements
 * and looks each one up in a fixed option table, whose kind decides whether the option queues an
 * action, fills a field or sets a flag. Bad input does not stop the scan: it is noted in the
 * request's errors or unknown options, and a bad picture option also marks the picture request as
 * refused. Avatar sizes are only cut into pieces here; SizeValues turns those into numbers in a
 * separate call.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Now and NowWithValue go into the request's action list in message order, the latter with the
// next element. Value fills a request field from the next element, so a repeated path option keeps
// its last value. Flag takes no value.
enum class Kind { Now, NowWithValue, Value, Flag };

struct OptionRow {
    const char* name;
    Kind kind;
};

// Compared in this order, exactly and case-sensitively.
constexpr std::array<OptionRow, 20> kOptions{{
    {"-o", Kind::NowWithValue},
    {"-r", Kind::NowWithValue},
    {"-p", Kind::NowWithValue},
    {"-s", Kind::NowWithValue},
    {"-clear", Kind::Now},
    {"-e", Kind::Now},
    {"-Load_Avatar", Kind::Value},
    {"-Load_Cloth", Kind::Value},
    {"-Load_Textile_Coordination", Kind::Value},
    {"-Save_Image", Kind::Value},
    {"-Save_Image_Size", Kind::Value},
    {"-Set_Camera", Kind::Value},
    {"-Save_Image_Angle", Kind::Value},
    {"-Save_Images_In_8Directions", Kind::Flag},
    {"-Morph_Avatar", Kind::Value},
    {"-Morph_Frame_Count", Kind::Value},
    {"-Load_Avatar_Size", Kind::Value},
    {"-Load_Avatar_Size_Height_To_Neck", Kind::Value},
    {"-Load_Pose", Kind::Value},
    {"-Hide_Avatar", Kind::Flag},
}};

// The start's graphic switches, read by the main window's construction;
// each takes the element after it as its value.
constexpr std::array<const char*, 3> kGraphicSwitches{{"-View_Shadow", "-Use_Shader", "-Anti_Aliasing"}};

bool IsGraphicSwitch(const QString& element)
{
    return std::any_of(kGraphicSwitches.begin(), kGraphicSwitches.end(),
                       [&element](const char* name) { return element == QLatin1String(name); });
}

// The result points into the constant table, so it stays valid and is not owned by the caller;
// null means the element is no option.
const OptionRow* FindOption(const QString& element)
{
    for (const OptionRow& row : kOptions) {
        if (element == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// Whether element i (from 1 on) looks like an option ("-" and a name) that
// is none: no option of the message, no graphic switch of the start, and
// not the value of the element before.
bool IsUnknownOption(const QStringList& elements, qsizetype i)
{
    const QString& element = elements[i];
    // A lone "-" is too short to be an option and is not reported.
    if (element.size() < 2 || !element.startsWith(QLatin1Char('-')) || IsGraphicSwitch(element))
        return false;
    // A value may start with a minus: a camera offset, an angle.
    if (i > 1) {
        // In "-Set_Camera^-100 50" the element "-100 50" starts with a minus but follows an option
        // that takes a value, so it is not unknown. Element 1 skips this test, as the scan does
        // not treat element 0 as an option.
        const QString& before = elements[i - 1];
        const OptionRow* row = FindOption(before);
        if ((row != nullptr && (row->kind == Kind::Value || row->kind == Kind::NowWithValue)) ||
            IsGraphicSwitch(before))
            return false;
    }
    return FindOption(element) == nullptr;
}

// Fills the request field the option names from its value.
void TakeValue(CommandLineRequest& request, const QString& option, const QString& value)
{
    if (option == QLatin1String("-Load_Avatar")) {
        request.avatarPath = value;
    } else if (option == QLatin1String("-Load_Cloth")) {
        request.garmentPath = value;
    } else if (option == QLatin1String("-Load_Textile_Coordination")) {
        request.textileCoordinationPath = value;
    } else if (option == QLatin1String("-Save_Image")) {
        request.imagePath = value;
    } else if (option == QLatin1String("-Save_Image_Size")) {
        // ParsePair writes both numbers even when it fails: "800" leaves a width of 800 and a
        // height of 0. The refusal flag, not the numbers, tells whether the size can be used.
        const bool pair = CommandLine::ParsePair(value, request.imageWidth, request.imageHeight);
        const auto inRange = [](int side) { return side >= 1 && side <= CommandLine::kMaxImageSide; };
        if (!pair || !inRange(request.imageWidth) || !inRange(request.imageHeight)) {
            request.imageRequestRefused = true;
            request.errors << QStringLiteral("-Save_Image_Size: \"%1\" is no size of 1 to %2 pixels")
                                  .arg(value)
                                  .arg(CommandLine::kMaxImageSide);
        }
    } else if (option == QLatin1String("-Set_Camera")) {
        if (!CommandLine::ParsePair(value, request.cameraDistanceOffset, request.cameraHeightOffset)) {
            request.imageRequestRefused = true;
            request.errors << QStringLiteral("-Set_Camera: \"%1\" is no pair of integers").arg(value);
        }
    } else if (option == QLatin1String("-Save_Image_Angle")) {
        bool ok = false;
        request.imageAngle = value.toFloat(&ok);
        // toFloat also accepts "inf" and "nan", which are no angles, so the finite test is needed
        // beside ok.
        if (!ok || !std::isfinite(request.imageAngle)) {
            request.imageAngle = 0.0f;
            request.imageRequestRefused = true;
            request.errors << QStringLiteral("-Save_Image_Angle: \"%1\" is no number").arg(value);
        }
    } else if (option == QLatin1String("-Morph_Avatar")) {
        request.morphTargetPath = value;
    } else if (option == QLatin1String("-Morph_Frame_Count")) {
        bool ok = false;
        // A count of "0" is raised to 1. Text that is no number leaves the request's count as it
        // was and, unlike the picture options, refuses nothing.
        const float count = value.toFloat(&ok);
        // The morph steps divide by the count, and the morph load takes it as
        // an integer: at least 1, and no more than an int holds.
        if (ok && std::isfinite(count))
            request.morphFrameCount = std::clamp(count, 1.0f, static_cast<float>(CommandLine::kMaxFrameCount));
        else
            request.errors << QStringLiteral("-Morph_Frame_Count: \"%1\" is no number").arg(value);
    } else if (option == QLatin1String("-Load_Avatar_Size")) {
        // Pieces are appended, so the lengths may be spread over several size options; their order
        // in the message is kept.
        request.sizePieces << CommandLine::SplitSizePieces(value);
    } else if (option == QLatin1String("-Load_Avatar_Size_Height_To_Neck")) {
        request.sizePieces << CommandLine::SplitSizePieces(value);
        // The flag holds for the whole request, including pieces an earlier -Load_Avatar_Size
        // added.
        request.heightToNeck = true;
    } else if (option == QLatin1String("-Load_Pose")) {
        request.posePath = value;
    }
}

}  // namespace

QStringList CommandLine::Split(const QString& message)
{
    // Empty parts are kept so that an empty value still takes its place: in "-o^^-e" the value of
    // "-o" is empty, not "-e".
    return message.split(QLatin1Char('^'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

CommandLineRequest CommandLine::Parse(const QString& message)
{
    CommandLineRequest request;
    const QStringList elements = Split(message);
    // A message without "^" is a single element and gives a request with its defaults.
    if (elements.size() < 2)
        return request;
    // Stored whatever it is, so it may also be an option that the scan below handles.
    request.firstArgument = elements[1];
    for (qsizetype i = 1; i < elements.size(); ++i) {
        const OptionRow* row = FindOption(elements[i]);
        if (!row) {
            // Values of earlier options arrive here too, as the scan visits every element; only
            // those that look like options are reported.
            if (IsUnknownOption(elements, i))
                request.unknownOptions << elements[i];
            continue;
        }
        const QString option = elements[i];
        if (row->kind == Kind::Now) {
            request.actions.push_back({option, QString()});
            continue;
        }
        if (row->kind == Kind::Flag) {
            // The else branch stands for -Save_Images_In_8Directions, the only other Flag row. A
            // further flag needs its own test here.
            if (option == QLatin1String("-Hide_Avatar"))
                request.hideAvatar = true;
            else
                request.eightDirections = true;
            continue;
        }
        // The value is the next element; the scan still moves on by one, so
        // a value that is an option's name acts as that option too. A value
        // that is not there (the option stands last) or is empty is absent.
        const QString value = i + 1 < elements.size() ? elements[i + 1] : QString();
        // A missing value is always an error, but only the three picture settings also refuse the
        // picture, which would otherwise be taken with settings nobody asked for.
        if (value.isEmpty()) {
            request.errors << QStringLiteral("%1: the value is missing").arg(option);
            if (option == QLatin1String("-Save_Image_Size") || option == QLatin1String("-Set_Camera")
                || option == QLatin1String("-Save_Image_Angle"))
                request.imageRequestRefused = true;
            continue;
        }
        if (row->kind == Kind::NowWithValue)
            request.actions.push_back({option, value});
        else
            TakeValue(request, option, value);
        // Besides its queued action, "-o" also names the garment unless the file ends in ".amx" or
        // "zpac". Four characters are compared, so ".zpac" is matched without its dot, and lower
        // case makes "A.ZPAC" match too. Of "-o" and "-Load_Cloth" the later one sets garmentPath.
        if (option == QLatin1String("-o")) {
            const QString suffix = value.right(4).toLower();
            if (suffix != QLatin1String(".amx") && suffix != QLatin1String("zpac"))
                request.garmentPath = value;
        }
    }
    return request;
}

bool CommandLine::ParsePair(const QString& value, int& first, int& second)
{
    // Skipping empty parts allows several spaces between the numbers. "800 600" gives 800 and 600;
    // "800x600" is one part and fails.
    const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool firstOk = false;
    bool secondOk = false;
    // value(0) gives an empty string when there are no parts, so an all-blank value fails in toInt
    // instead of reading past the list.
    first = parts.value(0).toInt(&firstOk, 10);
    second = parts.size() > 1 ? parts[1].toInt(&secondOk, 10) : 0;
    return parts.size() == 2 && firstOk && secondOk;
}

QStringList CommandLine::SplitSizePieces(const QString& value)
{
    QStringList pieces;
    // The text is cut every four characters: "17550900" gives "1755" and "0900". A last piece may
    // be shorter.
    for (qsizetype start = 0; start < value.size(); start += 4)
        pieces << value.mid(start, 4);
    return pieces;
}

bool CommandLine::SizePieceValue(const QString& piece, float& value)
{
    bool ok = false;
    // The last of four digits is the decimal: "1755" becomes "175.5".
    value = (piece.left(3) + QLatin1Char('.') + piece.right(1)).toFloat(&ok);
    if (!ok)
        value = 0.0f;
    return ok;
}

// An empty result comes with the reason in refusal, and an accepted one leaves refusal empty. The
// values keep the order of the pieces.
std::vector<float> CommandLine::SizeValues(const QStringList& pieces, bool heightToNeck, QString& refusal)
{
    refusal.clear();
    const qsizetype count = pieces.size();
    // Checked first because height-to-neck accepts only the full count; the short count would pass
    // the general test below.
    if (heightToNeck && count != kFullSizeCount) {
        refusal = QStringLiteral("the height-to-neck sizes need %1 lengths, %2 were given").arg(kFullSizeCount).arg(count);
        return {};
    }
    if (count != kShortSizeCount && count != kFullSizeCount) {
        refusal = QStringLiteral("an avatar size takes %1 or %2 lengths, %3 were given")
                      .arg(kShortSizeCount)
                      .arg(kFullSizeCount)
                      .arg(count);
        return {};
    }
    std::vector<float> values;
    for (const QString& piece : pieces) {
        float value = 0.0f;
        // One unreadable piece discards the whole set, so the caller never gets a partial list
        // with shifted positions.
        if (!SizePieceValue(piece, value)) {
            refusal = QStringLiteral("the size \"%1\" is no length").arg(piece);
            return {};
        }
        values.push_back(value);
    }
    return values;
}
