/*
 * Tests TRFileInfo as a snapshot: SetFile records path, size and modification time, and the
 * getters and IsSameFile work from that record. The tests build real files in a QTemporaryDir,
 * take a record, then change the disk and compare the record with a new QFileInfo. IndexIn needs
 * no disk at all, as it looks for the recorded file name in a list of paths.
 */
#include "Common/TRFileInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// True only if the file opened and all bytes were written. The file closes on return, so a
// QFileInfo made afterwards sees the full size.
bool WriteInfoFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(TRFileInfo, DefaultRecordIsEmpty)
{
    const TRFileInfo info;
    EXPECT_TRUE(info.GetFilePath().isEmpty());
    EXPECT_TRUE(info.GetFileName().isEmpty());
    EXPECT_TRUE(info.GetLastModified().isNull());
    EXPECT_EQ(info.GetSize(), 0);
    EXPECT_FALSE(info.Exists());
}

TEST(TRFileInfo, NullNamesNoFile)
{
    // A bare name resolves against the working folder, so a real file called NULL there would make
    // the record non-empty.
    if (QFile::exists("NULL"))
        GTEST_SKIP() << "the working folder holds a file named NULL";
    TRFileInfo info;
    info.SetFile("NULL");
    EXPECT_EQ(info.GetFilePath(), "NULL");
    EXPECT_EQ(info.GetFileName(), "NULL");
    EXPECT_EQ(info.GetFolder(), ".");
    EXPECT_TRUE(info.GetSuffix().isEmpty());
    EXPECT_TRUE(info.GetLastModified().isNull());
    EXPECT_FALSE(info.Exists());
    EXPECT_EQ(info.GetSize(), 0);
}

TEST(TRFileInfo, SnapshotOfAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/shirt.zfab";
    ASSERT_TRUE(WriteInfoFile(path, "12345"));

    TRFileInfo info;
    info.SetFile(path);
    EXPECT_EQ(info.GetFilePath(), path);
    EXPECT_EQ(info.GetFileName(), "shirt.zfab");
    EXPECT_EQ(info.GetFolder(), dir.path());
    EXPECT_EQ(info.GetSuffix(), "zfab");
    EXPECT_EQ(info.GetSize(), 5);
    EXPECT_TRUE(info.Exists());
    EXPECT_FALSE(info.GetLastModified().isNull());

    const TRFileInfo copy = info;
    EXPECT_EQ(copy.GetFilePath(), path);
    EXPECT_EQ(copy.GetLastModified(), info.GetLastModified());
    EXPECT_TRUE(copy.IsSameFile(QFileInfo(path)));
}

TEST(TRFileInfo, SameFileComparesNameSizeAndTimeButNotFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("moved"));
    const QString path = dir.path() + "/a.pac";
    ASSERT_TRUE(WriteInfoFile(path, "abc"));
    TRFileInfo info;
    info.SetFile(path);
    EXPECT_TRUE(info.IsSameFile(QFileInfo(path)));

    // Moved to another folder, name, size and time unchanged.
    const QString moved = dir.path() + "/moved/a.pac";
    ASSERT_TRUE(QFile::copy(path, moved));
    {
        QFile copy(moved);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        // The copy need not carry the original's modification time, so the recorded one is set by
        // hand. The block closes the file before it is compared.
        ASSERT_TRUE(copy.setFileTime(info.GetLastModified(), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(info.IsSameFile(QFileInfo(moved)));

    // Only the modification time differs.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A minute is far more than the coarsest time step of common file systems, so the
        // difference can't be rounded away.
        ASSERT_TRUE(file.setFileTime(info.GetLastModified().addSecs(-60), QFileDevice::FileModificationTime));
    }
    // QFileInfo caches what it reads, so a new one is built for each comparison to see the current
    // state of the disk.
    EXPECT_FALSE(info.IsSameFile(QFileInfo(path)));

    // Another size.
    const QString other = dir.path() + "/moved/b/a.pac";
    ASSERT_TRUE(QDir(dir.path()).mkpath("moved/b"));
    ASSERT_TRUE(WriteInfoFile(other, "abcd"));
    EXPECT_FALSE(info.IsSameFile(QFileInfo(other)));

    // Gone, although the record was taken of it.
    ASSERT_TRUE(QFile::remove(moved));
    EXPECT_FALSE(info.IsSameFile(QFileInfo(moved)));
}

// With no match the result is the length of the list, not -1: 0 for the empty list, 2 for the two
// differently cased names. In the second case both index 1 and index 3 match and the first wins. A
// folder called body.avt does not count, since just the last path part is compared.
TEST(TRFileInfo, IndexInFindsTheFirstPathWithTheSameName)
{
    TRFileInfo info;
    info.SetFile("/nowhere/body.avt");
    const struct {
        QStringList paths;
        int index;
    } cases[] = {
        {{}, 0},
        {{"/x/a.avt", "/y/body.avt", "/z/c.avt", "body.avt"}, 1},
        {{"/x/Body.avt", "/x/BODY.AVT"}, 2},  // the comparison is case-sensitive
        {{"/body.avt/other"}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(info.IndexIn(c.paths), c.index) << c.paths.join(',').toStdString();
}

}  // namespace
}  // namespace Tandrel
