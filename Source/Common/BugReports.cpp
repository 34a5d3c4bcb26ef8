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

std::atomic<bool> g_assertionFailed = false;

}  // namespace

bool HasFailedAssertion()
{
    return g_assertionFailed;
}

void NoteFailedAssertion()
{
    g_assertionFailed = true;
}

QString BugReportPattern()
{
    return QStringLiteral("BugReport_*.txt");
}

void EmptyTempFolderKeepingReports()
{
    const QString folder = GetTempFolderPath();
    RemoveFolderContents(folder, {BugReportPattern()});
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-kBugReportKeepDays);
    for (const QFileInfo& report : QDir(folder).entryInfoList({BugReportPattern()}, QDir::Files | QDir::Hidden)) {
        if (report.lastModified() < oldest)
            QFile::remove(report.filePath());
    }
}

}  // namespace Tandrel
