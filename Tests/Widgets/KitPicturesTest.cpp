// The kit's pictures are found under the names the program uses, wherever
// their files lie on disk.
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral(":/TandrelLoom/Resources/");

// The name the program uses for a listed file: its first folder and its
// file name.
QString ProgramName(const QString& listed)
{
    const QStringList parts = listed.split(QLatin1Char('/'));
    return parts.size() > 2 ? parts.front() + QLatin1Char('/') + parts.back() : listed;
}

// Names as the command table, the tool bars and the 3D overlay panels spell
// them: one of each family sorted into folders on disk, and the family's
// own pieces beside them.
TEST(KitPictures, NamesThatTheProgramSpellsLoad)
{
    const char* const names[] = {
        "ToolBar/toolbar_2d_shape_01polygon_none.png",
        "ToolBar/toolbar_3d_simul_on_over.png",
        "ToolBar/toolbar_common_sel01_over.png",
        "ToolBar/toolbar_spec_01edit_on.png",
        "ToolBar/toolbar_bg_middle_on.png",
        "ToolBar/toolbar_separate.png",
        "IconIn3D/AVT_01View_Off_Press.png",
        "IconIn3D/CLT_Grouup_06Strain_Selected_Over.png",
        "IconIn3D/Group_BG_02Middle_02Middle.png",
        "Common/progress_left.png",
        "cut.png",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QImage(kRoot + QLatin1String(name)).isNull());
    }
    // A sorting folder is no part of a name.
    EXPECT_FALSE(QFile::exists(kRoot + QStringLiteral("ToolBar/2D/toolbar_2d_shape_01polygon_none.png")));
}

// Every listed picture loads under the name the program uses, at the size
// the list gives it.
TEST(KitPictures, EveryListedPictureLoadsAtItsSize)
{
    QFile manifest(QStringLiteral(TANDREL_PICTURE_MANIFEST));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    int count = 0;
    while (!manifest.atEnd()) {
        const QString line = QString::fromUtf8(manifest.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        SCOPED_TRACE(fields[0].toStdString());
        const QImage picture(kRoot + ProgramName(fields[0]));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), fields[1].toInt());
        EXPECT_EQ(picture.height(), fields[2].toInt());
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
