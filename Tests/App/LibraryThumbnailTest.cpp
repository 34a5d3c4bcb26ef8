// The library tiles' pictures read away from the GUI thread: whole and cut
// JPEGs larger than the tail first searched for their end, the loader that
// hands the pictures back and may go while reads are under way, and a grid
// left while its photographs are read.
#include "LibraryBrowserFixture.h"

#include "LibraryBrowser/FinderThumbnail.h"
#include "LibraryBrowser/FinderThumbnailLoader.h"

#include <map>

namespace LibraryBrowserTest {

class LibraryThumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(WriteNoisePhoto(Path("whole.jpg"), QSize(640, 480), 95));
        m_photo = Read(Path("whole.jpg"));
        ASSERT_GT(m_photo.size(), 4 * kTail);
    }

    QString Path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }

    // The end of a JPEG searched before the whole of it.
    static constexpr qsizetype kTail = 64 * 1024;
    // Start and JFIF segment of the JPEGs Qt writes.
    static constexpr qsizetype kFirstSegmentsEnd = 20;
    // The size of a null picture: none read, the tile keeps its icon.
    static inline const QSize kNone{0, 0};

    QTemporaryDir m_folder;
    QByteArray m_photo;
};

TEST_F(LibraryThumbnails, AJpegShowsOnlyWhenItsEndMarkerFollowsItsScan)
{
    ASSERT_EQ(uint8_t(m_photo[kFirstSegmentsEnd]), 0xFF);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize picture;
    } cases[] = {
        {"copy.jpg", m_photo, QSize(70, 52)},
        // Data appended after the picture puts the marker far from the end.
        {"trailer.jpg", m_photo + QByteArray(4 * kTail, '\0'), QSize(70, 52)},
        {"half.jpg", m_photo.left(m_photo.size() / 2), kNone},
        {"lastbyte.jpg", m_photo.chopped(1), kNone},
        // A short cut file whose only marker bytes stand in a comment segment
        // before the scan, as an embedded thumbnail's do.
        {"comment.jpg",
         m_photo.left(kFirstSegmentsEnd) + QByteArray("\xFF\xFE\x00\x04\xFF\xD9", 6) +
             m_photo.mid(kFirstSegmentsEnd, kTail / 2),
         kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FinderThumbnail::ReadPicture(Write(c.name, c.bytes)).size(), c.picture);
    }
}

TEST_F(LibraryThumbnails, TheLoaderHandsEveryPictureBackUnderItsKey)
{
    {
        Tandrel::FileHeader header(Path("shirt.zpac"), Tandrel::kHeaderAccessQFile, Tandrel::kFileTypeZPAC,
                                   QStringLiteral("w"));
        QPixmap thumbnail(30, 60);
        thumbnail.fill(Qt::magenta);
        header.SetThumbnail(thumbnail);
        ASSERT_TRUE(header.SetBody(QByteArray("body")) && header.Write());
    }
    const std::map<int, QString> requests = {
        {0, Path("whole.jpg")}, {4, Path("shirt.zpac")}, {7, Write("cut.jpg", m_photo.left(9000))},
        {9, Write("notes.txt", "text")}, {12, Path("missing.png")},
    };
    const std::map<int, QSize> expected = {{0, {70, 52}}, {4, {35, 70}}, {7, kNone}, {9, kNone}, {12, kNone}};

    FinderThumbnailLoader loader;
    std::map<int, QSize> received;
    int handedBack = 0;
    QObject::connect(&loader, &FinderThumbnailLoader::Loaded, [&](int key, const QImage& picture) {
        received[key] = picture.size();
        ++handedBack;
    });
    bool allLoaded = false;
    QObject::connect(&loader, &FinderThumbnailLoader::AllLoaded, [&] { allLoaded = true; });
    for (const auto& [key, path] : requests)
        loader.Request(key, path);
    EXPECT_EQ(loader.GetPendingCount(), int(requests.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return allLoaded; }, kPictureWaitMs));
    EXPECT_EQ(loader.GetPendingCount(), 0);
    EXPECT_EQ(handedBack, int(requests.size()));
    EXPECT_EQ(received, expected);
}

TEST_F(LibraryThumbnails, ALoaderGoesWhileItsReadsAreUnderWay)
{
    constexpr int kRequests = 256;
    int handedBack = 0;
    QObject receiver;
    auto loader = std::make_unique<FinderThumbnailLoader>();
    QObject::connect(loader.get(), &FinderThumbnailLoader::Loaded, &receiver, [&] { ++handedBack; });
    for (int i = 0; i < kRequests; ++i)
        loader->Request(i, Path("whole.jpg"));
    // Some answers are handed back, some reads under way, most not started.
    QTest::qWait(5);
    const int before = handedBack;
    loader.reset();
    EXPECT_EQ(handedBack, before);
    // The answers of the reads that were under way went with the loader.
    QTest::qWait(50);
    EXPECT_EQ(handedBack, before);
}

class LibraryPhotographs : public LibraryBrowserFixture<> {};

TEST_F(LibraryPhotographs, AFolderLeftWhileItsPhotographsAreReadDoesNotHoldUpTheNext)
{
    const QString photos = MakeFolder(QStringLiteral("photos"));
    ASSERT_TRUE(WriteNoisePhoto(Path(QStringLiteral("photo.jpg")), QSize(1600, 1200), 90));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QFile::copy(Path(QStringLiteral("photo.jpg")), photos + QStringLiteral("/p%1.jpg").arg(i)));
    const QString next = MakeFolder(QStringLiteral("next"));
    ASSERT_TRUE(WriteImage(next + QStringLiteral("/Tall.png"), 300, 600, Qt::green, "png"));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("photo.jpg")), next + QStringLiteral("/Wide.jpg")));
    Build();

    m_browser->OpenFolder(photos);
    EXPECT_EQ(Tiles().size(), 42u);
    Browse(next);
    EXPECT_EQ(Picture(Tile(QStringLiteral("Tall.png"))).size(), QSize(35, 70));
    EXPECT_EQ(Picture(Tile(QStringLiteral("Wide.jpg"))).size(), QSize(70, 52));
    EXPECT_TRUE(m_boxes.Messages().empty());
}

}  // namespace LibraryBrowserTest
