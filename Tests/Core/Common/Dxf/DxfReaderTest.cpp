/*
 * Exercises DxfReader on small drawings that are built as group code and value pairs, joined into
 * text and written to temporary files. A walk starts with NextSection, then goes through tables
 * and their entries, blocks and their entities, or plain entities, according to the section
 * reached. The reader keeps the current section and table as state, and reading the last item can
 * already carry it past their end, so the loops here look at CurrentSection and CurrentTable
 * before asking for more. Later tests feed one shared fixture, cut short or with flipped bits,
 * through a common walker. The number parsers are also tested directly, without a file.
 */
#include "Common/Dxf/DxfReader.h"
#include "Support/BitFlips.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

// Inside the reader's namespace rather than opening it with a using
// directive: the directive would also reach every test compiled beside this
// one, where the reader's records clash with the importer's.
namespace Tandrel::DxfFile {
namespace {

// Groups as (code, value) pairs, written with the given line end.
struct DxfReaderGroup {
    // Held as text, not as a number, so a test can write a padded code such as "  8" or one far
    // too long to be a number.
    std::string code;
    std::string value;
};

// Puts each code and each value on a line of its own and ends every line, the last one included,
// with lineEnd. Nothing is checked or padded, so malformed groups reach the reader exactly as the
// test spelled them.
std::string DxfReaderText(const std::vector<DxfReaderGroup>& groups, const std::string& lineEnd = "\n")
{
    std::string text;
    for (const DxfReaderGroup& group : groups)
        text += group.code + lineEnd + group.value + lineEnd;
    return text;
}

// Wraps body in a complete ENTITIES section followed by EOF. The wrapper's own codes are unpadded,
// so a body with codes such as "  0" yields a file that mixes both styles.
std::vector<DxfReaderGroup> DxfReaderEntities(const std::vector<DxfReaderGroup>& body)
{
    std::vector<DxfReaderGroup> groups = {{"0", "SECTION"}, {"2", "ENTITIES"}};
    groups.insert(groups.end(), body.begin(), body.end());
    groups.push_back({"0", "ENDSEC"});
    groups.push_back({"0", "EOF"});
    return groups;
}

// Tests that look at the walk itself take a reader from OpenText; those that only care about the
// resulting entities use ReadEntities, which opens, walks and closes in one go.
class DxfReaderTest : public ::testing::Test {
protected:
    // Writes text to a new file and opens a reader on it. The counter gives every call its own
    // path, so a reader that is still open never has its file overwritten by a later call. The
    // result may be null, which BinaryFilesAreRefused relies on, so callers check it before use.
    std::unique_ptr<DxfReader> OpenText(const std::string& text)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(QStringLiteral("drawing%1.dxf").arg(m_count++));
        QFile file(path);
        // Opened without QIODevice::Text, because that flag would turn \n into \r\n on Windows and
        // spoil the tests that depend on exact line ends and lengths.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        // Closing flushes QFile's buffer; the reader opens the same path next and has to find the
        // whole text there.
        file.close();
        return DxfReader::Open(path.toLocal8Bit().constData());
    }

    struct Entity {
        DxfEntityHeader header;
        DxfEntityData data;
        // A copy of the polyline's points, taken while the reader is still open. Expectations use
        // this and not data.polyline.vertices, since ReadEntities has closed and destroyed its
        // reader by the time it returns.
        std::vector<DxfVertex> vertices;
    };

    // Every entity of the first ENTITIES section.
    std::vector<Entity> ReadEntities(const std::string& text)
    {
        std::vector<Entity> entities;
        std::unique_ptr<DxfReader> reader = OpenText(text);
        EXPECT_TRUE(reader);
        if (!reader)
            return entities;
        // Sections before ENTITIES are passed over without reading their content. The break after
        // the inner loop stops at the first ENTITIES section, so a second one would go unread.
        while (reader->NextSection() != kSectionNone) {
            if (reader->CurrentSection() != kSectionEntities)
                continue;
            // One object serves the whole section, and vertices is assigned only for polylines.
            // After a polyline, an entity of another kind is therefore stored with that polyline's
            // points still in vertices; look at the member only when the kind is kEntityPolyline.
            Entity entity;
            while (reader->ReadEntity(entity.header, entity.data)) {
                if (entity.header.kind == kEntityPolyline)
                    entity.vertices.assign(entity.data.polyline.vertices,
                                           entity.data.polyline.vertices + entity.data.polyline.count);
                entities.push_back(entity);
            }
            break;
        }
        // Close has to report success for every text read through this helper, including the ones
        // with skipped kinds and overlong values.
        EXPECT_TRUE(reader->Close());
        return entities;
    }

    QTemporaryDir m_folder;
    int m_count = 0;
};

TEST_F(DxfReaderTest, LineEndsAndRightAlignedCodesReadAlike)
{
    // The values show that code and value lines are not confused: layer "8" follows code 8, so a
    // reader one line out of step would still see plausible numbers. "4e1" checks exponents and
    // must read as 40.
    const std::vector<DxfReaderGroup> groups = DxfReaderEntities({{"  0", "LINE"},
                                                                  {"  8", "8"},
                                                                  {" 10", "1.5"},
                                                                  {" 20", "-2"},
                                                                  {" 11", "3"},
                                                                  {" 21", "4e1"},
                                                                  {"  0", "POINT"},
                                                                  {"  8", "4"},
                                                                  {" 10", "7"},
                                                                  {" 50", "90"}});
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        // For the lone "\r", lineEnd[1] is the terminating zero, so the index is valid and the
        // label falls through to "CR".
        SCOPED_TRACE(lineEnd[0] == '\n' ? "LF" : lineEnd[1] == '\n' ? "CR LF" : "CR");
        const auto entities = ReadEntities(DxfReaderText(groups, lineEnd));
        ASSERT_EQ(entities.size(), 2u);
        EXPECT_EQ(entities[0].header.kind, kEntityLine);
        EXPECT_EQ(entities[0].data.line.layer, 8);
        EXPECT_STREQ(entities[0].header.layerName, "8");
        EXPECT_DOUBLE_EQ(entities[0].data.line.x1, 1.5);
        EXPECT_DOUBLE_EQ(entities[0].data.line.y1, -2.0);
        EXPECT_DOUBLE_EQ(entities[0].data.line.y2, 40.0);
        EXPECT_EQ(entities[1].header.kind, kEntityPoint);
        EXPECT_EQ(entities[1].data.point.layer, 4);
        EXPECT_DOUBLE_EQ(entities[1].data.point.angle, 90.0);
    }
}

// The LAYER table opens with groups 5, 100 and 70 before its first entry, and these must not be
// taken for a layer. The second layer has groups 5 and 100 ahead of its name, which must not hide
// the name.
TEST_F(DxfReaderTest, TablesWithHeaderGroupsAndUnknownTables)
{
    const std::string text = DxfReaderText({{"0", "SECTION"},  {"2", "HEADER"},  {"9", "$ACADVER"},
                                            {"1", "AC1015"},   {"0", "ENDSEC"},  {"0", "SECTION"},
                                            {"2", "TABLES"},   {"0", "TABLE"},   {"2", "VPORT"},
                                            {"70", "1"},       {"0", "VPORT"},   {"2", "*ACTIVE"},
                                            {"0", "ENDTAB"},   {"0", "TABLE"},   {"2", "LAYER"},
                                            {"5", "2"},        {"100", "AcDbSymbolTable"},
                                            {"70", "3"},       {"0", "LAYER"},   {"2", "1"},
                                            {"70", "0"},       {"62", "7"},      {"6", "CONTINUOUS"},
                                            {"0", "LAYER"},    {"5", "A1"},      {"100", "AcDbLayerTableRecord"},
                                            {"2", "8"},        {"70", "-1"},     {"0", "LAYER"},
                                            {"2", "14"},       {"0", "ENDTAB"},  {"0", "TABLE"},
                                            {"2", "STYLE"},    {"0", "STYLE"},   {"2", "STANDARD"},
                                            {"3", "txt"},      {"40", "0.25"},   {"0", "ENDTAB"},
                                            {"0", "ENDSEC"},   {"0", "EOF"}});
    std::unique_ptr<DxfReader> reader = OpenText(text);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->NextSection(), kSectionHeader);
    ASSERT_EQ(reader->NextSection(), kSectionTables);
    std::vector<std::string> layers;
    std::vector<std::string> styles;
    int32_t lastFlags = 0;
    DxfTableEntry entry;
    int tables = 0;
    // NextTable is asked only while the reader is still in TABLES. Once the section's ENDSEC has
    // been taken, CurrentSection is kSectionNone and the loop ends by its own condition.
    while (reader->CurrentSection() == kSectionTables) {
        const DxfTableKind kind = reader->NextTable();
        if (kind == kTableNone)
            break;
        ++tables;
        if (kind == kTableOther)
            continue;
        while (reader->ReadTableEntry(entry) == kind) {
            if (kind == kTableLayer) {
                layers.emplace_back(entry.layer.name);
                // Captures the flags of the second layer alone, when layers has just grown to 2.
                // That layer, "8", has group 70 set to -1, so the later check shows that a
                // negative value keeps its sign.
                lastFlags = layers.size() == 2 ? entry.layer.flags : lastFlags;
            } else if (kind == kTableStyle) {
                styles.emplace_back(entry.style.name);
                EXPECT_DOUBLE_EQ(entry.style.fixedHeight, 0.25);
            }
            // Reading the last entry may already have taken the reader out of the table. Without
            // this check the loop would call ReadTableEntry again with no table of this kind
            // current.
            if (reader->CurrentTable() != kind)
                break;
        }
    }
    // Counts VPORT, LAYER and STYLE: a table whose entries are not read still counts as one, and
    // passing over it must not swallow the table behind it.
    EXPECT_EQ(tables, 3);
    EXPECT_EQ(layers, (std::vector<std::string>{"1", "8", "14"}));
    EXPECT_EQ(lastFlags, -1);
    EXPECT_EQ(styles, (std::vector<std::string>{"STANDARD"}));
    EXPECT_EQ(reader->CurrentSection(), kSectionNone);  // the ENDSEC after the last table was taken
    EXPECT_EQ(reader->NextSection(), kSectionNone);
}

// The first block has no entities and is followed by a stray group 8 after ENDBLK, which must not
// leak into the next block. The second carries both group 2 "TWO" and group 3 "THREE", and the
// name expected is the one from group 3.
TEST_F(DxfReaderTest, BlocksEmptyAndNamedByGroupThree)
{
    const std::string text = DxfReaderText({{"0", "SECTION"}, {"2", "BLOCKS"},  {"0", "BLOCK"},
                                            {"2", "EMPTY"},   {"0", "ENDBLK"},  {"8", "0"},
                                            {"0", "BLOCK"},   {"8", "1"},       {"2", "TWO"},
                                            {"3", "THREE"},   {"70", "64"},     {"10", "5"},
                                            {"0", "LINE"},    {"8", "7"},       {"10", "1"},
                                            {"0", "ENDBLK"},  {"0", "ENDSEC"},  {"0", "EOF"}});
    std::unique_ptr<DxfReader> reader = OpenText(text);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->NextSection(), kSectionBlocks);
    DxfBlockHeader header;
    DxfEntityHeader entityHeader;
    DxfEntityData data;
    ASSERT_TRUE(reader->NextBlock(header));
    EXPECT_STREQ(header.name, "EMPTY");
    // False marks the end of this block, not of the file; the next step is NextBlock, which must
    // still find the second block.
    EXPECT_FALSE(reader->ReadEntity(entityHeader, data));
    ASSERT_TRUE(reader->NextBlock(header));
    EXPECT_STREQ(header.name, "THREE");
    EXPECT_STREQ(header.layerName, "1");
    EXPECT_EQ(header.flags, 64);
    EXPECT_DOUBLE_EQ(header.x, 5.0);
    ASSERT_TRUE(reader->ReadEntity(entityHeader, data));
    EXPECT_EQ(entityHeader.kind, kEntityLine);
    EXPECT_EQ(data.line.layer, 7);
    EXPECT_FALSE(reader->ReadEntity(entityHeader, data));
    // The read that hit the last ENDBLK also moved past ENDSEC, so no section is current any more
    // and NextBlock has to return false instead of searching on.
    EXPECT_EQ(reader->CurrentSection(), kSectionNone);
    EXPECT_FALSE(reader->NextBlock(header));
}

// Covers polylines built from VERTEX records, light polylines with inline points, and a spline.
// The spline has 7 points in groups 10 and 20 and 11 points in groups 11 and 21; the expected
// count of 7 shows that the first set is the one delivered.
TEST_F(DxfReaderTest, PolylineFormsAndTheirVertices)
{
    const auto entities = ReadEntities(DxfReaderText(DxfReaderEntities({
        {"0", "POLYLINE"}, {"8", "1"},       {"66", "1"},      {"70", "1"},     {"250", "2"},
        {"0", "VERTEX"},   {"8", "1"},       {"10", "0"},      {"20", "0"},     {"42", "0.5"},
        {"0", "VERTEX"},   {"8", "1"},       {"10", "10"},     {"20", "0"},     {"0", "VERTEX"},
        {"10", "10"},      {"20", "10"},     {"0", "SEQEND"},  {"0", "POLYLINE"}, {"8", "1"},
        {"0", "VERTEX"},   {"10", "1"},      {"20", "1"},      {"0", "SEQEND"},
        // A leading group 10 must not lose its x.
        {"0", "LWPOLYLINE"}, {"10", "1"},    {"20", "2"},      {"8", "14"},     {"90", "5"},
        {"70", "1"},       {"10", "3"},      {"20", "4"},      {"10", "5"},     {"20", "6"},
        {"10", "7"},       {"20", "8"},      {"10", "9"},      {"20", "10"},
        {"0", "SPLINE"},   {"8", "1"},       {"71", "3"},      {"73", "7"},     {"74", "11"},
        {"10", "0"}, {"20", "0"}, {"10", "1"}, {"20", "1"}, {"10", "2"}, {"20", "2"}, {"10", "3"}, {"20", "3"},
        {"10", "4"}, {"20", "4"}, {"10", "5"}, {"20", "5"}, {"10", "6"}, {"20", "6"},
        {"11", "0"}, {"21", "0"}, {"11", "1"}, {"21", "1"}, {"11", "2"}, {"21", "2"}, {"11", "3"}, {"21", "3"},
        {"11", "4"}, {"21", "4"}, {"11", "5"}, {"21", "5"}, {"11", "6"}, {"21", "6"}, {"11", "7"}, {"21", "7"},
        {"11", "8"}, {"21", "8"}, {"11", "9"}, {"21", "9"}, {"11", "10"}, {"21", "10"},
        {"0", "LWPOLYLINE"}})));
    ASSERT_EQ(entities.size(), 5u);  // SEQEND is not an entity
    const DxfPolyline& first = entities[0].data.polyline;
    ASSERT_EQ(entities[0].vertices.size(), 3u);
    EXPECT_EQ(first.flags, 1);
    EXPECT_EQ(first.extraCode, 2);
    // The number in layer follows the vertices: here they carry group 8 as 1. The second polyline
    // also has 8 as 1 on its own record but none on its vertex, and is expected to give 0.
    EXPECT_EQ(first.layer, 1);
    EXPECT_STREQ(entities[0].header.layerName, "1");
    EXPECT_DOUBLE_EQ(entities[0].vertices[1].x, 10.0);
    EXPECT_DOUBLE_EQ(entities[0].vertices[2].bulge, 0.5);  // kept from the vertex before
    EXPECT_EQ(entities[1].data.polyline.layer, 0);          // no group 8 on its vertices
    // One point comes from the leading 10 and 20, four more from the pairs after group 70, making
    // 5. The last pair is (9, 10), hence y is 10 at index 4.
    ASSERT_EQ(entities[2].vertices.size(), 5u);
    EXPECT_DOUBLE_EQ(entities[2].vertices[0].x, 1.0);
    EXPECT_DOUBLE_EQ(entities[2].vertices[4].y, 10.0);
    // Groups 70 and 8 stand behind the first point in this record, as 1 and 14. The expectations
    // pin that neither reaches the flags, the layer number or the layer name.
    EXPECT_EQ(entities[2].data.polyline.flags, 0);
    EXPECT_EQ(entities[2].data.polyline.layer, 0);
    EXPECT_STREQ(entities[2].header.layerName, "");
    // ReadEntities refills vertices only for kEntityPolyline, so getting 7 here instead of the 5
    // left from the entity before also shows that a spline is delivered as a polyline.
    EXPECT_EQ(entities[3].vertices.size(), 7u);
    // A light polyline without any group is still delivered, with no points.
    EXPECT_EQ(entities[4].vertices.size(), 0u);
}

TEST_F(DxfReaderTest, LayerNumbersSkippedKindsAndJustification)
{
    const auto entities = ReadEntities(DxfReaderText(DxfReaderEntities({
        {"0", "LINE"},    {"8", "A1"},     {"10", "1"},      {"0", "line"},   {"8", "8"},
        {"0", "HATCH"},   {"8", "8"},      {"10", "1"},      {"0", "MTEXT"},  {"1", "text"},
        {"0", "3DFACE"},  {"10", "1"},     {"0", "TEXT"},    {"8", "1"},      {"1", "PIECE NAME: A"},
        {"72", "1"},      {"73", "2"},     {"7", "STANDARD"}, {"0", "LINE"},  {"8", "8"},
        {"62", "3"},      {"39", "2.5"},   {"48", "0.5"},    {"0", "INSERT"}, {"2", "A"},
        {"39", "9"},      {"0", "ELLIPSE"}, {"40", "0.5"}})));
    // LINE, TEXT, LINE, INSERT and ELLIPSE remain. Lower-case "line", HATCH, MTEXT and 3DFACE are
    // skipped together with their groups, so entity names are matched by case.
    ASSERT_EQ(entities.size(), 5u);
    // The layer name "A1" does not start with a digit, so its number is 0.
    EXPECT_EQ(entities[0].data.line.layer, 0);
    EXPECT_EQ(entities[1].header.kind, kEntityText);
    // Group 73 goes in the high byte and group 72 in the low one: 73 as 2 and 72 as 1 give 2 * 256
    // + 1, which is 0x0201.
    EXPECT_EQ(static_cast<uint16_t>(entities[1].data.text.justification), 0x0201);
    EXPECT_STREQ(entities[1].data.text.text, "PIECE NAME: A");
    EXPECT_STREQ(entities[1].data.text.styleName, "STANDARD");
    EXPECT_EQ(entities[2].data.line.layer, 8);
    EXPECT_EQ(entities[2].header.colour, 3);
    EXPECT_DOUBLE_EQ(entities[2].header.thickness, 2.5);
    EXPECT_DOUBLE_EQ(entities[2].header.lineTypeScale, 0.5);
    // This line has no group 62, so 256 is the value a colour takes when none is given. The scale
    // of the insert below likewise falls back to 1, not 0.
    EXPECT_EQ(entities[0].header.colour, 256);
    EXPECT_EQ(entities[3].header.kind, kEntityInsert);
    EXPECT_DOUBLE_EQ(entities[3].data.insert.scaleY, 1.0);
    EXPECT_DOUBLE_EQ(entities[3].header.thickness, 0.0);  // an insert takes no thickness
    EXPECT_EQ(entities[4].header.kind, kEntityEllipse);
}

TEST_F(DxfReaderTest, OverlongLinesAndFieldsAreCut)
{
    const std::string longCode(40, '1');
    const std::string longValue(5000, 'x');
    std::vector<DxfReaderGroup> ltype = {{"0", "SECTION"}, {"2", "TABLES"}, {"0", "TABLE"}, {"2", "LTYPE"},
                                         {"0", "LTYPE"},   {"2", longValue}, {"73", "40"}};
    // Dash i holds i + 1, so the 40 values run from 1 to 40. Finding 30 in the last slot shows
    // that the first dashes are kept in order and the surplus is dropped, although group 73
    // announces 40.
    for (int i = 0; i < 40; ++i)
        ltype.push_back({"49", std::to_string(i + 1)});
    ltype.insert(ltype.end(), {{"0", "ENDTAB"}, {"0", "ENDSEC"}, {"0", "SECTION"}, {"2", "ENTITIES"},
                               {longCode, "ignored"}, {"0", "TEXT"}, {"1", longValue}, {"7", longValue},
                               {"0", "DIMENSION"}, {"2", std::string(30, 'D')}, {"1", longValue},
                               {"0", "ENDSEC"}, {"0", "EOF"}});
    std::unique_ptr<DxfReader> reader = OpenText(DxfReaderText(ltype));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->NextSection(), kSectionTables);
    DxfTableEntry entry;
    ASSERT_EQ(reader->NextTable(), kTableLineType);
    ASSERT_EQ(reader->ReadTableEntry(entry), kTableLineType);
    // The size constants count the terminating zero, so the longest text that fits is one
    // character shorter.
    EXPECT_EQ(std::strlen(entry.lineType.name), kNameSize - 1);
    EXPECT_DOUBLE_EQ(entry.lineType.dashLengths[kDashCount - 1], 30.0);
    ASSERT_EQ(reader->NextSection(), kSectionEntities);
    DxfEntityHeader header;
    DxfEntityData data;
    EXPECT_FALSE(reader->ReadEntity(header, data));  // the long code line is not a 0 group
    // The TEXT and DIMENSION records behind the long code line are passed over here;
    // OverlongEntityValuesAreCut checks the cutting of their values.
    ASSERT_EQ(reader->NextSection(), kSectionNone);
}

TEST_F(DxfReaderTest, OverlongEntityValuesAreCut)
{
    const std::string longValue(5000, 'x');
    const auto entities = ReadEntities(DxfReaderText(DxfReaderEntities(
        {{"0", "TEXT"}, {"1", longValue}, {"7", longValue}, {"8", longValue}, {"0", "DIMENSION"},
         {"2", std::string(30, 'D')}, {"1", longValue}, {"3", longValue}})));
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(std::strlen(entities[0].data.text.text), kValueSize - 1);
    EXPECT_EQ(std::strlen(entities[0].data.text.styleName), kNameSize - 1);
    EXPECT_EQ(std::strlen(entities[0].header.layerName), kNameSize - 1);
    // Compares the content as well as the length, so the cut must keep the leading characters. 30
    // letters are enough because this field is much shorter than the others.
    EXPECT_EQ(std::string(entities[1].data.dimension.blockName), std::string(kShortNameSize - 1, 'D'));
    EXPECT_EQ(std::strlen(entities[1].data.dimension.text), kDimensionTextSize - 1);
}

TEST_F(DxfReaderTest, BinaryFilesAreRefused)
{
    // The length 22 is spelled out because the marker ends in a zero byte: 18 letters and spaces,
    // CR, LF, 0x1a and the zero. Built from the bare literal, the string would stop before that
    // zero.
    EXPECT_FALSE(OpenText(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "rest"));
    EXPECT_FALSE(DxfReader::Open(nullptr));
    EXPECT_FALSE(DxfReader::Open(m_folder.filePath("missing.dxf").toLocal8Bit().constData()));
    // An empty file is not an error: it opens and simply has no sections. The truncation test
    // depends on this for its cut at length 0.
    EXPECT_TRUE(OpenText(""));
}

// Every item a walk of the file delivers, as (kind, x) in reading order.
std::vector<std::pair<int, double>> DxfReaderWalk(DxfReader& reader)
{
    std::vector<std::pair<int, double>> items;
    DxfTableEntry entry;
    DxfBlockHeader block;
    DxfEntityHeader header;
    DxfEntityData data;
    // Visits whatever the reader delivers and asserts nothing, so it also suits damaged files. It
    // ends only when NextSection returns kSectionNone, which means the reader must make progress
    // on any input.
    for (DxfSection section = reader.NextSection(); section != kSectionNone; section = reader.NextSection()) {
        if (section == kSectionTables) {
            while (reader.CurrentSection() == kSectionTables) {
                const DxfTableKind kind = reader.NextTable();
                if (kind == kTableNone)
                    break;
                if (kind == kTableOther)
                    continue;
                while (reader.ReadTableEntry(entry) == kind) {
                    // 100 marks table entries and 200 blocks, keeping them apart from the entity
                    // kinds. The number is read through entry.layer for every table kind, so it
                    // says something only for layers.
                    items.emplace_back(100, entry.layer.colour);
                    if (reader.CurrentTable() != kind)
                        break;
                }
            }
        } else if (section == kSectionBlocks) {
            // CurrentSection is tested first because reading the entities of the last block can
            // already have left BLOCKS.
            while (reader.CurrentSection() == kSectionBlocks && reader.NextBlock(block)) {
                items.emplace_back(200, block.x);
                while (reader.ReadEntity(header, data))
                    items.emplace_back(header.kind, data.line.x1);
            }
        } else if (section == kSectionEntities) {
            while (reader.ReadEntity(header, data))
                items.emplace_back(header.kind, data.line.x1);
        }
    }
    return items;
}

std::string DxfReaderDamageFixture()
{
    // Every item carries a larger number than the one before: one delivered
    // twice shows as a step back.
    std::vector<DxfReaderGroup> groups = {{"0", "SECTION"}, {"2", "HEADER"}, {"9", "$ACADVER"}, {"1", "AC1009"},
                                          {"0", "ENDSEC"},  {"0", "SECTION"}, {"2", "TABLES"},  {"0", "TABLE"},
                                          {"2", "LTYPE"},   {"0", "LTYPE"},  {"2", "CONTINUOUS"}, {"0", "ENDTAB"},
                                          {"0", "TABLE"},   {"2", "LAYER"}};
    for (int i = 1; i <= 3; ++i)
        groups.insert(groups.end(), {{"0", "LAYER"}, {"2", std::to_string(i)}, {"62", std::to_string(i)},
                                     {"6", "CONTINUOUS"}});
    groups.insert(groups.end(), {{"0", "ENDTAB"}, {"0", "ENDSEC"}, {"0", "SECTION"}, {"2", "BLOCKS"}});
    // Each block uses four numbers, for itself, its line, its point and its text, so the blocks
    // take 10 to 25 and the six circles 26 to 31. All have to stay at two digits, since the
    // truncation test treats anything below 10 as cut off.
    int x = 10;
    for (int block = 0; block < 4; ++block) {
        groups.insert(groups.end(), {{"0", "BLOCK"}, {"2", "P" + std::to_string(block)}, {"10", std::to_string(x++)}});
        groups.insert(groups.end(), {{"0", "LINE"}, {"8", "7"}, {"10", std::to_string(x++)}, {"11", "1"}});
        groups.insert(groups.end(), {{"0", "POINT"}, {"8", "4"}, {"10", std::to_string(x++)}, {"50", "45"}});
        groups.insert(groups.end(), {{"0", "POLYLINE"}, {"8", "1"}, {"70", "1"}});
        for (int v = 0; v < 4; ++v)
            groups.insert(groups.end(), {{"0", "VERTEX"}, {"8", "1"}, {"10", std::to_string(v)}, {"20", "0"}});
        groups.push_back({"0", "SEQEND"});
        groups.insert(groups.end(), {{"0", "TEXT"}, {"10", std::to_string(x++)}, {"1", "PIECE NAME: X"}});
        groups.push_back({"0", "ENDBLK"});
    }
    groups.insert(groups.end(), {{"0", "ENDSEC"}, {"0", "SECTION"}, {"2", "ENTITIES"}});
    for (int i = 0; i < 6; ++i)
        groups.insert(groups.end(), {{"0", "CIRCLE"}, {"8", "0"}, {"10", std::to_string(x++)}, {"40", "3"}});
    groups.insert(groups.end(), {{"0", "ENDSEC"}, {"0", "EOF"}});
    // With two-byte line ends, truncation also falls between CR and LF.
    return DxfReaderText(groups, "\r\n");
}

TEST_F(DxfReaderTest, EveryTruncationEndsWithoutRepeats)
{
    const std::string fixture = DxfReaderDamageFixture();
    ASSERT_GT(fixture.size(), 1500u);
    std::unique_ptr<DxfReader> full = OpenText(fixture);
    ASSERT_TRUE(full);
    const auto all = DxfReaderWalk(*full);
    // 4 table entries (one line type and three layers), 4 blocks with 5 items each (the block,
    // line, point, polyline and text) and 6 circles: 30 in all.
    EXPECT_EQ(all.size(), 4u + 4u * 5u + 6u);
    for (std::size_t length = 0; length < fixture.size(); ++length) {
        std::unique_ptr<DxfReader> reader = OpenText(fixture.substr(0, length));
        ASSERT_TRUE(reader);
        const auto items = DxfReaderWalk(*reader);
        // A cut may lose items at the end but must never create additional ones.
        ASSERT_LE(items.size(), all.size()) << length;
        // Whole numbers are two digits: a cut one is smaller and may repeat.
        std::set<std::pair<int, double>> seen;
        for (const auto& item : items) {
            // A circle at 26 whose value is cut to "2" arrives as 2 and is passed over here.
            // Vertex positions and layer numbers repeat or are small by design, so those kinds are
            // left out.
            if (item.first == 100 || item.first == kEntityPolyline || item.first == kEntityText || item.second < 10.0)
                continue;  // their numbers sit elsewhere, or the cut took them
            ASSERT_TRUE(seen.insert(item).second) << "an item came twice in a file cut at " << length;
        }
    }
}

// There is nothing to compare, because flipped bits may change any item; the test passes when
// every walk finishes without a crash or an endless loop. The fixed seed makes each run use the
// same random sequence, so a failing round can be repeated.
TEST_F(DxfReaderTest, BitFlipsEnd)
{
    const QByteArray fixture = QByteArray::fromStdString(DxfReaderDamageFixture());
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        const QByteArray damaged = ::Tandrel::Test::FlipRandomBits(fixture, 1 + round % 8, random);
        std::unique_ptr<DxfReader> reader = OpenText(damaged.toStdString());
        // Damage may make the reader refuse the file, which is an acceptable outcome, so a null
        // reader is no failure.
        if (reader)
            DxfReaderWalk(*reader);
    }
}

// A real group whose number no drawing can hold is noted, and still reads
// as 0; words in real groups and such texts in other groups are not.
TEST_F(DxfReaderTest, UnusableRealsAreNoted)
{
    struct Case {
        const char* code;
        const char* value;
        bool unusable;
    };
    // The boundary is what a double can hold: 1e308 is finite and passes, 1e999 overflows and is
    // noted, while 1e-999 merely shrinks to 0 and is not.
    const Case cases[] = {
        {" 10", "nan", true},       {" 20", "-inf", true},     {" 42", "1e999", true},
        {" 10", "1e308", false},    {" 20", "1e-999", false},  {" 10", "abc", false},
        {"  8", "nan", false},      {"  1", "1e999", false},   {" 70", "nan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.value);
        // The tested group comes after a valid 10 and 20 in the same VERTEX, so it overrides or
        // joins values that were already read.
        const std::string text = DxfReaderText(DxfReaderEntities(
            {{"  0", "POLYLINE"}, {"  8", "1"}, {"  0", "VERTEX"}, {" 10", "5"}, {" 20", "6"}, {c.code, c.value},
             {"  0", "SEQEND"}}));
        std::unique_ptr<DxfReader> reader = OpenText(text);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->NextSection(), kSectionEntities);
        DxfEntityHeader header;
        DxfEntityData data;
        ASSERT_TRUE(reader->ReadEntity(header, data));
        // A second group 10 inside a VERTEX record replaces x and does not begin another point,
        // unlike in a light polyline, so the count stays at 1.
        ASSERT_EQ(data.polyline.count, 1);
        const double x = data.polyline.vertices[0].x;
        const double y = data.polyline.vertices[0].y;
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        // Reads on to the end of the section, so the flag is checked after everything in it has
        // been seen.
        while (reader->ReadEntity(header, data)) {
        }
        EXPECT_EQ(reader->MetUnusableReal(), c.unusable);
    }
}

TEST(DxfReaderValues, NumbersReadInTheCLocaleWay)
{
    // Leading blanks and a plus sign are accepted, and reading stops at the first character that
    // does not belong to the number. Text without a number, "nan" and overflow all give 0, so
    // callers never receive a value that is not finite from these.
    EXPECT_DOUBLE_EQ(ParseDxfReal("  1.5e2xyz"), 150.0);
    EXPECT_DOUBLE_EQ(ParseDxfReal("+2.5"), 2.5);
    EXPECT_DOUBLE_EQ(ParseDxfReal("abc"), 0.0);
    EXPECT_DOUBLE_EQ(ParseDxfReal("nan"), 0.0);
    EXPECT_DOUBLE_EQ(ParseDxfReal("1e999"), 0.0);
    EXPECT_EQ(ParseDxfInteger("  -12abc"), -12);
    // Integers out of range are clamped to the nearest 32-bit limit and do not wrap, whereas a
    // real that overflows becomes 0.
    EXPECT_EQ(ParseDxfInteger("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseDxfInteger("-99999999999"), INT32_MIN);
    EXPECT_EQ(ParseDxfInteger(""), 0);
}

}  // namespace
}  // namespace Tandrel::DxfFile
