/*
 * Checks how the avatar's measures are saved, loaded, edited and refitted to a skin. The fixture
 * builds tape, circumference and height measures on a test cylinder, saves them through the
 * avatar, then reads the bytes back or loads them again. Other tests feed in altered files and
 * expect the old list to survive a refusal, or follow edits through the editor's undo stack. The
 * avatar and library are shared between tests, so TearDown clears the measures and the recent file
 * entry. A main skin has to be chosen before a load that is to rebuild measures on it.
 */
#include "Avatar/Avatar.h"
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/TapeMeasure.h"
#include "Common/FileHeader.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Core/MeasureCylinder.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReChangeMeasure.h"
#include "PatternEditor/UndoScene/UnReShowHideMeasure.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <random>

namespace Tandrel {
namespace {

// These texts are compared in full with the recorded messages, so a change of wording in the
// loader has to be made here too.
const QString kMeasuresCorrupted = QStringLiteral("Failed to load - Corrupted File.");
const QString kMeasuresHigherVersion =
    QStringLiteral("Failed to load because this file was created by higher version.");

// Little-endian fields as the measures file stores them.
class MeasureFileBytes {
public:
    explicit MeasureFileBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // Gives 0 when too few bytes are left: the failed assertion returns from Take but not from the
    // test, which runs on.
    int32_t I32()
    {
        int32_t value = 0;
        Take(&value, 4);
        return value;
    }
    float F32()
    {
        float value = 0;
        Take(&value, 4);
        return value;
    }
    // A string is a 4-byte length followed by that many bytes. If the length runs past the end,
    // mid returns what there is while m_at still moves by the full count, so Left turns negative.
    QByteArray Str()
    {
        const int32_t count = I32();
        const QByteArray text = m_bytes.mid(m_at, count);
        m_at += count;
        return text;
    }
    void Skip(qsizetype count) { m_at += count; }
    qsizetype Left() const { return m_bytes.size() - m_at; }

private:
    void Take(void* out, qsizetype count)
    {
        // ASSERT macros need a function that returns void, which is why the value goes out through
        // a pointer. The bytes are copied in host order, which fits the file on a little-endian
        // machine.
        ASSERT_LE(m_at + count, m_bytes.size());
        std::memcpy(out, m_bytes.constData() + m_at, static_cast<size_t>(count));
        m_at += count;
    }
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

class AvatarMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The tests hand the avatar no editor; its undo records arrive in this one, which hangs
        // under the scene root.
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
    }

    void TearDown() override
    {
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        Avatar& avatar = GetAvatar();
        avatar.ClearMeasures();
        avatar.InitMeasurementRanges();
        Library::Instance().GetRecentFileInfo(Library::kRecentMeasures).SetFile(QStringLiteral("NULL"));
    }

    static Avatar& GetAvatar() { return Library::Instance().GetAvatar(); }

    QString PathOf(const char* name) const { return m_folder.path() + QStringLiteral("/") + QLatin1String(name); }

    // Writes the bytes as they are, with no file header, for the text form and for files that are
    // not measures at all.
    QString WriteRaw(const char* name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return PathOf(name);
    }

    static QByteArray ReadRaw(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The body of a measures file with a header.
    static QByteArray BodyOf(const QString& path)
    {
        FileHeader header(path, kHeaderAccessStdio, kFileTypeMEA, QStringLiteral("r"));
        FILE* file = nullptr;
        EXPECT_TRUE(header.IsValid() && header.GetBodyFile(&file));
        QByteArray body;
        char buffer[4096];
        size_t got = 0;
        // A result of 0 ends the loop, at the end of the file or on an error. If the header gave
        // no file, the pointer is still null and the body stays empty.
        while (file != nullptr && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            body.append(buffer, static_cast<qsizetype>(got));
        return body;
    }

    // The counterpart of BodyOf. FinishBodyFile has to come after the last byte of the body is
    // written.
    QString WriteWithHeader(const char* name, const QByteArray& body) const
    {
        FileHeader header(PathOf(name), kHeaderAccessStdio, kFileTypeMEA, QStringLiteral("w"));
        FILE* file = nullptr;
        EXPECT_TRUE(header.GetBodyFile(&file));
        EXPECT_EQ(std::fwrite(body.constData(), 1, static_cast<size_t>(body.size()), file),
                  static_cast<size_t>(body.size()));
        EXPECT_TRUE(header.FinishBodyFile(file));
        return PathOf(name);
    }

    // A tape over the given sides of the tube's second band.
    TapeMeasure* MakeTape(std::initializer_list<uint32_t> sides)
    {
        auto* tape = new TapeMeasure();
        bool first = true;
        for (const uint32_t side : sides) {
            // The three weights add up to 1, so the point lies inside its triangle.
            const SkinBinding binding = m_cylinder.Bind(side, 1, 0.5f, 0.25f, 0.25f);
            const MeasurePoint point = m_cylinder.PointAt(binding);
            // A path runs from the tape's last point to the new one, so it is traced before the
            // new point is appended, and the first point has none. Three sides give three points
            // and two path segments.
            if (!first)
                tape->TracePathTo(&m_cylinder.skin, point, binding);
            tape->AppendPoint(point, binding);
            first = false;
        }
        return tape;
    }

    // A saved file of a tape, a circumference and a height measure.
    QString SaveThreeKinds(const char* name)
    {
        Avatar& avatar = GetAvatar();
        avatar.AppendMeasure(MakeTape({0, 4, 9}));
        auto* circumference = new CircumMeasure();
        // Sides 0, 8 and 16 of one band give three points for a loop round the tube. All three
        // bindings are set before BindToSkin works from them.
        for (size_t i = 0; i < 3; ++i)
            circumference->SetBinding(i, m_cylinder.Bind(static_cast<uint32_t>(8 * i), 2, 0.5f, 0.25f, 0.25f));
        circumference->BindToSkin(&m_cylinder.skin);
        avatar.AppendMeasure(circumference);
        auto* height = new HeightMeasure();
        height->SetLevel(20.0f);
        height->SetBinding(m_cylinder.Bind(3, 3, 0.2f, 0.4f, 0.4f));
        height->BindToSkin(&m_cylinder.skin);
        avatar.AppendMeasure(height);
        EXPECT_TRUE(avatar.SaveMeasuresFile(PathOf(name)));
        // With the list emptied, whatever a test finds there later came from the file.
        avatar.ClearMeasures();
        return PathOf(name);
    }

    // A snapshot of the list, to compare after a load or an undo. It holds plain pointers and does
    // not keep the measures alive.
    std::vector<Measure*> Listed() const
    {
        return {GetAvatar().GetMeasures().begin(), GetAvatar().GetMeasures().end()};
    }

    QTemporaryDir m_folder;
    Tandrel::Test::RecordingMessageSink m_messages;
    Tandrel::Test::MeasureCylinder m_cylinder;
    PatternEditor m_editor;
};

// Walks the body in stored order: version, measure count, then for the tape its kind, name, mode,
// points and two path sets. A field that is added, dropped or resized upsets a later check or the
// final count of bytes left.
TEST_F(AvatarMeasuresTest, SavedTapeStartsWithVersionCountAndItsRecord)
{
    TapeMeasure* tape = MakeTape({0, 5});
    GetAvatar().AppendMeasure(tape);
    ASSERT_TRUE(GetAvatar().SaveMeasuresFile(PathOf("tape.mea")));
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentMeasures).GetFilePath(), PathOf("tape.mea"));

    MeasureFileBytes body(BodyOf(PathOf("tape.mea")));
    EXPECT_EQ(body.I32(), 3);
    EXPECT_EQ(body.I32(), 1);
    EXPECT_EQ(body.I32(), Measure::kKindTape);
    EXPECT_EQ(QString::fromLatin1(body.Str()), tape->GetName());
    EXPECT_EQ(body.I32(), 0);
    EXPECT_EQ(body.I32(), 2);
    // A point takes 28 bytes: 4 for the triangle, 12 skipped, 4 for the first weight and 8
    // skipped. The weight can be compared exactly, as it is stored as the float's own bytes.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(body.I32()), tape->GetBindings()[i].triangle);
        body.Skip(12);
        EXPECT_EQ(body.F32(), tape->GetBindings()[i].weights[0]);
        body.Skip(8);
    }
    // There is one path set per mode, basic first: the number of segments, then for each segment
    // its point count and 40 bytes per point. Two tape points make one segment.
    for (const int32_t mode : {Measure::kModeBasic, Measure::kModeSurface}) {
        const MeasurePointList& segment = tape->GetPaths(mode).at(0);
        EXPECT_EQ(body.I32(), 1) << mode;
        EXPECT_EQ(body.I32(), static_cast<int32_t>(segment.size())) << mode;
        body.Skip(static_cast<qsizetype>(40 * segment.size()));
    }
    EXPECT_EQ(body.Left(), 0);
}

// Loads one file twice, without and then with a main skin, which separates what the file itself
// holds from what is rebuilt on the skin.
TEST_F(AvatarMeasuresTest, LoadRebuildsEveryKindOnTheMainSkin)
{
    const QString path = SaveThreeKinds("three.mea");
    // The reference: the same measures rebuilt directly.
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(path, false));
    std::vector<Measure*> unfitted = Listed();
    ASSERT_EQ(unfitted.size(), 3u);
    // Without a skin the stored paths stay, every point at the origin.
    EXPECT_EQ(unfitted[0]->GetPaths(Measure::kModeSurface).size(), 2u);
    EXPECT_EQ(unfitted[0]->GetPaths(Measure::kModeSurface)[0].front().position, vec3());
    EXPECT_EQ(dynamic_cast<TapeMeasure*>(unfitted[0])->GetPoints().size(), 0u);

    GetAvatar().ChooseMainSkin({&m_cylinder.skin});
    ASSERT_EQ(GetAvatar().GetMainSkin(), &m_cylinder.skin);
    // This load replaces the list, so there are three measures again and not six. The pointers in
    // unfitted are not to be used after it.
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(path, false));
    const std::vector<Measure*> fitted = Listed();
    ASSERT_EQ(fitted.size(), 3u);
    auto* tape = dynamic_cast<TapeMeasure*>(fitted[0]);
    auto* circumference = dynamic_cast<CircumMeasure*>(fitted[1]);
    auto* height = dynamic_cast<HeightMeasure*>(fitted[2]);
    ASSERT_TRUE(tape && circumference && height);
    const std::unique_ptr<TapeMeasure> reference(MakeTape({0, 4, 9}));
    EXPECT_EQ(tape->GetPointCount(), 3);
    ASSERT_EQ(tape->GetPaths(Measure::kModeSurface).size(), 2u);
    EXPECT_NEAR(tape->GetLength(Measure::kModeSurface), reference->GetLength(Measure::kModeSurface), 1e-3f);
    EXPECT_EQ(circumference->GetPaths(Measure::kModeSurface).size(), 1u);
    EXPECT_GT(circumference->GetLength(Measure::kModeSurface), 600.0f);
    // The length is the point's y less the level of 20 set before saving, so the level has to
    // survive the file as well.
    EXPECT_NEAR(height->GetLength(Measure::kModeSurface), height->GetPoint().position.y - 20.0f, 1e-3f);
    EXPECT_GT(height->GetPoint().position.y, 300.0f);
    // Loaded without undo: the second list holds them too.
    EXPECT_EQ(std::vector<Measure*>(GetAvatar().GetLoadedMeasures().begin(), GetAvatar().GetLoadedMeasures().end()),
              fitted);
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(AvatarMeasuresTest, TextFormLoadsLikeTheHeaderForm)
{
    const QString path = SaveThreeKinds("three.mea");
    QByteArray body = BodyOf(path);
    // Version 2 has the same body; the text form carries it in front.
    const int32_t two = 2;
    // The version is the first 4 bytes of the body. The text form puts its own version there
    // instead, so its data goes on from byte 4, the measure count.
    body.replace(qsizetype(0), qsizetype(4), reinterpret_cast<const char*>(&two), 4);
    const QString headerPath = WriteWithHeader("two.mea", body);
    const QString textPath = WriteRaw("text.mea", QByteArray("version:2|^^|") + body.mid(4));

    GetAvatar().ChooseMainSkin({&m_cylinder.skin});
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(headerPath, false));
    // Kept as numbers, because the next load replaces the measures they came from.
    std::vector<float> lengths;
    for (const Measure* measure : Listed())
        lengths.push_back(measure->GetLength(measure->GetMode()));
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(textPath, false));
    ASSERT_EQ(Listed().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Listed()[i]->GetLength(Listed()[i]->GetMode()), lengths[i]) << i;
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentMeasures).GetFilePath(), textPath);
}

TEST_F(AvatarMeasuresTest, StoredModeOutsideBasicAndSurfaceReadsAsNone)
{
    // Version 3, one tape: empty name, mode 5, no points, two empty path sets.
    QByteArray body;
    for (const int32_t field : {3, 1, Measure::kKindTape, 0, 5, 0, 0, 0})
        body.append(reinterpret_cast<const char*>(&field), 4);
    // An unknown mode is no reason to refuse the file: the measure is listed, with mode index -1.
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(WriteWithHeader("mode.mea", body), false));
    ASSERT_EQ(Listed().size(), 1u);
    EXPECT_EQ(Listed()[0]->GetModeIndex(), -1);
    EXPECT_EQ(Listed()[0]->GetName(), QString());
}

TEST_F(AvatarMeasuresTest, RefusedFilesLeaveTheMeasuresAsTheyWere)
{
    const QString path = SaveThreeKinds("three.mea");
    QByteArray body = BodyOf(path);
    const int32_t four = 4;
    QByteArray newer = body;
    // Version 4 is one above the 3 that saving writes, so it is the lowest that counts as newer.
    newer.replace(qsizetype(0), qsizetype(4), reinterpret_cast<const char*>(&four), 4);
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // The short file lacks just its last 3 bytes, so the failure shows up late in reading, and the
    // list must still be untouched. The huge count puts 0x0fffffff, or 268435455, over bytes 4 to
    // 7. A missing file is refused without a message, hence the empty text.
    const Case cases[] = {
        {"newer", WriteWithHeader("four.mea", newer), kMeasuresHigherVersion},
        {"newer text", WriteRaw("four.txt", QByteArray("version:4|^^|") + body.mid(4)), kMeasuresHigherVersion},
        {"cut short", WriteWithHeader("short.mea", body.left(body.size() - 3)), kMeasuresCorrupted},
        {"huge count", WriteWithHeader("count.mea", body.left(4) + QByteArray("\xff\xff\xff\x0f", 4) + body.mid(8)),
         kMeasuresCorrupted},
        {"no version", WriteRaw("none.mea", QByteArray("versions")), kMeasuresCorrupted},
        {"missing", PathOf("missing.mea"), QString()},
    };
    Measure* kept = MakeTape({0, 3});
    GetAvatar().AppendMeasure(kept);
    for (const Case& c : cases) {
        m_messages.Clear();
        // Loaded with undo on, so the empty stack shows that a refused load pushes no record.
        EXPECT_FALSE(GetAvatar().LoadMeasuresFile(c.path, true)) << c.name;
        EXPECT_EQ(Listed(), std::vector<Measure*>{kept}) << c.name;
        EXPECT_TRUE(m_editor.GetUndoStack().empty()) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_messages.Messages().empty()) << c.name;
        } else {
            ASSERT_EQ(m_messages.Messages().size(), 1u) << c.name;
            EXPECT_EQ(m_messages.Messages()[0].text, c.message) << c.name;
        }
    }
}

// Damage can leave a file readable, so either result is accepted. A refused file must leave the
// old tape alone in the list, and an accepted one must give measures whose lengths can be
// computed.
TEST_F(AvatarMeasuresTest, DamagedFilesAreRefusedOrReadConsistently)
{
    const QString path = SaveThreeKinds("three.mea");
    const QByteArray body = BodyOf(path);
    GetAvatar().ChooseMainSkin({&m_cylinder.skin});
    // The cut sizes run 0, 1, 2 up to 200, then 237, 274 and so on, and stop short of the full
    // body.
    std::vector<QByteArray> damaged;
    // Every cut inside the first records, then cuts across the rest.
    for (qsizetype size = 0; size < body.size(); size += size < 200 ? 1 : 37)
        damaged.push_back(body.left(size));
    // The fixed seed starts each run with the same random sequence, so the index printed on
    // failure leads back to the same file. Each copy is made with 1 to 4 flips.
    std::mt19937 random(29);
    for (int i = 0; i < 150; ++i)
        damaged.push_back(Tandrel::Test::FlipRandomBits(body, 1 + i % 4, random));
    for (size_t i = 0; i < damaged.size(); ++i) {
        Measure* kept = MakeTape({0, 3});
        GetAvatar().AppendMeasure(kept);
        const QString damagedPath = WriteWithHeader("damaged.mea", damaged[i]);
        if (GetAvatar().LoadMeasuresFile(damagedPath, false)) {
            for (Measure* measure : Listed()) {
                ASSERT_NE(measure, nullptr);
                measure->ComputeLengths();
            }
        } else {
            EXPECT_EQ(Listed(), std::vector<Measure*>{kept}) << i;
        }
        GetAvatar().ClearMeasures();
    }
}

TEST_F(AvatarMeasuresTest, LoadWithUndoIsOneRecordThatSwapsTheLists)
{
    const QString path = SaveThreeKinds("three.mea");
    Measure* old = MakeTape({0, 3});
    GetAvatar().AppendMeasure(old);
    old->Select();
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(path, true));
    ASSERT_EQ(m_editor.GetUndoStack().size(), 1u);
    auto* record = dynamic_cast<UnReChangeMeasure*>(m_editor.GetUndoStack()[0]);
    ASSERT_NE(record, nullptr);
    const std::vector<Measure*> loaded = Listed();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(record->GetCreated(), loaded);
    // The second list serves loads without undo; here the record holds the loaded measures.
    EXPECT_TRUE(GetAvatar().GetLoadedMeasures().empty());

    m_editor.Undo();
    EXPECT_EQ(Listed(), std::vector<Measure*>{old});
    // The selection goes with the list: the old measure was selected before the load, so Undo
    // selects it again and Redo clears it.
    EXPECT_TRUE(old->IsSelected());
    m_editor.Redo();
    EXPECT_EQ(Listed(), loaded);
    EXPECT_FALSE(old->IsSelected());

    // Undone and then dropped by a new edit, the record deletes what the
    // load made; the old measure lives on in the list.
    m_editor.Undo();
    // Made while the measure still exists. Once it is deleted the handle gives null, while the
    // plain pointer in loaded would dangle.
    const ElementHandle gone(loaded[0]);
    m_editor.PushUndo(new UnReFunction(&m_editor));
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_EQ(Listed(), std::vector<Measure*>{old});
}

// The opposite of dropping an undone record: while the load is applied its measures belong to the
// list, and dropping the record must not delete them.
TEST_F(AvatarMeasuresTest, RecordsDroppedWhileAppliedLeaveTheListedMeasures)
{
    const QString path = SaveThreeKinds("three.mea");
    ASSERT_TRUE(GetAvatar().LoadMeasuresFile(path, true));
    for (Measure* measure : Listed())
        measure->Select();
    GetAvatar().SetSelectedMeasuresVisible(false);
    ASSERT_EQ(m_editor.GetUndoStack().size(), 2u);
    const std::vector<Measure*> loaded = Listed();
    // What a garment reset keeps, an avatar clear drops.
    m_editor.RemoveGarmentUndoRecords();
    EXPECT_EQ(m_editor.GetUndoStack().size(), 2u);
    m_editor.RemoveAvatarUndoRecords();
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
    ASSERT_EQ(Listed(), loaded);
    // Dropping a record does not undo it, so the measures stay hidden as well as listed.
    for (Measure* measure : loaded) {
        EXPECT_EQ(ElementHandle(measure).Get(), measure);
        EXPECT_FALSE(measure->IsVisible());
    }
}

TEST_F(AvatarMeasuresTest, DeletingTwoOfThreeKeepsTheThirdInOneRecord)
{
    Measure* first = MakeTape({0, 2});
    Measure* second = MakeTape({4, 6});
    Measure* third = MakeTape({8, 10});
    for (Measure* measure : {first, second, third})
        GetAvatar().AppendMeasure(measure);
    // Nothing is selected yet, so this deletes nothing and must not push an empty record.
    GetAvatar().DeleteSelectedMeasures();
    EXPECT_TRUE(m_editor.GetUndoStack().empty());

    first->Select();
    third->Select();
    GetAvatar().DeleteSelectedMeasures();
    EXPECT_EQ(Listed(), std::vector<Measure*>{second});
    ASSERT_EQ(m_editor.GetUndoStack().size(), 1u);
    m_editor.Undo();
    // Undo puts the measures back in their old places around the second one, not at the end of the
    // list.
    EXPECT_EQ(Listed(), (std::vector<Measure*>{first, second, third}));
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(third->IsSelected());
    m_editor.Redo();
    EXPECT_EQ(Listed(), std::vector<Measure*>{second});
    EXPECT_FALSE(second->IsSelected());
}

TEST_F(AvatarMeasuresTest, ShowHideRecordsOnlyTheMeasuresItChanged)
{
    Measure* a = MakeTape({0, 2});
    Measure* b = MakeTape({4, 6});
    Measure* c = MakeTape({8, 10});
    for (Measure* measure : {a, b, c}) {
        GetAvatar().AppendMeasure(measure);
        measure->Select();
    }
    // Already hidden, so hiding all three changes just a and c. If the record listed b as well,
    // Undo would wrongly show it.
    b->SetVisible(false);
    GetAvatar().SetSelectedMeasuresVisible(false);
    ASSERT_EQ(m_editor.GetUndoStack().size(), 1u);
    auto* record = dynamic_cast<UnReShowHideMeasure*>(m_editor.GetUndoStack()[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::vector<Measure*>(record->GetMeasures().begin(), record->GetMeasures().end()),
              (std::vector<Measure*>{a, c}));
    // All three are hidden by now, so the call changes nothing and adds no record.
    GetAvatar().SetSelectedMeasuresVisible(false);
    EXPECT_EQ(m_editor.GetUndoStack().size(), 1u);

    m_editor.Undo();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(c->IsVisible());
    m_editor.Redo();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(c->IsVisible());
}

TEST_F(AvatarMeasuresTest, SelectionSnapshotsAndUnselectAllSeeTheMeasures)
{
    Measure* a = MakeTape({0, 2});
    Measure* b = MakeTape({4, 6});
    GetAvatar().AppendMeasure(a);
    GetAvatar().AppendMeasure(b);
    b->Select();
    std::vector<ElementSelectionState> states;
    // Gives a state for each selected element; a is not selected, which leaves one.
    Library::Instance().CollectSelectionStates(states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].handle.Get(), b);
    Library::Instance().UnselectAll();
    EXPECT_FALSE(b->IsSelected());
}

TEST_F(AvatarMeasuresTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    GetAvatar().AppendMeasure(MakeTape({0, 5}));
    const QString path = WriteRaw("old.mea", QByteArray("old bytes"));
    EXPECT_FALSE(GetAvatar().SaveMeasuresFile(PathOf("no/such/folder/x.mea")));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    // A list that cannot be written in full leaves the file at the path.
    GetAvatar().GetMeasures().push_back(nullptr);
    // The null entry follows a valid tape, so the list fails partway. The old bytes must still be
    // there, which means the file at the path is not replaced before everything has been written.
    EXPECT_FALSE(GetAvatar().SaveMeasuresFile(path));
    EXPECT_EQ(ReadRaw(path), QByteArray("old bytes"));
    EXPECT_EQ(m_messages.Messages().size(), 2u);
    // A failed save leaves the recent file entry alone, so it still has the text that TearDown
    // sets.
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentMeasures).GetFilePath(), QStringLiteral("NULL"));
}

TEST_F(AvatarMeasuresTest, UpdateMeasuresFollowsAResizedSkin)
{
    GetAvatar().ChooseMainSkin({&m_cylinder.skin});
    TapeMeasure* tape = MakeTape({0, 6});
    auto* height = new HeightMeasure();
    height->SetBinding(m_cylinder.Bind(2, 2, 0.5f, 0.25f, 0.25f));
    height->BindToSkin(&m_cylinder.skin);
    GetAvatar().AppendMeasure(tape);
    GetAvatar().AppendMeasure(height);
    const float before = tape->GetLength(Measure::kModeSurface);
    const float heightX = height->GetPoint().position.x;
    const size_t points = tape->GetPaths(Measure::kModeSurface)[0].size();

    // Rebuilds the tube at twice its radius, with the measures still bound to the same triangles.
    // The tape round it has to double in length, within 1% of the old length, and so does the x of
    // the height point.
    m_cylinder.Build(2.0f);
    GetAvatar().UpdateMeasures();
    EXPECT_NEAR(tape->GetLength(Measure::kModeSurface), 2.0f * before, 0.01f * before);
    EXPECT_EQ(tape->GetPaths(Measure::kModeSurface)[0].size(), points);
    ASSERT_EQ(height->GetPaths(Measure::kModeSurface).size(), 1u);
    EXPECT_NEAR(height->GetPoint().position.x, 2.0f * heightX, 1e-3f);

    // Binding again to the same resized skin has to agree with the update before it.
    GetAvatar().RebindAllMeasures();
    EXPECT_NEAR(tape->GetLength(Measure::kModeSurface), 2.0f * before, 0.01f * before);
    EXPECT_EQ(height->GetPaths(Measure::kModeSurface).size(), 1u);
}

}  // namespace
}  // namespace Tandrel
