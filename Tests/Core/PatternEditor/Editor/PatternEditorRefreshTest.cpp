/*
 * Loads garments into a PatternEditor and refreshes them from PACX and AMX data, checking which
 * pieces, lines and seams are kept, changed, dropped or added. Most tests write a small file into
 * a temporary directory, load it, overwrite it or write a second one, call RefreshFromFile and
 * then read back the pieces, the undo stack and the recorded messages. Pointers taken before a
 * refresh are compared afterwards to tell an update in place from a replacement. The library, its
 * main frame and the PACX GID counter are shared by the whole program, so small scope objects set
 * them up and put them back. The order in which a test declares these scopes matters, since they
 * are undone in reverse.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Avatar/Arrangement.h"
#include "Common/AmxRecords.h"
#include "Common/MessageSink.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Core/PacxSquareText.h"
#include "PatternEditor/Model/Line.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Files/PatternEditorAmxImport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"
#include "PatternEditor/Undo/UnReDelete.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/AmxFixtures.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordingMessageSink.h"

#include "Math/mat3.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

using namespace Tandrel;

namespace {

// Two squares with GIDs 11 and 12 in an editor under the document's root;
// the garment is released when the scope ends.
class RefreshTestScope {
public:
    // squares: whether the editor starts with the two squares.
    explicit RefreshTestScope(bool squares = true)
    {
        // The default fabric has to exist before the loop below, which fetches it with
        // GetFabric(0) for each square.
        Library::Instance().CreateDefaultFabric();
        Library::Instance().UnselectAll();
        PatternEditor& pe = editor.Get();
        for (uint32_t gid : {11u, 12u}) {
            // Leaves on the first pass, so an editor without squares still has its default fabric
            // but no patterns.
            if (!squares)
                break;
            // The left edge follows from the GID: 11 gives x 0 and 12 gives x 200, so the two
            // squares of side 100 stand 100 apart and never touch.
            auto* pattern = new Pattern(Tandrel::Test::Square(200.0f * static_cast<float>(gid - 11), 0, 100));
            pattern->SetFabric(Library::Instance().GetFabric(0));
            pattern->SetGID(gid);
            pe.GetPatterns().AddPattern(pattern, &pe);
            // The scope keeps no pointer to the new pattern; it is registered with the editor,
            // which the destructor clears.
            pe.RetainUntilCleared({pattern}, {}, {});
        }
    }
    // The body runs before the members are destroyed, so the editor and the fabrics are both still
    // there while the garment is cleared.
    ~RefreshTestScope()
    {
        // What the garment's loads and edits added, the clearing releases.
        PatternEditor& pe = editor.Get();
        // Has to come before the release of the default fabric, because the clearing itself makes
        // a new one that would otherwise be left in the library.
        pe.ClearAll();
        // The fresh default fabric of the clearing goes with the test's fabrics.
        Library::Instance().ReleaseDefaultFabric();
    }
    // A copy would run the destructor's clearing and fabric release a second time.
    RefreshTestScope(const RefreshTestScope&) = delete;
    RefreshTestScope& operator=(const RefreshTestScope&) = delete;

    // Declared before the editor and therefore destroyed after it, so the fabrics outlast the
    // editor whose patterns use them.
    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Test::ScopedPatternEditor editor;
};

// The main frame of a PACX load: the GIDs it gave out, and how often the
// object browser was rebuilt. Installed for the length of a test.
class PacxTestFrame : public MainFrameBase {
public:
    // The previous frame is read in the initialiser, before the body replaces it; the other way
    // round the object would save itself and the destructor would put back a dead frame.
    PacxTestFrame() : m_previous(Library::Instance().GetMainFrame()) { Library::Instance().SetMainFrame(this); }
    ~PacxTestFrame() override { Library::Instance().SetMainFrame(m_previous); }
    PacxTestFrame(const PacxTestFrame&) = delete;
    PacxTestFrame& operator=(const PacxTestFrame&) = delete;

    // Does no rebuilding and ignores the element; the count alone is what the avatar test
    // compares.
    void RebuildObjectBrowser(Element*) override { ++browserRebuilds; }
    int browserRebuilds = 0;

private:
    // Not owned, only held so that the destructor can reinstall it.
    MainFrameBase* m_previous = nullptr;
};

// Keeps the program-wide GID counter of the test to itself.
class PacxGidCounterScope {
public:
    // The tests declare this scope before the RefreshTestScope, so the counter goes back to its
    // old value only after the garment has been cleared.
    PacxGidCounterScope() : m_saved(GetLastPacxGid()) {}
    ~PacxGidCounterScope() { SetLastPacxGid(m_saved); }
    PacxGidCounterScope(const PacxGidCounterScope&) = delete;
    PacxGidCounterScope& operator=(const PacxGidCounterScope&) = delete;

private:
    uint32_t m_saved;
};

// Returns what LoadPatterns reports. The arguments are the same as in LoadAmx except for the
// source kind, so the two kinds of load differ in nothing else.
bool LoadPacx(PatternEditor& pe, const QString& path)
{
    return pe.LoadPatterns(nullptr, 223, false, path, 1.0f, 0.0f, false, PatternEditor::kSourcePacx, false, false);
}

// The names keep the order of the garment's pattern list, so comparing two results also notices
// pieces that changed places.
std::vector<QString> PatternNames(PatternEditor& pe)
{
    std::vector<QString> names;
    for (const Pattern* pattern : pe.GetPatterns())
        names.push_back(pattern->GetName());
    return names;
}

// Gives null when no piece has the GID, which the tests use to show that a piece has been deleted.
Pattern* PatternWithGid(PatternEditor& pe, uint32_t gid) { return pe.GetPatterns().FindByGid(gid); }

// Start points are enough, because on a closed outline the end of each line is the start of the
// next. The positions are the piece's own, without its world matrix, so moving the piece does not
// alter the width.
float OutlineWidth(Pattern& pattern)
{
    // The limits start the wrong way round so that the first point replaces both. Corners at x 0
    // and 150 give 150; an outline without lines would give a large negative number.
    float low = 1e9f;
    float high = -1e9f;
    for (const Line* line : pattern.GetLines()) {
        low = std::min(low, line->m_pStartPoint->m_Position.x);
        high = std::max(high, line->m_pStartPoint->m_Position.x);
    }
    return high - low;
}

// Sets only the fields these tests depend on and leaves the rest of the record at its defaults.
AmxArrangement RefreshTestRecord(int32_t gid, bool visible, int32_t offset, float orientation)
{
    AmxArrangement record;
    record.m_GID = gid;
    record.m_Visible = visible;
    record.m_Offset = offset;
    record.m_Orientation = orientation;
    return record;
}

}  // namespace

// The visible record changes piece 11 and the hidden one removes piece 12. The undo stack then
// holds a single deletion, so the new offset and orientation add no record of their own.
TEST(PatternEditorRefresh, ArrangementsTakeOffsetAndOrientationAndHiddenPiecesGo)
{
    Tandrel::Test::RecordingMessageSink sink;
    RefreshTestScope scope;
    PatternEditor& pe = scope.editor.Get();
    // Taken before the refresh so that the check on index 0 can tell the surviving piece from a
    // rebuilt one.
    Pattern* shown = pe.GetPatterns()[0];
    const std::vector<AmxArrangement> records = {RefreshTestRecord(11, true, 60, 90.0f),
                                                 RefreshTestRecord(12, false, 50, 180.0f)};
    EXPECT_TRUE(pe.RefreshArrangementsFromAmx(records));
    // The piece does not store the record's number as it stands: an offset of 60 in the record is
    // expected as 20 on the piece.
    EXPECT_FLOAT_EQ(shown->GetArrangementOffset(), 20.0f);
    EXPECT_FLOAT_EQ(shown->GetArrangementOrientation(), 90.0f);
    // Asserted, not merely expected, because the next line reads index 0.
    ASSERT_EQ(pe.GetPatterns().size(), 1u);
    EXPECT_EQ(pe.GetPatterns()[0], shown);
    ASSERT_EQ(pe.GetUndoStack().size(), 1u);
    EXPECT_NE(dynamic_cast<UnReDelete*>(pe.GetUndoStack()[0]), nullptr);

    // The same records again change nothing.
    EXPECT_FALSE(pe.RefreshArrangementsFromAmx({records[0]}));
}

// The test writes none of these files, so each refresh fails, and the last message shows which
// reader was chosen.
TEST(PatternEditorRefresh, ThePathsEndingDecidesTheReader)
{
    RefreshTestScope scope;
    PatternEditor& pe = scope.editor.Get();
    // The mixed spellings show that the case of the ending does not matter, and the last path has
    // "pacx" in its base name to show that only the ending counts.
    const std::pair<const char*, const char*> cases[] = {{"/cad/shirt.PACX", "Failed to load PacX File"},
                                                         {"/cad/shirt.pAcX", "Failed to load PacX File"},
                                                         {"/cad/shirt.amx", "Failed to Load AMX File."},
                                                         {"/cad/pacx.amx", "Failed to Load AMX File."}};
    for (const auto& [path, message] : cases) {
        // A new sink for each path, so the last message cannot be left over from the case before.
        Tandrel::Test::RecordingMessageSink sink;
        EXPECT_FALSE(pe.RefreshFromFile(QString::fromLatin1(path), QStringLiteral("Loom")));
        // The reader's own reason may come first; the refresh's failure ends it.
        ASSERT_FALSE(sink.Messages().empty()) << path;
        EXPECT_EQ(sink.Messages().back().text, QString::fromLatin1(message)) << path;
    }
    // Four failed refreshes must leave both squares in place.
    EXPECT_EQ(pe.GetPatterns().size(), 2u);
}

// GID 21 is wanted by the file but already given out by the frame, so the piece "Taken" must get
// another one, while "Free" keeps its 30.
TEST(PatternEditorPacxLoad, GidsOfTheFrameAndTheFileAreNeverGivenAgain)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    PacxTestFrame frame;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pieces.pacx"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        path, Tandrel::Test::PacxSquaresText({{21, "Taken", 0, 100, 22}, {30, "Free", 200, 100, 31}})));
    // GID 21 went out with an earlier save of this session.
    frame.GetPacxGids() = {21};
    // Set well below the GIDs in the file: a load that did not raise the counter would let later
    // hand-outs count up from 3 and in time repeat 21 to 34.
    SetLastPacxGid(3);

    ASSERT_TRUE(LoadPacx(pe, path));
    ASSERT_EQ(pe.GetPatterns().size(), 2u);
    // Each square uses five GIDs, its own and four for its lines counted from the last number of
    // its entry: 21 with 22 to 25, and 30 with 31 to 34.
    const std::vector<uint32_t> fileGids = {21, 22, 23, 24, 25, 30, 31, 32, 33, 34};
    Pattern* taken = nullptr;
    // Searched by name, since the GID is the very thing that must have changed.
    for (Pattern* pattern : pe.GetPatterns()) {
        if (pattern->GetName() == QStringLiteral("Taken"))
            taken = pattern;
    }
    ASSERT_NE(taken, nullptr);
    // Avoiding 21 is not enough: a new GID of 22, for example, would clash with the first line of
    // the same piece.
    EXPECT_EQ(std::find(fileGids.begin(), fileGids.end(), taken->GetGID()), fileGids.end()) << taken->GetGID();
    ASSERT_NE(PatternWithGid(pe, 30), nullptr);
    EXPECT_EQ(PatternWithGid(pe, 30)->GetName(), QStringLiteral("Free"));
    // The next GID handed out repeats none of the file's or the load's.
    EXPECT_GE(GetLastPacxGid(), 34u);
    // The replacement GID may lie above 34, so the counter has to have passed that one as well.
    EXPECT_GE(GetLastPacxGid(), taken->GetGID());
}

// The record's effect is seen through the object browser: a rebuild is counted only for a record
// that leads to an avatar. The piece must load in all four cases, so a record that cannot be used
// does not fail the file.
TEST(PatternEditorPacxLoad, TheAvatarRecordIsAppliedOnlyWhenItNamesAnAvatar)
{
    struct Case {
        const char* avatar;
        int rebuilds;
    };
    // No record, a custom avatar with an empty path and a name that matches nothing all expect 0
    // rebuilds; only the last entry expects 1.
    const Case cases[] = {{"", 0},
                          {"<Avatar AvatarName=\"custom\" Path=\"\"/>\n", 0},
                          {"<Avatar AvatarName=\"nobody\"/>\n", 0},
                          {"<Avatar AvatarName=\"woman_west\" Height=\"170\"/>\n", 1}};
    for (const Case& c : cases) {
        Tandrel::Test::RecordingMessageSink sink;
        PacxGidCounterScope counter;
        // Made anew for each case, so its rebuild count starts at zero.
        PacxTestFrame frame;
        RefreshTestScope scope(false);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("avatar.pacx"));
        ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
            path, Tandrel::Test::PacxSquaresText({{40, "Front", 0, 100, 41}}, QByteArray(c.avatar))));
        ASSERT_TRUE(LoadPacx(scope.editor.Get(), path)) << c.avatar;
        EXPECT_EQ(scope.editor.Get().GetPatterns().size(), 1u) << c.avatar;
        EXPECT_EQ(frame.browserRebuilds, c.rebuilds) << c.avatar;
    }
}

// The second file covers the three outcomes at once: GID 11 is in both files and is updated, 12 is
// missing and is deleted, 13 is new and is added.
TEST(PatternEditorRefresh, PacxUpdatesMatchedPiecesDeletesVanishedOnesAndAddsNewOnes)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    PacxTestFrame frame;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.pacx"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        first, Tandrel::Test::PacxSquaresText({{11, "Front", 0, 100, 111}, {12, "Back", 200, 100, 121}})));
    ASSERT_TRUE(LoadPacx(pe, first));
    ASSERT_EQ(pe.GetPatterns().size(), 2u);
    Pattern* front = PatternWithGid(pe, 11);
    ASSERT_NE(front, nullptr);
    // The load may leave undo records of its own; this size is the index at which the records of
    // the refresh begin.
    const size_t undoBefore = pe.GetUndoStack().size();

    // The CAD system renamed and widened the front, dropped the back and
    // added a sleeve.
    const QString second = dir.filePath(QStringLiteral("second.PACX"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        second, Tandrel::Test::PacxSquaresText({{11, "Front left", 0, 150, 111}, {13, "Sleeve", 400, 80, 131}})));
    // Drops whatever the load reported, so the check for no messages speaks of the refresh alone.
    sink.Clear();
    EXPECT_TRUE(pe.RefreshFromFile(second, QStringLiteral("Loom")));
    // The lines carry their link ids: no question about the seams.
    EXPECT_TRUE(sink.Messages().empty());

    // The same address means the piece was changed in place, so pointers held to it elsewhere stay
    // good.
    EXPECT_EQ(PatternWithGid(pe, 11), front);
    EXPECT_EQ(front->GetName(), QStringLiteral("Front left"));
    EXPECT_NEAR(OutlineWidth(*front), 150.0f, 1e-3f);
    EXPECT_EQ(PatternWithGid(pe, 12), nullptr);
    Pattern* sleeve = PatternWithGid(pe, 13);
    ASSERT_NE(sleeve, nullptr);
    EXPECT_EQ(sleeve->GetName(), QStringLiteral("Sleeve"));
    // Joint points are kept by the update's read, but a new piece has one
    // point per corner.
    EXPECT_EQ(sleeve->GetLines().size(), 4u);
    // Four lines have eight ends; four points therefore mean that neighbouring lines share their
    // corner point.
    EXPECT_EQ(sleeve->GetPoints().size(), 4u);
    EXPECT_EQ(pe.GetPatterns().size(), 2u);
    EXPECT_TRUE(pe.IsSyncOn());

    // One deletion, then one addition.
    const auto& undo = pe.GetUndoStack();
    // Exactly two more records, so the renaming and widening of the front add none. The assertion
    // also keeps the two index reads below inside the stack.
    ASSERT_EQ(undo.size(), undoBefore + 2);
    EXPECT_NE(dynamic_cast<UnReDelete*>(undo[undoBefore]), nullptr);
    EXPECT_NE(dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(undo[undoBefore + 1]), nullptr);
}

// The garment here is the scope's own pair of squares and not one loaded from a PACX file as in
// the test above. The refresh must ask before it changes anything, and each answer is tried on a
// fresh garment.
TEST(PatternEditorRefresh, PacxWithoutLinkIdsAsksBeforeDroppingTheSeams)
{
    for (const int answer : {kButtonNo, kButtonYes}) {
        Tandrel::Test::RecordingMessageSink sink;
        // Has to be set before the refresh, because the question is asked and answered inside that
        // call.
        sink.SetAnswer(answer);
        PacxGidCounterScope counter;
        RefreshTestScope scope;
        PatternEditor& pe = scope.editor.Get();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("cad.pacx"));
        ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, Tandrel::Test::PacxSquaresText({{11, "Front", 0, 100, 111},
                                                                                        {12, "Back", 200, 100, 121}})));
        const std::vector<QString> namesBefore = PatternNames(pe);
        const bool changed = pe.RefreshFromFile(path, QString());
        // The next check reads index 0, so an empty list has to stop the test here.
        ASSERT_FALSE(sink.Messages().empty());
        // Looked for at index 0: no other message may come before the question.
        EXPECT_EQ(sink.Messages()[0].text,
                  QStringLiteral("All seam lines will be deleted because this Pac file is not compatible with the "
                                 "current version. Do you want to proceed?"));
        EXPECT_EQ(sink.Messages()[0].kind, kMessageQuestion);
        if (answer == kButtonNo) {
            EXPECT_FALSE(changed);
            EXPECT_EQ(PatternNames(pe), namesBefore);
            // The scope adds its squares directly to the pattern list without an undo step, so the
            // stack starts empty and must stay so after a refusal.
            EXPECT_TRUE(pe.GetUndoStack().empty());
        } else {
            EXPECT_TRUE(changed);
            // Both pieces are matched by their GIDs 11 and 12, so they take the names from the
            // file and keep their order.
            EXPECT_EQ(PatternNames(pe), (std::vector<QString>{QStringLiteral("Front"), QStringLiteral("Back")}));
        }
    }
}

TEST(PatternEditorRefresh, PacxThatCannotBeReadLeavesTheGarment)
{
    // Three ways to be unreadable: no content, XML that breaks off inside an element, and
    // well-formed XML that holds no pattern. All end in the same message.
    const QByteArray broken[] = {QByteArray(), QByteArray("<Pacx Version=\"2\"><Pattern>"),
                                 QByteArray("<?xml version=\"1.0\"?>\n<Pacx Version=\"2\" CurrentSize=\"M\"/>\n")};
    for (const QByteArray& text : broken) {
        Tandrel::Test::RecordingMessageSink sink;
        RefreshTestScope scope;
        PatternEditor& pe = scope.editor.Get();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("broken.pacx"));
        ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, text));
        EXPECT_FALSE(pe.RefreshFromFile(path, QString())) << text.constData();
        ASSERT_FALSE(sink.Messages().empty());
        // Only the last message is compared, as a more exact reason may be reported before it.
        EXPECT_EQ(sink.Messages().back().text, QStringLiteral("Failed to load PacX File"));
        EXPECT_EQ(pe.GetPatterns().size(), 2u);
        EXPECT_TRUE(pe.GetUndoStack().empty());
    }
}

namespace {

// One square part of a hand-made AMX file, shown by one normal view.
struct AmxSquarePart {
    const char* name = "";
    // Becomes the GID of the loaded piece. The part element gets ten times this number, so 11 is
    // written as part 110 with view 11.
    int32_t viewGid = 0;
    float x = 0.0f;
    float side = 100.0f;
    // The outline lines take this number and the next three, and the internal shape and its line
    // take it plus 50 and plus 51. With 101 that is 101 to 104, 151 and 152, so parts in one file
    // need starting numbers far enough apart.
    int32_t firstLineGid = 0;
    bool internalLine = false;
    // When false the outline lines are all written with GID 0, which leaves a refresh nothing to
    // match them by.
    bool lineGids = true;
    // Non-zero: the view also shows the mirrored piece with this GID.
    int32_t mirrorGid = 0;
    // How much lower the top right corner lies than the top left one.
    float slant = 0.0f;
};

// Builds a complete AMX file as text. One pass over the parts fills two strings, because the
// arrangement groups belong together after the last part.
QByteArray AmxSquaresText(const std::vector<AmxSquarePart>& parts)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amx gid=\"900\">\n"
                      "<size><indexes><index row=\"0\" col=\"0\" value=\"1\"/></indexes></size>\n"
                      "<views><view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/></views>\n";
    QByteArray arrangement = "<arrangement>\n";
    for (const AmxSquarePart& p : parts) {
        const auto n = [](float v) { return QByteArray::number(v); };
        // The fifth corner repeats the first, so line i can run from corner i to corner i + 1
        // without wrapping the index round.
        const float xs[5] = {p.x, p.x + p.side, p.x + p.side, p.x, p.x};
        // The slant lowers only corner 2, the top right one: side 100 with slant 40 puts it at y
        // 60 while the top left corner stays at 100.
        const float ys[5] = {0.0f, 0.0f, p.side - p.slant, p.side, 0.0f};
        text += "<parts size=\"1\" layer=\"0\" loopStat=\"1\" name=\"" + QByteArray(p.name) + "\" gid=\"" +
                QByteArray::number(p.viewGid * 10) + "\">\n<pos gid=\"" + QByteArray::number(p.viewGid) +
                "\" mirrorGid=\"" + QByteArray::number(p.mirrorGid) +
                "\" x0=\"0\" y0=\"0\" x1=\"1\" y1=\"0\"/>\n<sewlines>\n";
        for (int i = 0; i < 4; ++i) {
            const int32_t gid = p.lineGids ? p.firstLineGid + i : 0;
            text += "<group gid=\"" + QByteArray::number(gid) + "\" mirGid=\"0\"><line><startpt x=\"" + n(xs[i]) +
                    "\" y=\"" + n(ys[i]) + "\" type=\"1\"/><pt x=\"" + n(xs[i + 1]) + "\" y=\"" + n(ys[i + 1]) +
                    "\" type=\"0\"/></line></group>\n";
        }
        text += "</sewlines>\n";
        // The line runs at y 50 from 20 to 80 to the right of the part's left edge, which keeps it
        // inside a part of side 100.
        if (p.internalLine) {
            text += "<internallines isHole=\"false\" foldAngle=\"180\" gid=\"" +
                    QByteArray::number(p.firstLineGid + 50) + "\" mirrorGid=\"0\">\n<internalline gid=\"" +
                    QByteArray::number(p.firstLineGid + 51) + "\" mirGid=\"0\"><line><startpt x=\"" +
                    n(p.x + 20) + "\" y=\"50\" type=\"1\"/><pt x=\"" + n(p.x + 80) +
                    "\" y=\"50\" type=\"1\"/></line></internalline>\n</internallines>\n";
        }
        text += "</parts>\n";
        // Each view is written as visible, since a hidden record makes the refresh delete its
        // piece, as the arrangement test above shows.
        arrangement += "<group><normalPos gid=\"" + QByteArray::number(p.viewGid) + "\" visible=\"true\"/>";
        if (p.mirrorGid != 0)
            arrangement += "<mirrorPos gid=\"" + QByteArray::number(p.mirrorGid) + "\" visible=\"true\"/>";
        arrangement += "</group>\n";
    }
    return text + arrangement + "</arrangement>\n</amx>\n";
}

// The counterpart of LoadPacx; the first load gives the pieces the GIDs that later refreshes match
// by.
bool LoadAmx(PatternEditor& pe, const QString& path)
{
    return pe.LoadPatterns(nullptr, 223, false, path, 1.0f, 0.0f, false, PatternEditor::kSourceAmx, false, false);
}

}  // namespace

// Refreshes twice, first with the unchanged file and then with an edited one. The first run shows
// that nothing is rebuilt without need, the second that real changes reach the same Pattern
// object.
TEST(PatternEditorRefresh, AmxUpdatesMatchedPiecesInPlaceAndAddsNewOnes)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cad.amx"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, AmxSquaresText({{"Square", 11, 0, 100, 101, true}})));
    ASSERT_TRUE(LoadAmx(pe, path));
    Pattern* square = PatternWithGid(pe, 11);
    ASSERT_NE(square, nullptr);
    ASSERT_EQ(square->GetInternalShapes().size(), 1u);
    // Copies the line pointers out of the pattern, since the pattern's own list would change along
    // with a rebuild and always compare equal to itself.
    const std::vector<Line*> linesBefore(square->GetLines().begin(), square->GetLines().end());
    // A shape without GID, as a button becomes: no record can name it.
    auto* button = new Shape2D(Tandrel::Test::Square(40, 40, 10), square, true, false);
    // The shape is entered by hand as a child and in both lists of internal shapes; the counts
    // below are read from GetInternalShapes.
    square->AddChild(button);
    square->GetInternalShapes().push_back(button);
    square->GetAllInternalShapes().push_back(button);

    // The same file again rebuilds nothing and adds nothing.
    pe.RefreshFromFile(path, QString());
    ASSERT_EQ(pe.GetPatterns().size(), 1u);
    EXPECT_EQ(PatternWithGid(pe, 11), square);
    // Equal pointers in equal order mean that the outline was not rebuilt.
    EXPECT_EQ(std::vector<Line*>(square->GetLines().begin(), square->GetLines().end()), linesBefore);
    // The internal line of the file and the button: the refresh must not take a shape without GID
    // for one that the file has dropped.
    EXPECT_EQ(square->GetInternalShapes().size(), 2u);

    // Renamed, widened, its internal line gone, and a new part.
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        path, AmxSquaresText({{"Front", 11, 0, 150, 101, false}, {"Sleeve", 21, 300, 60, 201, false}})));
    EXPECT_TRUE(pe.RefreshFromFile(path, QString()));
    ASSERT_EQ(PatternWithGid(pe, 11), square);
    EXPECT_EQ(square->GetName(), QStringLiteral("Front"));
    EXPECT_NEAR(OutlineWidth(*square), 150.0f, 1e-3f);
    // The shape from the file is gone because its record is gone, while the button stays, which
    // the next check confirms by its address.
    ASSERT_EQ(square->GetInternalShapes().size(), 1u);
    EXPECT_EQ(square->GetInternalShapes()[0], button);
    Pattern* sleeve = PatternWithGid(pe, 21);
    ASSERT_NE(sleeve, nullptr);
    EXPECT_EQ(sleeve->GetName(), QStringLiteral("Sleeve"));
    EXPECT_EQ(pe.GetPatterns().size(), 2u);
}

// Checks that a refresh is refused as a whole: one matched part that cannot be updated also stops
// the changes to the others.
TEST(PatternEditorRefresh, AmxWithAMatchedPartWithoutLineGidsChangesNothing)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cad.amx"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        path, AmxSquaresText({{"Front", 11, 0, 100, 101}, {"Back", 12, 200, 100, 111}})));
    ASSERT_TRUE(LoadAmx(pe, path));
    ASSERT_EQ(pe.GetPatterns().size(), 2u);
    // Compared at the end, so that records left by the load do not count against the refused
    // refresh.
    const size_t undoBefore = pe.GetUndoStack().size();

    // The first piece would change, but the second part lost its line GIDs:
    // the refresh stops before it changes anything.
    AmxSquarePart broken{"Back", 12, 200, 100, 111};
    broken.lineGids = false;
    // The part with the change comes first on purpose. A refresh that updated piece by piece and
    // failed at the second part would already have renamed the front and widened it to 180.
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, AmxSquaresText({{"Front wide", 11, 0, 180, 101}, broken})));
    EXPECT_FALSE(pe.RefreshFromFile(path, QString()));
    ASSERT_NE(PatternWithGid(pe, 11), nullptr);
    EXPECT_EQ(PatternWithGid(pe, 11)->GetName(), QStringLiteral("Front"));
    EXPECT_NEAR(OutlineWidth(*PatternWithGid(pe, 11)), 100.0f, 1e-3f);
    EXPECT_EQ(pe.GetUndoStack().size(), undoBefore);
}

// A file whose lines kept only their start points is refused before
// anything of the garment changes.
TEST(PatternEditorRefresh, AmxWithLinesThatLostTheirPointsChangesNothing)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cad.amx"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, AmxSquaresText({{"Front", 11, 0, 100, 101}})));
    ASSERT_TRUE(LoadAmx(pe, path));
    const size_t undoBefore = pe.GetUndoStack().size();
    // The count of exactly one message below must not include anything reported by the load.
    sink.Clear();

    // The expression needs "<pt" followed by a space, so it removes the end points but leaves the
    // "<startpt" elements. Each match stops at the first closing bracket and cannot run into the
    // next element.
    const QString damaged = QString::fromUtf8(AmxSquaresText({{"Front wide", 11, 0, 180, 101}}))
                                .remove(QRegularExpression(QStringLiteral("<pt [^>]*/>")));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, damaged.toUtf8()));
    EXPECT_FALSE(pe.RefreshFromFile(path, QString()));
    ASSERT_NE(PatternWithGid(pe, 11), nullptr);
    EXPECT_EQ(PatternWithGid(pe, 11)->GetName(), QStringLiteral("Front"));
    EXPECT_EQ(pe.GetUndoStack().size(), undoBefore);
    ASSERT_EQ(sink.Messages().size(), 1u);
    // Only the beginning is compared, so the message may go on with details.
    EXPECT_TRUE(sink.Messages()[0].text.startsWith(QStringLiteral("Failed to Load AMX File.")));
}

namespace {

// The outline corners of the pattern in world coordinates, in outline order.
std::vector<vec2> WorldCorners(Pattern& pattern)
{
    // Each piece has its own matrix, so corners of two pieces can be compared only after both are
    // brought into world coordinates.
    mat3 world;
    pattern.GetWorldMatrix(world);
    std::vector<vec2> corners;
    for (const Line* line : pattern.GetLines())
        corners.push_back(world.TransformPoint2D(line->m_pStartPoint->m_Position));
    return corners;
}

// The mirror image of an outline across the vertical line through the
// centre of its box, compared as a set of corners.
bool AreMirrorImages(std::vector<vec2> a, std::vector<vec2> b)
{
    // The check for an empty outline is needed as well as the size check, because the centre below
    // reads the first point.
    if (a.size() != b.size() || a.empty())
        return false;
    // Half way between the smallest and the largest x, not the mean of the corners, which would
    // shift if corners were spread unevenly.
    const auto centre = [](const std::vector<vec2>& points) {
        float low = points.front().x;
        float high = low;
        for (const vec2& p : points) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        return 0.5f * (low + high);
    };
    // Each outline is measured from its own centre, so the pieces may lie apart in x. Their
    // heights are compared directly and must agree.
    const float ca = centre(a);
    const float cb = centre(b);
    for (const vec2& p : a) {
        // With centres at 50 and 250, corner (100, 30) lies 50 to the right of the first and must
        // appear 50 to the left of the second, at (200, 30).
        const vec2 image(cb - (p.x - ca), p.y);
        // Any position in the list will do, since mirroring can change where an outline starts and
        // which way it runs.
        const bool found = std::any_of(b.begin(), b.end(), [&image](const vec2& q) {
            return std::fabs(q.x - image.x) < 1e-3f && std::fabs(q.y - image.y) < 1e-3f;
        });
        if (!found)
            return false;
    }
    return true;
}

}  // namespace

TEST(PatternEditorRefresh, AmxMirroredViewsRefreshTheMirroredPiece)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cad.amx"));
    AmxSquarePart part{"Front", 11, 0, 100, 101};
    part.mirrorGid = 12;
    // A plain square equals its own mirror image, so without the slant a mirrored piece refreshed
    // with the unmirrored outline would pass unnoticed.
    part.slant = 40.0f;
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, AmxSquaresText({part})));
    ASSERT_TRUE(LoadAmx(pe, path));
    Pattern* normal = PatternWithGid(pe, 11);
    Pattern* mirrored = PatternWithGid(pe, 12);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(mirrored, nullptr);
    // Kept to show that the unchanged file does not rebuild the mirrored piece either.
    const std::vector<Line*> mirroredLines(mirrored->GetLines().begin(), mirrored->GetLines().end());

    // Unchanged: the mirrored piece keeps its lines.
    pe.RefreshFromFile(path, QString());
    ASSERT_EQ(PatternWithGid(pe, 12), mirrored);
    EXPECT_EQ(std::vector<Line*>(mirrored->GetLines().begin(), mirrored->GetLines().end()), mirroredLines);

    // A steeper slant: both pieces change, the mirrored one as the image of
    // the normal one.
    part.slant = 70.0f;
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, AmxSquaresText({part})));
    EXPECT_TRUE(pe.RefreshFromFile(path, QString()));
    ASSERT_EQ(PatternWithGid(pe, 11), normal);
    ASSERT_EQ(PatternWithGid(pe, 12), mirrored);
    const std::vector<vec2> normalCorners = WorldCorners(*normal);
    // Slant 70 puts the lowered corner at 100 - 70 = 30. Without this check two pieces that had
    // both stayed at the old slant would still be mirror images and pass.
    const bool hasNewCorner = std::any_of(normalCorners.begin(), normalCorners.end(), [](const vec2& p) {
        return std::fabs(p.y - 30.0f) < 1e-3f;
    });
    EXPECT_TRUE(hasNewCorner);
    // Writes the corners as text, so that a failed comparison shows both outlines.
    const auto describe = [](const std::vector<vec2>& points) {
        QString text;
        for (const vec2& p : points)
            text += QStringLiteral("(%1, %2) ").arg(p.x).arg(p.y);
        return text.toStdString();
    };
    EXPECT_TRUE(AreMirrorImages(normalCorners, WorldCorners(*mirrored)))
        << describe(normalCorners) << "/ " << describe(WorldCorners(*mirrored));
}

namespace {

// Finds a seam by the serial from the file and gives null when there is none, so callers assert
// before they read through the result.
SeamLinePair* RefreshedSeam(PatternEditor& pe, int32_t serial)
{
    for (SeamLinePair* pair : pe.GetSeamLinePairs()) {
        if (pair != nullptr && pair->m_GID == serial)
            return pair;
    }
    return nullptr;
}

// Sorted, so the order in the editor's list does not matter. Duplicates are kept, so a seam added
// twice would show up as a repeated serial.
std::vector<int32_t> RefreshedSerials(PatternEditor& pe)
{
    std::vector<int32_t> serials;
    for (const SeamLinePair* pair : pe.GetSeamLinePairs())
        serials.push_back(pair->m_GID);
    std::sort(serials.begin(), serials.end());
    return serials;
}

// A seam side without a line gives 0, which makes the comparison fail instead of reading through a
// null pointer.
uint32_t RefreshedLineGid(const Line* line) { return line != nullptr ? line->m_GID : 0u; }

// Counts the records of one kind from an index onwards. The index must not exceed the size of the
// list; if it equals the size the count is 0.
template <class Record>
size_t CountRecords(const std::vector<UnReFunction*>& records, size_t from)
{
    return static_cast<size_t>(std::count_if(records.begin() + static_cast<std::ptrdiff_t>(from), records.end(),
                                             [](UnReFunction* r) { return dynamic_cast<Record*>(r) != nullptr; }));
}

}  // namespace

// Follows seams 700 and 701 through an unchanged file and then an edited one, checks undo and
// redo, and finally calls the seam update directly with records made by hand.
TEST(PatternEditorRefresh, AmxSeamsAreUpdatedInPlaceDroppedAndAddedBySerial)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sewn.amx"));
    // The size is passed along with the data, so the copy does not depend on a terminating zero.
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, QByteArray(Tandrel::Test::kAmxSewn.data(),
                                                                 static_cast<qsizetype>(Tandrel::Test::kAmxSewn.size()))));
    ASSERT_TRUE(LoadAmx(pe, path));
    Pattern* front = PatternWithGid(pe, 11);
    Pattern* back = PatternWithGid(pe, 21);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    SeamLinePair* moved = RefreshedSeam(pe, 700);
    SeamLinePair* dropped = RefreshedSeam(pe, 701);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(dropped, nullptr);

    // The same file again keeps both pairs as they were and drops none.
    size_t undoBefore = pe.GetUndoStack().size();
    pe.RefreshFromFile(path, QString());
    EXPECT_EQ(RefreshedSeam(pe, 700), moved);
    EXPECT_EQ(RefreshedSeam(pe, 701), dropped);
    EXPECT_EQ(pe.GetSeamLinePairs().size(), 2u);
    // The starting values for the move checked further down, where the same side runs from 0.5 to
    // 1.
    EXPECT_FLOAT_EQ(moved->m_SideA.m_StartT, 0.25f);
    EXPECT_FLOAT_EQ(moved->m_SideA.m_EndT, 0.75f);
    // Only deletions are counted, so other records would not fail this check.
    EXPECT_EQ(CountRecords<UnReDelete>(pe.GetUndoStack(), undoBefore), 0u);

    // Seam 700 moved along its line, its second side turned and folded;
    // 701 is gone and 704 is new.
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        path, QByteArray(Tandrel::Test::kAmxSewnResewn.data(),
                         static_cast<qsizetype>(Tandrel::Test::kAmxSewnResewn.size()))));
    // Taken again, because the refresh with the unchanged file lies in between.
    undoBefore = pe.GetUndoStack().size();
    EXPECT_TRUE(pe.RefreshFromFile(path, QString()));
    EXPECT_EQ(RefreshedSerials(pe), (std::vector<int32_t>{700, 704}));
    // The seam keeps its address as well as its serial, so it was changed and not replaced by a
    // new pair.
    ASSERT_EQ(RefreshedSeam(pe, 700), moved);
    EXPECT_EQ(moved->m_SideA.m_pShape, front);
    EXPECT_EQ(RefreshedLineGid(moved->m_SideA.m_pStartLine), 102u);
    EXPECT_FLOAT_EQ(moved->m_SideA.m_StartT, 0.5f);
    EXPECT_FLOAT_EQ(moved->m_SideA.m_EndT, 1.0f);
    EXPECT_TRUE(moved->m_SideB.m_Direction);
    EXPECT_EQ(moved->m_SideB.m_pShape, back);
    // GetFoldAngle gives a sine and not degrees. A fold of 90 is (90 - 180) / 360 = -0.25 of pi,
    // whose sine is about -0.7071.
    EXPECT_NEAR(moved->GetFoldAngle(), std::sin(-0.25f * std::numbers::pi_v<float>), 1e-6f);

    SeamLinePair* added = RefreshedSeam(pe, 704);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_SideA.m_pShape, front);
    EXPECT_EQ(RefreshedLineGid(added->m_SideA.m_pStartLine), 101u);
    EXPECT_EQ(added->m_SideB.m_pShape, back);
    EXPECT_EQ(RefreshedLineGid(added->m_SideB.m_pStartLine), 201u);
    EXPECT_FALSE(added->m_SideB.m_Direction);
    // The flat fold of 180 degrees gives sin(0), which is 0.
    EXPECT_FLOAT_EQ(added->GetFoldAngle(), 0.0f);

    // The dropped seam is one deletion step and the new one one addition,
    // which its undo takes back alone.
    const auto& undo = pe.GetUndoStack();
    EXPECT_EQ(CountRecords<UnReDelete>(undo, undoBefore), 1u);
    ASSERT_FALSE(undo.empty());
    auto* addition = dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(undo.back());
    ASSERT_NE(addition, nullptr);
    // The same kind of record also serves for added pieces; here it must hold seams only.
    EXPECT_TRUE(addition->GetAddedPatterns().empty());
    pe.Undo();
    // Seam 701 does not come back, because its deletion is a separate, earlier step on the stack.
    EXPECT_EQ(RefreshedSerials(pe), (std::vector<int32_t>{700}));
    pe.Redo();
    EXPECT_EQ(RefreshedSerials(pe), (std::vector<int32_t>{700, 704}));

    // Updating from records by hand: only a difference counts, and a record
    // that builds no pair leaves the pair alone.
    const auto side = [](int32_t piece, int32_t line, bool reverse, std::vector<AmxSeamRatio> ratios) {
        // Builds one side of a seam record: the piece, the line, the direction, and the ratios of
        // where the seam starts and ends on the line.
        AmxSeamSide result;
        result.m_PosID = piece;
        result.m_GID = line;
        result.m_IsReverse = reverse;
        result.m_Ratios = std::move(ratios);
        return result;
    };
    // The cases run in this order on the same seam, and each starts from what the one before left.
    // The last two have records with a fold of 90 but expect 0.25 and 180, the values left by
    // "moved back".
    const struct {
        const char* what;
        AmxSeam record;
        bool changed;
        float startT;
        float foldAngle;
    } cases[] = {
        {"as it is", {{side(11, 102, false, {{0.5f}, {1.0f}}), side(21, 204, false, {})}, 700, 90.0f}, false, 0.5f, 90.0f},
        {"flat again", {{side(11, 102, false, {{0.5f}, {1.0f}}), side(21, 204, false, {})}, 700, 180.0f}, true, 0.5f, 180.0f},
        {"moved back", {{side(11, 102, false, {{0.25f}, {1.0f}}), side(21, 204, false, {})}, 700, 180.0f}, true, 0.25f, 180.0f},
        {"missing line", {{side(11, 999, false, {}), side(21, 204, false, {})}, 700, 90.0f}, false, 0.25f, 180.0f},
        {"one side", {{side(11, 102, false, {})}, 700, 90.0f}, false, 0.25f, 180.0f},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a change reported by one cannot carry over into the next.
        bool changed = false;
        PatternEditorAmxImport::UpdateSeamLinePair(pe.GetPatterns(), *moved, c.record, changed);
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_FLOAT_EQ(moved->m_SideA.m_StartT, c.startT) << c.what;
        // The table holds degrees as the records do, so the expected value is converted: 180
        // becomes 0 and 90 becomes about -0.7071.
        EXPECT_NEAR(moved->GetFoldAngle(), std::sin((c.foldAngle - 180.0f) / 360.0f * std::numbers::pi_v<float>),
                    1e-6f)
            << c.what;
    }
}

// The wider outline of the back replaces its lines, so seams that pointed at the old ones must be
// attached to the new lines with the same GIDs.
TEST(PatternEditorRefresh, AmxSeamsOnARebuiltOutlineAreSewnAgainOnItsNewLines)
{
    Tandrel::Test::RecordingMessageSink sink;
    PacxGidCounterScope counter;
    RefreshTestScope scope(false);
    PatternEditor& pe = scope.editor.Get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sewn.amx"));
    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(path, QByteArray(Tandrel::Test::kAmxSewn.data(),
                                                                 static_cast<qsizetype>(Tandrel::Test::kAmxSewn.size()))));
    ASSERT_TRUE(LoadAmx(pe, path));
    Pattern* back = PatternWithGid(pe, 21);
    ASSERT_NE(back, nullptr);

    ASSERT_TRUE(Tandrel::Test::WriteFixtureText(
        path, QByteArray(Tandrel::Test::kAmxSewnWidened.data(),
                         static_cast<qsizetype>(Tandrel::Test::kAmxSewnWidened.size()))));
    EXPECT_TRUE(pe.RefreshFromFile(path, QString()));
    ASSERT_EQ(PatternWithGid(pe, 21), back);
    // Shows that the outline really was rebuilt; without that the line checks below would prove
    // nothing.
    EXPECT_NEAR(OutlineWidth(*back), 150.0f, 1e-3f);
    EXPECT_EQ(RefreshedSerials(pe), (std::vector<int32_t>{700, 701}));
    // The line of the back on which the second side of each seam must start.
    const struct {
        int32_t serial;
        uint32_t lineGid;
    } cases[] = {{700, 204}, {701, 203}};
    for (const auto& c : cases) {
        SeamLinePair* pair = RefreshedSeam(pe, c.serial);
        ASSERT_NE(pair, nullptr) << c.serial;
        EXPECT_EQ(pair->m_SideB.m_pShape, back) << c.serial;
        // On a line the rebuilt outline holds: a seam left on a line of the
        // old outline points at a freed line (whose address a new line may
        // have taken, so only membership tells).
        Line* line = pair->m_SideB.m_pStartLine;
        const auto& lines = back->GetLines();
        // Asserted before the line's GID is read, so a pointer that is not in the outline is never
        // followed.
        ASSERT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.serial;
        EXPECT_EQ(RefreshedLineGid(line), c.lineGid) << c.serial;
        // Both sides are checked, since rebuilding one piece must leave the whole pair usable.
        EXPECT_TRUE(pe.IsSeamLineValid(pair->m_SideA)) << c.serial;
        EXPECT_TRUE(pe.IsSeamLineValid(pair->m_SideB)) << c.serial;
    }
}
