/*
 * Checks what PatternEditor::LoadPatterns does to a garment: which patterns it adds or replaces,
 * and what it selects, records for undo and reports. A test editor overrides the reading step, so
 * the pieces come from memory as plain squares or a PacxDocument, or the base class reader runs
 * and fails. Its fields have to be set before the load, because the reader looks at them during
 * the call. The library is one shared instance, so a test that adds to it also clears it.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/PromptSink.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/EditorGarment.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Tandrel;

namespace {

// An editor whose exchange reader hands over squares, or fails as the
// real readers do when told to.
class ImportTestEditor : public PatternEditor {
public:
    // At least 2 is needed, because the reader below layers patterns[1] over patterns[0].
    int pieces = 2;
    // Consulted only while document is null, since a document is read before this flag is looked
    // at.
    bool fail = false;
    int reads = 0;
    // When set, the document the PACX import reads.
    PacxDocument* document = nullptr;

protected:
    // Takes the place of the file reader with a fixed precedence: a document goes through the real
    // PACX import, then a wanted failure goes to the base class so that its own messages appear,
    // and otherwise squares are made.
    bool ReadImportFile(int32_t source, const QString& path, float dxfScale, float particleDistance, bool dxfOption,
                        bool askSize, ImportedPieces& imported) override
    {
        ++reads;
        if (document != nullptr)
            return ImportPacxDocument(*document, askSize, imported);
        if (fail)
            return PatternEditor::ReadImportFile(source, path, dxfScale, particleDistance, dxfOption, askSize,
                                                 imported);
        for (int i = 0; i < pieces; ++i) {
            auto* pattern = new Pattern(Tandrel::Test::Square(300.0f * static_cast<float>(i), 500, 50));
            pattern->SetFabric(Library::Instance().GetFabric(0));
            imported.patterns.push_back(pattern);
        }
        // The first id names the upper piece, so the second square lies over the first; the append
        // test reads this back through GetUpper.
        imported.subLayers.emplace_back(imported.patterns[1]->GetId(), imported.patterns[0]->GetId(), true);
        return true;
    }
};

// The editor under the document's root; its garment is released at the end.
class ImportTestScope : public Tandrel::Test::EditorImportScope<ImportTestEditor> {
public:
    bool Import(int32_t source, bool append)
    {
        return editor.LoadPatterns(nullptr, 223, append, QStringLiteral("pieces.amx"), 1.0f, 5.0f, false, source,
                                   true, false);
    }
};

// A main window whose 3D window is a bare scene.
class ImportTestFrame : public MainFrameBase {
public:
    // Hands out the address of a member, so the frame has to outlive any use of the scene by the
    // editor.
    View3DBase* GetScene3D() override { return &scene; }
    View3DBase scene;
};

// Answers the size choice with a size and a turn, or declines.
class ImportTestPrompt : public PromptSink {
public:
    // Registration lasts exactly as long as the object. The destructor sets no sink at all instead
    // of an earlier one, so two of these must not be alive together.
    ImportTestPrompt() { SetPromptSink(this); }
    ~ImportTestPrompt() override { SetPromptSink(nullptr); }
    ImportTestPrompt(const ImportTestPrompt&) = delete;
    ImportTestPrompt& operator=(const ImportTestPrompt&) = delete;
    // The answers are written even when the choice is declined, so the return value alone tells
    // the caller whether to use them.
    bool ChooseSizeAndTurn(const QStringList& names, int& sizeIndex, int& turn) override
    {
        offered = names;
        sizeIndex = size;
        turn = quarterTurn;
        return accept;
    }
    bool accept = true;
    int size = 1;
    int quarterTurn = 1;
    QStringList offered;
};

// A graded document of version 2 with that many equal overlapping square
// pieces: size "S" 100 wide, size "L" 200 wide.
PacxDocument ImportTestGradedDocument(size_t pieces)
{
    PacxDocument document;
    document.m_Version = 2.0f;
    document.m_SizeNames = {QStringLiteral("S"), QStringLiteral("L")};
    for (size_t i = 0; i < pieces; ++i) {
        PacxPattern piece;
        for (const vec2& corner : Tandrel::Test::Square(0, 0, 100)) {
            PacxLineRecord line = Tandrel::Test::LineRecord(0, 0, {corner});
            // One position for each entry of m_SizeNames, in the same order. The corner (100, 100)
            // becomes (200, 200) in size "L", so the picked size shows in the width of the piece.
            line.m_Points[0].m_SizePositions = {corner, corner * 2.0f};
            piece.m_Boundary.m_Lines.push_back(line);
        }
        PacxInstance instance;
        instance.m_GID = static_cast<uint32_t>(100 + i);
        instance.m_PatternName = QStringLiteral("Piece");
        piece.m_Instances.push_back(instance);
        document.m_Pieces.push_back(piece);
    }
    return document;
}

// How many columns the patterns stand in (distinct box centres across).
size_t ImportTestColumns(const PatternList& patterns)
{
    std::vector<int> columns;
    for (Pattern* pattern : patterns) {
        // Rounded to whole units, so centres that differ by a float error count as one column:
        // 149.98 and 150.01 both give 150.
        const int x = static_cast<int>(std::lround(pattern->GetBoundingBoxCenter().x));
        if (std::find(columns.begin(), columns.end(), x) == columns.end())
            columns.push_back(x);
    }
    return columns.size();
}

}  // namespace

TEST(PatternEditorImport, GradedPacxDocumentsAskTheSizeAndTurn)
{
    struct Case {
        size_t pieces;
        int turn;
        size_t columns;
    };
    // Turns of 1 and 2 both lay out as turned, and 0 as unturned. The counts agree with those of
    // PacxColumnCount tested further down: 8 turned pieces give 2 columns, 8 unturned ones 5.
    for (const Case c : {Case{8, 1, 2}, Case{5, 2, 4}, Case{8, 0, 5}}) {
        // Packs the case into one number for the failure text: 8 pieces with turn 1 read 81, 5
        // pieces with turn 2 read 52.
        SCOPED_TRACE(c.pieces * 10 + static_cast<size_t>(c.turn));
        Tandrel::Test::RecordingMessageSink sink;
        ImportTestPrompt prompt;
        prompt.quarterTurn = c.turn;
        ImportTestScope scope;
        PacxDocument document = ImportTestGradedDocument(c.pieces);
        // The editor keeps the bare address, so the document has to live until the load has
        // returned.
        scope.editor.document = &document;
        ASSERT_TRUE(scope.editor.LoadPatterns(nullptr, 223, false, QStringLiteral("a.pacx"), 1.0f, 0.0f, false,
                                              PatternEditor::kSourcePacx, false, true));
        EXPECT_EQ(prompt.offered, (QStringList{QStringLiteral("S"), QStringLiteral("L")}));
        const PatternList& patterns = scope.editor.GetPatterns();
        ASSERT_EQ(patterns.size(), c.pieces);
        EXPECT_EQ(ImportTestColumns(patterns), c.columns);
        // Size "L": 200 wide, whichever way it was turned.
        vec2 low;
        vec2 high;
        PatternList first;
        first.push_back(patterns[0]);
        first.GetBoundingBox(low, high);
        // The pattern still belongs to the garment and was just lent to this list for measuring,
        // so it is taken out before the list goes.
        first.clear();
        EXPECT_NEAR(high.x - low.x, 200.0f, 1e-2f);
        EXPECT_EQ(patterns.GetSizeNames().size(), 2u);
        EXPECT_EQ(patterns.GetCurrentSizeIndex(), 1);
        EXPECT_TRUE(sink.Messages().empty());
    }
}

TEST(PatternEditorImport, DecliningTheSizeChoiceChangesNothingButTheSelection)
{
    Tandrel::Test::RecordingMessageSink sink;
    ImportTestPrompt prompt;
    prompt.accept = false;
    ImportTestScope scope;
    scope.AddSquares(2);
    // A selection and a running sync are set up beforehand, so the test can tell what a declined
    // load alters: the selection goes, while sync has to be on afterwards.
    scope.editor.GetPatterns()[0]->Select();
    scope.editor.SetSyncOn(true);
    PacxDocument document = ImportTestGradedDocument(3);
    scope.editor.document = &document;
    // This load would replace the garment, yet both squares survive: the question is put before
    // anything is removed.
    EXPECT_FALSE(scope.editor.LoadPatterns(nullptr, 223, false, QStringLiteral("a.pacx"), 1.0f, 0.0f, false,
                                           PatternEditor::kSourcePacx, false, true));
    EXPECT_EQ(scope.editor.GetPatterns().size(), 2u);
    EXPECT_FALSE(scope.editor.GetPatterns()[0]->IsSelected());
    EXPECT_TRUE(scope.editor.GetUndoStack().empty());
    EXPECT_TRUE(scope.editor.IsSyncOn());
    EXPECT_TRUE(sink.Messages().empty());
    scope.editor.SetSyncOn(false);
}

TEST(PatternEditorImport, AppendingAddsSelectedPatternsInOneStep)
{
    Tandrel::Test::RecordingMessageSink sink;
    ImportTestScope scope;
    scope.AddSquares(4);
    PatternEditor& editor = scope.editor;
    // Kept as addresses, so the check after the undo wants the very same objects back in the same
    // order.
    const std::vector<Pattern*> old(editor.GetPatterns().begin(), editor.GetPatterns().end());
    ASSERT_TRUE(scope.Import(PatternEditor::kSourceAmx, true));
    ASSERT_EQ(editor.GetPatterns().size(), 6u);
    // Appended patterns go to the end: indices 0 to 3 are the old squares, 4 and 5 the imported
    // ones, which alone are selected.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(editor.GetPatterns()[i]->IsSelected(), i >= 4) << i;
    // The cloth may have been brought up to date first, with a step of its own.
    ASSERT_FALSE(editor.GetUndoStack().empty());
    // The import's step is the newest one, so it is looked for at the back and not by the size of
    // the stack.
    auto* record = dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::vector<Pattern*>(record->GetAddedPatterns().begin(), record->GetAddedPatterns().end()),
              (std::vector<Pattern*>{editor.GetPatterns()[4], editor.GetPatterns()[5]}));
    ASSERT_EQ(editor.GetSubLayers().size(), 1u);
    EXPECT_EQ(editor.GetSubLayers()[0].GetUpper(), editor.GetPatterns()[5]);
    EXPECT_TRUE(editor.HasDisplayBit(PatternEditor::kShowBaseLines));
    EXPECT_TRUE(editor.IsModified());

    editor.Undo();
    EXPECT_EQ(std::vector<Pattern*>(editor.GetPatterns().begin(), editor.GetPatterns().end()), old);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(PatternEditorImport, ReplacingStartsAFreshUnmodifiedDocument)
{
    Tandrel::Test::RecordingMessageSink sink;
    ImportTestScope scope;
    scope.AddSquares(3);
    PatternEditor& editor = scope.editor;
    ASSERT_TRUE(scope.Import(PatternEditor::kSourceDxf, false));
    EXPECT_EQ(editor.GetPatterns().size(), 2u);
    EXPECT_EQ(editor.GetChildren().size(), 2u);
    EXPECT_EQ(editor.GetUndoStack().size(), 1u);
    EXPECT_FALSE(editor.IsModified());
    // The single record is the import's own, so undoing it leaves an empty garment and does not
    // bring the three squares back.
    editor.Undo();
    EXPECT_TRUE(editor.GetPatterns().empty());
}

TEST(PatternEditorImport, UnreadableFilesLeaveTheGarmentAsItWas)
{
    struct Case {
        int32_t source;
        bool append;
        const char* message;
    };
    // Replacing too: the file is read before the garment goes.
    const Case cases[] = {{PatternEditor::kSourceDxf, false, "Failed to Load DXF File."},
                          {PatternEditor::kSourceAmx, true, "Failed to Load AMX File."},
                          {PatternEditor::kSourcePacx, false, "Failed to load PacX file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Tandrel::Test::RecordingMessageSink sink;
        ImportTestScope scope;
        scope.AddSquares(2);
        PatternEditor& editor = scope.editor;
        editor.SetSyncOn(true);
        scope.editor.fail = true;
        const std::vector<Pattern*> old(editor.GetPatterns().begin(), editor.GetPatterns().end());
        EXPECT_FALSE(scope.Import(c.source, c.append));
        EXPECT_EQ(std::vector<Pattern*>(editor.GetPatterns().begin(), editor.GetPatterns().end()), old);
        EXPECT_TRUE(editor.GetUndoStack().empty());
        EXPECT_TRUE(editor.IsSyncOn());
        // The PACX reader names the file it could not open before the import fails.
        ASSERT_EQ(sink.Messages().size(), c.source == PatternEditor::kSourcePacx ? 2u : 1u);
        EXPECT_TRUE(sink.Messages().back().text.startsWith(QString::fromLatin1(c.message)));
        editor.SetSyncOn(false);
    }
}

TEST(PatternEditorImport, TurnedGradedDocumentsLayOutInFewerColumns)
{
    struct Case {
        size_t pieces;
        bool turned;
        size_t columns;
    };
    // The result can be 0, as for a single turned piece, so a caller cannot divide by it
    // unchecked.
    for (const Case c : {Case{8, true, 2}, Case{5, true, 4}, Case{8, false, 5}, Case{12, true, 3}, Case{1, true, 0}})
        EXPECT_EQ(PatternEditor::PacxColumnCount(c.pieces, c.turned), c.columns) << c.pieces;
}

TEST(PatternEditorImport, APacxDocumentDropsTheSketchesOfTheGarmentBeforeIt)
{
    // The DXF reader's caller drops them; a PACX load does it itself.
    struct Case {
        int32_t source;
        int sketchesLeft;
    };
    for (const Case& c : {Case{PatternEditor::kSourcePacx, 0}, Case{PatternEditor::kSourceDxf, 1}}) {
        SCOPED_TRACE(c.source);
        // Declared ahead of the scope, so the frame is destroyed after the editor that points to
        // it.
        ImportTestFrame frame;
        ImportTestScope scope;
        scope.editor.SetMainFrame(&frame);
        PacxDocument document = ImportTestGradedDocument(2);
        if (c.source == PatternEditor::kSourcePacx)
            scope.editor.document = &document;
        Library& library = Library::Instance();
        library.AddSketchEditor(new SketchEditor());

        ASSERT_TRUE(scope.Import(c.source, false));

        EXPECT_EQ(library.GetSketchEditorCount(), c.sketchesLeft);
        EXPECT_EQ(scope.editor.GetPatterns().size(), 2u);
        // The library outlives the loop, so a sketch left over from one case would add to the
        // count of the next.
        library.DeleteAllSketchEditors();
        scope.editor.SetMainFrame(nullptr);
    }
}
