/*
 * Checks how a Library saves and loads its board files (Pan) and point files (Arrangement): round
 * trips, older text and binary forms, gzip input, refused files and the undo path. The fixture
 * keeps two libraries, so that one can read what the other wrote, a temporary folder for the
 * files, and a sink that collects the messages shown. Files come from the library's own save
 * methods or are built by hand with TextPans and ArrangementBytes, then patched or cut where a
 * broken one is needed. A refused load must return false and leave the lists with the pointers
 * they had.
 */
#include "Common/PathUtility.h"
#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <zlib.h>

namespace Tandrel {
namespace {

const QString kHigherVersion = QStringLiteral("Failed to load because this file was created by higher version.");
// Newer point files have their own message, while newer board files use the general one above.
// Damaged files of both kinds share kCorrupted.
const QString kHigherArrangement =
    QStringLiteral("Failed to load the Arrangement file because this file was created by higher version.");
const QString kCorrupted = QStringLiteral("Failed to load - Corrupted File.");

// Little-endian record bytes.
class ArrangementBytes {
public:
    // Each append returns the builder, so a record reads as one chain in file order. The value's
    // bytes are copied as they lie in memory, so the result is little-endian on a little-endian
    // host.
    ArrangementBytes& I32(int32_t value) { return Raw(&value, 4); }
    ArrangementBytes& F32(float value) { return Raw(&value, 4); }
    ArrangementBytes& U8(uint8_t value) { return Raw(&value, 1); }
    // A string is its byte count followed by the characters, with no terminating zero.
    // Str("Front") gives the integer 5 and then five characters, nine bytes in all.
    ArrangementBytes& Str(const char* text)
    {
        I32(static_cast<int32_t>(std::strlen(text)));
        return Raw(text, std::strlen(text));
    }
    // Appends bare characters without a count, for the old forms in which a binary version and
    // count are followed by readable text.
    ArrangementBytes& Text(const char* text) { return Raw(text, std::strlen(text)); }
    const QByteArray& Get() const { return m_bytes; }

private:
    ArrangementBytes& Raw(const void* data, size_t size)
    {
        m_bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        return *this;
    }
    QByteArray m_bytes;
};

// The undo record of a board or point load, as the undo module keeps it.
template <typename T>
class ChangeListRecord : public UnReFunction {
public:
    // The previous list is copied, because the library replaces its own list during the load and
    // the record must still know the old boards.
    ChangeListRecord(Editor2D* editor, const ElementVector<T*>& previous, std::vector<T*> created)
        : UnReFunction(editor), m_previous(previous), m_created(std::move(created))
    {
    }
    // The record deletes the items the load created. The items in m_previous are left alone, since
    // they existed before the load and have another owner.
    ~ChangeListRecord() override
    {
        for (T* item : m_created)
            delete item;
    }
    ElementVector<T*> m_previous;
    std::vector<T*> m_created;
};

class LibraryArrangementFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // Some tests delete their own points and leave the stale pointers in the list. Emptying the
    // lists here drops those pointers before the libraries are destroyed.
    void TearDown() override
    {
        for (Library* library : {&m_library, &m_other}) {
            library->GetPans().clear();
            library->GetArrangements().clear();
        }
    }

    QString PathOf(const char* name) const { return m_folder.path() + QStringLiteral("/") + QLatin1String(name); }

    // Opening with WriteOnly truncates, so a test can reuse one name for several cases. The QFile
    // closes when it goes out of scope, so the bytes are on disk before the caller loads the
    // returned path.
    QString Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Writes the bytes as a gzip stream under the name it is given. The test keeps the .pan
    // ending, so nothing but the content tells the loader that the file is compressed.
    QString WriteGzip(const char* name, const QByteArray& bytes) const
    {
        const QString path = PathOf(name);
        gzFile file = gzopen(QFile::encodeName(path).constData(), "wb");
        gzwrite(file, bytes.constData(), static_cast<unsigned>(bytes.size()));
        gzclose(file);
        return path;
    }

    // Puts a new board into both the library's current list and its loaded list. Ownership is
    // switched on for the loaded list, so the test bodies do not delete boards, while they do
    // delete the points they make by hand.
    Pan* AddPan(Library& library, const char* name, const char* joint0, const char* joint1)
    {
        auto* pan = new Pan();
        pan->SetName(QString::fromLatin1(name));
        pan->SetJointName(0, QString::fromLatin1(joint0));
        pan->SetJointName(1, QString::fromLatin1(joint1));
        library.GetPans().push_back(pan);
        library.GetLoadedPans().SetOwnsElements(true);
        library.GetLoadedPans().push_back(pan);
        return pan;
    }

    // Text board records of versions 1 and 2: identity offset, a moved matrix.
    // A version-1 record may end with a spare integer before its line break.
    static QByteArray TextPans(int version, const char* recordEnd = nullptr)
    {
        // Version 1 separates the header, the count and the records with line breaks, version 2
        // with the token |^^|. The number after the header is the board count, here 2 for Torso
        // and Arm.
        const char* separator = version == 1 ? "\n" : "|^^|";
        QByteArray text = "Tadrel Pan File Format " + QByteArray::number(version) + separator + "2" + separator;
        for (const char* name : {"Torso", "Arm"}) {
            // A record starts with three quoted strings: the board's name and its two joint names.
            // Both boards get the same joints.
            text += QByteArray("\"") + name + "\" \"Spine\" \"Neck\" ";
            for (int i = 0; i < 16; ++i)
                text += i % 5 == 0 ? "1.000000 " : "0.000000 ";
            // Elements 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix. The second matrix also
            // sets element 13 to 25.5, so a reader that swapped the two matrices would fail the
            // check in ExpectTextPans.
            for (int i = 0; i < 16; ++i)
                text += i % 5 == 0 ? "1.000000 " : (i == 13 ? "25.500000 " : "0.000000 ");
            // The tail is the reserved 0, the height 800, the radii 60 and 40, and 1. A given
            // recordEnd takes the place of the separator: with " 7\n" the reader must skip the 7
            // to find the next record.
            text += QByteArray("0 800.000000 60.000000 40.000000 1.000000") + (recordEnd ? recordEnd : separator);
        }
        return text;
    }

    // Checks the two boards of TextPans. A failed ASSERT here leaves this helper but not the
    // calling test, so the caller goes on to its next statement.
    void ExpectTextPans(Library& library)
    {
        ASSERT_EQ(library.GetPans().size(), 2u);
        const Pan* torso = library.GetPans()[0];
        EXPECT_EQ(torso->GetName(), QStringLiteral("Torso"));
        EXPECT_EQ(torso->GetJointName(0), QStringLiteral("Spine"));
        EXPECT_EQ(torso->GetJointName(1), QStringLiteral("Neck"));
        EXPECT_EQ(torso->GetLocalMatrix().m[13], 25.5f);
        EXPECT_EQ(torso->GetHeight(), 800.0f);
        EXPECT_EQ(torso->GetRadiusX(), 60.0f);
        EXPECT_EQ(torso->GetRadiusY(), 40.0f);
        // Finding Arm intact shows that the reader stopped at the right place after the first
        // record, including any spare integer.
        EXPECT_EQ(library.GetPans()[1]->GetName(), QStringLiteral("Arm"));
    }

    // The entries of the program's temporary folder.
    static QStringList TempEntries()
    {
        return QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
    Library m_library;
    Library m_other;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

TEST_F(LibraryArrangementFilesTest, BoardsRoundTripWithTheirReservedFields)
{
    Pan* torso = AddPan(m_library, "Torso", "Spine", "Neck");
    mat4 offset;
    offset.m[12] = 3.0f;
    torso->SetOffsetMatrix(offset);
    mat4 local;
    local.m[14] = -8.25f;
    torso->SetLocalMatrix(local);
    torso->SetHeight(640.0f);
    torso->SetRadiusX(70.0f);
    torso->SetRadiusY(45.0f);
    AddPan(m_library, "Arm", "Shoulder", "Elbow");
    const QString path = PathOf("boards.pan");
    ASSERT_TRUE(m_library.SavePanFile(path));
    EXPECT_EQ(m_library.GetRecentFileInfo(Library::kRecentPan).GetFilePath(), path);

    // The record ends with the reserved 0, the height, the radii and 1.0.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The tail belongs to the last record written, the one of Arm. Its five values take 5 * 4 = 20
    // bytes, so the reserved integer starts 20 bytes before the end and the closing float 4 bytes
    // before it.
    const QByteArray bytes = file.readAll();
    float last = 0.0f;
    int32_t reserved = -1;
    // The bytes are copied out with memcpy because the names before them have odd lengths, so the
    // values need not be aligned in the buffer.
    std::memcpy(&last, bytes.constData() + bytes.size() - 4, 4);
    std::memcpy(&reserved, bytes.constData() + bytes.size() - 20, 4);
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(reserved, 0);

    // A second library reads the file, so the values checked below can come from nowhere but the
    // file.
    ASSERT_TRUE(m_other.LoadPanFile(path, false));
    ASSERT_EQ(m_other.GetPans().size(), 2u);
    const Pan* read = m_other.GetPans()[0];
    EXPECT_EQ(read->GetName(), QStringLiteral("Torso"));
    EXPECT_EQ(read->GetJointName(1), QStringLiteral("Neck"));
    EXPECT_EQ(read->GetOffsetMatrix().m[12], 3.0f);
    EXPECT_EQ(read->GetLocalMatrix().m[14], -8.25f);
    EXPECT_EQ(read->GetHeight(), 640.0f);
    EXPECT_EQ(read->GetRadiusX(), 70.0f);
    EXPECT_EQ(read->GetRadiusY(), 45.0f);
    EXPECT_EQ(m_other.GetPans()[1]->GetJointName(0), QStringLiteral("Shoulder"));
    // Loading into a document without boards gives hidden boards.
    EXPECT_FALSE(m_other.ArePansVisible());
}

TEST_F(LibraryArrangementFilesTest, OldTextBoardsLoadInEveryForm)
{
    // Taken before any load, so that the comparison at the end finds every entry a load leaves
    // behind, whatever its name.
    const QStringList before = TempEntries();
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"version 1 line breaks", Write("one.pan", TextPans(1))},
        {"version 1 spare integers", Write("spare.pan", TextPans(1, " 7\n"))},
        {"version 2 tokens", Write("two.pan", TextPans(2))},
        {"gzip", WriteGzip("zipped.pan", TextPans(2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same library loads all four files in turn. ExpectTextPans wants exactly two boards
        // each time, so a load must replace the list and not add to it.
        ASSERT_TRUE(m_library.LoadPanFile(c.path, false));
        ExpectTextPans(m_library);
    }
    // The inflated copy is gone again.
    EXPECT_EQ(TempEntries(), before);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(LibraryArrangementFilesTest, RefusedBoardFilesLeaveTheBoardsAsTheyWere)
{
    AddPan(m_library, "Torso", "Spine", "Neck");
    // A copy of the list, not a reference, so it still shows the old pointers if a refused load
    // were to change the library's list.
    const ElementVector<Pan*> before = m_library.GetPans();
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // The counts 2147483647 and -3 stand at the two ends of what a reader must refuse before it
    // reserves memory or loops. Version 4 is refused for its number, although its count of 0 would
    // be harmless.
    const Case cases[] = {
        {"newer text", Write("newer.pan", "Tadrel Pan File Format 4|^^|0|^^|"), kHigherVersion},
        {"huge text count", Write("huge.pan", "Tadrel Pan File Format 2|^^|2147483647|^^|"), kCorrupted},
        {"negative text count", Write("negative.pan", "Tadrel Pan File Format 2|^^|-3|^^|"), kCorrupted},
        {"not a board file", Write("other.pan", "hello"), kCorrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        EXPECT_FALSE(m_library.LoadPanFile(c.path, false));
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages()[0].text, c.message);
        // The cast to the base vector compares the pointers themselves, so equal boards at other
        // addresses would not pass.
        EXPECT_EQ(static_cast<const std::vector<Pan*>&>(m_library.GetPans()),
                  static_cast<const std::vector<Pan*>&>(before));
    }
    m_messages.Clear();
    // A file that is not there fails without a message, unlike the files above, which exist and
    // each show one.
    EXPECT_FALSE(m_library.LoadPanFile(PathOf("missing.pan"), false));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(LibraryArrangementFilesTest, HeaderedBoardFileWithAHugeCountIsCorrupt)
{
    AddPan(m_library, "Torso", "Spine", "Neck");
    const QString path = PathOf("huge.pan");
    ASSERT_TRUE(m_library.SavePanFile(path));
    // Patch the count after the version at the start of the body.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The single record takes three string lengths (12), the characters of Torso, Spine and Neck
    // (14), two matrices of 64 bytes (128) and the tail (20), 174 in all. The 8 bytes before it
    // are the version and the count, so the count lies 178 bytes before the end. Changing the
    // board's names or the record layout means changing this sum.
    const qsizetype body = bytes.size() - (3 * 4 + 5 + 5 + 4 + 128 + 20) - 8;
    const int32_t huge = 0x7fffffff;
    std::memcpy(bytes.data() + body + 4, &huge, 4);
    file.seek(0);
    file.write(bytes);
    // Closing writes out what is buffered, so the load below sees the patched count.
    file.close();

    EXPECT_FALSE(m_other.LoadPanFile(path, false));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, kCorrupted);
    EXPECT_TRUE(m_other.GetPans().empty());
}

TEST_F(LibraryArrangementFilesTest, PointsOfEveryVersionLoad)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool upDown;
        bool leftRight;
        int32_t last;
    };
    // In these old forms the version and the count are binary integers and the record after them
    // is text. Version 45 ends its record with two flags, 1 and 0, which must come back as up-down
    // true and left-right false.
    const QByteArray text45 = ArrangementBytes().I32(45).I32(1).Text("\"Front\" \"Torso\" 3 1.5 2.5 4.0 90.0 1 0\n").Get();
    // Version 30 has no flags in its record, so both are expected to be false.
    const QByteArray text30 = ArrangementBytes().I32(30).I32(1).Text("\"Front\" \"Torso\" 3 1.5 2.5 4.0 90.0\n").Get();
    // From this form on the record is binary, with one byte for each flag. It stops after the
    // flags, and the last value is then expected to be 0.
    const QByteArray binary60 = ArrangementBytes()
                                    .I32(60)
                                    .I32(1)
                                    .Str("Front")
                                    .Str("Torso")
                                    .I32(3)
                                    .F32(1.5f)
                                    .F32(2.5f)
                                    .F32(4.0f)
                                    .F32(90.0f)
                                    .U8(0)
                                    .U8(1)
                                    .Get();
    // Adds a final integer after the flags. Its value 17 differs from the default 0, so a reader
    // that skipped it would be noticed.
    const QByteArray binary223 = ArrangementBytes()
                                     .I32(223)
                                     .I32(1)
                                     .Str("Front")
                                     .Str("Torso")
                                     .I32(3)
                                     .F32(1.5f)
                                     .F32(2.5f)
                                     .F32(4.0f)
                                     .F32(90.0f)
                                     .U8(1)
                                     .U8(1)
                                     .I32(17)
                                     .Get();
    const Case cases[] = {
        {"text 45 with flags", text45, true, false, 0},
        {"text 30 without flags", text30, false, false, 0},
        {"binary 60 without the last value", binary60, false, true, 0},
        {"binary 223", binary223, true, true, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_library.LoadArrangementFile(Write("points.arr", c.bytes), false));
        ASSERT_EQ(m_library.GetArrangements().size(), 1u);
        const Arrangement* point = m_library.GetArrangements()[0];
        EXPECT_EQ(point->GetName(), QStringLiteral("Front"));
        EXPECT_EQ(point->GetPanName(), QStringLiteral("Torso"));
        EXPECT_EQ(point->GetArrangementType(), 3);
        EXPECT_EQ(point->GetPositionX(), 1.5f);
        EXPECT_EQ(point->GetPositionY(), 2.5f);
        EXPECT_EQ(point->GetOffset(), 4.0f);
        EXPECT_EQ(point->GetOrientation(), 90.0f);
        EXPECT_EQ(point->IsUpDownReversed(), c.upDown);
        EXPECT_EQ(point->IsLeftRightReversed(), c.leftRight);
        EXPECT_EQ(point->GetLastValue(), c.last);
    }

    // Written with a header, read back.
    const QString path = PathOf("saved.arr");
    // The library still holds the point of the last case, binary 223, so the saved file must carry
    // the value 17 over to the other library.
    ASSERT_TRUE(m_library.SaveArrangementFile(path));
    ASSERT_TRUE(m_other.LoadArrangementFile(path, false));
    ASSERT_EQ(m_other.GetArrangements().size(), 1u);
    EXPECT_EQ(m_other.GetArrangements()[0]->GetLastValue(), 17);
    EXPECT_EQ(m_other.GetRecentFileInfo(Library::kRecentArrangement).GetFilePath(), path);
}

TEST_F(LibraryArrangementFilesTest, RefusedPointFilesLeaveThePointsAsTheyWere)
{
    auto* kept = new Arrangement();
    m_library.GetArrangements().push_back(kept);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // "ab" is too short for the four-byte version. The count cases have a version that loads
    // elsewhere in these tests, so the count alone is the reason for their refusal.
    const Case cases[] = {
        {"newer", ArrangementBytes().I32(224).I32(0).Get(), kHigherArrangement},
        {"no version", QByteArray("ab"), kCorrupted},
        {"huge count", ArrangementBytes().I32(223).I32(0x7fffffff).Get(), kCorrupted},
        {"negative count", ArrangementBytes().I32(223).I32(-1).Get(), kCorrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        EXPECT_FALSE(m_library.LoadArrangementFile(Write("bad.arr", c.bytes), false));
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages()[0].text, c.message);
        ASSERT_EQ(m_library.GetArrangements().size(), 1u);
        // Comparing the pointer shows that the old point itself stayed in the list, not a copy of
        // it.
        EXPECT_EQ(m_library.GetArrangements()[0], kept);
    }
    delete kept;
}

TEST_F(LibraryArrangementFilesTest, ShortFilesLeaveTheBoardsAndPointsAsTheyWere)
{
    // Complete files of two boards and two points, each cut by four bytes.
    AddPan(m_other, "Torso", "Spine", "Neck");
    AddPan(m_other, "Arm", "Shoulder", "Elbow");
    m_other.GetArrangements().push_back(new Arrangement());
    m_other.GetArrangements().push_back(new Arrangement());
    const QString pans = PathOf("short.pan");
    const QString points = PathOf("short.arr");
    ASSERT_TRUE(m_other.SavePanFile(pans));
    ASSERT_TRUE(m_other.SaveArrangementFile(points));
    // The file is written, so the points are no longer needed. Their pointers stay in the list
    // until TearDown clears it.
    for (Arrangement* point : m_other.GetArrangements())
        delete point;
    for (const QString& path : {pans, points}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The cut falls into the second record and leaves the first one whole. The loader has
        // therefore read one good element when it fails, and must not let that element reach the
        // library.
        ASSERT_TRUE(file.resize(file.size() - 4));
    }

    Pan* keptPan = AddPan(m_library, "Kept", "A", "B");
    auto* keptPoint = new Arrangement();
    m_library.GetArrangements().push_back(keptPoint);
    EXPECT_FALSE(m_library.LoadPanFile(pans, false));
    EXPECT_FALSE(m_library.LoadArrangementFile(points, false));
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages()[0].text, kCorrupted);
    EXPECT_EQ(m_messages.Messages()[1].text, kCorrupted);
    ASSERT_EQ(m_library.GetPans().size(), 1u);
    EXPECT_EQ(m_library.GetPans()[0], keptPan);
    // The loaded list is checked as well as the current one, because a board read before the
    // failure could otherwise stay behind there.
    ASSERT_EQ(m_library.GetLoadedPans().size(), 1u);
    ASSERT_EQ(m_library.GetArrangements().size(), 1u);
    EXPECT_EQ(m_library.GetArrangements()[0], keptPoint);
    delete keptPoint;
}

TEST_F(LibraryArrangementFilesTest, LoadWithUndoHandsThePreviousBoardsToTheRecord)
{
    PatternEditor editor;
    // The library looks for the editor under its scene root, so the editor must be attached before
    // the load for a record to reach its undo stack.
    m_library.GetSceneRoot().AddChild(&editor);
    Library::DocumentRecordBuilders builders;
    // The builder is called with the boards from before the load and those just read. It ignores
    // the two selection lists, which this test does not check.
    builders.changePans = [](PatternEditor* owner, const ElementVector<Pan*>& previous,
                             const std::vector<Pan*>& created, const std::vector<ElementSelectionState>&,
                             const std::vector<ElementSelectionState>&) {
        return new ChangeListRecord<Pan>(owner, previous, created);
    };
    Library::SetDocumentRecordBuilders(builders);

    Pan* old = AddPan(m_library, "Old", "A", "B");
    ASSERT_TRUE(m_library.LoadPanFile(Write("two.pan", TextPans(2)), true));
    ExpectTextPans(m_library);
    ASSERT_EQ(editor.GetUndoStack().size(), 1u);
    auto* record = dynamic_cast<ChangeListRecord<Pan>*>(editor.GetUndoStack()[0]);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_previous.size(), 1u);
    // The old board must still exist after the load, since undo puts this very pointer back into
    // the list.
    EXPECT_EQ(record->m_previous[0], old);
    EXPECT_EQ(record->m_created.size(), 2u);
    // What the record's undo does: the previous boards come back.
    m_library.GetPans().assign(record->m_previous.begin(), record->m_previous.end());
    EXPECT_EQ(m_library.FindPanByName(QStringLiteral("OLD")), old);

    // The builders are set through a static method and outlast this library, so the usual ones are
    // put back for later tests. The editor is a local object and must leave the scene before it is
    // destroyed.
    InstallUndoRecordBuilders();
    m_library.GetSceneRoot().RemoveChild(&editor);
}

TEST_F(LibraryArrangementFilesTest, BoardsAreFoundByNameIgnoringCase)
{
    Pan* torso = AddPan(m_library, "Torso", "Spine", "Neck");
    EXPECT_EQ(m_library.FindPanByName(QStringLiteral("TORSO")), torso);
    EXPECT_EQ(m_library.FindPanByName(QStringLiteral("Arm")), nullptr);
    m_library.SetPansVisible(false);
    EXPECT_FALSE(m_library.ArePansVisible());
    m_library.SetPansVisible(true);
    EXPECT_TRUE(m_library.ArePansVisible());
    // Boards and points have separate switches: showing the boards does not show the points.
    EXPECT_FALSE(m_library.AreArrangementsVisible());
}

TEST_F(LibraryArrangementFilesTest, FailedSaveKeepsTheFileRecord)
{
    AddPan(m_library, "Torso", "Spine", "Neck");
    EXPECT_FALSE(m_library.SavePanFile(PathOf("no/such/folder/boards.pan")));
    // The text NULL is what the record holds when no file has been noted, so the failed path was
    // not stored.
    EXPECT_EQ(m_library.GetRecentFileInfo(Library::kRecentPan).GetFilePath(), QStringLiteral("NULL"));
}

}  // namespace
}  // namespace Tandrel
