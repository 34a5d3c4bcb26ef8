/*
 * Fills drawings either directly through AddBlock and AddEntity or by loading small DXF files
 * written from lists of lines, then reads them back. Reading works like a cursor: kAccessFirst
 * starts a walk, kAccessNext continues it, and an id of 0 means the end or a refusal. The record
 * passed in receives the result and, for lookups by name or id, also carries the key. Load results
 * are checked together with the messages in m_sink, because some refusals are silent and others
 * are reported.
 */
#include "Common/Dxf/DxfDrawing.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Inside the reader's namespace rather than opening it with a using
// directive: the directive would also reach every test compiled beside this
// one, where the reader's records clash with the importer's.
namespace Tandrel::DxfFile {
namespace {

// The test framework makes a new fixture for each test, so the folder, the file numbering and the
// recorded messages start afresh.
class DxfDrawingTest : public ::testing::Test {
protected:
    std::string WriteLines(const std::vector<std::string>& lines)
    {
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(m_folder.isValid());
        // The counter gives each file its own name, so a test can write several without one
        // replacing another.
        const QString path = m_folder.filePath(QStringLiteral("drawing%1.dxf").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& line : lines)
            file.write((line + "\n").c_str());
        // The file is closed when this function returns, so its contents are complete before a
        // caller hands the path to Load.
        return path.toLocal8Bit().toStdString();
    }

    static DxfBlock Block(const char* name)
    {
        // Zeroing the record first leaves the fields other than the name in a known state.
        DxfBlock block = {};
        CopyFixedText(block.name, name);
        return block;
    }

    static std::vector<std::string> Section(const char* name, const std::vector<std::string>& body)
    {
        // DXF text alternates a group code line with a value line, so entries must be given in
        // pairs; an odd one would shift the meaning of all that follows.
        std::vector<std::string> lines = {"0", "SECTION", "2", name};
        lines.insert(lines.end(), body.begin(), body.end());
        lines.insert(lines.end(), {"0", "ENDSEC"});
        return lines;
    }

    // Ends the file with EOF. The cases for files cut short use a lambda of their own that leaves
    // it off.
    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> lines;
        for (const auto& part : parts)
            lines.insert(lines.end(), part.begin(), part.end());
        lines.insert(lines.end(), {"0", "EOF"});
        return lines;
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_sink;
    int m_count = 0;
};

TEST_F(DxfDrawingTest, IdsStartAtSixteenAndDuplicateBlocksAreRenamedUntilUnique)
{
    auto drawing = DxfDrawing::Create();
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->AddBlock(Block("A")), 16);
    EXPECT_GT(drawing->AddBlock(Block("A")), 16);
    DxfBlock second = {};
    ASSERT_NE(drawing->GetBlock(kAccessLast, second), 0);
    const std::string name = second.name;
    ASSERT_EQ(name.rfind("A_Add", 0), 0u);
    // Skips the five characters of "A_Add" to get the number. The checks below build on whatever
    // number this is instead of assuming where counting starts.
    const int first = std::stoi(name.substr(5));
    ASSERT_NE(drawing->AddBlock(Block("A")), 0);
    DxfBlock third = {};
    drawing->GetBlock(kAccessLast, third);
    EXPECT_EQ(std::string(third.name), "A_Add" + std::to_string(first + 1));

    // A block already named like the next rename does not get that name twice.
    auto other = DxfDrawing::Create();
    const std::string next = "B_Add" + std::to_string(first + 2);
    ASSERT_NE(other->AddBlock(Block("B")), 0);
    ASSERT_NE(other->AddBlock(Block(next.c_str())), 0);
    ASSERT_NE(other->AddBlock(Block("B")), 0);
    std::vector<std::string> names;
    DxfBlock block = {};
    for (int32_t id = other->GetBlock(kAccessFirst, block); id != 0; id = other->GetBlock(kAccessNext, block))
        names.emplace_back(block.name);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NE(names[2], names[1]);
    EXPECT_EQ(names[2].rfind("B_Add", 0), 0u);
    // The index counts from zero in insertion order, so the third block is at 2.
    EXPECT_EQ(other->FindBlockIndex(names[2].c_str()), 2);

    // A name with no room left for the suffix is cut, never written past.
    const std::string longName(kNameSize - 1, 'L');
    // The name already fills the array up to its terminating zero. To make room for the suffix,
    // the renamed block gives up letters at the end, so its length stays at kNameSize - 1 and
    // "_Add" is still in it.
    ASSERT_NE(other->AddBlock(Block(longName.c_str())), 0);
    ASSERT_NE(other->AddBlock(Block(longName.c_str())), 0);
    other->GetBlock(kAccessLast, block);
    EXPECT_EQ(std::strlen(block.name), kNameSize - 1);
    EXPECT_NE(std::string(block.name).find("_Add"), std::string::npos);
}

TEST_F(DxfDrawingTest, StoresAreReadForwardInInsertionOrder)
{
    auto drawing = DxfDrawing::Create();
    DxfStoredHeader header = {};
    DxfStoredData data;
    std::memset(&data, 0, sizeof data);
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        header.kind = kEntityLine;
        data.line.x1 = i;
        // Block id 0 stands for the top level, which GetEntity reads when its block name is null.
        ids.push_back(drawing->AddEntity(0, header, data));
    }
    header.kind = kEntityText;
    CopyFixedText(data.text.text, "Author:Tandrel");
    ids.push_back(drawing->AddEntity(0, header, data));
    header.kind = kEntityEllipse + 100;  // no stored record
    EXPECT_EQ(drawing->AddEntity(0, header, data), 0);
    EXPECT_EQ(drawing->AddEntity(999, header, data), 0);

    std::vector<int32_t> visited;
    for (int32_t id = drawing->GetEntity(nullptr, header, data, kAccessFirst); id != 0;
         id = drawing->GetEntity(nullptr, header, data, kAccessNext))
        visited.push_back(id);
    EXPECT_EQ(visited, ids);
    // The read that ended the walk returned 0 and left data alone, so it still holds the last
    // entity.
    EXPECT_STREQ(data.text.text, "Author:Tandrel");
    // Walking backwards is not offered, even with entities before the current one.
    EXPECT_EQ(drawing->GetEntity(nullptr, header, data, kAccessPrevious), 0);
    // kAccessLast also moves the cursor, which is why the next step finds nothing.
    EXPECT_EQ(drawing->GetEntity(nullptr, header, data, kAccessLast), ids.back());
    EXPECT_EQ(drawing->GetEntity(nullptr, header, data, kAccessNext), 0);
    // For kAccessById the wanted id goes in through the header. The second line was stored with x1
    // = 1.
    header.id = ids[1];
    EXPECT_EQ(drawing->GetEntity(nullptr, header, data, kAccessById), ids[1]);
    EXPECT_DOUBLE_EQ(data.line.x1, 1.0);
    EXPECT_EQ(drawing->GetEntity("none", header, data, kAccessFirst), 0);
}

TEST_F(DxfDrawingTest, TablesRefuseLayersWithoutTheirLineType)
{
    // Layer "1" is kept, "2" is refused because DASHED was not defined, the second "1" is refused
    // as a duplicate, and "3" is kept. The line types come first in the file since layers are
    // checked against those already read.
    const auto path = WriteLines(Join({Section("TABLES", {"0", "TABLE", "2", "LTYPE", "0", "LTYPE", "2",
                                                          "CONTINUOUS", "0", "ENDTAB", "0", "TABLE", "2", "LAYER",
                                                          "0", "LAYER", "2", "1", "6", "CONTINUOUS", "0", "LAYER",
                                                          "2", "2", "6", "DASHED", "0", "LAYER", "2", "1", "6",
                                                          "CONTINUOUS", "0", "LAYER", "2", "3", "6", "CONTINUOUS",
                                                          "0", "ENDTAB"})}));
    auto drawing = DxfDrawing::Create();
    ASSERT_TRUE(DxfDrawing::Load(drawing.get(), 0, path.c_str()));
    std::vector<std::string> layers;
    DxfLayer layer = {};
    for (int32_t id = drawing->FindTableEntry(kAccessFirst, layer); id != 0;
         id = drawing->FindTableEntry(kAccessNext, layer))
        layers.emplace_back(layer.name);
    EXPECT_EQ(layers, (std::vector<std::string>{"1", "3"}));
    DxfLineType lineType = {};
    // For kAccessByName the key is the name inside the record. The line type was the first entry
    // stored, so it has the first id, 16.
    CopyFixedText(lineType.name, "CONTINUOUS");
    EXPECT_EQ(drawing->FindTableEntry(kAccessByName, lineType), 16);
    // The walk left layer holding "3", the last one found.
    EXPECT_EQ(layer.lineTypeId, 16);
    EXPECT_TRUE(m_sink.Messages().empty());  // refusals by rule are silent
}

TEST_F(DxfDrawingTest, InsertsNeedTheirBlockFirstAndEllipsesAreNotKept)
{
    // The first INSERT comes before block P is read and is refused, as is the one naming Q, which
    // is not defined at all. ELLIPSE and DIMENSION are not stored either, so one insert of P
    // remains.
    const auto path = WriteLines(Join({Section("ENTITIES", {"0", "INSERT", "2", "P", "0", "ELLIPSE", "40", "1"}),
                                       Section("BLOCKS", {"0", "BLOCK", "2", "P", "0", "LINE", "8", "1", "0",
                                                          "ENDBLK"}),
                                       Section("ENTITIES", {"0", "INSERT", "2", "P", "0", "DIMENSION", "2", "D",
                                                            "0", "INSERT", "2", "Q"})}));
    auto drawing = DxfDrawing::Create();
    ASSERT_TRUE(DxfDrawing::Load(drawing.get(), 0, path.c_str()));
    DxfStoredHeader header;
    DxfStoredData data;
    std::vector<int> kinds;
    for (int32_t id = drawing->GetEntity(nullptr, header, data, kAccessFirst); id != 0;
         id = drawing->GetEntity(nullptr, header, data, kAccessNext))
        kinds.push_back(header.kind);
    EXPECT_EQ(kinds, (std::vector<int>{kEntityInsert}));
    DxfBlock block = {};
    ASSERT_NE(drawing->GetBlock(kAccessFirst, block), 0);
    // data still holds the insert from the finished walk. It refers to its block by id, not by
    // name.
    EXPECT_EQ(data.insert.blockId, block.id);
    // The LINE inside P is reached through the block's name and was not part of the top-level
    // walk.
    EXPECT_NE(drawing->GetEntity("P", header, data, kAccessFirst), 0);
}

TEST_F(DxfDrawingTest, MoreThan256BlocksKeepTheirEntitiesAtTopAndWarnOnce)
{
    std::vector<std::string> body;
    // Each block holds one point, so the points can be counted to see where they went.
    for (int i = 0; i < 300; ++i)
        body.insert(body.end(), {"0", "BLOCK", "2", "B" + std::to_string(i), "0", "POINT", "8", "4", "0", "ENDBLK"});
    const auto path = WriteLines(Join({Section("BLOCKS", body)}));
    auto drawing = DxfDrawing::Create();
    ASSERT_TRUE(DxfDrawing::Load(drawing.get(), 0, path.c_str()));
    EXPECT_EQ(drawing->GetBlockCount(), 256u);
    int top = 0;
    DxfStoredHeader header;
    DxfStoredData data;
    for (int32_t id = drawing->GetEntity(nullptr, header, data, kAccessFirst); id != 0;
         id = drawing->GetEntity(nullptr, header, data, kAccessNext))
        ++top;
    // 300 blocks less the 256 that are kept leaves 44, whose points land at the top level. All 44
    // together cause a single message.
    EXPECT_EQ(top, 44);
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].kind, 0);
}

TEST_F(DxfDrawingTest, LoadResults)
{
    // Group 999 is a DXF comment, so this file has no sections and still loads. The temporary
    // drawing lives until the end of the whole expression, which keeps the pointer from get()
    // valid during the call.
    EXPECT_TRUE(DxfDrawing::Load(DxfDrawing::Create().get(), 0, WriteLines({"999", "nothing"}).c_str()));
    EXPECT_FALSE(DxfDrawing::Load(DxfDrawing::Create().get(), 0, nullptr));
    // This text is the opening mark of the binary DXF format, which is refused.
    EXPECT_FALSE(DxfDrawing::Load(DxfDrawing::Create().get(), 0,
                                  WriteLines({"AutoCAD Binary DXF", "x"}).c_str()));
    // Checked before the next call because a missing drawing is reported, unlike the refusals
    // above.
    EXPECT_TRUE(m_sink.Messages().empty());
    EXPECT_FALSE(DxfDrawing::Load(nullptr, 0, "x.dxf"));
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(m_sink.Messages()[0].text, "Failed to Initialize DXF Loader");
    EXPECT_EQ(m_sink.Messages()[0].kind, 2);
}

// A file that ends before its last section does is refused whole, wherever
// it was cut; one whose sections all closed loads, with or without EOF.
TEST_F(DxfDrawingTest, FilesEndingInsideASectionAreRefused)
{
    const std::vector<std::string> header = Section("HEADER", {"9", "$ACADVER", "1", "AC1009"});
    const std::vector<std::string> polyline = {"0", "POLYLINE", "8", "1", "70", "1", "0", "VERTEX", "8", "1",
                                               "10", "0",        "20", "0", "0", "VERTEX", "8", "1", "10", "5",
                                               "20", "0",        "0",  "VERTEX", "8", "1", "10", "5", "20", "5"};
    // Left open on purpose: the polyline has no SEQEND and the block no ENDBLK until blockEnd is
    // added.
    std::vector<std::string> block = {"0", "BLOCK", "2", "A"};
    block.insert(block.end(), polyline.begin(), polyline.end());
    const std::vector<std::string> blockEnd = {"0", "SEQEND", "0", "ENDBLK"};
    // Unlike Join, this adds no EOF, so a case ends exactly where its lines do.
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> lines;
        for (const auto& part : parts)
            lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    };
    const std::vector<std::string> open = {"0", "SECTION", "2", "BLOCKS"};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool loads;
    };
    // What counts is whether the last section was closed. "cut after a block" has a finished
    // polyline and block but no ENDSEC, so it is refused; "closed without EOF" has its ENDSEC and
    // loads.
    const Case cases[] = {
        {"cut in a polyline", join({header, open, block}), false},
        {"cut after a block", join({header, open, block, blockEnd}), false},
        {"cut in the header", {"0", "SECTION", "2", "HEADER", "9", "$ACADVER"}, false},
        {"cut after SECTION", join({header, {"0", "SECTION"}}), false},
        {"cut in the entities", join({header, Section("BLOCKS", join({block, blockEnd})),
                                      {"0", "SECTION", "2", "ENTITIES", "0", "INSERT", "2", "A"}}),
         false},
        {"closed without EOF", join({header, Section("BLOCKS", join({block, blockEnd}))}), true},
        {"closed with EOF", Join({header, Section("BLOCKS", join({block, blockEnd}))}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawing = DxfDrawing::Create();
        EXPECT_EQ(DxfDrawing::Load(drawing.get(), 0, WriteLines(c.lines).c_str()), c.loads);
    }
    EXPECT_TRUE(m_sink.Messages().empty());
}

// The names a file's repeated blocks get are the file's own: the same file
// read twice in one run gives the same names.
TEST_F(DxfDrawingTest, RepeatedBlockNamesAreNumberedPerFile)
{
    std::vector<std::string> blocks;
    for (int i = 0; i < 3; ++i) {
        for (const char* line : {"0", "BLOCK", "2", "DETAIL", "0", "POINT", "8", "3", "0", "ENDBLK"})
            blocks.emplace_back(line);
    }
    const std::string path = WriteLines(Join({Section("BLOCKS", blocks)}));
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        auto drawing = DxfDrawing::Create();
        ASSERT_TRUE(DxfDrawing::Load(drawing.get(), 0, path.c_str()));
        std::vector<std::string> names;
        DxfBlock block = {};
        for (int32_t id = drawing->GetBlock(kAccessFirst, block); id != 0; id = drawing->GetBlock(kAccessNext, block))
            names.emplace_back(block.name);
        // The first block keeps its name and the repeats count from 0. Were the number kept
        // between drawings, the second read would go on with "_Add2" and "_Add3".
        EXPECT_EQ(names, (std::vector<std::string>{"DETAIL", "DETAIL_Add0", "DETAIL_Add1"}));
    }
}

}  // namespace
}  // namespace Tandrel::DxfFile
