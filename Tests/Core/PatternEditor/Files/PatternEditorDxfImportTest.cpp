// DXF files brought into the editor the way the main window imports them:
// through the editor's loading, read whole before the garment changes.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"
#include "Support/EditorGarment.h"
#include "Support/EzdxfFixtures.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Tandrel;

namespace {

// A real editor under the document's root, with its own folder for files;
// whatever the editor holds at the end is released with it.
class DxfImportScope : public Tandrel::Test::EditorImportScope<> {
public:
    // Writes by size and not up to a zero byte, so the binary drawing with its embedded zeros
    // arrives whole.
    QString Write(const QString& name, std::string_view bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    // Takes a path and not the text, so a test can also name a file that doesn't exist or one the
    // editor has just exported.
    bool Import(const QString& path, bool append, float particleDistance = 0.0f)
    {
        return editor.LoadPatterns(nullptr, 223, append, path, 1.0f, particleDistance, true,
                                   PatternEditor::kSourceDxf, false, false);
    }
    // A snapshot of the pointers that stays as it is when the editor's list changes later.
    std::vector<Pattern*> Patterns() const
    {
        return std::vector<Pattern*>(editor.GetPatterns().begin(), editor.GetPatterns().end());
    }
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const Pattern* pattern : editor.GetPatterns())
            names.push_back(pattern->GetName());
        return names;
    }

    QTemporaryDir folder;
};

// In the order of the drawing; the tests compare order as well as names.
const std::vector<QString> kEzdxfPieceNames{QStringLiteral("Front"), QStringLiteral("Back"),
                                            QStringLiteral("Sleeve")};

// The drawing with the value of the first group of the code in the second
// piece's outline replaced.
std::string WithOutlineValue(std::string_view dxf, std::string_view code, std::string_view value)
{
    std::string text(dxf);
    const std::string group = "\n" + std::string(code) + "\n";
    // The search goes from "Back" to the next VERTEX and from there to the group code on a line of
    // its own, so the first piece is left alone. The code must be spelled as the file pads it,
    // such as " 10". The value is the line after it, up to the next newline. All three must be
    // present in the text.
    const std::size_t start = text.find(group, text.find("VERTEX", text.find("Back"))) + group.size();
    text.replace(start, text.find('\n', start) - start, value);
    return text;
}

}  // namespace

TEST(PatternEditorDxfImport, AppendingAddsTheFilesPiecesSelectedInOneStep)
{
    Tandrel::Test::RecordingMessageSink sink;
    DxfImportScope scope;
    scope.AddSquares(2);
    const std::vector<Pattern*> old = scope.Patterns();
    ASSERT_TRUE(scope.Import(scope.Write(QStringLiteral("pieces.dxf"), Tandrel::Test::kEzdxfAamaR12Dxf), true, 7.5f));

    const PatternList& patterns = scope.editor.GetPatterns();
    ASSERT_EQ(patterns.size(), 5u);
    const std::vector<QString> names = scope.Names();
    // The two squares stay at places 0 and 1, and the file's three pieces follow at 2 to 4.
    EXPECT_EQ(std::vector<QString>(names.begin() + 2, names.end()), kEzdxfPieceNames);
    for (size_t i = 0; i < patterns.size(); ++i) {
        EXPECT_EQ(patterns[i]->IsSelected(), i >= 2) << i;
        EXPECT_EQ(patterns[i]->GetIndex(), static_cast<int32_t>(i));
        // The particle distance of 7.5 is checked on the new pieces only.
        if (i >= 2)
            EXPECT_FLOAT_EQ(patterns[i]->GetMeshResolution(), 7.5f);
    }
    ASSERT_FALSE(scope.editor.GetUndoStack().empty());
    auto* record = dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(scope.editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::vector<Pattern*>(record->GetAddedPatterns().begin(), record->GetAddedPatterns().end()),
              (std::vector<Pattern*>{patterns[2], patterns[3], patterns[4]}));
    // Appending alters the open document, so it counts as modified, unlike a replacing import.
    EXPECT_TRUE(scope.editor.IsModified());
    EXPECT_TRUE(sink.Messages().empty());

    scope.editor.Undo();
    // The very same Pattern objects have to remain, not equal copies.
    EXPECT_EQ(scope.Patterns(), old);
}

TEST(PatternEditorDxfImport, ReplacingWithOurOwnExportGivesTheSamePiecesUnmodified)
{
    Tandrel::Test::RecordingMessageSink sink;
    DxfImportScope scope;
    ASSERT_TRUE(scope.Import(scope.Write(QStringLiteral("in.dxf"), Tandrel::Test::kEzdxfAamaR12Dxf), false));
    // Number of outline points per piece, taken before the export, since the second import
    // replaces these patterns.
    std::vector<size_t> outlineCounts;
    for (const Pattern* pattern : scope.editor.GetPatterns())
        outlineCounts.push_back(pattern->GetPoints().size());
    const QString ours = scope.folder.filePath(QStringLiteral("ours.dxf"));
    // Written into the scope's temporary folder, which is deleted with the scope.
    ASSERT_TRUE(scope.editor.ExportDXF(ours, false, false));

    ASSERT_TRUE(scope.Import(ours, false));
    EXPECT_EQ(scope.Names(), kEzdxfPieceNames);
    std::vector<size_t> reread;
    for (const Pattern* pattern : scope.editor.GetPatterns())
        reread.push_back(pattern->GetPoints().size());
    // A point lost or doubled on the way out or in would change a count, even where the shape
    // looked the same.
    EXPECT_EQ(reread, outlineCounts);
    // The import is the only step, and the document counts as saved.
    EXPECT_EQ(scope.editor.GetUndoStack().size(), 1u);
    EXPECT_FALSE(scope.editor.IsModified());
    // The recent garment follows the latest import, so it names the exported file and no longer
    // in.dxf.
    EXPECT_EQ(Library::Instance().GetRecentFileInfo(Library::kRecentGarment).GetFilePath(), ours);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(PatternEditorDxfImport, UnreadableFilesLeaveTheGarmentAsItWas)
{
    struct Case {
        const char* name;
        std::string_view bytes;  // empty: no file at all
        bool append;
    };
    static constexpr char kBinary[] = "AutoCAD Binary DXF\r\n\x1a\0\0\0";
    // Two pieces, cut in the middle of the second one's outline.
    const std::string_view whole = Tandrel::Test::kEzdxfAamaR12Dxf;
    // The first piece is complete and the second has lost its outline. A reader that added pieces
    // as it went would leave the first one in the garment.
    const std::string_view cut = whole.substr(0, whole.find("VERTEX", whole.find("Back")));
    // A vertex that is not a number, and one beyond every length.
    const std::string notANumber = WithOutlineValue(whole, " 10", "nan");
    // 1e308 still fits a double but lies far beyond the largest float, about 3.4e38, so parsing
    // the number succeeds and the range has to be checked separately.
    const std::string beyond = WithOutlineValue(whole, " 20", "1e308");
    // A DXF-AAMA piece whose only cut line stays open (a block that inserts
    // itself, drawn as an open polyline): no piece can be built from it.
    static constexpr char kNoOutline[] =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nLOOP\n70\n0\n10\n0\n20\n0\n"
        "0\nINSERT\n8\n0\n2\nLOOP\n10\n0\n20\n0\n"
        "0\nPOLYLINE\n8\n1\n66\n1\n0\nVERTEX\n8\n1\n10\n0\n20\n0\n0\nVERTEX\n8\n1\n10\n10\n20\n0\n"
        "0\nVERTEX\n8\n1\n10\n10\n20\n10\n0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nLOOP\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    // An empty view means that no file is written, which is why empty.dxf holds a single newline.
    // The binary drawing is given with its size, less the closing zero, because a view made from
    // the bare pointer would stop at its first embedded zero.
    const Case cases[] = {{"missing.dxf", {}, false},
                          {"empty.dxf", std::string_view("\n"), false},
                          {"sections_only.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", true},
                          {"no_outline.dxf", kNoOutline, false},
                          {"binary.dxf", std::string_view(kBinary, sizeof kBinary - 1), false},
                          {"binary_append.dxf", std::string_view(kBinary, sizeof kBinary - 1), true},
                          {"cut.dxf", cut, false},
                          {"cut_append.dxf", cut, true},
                          {"nan.dxf", notANumber, false},
                          {"beyond_append.dxf", beyond, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sink and editor are new for each case, so the single message and the empty undo stack
        // belong to this file alone.
        Tandrel::Test::RecordingMessageSink sink;
        DxfImportScope scope;
        scope.AddSquares(2);
        // Switched on beforehand, because a load that turns synchronising off while it works has
        // to put it back on the failing path too.
        scope.editor.SetSyncOn(true);
        const std::vector<Pattern*> old = scope.Patterns();
        const QString path = c.bytes.empty() ? scope.folder.filePath(QString::fromLatin1(c.name))
                                             : scope.Write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_FALSE(scope.Import(path, c.append));
        EXPECT_EQ(scope.Patterns(), old);
        EXPECT_TRUE(scope.editor.GetUndoStack().empty());
        EXPECT_TRUE(scope.editor.IsSyncOn());
        ASSERT_EQ(sink.Messages().size(), 1u);
        // The path follows the heading, also for the file that doesn't exist, and the reason comes
        // after it.
        EXPECT_TRUE(sink.Messages()[0].text.startsWith(QStringLiteral("Failed to Load DXF File.\n") + path + '\n'))
            << sink.Messages()[0].text.toStdString();
        scope.editor.SetSyncOn(false);
    }
}

TEST(PatternEditorDxfImport, FilesWithoutOutlineLayersComeInAsBaseLinesOnly)
{
    Tandrel::Test::RecordingMessageSink sink;
    DxfImportScope scope;
    scope.AddSquares(1);
    // Counted beforehand, so that the check covers just the two base lines the file adds.
    const size_t baseLinesBefore = scope.editor.GetBaseLines().size();
    // The import succeeds although no piece comes in. The single message is a notice about the
    // supported kind of DXF and not the failure text.
    ASSERT_TRUE(scope.Import(scope.Write(QStringLiteral("r2000.dxf"), Tandrel::Test::kEzdxfLwR2000Dxf), true));
    EXPECT_EQ(scope.editor.GetPatterns().size(), 1u);
    EXPECT_EQ(scope.editor.GetBaseLines().size(), baseLinesBefore + 2);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.startsWith(QStringLiteral("This software fully supports for DXF-AAMA")));
}
