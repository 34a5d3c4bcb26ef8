// The command line: its parser, the runner that carries a message out
// against a recording main frame, the status file and unattended boxes.
#include "AppMessageRunner.h"
#include "AppMessageStatusFile.h"
#include "AppMessageUnattendedSink.h"
#include "CommandLine.h"

#include "Common/MessageBox.h"
#include "GuiBase/MainFrameBase.h"
#include "Support/RecordingMessageSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Message(std::initializer_list<const char*> arguments)
{
    QString joined = QStringLiteral("/opt/tandrel/TandrelLoom^");
    for (const char* argument : arguments)
        joined += QString::fromUtf8(argument) + QLatin1Char('^');
    return joined;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// ---- parser ----

struct SizeCase {
    const char* value;
    int width;
    int height;
    bool refused;
};

TEST(CommandLineParser, ImageSizesReadAsPairsAndOnlyTwoNumbersPass)
{
    const SizeCase cases[] = {
        {"1024 768", 1024, 768, false},
        // Blanks typed twice or around the numbers still part them: read
        // as an empty second part, the height was 0 and no picture came.
        {"1024  768", 1024, 768, false},
        {" 1024 768 ", 1024, 768, false},
        {"10", 10, 0, true},
        {"a b", 0, 0, true},
        {"0 480", 0, 480, true},
        {"8192 8192", 8192, 8192, false},
        {"8193 10", 8193, 10, true},
        {"-5 10", -5, 10, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.value);
        const CommandLineRequest request =
            CommandLine::Parse(Message({"-Save_Image", "/tmp/d.png", "-Save_Image_Size", c.value}));
        EXPECT_EQ(request.imageWidth, c.width);
        EXPECT_EQ(request.imageHeight, c.height);
        EXPECT_EQ(request.imageRequestRefused, c.refused);
        EXPECT_EQ(request.errors.isEmpty(), !c.refused);
    }
}

TEST(CommandLineParser, AvatarSizesAreFourCharacterLengthsWithOneDecimal)
{
    struct Case {
        const char* value;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"17050823", {170.5f, 82.3f}},
        {"170508", {170.5f, 8.8f}},  // the short piece "08" reads as 08.8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CommandLineRequest request = CommandLine::Parse(Message({"-Load_Avatar_Size", c.value}));
        QString refusal;
        const std::vector<float> values = CommandLine::SizeValues(request.sizePieces, false, refusal);
        ASSERT_EQ(values.size(), c.values.size()) << refusal.toStdString();
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.values[i]);
    }
    // Two size options add up.
    const CommandLineRequest twice = CommandLine::Parse(Message({"-Load_Avatar_Size", "1705", "-Load_Avatar_Size", "0823"}));
    EXPECT_EQ(twice.sizePieces, (QStringList{"1705", "0823"}));
}

TEST(CommandLineParser, SizeCountsOtherThanTwoOrEightAreRefused)
{
    struct Case {
        int pieces;
        bool heightToNeck;
        bool accepted;
    };
    const Case cases[] = {{2, false, true},  {8, false, true}, {8, true, true},   {2, true, false},
                          {25, false, false}, {1, false, false}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " pieces, height to neck " << c.heightToNeck);
        QStringList pieces;
        for (int i = 0; i < c.pieces; ++i)
            pieces << QStringLiteral("1000");
        QString refusal;
        const std::vector<float> values = CommandLine::SizeValues(pieces, c.heightToNeck, refusal);
        EXPECT_EQ(!values.empty(), c.accepted);
        EXPECT_EQ(refusal.isEmpty(), c.accepted);
    }
    QString refusal;
    EXPECT_TRUE(CommandLine::SizeValues({"17x5", "0823"}, false, refusal).empty());
    EXPECT_FALSE(refusal.isEmpty());
}

TEST(CommandLineParser, ValuesFramesAndOptionsAsValues)
{
    const CommandLineRequest frames = CommandLine::Parse(Message({"-Morph_Frame_Count", "12.5"}));
    EXPECT_FLOAT_EQ(frames.morphFrameCount, 12.5f);
    for (const char* count : {"0", "-4"}) {
        // The morph steps divide by the count.
        EXPECT_FLOAT_EQ(CommandLine::Parse(Message({"-Morph_Frame_Count", count})).morphFrameCount, 1.0f);
    }
    // The morph load takes the count as an integer: a count no int holds
    // is held to the largest, and one that is no finite number is refused.
    EXPECT_FLOAT_EQ(CommandLine::Parse(Message({"-Morph_Frame_Count", "1e30"})).morphFrameCount,
                    static_cast<float>(CommandLine::kMaxFrameCount));
    for (const char* count : {"inf", "nan", "-inf"}) {
        const CommandLineRequest refused = CommandLine::Parse(Message({"-Morph_Frame_Count", count}));
        EXPECT_FLOAT_EQ(refused.morphFrameCount, 30.0f) << count;
        EXPECT_EQ(refused.errors.size(), 1) << count;
    }
    for (const char* angle : {"inf", "nan"})
        EXPECT_TRUE(CommandLine::Parse(Message({"-Save_Image_Angle", angle})).imageRequestRefused) << angle;

    // A value that is an option's name is the value and acts as the option too.
    const CommandLineRequest quit = CommandLine::Parse(Message({"-Save_Image", "-e"}));
    EXPECT_EQ(quit.imagePath, "-e");
    ASSERT_EQ(quit.actions.size(), 1u);
    EXPECT_EQ(quit.actions[0].option, "-e");

    // Immediate options keep their order; the others fill the record.
    const CommandLineRequest mixed = CommandLine::Parse(
        Message({"-Load_Avatar", "a.avt", "-p", "g.zpac", "-Hide_Avatar", "-s", "out.zpac", "-Set_Camera", "500 100",
                 "-Save_Images_In_8Directions", "-Save_Image_Angle", "30", "-Load_Pose", "p.pos", "-clear"}));
    ASSERT_EQ(mixed.actions.size(), 3u);
    EXPECT_EQ(mixed.actions[0].option, "-p");
    EXPECT_EQ(mixed.actions[0].value, "g.zpac");
    EXPECT_EQ(mixed.actions[1].value, "out.zpac");
    EXPECT_EQ(mixed.actions[2].option, "-clear");
    EXPECT_EQ(mixed.avatarPath, "a.avt");
    EXPECT_EQ(mixed.posePath, "p.pos");
    EXPECT_TRUE(mixed.hideAvatar);
    EXPECT_TRUE(mixed.eightDirections);
    EXPECT_EQ(mixed.cameraDistanceOffset, 500);
    EXPECT_EQ(mixed.cameraHeightOffset, 100);
    EXPECT_FLOAT_EQ(mixed.imageAngle, 30.0f);
    EXPECT_TRUE(mixed.errors.isEmpty());

    // "-o" of a file that is neither AMX nor zpac becomes the garment path.
    EXPECT_EQ(CommandLine::Parse(Message({"-o", "old.pac"})).garmentPath, "old.pac");
    EXPECT_TRUE(CommandLine::Parse(Message({"-o", "new.ZPAC"})).garmentPath.isEmpty());
}

TEST(CommandLineParser, AMissingValueIsAbsentAndReported)
{
    // Each option stands last: its value element is the empty one the
    // joined text ends with, or not there at all.
    for (const char* option : {"-Save_Image_Size", "-Set_Camera", "-Save_Image_Angle"}) {
        SCOPED_TRACE(option);
        for (const QString& message :
             {Message({"-Save_Image", "/tmp/d.png", option}), QStringLiteral("P^-Save_Image^/tmp/d.png^%1").arg(option)}) {
            const CommandLineRequest request = CommandLine::Parse(message);
            EXPECT_TRUE(request.imageRequestRefused);
            EXPECT_EQ(request.errors.size(), 1);
            EXPECT_EQ(request.imageWidth, 600);
            EXPECT_EQ(request.imageHeight, 800);
        }
    }
    const CommandLineRequest open = CommandLine::Parse(Message({"-p"}));
    EXPECT_TRUE(open.actions.empty());
    EXPECT_EQ(open.errors.size(), 1);

    for (const QString& nothing : {QString(), QStringLiteral("P^"), QStringLiteral("^")}) {
        const CommandLineRequest request = CommandLine::Parse(nothing);
        EXPECT_TRUE(request.actions.empty());
        EXPECT_FALSE(request.HasImageRequest());
        EXPECT_TRUE(request.errors.isEmpty());
    }
}

// An element that looks like an option but is none is noted, so the run
// can say it was not understood; values that start with a minus, the
// start's graphic switches and their values are no such element.
TEST(CommandLineParser, ElementsThatLookLikeOptionsButAreNoneAreNoted)
{
    const struct {
        const char* what;
        QString message;
        QStringList unknown;
    } cases[] = {
        {"an unknown option", Message({"-Frobnicate", "-e"}), {"-Frobnicate"}},
        {"one after a flag", Message({"-Hide_Avatar", "-hide", "-e"}), {"-hide"}},
        {"a letter-case slip", Message({"-p", "g.zpac", "-load_avatar", "a.avt"}), {"-load_avatar"}},
        {"values with a minus", Message({"-Set_Camera", "-100 50", "-Save_Image_Angle", "-30"}), {}},
        {"graphic switches", Message({"-Anti_Aliasing", "8", "-View_Shadow", "true", "-Use_Shader", "-x"}), {}},
        {"a lone minus and files", Message({"-", "g.zpac", "-e"}), {}},
        {"every option", Message({"-o", "a.amx", "-r", "b.amx", "-clear", "-Load_Textile_Coordination", "t.tco",
                                  "-Morph_Avatar", "m.obj", "-Morph_Frame_Count", "12", "-Load_Avatar_Size", "1705",
                                  "-Load_Avatar_Size_Height_To_Neck", "1705", "-Save_Image_Size", "10 10"}),
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::Parse(c.message).unknownOptions, c.unknown) << c.what;
}

// ---- runner ----

// Records the main frame's calls in order and answers as told.
class RecordingFrame : public Tandrel::MainFrameBase {
public:
    bool OpenFile(const QString& path) override
    {
        calls << "open " + path;
        return openable.contains(path);
    }
    bool Load(const QString& path)
    {
        calls << "load " + path;
        if (onLoad)
            onLoad();
        return !failingLoads.contains(path);
    }
    bool SaveGarment(const QString& path, int code, bool) override
    {
        calls << QStringLiteral("save %1 %2").arg(path).arg(code);
        return saveResult;
    }
    int AskToSaveGarment() override
    {
        calls << "ask";
        return askAnswer;
    }
    bool IsModified() override { return modified; }
    void UpdateSceneTreeSelection() override {}

    QStringList calls;
    QStringList openable;
    QStringList failingLoads;
    bool saveResult = true;
    int askAnswer = 1;
    bool modified = false;
    std::function<void()> onLoad;
};

class CommandLineRunner : public ::testing::Test {
protected:
    AppMessageRunner::Hooks Hooks()
    {
        AppMessageRunner::Hooks hooks;
        hooks.newGarment = [this] {
            frame.calls << "new";
            return newGarmentAnswer;
        };
        hooks.loadGarment = [this](const QString& path) { return frame.Load(path); };
        hooks.patternCount = [this] { return patterns; };
        hooks.currentGarmentPath = [this] { return currentGarment; };
        hooks.loadAvatar = [this](const QString& path) {
            frame.calls << "avatar " + path;
            return true;
        };
        hooks.loadMorphTarget = [this](const QString& path, int frames) {
            frame.calls << QStringLiteral("morph %1 %2").arg(path).arg(frames);
            return morphTaken;
        };
        hooks.startSizeMorph = [this](const std::vector<float>& lengths, bool heightToNeck, float frames) {
            QStringList values;
            for (float length : lengths)
                values << QString::number(length);
            frame.calls << QStringLiteral("size %1 %2 %3").arg(values.join(' ')).arg(heightToNeck).arg(frames);
            return true;
        };
        hooks.saveImages = [this](const CommandLineRequest& request, const QString& base) {
            frame.calls << QStringLiteral("images %1 %2x%3 %4").arg(request.imagePath).arg(request.imageWidth)
                               .arg(request.imageHeight).arg(base);
            return imagesWritten;
        };
        hooks.deferImages = [this](const CommandLineRequest& request, const QString&) {
            frame.calls << "defer " + request.imagePath;
            pending = true;
        };
        hooks.isImageRequestPending = [this] { return pending; };
        hooks.cancelImageRequest = [this] {
            frame.calls << "cancel";
            pending = false;
        };
        hooks.loadPose = [this](const QString& path, bool allowMotion) {
            frame.calls << QStringLiteral("pose %1 %2").arg(path).arg(allowMotion ? "moving" : "at once");
            return allowMotion ? poseResult : (poseResult == AppMessageRunner::PoseResult::Failed
                                                   ? poseResult
                                                   : AppMessageRunner::PoseResult::Applied);
        };
        hooks.stopMotion = [this] { frame.calls << "stop motion"; };
        hooks.lastOpenFailed = [this] { return lastOpenFailed; };
        hooks.quit = [this](int code) { exitCodes.push_back(code); };
        return hooks;
    }

    std::unique_ptr<AppMessageRunner> MakeRunner(bool unattended)
    {
        return std::make_unique<AppMessageRunner>(frame, Hooks(), unattended);
    }
    // The run's end that comes from the event loop (a deferred picture's
    // status or its deadline): the codes once the first has come, none when
    // it never came.
    std::vector<int> AwaitedExitCodes()
    {
        static_cast<void>(QTest::qWaitFor([this] { return !exitCodes.empty(); }));
        return exitCodes;
    }

    QTemporaryDir folder;
    RecordingFrame frame;
    bool newGarmentAnswer = true;
    int patterns = 2;
    QString currentGarment;
    bool imagesWritten = true;
    bool morphTaken = true;
    bool pending = false;
    // What a pose gives when it may move the avatar (a garment is on it).
    AppMessageRunner::PoseResult poseResult = AppMessageRunner::PoseResult::Moving;
    bool lastOpenFailed = false;
    std::vector<int> exitCodes;
};

TEST_F(CommandLineRunner, ARefusedMorphTargetFailsTheRunAndThePicturesDoNotWaitForIt)
{
    morphTaken = false;
    const QString image = folder.filePath("d.png");
    auto runner = MakeRunner(true);
    runner->Run(Message({"-Morph_Avatar", "other.obj", "-Save_Image", qPrintable(image), "-e"}));
    EXPECT_TRUE(frame.calls.contains("morph other.obj 30")) << frame.calls.join(", ").toStdString();
    // No morph runs, so no animation end is awaited: the pictures come now.
    EXPECT_FALSE(frame.calls.contains("defer " + image));
    EXPECT_EQ(frame.calls.filter(QStringLiteral("images ")).size(), 1);
    EXPECT_EQ(AwaitedExitCodes(), std::vector<int>{1});
}

TEST_F(CommandLineRunner, OpenSaveAndQuitInOrderThenExitZero)
{
    const QString garment = folder.filePath("g.zpac");
    Touch(garment);
    auto runner = MakeRunner(true);
    runner->Run(Message({"-p", qPrintable(garment), "-s", qPrintable(folder.filePath("out.zpac")), "-e"}));
    EXPECT_EQ(frame.calls, (QStringList{"open -p", "load " + garment, "save " + folder.filePath("out.zpac") + " 29"}));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(runner->GetFailures().isEmpty());
}

// A garment saved by name alone is a garment file, as the dialog's is; the
// extension given is kept, whatever it is.
TEST_F(CommandLineRunner, ASaveNamedWithoutAnExtensionWritesAGarmentFile)
{
    const QString garment = folder.filePath("g.zpac");
    Touch(garment);
    struct Case {
        const char* named;
        const char* written;
    };
    for (const Case& c : {Case{"out", "out.zpac"}, Case{"out.zpac", "out.zpac"}, Case{"shirt.v2", "shirt.v2"}}) {
        SCOPED_TRACE(c.named);
        frame.calls.clear();
        auto runner = MakeRunner(true);
        runner->Run(Message({"-p", qPrintable(garment), "-s", qPrintable(folder.filePath(c.named))}));
        EXPECT_EQ(frame.calls.filter(QStringLiteral("save ")),
                  QStringList{"save " + folder.filePath(QLatin1String(c.written)) + " 29"});
        EXPECT_TRUE(runner->GetFailures().isEmpty());
    }
}

TEST_F(CommandLineRunner, AFileAsFirstArgumentIsOpenedAndNothingElseRuns)
{
    const QString garment = folder.filePath("g.zpac");
    Touch(garment);
    frame.openable << garment;
    auto runner = MakeRunner(false);
    runner->Run(Message({qPrintable(garment), "-Save_Image", qPrintable(folder.filePath("d.png")), "-e"}));
    EXPECT_EQ(frame.calls, QStringList{"open " + garment});
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(runner->GetFailures().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.filePath(AppMessageStatusFile::kFileName)));

    // Opened, but its reader refused it: the run has failed.
    lastOpenFailed = true;
    runner->Run(Message({qPrintable(garment)}));
    ASSERT_EQ(runner->GetFailures().size(), 1);
    EXPECT_TRUE(runner->GetFailures().front().contains(garment));

    // Not taken (another open was running): told, and the rest of the
    // message runs.
    frame.openable.clear();
    frame.calls.clear();
    runner->Run(Message({qPrintable(garment), "-e"}));
    EXPECT_EQ(runner->GetFailures().size(), 2);
    EXPECT_EQ(frame.calls, (QStringList{"open " + garment, "ask"}));
    EXPECT_EQ(exitCodes, std::vector<int>{1});
}

TEST_F(CommandLineRunner, AMissingFileAsFirstArgumentIsToldAndTheRestRuns)
{
    Tandrel::Test::RecordingMessageSink boxes;
    const QString missing = folder.filePath("nosuch.zpac");
    auto runner = MakeRunner(false);
    runner->Run(Message({qPrintable(missing), "-e"}));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages().front().text, "File not found - " + missing);
    EXPECT_EQ(boxes.Messages().front().kind, Tandrel::kMessageInformation);
    EXPECT_EQ(runner->GetFailures(), QStringList{missing + ": not found"});
    EXPECT_EQ(frame.calls, (QStringList{"open " + missing, "ask"}));
    EXPECT_EQ(exitCodes, std::vector<int>{1});

    // An option standing first names no file.
    boxes.Clear();
    runner = MakeRunner(false);
    runner->Run(Message({"-Hide_Avatar", "-e"}));
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_TRUE(runner->GetFailures().isEmpty());
}

// A named pipe or a link to a device is said to be what it is, never read
// (its reader would wait for ever), and the rest of the message runs.
TEST_F(CommandLineRunner, AFirstArgumentThatIsNoFileIsToldForWhatItIs)
{
    const QString pipe = folder.filePath("pipe.zpac");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = folder.filePath("zero.zpac");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct {
        QString path;
        const char* kind;
    } cases[] = {{pipe, "a named pipe"}, {device, "a device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Tandrel::Test::RecordingMessageSink boxes;
        frame.calls.clear();
        exitCodes.clear();
        frame.openable << c.path;
        auto runner = MakeRunner(false);
        runner->Run(Message({qPrintable(c.path), "-e"}));
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages().front().text, QStringLiteral("Not a file - %1 is %2").arg(c.path, c.kind));
        EXPECT_EQ(runner->GetFailures(), QStringList{c.path + ": not a file"});
        EXPECT_EQ(frame.calls, QStringList{"ask"});
        EXPECT_EQ(exitCodes, std::vector<int>{1});
    }
}

// No option reads a BVH capture from the command line: a first argument of
// that kind is taken and loads nothing, and the run says so without failing;
// one given as the pose is refused for what it is instead of being read as
// a pose file.
TEST_F(CommandLineRunner, BvhCapturesAreToldNotToBeReadFromTheCommandLine)
{
    const QString capture = folder.filePath("walk.bvh");
    Touch(capture);
    frame.openable << capture;
    {
        Tandrel::Test::RecordingMessageSink boxes;
        auto runner = MakeRunner(false);
        runner->Run(Message({qPrintable(capture)}));
        EXPECT_EQ(frame.calls, QStringList{"open " + capture});
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages().front().text,
                  "Nothing was loaded - " + capture +
                      ": files of this type are not opened by their path. A BVH motion capture loads as the "
                      "motion of a project that names it.");
        EXPECT_TRUE(runner->GetFailures().isEmpty());
    }
    {
        Tandrel::Test::RecordingMessageSink boxes;
        frame.calls.clear();
        auto runner = MakeRunner(true);
        runner->Run(Message({"-Load_Pose", qPrintable(capture), "-e"}));
        EXPECT_TRUE(frame.calls.filter(QStringLiteral("pose ")).isEmpty()) << frame.calls.join(", ").toStdString();
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_TRUE(boxes.Messages().front().text.startsWith(
            "-Load_Pose takes a pose file (.pos); " + capture + " is a BVH motion capture"));
        EXPECT_EQ(runner->GetFailures(), QStringList{"-Load_Pose " + capture + ": the avatar was not posed"});
        EXPECT_EQ(exitCodes, std::vector<int>{1});
    }
}

TEST_F(CommandLineRunner, APoseMovesADressedAvatarAndIsTakenBeforeThePictures)
{
    using Pose = AppMessageRunner::PoseResult;
    const QString image = folder.filePath("d.png");
    struct Case {
        const char* what;
        std::initializer_list<const char*> before;  // options ahead of the pose
        Pose result;                                // of a pose that may move the avatar
        QStringList calls;                          // the pose's and the pictures' calls
        int exitCode;
    };
    const Case cases[] = {
        {"no garment: the avatar takes the pose at once", {}, Pose::Applied,
         {"pose p.pos moving", "images " + image + " 600x800 "}, 0},
        {"a garment follows the move, the pictures wait for its end", {}, Pose::Moving,
         {"pose p.pos moving", "defer " + image}, 0},
        {"a size morph drives the avatar: the pose at once, the motion stops", {"-Load_Avatar_Size", "17050823"},
         Pose::Moving, {"size 170.5 82.3 0 30", "pose p.pos at once", "stop motion", "defer " + image}, 0},
        {"no avatar: the pictures do not wait", {}, Pose::Failed,
         {"pose p.pos moving", "images " + image + " 600x800 "}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.calls.clear();
        exitCodes.clear();
        pending = false;
        poseResult = c.result;
        auto runner = MakeRunner(true);
        runner->SetDeferredImageTimeout(200);
        QStringList arguments;
        for (const char* option : c.before)
            arguments << QString::fromUtf8(option);
        arguments << "-Load_Pose" << "p.pos" << "-Save_Image" << image << "-e";
        runner->Run(QStringLiteral("/opt/tandrel/TandrelLoom^") + arguments.join('^') + QLatin1Char('^'));
        frame.calls.removeAll("open " + arguments.front());
        frame.calls.removeAll("ask");
        EXPECT_EQ(frame.calls, c.calls) << frame.calls.join(", ").toStdString();
        // A deferred request: the frame tick writes the pictures and the status.
        if (pending) {
            QFile status(folder.filePath(AppMessageStatusFile::kFileName));
            ASSERT_TRUE(status.open(QIODevice::WriteOnly));
            status.write("completed");
            status.close();
            pending = false;
        }
        EXPECT_EQ(AwaitedExitCodes(), std::vector<int>{c.exitCode});
    }
}

TEST_F(CommandLineRunner, AFailedLoadOrSaveEndsTheRunWithOneAttendedOrNot)
{
    struct Case {
        const char* what;
        bool loadFails;
        bool saveFails;
        int patterns;
        bool unattended;
        int exitCode;
    };
    const Case cases[] = {
        {"load fails", true, false, 2, true, 1},
        {"save fails", false, true, 2, true, 1},
        {"nothing to save", false, false, 0, true, 1},
        {"a user saw the failure", true, false, 2, false, 1},
        {"a user is there, nothing failed", false, false, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.calls.clear();
        frame.failingLoads.clear();
        exitCodes.clear();
        patterns = c.patterns;
        frame.saveResult = !c.saveFails;
        if (c.loadFails)
            frame.failingLoads << "bad.zpac";
        auto runner = MakeRunner(c.unattended);
        runner->Run(Message({"-p", "bad.zpac", "-s", "out.zpac", "-e"}));
        EXPECT_EQ(exitCodes, std::vector<int>{c.exitCode});
    }
}

TEST_F(CommandLineRunner, CancelIsHonoured)
{
    auto runner = MakeRunner(false);
    // A new garment the user cancels: the file is not loaded over the garment.
    newGarmentAnswer = false;
    runner->Run(Message({"-o", "a.zpac"}));
    EXPECT_EQ(frame.calls, (QStringList{"open -o", "new"}));

    // "-p" over a modified garment asks first; Cancel keeps the garment.
    frame.calls.clear();
    frame.modified = true;
    frame.askAnswer = 2;
    runner->Run(Message({"-p", "b.zpac", "-Load_Cloth", "c.zpac"}));
    EXPECT_EQ(frame.calls, (QStringList{"open -p", "ask", "ask"}));

    // "-e" answered with Cancel keeps the program running.
    frame.calls.clear();
    runner->Run(Message({"-e"}));
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_FALSE(runner->IsQuitPending());

    // Unattended, nobody is asked: the message's own load goes ahead.
    auto unattended = MakeRunner(true);
    frame.calls.clear();
    unattended->Run(Message({"-p", "b.zpac"}));
    EXPECT_EQ(frame.calls, (QStringList{"open -p", "load b.zpac"}));

    // Nor is anyone asked before the quit: a changed garment never holds an
    // unattended run open.
    frame.calls.clear();
    unattended->Run(Message({"-e"}));
    EXPECT_EQ(frame.calls, QStringList{"open -e"});
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(CommandLineRunner, GarmentsAreTheSameFileOnlyByPath)
{
    QDir(folder.path()).mkpath("a");
    QDir(folder.path()).mkpath("b");
    const QString first = folder.filePath("a/shirt.zpac");
    const QString second = folder.filePath("b/shirt.zpac");
    Touch(first);
    Touch(second);
    currentGarment = first;
    auto runner = MakeRunner(false);
    runner->Run(Message({"-Load_Cloth", qPrintable(folder.filePath("a/../a/shirt.zpac"))}));
    EXPECT_EQ(frame.calls, QStringList{"open -Load_Cloth"});  // the same file: not loaded again
    frame.calls.clear();
    runner->Run(Message({"-Load_Cloth", qPrintable(second)}));
    EXPECT_EQ(frame.calls, (QStringList{"open -Load_Cloth", "load " + second}));
    EXPECT_EQ(AppMessageRunner::BaseNameOf(second), "shirt");
    EXPECT_EQ(AppMessageRunner::BaseNameOf(folder.filePath("missing.zpac")), "");
}

TEST_F(CommandLineRunner, AMessageArrivingDuringAnotherRunsAfterIt)
{
    auto runner = MakeRunner(false);
    bool nested = false;
    frame.onLoad = [&] {
        // A progress window lets the event loop deliver a second start's message.
        if (!nested) {
            nested = true;
            runner->Run(Message({"-clear"}));
            frame.calls << "load done";
        }
    };
    runner->Run(Message({"-p", "g.zpac", "-Load_Avatar", "a.avt"}));
    EXPECT_EQ(frame.calls, (QStringList{"open -p", "load g.zpac", "load done", "avatar a.avt", "open -clear", "new"}));
    EXPECT_FALSE(runner->IsBusy());
}

TEST_F(CommandLineRunner, ImagesWriteTheStatusOfThisRun)
{
    const QString image = folder.filePath("d.png");
    const QString status = folder.filePath(AppMessageStatusFile::kFileName);
    const QString garment = folder.filePath("shirt.zpac");
    Touch(garment);
    struct Case {
        const char* what;
        std::initializer_list<const char*> options;
        bool written;
        QByteArray status;
        bool saved;
    };
    const Case cases[] = {
        {"written", {"-Save_Image_Size", "640 480"}, true, "completed", true},
        {"written at a size typed with two blanks", {"-Save_Image_Size", "640  480"}, true, "completed", true},
        {"a picture not written", {"-Save_Image_Size", "640 480"}, false, "Failed", true},
        {"a refused size", {"-Save_Image_Size", "640"}, true, "Failed", false},
        {"a value missing at the end", {"-Save_Image_Size"}, true, "Failed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.calls.clear();
        exitCodes.clear();
        QFile::remove(status);
        imagesWritten = c.written;
        auto runner = MakeRunner(true);
        QString message = Message({"-Load_Cloth", qPrintable(garment), "-Save_Image", qPrintable(image)});
        for (const char* option : c.options)
            message += QString::fromUtf8(option) + QLatin1Char('^');
        message += QStringLiteral("-e^");
        if (QByteArray(c.what) == "a value missing at the end")
            message = Message({"-Load_Cloth", qPrintable(garment), "-e", "-Save_Image", qPrintable(image), "-Save_Image_Size"});
        runner->Run(message);
        EXPECT_EQ(ReadAll(status), c.status);
        EXPECT_EQ(frame.calls.contains(QStringLiteral("images %1 640x480 shirt").arg(image)), c.saved);
        EXPECT_EQ(exitCodes, std::vector<int>{c.status == "completed" ? 0 : 1});
    }
}

TEST_F(CommandLineRunner, DeferredImagesComeBeforeTheQuitOrFailAtTheDeadline)
{
    const QString image = folder.filePath("d.png");
    const QString status = folder.filePath(AppMessageStatusFile::kFileName);
    Touch(status);  // an old status must not pass for this run's

    // The frame tick saves the pictures: the quit follows them.
    {
        auto runner = MakeRunner(true);
        runner->Run(Message({"-Morph_Avatar", "m.obj", "-Morph_Frame_Count", "12.5", "-Load_Avatar_Size", "17050823",
                             "-Save_Image", qPrintable(image), "-e"}));
        // The morph load takes whole frames, the size morph the number as given.
        EXPECT_TRUE(frame.calls.contains("morph m.obj 12"));
        EXPECT_TRUE(frame.calls.contains("size 170.5 82.3 0 12.5")) << frame.calls.join(", ").toStdString();
        EXPECT_TRUE(frame.calls.contains("defer " + image));
        EXPECT_FALSE(QFile::exists(status));
        EXPECT_TRUE(exitCodes.empty());
        QFile written(status);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("completed");
        written.close();
        pending = false;
        EXPECT_EQ(AwaitedExitCodes(), std::vector<int>{0});
    }

    // Nothing runs the animation: the deadline writes "Failed" and ends the run with 1.
    exitCodes.clear();
    frame.calls.clear();
    auto runner = MakeRunner(true);
    runner->SetDeferredImageTimeout(200);
    runner->Run(Message({"-p", "g.zpac", "-Load_Pose", "p.pos", "-Save_Image", qPrintable(image), "-e"}));
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_EQ(AwaitedExitCodes(), std::vector<int>{1});
    EXPECT_TRUE(frame.calls.contains("cancel"));
    EXPECT_EQ(ReadAll(status), "Failed");
}

// ---- status file and unattended boxes ----

TEST(CommandLineStatusFile, LiesBesideThePictureOrWhereTheVariableSays)
{
    QTemporaryDir folder;
    EXPECT_EQ(AppMessageStatusFile::PathFor(folder.filePath("d.png")), folder.filePath("workingstatus.txt"));
    EXPECT_EQ(AppMessageStatusFile::PathFor(folder.path()), folder.filePath("workingstatus.txt"));
    EXPECT_EQ(AppMessageStatusFile::PathFor(folder.filePath("new/")), folder.filePath("new/workingstatus.txt"));

    EXPECT_TRUE(AppMessageStatusFile::Write(folder.filePath("d.png"), true));
    EXPECT_EQ(ReadAll(folder.filePath("workingstatus.txt")), "completed");
    EXPECT_TRUE(AppMessageStatusFile::Write(folder.filePath("d.png"), false));
    EXPECT_EQ(ReadAll(folder.filePath("workingstatus.txt")), "Failed");
    // A missing folder is not made.
    EXPECT_FALSE(AppMessageStatusFile::Write(folder.filePath("missing/d.png"), true));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing")));

    qputenv(AppMessageStatusFile::kPathVariable, folder.filePath("elsewhere.txt").toUtf8());
    EXPECT_TRUE(AppMessageStatusFile::Write(folder.filePath("d.png"), true));
    qunsetenv(AppMessageStatusFile::kPathVariable);
    EXPECT_EQ(ReadAll(folder.filePath("elsewhere.txt")), "completed");
}

// Sends stderr to a file of its own while it lives.
class CapturedStderr {
public:
    CapturedStderr()
    {
        std::fflush(stderr);
        m_saved = dup(fileno(stderr));
        m_captured = std::freopen(qPrintable(Path()), "w", stderr) != nullptr;
    }
    ~CapturedStderr() { Restore(); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    bool IsCapturing() const { return m_captured; }
    // What was written, once stderr is back where it was.
    QByteArray Text()
    {
        Restore();
        return ReadAll(Path());
    }

private:
    QString Path() const { return m_folder.filePath("stderr.txt"); }
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, fileno(stderr));
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryDir m_folder;
    int m_saved = -1;
    bool m_captured = false;
};

// An option the program does not know is ignored as before, and the run
// says which on stderr; the exit code stays what the rest of the run gives.
TEST_F(CommandLineRunner, AnOptionNotUnderstoodIsNamedOnStderr)
{
    for (const bool unattended : {true, false}) {
        SCOPED_TRACE(unattended);
        exitCodes.clear();
        CapturedStderr log;
        ASSERT_TRUE(log.IsCapturing());
        auto runner = MakeRunner(unattended);
        runner->Run(Message({"-Frobnicate", "-e"}));
        EXPECT_EQ(log.Text(), "Notice: -Frobnicate: this option is not understood and was ignored\n");
        EXPECT_TRUE(runner->GetFailures().isEmpty());
        EXPECT_EQ(exitCodes, std::vector<int>{0});
    }
}

TEST(CommandLineUnattended, BoxesPrintAndAnswerAtOnce)
{
    CapturedStderr log;
    ASSERT_TRUE(log.IsCapturing());
    AppMessageUnattendedSink sink;
    const int information = sink.ShowMessageBox("Failed to load ZPac file", Tandrel::kMessageInformation, {});
    const int question = sink.ShowMessageBox("Save the garment?", Tandrel::kMessageQuestion, {});
    const int cancel = sink.ShowMessageBox("Save, discard or cancel?", Tandrel::kMessageYesNoCancel, {});
    const int saveAs = sink.ShowMessageBox("Overwrite?", Tandrel::kMessageOverwriteSaveAs, {});
    const int notice = sink.ShowNotice("Completed succesfully");
    const QByteArray printed = log.Text();
    EXPECT_EQ(information, Tandrel::kButtonOk);
    EXPECT_EQ(question, Tandrel::kButtonNo);
    EXPECT_EQ(cancel, Tandrel::kButtonNo);
    EXPECT_EQ(saveAs, Tandrel::MessageBoxCloseCode(Tandrel::kMessageOverwriteSaveAs));
    EXPECT_EQ(notice, Tandrel::kButtonOk);
    EXPECT_EQ(sink.GetAnsweredCount(), 5);
    EXPECT_EQ(printed, "Information: Failed to load ZPac file\nQuestion: Save the garment?\n"
                       "Question: Save, discard or cancel?\nMessage: Overwrite?\nInformation: Completed succesfully\n");

    for (const char* value : {"", "0"}) {
        qputenv(AppMessageUnattendedSink::kVariable, value);
        EXPECT_FALSE(AppMessageUnattendedSink::IsUnattended()) << value;
    }
    qputenv(AppMessageUnattendedSink::kVariable, "1");
    EXPECT_TRUE(AppMessageUnattendedSink::IsUnattended());
    qunsetenv(AppMessageUnattendedSink::kVariable);
}

TEST(CommandLineUnattended, ARunThatMetAFailureBoxEndsFailed)
{
    struct Case {
        int kind;
        bool failure;
    };
    const Case cases[] = {
        {Tandrel::kMessageInformation, true},      {Tandrel::kMessageNotice, false},
        {Tandrel::kMessageWarning, true},          {Tandrel::kMessageQuestion, false},
        {Tandrel::kMessageYesNoCancel, false},     {Tandrel::kMessageOverwriteSaveAs, false},
        {Tandrel::kMessageSaveAs, false},
    };
    CapturedStderr log;
    ASSERT_TRUE(log.IsCapturing());
    for (const Case& c : cases) {
        AppMessageUnattendedSink sink;
        sink.ShowMessageBox("text", c.kind, {});
        EXPECT_EQ(sink.GetFailureCount(), c.failure ? 1 : 0) << c.kind;
        EXPECT_EQ(sink.ExitCode(0), c.failure ? AppMessageUnattendedSink::kFailedExitCode : 0) << c.kind;
    }

    // The core's boxes: a notice reports no failure, a refused file does.
    AppMessageUnattendedSink sink;
    Tandrel::SetMessageSink(&sink);
    Tandrel::ShowInformationNotice("Completed succesfully");
    EXPECT_EQ(sink.ExitCode(0), 0);
    Tandrel::ShowInformationMessage("Failed to load ZPac file");
    Tandrel::SetMessageSink(nullptr);
    EXPECT_EQ(sink.GetFailureCount(), 1);
    EXPECT_EQ(sink.ExitCode(0), AppMessageUnattendedSink::kFailedExitCode);
    // A code that tells a failure already stays.
    EXPECT_EQ(sink.ExitCode(128 + 15), 128 + 15);

    // The fatal box ends the program's event loop with the failure code.
    // Called outside a loop, the quit would stay pending and end at once
    // every loop after it in this process, a modal dialog's included. The
    // guard is a timer of the test's own, gone with it: a pending single
    // shot would end some later loop instead.
    constexpr int kNeverQuitMs = 10000;
    constexpr int kNeverQuitCode = 99;
    QTimer never;
    never.setSingleShot(true);
    QObject::connect(&never, &QTimer::timeout, [] { QCoreApplication::exit(kNeverQuitCode); });
    never.start(kNeverQuitMs);
    QTimer::singleShot(0, [&sink] { sink.ShowFatalErrorAndQuit("Unexpected Error."); });
    EXPECT_EQ(QCoreApplication::exec(), AppMessageUnattendedSink::kFailedExitCode);
    EXPECT_EQ(sink.GetFailureCount(), 2);
}

}  // namespace
