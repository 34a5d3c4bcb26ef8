/*
 * Checks FileHeader from both sides: what it writes is compared with bytes laid out by hand, and
 * what it reads comes from files built without it. BuildFile turns a Fixture into a whole file,
 * WriteBytes stores it, a FileHeader reads it or saves over it, and ReadBytes with ReadLe32 and
 * ReadLe64 picks the result apart. Many tests run once per access kind, because the QFile kind
 * moves the body as a byte array while the stdio kind hands out a FILE stream that FinishBodyFile
 * has to complete. Captured thumbnails come from a function installed per test and cleared in
 * TearDown.
 */
#include "Common/FileHeader.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace Tandrel {
namespace {

// ---- hand-built byte fixtures --------------------------------------------

QByteArray Le32(uint32_t value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

QByteArray Le64(int64_t value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 64; shift += 8)
        bytes.append(char((uint64_t(value) >> shift) & 0xFF));
    return bytes;
}

// Starts at the highest byte and works down to the lowest, so 5E 00 00 00 gives 94. The caller
// must make sure that offset + 3 is still inside the array.
uint32_t ReadLe32(const QByteArray& bytes, qsizetype offset)
{
    uint32_t value = 0;
    // Without the uint8_t cast a char above 0x7F could be negative, and its sign bits would
    // overwrite the bytes gathered before.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + i]);
    return value;
}

int64_t ReadLe64(const QByteArray& bytes, qsizetype offset)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + i]);
    return int64_t(value);
}

// The defaults describe a small valid PAN file without a thumbnail. Times, users, strings and
// version numbers all differ from one another, so a reader that mixes up two fields is noticed.
// Tests change just the fields they are about.
struct Fixture {
    QByteArray magic = " PAN        TLM ";
    int64_t creationTime = 1262304000123;
    uint32_t creationUser = 7;
    int64_t modificationTime = 1300000000456;
    uint32_t modificationUser = 9;
    // Stored in this order, each behind its length. The first is read back as the user name and
    // the last as the product text; the three between are not fetched through a getter in these
    // tests.
    QList<QByteArray> strings = {"alice", "one", "two", "three", "Some Product"};
    uint32_t version[4] = {2, 3, 14, 99};
    QByteArray thumbnail;  // placed after the block when not empty
    QByteArray body = "BODY-BYTES";
};

// Lays the file out exactly as the format says; the offsets follow from the block.
QByteArray BuildFile(const Fixture& f)
{
    // This is the block from file offset 40 on: two pairs of time and user, 12 bytes each, so the
    // length of the first string sits at offset 64.
    QByteArray tail = Le64(f.creationTime) + Le32(f.creationUser) + Le64(f.modificationTime) +
                      Le32(f.modificationUser);
    for (const QByteArray& s : f.strings)
        tail += Le32(uint32_t(s.size())) + s;
    for (uint32_t number : f.version)
        tail += Le32(number);
    // The 16 stands for the four offset and size words in front of the tail. The 24 bytes before
    // the block are the magic and two words, which the block size leaves out. The default strings
    // have 28 bytes, so the tail is 24 + 20 + 28 + 16 = 88, the block 104, the body starts at 128
    // and the file has 138 bytes.
    const uint32_t blockSize = 16 + uint32_t(tail.size());
    const uint32_t thumbnailOffset = f.thumbnail.isEmpty() ? 0 : 24 + blockSize;
    const uint32_t bodyOffset = 24 + blockSize + uint32_t(f.thumbnail.size());
    const QByteArray block = Le32(thumbnailOffset) + Le32(uint32_t(f.thumbnail.size())) + Le32(bodyOffset) +
                             Le32(uint32_t(f.body.size())) + tail;
    return f.magic + Le32(1) + Le32(blockSize) + block + f.thumbnail + f.body;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file; only a comparison
// with non-empty bytes tells them apart.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Red grows with x and green with y, so a shifted or flipped picture does not compare equal. At
// the default 30 x 40 the largest values are 29 * 8 = 232 and 39 * 6 = 234, which both fit a byte.
QPixmap TestPicture(int width = 30, int height = 40)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 8, y * 6, 128, 255));
    return QPixmap::fromImage(image);
}

QByteArray PngOf(const QPixmap& pixmap)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return png;
}

// Brings both to one format first, because a decoded PNG may come back in another pixel format and
// QImage compares the formats too.
bool SamePixels(const QPixmap& a, const QPixmap& b)
{
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Reads from the position where GetBodyFile left the stream until nothing more comes. The marker
// text keeps a refusal apart from an empty body. The stream is not closed here, as no test closes
// one it got from GetBodyFile.
QByteArray BodyThroughStdio(FileHeader& header)
{
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file) || !file)
        return "<no body file>";
    QByteArray body;
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        body.append(buffer, qsizetype(got));
    return body;
}

// Writes a PAN (no thumbnail) file through the stdio access kind.
bool WriteStdioFile(const QString& path, int type, const QByteArray& body)
{
    // POS, a type with a thumbnail, goes through here too and needs a capture function installed
    // first, or GetBodyFile refuses. An early return leaves the write unfinished, and the header
    // then drops it and keeps the file that was at the path.
    FileHeader header(path, kHeaderAccessStdio, type, "w");
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file))
        return false;
    if (std::fwrite(body.constData(), 1, std::size_t(body.size()), file) != std::size_t(body.size()))
        return false;
    return header.FinishBodyFile(file);
}

class FileHeaderTest : public ::testing::Test {
protected:
    // The installed function holds a pointer to this fixture, so it must be gone before the
    // fixture is destroyed. Clearing it also lets the next test start with no view to capture,
    // which FailedSavesLeaveTheOldFileIntact depends on.
    void TearDown() override { SetViewCaptureFunction(nullptr); }

    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }

    // The picture is copied into the function and returned whatever size is asked for. Sizes and
    // views are recorded side by side, one entry per call.
    void InstallCapture(QPixmap picture = TestPicture())
    {
        SetViewCaptureFunction([this, picture](const QSize& size, const ThumbnailView& view) {
            m_captureSizes.push_back(size);
            m_captureViews.push_back(view);
            return picture;
        });
    }

    QTemporaryDir m_dir;
    std::vector<QSize> m_captureSizes;
    std::vector<ThumbnailView> m_captureViews;
};

// ---- writing --------------------------------------------------------------

// The written bytes of a type without thumbnail, checked field by field
// against a file laid out by hand; only the two times come from the clock.
TEST_F(FileHeaderTest, BothKindsWriteTheSpecifiedBytes)
{
    const QByteArray body = "pan body \x01\x02";
    for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
        SCOPED_TRACE(kind);
        const QString path = Path(QString("boards%1.pan").arg(kind));
        const int64_t before = QDateTime::currentMSecsSinceEpoch();
        if (kind == kHeaderAccessQFile) {
            FileHeader header(path, kind, kFileTypePAN, "w");
            ASSERT_TRUE(header.SetBody(body));
            ASSERT_TRUE(header.Write());
            EXPECT_TRUE(header.IsValid());
        } else {
            ASSERT_TRUE(WriteStdioFile(path, kFileTypePAN, body));
        }
        const int64_t after = QDateTime::currentMSecsSinceEpoch();
        const QByteArray bytes = ReadBytes(path);
        // 118 is 24 plus the block size of 94. The header fields read at fixed offsets below all
        // lie under that, so this check has to come first.
        ASSERT_GE(bytes.size(), 118);

        Fixture expected;
        expected.creationTime = ReadLe64(bytes, 40);
        expected.modificationTime = ReadLe64(bytes, 52);
        expected.creationUser = 0;
        expected.modificationUser = 0;
        expected.strings = {"", "", "", "", "Tandrel Loom 3 Pro"};
        expected.version[0] = 1;
        expected.version[1] = 4;
        expected.version[2] = 0;
        expected.version[3] = 7014;
        expected.body = body;
        EXPECT_EQ(bytes, BuildFile(expected));
        EXPECT_EQ(bytes.left(16), QByteArray(" PAN        TLM "));
        EXPECT_EQ(ReadLe32(bytes, 20), 94u);   // block size: 76 + 18
        EXPECT_EQ(ReadLe32(bytes, 32), 118u);  // body offset
        EXPECT_EQ(ReadLe32(bytes, 36), uint32_t(body.size()));
        EXPECT_GE(expected.creationTime, before);
        EXPECT_LE(expected.modificationTime, after);
    }
}

// Both tables are indexed by type number, so their order must follow the type constants. Each file
// is read back by both kinds without naming a type, which means the reader learns it from the
// magic alone.
TEST_F(FileHeaderTest, MagicsOfAllTypes)
{
    const char* names[kFileTypeCount] = {"ZPAC", "RAZE", "AVT", "POS", "AVS", "MEA", "ANM", "MTN", "FAB",
                                         "ZFAB", "ARR", "PAN", "TCO", "CMP", "CMT", "STP", "PSP"};
    const bool thumbnail[kFileTypeCount] = {true,  true,  true,  true,  false, false, true, false, true,
                                            false, false, false, false, false, false, true, false};
    InstallCapture();
    for (int type = 0; type < kFileTypeCount; ++type) {
        SCOPED_TRACE(names[type]);
        const QString path = Path(QString("type%1").arg(type));
        FileHeader header(path, kHeaderAccessQFile, type, "w");
        // Types without a thumbnail are given one as well; the size word at offset 28 must still
        // be 0 for them.
        header.SetThumbnail(TestPicture());
        ASSERT_TRUE(header.SetBody("x"));
        ASSERT_TRUE(header.Write());
        // Space, name and padding fill 12 characters, and TLM with a space the last 4. For ZPAC
        // that is 5 characters and 7 spaces of padding.
        QByteArray magic = QByteArray(" ") + names[type];
        magic = magic.leftJustified(12, ' ') + "TLM ";
        ASSERT_EQ(magic.size(), 16);
        const QByteArray bytes = ReadBytes(path);
        EXPECT_EQ(bytes.left(16), magic);
        EXPECT_EQ(ReadLe32(bytes, 16), 1u);
        EXPECT_EQ(ReadLe32(bytes, 28) != 0, thumbnail[type]);

        for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
            FileHeader reader(path, kind);
            EXPECT_TRUE(reader.IsValid());
            EXPECT_EQ(reader.GetType(), type);
            EXPECT_EQ(reader.HasThumbnail(), thumbnail[type]);
        }
    }
    EXPECT_EQ(QByteArray(" ZPAC       TLM ").size(), 16);
    EXPECT_EQ(ReadBytes(Path("type0")).left(16), QByteArray(" ZPAC       TLM "));
}

// The capture happens in the constructor: the recorded calls are counted with no body set and
// Write never called. FAB has a thumbnail too but captures no view, so its picture has to come
// from SetThumbnail.
TEST_F(FileHeaderTest, ThumbnailTypesCaptureTheirView)
{
    struct Case {
        int type;
        bool captured;
        ThumbnailView view;
    };
    const int current = kCurrentAvatarDisplayMode;
    const Case cases[] = {
        {kFileTypeZPAC, true, {0, current, false, true, false, false}},
        {kFileTypeSTP, true, {0, current, false, true, false, false}},
        {kFileTypeRAZE, true, {2, current, true, true, true, false}},
        {kFileTypeAVT, true, {0, current, true, false, true, false}},
        {kFileTypePOS, true, {0, 2, true, false, true, true}},
        {kFileTypeANM, true, {0, current, true, true, true, false}},
        {kFileTypeFAB, false, {}},
        {kFileTypePAN, false, {}},
    };
    InstallCapture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_captureViews.clear();
        m_captureSizes.clear();
        FileHeader header(Path("capture"), kHeaderAccessQFile, c.type, "w");
        ASSERT_EQ(m_captureViews.size(), c.captured ? 1u : 0u);
        if (!c.captured)
            continue;
        EXPECT_EQ(m_captureSizes[0], QSize(300, 400));
        const ThumbnailView& v = m_captureViews[0];
        EXPECT_EQ(v.camera, c.view.camera);
        EXPECT_EQ(v.avatarDisplayMode, c.view.avatarDisplayMode);
        EXPECT_EQ(v.showAvatar, c.view.showAvatar);
        EXPECT_EQ(v.showCloth, c.view.showCloth);
        EXPECT_EQ(v.showSceneProps, c.view.showSceneProps);
        EXPECT_EQ(v.avatarXRay, c.view.avatarXRay);
    }
}

TEST_F(FileHeaderTest, ThumbnailAndBodyRoundTrip)
{
    const QPixmap picture = TestPicture(30, 40);
    InstallCapture(picture);
    const QString path = Path("garment.zpac");
    const QByteArray body(10000, 'z');
    {
        FileHeader header(path, kHeaderAccessQFile, kFileTypeZPAC, "w");
        ASSERT_TRUE(header.SetBody(body));
        ASSERT_TRUE(header.Write());
    }
    const QByteArray bytes = ReadBytes(path);
    const QByteArray png = PngOf(picture);
    const uint32_t blockSize = ReadLe32(bytes, 20);
    // The thumbnail starts where the block ends, 24 bytes past the block size, and the body
    // follows it with no gap.
    EXPECT_EQ(ReadLe32(bytes, 24), 24 + blockSize);
    EXPECT_EQ(ReadLe32(bytes, 28), uint32_t(png.size()));
    EXPECT_EQ(ReadLe32(bytes, 32), 24 + blockSize + uint32_t(png.size()));
    EXPECT_EQ(bytes.mid(24 + blockSize, png.size()), png);

    FileHeader reader(path, kHeaderAccessQFile);
    ASSERT_TRUE(reader.IsValid());
    ASSERT_TRUE(reader.HasThumbnail());
    QPixmap thumbnail;
    ASSERT_TRUE(reader.GetThumbnail(thumbnail));
    EXPECT_TRUE(SamePixels(thumbnail, picture));
    // A second read and then the body must work on the same reader, so no call may depend on where
    // the one before left the file position.
    QPixmap again;
    EXPECT_TRUE(reader.GetThumbnail(again));
    EXPECT_TRUE(SamePixels(again, picture));
    QByteArray readBody;
    ASSERT_TRUE(reader.ReadBody(readBody));
    EXPECT_EQ(readBody, body);
}

// The thumbnail lies in front of the body, so its size has to be known by the time the stream is
// handed out. SetThumbnail is not called here; the picture comes from the capture function.
TEST_F(FileHeaderTest, StdioWriterCarriesTheThumbnail)
{
    const QPixmap picture = TestPicture(20, 10);
    InstallCapture(picture);
    const QString path = Path("stand.pos");
    const QByteArray body(7000, 'p');
    ASSERT_TRUE(WriteStdioFile(path, kFileTypePOS, body));

    FileHeader reader(path, kHeaderAccessQFile);
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetType(), kFileTypePOS);
    QPixmap thumbnail;
    ASSERT_TRUE(reader.GetThumbnail(thumbnail));
    EXPECT_TRUE(SamePixels(thumbnail, picture));
    QByteArray readBody;
    ASSERT_TRUE(reader.ReadBody(readBody));
    EXPECT_EQ(readBody, body);
    EXPECT_EQ(ReadBytes(path).mid(ReadLe32(ReadBytes(path), 24), ReadLe32(ReadBytes(path), 28)), PngOf(picture));
}

TEST_F(FileHeaderTest, WriterThumbnailReplacesTheCapturedOne)
{
    InstallCapture(TestPicture(30, 40));
    const QString path = Path("preset.STP");
    const QPixmap own = TestPicture(12, 8);
    FileHeader header(path, kHeaderAccessQFile, kFileTypeSTP, "w");
    header.SetThumbnail(own);
    ASSERT_TRUE(header.SetBody("stitch"));
    ASSERT_TRUE(header.Write());

    FileHeader reader(path, kHeaderAccessQFile, kFileTypeSTP, "r");
    QPixmap thumbnail;
    ASSERT_TRUE(reader.GetThumbnail(thumbnail));
    EXPECT_TRUE(SamePixels(thumbnail, own));
}

TEST_F(FileHeaderTest, KindsReadEachOthersFiles)
{
    const QByteArray body = "0123456789abcdef";
    const QString byQFile = Path("a.psp");
    const QString byStdio = Path("b.psp");
    {
        FileHeader header(byQFile, kHeaderAccessQFile, kFileTypePSP, "w");
        header.SetBody(body);
        ASSERT_TRUE(header.Write());
    }
    ASSERT_TRUE(WriteStdioFile(byStdio, kFileTypePSP, body));

    for (const QString& path : {byQFile, byStdio}) {
        SCOPED_TRACE(path.toStdString());
        FileHeader q(path, kHeaderAccessQFile, kFileTypePSP, "r");
        FileHeader s(path, kHeaderAccessStdio, kFileTypePSP, "r");
        ASSERT_TRUE(q.IsValid());
        ASSERT_TRUE(s.IsValid());
        EXPECT_EQ(q.GetCreationTime(), s.GetCreationTime());
        EXPECT_EQ(q.GetModificationTime(), s.GetModificationTime());
        EXPECT_EQ(q.GetProductText(), "Tandrel Loom 3 Pro");
        EXPECT_EQ(s.GetProductText(), "Tandrel Loom 3 Pro");
        EXPECT_EQ(q.GetBodyOffset(), s.GetBodyOffset());
        EXPECT_EQ(q.GetBodySize(), uint32_t(body.size()));
        EXPECT_EQ(s.GetBodySize(), uint32_t(body.size()));
        uint32_t v[4];
        s.GetVersion(v[0], v[1], v[2], v[3]);
        EXPECT_EQ(v[0], 1u);
        EXPECT_EQ(v[3], 7014u);
        QByteArray readBody;
        ASSERT_TRUE(q.ReadBody(readBody));
        EXPECT_EQ(readBody, body);
        EXPECT_EQ(BodyThroughStdio(s), body);
    }
}

// FinishBodyFile is given no length, so the size word at offset 36 has to be worked out from what
// went through the stream. The refused calls in between must not disturb the open write: the
// finish after the one with nullptr still succeeds.
TEST_F(FileHeaderTest, StdioFinishStoresTheBodySize)
{
    const QString path = Path("sizes.avs");
    FileHeader header(path, kHeaderAccessStdio, kFileTypeAVS, "w");
    FILE* file = nullptr;
    ASSERT_TRUE(header.GetBodyFile(&file));
    EXPECT_FALSE(header.GetBodyFile(&file));  // one stream per write
    const QByteArray body(5000, 'b');
    ASSERT_EQ(std::fwrite(body.constData(), 1, 5000, file), 5000u);
    EXPECT_FALSE(header.FinishBodyFile(nullptr));  // not the stream handed out
    ASSERT_TRUE(header.FinishBodyFile(file));
    EXPECT_FALSE(header.FinishBodyFile(file));  // nothing open any more

    const QByteArray bytes = ReadBytes(path);
    EXPECT_EQ(ReadLe32(bytes, 36), uint32_t(bytes.size()) - ReadLe32(bytes, 32));
    EXPECT_EQ(ReadLe32(bytes, 36), 5000u);
}

// ---- reading hand-built files --------------------------------------------

TEST_F(FileHeaderTest, ReadsHandBuiltFieldsInBothKinds)
{
    Fixture f;
    const QString path = Path("hand.pan");
    ASSERT_TRUE(WriteBytes(path, BuildFile(f)));
    for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
        SCOPED_TRACE(kind);
        FileHeader header(path, kind, kFileTypePAN, "r");
        ASSERT_TRUE(header.IsValid());
        EXPECT_EQ(header.GetType(), kFileTypePAN);
        EXPECT_EQ(header.GetCreationTime(), f.creationTime);
        EXPECT_EQ(header.GetCreationUser(), 7u);
        EXPECT_EQ(header.GetModificationTime(), f.modificationTime);
        EXPECT_EQ(header.GetModificationUser(), 9u);
        EXPECT_EQ(header.GetUserName(), "alice");
        EXPECT_EQ(header.GetProductText(), "Some Product");
        uint32_t v[4];
        header.GetVersion(v[0], v[1], v[2], v[3]);
        EXPECT_EQ(std::vector<uint32_t>(v, v + 4), std::vector<uint32_t>({2, 3, 14, 99}));
        // Each kind gives out the body in its own way only, ReadBody for QFile and GetBodyFile for
        // stdio. The other call is refused even though the file is valid.
        if (kind == kHeaderAccessQFile) {
            QByteArray body;
            ASSERT_TRUE(header.ReadBody(body));
            EXPECT_EQ(body, f.body);
            FILE* none = nullptr;
            EXPECT_FALSE(header.GetBodyFile(&none));
        } else {
            EXPECT_EQ(BodyThroughStdio(header), f.body);
            QByteArray none;
            EXPECT_FALSE(header.ReadBody(none));
        }
    }
}

TEST_F(FileHeaderTest, AnotherTypesMagicIsAcceptedAndTaken)
{
    // .zfab files carry the FAB magic and are opened as ZFAB.
    Fixture f;
    f.magic = " FAB        TLM ";
    f.thumbnail = PngOf(TestPicture(5, 5));
    const QString path = Path("cotton.zfab");
    ASSERT_TRUE(WriteBytes(path, BuildFile(f)));
    // The magic wins over the requested type, and the thumbnail goes with it: ZFAB is a type
    // without one, FAB is a type with one.
    for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
        FileHeader header(path, kind, kFileTypeZFAB, "r");
        EXPECT_TRUE(header.IsValid());
        EXPECT_EQ(header.GetType(), kFileTypeFAB);
        EXPECT_TRUE(header.HasThumbnail());
    }
    FileHeader header(path, kHeaderAccessQFile, kFileTypeZFAB, "r");
    QPixmap thumbnail;
    EXPECT_TRUE(header.GetThumbnail(thumbnail));
    EXPECT_EQ(thumbnail.size(), QSize(5, 5));
}

// PANX shows that the whole name is compared and not just its start, and pan that case matters.
// The remaining paths lead to no readable file: a missing one, an empty string and a directory.
// Thumbnail and body calls must then be refused in both kinds.
TEST_F(FileHeaderTest, UnknownMagicMissingAndEmptyPathsAreInvalid)
{
    Fixture f;
    f.magic = " PANX       TLM ";
    const QString unknown = Path("unknown.bin");
    ASSERT_TRUE(WriteBytes(unknown, BuildFile(f)));
    f.magic = " pan        TLM ";
    const QString lower = Path("lower.bin");
    ASSERT_TRUE(WriteBytes(lower, BuildFile(f)));
    for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
        SCOPED_TRACE(kind);
        for (const QString& path : {unknown, lower, Path("missing.pan"), QString(), m_dir.path()}) {
            FileHeader header(path, kind);
            EXPECT_FALSE(header.IsValid()) << path.toStdString();
            EXPECT_EQ(header.GetType(), kFileTypeUnknown);
            QByteArray body;
            EXPECT_FALSE(header.ReadBody(body));
            FILE* file = nullptr;
            EXPECT_FALSE(header.GetBodyFile(&file));
            QPixmap thumbnail;
            EXPECT_FALSE(header.GetThumbnail(thumbnail));
        }
    }
}

// 127 bytes fit both readers whole. Of the 200 bytes the first 150 are 'a', so the 128 that the
// QFile reader keeps are 'a' throughout, while stdio returns all 200. The version read afterwards
// shows that the other 72 bytes were skipped and not taken for the next field.
TEST_F(FileHeaderTest, HeaderStringsUpToTheBuffer)
{
    Fixture f;
    const QByteArray ascii127(127, 'k');
    const QByteArray long200 = QByteArray(150, 'a') + QByteArray(50, 'b');
    f.strings = {ascii127, "", "", "", long200};
    const QString path = Path("strings.pan");
    ASSERT_TRUE(WriteBytes(path, BuildFile(f)));

    FileHeader q(path, kHeaderAccessQFile);
    FileHeader s(path, kHeaderAccessStdio);
    ASSERT_TRUE(q.IsValid());
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(q.GetUserName(), QString::fromLatin1(ascii127));
    EXPECT_EQ(s.GetUserName(), QString::fromLatin1(ascii127));
    // The QFile reader keeps at most its 128-byte buffer; the fields after the
    // long string are still read from their places.
    EXPECT_EQ(q.GetProductText(), QString(128, 'a').left(128));
    EXPECT_EQ(s.GetProductText(), QString::fromLatin1(long200));
    uint32_t v[4];
    q.GetVersion(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(v[3], 99u);
    QByteArray body;
    ASSERT_TRUE(q.ReadBody(body));
    EXPECT_EQ(body, f.body);

    // The text ends at the first zero byte.
    f.strings = {QByteArray("bob\0hidden", 10), "", "", "", "P"};
    // The explicit length of 10 puts the zero and the text after it into the file. The reader
    // returns 3 characters but must step over all 10, or the product text would be read from the
    // wrong place.
    ASSERT_TRUE(WriteBytes(path, BuildFile(f)));
    FileHeader zero(path, kHeaderAccessQFile);
    ASSERT_TRUE(zero.IsValid());
    EXPECT_EQ(zero.GetUserName(), "bob");
    EXPECT_EQ(zero.GetProductText(), "P");
}

// Every prefix of a complete file is read without harm: the header is
// refused while its fields are incomplete, and the thumbnail and body are
// refused while they are not all there.
TEST_F(FileHeaderTest, TruncatedFilesAtEveryLength)
{
    Fixture f;
    f.magic = " ZPAC       TLM ";
    f.thumbnail = PngOf(TestPicture(6, 4));
    f.body = QByteArray(300, 'q');
    const QByteArray full = BuildFile(f);
    // Three limits decide what a cut file still gives: the header needs the bytes up to blockEnd,
    // the thumbnail those up to thumbnailEnd, and ReadBody the whole file.
    const qsizetype blockEnd = 24 + ReadLe32(full, 20);
    const qsizetype thumbnailEnd = blockEnd + f.thumbnail.size();
    const QString path = Path("cut.zpac");
    for (qsizetype length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(WriteBytes(path, full.left(length)));
        for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
            FileHeader header(path, kind);
            EXPECT_EQ(header.IsValid(), length >= blockEnd);
            if (!header.IsValid())
                continue;
            QPixmap thumbnail;
            EXPECT_EQ(header.GetThumbnail(thumbnail), length >= thumbnailEnd);
            if (kind == kHeaderAccessQFile) {
                QByteArray body;
                EXPECT_EQ(header.ReadBody(body), length == full.size());
            } else {
                FILE* file = nullptr;
                // The stdio kind just needs the start of the body to be within the file. At length
                // == thumbnailEnd it already hands out a stream with no body bytes in it, where
                // ReadBody insists on all 300.
                EXPECT_EQ(header.GetBodyFile(&file), length >= thumbnailEnd);
            }
        }
    }
}

// Counts, sizes and offsets come from the file; none of them may make the
// reader allocate or read beyond what the file holds.
TEST_F(FileHeaderTest, HostileCountsAreRefused)
{
    Fixture base;
    base.magic = " RAZE       TLM ";
    base.thumbnail = PngOf(TestPicture(4, 4));
    const QByteArray good = BuildFile(base);
    const uint32_t blockSize = ReadLe32(good, 20);
    const qsizetype firstString = 64;

    struct Case {
        const char* name;
        qsizetype offset;
        uint32_t value;
        // Tells whether the header is accepted with the value in place. For the block that ends
        // one byte past the file this holds for the stdio reader alone.
        bool headerValid;
    };
    // Each row overwrites one 32-bit word of a good file. A first string as long as the block
    // would end at 64 + 4 + blockSize, 44 bytes beyond the end of the block at 24 + blockSize. A
    // thumbnail offset equal to the file size leaves no byte for the picture.
    const Case cases[] = {
        {"negative block size", 20, 0xFFFFFFF0u, false},
        {"huge block size", 20, 0x7FFFFFF0u, false},
        {"block one byte past the end", 20, uint32_t(good.size() - 24 + 1), true},
        {"huge string count", firstString, 0xFFFFFF00u, false},
        {"string count past the block", firstString, blockSize, false},
        {"huge thumbnail size", 28, 0xFFFFFFF0u, true},
        {"thumbnail offset past the end", 24, uint32_t(good.size()), true},
        {"huge body size", 36, 0xFFFFFFF0u, true},
        {"body offset past the end", 32, 0xFFFFFF00u, true},
    };
    const QString path = Path("hostile.RAze");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        bytes.replace(c.offset, 4, Le32(c.value));
        ASSERT_TRUE(WriteBytes(path, bytes));
        FileHeader q(path, kHeaderAccessQFile);
        if (c.offset == 20 && c.headerValid) {
            // A block size that does not fit the file is refused by the QFile reader;
            // the stdio reader does not use it.
            EXPECT_FALSE(q.IsValid());
            FileHeader s(path, kHeaderAccessStdio);
            EXPECT_TRUE(s.IsValid());
            continue;
        }
        EXPECT_EQ(q.IsValid(), c.headerValid);
        if (c.offset == firstString) {
            FileHeader s(path, kHeaderAccessStdio);
            EXPECT_FALSE(s.IsValid());
        }
        if (!c.headerValid)
            continue;
        QPixmap thumbnail;
        QByteArray body;
        const bool thumbnailBroken = c.offset == 24 || c.offset == 28;
        EXPECT_EQ(q.GetThumbnail(thumbnail), !thumbnailBroken);
        // A row that reaches this line breaks either the thumbnail (24, 28) or the body (32, 36),
        // never both, so the body is readable exactly when the thumbnail is the broken part.
        EXPECT_EQ(q.ReadBody(body), thumbnailBroken);
        FileHeader s(path, kHeaderAccessStdio);
        FILE* file = nullptr;
        // A huge size at offset 36 or a broken thumbnail does not stop the stdio kind; of these
        // rows, only the body offset outside the file does.
        EXPECT_EQ(s.GetBodyFile(&file), c.offset != 32);
    }
}

// HasThumbnail goes by what the header says, and GetThumbnail is where decoding is tried. Its
// failure leaves the pixmap null and does not affect the body.
TEST_F(FileHeaderTest, UndecodableThumbnailIsNoThumbnail)
{
    Fixture f;
    f.magic = " AVT        TLM ";
    f.thumbnail = "definitely not a picture";
    const QString path = Path("style.avt");
    ASSERT_TRUE(WriteBytes(path, BuildFile(f)));
    FileHeader header(path, kHeaderAccessQFile);
    ASSERT_TRUE(header.IsValid());
    ASSERT_TRUE(header.HasThumbnail());
    QPixmap thumbnail;
    EXPECT_FALSE(header.GetThumbnail(thumbnail));
    EXPECT_TRUE(thumbnail.isNull());
    QByteArray body;
    EXPECT_TRUE(header.ReadBody(body));
}

TEST_F(FileHeaderTest, AThumbnailPromisingAVastPictureIsNotDecoded)
{
    // A few hundred bytes of PNG that decode to a picture of gigabytes.
    const struct {
        int width;
        int height;
        bool read;
    } cases[] = {{2048, 1, true}, {2049, 1, false}, {1, 40000, false}};
    for (const auto& c : cases) {
        // The width limit lies between 2048, which is still decoded, and 2049. One bit per pixel
        // and a single colour keep the PNG small even for a long picture.
        QImage tall(c.width, c.height, QImage::Format_Mono);
        tall.fill(0);
        Fixture f;
        f.magic = " AVT        TLM ";
        f.thumbnail = PngOf(QPixmap::fromImage(tall));
        const QString path = Path("vast.avt");
        ASSERT_TRUE(WriteBytes(path, BuildFile(f)));
        FileHeader header(path, kHeaderAccessQFile);
        ASSERT_TRUE(header.IsValid());
        QPixmap thumbnail;
        EXPECT_EQ(header.GetThumbnail(thumbnail), c.read) << c.width << " x " << c.height;
        EXPECT_EQ(thumbnail.isNull(), !c.read);
    }
}

// ---- saving over existing files ------------------------------------------

TEST_F(FileHeaderTest, SavingOverAFileKeepsItsCreation)
{
    for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
        SCOPED_TRACE(kind);
        // Brings a creation user of 7, a modification user of 9 and the name alice. Saving keeps
        // the creation fields, the name and the middle strings, but writes the modification time,
        // user 0 and the product text anew.
        Fixture old;
        const QString path = Path(QString("keep%1.pan").arg(kind));
        ASSERT_TRUE(WriteBytes(path, BuildFile(old)));
        const int64_t before = QDateTime::currentMSecsSinceEpoch();
        {
            FileHeader header(path, kind, kFileTypePAN, "w");
            EXPECT_TRUE(header.IsValid());  // the file it replaces was read
            if (kind == kHeaderAccessQFile) {
                header.SetBody("new body");
                ASSERT_TRUE(header.Write());
            } else {
                FILE* file = nullptr;
                ASSERT_TRUE(header.GetBodyFile(&file));
                std::fputs("new body", file);
                ASSERT_TRUE(header.FinishBodyFile(file));
            }
        }
        FileHeader reader(path, kHeaderAccessStdio);
        ASSERT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.GetCreationTime(), old.creationTime);
        EXPECT_EQ(reader.GetCreationUser(), 7u);
        EXPECT_EQ(reader.GetUserName(), "alice");
        EXPECT_GE(reader.GetModificationTime(), before);
        EXPECT_EQ(reader.GetModificationUser(), 0u);
        EXPECT_EQ(reader.GetProductText(), "Tandrel Loom 3 Pro");
        const QByteArray bytes = ReadBytes(path);
        // The three middle strings are looked up in the raw bytes, each with its length word in
        // front, which also shows that they still follow one another in order.
        EXPECT_TRUE(bytes.contains(Le32(3) + "one" + Le32(3) + "two" + Le32(5) + "three"));
        EXPECT_TRUE(bytes.endsWith("new body"));
    }
}

// When writing, the requested type wins over the magic found at the path, the reverse of reading.
// The old thumbnail goes, since ARR has none, but the creation time is kept across types.
TEST_F(FileHeaderTest, FileOfAnotherTypeAtThePathKeepsTheRequestedType)
{
    for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
        SCOPED_TRACE(kind);
        Fixture old;
        old.magic = " ZPAC       TLM ";  // a thumbnail type
        old.thumbnail = PngOf(TestPicture(3, 3));
        const QString path = Path(QString("other%1").arg(kind));
        ASSERT_TRUE(WriteBytes(path, BuildFile(old)));
        if (kind == kHeaderAccessQFile) {
            FileHeader header(path, kind, kFileTypeARR, "w");
            EXPECT_EQ(header.GetType(), kFileTypeARR);
            EXPECT_FALSE(header.HasThumbnail());
            // Write succeeds although no body was set.
            ASSERT_TRUE(header.Write());
        } else {
            ASSERT_TRUE(WriteStdioFile(path, kFileTypeARR, "arr"));
        }
        const QByteArray bytes = ReadBytes(path);
        EXPECT_EQ(bytes.left(16), QByteArray(" ARR        TLM "));
        EXPECT_EQ(ReadLe32(bytes, 24), 0u);
        EXPECT_EQ(ReadLe32(bytes, 28), 0u);
        EXPECT_EQ(ReadLe64(bytes, 40), old.creationTime);
    }
}

TEST_F(FileHeaderTest, FailedSavesLeaveTheOldFileIntact)
{
    Fixture old;
    old.magic = " ZPAC       TLM ";
    old.thumbnail = PngOf(TestPicture(3, 3));
    const QByteArray oldBytes = BuildFile(old);
    // Hidden files are listed too, so a temporary file left behind by a failed save would show up.
    // The folder is read when the function is called, and the names come back sorted.
    const auto entries = [this] { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); };

    // No view to capture: a thumbnail type cannot be written, in either kind.
    const QString garment = Path("dress.zpac");
    ASSERT_TRUE(WriteBytes(garment, oldBytes));
    {
        FileHeader header(garment, kHeaderAccessQFile, kFileTypeZPAC, "w");
        ASSERT_TRUE(header.SetBody("new"));
        EXPECT_FALSE(header.Write());
    }
    EXPECT_EQ(ReadBytes(garment), oldBytes);

    const QString pose = Path("pose.pos");
    ASSERT_TRUE(WriteBytes(pose, oldBytes));
    {
        FileHeader header(pose, kHeaderAccessStdio, kFileTypePOS, "w");
        FILE* file = nullptr;
        EXPECT_FALSE(header.GetBodyFile(&file));
    }
    EXPECT_EQ(ReadBytes(pose), oldBytes);

    // A stdio write that is never finished is dropped.
    const QString sizes = Path("sizes.avs");
    ASSERT_TRUE(WriteBytes(sizes, oldBytes));
    {
        FileHeader header(sizes, kHeaderAccessStdio, kFileTypeAVS, "w");
        FILE* file = nullptr;
        ASSERT_TRUE(header.GetBodyFile(&file));
        // Without FinishBodyFile the header, destroyed at the end of this block, has to discard
        // the text and leave the old file at the path.
        std::fputs("half a body", file);
    }
    EXPECT_EQ(ReadBytes(sizes), oldBytes);
    EXPECT_EQ(entries(), QStringList({"dress.zpac", "pose.pos", "sizes.avs"}));
}

// Several writers are opened on the same file and none gets to write, so opening for writing must
// not truncate it. The mode "a" is not supported and gives an invalid header whose Write is
// refused.
TEST_F(FileHeaderTest, WrongKindOrModeTouchesNothing)
{
    const QString path = Path("untouched.pan");
    const QByteArray oldBytes = BuildFile(Fixture());
    ASSERT_TRUE(WriteBytes(path, oldBytes));

    FileHeader stdioWriter(path, kHeaderAccessStdio, kFileTypePAN, "w");
    EXPECT_FALSE(stdioWriter.SetBody("x"));
    EXPECT_FALSE(stdioWriter.Write());
    FileHeader qfileWriter(path, kHeaderAccessQFile, kFileTypePAN, "w");
    FILE* file = nullptr;
    EXPECT_FALSE(qfileWriter.GetBodyFile(&file));
    FileHeader reader(path, kHeaderAccessQFile, kFileTypePAN, "r");
    EXPECT_FALSE(reader.SetBody("x"));
    EXPECT_FALSE(reader.Write());
    EXPECT_FALSE(reader.FinishBodyFile(nullptr));
    FileHeader other(path, kHeaderAccessQFile, kFileTypePAN, "a");
    EXPECT_FALSE(other.IsValid());
    EXPECT_FALSE(other.Write());
    EXPECT_EQ(ReadBytes(path), oldBytes);
}

// The refused calls come first, because the one that succeeds deletes its source. A missing or
// empty file is refused, as is the stdio kind, and a refused source stays on disk. The deletion
// happens in SetBodyFromFile itself, before Write has run.
TEST_F(FileHeaderTest, BodyFromFileIsTakenAndDeleted)
{
    const QString archive = Path("archive.zip");
    ASSERT_TRUE(WriteBytes(archive, "PK archive bytes"));
    const QString path = Path("out.pan");
    FileHeader header(path, kHeaderAccessQFile, kFileTypePAN, "w");
    EXPECT_FALSE(header.SetBodyFromFile(Path("missing.zip")));
    const QString empty = Path("empty.zip");
    ASSERT_TRUE(WriteBytes(empty, ""));
    EXPECT_FALSE(header.SetBodyFromFile(empty));
    EXPECT_TRUE(QFile::exists(empty));

    FileHeader stdio(path, kHeaderAccessStdio, kFileTypePAN, "w");
    EXPECT_FALSE(stdio.SetBodyFromFile(archive));
    EXPECT_TRUE(QFile::exists(archive));

    ASSERT_TRUE(header.SetBodyFromFile(archive));
    EXPECT_FALSE(QFile::exists(archive));
    ASSERT_TRUE(header.Write());
    FileHeader reader(path, kHeaderAccessQFile);
    QByteArray body;
    ASSERT_TRUE(reader.ReadBody(body));
    EXPECT_EQ(body, "PK archive bytes");
}

TEST_F(FileHeaderTest, OpenFileByModeAndKind)
{
    const QString path = Path("open.txt");
    struct Case {
        const char* mode;
        bool opens;
    };
    // The row with w comes first and creates the file that r and rb open. Modes are matched as
    // whole strings: w+ and rb+ are refused though they start like accepted ones.
    for (const Case& c : {Case{"w", true}, Case{"wb", true}, Case{"r", true}, Case{"rb", true}, Case{"a", false},
                          Case{"w+", false}, Case{"rb+", false}, Case{"", false}}) {
        SCOPED_TRACE(c.mode);
        FILE* file = OpenFileByMode(path, c.mode);
        EXPECT_EQ(file != nullptr, c.opens);
        if (file)
            std::fclose(file);
    }
    // -1 and 4 lie just outside the range of kinds 0 to 3. Each stream is closed before the path
    // is opened again.
    for (int kind = -1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        FILE* file = OpenFileByKind(path, kind);
        EXPECT_EQ(file != nullptr, kind >= 0 && kind <= 3);
        if (file)
            std::fclose(file);
        FILE* narrow = OpenFileByKind(QFile::encodeName(path).constData(), kind);
        EXPECT_EQ(narrow != nullptr, kind >= 0 && kind <= 3);
        if (narrow)
            std::fclose(narrow);
    }
    // Kind 0 writes binary and truncates; kind 2 reads it back.
    FILE* out = OpenFileByKind(path, 0);
    ASSERT_NE(out, nullptr);
    std::fputs("abc", out);
    std::fclose(out);
    FILE* in = OpenFileByKind(path, 2);
    ASSERT_NE(in, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, in), 3u);
    std::fclose(in);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(OpenFileByMode(Path("missing.txt"), "rb"), nullptr);
}

// Files the build writes carry the build's date, so that they come out
// byte for byte the same; a value that is not a count of seconds is ignored.
TEST_F(FileHeaderTest, BuildDateStampsBothTimes)
{
    // The environment belongs to the whole process, so the old value is put back at the end.
    // hadPrevious is needed because qgetenv gives an empty array both for an unset and for an
    // empty variable.
    const QByteArray previous = qgetenv("SOURCE_DATE_EPOCH");
    const bool hadPrevious = qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH");
    const struct {
        const char* value;
        bool fixed;
    } cases[] = {{"1796083200", true}, {"soon", false}, {"-5", false}};
    // For one kind the three values write to the same path. The fixed one comes first and finds no
    // file; the later saves replace an existing file and keep its creation time, so their
    // modification time is what shows that the clock was used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        qputenv("SOURCE_DATE_EPOCH", c.value);
        for (int kind : {kHeaderAccessQFile, kHeaderAccessStdio}) {
            const QString path = Path(QStringLiteral("dated%1").arg(kind));
            const qint64 before = QDateTime::currentMSecsSinceEpoch();
            {
                FileHeader header(path, kind, kFileTypeAVS, "w");
                if (kind == kHeaderAccessQFile) {
                    ASSERT_TRUE(header.SetBody("x"));
                    ASSERT_TRUE(header.Write());
                } else {
                    FILE* file = nullptr;
                    ASSERT_TRUE(header.GetBodyFile(&file));
                    // Finished without a single byte written: an empty body still makes a valid
                    // file.
                    ASSERT_TRUE(header.FinishBodyFile(file));
                }
            }
            FileHeader reader(path, kind);
            ASSERT_TRUE(reader.IsValid());
            if (c.fixed) {
                // Seconds become milliseconds: 1796083200 * 1000.
                EXPECT_EQ(reader.GetCreationTime(), 1796083200000);
                EXPECT_EQ(reader.GetModificationTime(), 1796083200000);
            } else {
                EXPECT_GE(reader.GetModificationTime(), before);
            }
        }
    }
    if (hadPrevious)
        qputenv("SOURCE_DATE_EPOCH", previous);
    else
        qunsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace Tandrel
