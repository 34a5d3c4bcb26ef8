// The built program driven from its command line, as a script or a second
// start drives it: drape and save, bad input, a second instance, refusals,
// and the end a termination signal gives a run.
#include "GarmentReading.h"
#include "PrivateDisplay.h"
#include "ProgramRun.h"

#include "Common/MessageSink.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <sys/types.h>
#include <unistd.h>

using namespace TandrelE2E;
using namespace Tandrel;

namespace {

void ExpectSameGarment(const GarmentSummary& a, const GarmentSummary& b)
{
    ASSERT_TRUE(a.loaded);
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(a.names, b.names);
    ASSERT_EQ(a.outlines.size(), b.outlines.size());
    for (size_t i = 0; i < a.outlines.size(); ++i) {
        ASSERT_EQ(a.outlines[i].size(), b.outlines[i].size()) << "piece " << i;
        for (size_t k = 0; k < a.outlines[i].size(); ++k) {
            EXPECT_NEAR(a.outlines[i][k].x, b.outlines[i][k].x, 1e-4) << "piece " << i << " point " << k;
            EXPECT_NEAR(a.outlines[i][k].y, b.outlines[i][k].y, 1e-4) << "piece " << i << " point " << k;
        }
    }
    EXPECT_EQ(a.seams, b.seams);
    EXPECT_EQ(a.fabricColors, b.fabricColors);
}

// Hue distance in degrees on the circle.
int HueDistance(const QColor& a, const QColor& b)
{
    const int d = std::abs(a.hsvHue() - b.hsvHue()) % 360;
    return std::min(d, 360 - d);
}

bool ShowsBox(const QString& errors)
{
    static const QRegularExpression box(QStringLiteral("^(Information|Notice|Warning|Question|Message): "),
                                        QRegularExpression::MultilineOption);
    return errors.contains(box);
}

// How many of the probes show the fabric's hue, saturated.
int CountFabricProbes(const QImage& image, const QColor& fabric, std::initializer_list<QPoint> probes)
{
    int count = 0;
    for (const QPoint probe : probes) {
        const QColor seen(image.pixel(probe));
        if (seen.hsvSaturation() > 60 && HueDistance(seen, fabric) < 30)
            ++count;
    }
    return count;
}

QString Status(const QString& path)
{
    return QString::fromLatin1(ReadAll(path));
}

TEST(E2EDrape, AnAvatarLoadedOntoASavedGarmentIsPicturedWithIt)
{
    // The garment first, saved again at once, then the avatar and a picture:
    // the pattern window's avatar outline, the save's progress and picture,
    // and the fabric the saved pieces name all come into it.
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), folder.Work(QStringLiteral("g.zpac"))));
    const GarmentSummary source = ReadGarment(FixturePath("g.zpac"));
    ASSERT_EQ(source.names.size(), 2u);

    auto program = folder.Start({QStringLiteral("-p"), QStringLiteral("g.zpac"), QStringLiteral("-s"),
                                 QStringLiteral("out.zpac"), QStringLiteral("-Load_Avatar"), DefaultAvatarPath(),
                                 QStringLiteral("-Save_Image"), QStringLiteral("still.png"),
                                 QStringLiteral("-Save_Image_Size"), QStringLiteral("640 480"), QStringLiteral("-e")});
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_FALSE(ShowsBox(run.errors)) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);

    ExpectSameGarment(ReadGarment(folder.Work(QStringLiteral("out.zpac"))), source);
    // The garment's picture: the 3D window in its own shape, fitted to 300 x 400.
    const QSize picture = QImage(folder.Work(QStringLiteral("out.png"))).size();
    EXPECT_TRUE((picture.width() == 300 && picture.height() <= 400) ||
                (picture.height() == 400 && picture.width() <= 300))
        << picture.width() << " x " << picture.height();

    const QImage image(folder.Work(QStringLiteral("still.png")));
    ASSERT_EQ(image.size(), QSize(640, 480));
    // The pieces lie on the front of the torso, where they were arranged.
    EXPECT_GE(CountFabricProbes(image, source.fabricColors.front(),
                                {QPoint(320, 150), QPoint(320, 200), QPoint(300, 175), QPoint(340, 175)}),
              3);
}

TEST(E2EDrape, ThePatternsDrapeOnTheMorphedAvatarAndComeBackSaved)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), folder.Work(QStringLiteral("g.zpac"))));
    const GarmentSummary source = ReadGarment(FixturePath("g.zpac"));
    ASSERT_EQ(source.names.size(), 2u);

    // A picture without simulating: the pieces lie as they were loaded. The
    // same run then saves, morphs and drapes with the command line a second
    // start hands over: a start of its own for the picture cost about a
    // third of the case's processor time.
    auto program = folder.Start({QStringLiteral("-p"), QStringLiteral("g.zpac"), QStringLiteral("-Load_Avatar"),
                                 DefaultAvatarPath(), QStringLiteral("-Save_Image"), QStringLiteral("still.png"),
                                 QStringLiteral("-Save_Image_Size"), QStringLiteral("640 480")});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("still.png"))); }, kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(program->readAllStandardError()));
    const QStringList reportsBefore = folder.BugReports();

    auto handOver = folder.Start({QStringLiteral("-s"), QStringLiteral("out.zpac"), QStringLiteral("-Morph_Avatar"),
                                  FixturePath("a.obj"), QStringLiteral("-Morph_Frame_Count"), QStringLiteral("30"),
                                  QStringLiteral("-Save_Image"), QStringLiteral("d.png"),
                                  QStringLiteral("-Save_Image_Size"), QStringLiteral("640 480"), QStringLiteral("-e")});
    const RunResult handed = Finish(*handOver, 30000);
    ASSERT_TRUE(handed.finished) << qPrintable(handed.errors);
    EXPECT_EQ(handed.exitCode, 0) << qPrintable(handed.errors);
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_FALSE(ShowsBox(run.errors)) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
    EXPECT_EQ(Status(folder.Work(QStringLiteral("workingstatus.txt"))), QStringLiteral("completed"));
    // Runs in which nothing went wrong leave no reports.
    EXPECT_TRUE(reportsBefore.isEmpty());
    EXPECT_TRUE(folder.BugReports().isEmpty());

    ExpectSameGarment(ReadGarment(folder.Work(QStringLiteral("out.zpac"))), source);

    const QImage image(folder.Work(QStringLiteral("d.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_TRUE(image.hasAlphaChannel());
    // The top corners are clear of the avatar, the garment and any text:
    // both show the background, opaque.
    EXPECT_EQ(QColor(image.pixel(4, 4)), QColor(image.pixel(635, 4)));
    EXPECT_EQ(QColor(image.pixel(4, 4)).alpha(), 255);
    // The torso, where the tube hangs: the fabric's hue.
    EXPECT_GE(CountFabricProbes(image, source.fabricColors.front(),
                                {QPoint(320, 200), QPoint(320, 240), QPoint(305, 220), QPoint(335, 220)}),
              2);
    // The simulation moved something.
    const QImage before(folder.Work(QStringLiteral("still.png")));
    ASSERT_EQ(before.size(), image.size());
    EXPECT_GT(CountChangedPixels(image, before, 4, 48), 100);
}

TEST(E2EDrape, TheAvatarAloneIsPicturedWithTheBackgroundAtACorner)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    auto program = folder.Start({QStringLiteral("-Load_Avatar"), DefaultAvatarPath(), QStringLiteral("-Save_Image"),
                                 QStringLiteral("d.png"), QStringLiteral("-Save_Image_Size"), QStringLiteral("640 480"),
                                 QStringLiteral("-e")});
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_FALSE(ShowsBox(run.errors)) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
    EXPECT_EQ(Status(folder.Work(QStringLiteral("workingstatus.txt"))), QStringLiteral("completed"));
    EXPECT_TRUE(folder.BugReports().isEmpty());
    const QImage image(folder.Work(QStringLiteral("d.png")));
    ASSERT_EQ(image.size(), QSize(640, 480));
    EXPECT_TRUE(image.hasAlphaChannel());
    // The avatar stands upright in the middle: its body is lighter than the
    // background beside it, at the height of the chest, and the top corners
    // show the background.
    const QColor chest(image.pixel(320, 200));
    const QColor beside(image.pixel(40, 200));
    EXPECT_GT(chest.lightness(), beside.lightness() + 40);
    EXPECT_EQ(QColor(image.pixel(4, 4)), QColor(image.pixel(635, 4)));
    EXPECT_EQ(QColor(image.pixel(4, 4)).alpha(), 255);
}

TEST(E2EFailures, ATruncatedGarmentIsReportedAndNothingIsSaved)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const QByteArray whole = ReadAll(FixturePath("g.zpac"));
    ASSERT_GT(whole.size(), 200);
    QFile truncated(folder.Work(QStringLiteral("t.zpac")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(whole.left(whole.size() / 2));
    truncated.close();

    auto program = folder.Start({QStringLiteral("-p"), QStringLiteral("t.zpac"), QStringLiteral("-s"),
                                 QStringLiteral("out.zpac"), QStringLiteral("-e")});
    const RunResult run = Finish(*program);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QLatin1String("Failed to load ZPac file"))) << qPrintable(run.errors);
    EXPECT_FALSE(QFile::exists(folder.Work(QStringLiteral("out.zpac"))));
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
}

// Image requests the program refuses: each ends with "Failed" and exit 1.
TEST(E2EFailures, RefusedImageRequestsFailTheRun)
{
    struct Case {
        const char* name;
        QStringList arguments;
    };
    const Case cases[] = {
        {"a missing image folder",
         {QStringLiteral("-Save_Image"), QStringLiteral("no/such/folder/d.png"), QStringLiteral("-e")}},
        {"a refused size",
         {QStringLiteral("-Save_Image"), QStringLiteral("d.png"), QStringLiteral("-Save_Image_Size"),
          QStringLiteral("0 480"), QStringLiteral("-e")}},
        {"a value missing at the end",
         {QStringLiteral("-e"), QStringLiteral("-Save_Image"), QStringLiteral("d.png"),
          QStringLiteral("-Save_Image_Size")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        ASSERT_TRUE(folder.IsValid());
        const QString status = folder.Path("home") + QStringLiteral("/status.txt");
        auto program = folder.Start(c.arguments, QString(), status);
        const RunResult run = Finish(*program);
        ASSERT_TRUE(run.finished) << qPrintable(run.errors);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
        EXPECT_EQ(Status(status), QStringLiteral("Failed"));
        EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
    }
}

TEST(E2ESecondInstance, ASecondStartHandsItsCommandsToTheFirst)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const QString other = folder.Path("home") + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), other + QStringLiteral("/g.zpac")));

    auto first = folder.Start({QStringLiteral("-Save_Image"), QStringLiteral("ready.png")});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("ready.png"))); }, kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(first->readAllStandardError()));
    EXPECT_EQ(first->state(), QProcess::Running);

    // Relative paths name files of the second start's folder.
    auto second = folder.Start({QStringLiteral("-p"), QStringLiteral("g.zpac"), QStringLiteral("-s"),
                                QStringLiteral("b.zpac")},
                               other);
    const RunResult secondRun = Finish(*second, 30000);
    ASSERT_TRUE(secondRun.finished) << qPrintable(secondRun.errors);
    EXPECT_EQ(secondRun.exitCode, 0) << qPrintable(secondRun.errors);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(other + QStringLiteral("/b.zpac")); }, kRunTimeoutMs));

    auto third = folder.Start({QStringLiteral("-e")});
    const RunResult thirdRun = Finish(*third, 30000);
    EXPECT_TRUE(thirdRun.finished) << qPrintable(thirdRun.errors);
    EXPECT_EQ(thirdRun.exitCode, 0) << qPrintable(thirdRun.errors);
    const RunResult firstRun = Finish(*first);
    ASSERT_TRUE(firstRun.finished) << qPrintable(firstRun.errors);
    EXPECT_EQ(firstRun.exitCode, 0) << qPrintable(firstRun.errors);
    EXPECT_FALSE(HasSanitizerReport(firstRun.errors)) << qPrintable(firstRun.errors);
}

// A logout or a kill ends a run as a quit does: with the signal's exit code,
// and without leaving the files the run kept in its temporary folder. It
// says which signal ended it and who sent it, so that a run another
// process killed is not taken for one that ended by itself.
TEST(E2ETermination, ATerminationSignalEndsTheRunWithoutLeavingTemporaryFiles)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    auto program = folder.Start({QStringLiteral("-Save_Image"), QStringLiteral("ready.png")});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("ready.png"))); }, kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(program->readAllStandardError()));
    const QDir temporary(folder.Path("tmp") + QStringLiteral("/tlm3d-") + QString::number(getuid()));
    ASSERT_FALSE(temporary.isEmpty()) << "the running program keeps its stitch previews there";

    ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
    const RunResult run = Finish(*program, 60000);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << qPrintable(run.errors);
    const QString told = QStringLiteral("The program ends on signal %1 (%2) sent by process %3.")
                             .arg(SIGTERM)
                             .arg(QString::fromLocal8Bit(::strsignal(SIGTERM)))
                             .arg(::getpid());
    EXPECT_TRUE(run.errors.contains(told)) << qPrintable(run.errors);
    EXPECT_TRUE(temporary.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << qPrintable(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QStringLiteral(", ")));
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
}

// An X server that goes away under the program ends the run at once, with
// the failure code and without its temporary files: not through the
// document's teardown under the live window, whose elements still hold
// references there, nor with a report of a failed assertion.
TEST(E2ETermination, LosingTheDisplayEndsTheRunCleanly)
{
    PrivateDisplay display(QSize(1280, 1024));
    ASSERT_TRUE(display.IsValid()) << "no Xvfb of our own";
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    folder.SetDisplay(display.Name());
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), folder.Work(QStringLiteral("g.zpac"))));
    auto program = folder.Start({QStringLiteral("-p"), QStringLiteral("g.zpac"), QStringLiteral("-Save_Image"),
                                 QStringLiteral("ready.png")});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("ready.png"))); }, kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(program->readAllStandardError()));
    const QDir temporary(folder.Path("tmp") + QStringLiteral("/tlm3d-") + QString::number(getuid()));
    ASSERT_FALSE(temporary.isEmpty()) << "the running program keeps its stitch previews there";

    display.Stop();
    const RunResult run = Finish(*program, 60000);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    EXPECT_FALSE(run.errors.contains(QLatin1String("Clear() called"))) << qPrintable(run.errors);
    EXPECT_TRUE(folder.BugReports().isEmpty()) << qPrintable(folder.BugReports().join(QStringLiteral(", ")));
    EXPECT_TRUE(temporary.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << qPrintable(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QStringLiteral(", ")));
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
}

}  // namespace
