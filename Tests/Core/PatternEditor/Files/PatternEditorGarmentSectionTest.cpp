#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "Core/RecordBytes.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "Support/FabricTestScope.h"
#include "Support/OldPatternRecordWriter.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// The editor of one test: its garment goes back to the document's lists
// and is released when the test ends.
class GarmentSectionEditor {
public:
    GarmentSectionEditor()
    {
        Library::Instance().CreateDefaultFabric();
        Library::Instance().UnselectAll();
    }
    ~GarmentSectionEditor()
    {
        // What the garment's loads and edits added, the clearing releases.
        PatternEditor& editor = m_editor.Get();
        editor.ClearAll();
        // The fresh default fabric of the clearing goes with the test's fabrics.
        Library::Instance().ReleaseDefaultFabric();
    }
    GarmentSectionEditor(const GarmentSectionEditor&) = delete;
    GarmentSectionEditor& operator=(const GarmentSectionEditor&) = delete;

    PatternEditor& Get() { return m_editor.Get(); }

    // Squares side by side, in the editor as a load leaves them.
    void AddSquares(int count, bool lastCurved = false)
    {
        PatternEditor& editor = Get();
        for (int i = 0; i < count; ++i) {
            Pattern* pattern = lastCurved && i == count - 1 ? new CurvedPattern() : new Pattern();
            if (dynamic_cast<CurvedPattern*>(pattern) == nullptr) {
                delete pattern;
                pattern = new Pattern(Tandrel::Test::Square(200.0f * static_cast<float>(i), 0, 100));
            }
            pattern->SetFabric(Library::Instance().GetFabric(0));
            pattern->SetName(QStringLiteral("Piece %1").arg(i));
            editor.GetPatterns().AddPattern(pattern, &editor);
            // Kept by the editor, as after a replacing load.
            editor.RetainUntilCleared({pattern}, {}, {});
        }
    }
    // A seam from line 1 of the first pattern to line 3 of the second.
    void AddSeam()
    {
        PatternEditor& editor = Get();
        Pattern* a = editor.GetPatterns()[0];
        Pattern* b = editor.GetPatterns()[1];
        auto* seam = new SeamLinePair();
        seam->m_SideA.ParametricLine::Set(a, a->GetLines()[1], a->GetLines()[1], 0.0f, 1.0f, true);
        seam->m_SideB.ParametricLine::Set(b, b->GetLines()[3], b->GetLines()[3], 0.0f, 1.0f, false);
        editor.GetSeamLinePairs().AddPair(seam);
        editor.RetainUntilCleared({}, {seam}, {});
    }

    // The fabric block and the section, as the garment writer puts them.
    std::string SaveGarment()
    {
        Tandrel::Test::RecordFile out(std::tmpfile());
        EXPECT_TRUE(Library::Instance().WriteUsedFabrics(out.get()));
        EXPECT_TRUE(Get().SavePatterns(out.get()));
        return Tandrel::Test::ReadAll(out.get());
    }
    // The section alone.
    std::string SaveSection()
    {
        Tandrel::Test::RecordFile out(std::tmpfile());
        EXPECT_TRUE(Get().SavePatterns(out.get()));
        return Tandrel::Test::ReadAll(out.get());
    }
    bool Load(const std::string& bytes, int32_t version, bool append)
    {
        Tandrel::Test::RecordFile in = Tandrel::Test::OpenBytes(bytes);
        return Get().LoadPatterns(in.get(), version, append, QString(), 1.0f, 0.0f, false,
                                  PatternEditor::kSourceGarment, false, false);
    }

private:
    Tandrel::Test::ScopedPatternEditor m_editor;
};

// The section of an empty garment at an old version: sizes, no pattern, no
// seam, and (from 94) no sub-layer.
std::string GarmentSectionEmptyOldSection(bool withSubLayers)
{
    Tandrel::Test::Bytes bytes;
    bytes.I32(0).I32(0).I32(0).I32(0);
    if (withSubLayers)
        bytes.I32(0);
    return bytes.Str();
}

}  // namespace

TEST(PatternEditorGarmentSection, WriteReadWriteGivesIdenticalSections)
{
    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Test::RecordingMessageSink sink;
    GarmentSectionEditor editor;
    editor.AddSquares(3, true);
    editor.AddSeam();
    PatternEditor& pe = editor.Get();
    pe.GetSubLayers().emplace_back(pe.GetPatterns()[1]->GetId(), pe.GetPatterns()[0]->GetId(), true);
    const std::string garment = editor.SaveGarment();
    const std::string section = editor.SaveSection();
    ASSERT_FALSE(section.empty());
    // The sub-layer block closes the section: one record naming children 1 and 0.
    EXPECT_EQ(section.substr(section.size() - 13), Tandrel::Test::Bytes().I32(1).I32(1).I32(0).U8(1).Str());

    ASSERT_TRUE(editor.Load(garment, 223, false));
    EXPECT_TRUE(sink.Messages().empty());
    ASSERT_EQ(pe.GetPatterns().size(), 3u);
    EXPECT_NE(dynamic_cast<CurvedPattern*>(pe.GetPatterns()[2]), nullptr);
    EXPECT_EQ(dynamic_cast<CurvedPattern*>(pe.GetPatterns()[0]), nullptr);
    EXPECT_EQ(pe.GetSeamLinePairs().size(), 1u);
    EXPECT_EQ(pe.GetSeamCounter(), 1);
    ASSERT_EQ(pe.GetSubLayers().size(), 1u);
    EXPECT_EQ(pe.GetSubLayers()[0].GetUpper(), pe.GetPatterns()[1]);
    // A replacing load is no step: nothing to undo, nothing modified.
    EXPECT_TRUE(pe.GetUndoStack().empty());
    EXPECT_FALSE(pe.IsModified());
    EXPECT_EQ(editor.SaveSection(), section);
}

TEST(PatternEditorGarmentSection, AppendingOffsetsSubLayersAndPushesOneSynchronisedStep)
{
    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Test::RecordingMessageSink sink;
    std::string garment;
    {
        GarmentSectionEditor editor;
        editor.AddSquares(2);
        PatternEditor& pe = editor.Get();
        pe.GetSubLayers().emplace_back(pe.GetPatterns()[1]->GetId(), pe.GetPatterns()[0]->GetId(), false);
        garment = editor.SaveGarment();
    }

    GarmentSectionEditor target;
    target.AddSquares(3);
    PatternEditor& te = target.Get();
    std::vector<Pattern*> old(te.GetPatterns().begin(), te.GetPatterns().end());
    ASSERT_TRUE(target.Load(garment, 223, true));
    ASSERT_EQ(te.GetPatterns().size(), 5u);
    ASSERT_EQ(te.GetSubLayers().size(), 1u);
    EXPECT_EQ(te.GetSubLayers()[0].GetUpper(), te.GetPatterns()[4]);
    EXPECT_EQ(te.GetSubLayers()[0].GetLower(), te.GetPatterns()[3]);
    EXPECT_FALSE(te.GetSubLayers()[0].GetDirection());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(te.GetPatterns()[i]->IsSelected(), i >= 3) << i;
    // The cloth may have been brought up to date first, with a step of its own.
    ASSERT_FALSE(te.GetUndoStack().empty());
    auto* record = dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(te.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsSyncOn());
    EXPECT_EQ(std::vector<Pattern*>(record->GetAddedPatterns().begin(), record->GetAddedPatterns().end()),
              (std::vector<Pattern*>{te.GetPatterns()[3], te.GetPatterns()[4]}));
    EXPECT_TRUE(te.IsSyncOn());

    te.Undo();
    EXPECT_EQ(std::vector<Pattern*>(te.GetPatterns().begin(), te.GetPatterns().end()), old);
    EXPECT_TRUE(te.GetSubLayers().empty());
    te.Redo();
    EXPECT_EQ(te.GetPatterns().size(), 5u);
}

TEST(PatternEditorGarmentSection, SubLayerBlockStartsAtVersion94)
{
    struct Case {
        int32_t version;
        bool withBlock;
    };
    for (const Case c : {Case{93, false}, Case{94, true}}) {
        SCOPED_TRACE(c.version);
        Tandrel::Test::FabricTestScope fabrics;
        Tandrel::Test::RecordingMessageSink sink;
        GarmentSectionEditor editor;
        const std::string section = GarmentSectionEmptyOldSection(c.withBlock);
        // What follows the section must be left for the next reader.
        Tandrel::Test::RecordFile in = Tandrel::Test::OpenBytes(section + Tandrel::Test::Bytes().I32(77).Str());
        ASSERT_TRUE(editor.Get().LoadPatterns(in.get(), c.version, false, QString(), 1.0f, 0.0f, false,
                                              PatternEditor::kSourceGarment, false, false));
        EXPECT_EQ(std::ftell(in.get()), static_cast<long>(section.size()));
        EXPECT_TRUE(editor.Get().GetSubLayers().empty());
    }
}

TEST(PatternEditorGarmentSection, DamagedSectionsAreRefusedAndTakenOutAgain)
{
    Tandrel::Test::FabricTestScope fabrics;
    std::string garment;
    {
        GarmentSectionEditor source;
        source.AddSquares(2);
        garment = source.SaveGarment();
    }
    // The empty sub-layer block closes the stream; what replaces it.
    const std::string head = garment.substr(0, garment.size() - 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a sub-layer over itself", head + Tandrel::Test::Bytes().I32(1).I32(1).I32(1).U8(1).Str()},
        {"a negative index", head + Tandrel::Test::Bytes().I32(1).I32(-1).I32(0).U8(1).Str()},
        {"an index past the patterns read", head + Tandrel::Test::Bytes().I32(1).I32(2).I32(0).U8(1).Str()},
        {"more records than bytes", head + Tandrel::Test::Bytes().I32(1000000).I32(1).I32(0).U8(1).Str()},
        {"a record cut short", head + Tandrel::Test::Bytes().I32(1).I32(1).I32(0).Str()},
        {"a cut pattern block", garment.substr(0, garment.size() / 2)},
        {"a fabric count beyond the file", Tandrel::Test::Bytes().I32(100000).Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tandrel::Test::RecordingMessageSink sink;
        GarmentSectionEditor target;
        target.AddSquares(1);
        PatternEditor& te = target.Get();
        const Pattern* kept = te.GetPatterns()[0];
        const int documentFabrics = Library::Instance().GetFabricCount();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(target.Load(c.bytes, 223, true));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(sink.Messages().size(), 1u);
        ASSERT_EQ(te.GetPatterns().size(), 1u);
        EXPECT_EQ(te.GetPatterns()[0], kept);
        EXPECT_EQ(te.GetChildren().size(), 1u);
        EXPECT_TRUE(te.GetSeamLinePairs().empty());
        EXPECT_TRUE(te.GetSubLayers().empty());
        // At most the step that brought the cloth up to date before the read.
        for (const UnReFunction* step : te.GetUndoStack())
            EXPECT_EQ(dynamic_cast<const UnReChangePatternAndSeamListAndFabric*>(step), nullptr);
        EXPECT_EQ(Library::Instance().GetFabricCount(), documentFabrics);
    }
}

TEST(PatternEditorGarmentSection, FailedWritesAreReported)
{
    Tandrel::Test::FabricTestScope fabrics;
    GarmentSectionEditor editor;
    editor.AddSquares(2);
    PatternEditor& pe = editor.Get();
    pe.GetSubLayers().emplace_back(pe.GetPatterns()[1]->GetId(), pe.GetPatterns()[0]->GetId(), true);
    // A device that is always full takes no byte.
    Tandrel::Test::RecordFile full(std::fopen("/dev/full", "wb"));
    ASSERT_NE(full.get(), nullptr);
    EXPECT_FALSE(pe.SavePatterns(full.get()));
    EXPECT_FALSE(pe.SavePatterns(nullptr));
    // A sub-layer that lost a pattern cannot be written.
    pe.GetSubLayers().emplace_back(pe.GetPatterns()[1]->GetId(), 999999u, true);
    Tandrel::Test::RecordFile out(std::tmpfile());
    EXPECT_FALSE(pe.SavePatterns(out.get()));
}

TEST(PatternEditorGarmentSection, AvatarKindsFollowTheirFileNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"woman_west_V0_2_2.avt", "woman_west"}, {"/avatars/woman_east_V0_1_7.avt", "woman_east"},
        {"man_west_V0_1_1.avt", "man_west"},     {"man_east_V0_1_3.avt", "man_east"},
        {"kid_V0_1_2.avt", "kid"},               {"woman_west_V0_2_3.avt", "custom"},
        {"", "custom"},
    };
    for (const auto& [file, kind] : cases)
        EXPECT_EQ(PatternEditor::AvatarKindOfFile(QString::fromLatin1(file)), QString::fromLatin1(kind)) << file;
}

TEST(PatternEditorGarmentSection, Version220ReadsEveryPatternAsPlain)
{
    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Test::RecordingMessageSink sink;
    std::string fabricBlock;
    std::string garment;
    {
        GarmentSectionEditor source;
        source.AddSquares(1);
        garment = source.SaveGarment();
        Tandrel::Test::RecordFile out(std::tmpfile());
        ASSERT_TRUE(Library::Instance().WriteUsedFabrics(out.get()));
        fabricBlock = Tandrel::Test::ReadAll(out.get());
    }
    // The same garment as version 220 wrote it: no curved flag before the
    // pattern record, and two (empty) strings after its placement matrix,
    // ahead of the pin count and the strengthened flag that close it.
    const size_t curvedFlag = fabricBlock.size() + 12;
    ASSERT_EQ(garment.substr(curvedFlag, 4), Tandrel::Test::Bytes().I32(0).Str());
    const size_t recordEnd = garment.size() - 8;  // seam and sub-layer counts follow
    const std::string old = garment.substr(0, curvedFlag) + garment.substr(curvedFlag + 4, recordEnd - 5 - curvedFlag - 4) +
                      Tandrel::Test::Bytes().I32(0).I32(0).Str() + garment.substr(recordEnd - 5);

    GarmentSectionEditor target;
    ASSERT_TRUE(target.Load(old, 220, false));
    ASSERT_EQ(target.Get().GetPatterns().size(), 1u);
    EXPECT_EQ(dynamic_cast<CurvedPattern*>(target.Get().GetPatterns()[0]), nullptr);
    EXPECT_EQ(target.Get().GetPatterns()[0]->GetName(), QStringLiteral("Piece 0"));
    EXPECT_TRUE(sink.Messages().empty());
}

// Streams of 202 to 210 listed the fabrics of print textures among the
// document's, and up to 206 the fabric kept the pieces' fifth dynamics
// value. A garment with two pieces on fabrics of their own, the first
// carrying a print, is written as each version laid it out.
TEST(PatternEditorGarmentSection, OldFabricBlocksSettleAsTheirVersionsStoredThem)
{
    using Tandrel::Test::OldFabric;
    using Tandrel::Test::OldPatternPiece;
    const std::vector<OldFabric> fabrics = {
        {"Wool", 0.0003f, 3.5f}, {"Silk", 0.0004f, 4.5f}, {"Print", 0.0005f, 9.5f}};
    std::vector<OldPatternPiece> pieces = {Tandrel::Test::MakeOldPatternSquare("Front"),
                                           Tandrel::Test::MakeOldPatternSquare("Back")};
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].outline = pieces[i].positions;
        pieces[i].fabricIndex = static_cast<int32_t>(i);
        pieces[i].pressure = 7.0f + static_cast<float>(i);
    }
    pieces[0].prints.push_back({{vec2(2, 2), vec2(8, 2), vec2(8, 8), vec2(2, 8)}, 2, fabrics[2]});

    struct Case {
        uint32_t version;
        bool printFabricListed;
        bool pressureFromFabric;
    };
    const Case cases[] = {{202, false, true},  {205, false, true}, {206, false, true},
                          {207, false, false}, {210, false, false}, {211, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Tandrel::Test::FabricTestScope scope;
        Tandrel::Test::RecordingMessageSink sink;
        Tandrel::Test::OldPatternRecordWriter writer(c.version);
        writer.WriteFabricBlock(fabrics);
        const std::vector<uint8_t>& bytes = writer.WriteSection(pieces);
        const std::string section(bytes.begin(), bytes.end());

        GarmentSectionEditor editor;
        // What follows the section is left for the next reader.
        Tandrel::Test::RecordFile in = Tandrel::Test::OpenBytes(section + Tandrel::Test::Bytes().I32(77).Str());
        ASSERT_TRUE(editor.Get().LoadPatterns(in.get(), static_cast<int32_t>(c.version), false, QString(), 1.0f,
                                              0.0f, false, PatternEditor::kSourceGarment, false, false));
        EXPECT_EQ(std::ftell(in.get()), static_cast<long>(section.size()));
        EXPECT_TRUE(sink.Messages().empty());

        std::vector<QString> listed;
        for (const Fabric* fabric : Library::Instance().GetFabricLibrary())
            listed.push_back(fabric->GetName());
        EXPECT_NE(std::find(listed.begin(), listed.end(), QStringLiteral("Wool")), listed.end());
        EXPECT_NE(std::find(listed.begin(), listed.end(), QStringLiteral("Silk")), listed.end());
        EXPECT_EQ(std::find(listed.begin(), listed.end(), QStringLiteral("Print")) != listed.end(),
                  c.printFabricListed);

        const auto& patterns = editor.Get().GetPatterns();
        ASSERT_EQ(patterns.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(patterns[i]->GetFabric(), nullptr);
            EXPECT_EQ(patterns[i]->GetFabric()->GetName(), QString::fromStdString(fabrics[i].name));
            EXPECT_EQ(patterns[i]->m_Pressure, c.pressureFromFabric ? fabrics[i].value10 : pieces[i].pressure);
            EXPECT_EQ(patterns[i]->GetLines().size(), 4u);
        }
        // The print keeps a fabric of its own with the listed one's values.
        ASSERT_EQ(patterns[0]->GetPrintTextures().size(), 1u);
        const Fabric* printFabric = patterns[0]->GetPrintTextures()[0]->GetFabric();
        ASSERT_NE(printFabric, nullptr);
        EXPECT_EQ(printFabric->m_Density, fabrics[2].density);
        EXPECT_TRUE(patterns[1]->GetPrintTextures().empty());
    }
}
