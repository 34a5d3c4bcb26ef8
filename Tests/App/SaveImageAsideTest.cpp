/*
 * Runs SaveImageAside against targets that already hold a file, and once against a folder that
 * does not exist, then reads the disk to see what each call left.
 */
#include "Files/SaveImageAside.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, which differs from the old content, so a lost file
// fails the comparison too.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A refused picture leaves the file it would have replaced byte for byte.
TEST(SaveImageAside, AFailedWriteKeepsTheOldFileAndASuccessReplacesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QByteArray old("old picture");
    struct Case {
        const char* name;
        QImage picture;
        bool written;
    };
    // The first case fails by its suffix although the picture is valid, the second by its null
    // picture although the suffix is valid.
    const Case cases[] = {{"unknown.xyz", image, false}, {"empty.png", QImage(), false}, {"good.png", image, true}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        EXPECT_EQ(SaveImageAside(c.picture, path), c.written) << c.name;
        if (!c.written) {
            EXPECT_EQ(ReadAll(path), old) << c.name;
            continue;
        }
        const QImage back(path);
        ASSERT_EQ(back.size(), image.size());
        // PNG is lossless, so the colour must match exactly.
        EXPECT_EQ(back.pixelColor(1, 1), QColor(10, 200, 30));
    }
    EXPECT_FALSE(SaveImageAside(image, dir.filePath(QStringLiteral("missing/folder/a.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

}  // namespace
