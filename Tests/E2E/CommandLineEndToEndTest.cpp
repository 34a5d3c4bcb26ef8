// The command line of the built program as a user's script meets it: a file
// named first, a start nobody attends, a pose before the picture, and runs
// that fail.
#include "ProgramRun.h"
#include "Support/CraftedZip.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

using namespace TandrelE2E;

namespace {

QString ShippedPosePath(const char* name)
{
    return QDir::cleanPath(QFileInfo(DefaultAvatarPath()).absolutePath() + QStringLiteral("/../Pose/") +
                           QLatin1String(name));
}

QString ConfigFile(const ProgramFolder& folder, const char* name)
{
    return folder.Path("config") + QStringLiteral("/Tandrel Loom 3 Pro/") + QLatin1String(name);
}

// A fabric pixel: the test garment's cloth is a saturated blue, the
// background a grey gradient and the avatar a pale skin.
bool IsFabric(const QColor& color)
{
    return color.hsvSaturation() > 100 && color.value() > 60;
}

// How many pixels of the area are body in one picture and background in
// the other: the avatar is much lighter than the background around it.
int SilhouetteDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool bodyA = QColor(a.pixel(x, y)).lightness() > 180;
            const bool bodyB = QColor(b.pixel(x, y)).lightness() > 180;
            count += bodyA != bodyB ? 1 : 0;
        }
    }
    return count;
}

// Waits for the run to end and checks that it ended well.
RunResult FinishCleanly(QProcess& program, int timeoutMs = kRunTimeoutMs)
{
    const RunResult run = Finish(program, timeoutMs);
    EXPECT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
    return run;
}

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 400;
// The legs of the avatar standing in the middle of the picture.
const QRect kLegs(80, 240, 160, 150);

QStringList PictureOptions(const char* name)
{
    return {QStringLiteral("-Save_Image"), QLatin1String(name), QStringLiteral("-Save_Image_Size"),
            QStringLiteral("%1 %2").arg(kPictureWidth).arg(kPictureHeight)};
}

TEST(E2ECommandLine, AFileNamedFirstIsOpenedAndSavedWithItsPicture)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), folder.Work(QStringLiteral("g.zpac"))));

    auto first = folder.Start({QStringLiteral("g.zpac")});
    // Opening a garment remembers its folder.
    const QString paths = ConfigFile(folder, "Path.conf");
    ASSERT_TRUE(WaitFor([&] { return ReadAll(paths).contains("CurrentPacFilePath"); }, kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(first->readAllStandardError()));

    auto second = folder.Start({QStringLiteral("-s"), QStringLiteral("out.zpac"), QStringLiteral("-e")});
    FinishCleanly(*second);
    const RunResult firstRun = FinishCleanly(*first);
    EXPECT_FALSE(firstRun.errors.contains(QLatin1String("Failed"))) << qPrintable(firstRun.errors);

    EXPECT_GT(QFileInfo(folder.Work(QStringLiteral("out.zpac"))).size(), 0);
    // The garment's picture looks at the garment: the cloth fills its
    // middle, the corner shows the background.
    const QImage picture(folder.Work(QStringLiteral("out.png")));
    ASSERT_FALSE(picture.isNull());
    const QPoint middle(picture.width() / 2, picture.height() / 2);
    EXPECT_TRUE(IsFabric(QColor(picture.pixel(middle)))) << qPrintable(QColor(picture.pixel(middle)).name());
    EXPECT_FALSE(IsFabric(QColor(picture.pixel(2, 2))));
}

TEST(E2ECommandLine, AnUnattendedFirstStartAsksNothingAndEnds)
{
    // A first start ever: no graphic options stored.
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(QFile::remove(ConfigFile(folder, "Graphic Option.conf")));
    auto program = folder.Start({QStringLiteral("-e")});
    FinishCleanly(*program);
}

TEST(E2ECommandLine, APoseIsTakenBeforeThePictureWithAndWithoutAGarment)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), folder.Work(QStringLiteral("g.zpac"))));
    const QString stride = ShippedPosePath("stride.pos");
    ASSERT_TRUE(QFileInfo::exists(stride)) << qPrintable(stride);

    // The avatar as it loads, then, in the same program, in the pose.
    auto first = folder.Start(QStringList{QStringLiteral("-Load_Avatar"), DefaultAvatarPath()} +
                              PictureOptions("still.png"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("still.png"))); }, kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(first->readAllStandardError()));
    auto second = folder.Start(QStringList{QStringLiteral("-Load_Pose"), stride} + PictureOptions("posed.png") +
                               QStringList{QStringLiteral("-e")});
    FinishCleanly(*second);
    FinishCleanly(*first);

    // With a garment the avatar moves into the pose while the cloth follows;
    // the picture waits for the end of the move.
    auto dressed = folder.Start(QStringList{QStringLiteral("-p"), QStringLiteral("g.zpac"),
                                            QStringLiteral("-Load_Avatar"), DefaultAvatarPath(),
                                            QStringLiteral("-Load_Pose"), stride} +
                                PictureOptions("dressed.png") + QStringList{QStringLiteral("-e")});
    // The move and the drape before it take about a hundred frames.
    FinishCleanly(*dressed, 2 * kRunTimeoutMs);
    EXPECT_EQ(ReadAll(folder.Work(QStringLiteral("workingstatus.txt"))), QByteArray("completed"));

    const QImage still(folder.Work(QStringLiteral("still.png")));
    const QImage posed(folder.Work(QStringLiteral("posed.png")));
    const QImage dressedPicture(folder.Work(QStringLiteral("dressed.png")));
    const QSize size(kPictureWidth, kPictureHeight);
    ASSERT_EQ(still.size(), size);
    ASSERT_EQ(posed.size(), size);
    ASSERT_EQ(dressedPicture.size(), size);
    // The stride moves the legs; dressed, the legs stand as posed and the
    // cloth hangs on the chest.
    const int strideChange = SilhouetteDifference(still, posed, kLegs);
    EXPECT_GT(strideChange, 300);
    EXPECT_LT(SilhouetteDifference(posed, dressedPicture, kLegs), strideChange / 4);
    EXPECT_TRUE(IsFabric(QColor(dressedPicture.pixel(kPictureWidth / 2, 160))));
}

TEST(E2ECommandLine, FailedLoadsNameTheirFilesAndEndTheRunWithOne)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // A picture's bytes under a garment's name: read as a garment stream,
    // its first four bytes make a version far beyond any.
    QByteArray noise("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 4096; ++i)
        noise.append(static_cast<char>((i * 7919 + 13) % 251));
    QFile garbage(folder.Work(QStringLiteral("garbage.zpac")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(noise);
    garbage.close();

    auto program = folder.Start({QStringLiteral("-p"), QStringLiteral("garbage.zpac"), QStringLiteral("-p"),
                                 QStringLiteral("nosuch.zpac"), QStringLiteral("-e")});
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    const QString garbagePath = QDir::toNativeSeparators(folder.Work(QStringLiteral("garbage.zpac")));
    const QString missingPath = QDir::toNativeSeparators(folder.Work(QStringLiteral("nosuch.zpac")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Failed to load - Corrupted File.\n") + garbagePath))
        << qPrintable(run.errors);
    EXPECT_FALSE(run.errors.contains(QLatin1String("higher version"))) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("File not found - ") + missingPath)) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
}

// Damaged and hostile input from outside, one run each: every run names the
// file in its message and ends with 1, also where the rest of the run went
// on (a box that reported a failure fails the run).
TEST(E2ECommandLine, HostileInputIsToldAndEndsTheRunWithOne)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.Work(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return QDir::toNativeSeparators(file.fileName());
    };
    const QByteArray triangle = "v 0 0 0\nv 600 0 0\nv 0 1600 0\n";
    // A face past the file's last vertex, and a last line cut short.
    const QString pastEnd = write("past-end.obj", triangle + "f 1 2 999\nv 1.0 2.");
    // Loads, but its texture coordinates cannot be used: a warning.
    const QString mismatched = write("mismatched.obj", triangle + "vt 0 0\nf 1/1 2 3\n");
    // One entry whose zip64 record declares 5 GiB.
    const QString declared = write(
        "declares-5-gib.zpac",
        Tandrel::Test::CraftedZip({{"g.pac", "a garment of a few bytes", uint64_t(5) << 30,
                                    Tandrel::Test::CraftedZipEntry::Size::InZip64Record}}));
    const QString missing = folder.Work(QStringLiteral("missing/x.zpac"));

    struct Case {
        QStringList arguments;
        QStringList told;
    };
    const Case cases[] = {
        {{missing, QStringLiteral("-e")}, {QStringLiteral("File not found - ") + missing}},
        {{QStringLiteral("-Load_Avatar"), pastEnd, QStringLiteral("-e")},
         {QStringLiteral("A face names a vertex that the file does not hold"), pastEnd,
          QStringLiteral("Failed: -Load_Avatar ") + pastEnd}},
        {{QStringLiteral("-Load_Avatar"), mismatched, QStringLiteral("-e")},
         {QStringLiteral("Warning: Mismatched position and texcoord indices"), mismatched}},
        {{QStringLiteral("-p"), declared, QStringLiteral("-e")},
         {QStringLiteral("Refused ") + declared + QStringLiteral(": it unpacks to more than"),
          QStringLiteral("Failed to load ZPac file\n") + declared}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(QLatin1Char(' '))));
        auto program = folder.Start(c.arguments);
        const RunResult run = Finish(*program);
        ASSERT_TRUE(run.finished) << qPrintable(run.errors);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
        for (const QString& text : c.told)
            EXPECT_TRUE(run.errors.contains(text)) << qPrintable(text) << "\n" << qPrintable(run.errors);
        EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
    }
}

}  // namespace
