// AMX files brought into the editor the way the main window imports them:
// pieces, their seams and their arrangement placements in one step.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Avatar/Arrangement.h"
#include "Common/AmxRecords.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Files/PatternEditorAmxImport.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/AmxFixtures.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

using namespace Tandrel;

namespace {

// A real editor under the document's root with two arrangement points of
// the document; whatever the editor holds at the end is released with it.
class AmxImportScope {
public:
    // The default fabric comes first because AddSquares takes fabric 0. The editor and both points
    // are members registered by address, so the destructor has to take them out again.
    AmxImportScope()
    {
        Library& library = Library::Instance();
        library.CreateDefaultFabric();
        library.GetSceneRoot().AddChild(&editor);
        library.UnselectAll();
        front.SetName(QStringLiteral("Front Waist"));
        // Differs from the offsets the import is expected to give, so a piece that kept the
        // point's own offset would be noticed.
        front.SetOffset(7.0f);
        back.SetName(QStringLiteral("Back Waist"));
        library.GetArrangements().push_back(&front);
        library.GetArrangements().push_back(&back);
    }
    // The order matters: the editor lets go of its garment while the fabrics and points still
    // exist, then the points leave the library, and the default fabric is released after the
    // clearing, which leaves a fresh one. The editor leaves the scene root last, before it is
    // destroyed as a member.
    ~AmxImportScope()
    {
        // What the garment's loads and edits added, the clearing releases.
        editor.ClearAll();
        Library& library = Library::Instance();
        std::erase(library.GetArrangements(), &front);
        std::erase(library.GetArrangements(), &back);
        library.ReleaseDefaultFabric();
        editor.GetChildren().clear();
        library.GetSceneRoot().RemoveChild(&editor);
    }
    // The library and the scene root hold the addresses of this object's members, so a copy would
    // unregister things it never registered.
    AmxImportScope(const AmxImportScope&) = delete;
    AmxImportScope& operator=(const AmxImportScope&) = delete;

    QString Write(const QString& name, std::string_view bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. The file is closed when the QFile goes out of scope, so a reader given the path
        // finds the bytes complete.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    // The squares start 200 apart with a side of 100, so they don't overlap. The editor retains
    // them until ClearAll, and the tests never delete them.
    void AddSquares(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* pattern = new Pattern(Tandrel::Test::Square(200.0f * static_cast<float>(i), 500.0f, 100));
            pattern->SetFabric(Library::Instance().GetFabric(0));
            editor.GetPatterns().AddPattern(pattern, &editor);
            editor.RetainUntilCleared({pattern}, {}, {});
        }
    }
    // Every import writes the same garment.amx, and opening it for writing truncates it, so a
    // second import replaces the text of the first. The result is that of LoadPatterns, true when
    // the file was taken.
    bool Import(std::string_view text, bool append, float particleDistance = 0.0f)
    {
        return editor.LoadPatterns(nullptr, 223, append, Write(QStringLiteral("garment.amx"), text), 1.0f,
                                   particleDistance, false, PatternEditor::kSourceAmx, true, false);
    }
    // Returns the first pair with the serial, or null when there is none, which callers check
    // before use. After importing the same file twice, it would find the pair from the first
    // import.
    SeamLinePair* SeamWithSerial(int32_t serial) const
    {
        for (SeamLinePair* pair : editor.GetSeamLinePairs()) {
            if (pair->m_GID == serial)
                return pair;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    Tandrel::Test::FabricTestScope fabrics;
    Arrangement front;
    Arrangement back;
    // Declared last, so it is destroyed before the arrangement points, the fabrics and the folder.
    PatternEditor editor;
};

// A missing line reads as 0, so a comparison with a real GID fails with a message instead of
// crashing the test.
uint32_t LineGid(const Line* line) { return line != nullptr ? line->m_GID : 0u; }

}  // namespace

TEST(PatternEditorAmxImport, AppendingAddsPiecesSeamsAndPlacementsInOneStep)
{
    Tandrel::Test::RecordingMessageSink sink;
    AmxImportScope scope;
    scope.AddSquares(4);
    ASSERT_TRUE(scope.Import(Tandrel::Test::kAmxSewn, true, 6.0f));

    const PatternList& patterns = scope.editor.GetPatterns();
    ASSERT_EQ(patterns.size(), 6u);
    // The four squares keep places 0 to 3 and the file's pieces follow in file order at 4 and 5.
    Pattern* front = patterns[4];
    Pattern* back = patterns[5];
    EXPECT_EQ(front->GetGID(), 11u);
    EXPECT_EQ(back->GetGID(), 21u);
    for (size_t i = 0; i < patterns.size(); ++i) {
        // The selection moves to the imported pieces alone, and the stored index has to agree with
        // the place in the list.
        EXPECT_EQ(patterns[i]->IsSelected(), i >= 4) << i;
        EXPECT_EQ(patterns[i]->GetIndex(), static_cast<int32_t>(i));
    }
    // The particle distance given to the import, 6, becomes the mesh resolution of the new piece.
    EXPECT_FLOAT_EQ(front->GetMeshResolution(), 6.0f);

    // Placements: the named point, offset (offset - 50) x 2, the orientation.
    EXPECT_EQ(front->GetArrangement().GetName(), QStringLiteral("Front Waist"));
    // By the rule above, 20 stands for an offset of 60 in the file, (60 - 50) x 2, and the -20 of
    // the back piece for 40. The library point's own offset of 7 must not show through.
    EXPECT_FLOAT_EQ(front->GetArrangementOffset(), 20.0f);
    EXPECT_FLOAT_EQ(front->GetArrangementOrientation(), 90.0f);
    EXPECT_EQ(back->GetArrangement().GetName(), QStringLiteral("Back Waist"));
    EXPECT_FLOAT_EQ(back->GetArrangementOffset(), -20.0f);
    EXPECT_FLOAT_EQ(back->GetArrangementOrientation(), 270.0f);

    // Two of the four seams can be built; the others name a missing piece
    // or line and are skipped.
    ASSERT_EQ(scope.editor.GetSeamLinePairs().size(), 2u);
    SeamLinePair* sides = scope.SeamWithSerial(700);
    ASSERT_NE(sides, nullptr);
    EXPECT_EQ(sides->m_SideA.m_pShape, front);
    EXPECT_EQ(LineGid(sides->m_SideA.m_pStartLine), 102u);
    EXPECT_EQ(LineGid(sides->m_SideA.m_pEndLine), 102u);
    EXPECT_FLOAT_EQ(sides->m_SideA.m_StartT, 0.25f);
    EXPECT_FLOAT_EQ(sides->m_SideA.m_EndT, 0.75f);
    EXPECT_TRUE(sides->m_SideA.m_Direction);
    EXPECT_EQ(sides->m_SideB.m_pShape, back);
    EXPECT_FALSE(sides->m_SideB.m_Direction);
    // The reversed side runs back along its own line, not round the rest.
    EXPECT_EQ(LineGid(sides->m_SideB.m_pStartLine), 204u);
    EXPECT_EQ(LineGid(sides->m_SideB.m_pEndLine), 204u);
    // The span is a quarter of the line. Running the long way round the outline would give a much
    // larger share, which is why the length is checked as well as the lines.
    EXPECT_NEAR(sides->m_SideB.GetSpanFraction(false), 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(sides->GetFoldAngle(), 0.0f);

    SeamLinePair* internal = scope.SeamWithSerial(701);
    ASSERT_NE(internal, nullptr);
    ASSERT_NE(internal->m_SideA.m_pShape, nullptr);
    // The side sits on an internal shape with a GID of its own, so m_pShape is that shape and not
    // the piece around it.
    EXPECT_EQ(internal->m_SideA.m_pShape->GetGID(), 150u);
    EXPECT_NE(internal->m_SideA.m_pShape, front);
    EXPECT_EQ(LineGid(internal->m_SideB.m_pStartLine), 203u);
    // The pair holds a sine and not an angle in degrees: sin(-45°) is about -0.707, and the seam
    // above with 0 is the unfolded case.
    EXPECT_NEAR(internal->GetFoldAngle(), std::sin(-0.25 * M_PI), 1e-6);

    ASSERT_FALSE(scope.editor.GetUndoStack().empty());
    // The stack holds steps of several kinds through a common base, so the cast also proves which
    // kind of step the import pushed.
    auto* record = dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(scope.editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::vector<Pattern*>(record->GetAddedPatterns().begin(), record->GetAddedPatterns().end()),
              (std::vector<Pattern*>{front, back}));

    // The one step takes pieces and seams back together.
    scope.editor.Undo();
    // Back to the four squares without seams. Redo then has to bring back both pieces and both
    // seams, so the undone step must keep them alive.
    EXPECT_EQ(scope.editor.GetPatterns().size(), 4u);
    EXPECT_TRUE(scope.editor.GetSeamLinePairs().empty());
    scope.editor.Redo();
    EXPECT_EQ(scope.editor.GetPatterns().size(), 6u);
    EXPECT_EQ(scope.editor.GetSeamLinePairs().size(), 2u);
}

// With append false the squares give way to the file's two pieces. The import still leaves one
// step on the undo stack, yet the document doesn't count as modified.
TEST(PatternEditorAmxImport, ReplacingLeavesTheImportUnmodifiedWithItsSeams)
{
    Tandrel::Test::RecordingMessageSink sink;
    AmxImportScope scope;
    scope.AddSquares(2);
    ASSERT_TRUE(scope.Import(Tandrel::Test::kAmxSewn, false));

    ASSERT_EQ(scope.editor.GetPatterns().size(), 2u);
    EXPECT_EQ(scope.editor.GetPatterns()[0]->GetGID(), 11u);
    EXPECT_EQ(scope.editor.GetSeamLinePairs().size(), 2u);
    EXPECT_FALSE(scope.editor.IsModified());
    EXPECT_EQ(scope.editor.GetUndoStack().size(), 1u);
}

TEST(PatternEditorAmxImport, AFileThatCannotBeReadChangesNothing)
{
    Tandrel::Test::RecordingMessageSink sink;
    AmxImportScope scope;
    scope.AddSquares(3);
    // A copy of the pointers, so the comparison covers both the identity and the order of the
    // pieces.
    const std::vector<Pattern*> before(scope.editor.GetPatterns().begin(), scope.editor.GetPatterns().end());
    // Replacing is tried first, as it is the mode that could empty the garment before the read
    // fails. The editor is kept for the second pass, so that pass also starts from whatever the
    // first refusal left behind.
    for (const bool append : {false, true}) {
        EXPECT_FALSE(scope.Import(Tandrel::Test::kAmxMalformed, append)) << append;
        EXPECT_EQ(std::vector<Pattern*>(scope.editor.GetPatterns().begin(), scope.editor.GetPatterns().end()), before);
        EXPECT_TRUE(scope.editor.GetSeamLinePairs().empty());
        EXPECT_TRUE(scope.editor.GetUndoStack().empty());
    }
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_TRUE(sink.Messages().back().text.startsWith(QStringLiteral("Failed to Load AMX File.")));
}

// Lines that kept only their start points: the part's outline still
// closes, but its internal lines would be a hole of no area. The file is
// refused, naming it, and the garment stays as it was.
TEST(PatternEditorAmxImport, LinesThatLostTheirPointsRefuseTheFile)
{
    Tandrel::Test::RecordingMessageSink sink;
    AmxImportScope scope;
    ASSERT_TRUE(scope.Import(Tandrel::Test::kAmxBasic, true));
    ASSERT_FALSE(scope.editor.GetPatterns().empty());
    const std::vector<Pattern*> before(scope.editor.GetPatterns().begin(), scope.editor.GetPatterns().end());
    // The successful import has already pushed steps, so the count is compared with this value and
    // not with zero.
    const size_t steps = scope.editor.GetUndoStack().size();
    // The view's size is passed along because a string_view need not end in a zero. The pattern
    // can't run past the end of one tag, so just the pt elements disappear and the rest of the XML
    // stays well formed.
    const std::string damaged = QString::fromUtf8(Tandrel::Test::kAmxBasic.data(),
                                                  static_cast<qsizetype>(Tandrel::Test::kAmxBasic.size()))
                                    .remove(QRegularExpression(QStringLiteral("<pt [^>]*/>")))
                                    .toStdString();
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append);
        // Emptied for each pass, so that the count of one below means one message per refusal.
        sink.Clear();
        EXPECT_FALSE(scope.Import(damaged, append));
        EXPECT_EQ(std::vector<Pattern*>(scope.editor.GetPatterns().begin(), scope.editor.GetPatterns().end()), before);
        EXPECT_EQ(scope.editor.GetUndoStack().size(), steps);
        ASSERT_EQ(sink.Messages().size(), 1u);
        // The message is a heading, the full path on its own line and then the reason, whose
        // wording is left open.
        EXPECT_TRUE(sink.Messages()[0].text.startsWith(QStringLiteral("Failed to Load AMX File.\n") +
                                                       scope.folder.filePath(QStringLiteral("garment.amx")) + '\n'))
            << sink.Messages()[0].text.toStdString();
    }
}

// The records' own GIDs decide, never a piece already in the editor that
// happens to carry the same GID.
TEST(PatternEditorAmxImport, SeamsOfASecondImportJoinOnlyItsOwnPieces)
{
    Tandrel::Test::RecordingMessageSink sink;
    AmxImportScope scope;
    ASSERT_TRUE(scope.Import(Tandrel::Test::kAmxSewn, false));
    // The same file again, so each piece GID now exists twice: in patterns 0 and 1 from the first
    // import and in 2 and 3 from the second.
    ASSERT_TRUE(scope.Import(Tandrel::Test::kAmxSewn, true));
    const PatternList& patterns = scope.editor.GetPatterns();
    ASSERT_EQ(patterns.size(), 4u);
    ASSERT_EQ(scope.editor.GetSeamLinePairs().size(), 4u);
    for (size_t k = 2; k < 4; ++k) {
        const SeamLinePair* pair = scope.editor.GetSeamLinePairs()[k];
        // Asks for the piece and not m_pShape, because a side may lie on an internal shape, as
        // seam 701 does.
        EXPECT_TRUE(pair->m_SideA.GetPattern() == patterns[2] || pair->m_SideA.GetPattern() == patterns[3]) << k;
        EXPECT_TRUE(pair->m_SideB.GetPattern() == patterns[2] || pair->m_SideB.GetPattern() == patterns[3]) << k;
    }
}

TEST(PatternEditorAmxSeams, ARecordNamingWhatThePatternsLackGivesNoPair)
{
    Tandrel::Test::RecordingMessageSink sink;
    AmxImportScope scope;
    ASSERT_TRUE(scope.Import(Tandrel::Test::kAmxSewn, false));
    const PatternList& patterns = scope.editor.GetPatterns();

    AmxSeam record;
    record.m_GID = 42;
    record.m_FoldAngle = 180.0f;
    AmxSeamSide a;
    a.m_PosID = 11;
    a.m_GID = 101;
    AmxSeamSide b;
    b.m_PosID = 21;
    b.m_GID = 201;
    record.m_Sides = {a, b};
    // The caller owns the new pair; it isn't added to the editor. This intact record has to
    // succeed first, otherwise the null results below would prove nothing.
    std::unique_ptr<SeamLinePair> pair(PatternEditorAmxImport::CreateSeamLinePair(patterns, record));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_GID, 42);
    EXPECT_EQ(LineGid(pair->m_SideB.m_pStartLine), 201u);

    struct Case {
        const char* what;
        int32_t pos;
        int32_t gid;
        bool onInternal;
        size_t sides;
    };
    // Each case spoils one thing on the second side. Shape 150 does exist in the import, but
    // looking for it under piece 21 has to fail.
    const Case cases[] = {
        {"missing piece", 77, 201, false, 2},
        {"missing line", 21, 777, false, 2},
        {"missing internal shape", 21, 150, true, 2},
        {"one side only", 21, 201, false, 1},
    };
    for (const Case& c : cases) {
        AmxSeam broken = record;
        broken.m_Sides[1].m_PosID = c.pos;
        broken.m_Sides[1].m_GID = c.gid;
        broken.m_Sides[1].m_OnInternalLine = c.onInternal;
        // The cut comes last: with one side left, the writes to m_Sides[1] above would be out of
        // range.
        broken.m_Sides.resize(c.sides);
        EXPECT_EQ(PatternEditorAmxImport::CreateSeamLinePair(patterns, broken), nullptr) << c.what;
    }

    // Ratios from a damaged file stay on the line.
    struct RatioCase {
        float first, last;
        float startT, endT;
    };
    // Values outside 0 to 1 go to the nearer end: -3 becomes 0, 7.5 and infinity become 1. NaN
    // fails every comparison, so range checks alone would let it through; as a start it has to
    // become 0.
    const RatioCase ratios[] = {
        {-3.0f, 7.5f, 0.0f, 1.0f},
        {std::nanf(""), 0.5f, 0.0f, 0.5f},
        {0.25f, std::numeric_limits<float>::infinity(), 0.25f, 1.0f},
    };
    for (const RatioCase& c : ratios) {
        AmxSeam damaged = record;
        damaged.m_Sides[0].m_Ratios = {AmxSeamRatio{c.first, 1}, AmxSeamRatio{c.last, 2}};
        std::unique_ptr<SeamLinePair> kept(PatternEditorAmxImport::CreateSeamLinePair(patterns, damaged));
        ASSERT_NE(kept, nullptr);
        EXPECT_FLOAT_EQ(kept->m_SideA.m_StartT, c.startT) << c.first;
        EXPECT_FLOAT_EQ(kept->m_SideA.m_EndT, c.endT) << c.last;
    }
}
