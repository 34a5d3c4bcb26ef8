/*
 * Counts failed assertions for the run in one atomic counter, and empties the temporary folder
 * while sparing recent reports.
 */
#include "Common/BugReports.h"

#include "Common/FolderContents.h"
#include "Common/PathUtility.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

namespace Tandrel {

namespace {

std::atomic<int> g_failedAssertions = 0;

}  // namespace

bool HasFailedAssertion()
{
    return g_failedAssertions > 0;
}

int FailedAssertionCount()
{
    return g_failedAssertions;
}

void NoteFailedAssertion()
{
    ++g_failedAssertions;
}

QString BugReportPattern()
{
    return QStringLiteral("BugReport_*.txt");
}

void EmptyTempFolderKeepingReports()
{
    const QString folder = GetTempFolderPath();
    RemoveFolderContents(folder, {BugReportPattern()});
    // The sweep above spares reports whatever their age, so age is judged here: with 30 days kept,
    // one last modified 31 days ago goes and one of 29 days stays.
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-kBugReportKeepDays);
    for (const QFileInfo& report : QDir(folder).entryInfoList({BugReportPattern()}, QDir::Files | QDir::Hidden)) {
        if (report.lastModified() < oldest)
            QFile::remove(report.filePath());
    }
}

}  // namespace Tandrel
