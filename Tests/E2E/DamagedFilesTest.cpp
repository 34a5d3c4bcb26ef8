// Damaged files handed to the running program as a user hands them over (a
// second start naming the file): each is refused with a message naming it,
// the open garment stays as it was, and the unattended run ends failed. What
// a killed run left in the temporary folder is cleared when the next starts.
#include "ProgramRun.h"

#include "Common/ZipUtility.h"
#include "Support/EzdxfFixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <string_view>
#include <utility>
#include <unistd.h>
#include <vector>

using namespace TandrelE2E;

namespace {

// A zip archive of the named members at path; false when it was not written.
bool WriteZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool written = true;
    for (const auto& [name, bytes] : members) {
        written = written && zipOpenNewFileInZip(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                                 Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        written = written && zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(E2EDamagedFiles, DamagedFilesAreRefusedAndTheGarmentStays)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(QFile::copy(FixturePath("g.zpac"), folder.Work(QStringLiteral("g.zpac"))));
    // A DXF-AAMA file of three pieces cut in the middle of the second outline.
    const std::string_view whole = Tandrel::Test::kEzdxfAamaR12Dxf;
    const std::string_view dxf = whole.substr(0, whole.find("VERTEX", whole.find("Back")));
    ASSERT_LT(dxf.size(), whole.size());
    const QString cut = folder.Work(QStringLiteral("cut.dxf"));
    ASSERT_TRUE(WriteBytes(cut, QByteArray(dxf.data(), static_cast<qsizetype>(dxf.size()))));
    // A project archive whose second member would land above the folder it
    // is unpacked into.
    const QString escaping = folder.Work(QStringLiteral("escaping.RAze"));
    ASSERT_TRUE(WriteZip(escaping, {{"escape.pwf", "PWF File Version: 6|^^|"}, {"../escaped.txt", "outside"}}));
    const QString garbage = folder.Work(QStringLiteral("garbage.RAze"));
    ASSERT_TRUE(WriteBytes(garbage, QByteArray("no project at all, just words")));
    // A DXF-AAMA piece whose outline holds a vertex coordinate that is no
    // number and one beyond every length.
    QByteArray unusable = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n1\n2\nA\n0\nPOLYLINE\n8\n1\n70\n1\n";
    for (const char* vertex : {"0\n20\n0", "200\n20\n0", "nan\n20\n300", "0\n20\n1e308"})
        unusable += QByteArray("0\nVERTEX\n8\n1\n10\n") + vertex + "\n";
    unusable += "0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n";
    const QString numbers = folder.Work(QStringLiteral("numbers.dxf"));
    ASSERT_TRUE(WriteBytes(numbers, unusable));

    // What a run that was killed left in the program's temporary folder: a
    // picture a load unpacked, and a report of its failure.
    const QString programTemp = folder.Path("tmp") + QStringLiteral("/tlm3d-") + QString::number(getuid());
    ASSERT_TRUE(QDir().mkpath(programTemp + QStringLiteral("/1234")));
    ASSERT_TRUE(WriteBytes(programTemp + QStringLiteral("/1234/unpacked.png"), "left over"));
    ASSERT_TRUE(WriteBytes(programTemp + QStringLiteral("/BugReport_2026_01_01_00_00_00.txt"), "stack size: 3"));

    const QString size = QStringLiteral("640 480");
    auto running = folder.Start({QStringLiteral("-p"), QStringLiteral("g.zpac"), QStringLiteral("-Save_Image"),
                                 QStringLiteral("ready.png"), QStringLiteral("-Save_Image_Size"), size});
    // A start beside the other suites' windows on a loaded machine is slow.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(folder.Work(QStringLiteral("ready.png"))); }, 2 * kRunTimeoutMs))
        << qPrintable(QString::fromLocal8Bit(running->readAllStandardError()));
    // The start cleared what the killed run left, but kept its report.
    EXPECT_FALSE(QFileInfo::exists(programTemp + QStringLiteral("/1234")));
    EXPECT_EQ(folder.BugReports(), QStringList{QStringLiteral("BugReport_2026_01_01_00_00_00.txt")});
    // Each file as a second start hands it over, one after the other.
    for (const QString& damaged : {cut, escaping, garbage, numbers}) {
        auto handOver = folder.Start({damaged});
        const RunResult handed = Finish(*handOver, 30000);
        ASSERT_TRUE(handed.finished) << qPrintable(handed.errors);
        EXPECT_EQ(handed.exitCode, 0) << qPrintable(handed.errors);
    }
    auto last = folder.Start({QStringLiteral("-s"), QStringLiteral("out.zpac"), QStringLiteral("-Save_Image"),
                              QStringLiteral("after.png"), QStringLiteral("-Save_Image_Size"), size,
                              QStringLiteral("-e")});
    EXPECT_TRUE(Finish(*last, 30000).finished);

    const RunResult run = Finish(*running);
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
    EXPECT_FALSE(HasSanitizerReport(run.errors)) << qPrintable(run.errors);
    // Told on stderr, each message naming its file.
    for (const QString& dxf : {cut, numbers})
        EXPECT_TRUE(run.errors.contains(QStringLiteral("Failed to Load DXF File.\n") + dxf)) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Failed to open RAze file - ") + escaping)) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Failed to read RAze File Version - ") + garbage))
        << qPrintable(run.errors);
    for (const QString& damaged : {cut, escaping, garbage, numbers})
        EXPECT_TRUE(run.errors.contains(QStringLiteral("Failed: ") + damaged + QStringLiteral(": not loaded")))
            << qPrintable(run.errors);
    // Nothing escaped the unpacking.
    EXPECT_FALSE(QFileInfo::exists(folder.Path("tmp") + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder.Work(QStringLiteral("escaped.txt"))));
    // The garment is still there to save, and the 3D window shows it as it
    // did before the damaged files came.
    EXPECT_FALSE(ReadAll(folder.Work(QStringLiteral("out.zpac"))).isEmpty());
    const QImage before(folder.Work(QStringLiteral("ready.png")));
    const QImage after(folder.Work(QStringLiteral("after.png")));
    ASSERT_EQ(before.size(), QSize(640, 480));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_LT(CountChangedPixels(after, before, 2, 24), 300);
}

}  // namespace
