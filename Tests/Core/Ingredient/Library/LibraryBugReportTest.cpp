/*
 * Checks the bug reports a Library writes and the hooks through which assertions and message boxes
 * reach the shared instance. A report holds an assertion line, the undo history of the document's
 * pattern editor, or both, depending on whether a forced report came first. The fixture builds a
 * known history of two records and deletes the reports afterwards; the later tests work on the
 * temporary folder, Library::Instance() and a single undo record. Tests that touch the instance
 * must put back what they change, since it outlives them.
 */
#include "Common/BugReports.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"
#include "Support/BlockedTempRoot.h"
#include "Support/RecordingMessageSink.h"
#include "Support/ScopedTempRoot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// A file that cannot be opened gives empty bytes, so a missing report fails the comparison with
// the expected text.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A local document with a pattern editor and two undo records, and the report
// files it writes removed afterwards.
class LibraryBugReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_editor = new PatternEditor;
        m_library.GetSceneRoot().AddChild(m_editor);
        // A record takes over the editor's sync flag when it is made, so the flag must be set
        // before each record. On and then off gives the O and the X that kHistory expects.
        m_editor->SetSyncOn(true);
        m_editor->PushUndo(new UnReFunction(m_editor));
        m_editor->SetSyncOn(false);
        m_editor->PushUndo(new UnReFunctionAvatar(m_editor));
    }

    void TearDown() override
    {
        // The editor leaves the scene before it is deleted, so the library keeps no pointer to it.
        m_library.GetSceneRoot().RemoveChild(m_editor);
        delete m_editor;
        for (const QString& path : m_written)
            QFile::remove(path);
    }

    // Notes each path for removal in TearDown. A path may be empty or appear twice there; removing
    // it then simply fails.
    QString Report(bool force, const char* source, int line)
    {
        const QString path = m_library.WriteBugReport(force, source, line);
        m_written.push_back(path);
        return path;
    }

    static constexpr const char* kHistory = "stack size: 2, curStackPos: 1\n"
                                            "[0] O class Tandrel::UnReFunction\n"
                                            "[1] X class Tandrel::UnReFunctionAvatar\n"
                                            "- Avatar\n";

    Library m_library;
    PatternEditor* m_editor = nullptr;
    QStringList m_written;
};

TEST_F(LibraryBugReportTest, ReportsGoToThePerUserTemporaryFolder)
{
    const QString path = Report(false, "Source/Ingredient/Thing.cpp", 42);
    ASSERT_TRUE(path.startsWith(GetTempFolderPath()));
    // The remainder after the folder path must hold no slash. The folder path therefore ends with
    // its own slash, and the report lies directly in that folder.
    EXPECT_FALSE(path.mid(GetTempFolderPath().size()).contains(QLatin1Char('/')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^BugReport_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch());
    EXPECT_EQ(ReadAll(path), QByteArray("trAssert filePath = Source/Ingredient/Thing.cpp, line = 42\n") + kHistory);
}

TEST_F(LibraryBugReportTest, WithoutAPrivateTemporaryFolderNoReportLandsInTheWorkingFolder)
{
    // Stays in scope for the whole test, so neither the plain nor the forced report finds a usable
    // temporary folder. Both must return an empty path and must not fall back to the working
    // folder.
    const ::Tandrel::Test::BlockedTempRoot blocked;
    ASSERT_TRUE(blocked.IsValid());
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        EXPECT_TRUE(Report(force, "a.cpp", 3).isEmpty());
    }
    EXPECT_TRUE(blocked.NewWorkingFolderReports().isEmpty());
}

TEST_F(LibraryBugReportTest, WithoutAPatternEditorOnlyTheLineIsWritten)
{
    m_library.GetSceneRoot().RemoveChild(m_editor);
    const QString path = Report(false, "a.cpp", 1);
    EXPECT_EQ(ReadAll(path), QByteArray("trAssert filePath = a.cpp, line = 1\n"));
    // The editor goes back under the scene root because TearDown removes it from there.
    m_library.GetSceneRoot().AddChild(m_editor);
}

TEST_F(LibraryBugReportTest, AfterAForcedReportEveryReportGoesToItsFileWithoutHistory)
{
    const QString forced = Report(true, "", 0);
    EXPECT_EQ(m_library.GetBugReportPath(), forced);
    // A forced report holds the history alone, without an assertion line.
    EXPECT_EQ(ReadAll(forced), QByteArray(kHistory));

    const QString later = Report(false, "b.cpp", 7);
    EXPECT_EQ(later, forced);
    // The later report is appended to the forced file. The history already stands at its top and
    // is not written again.
    EXPECT_EQ(ReadAll(forced), QByteArray(kHistory) + "trAssert filePath = b.cpp, line = 7\n");
}

TEST_F(LibraryBugReportTest, ReportsBeforeAnyForcedOneEachCarryTheHistory)
{
    const QString first = Report(false, "c.cpp", 1);
    const QString second = Report(false, "c.cpp", 2);
    EXPECT_TRUE(m_library.GetBugReportPath().isEmpty());
    const QByteArray one = QByteArray("trAssert filePath = c.cpp, line = 1\n") + kHistory;
    const QByteArray two = QByteArray("trAssert filePath = c.cpp, line = 2\n") + kHistory;
    // File names go down to the second. Two reports within one second share a name and the second
    // is appended; otherwise the second file holds its own text alone.
    if (first == second)  // the same second: one file
        EXPECT_EQ(ReadAll(first), one + two);
    else
        EXPECT_EQ(ReadAll(second), two);
}

// What loads unpacked goes at the start and the end of a run, and so do
// reports older than the days they are kept; newer reports stay.
TEST(BugReportFilesTest, EmptyingTheTemporaryFolderKeepsOnlyRecentReports)
{
    const ::Tandrel::Test::ScopedTempRoot temp;
    ASSERT_TRUE(temp.IsValid());
    const QString folder = GetTempFolderPath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("1234")));
    // Neither report name carries a date, so the age must come from the file's modification time.
    // The picture and the folder 1234 are just as new as the recent report and must go all the
    // same.
    for (const char* name : {"BugReport_recent.txt", "BugReport_old.txt", "picture.png", "1234/extracted.png"}) {
        QFile file(folder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QFile old(folder + QStringLiteral("BugReport_old.txt"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // One day past the limit makes the file old enough to be removed. Qt sets a file time on an
    // open file, hence the open call before it.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-kBugReportKeepDays - 1),
                                QFileDevice::FileModificationTime));
    old.close();
    EmptyTempFolderKeepingReports();
    EXPECT_EQ(temp.Entries(), QStringList{QStringLiteral("BugReport_recent.txt")});
}

TEST(LibraryHooksTest, AFailedAssertionReportsThroughTheInstance)
{
    // Connects trAssert to the shared instance. Without it the failed assertion below would not
    // lead to a report by the library.
    Library::InstallServiceHooks();
    ::Tandrel::Test::RecordingMessageSink sink;
    EXPECT_TRUE(trAssert(true, "never.cpp", 1));
    EXPECT_TRUE(sink.Messages().empty());

    EXPECT_FALSE(trAssert(false, "hooked.cpp", 99));
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString text = sink.Messages()[0].text;
    const QString prefix = QStringLiteral(
        "Unexpected Error. Click the Report button below. When reporting a bug, please attach ");
    ASSERT_TRUE(text.startsWith(prefix));
    // The message ends with the report's path, so what follows the prefix is the file to read and
    // delete.
    const QString path = text.mid(prefix.size());
    EXPECT_TRUE(sink.Messages()[0].fatal);
    // Looks for the line and not for the whole text, because the instance may write more into the
    // same file.
    EXPECT_TRUE(ReadAll(path).contains("trAssert filePath = hooked.cpp, line = 99\n"));
    QFile::remove(path);
}

TEST(LibraryHooksTest, TheInformationBoxSwitchesTheInstancesDrawingOff)
{
    class DrawingProbe : public ::Tandrel::Test::RecordingMessageSink {
    public:
        // Reads the drawing flag at the moment the box would be on screen, which cannot be seen
        // from outside the call, then records the message as usual.
        int ShowMessageBox(const QString& text, int kind, const QString& key) override
        {
            m_drawingWhileShown = Library::Instance().IsRenderEnabled();
            return ::Tandrel::Test::RecordingMessageSink::ShowMessageBox(text, kind, key);
        }
        // Starts as true, so the test also fails if the box is never shown.
        bool m_drawingWhileShown = true;
    };
    Library::InstallServiceHooks();
    Library& library = Library::Instance();
    // Both starting states are tried, because the box must restore the earlier state and not
    // simply switch drawing on.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        library.SetRenderEnabled(before);
        DrawingProbe sink;
        EXPECT_EQ(ShowInformationMessage(QStringLiteral("hello")), 0);
        EXPECT_FALSE(sink.m_drawingWhileShown);
        EXPECT_EQ(library.IsRenderEnabled(), before);
    }
    // The instance is shared by the whole test program, so it is left with drawing on.
    library.SetRenderEnabled(true);
}

TEST(LibraryHooksTest, UndoAndRedoExchangeTheSyncFlag)
{
    PatternEditor editor;
    editor.SetSyncOn(true);
    UnReFunction record(&editor);
    EXPECT_TRUE(record.IsSyncOn());
    // Undo and redo exchange the record's flag with the editor's.
    editor.SetSyncOn(false);
    // The record holds true and the editor false, so the exchange leaves true in the editor and
    // false in the record. Redo exchanges them again and restores both.
    record.Undo(&editor);
    EXPECT_TRUE(editor.IsSyncOn());
    EXPECT_FALSE(record.IsSyncOn());
    record.Redo(&editor);
    EXPECT_FALSE(editor.IsSyncOn());
    EXPECT_TRUE(record.IsSyncOn());
}

}  // namespace
}  // namespace Tandrel
