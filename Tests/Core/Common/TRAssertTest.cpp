/*
 * Checks what trAssert does when its condition fails: it returns false, puts one fatal message in
 * the sink and gets a report written. Tests that call it create a RecordingMessageSink first, so
 * the message can be read back. The message is a fixed sentence followed by the report path, which
 * comes from the built-in writer or from one installed with SetBugReportWriter. Without a
 * temporary folder the path is empty and the message ends after the sentence.
 */
#include "Common/BugReports.h"
#include "Common/PathUtility.h"
#include "Common/TRAssert.h"
#include "Support/BlockedTempRoot.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

using Test::RecordingMessageSink;

// The path follows directly, so the trailing space belongs to the text and the path begins at
// kMessageStart.size().
const QString kMessageStart =
    "Unexpected Error. Click the Report button below. When reporting a bug, please attach ";

TEST(TRAssert, TrueConditionWritesAndShowsNothing)
{
    RecordingMessageSink sink;
    EXPECT_TRUE(trAssert(true, "Source/Common/Nowhere.cpp", 12));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(TRAssert, FailureAppendsTheLineAndNamesTheReport)
{
    RecordingMessageSink sink;
    EXPECT_FALSE(trAssert(false, "Source/Ingredient/Some File.cpp", 4321));
    // The end of the run then writes its report too.
    EXPECT_TRUE(HasFailedAssertion());
    ASSERT_EQ(sink.FatalCount(), 1);
    const QString text = sink.Messages()[0].text;
    ASSERT_TRUE(text.startsWith(kMessageStart));

    const QString reportPath = text.mid(kMessageStart.size());
    EXPECT_TRUE(reportPath.startsWith(GetTempFolderPath()));
    EXPECT_TRUE(QRegularExpression("/BugReport_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$")
                    .match(reportPath)
                    .hasMatch())
        << reportPath.toStdString();

    QFile report(reportPath);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // Compares just the end, because the assertion line is appended after whatever else the report
    // holds.
    EXPECT_TRUE(report.readAll().endsWith("trAssert filePath = Source/Ingredient/Some File.cpp, line = 4321\n"));
    report.close();
    QFile::remove(reportPath);
}

TEST(TRAssert, InstalledWriterProvidesTheReportPath)
{
    RecordingMessageSink sink;
    QByteArray seenPath;
    int seenLine = 0;
    // Captures this test's locals by reference, so the writer has to be uninstalled before they go
    // out of scope.
    SetBugReportWriter([&](bool force, const char* path, int line) {
        EXPECT_FALSE(force);
        seenPath = path;
        seenLine = line;
        return QString("/somewhere/report.txt");
    });
    EXPECT_FALSE(trAssert(false, "a.cpp", 7));
    SetBugReportWriter(nullptr);

    EXPECT_EQ(seenPath, "a.cpp");
    EXPECT_EQ(seenLine, 7);
    ASSERT_EQ(sink.FatalCount(), 1);
    EXPECT_EQ(sink.Messages()[0].text, kMessageStart + "/somewhere/report.txt");
}

TEST(TRAssert, WithoutAPrivateTemporaryFolderNoReportLandsInTheWorkingFolder)
{
    // Has to exist before the assertion fails, since the report path is derived from the temporary
    // folder at that moment.
    const ::Tandrel::Test::BlockedTempRoot blocked;
    ASSERT_TRUE(blocked.IsValid());
    ASSERT_TRUE(GetTempFolderPath().isEmpty());
    EXPECT_TRUE(MakeBugReportPath().isEmpty());
    RecordingMessageSink sink;
    EXPECT_FALSE(trAssert(false, "a.cpp", 9));
    ASSERT_EQ(sink.FatalCount(), 1);
    EXPECT_EQ(sink.Messages()[0].text, kMessageStart);
    EXPECT_TRUE(blocked.NewWorkingFolderReports().isEmpty());
}

TEST(TRAssert, UnopenableReportIsNotAnError)
{
    EXPECT_FALSE(AppendToReportFile(GetTempFolderPath() + "no/such/folder/report.txt", "x"));
    EXPECT_EQ(FormatAssertionLine("p.cpp", -3), QByteArray("trAssert filePath = p.cpp, line = -3\n"));
}

}  // namespace
}  // namespace Tandrel
