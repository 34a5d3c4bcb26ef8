#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One option that acts at once ("-o", "-r", "-p", "-s", "-clear", "-e"), in
// the order it stands in the message.
struct CommandLineAction {
    QString option;
    QString value;  // empty for the options without a value
};

// What one message asks for. Built by CommandLine::Parse and dropped after
// the message ran.
struct CommandLineRequest {
    // The first argument, which is opened as a file when it names one.
    QString firstArgument;
    std::vector<CommandLineAction> actions;

    QString avatarPath;
    QString garmentPath;
    QString textileCoordinationPath;
    QString imagePath;
    QString morphTargetPath;
    QString posePath;
    int imageWidth = 600;
    int imageHeight = 800;
    int cameraDistanceOffset = 0;
    int cameraHeightOffset = 0;
    float imageAngle = 0.0f;
    bool eightDirections = false;
    float morphFrameCount = 30.0f;
    QStringList sizePieces;
    bool heightToNeck = false;
    bool hideAvatar = false;

    // The image request cannot be carried out as given (a size, angle or
    // camera value that was refused or missing); the run writes "Failed".
    bool imageRequestRefused = false;
    // One line per option that was refused or lacked its value.
    QStringList errors;
    // Elements that look like options ("-" and a name) but are none: not an
    // option of the message, not a graphic switch of the start, not the
    // value of the element before. They are ignored.
    QStringList unknownOptions;

    bool HasImageRequest() const { return !imagePath.isEmpty(); }
};

// The program's command line as one text: every entry, the program path
// first, each followed by "^". Reads it into a request without touching
// anything; running the request is AppMessage's part.
class CommandLine {
public:
    // Pictures are made in framebuffer objects no larger than this.
    static constexpr int kMaxImageSide = 8192;
    // Frame counts of a morph are held to 1 ... this.
    static constexpr int kMaxFrameCount = 1000000;
    // Sizes an avatar may be given: two or eight lengths.
    static constexpr int kShortSizeCount = 2;
    static constexpr int kFullSizeCount = 8;

    // The elements, split at every "^" with empty parts kept.
    static QStringList Split(const QString& message);
    static CommandLineRequest Parse(const QString& message);

    // A pair value: two base-10 integers separated by blanks (a run of them
    // counts as one, as typed on a command line). A part that is missing or
    // no integer reads as 0; false unless both parts were integers and there
    // were exactly two.
    static bool ParsePair(const QString& value, int& first, int& second);
    // Fixed-width lengths of four characters each, the last one possibly shorter.
    static QStringList SplitSizePieces(const QString& value);
    // A piece's first three characters, ".", its last character, as a
    // float: "1705" is 170.5 and "08" is 8.8. False for a piece that does
    // not read as a number.
    static bool SizePieceValue(const QString& piece, float& value);
    // The lengths in centimetres of the pieces for a size morph: two or
    // eight, both forms needing eight with height to neck. Empty, with the
    // reason, for any other count or a piece that is no number.
    static std::vector<float> SizeValues(const QStringList& pieces, bool heightToNeck, QString& refusal);
};
