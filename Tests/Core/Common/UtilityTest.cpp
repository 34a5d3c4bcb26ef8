/*
 * Checks three helpers of Utility.h against real resources. The language tests write menu check
 * states to a QSettings store, call ReadLanguageCode, and read back both its return value and the
 * language name it leaves in the same store. The picture tests write files to a temporary folder,
 * load them into a QPixmap, and look at the pixels or at the message a sink recorded. The last
 * tests cover the draw mode table, its assertion on a side outside the table, and the action
 * helpers with null pointers. Each fixture starts from an empty menu group or a fresh folder, so
 * no test depends on another.
 */
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

using Test::RecordingMessageSink;

class LanguageCodeTest : public ::testing::Test {
protected:
    void SetUp() override { m_settings.remove(QStringLiteral("menu_Setting")); }
    // Written out before the test program's private settings folder goes:
    // a store left to the program's end would make that folder again.
    void TearDown() override
    {
        m_settings.remove(QStringLiteral("menu_Setting"));
        m_settings.sync();
    }

    // Stores a check state the way ReadLanguageCode expects to find it; the numbers are those of
    // Qt::CheckState, so 2 is checked. The sync() puts the value in the file before the function
    // under test looks.
    void Check(const char* key, int state)
    {
        m_settings.setValue(QStringLiteral("menu_Setting/menuLanguage/check/") + QLatin1String(key), state);
        m_settings.sync();
    }

    // Reads the name that ReadLanguageCode writes as a side effect, so it has to be called after
    // it: SetUp removed the whole group, and before the call there is nothing to find. The sync()
    // picks up changes made to the store through another QSettings object.
    QString StoredType()
    {
        m_settings.sync();
        return m_settings.value(QStringLiteral("menu_Setting/menuLanguage/check/type")).toString();
    }

    QSettings m_settings{QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("preference")};
};

TEST_F(LanguageCodeTest, NothingStoredIsEnglish)
{
    // With no key checked the result falls back to English, and the name is stored even in this
    // case.
    EXPECT_EQ(ReadLanguageCode(), 5007);
    EXPECT_EQ(StoredType(), QStringLiteral("English"));
}

TEST_F(LanguageCodeTest, EachLanguageKey)
{
    struct Case {
        const char* key;
        int code;
        const char* name;
    };
    // The codes do not follow the table's order: Spanish is 5009 and Brazilian Portuguese 5008.
    // 5007 is missing because it is the English fallback, tested above.
    const Case cases[] = {
        {"actionKorean", 5000, "Korean"},     {"actionArabic", 5001, "Arabic"},
        {"actionChinese", 5002, "Chinese"},   {"actionJapanese", 5003, "Japanese"},
        {"actionFrench", 5004, "French"},     {"actionRussian", 5005, "Russian"},
        {"actionTurkish", 5006, "Turkish"},   {"actionSpanish", 5009, "Spanish"},
        {"actionPortuguese_Brazil", 5008, "Portuguese(Brazil)"},
    };
    for (const Case& c : cases) {
        // Without this the keys of earlier rounds would stay checked. In the second round
        // actionKorean would still be 2 and win over actionArabic, giving 5000 instead of 5001.
        m_settings.remove(QStringLiteral("menu_Setting"));
        Check(c.key, 2);
        EXPECT_EQ(ReadLanguageCode(), c.code) << c.key;
        EXPECT_EQ(StoredType(), QLatin1String(c.name)) << c.key;
    }
}

TEST_F(LanguageCodeTest, FirstCheckedInMenuOrderWins)
{
    // French is stored first and also sorts first by name, so a lookup by either order would
    // return 5004. Only a fixed menu order gives 5000.
    Check("actionFrench", 2);
    Check("actionKorean", 2);
    EXPECT_EQ(ReadLanguageCode(), 5000);
    EXPECT_EQ(StoredType(), QStringLiteral("Korean"));
}

TEST_F(LanguageCodeTest, OnlyTheCheckedStateCounts)
{
    // Korean comes before Portuguese in the lookup, so a test for any value other than 0 would
    // return 5000 here.
    Check("actionKorean", 1);  // partially checked
    Check("actionSpanish", 0);
    Check("actionPortuguese_Brazil", 2);
    EXPECT_EQ(ReadLanguageCode(), 5008);
    EXPECT_EQ(StoredType(), QStringLiteral("Portuguese(Brazil)"));
}

class PixmapLoadTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Returns void because ASSERT_TRUE needs it; a failed open ends only this helper, not the
    // calling test. The QFile closes on return, so the bytes are on disk before a loader opens the
    // path.
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    RecordingMessageSink m_sink;
};

TEST_F(PixmapLoadTest, DecodesTopRowFirstWithColoursAndAlpha)
{
    // Three by two, so that swapped sides would show in the size. The two marked corners catch a
    // flipped picture: upside down, the red pixel would land at (0, 1) and (0, 0) would be blue.
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(QColor(0, 0, 255));
    source.setPixelColor(0, 0, QColor(255, 0, 0));         // top left
    source.setPixelColor(2, 1, QColor(0, 255, 0, 128));    // bottom right, half transparent
    ASSERT_TRUE(source.save(Path("picture.png")));

    QPixmap pixmap;
    ASSERT_TRUE(LoadPixmapFromImageFile(pixmap, Path("picture.png")));
    // A pixmap may hold its colours multiplied by alpha. Converting to plain ARGB32 undoes that,
    // so the half transparent pixel compares as green 255 with alpha 128.
    const QImage loaded = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(loaded.size(), QSize(3, 2));
    EXPECT_EQ(loaded.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(loaded.pixelColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(loaded.pixelColor(2, 1), QColor(0, 255, 0, 128));
    EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(PixmapLoadTest, ConvertsPicturesWithoutAlpha)
{
    QImage source(2, 2, QImage::Format_RGB888);
    source.fill(QColor(10, 20, 30));
    source.setPixelColor(1, 1, QColor(200, 100, 50));
    // BMP keeps every pixel exactly, which the equality checks below need; real JPEG compression
    // could shift the colours.
    ASSERT_TRUE(source.save(Path("picture.jpg"), "BMP"));  // the content decides, not the name

    QPixmap pixmap;
    ASSERT_TRUE(LoadPixmapFromImageFile(pixmap, Path("picture.jpg")));
    const QImage loaded = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(loaded.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(loaded.pixelColor(1, 1), QColor(200, 100, 50));
}

TEST_F(PixmapLoadTest, TextFileIsAnUnsupportedTypeAndLeavesThePixmapAlone)
{
    WriteBytes(Path("notes.txt"), "just some words, not a picture\n");
    // The unusual size serves as a marker: a failed load that replaced or cleared the pixmap would
    // no longer report 4 by 5.
    QPixmap pixmap(4, 5);
    EXPECT_FALSE(LoadPixmapFromImageFile(pixmap, Path("notes.txt")));
    EXPECT_EQ(pixmap.size(), QSize(4, 5));
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].text, QStringLiteral("Unsupported Image File Type (%1)").arg(Path("notes.txt")));
    EXPECT_EQ(m_sink.Messages()[0].kind, 0);
}

TEST_F(PixmapLoadTest, MissingFileIsAnUnsupportedType)
{
    QPixmap pixmap;
    EXPECT_FALSE(LoadPixmapFromImageFile(pixmap, Path("nowhere.png")));
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_TRUE(m_sink.Messages()[0].text.startsWith(QStringLiteral("Unsupported Image File Type (")));
    EXPECT_TRUE(pixmap.isNull());
}

TEST_F(PixmapLoadTest, TruncatedPictureIsALoadingError)
{
    QImage source(64, 64, QImage::Format_RGB32);
    source.fill(Qt::red);
    ASSERT_TRUE(source.save(Path("full.png")));
    // A PNG opens with 8 signature bytes and a 25 byte header chunk, 33 in all. The 40 bytes kept
    // are therefore enough to recognise the type but hold no pixel data, which leads to the
    // loading error and not to the unsupported type.
    QFile full(Path("full.png"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    WriteBytes(Path("cut.png"), full.read(40));  // the signature and part of the header

    QPixmap pixmap;
    EXPECT_FALSE(LoadPixmapFromImageFile(pixmap, Path("cut.png")));
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].text, QStringLiteral("Image Loading Error!"));
    EXPECT_TRUE(pixmap.isNull());
}

TEST(Utility, MapSideToDrawMode)
{
    struct Case {
        bool flag;
        int side;
        int mode;
    };
    RecordingMessageSink sink;
    // With the flag set the mode equals the side, without it the mode is the side plus 3: false
    // with side 2 gives 5.
    for (const Case c : {Case{true, 0, 0}, Case{true, 1, 1}, Case{true, 2, 2}, Case{false, 0, 3}, Case{false, 1, 4},
                         Case{false, 2, 5}}) {
        EXPECT_EQ(MapSideToDrawMode(c.flag, c.side), c.mode) << c.flag << " " << c.side;
    }
    EXPECT_EQ(sink.FatalCount(), 0);
}

TEST(Utility, MapSideToDrawModeOfAnUnknownSideFailsTheAssertion)
{
    RecordingMessageSink sink;
    // The writer is a global hook, so it is set back to nullptr before the test ends. This one
    // writes no file and only returns a name. The checks in between are EXPECT and not ASSERT, so
    // a failure cannot skip the reset.
    SetBugReportWriter([](bool, const char*, int) { return QStringLiteral("report.txt"); });
    // After the assertion the function still returns a value: the mode of side 0 for the given
    // flag, 0 when set and 3 when not. Each call adds one fatal message, hence the count of 2.
    EXPECT_EQ(MapSideToDrawMode(true, 3), 0);
    EXPECT_EQ(MapSideToDrawMode(false, -1), 3);
    SetBugReportWriter(nullptr);
    EXPECT_EQ(sink.FatalCount(), 2);
}

TEST(Utility, ActionHelpersIgnoreNullPointers)
{
    QAction action(QStringLiteral("Fill"));
    action.setCheckable(true);
    QActionGroup group(nullptr);

    // Each helper must return quietly on a null argument. AddActionToGroup is tried with either
    // side missing, and the group has to stay empty both times.
    SetActionVisible(nullptr, false);
    SetActionEnabled(nullptr, false);
    SetActionChecked(nullptr, true);
    AddActionToGroup(nullptr, &action);
    AddActionToGroup(&group, nullptr);
    EXPECT_TRUE(group.actions().isEmpty());

    SetActionVisible(&action, false);
    SetActionEnabled(&action, false);
    SetActionChecked(&action, true);
    AddActionToGroup(&group, &action);
    EXPECT_FALSE(action.isVisible());
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(action.actionGroup(), &group);
}

}  // namespace
}  // namespace Tandrel
