/*
 * Checks saving by replacement against real files: bytes go to an aside file in the target's
 * folder, and a commit puts that file in the target's place. Each test gets its own temporary
 * folder, changes it through small helpers, then compares both the target's content and the
 * folder's listing, so a stray aside file fails a test as surely as wrong bytes do. One test forks
 * a child that dies mid-save, because leftovers of an ended process are treated differently from
 * those of saves still running in this one. The last two cover targets that are links, folders,
 * pipes or devices.
 */
#include "Common/SaveFile.h"
#include "Common/StdioSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tandrel {
namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString PathOf(const char* name) const { return m_folder.filePath(QLatin1String(name)); }
    // Hidden files are listed too, so an aside file could not escape the count behind a leading
    // dot. The order by name lets the result be compared with a fixed list.
    QStringList Entries() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // A file that cannot be opened reads as empty, so the tests compare with non-empty text to
    // prove that the file is there.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // The chain stops at the first failure, so a short write is never committed and the destructor
    // discards it.
    static bool Save(const QString& path, const QByteArray& bytes)
    {
        SaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }

    QTemporaryDir m_folder;
};

TEST_F(SaveFileTest, OnlyACommitReplacesTheTargetAndNothingIsLeftBeside)
{
    const QString target = PathOf("same.zpac");
    ASSERT_TRUE(Write(target, "old"));
    // Owner-only rights are set first so that the check after the commit can show that the new
    // file took over the old one's rights.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    {
        SaveFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("new"), 3);
        // Written aside until the commit.
        EXPECT_EQ(Read(target), "old");
        // The target and its aside file.
        EXPECT_EQ(Entries().size(), 2);
        file.cancelWriting();
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(Read(target), "old");
    {
        SaveFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("lost"), 4);
        // Destroyed uncommitted.
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), QStringList{"same.zpac"});

    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(Read(target), "new");
    // Qt reports the rights of the current user beside those of the owner. The test owns the file,
    // so the two bits set above come back as four flags.
    EXPECT_EQ(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Entries(), QStringList{"same.zpac"});
}

// A run that ends between the write and the rename leaves its aside file:
// the next save of that file removes it, and nothing else of the folder.
TEST_F(SaveFileTest, AnAsideFileLeftByARunThatEndedMidSaveGoesWithTheNextSave)
{
    const QString target = PathOf("same.zpac");
    ASSERT_TRUE(Write(target, "old"));
    // Near misses of an aside name: another target's file, a middle part of three characters
    // instead of six, and two wrong endings. A clean-up that matched only the target's name as a
    // prefix would delete three of them.
    const QStringList others{"other.zpac.k3J9xQ.saving", "same.zpac.abc.saving", "same.zpac.backup",
                             "same.zpac.k3J9xQ.saved"};
    for (const QString& name : others)
        ASSERT_TRUE(Write(m_folder.filePath(name), "mine"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends as a killed run would: no destructor, no commit.
        SaveFile file(target);
        // The flush pushes the bytes out of the buffer before the process ends, as no destructor
        // will do it.
        const bool written = file.open(QIODevice::WriteOnly) && file.write("half") == 4 && file.flush();
        // Returning instead would let the child run the remaining tests a second time. The exit
        // status is the only way its result reaches the parent.
        _exit(written ? 0 : 1);
    }
    int status = 0;
    // The child must be gone before the next save, or its aside file would not be a leftover.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QStringList left;
    for (const QString& entry : Entries()) {
        if (SaveFile::IsAsideOf(entry, QStringLiteral("same.zpac")))
            left << entry;
    }
    ASSERT_EQ(left.size(), 1) << qPrintable(Entries().join(", "));
    EXPECT_EQ(Read(target), "old");

    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(Read(target), "new");
    QStringList expected = others;
    expected << QStringLiteral("same.zpac");
    // Entries() lists by name, so the expected names need the same order.
    expected.sort();
    EXPECT_EQ(Entries(), expected);
}

TEST_F(SaveFileTest, TwoSavesOfOneFileInThisRunKeepEachOthersAsideFile)
{
    const QString target = PathOf("twice.pos");
    SaveFile first(target);
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    ASSERT_EQ(first.write("first"), 5);
    // A whole save runs while the first is still open. If its clean-up took the first one's aside
    // file, the commit below would have nothing to put in place.
    ASSERT_TRUE(Save(target, "second"));
    EXPECT_TRUE(first.commit());
    // The later commit wins, though its bytes were written earlier.
    EXPECT_EQ(Read(target), "first");
    EXPECT_EQ(Entries(), QStringList{"twice.pos"});
}

TEST_F(SaveFileTest, ALinkIsSavedThroughAndAFolderIsNoTarget)
{
    const QString real = PathOf("real.zpac");
    const QString link = PathOf("link.zpac");
    ASSERT_TRUE(Write(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(Save(link, "new"));
    // Renaming over the link itself would have turned it into a regular file and left the real one
    // old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), "new");

    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.zpac")));
    SaveFile folder(PathOf("folder.zpac"));
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    SaveFile reading(real);
    // The target is a good one here; it is the mode that is refused, since a save only writes.
    EXPECT_FALSE(reading.open(QIODevice::ReadWrite));
    EXPECT_EQ(Read(real), "new");
}

// A named pipe nobody reads, or a link to a device: nothing is opened (an
// opening of the pipe would wait for ever), nothing is put in its place and
// no aside file is left. A save that blocked fails the test by its time-out.
TEST_F(SaveFileTest, WhatIsThereButIsNoRegularFileIsNoTarget)
{
    const QString pipe = PathOf("pipe.zpac");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = PathOf("zero.zpac");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& path : {pipe, device}) {
        SaveFile file(path);
        EXPECT_FALSE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        StdioSaveFile stream(path);
        EXPECT_EQ(stream.Get(), nullptr) << path.toStdString();
        EXPECT_FALSE(stream.Commit());
    }
    // Entries() asks for regular files only. Pipes and links to devices are listed by Qt only with
    // the System flag.
    const QStringList entries = QDir(m_folder.path())
                                    .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                               QDir::Name);
    EXPECT_EQ(entries, QStringList({QStringLiteral("pipe.zpac"), QStringLiteral("zero.zpac")}));
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(device).isSymLink());
}

}  // namespace
}  // namespace Tandrel
