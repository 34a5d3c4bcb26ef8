/*
 * Turns a failed assertion into a report file and a fatal message. trAssert hands the place to the
 * installed BugReportWriter and puts the path it returns into the message. The writer is one
 * replaceable function shared by the whole program, with WriteAssertionOnly standing in until
 * another is set.
 */
#include "Common/TRAssert.h"

#include "Common/BugReports.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <utility>

namespace Tandrel {

namespace {

QString WriteAssertionOnly(bool force, const char* sourcePath, int line)
{
    const QString reportPath = MakeBugReportPath();
    // A forced report has no failed place to record, so only the path is made and nothing is
    // written.
    if (force)
        return reportPath;
    if (reportPath.isEmpty())
        std::fputs(FormatAssertionLine(sourcePath, line).constData(), stderr);
    else
        AppendToReportFile(reportPath, FormatAssertionLine(sourcePath, line));
    return reportPath;
}

BugReportWriter& CurrentWriter()
{
    // Built on first use, so an assertion that fails during static initialization still finds a
    // writer.
    static BugReportWriter writer = WriteAssertionOnly;
    return writer;
}

}  // namespace

void SetBugReportWriter(BugReportWriter writer)
{
    // An empty function brings the default back; calling an empty std::function would throw inside
    // the assertion.
    CurrentWriter() = writer ? std::move(writer) : BugReportWriter(WriteAssertionOnly);
}

QString MakeBugReportPath()
{
    // A bare name would land in whatever folder the program was started
    // from, shared with anyone.
    const QString folder = GetTempFolderPath();
    if (folder.isEmpty())
        return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    // No separator is added, so the folder path must end with one.
    return folder + QStringLiteral("BugReport_") + stamp + QStringLiteral(".txt");
}

QByteArray FormatAssertionLine(const char* sourcePath, int line)
{
    QByteArray text("trAssert filePath = ");
    text += sourcePath ? sourcePath : "";
    text += ", line = ";
    text += QByteArray::number(line);
    text += '\n';
    return text;
}

bool AppendToReportFile(const QString& reportPath, const QByteArray& bytes)
{
    QFile file(reportPath);
    // Append mode keeps earlier lines when two failures within one second share a file name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.write(bytes);
    return true;
}

bool trAssert(bool condition, const char* sourcePath, int line)
{
    if (condition)
        return true;
    NoteFailedAssertion();
    // The writer runs before the box opens, because the message needs its path.
    const QString reportPath = CurrentWriter()(false, sourcePath, line);
    const QString text = QCoreApplication::translate(
                             "Tandrel", "Unexpected Error. Click the Report button below. When reporting a bug, please attach ") +
                         reportPath;
    ShowFatalErrorAndQuit(text);
    return false;
}

}  // namespace Tandrel
