/*
 * Feeds the STL loader small text and binary files and checks the meshes it builds and the
 * messages it shows. A run writes the bytes to a temporary file, has a message sink in place, and
 * lets the loader's constructor do all the reading, so results are read from its members
 * afterwards. Two refusals are kept apart by the binary flag: text that parses but gives no usable
 * facets, and input that cannot be parsed as text. The closing test damages a good model in many
 * ways and asks only that the indices stay consistent.
 */
#include "Support/BitFlips.h"
#include "Common/StlLoader.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

const char kStlLoaderBinaryMessage[] = "Failed to Load - Binary STL is not supported.";

bool StlLoaderWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Takes any number of corners, so a test can build a quad or a broken loop as easily as a
// triangle.
QByteArray StlLoaderFacet(const char* normal, std::initializer_list<const char*> vertices)
{
    QByteArray text = QByteArray("  facet normal ") + normal + "\n    outer loop\n";
    for (const char* vertex : vertices)
        text += QByteArray("      vertex ") + vertex + "\n";
    return text + "    endloop\n  endfacet\n";
}

// Members are built before the constructor's body runs, so the sink already exists when the loader
// reads the file and reports. The loader is held by pointer because its path is known only once
// the folder exists.
struct StlLoaderRun {
    explicit StlLoaderRun(const QByteArray& text, float scale = 1.0f, bool autoUnits = false, int axisY = 1,
                          int axisZ = 2)
    {
        // The fatal ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath("model.stl");
        EXPECT_TRUE(StlLoaderWrite(path, text));
        loader = std::make_unique<StlLoader>(path, scale, autoUnits, 0, axisY, axisZ, false, false, false);
    }
    QTemporaryDir folder;
    Tandrel::Test::RecordingMessageSink sink;
    std::unique_ptr<StlLoader> loader;
};

// The ten corners weld to six positions, numbered by first use. In the second facet -0 equals 0
// and gives index 0 again, although the bits differ. In the third, 1.00000012 is a different float
// from 1 and becomes index 4, while 1 0 0 and 1 1 0 reuse 1 and 3.
TEST(StlLoaderRead, WeldsExactlyEqualCorners)
{
    const QByteArray text = "solid part\n" + StlLoaderFacet("0 0 1", {"0 0 0", "1 0 0", "0 1 0"}) +
                            StlLoaderFacet("0 0 1", {"-0 0 -0", "0 1 0", "1 1 0"}) +
                            // 1 and the next float up are two vertices
                            StlLoaderFacet("0 0 1", {"1.00000012 0 0", "1 0 0", "1 1 0", "2 2 0"}) +
                            "endsolid part\n";
    StlLoaderRun run(text, 10.0f);
    const StlLoader& loader = *run.loader;
    ASSERT_TRUE(loader.m_loaded);
    EXPECT_FALSE(loader.m_binary);
    EXPECT_TRUE(run.sink.Messages().empty());
    ASSERT_EQ(loader.m_meshes.size(), 1u);
    EXPECT_EQ(loader.m_meshes[0].m_facetCornerCounts, (std::vector<uint32_t>{3, 3, 4}));
    EXPECT_EQ(loader.m_meshes[0].m_vertexIndices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 1, 3, 5}));
    ASSERT_EQ(loader.m_positions.size(), 6u);
    // Positions are stored scaled: 1 times 10.
    EXPECT_EQ(loader.m_positions[1], vec3(10.0f, 0.0f, 0.0f));
    // Normals are not welded: three equal ones stay three, one for each facet.
    EXPECT_EQ(loader.m_normals.size(), 3u);
}

TEST(StlLoaderRead, AxisChoiceAndUnits)
{
    const QByteArray text = "solid\n" + StlLoaderFacet("0 0 1", {"1 2 3", "4 5 6", "7 8 9"}) + "endsolid\n";
    // The axis arguments name the file's column for y and for z. With 2 and 1, the corner 1 2 3
    // becomes 1, 3, 2, and the normal swaps in the same way.
    StlLoaderRun swapped(text, 10.0f, true, 2, 1);
    ASSERT_TRUE(swapped.loader->m_loaded);
    EXPECT_EQ(swapped.loader->m_positions[0], vec3(1.0f, 3.0f, 2.0f));  // autoUnits: no scale
    EXPECT_EQ(swapped.loader->m_normals[0], vec3(0.0f, 1.0f, 0.0f));
    // Swapping two axes mirrors the model, so the corner order is reversed to keep the front of
    // the facet on the side of its normal. The positions themselves stay in file order.
    EXPECT_EQ(swapped.loader->m_meshes[0].m_vertexIndices, (std::vector<uint32_t>{2, 1, 0}));
}

// A text that gives nothing to show, ends inside a facet or places a corner
// at no finite position is refused, in one box that names the file.
TEST(StlLoaderRead, TextWithoutUsableFacetsIsRefusedNamingTheFile)
{
    const QByteArray facet = StlLoaderFacet("0 0 1", {"0 0 0", "1 0 0", "0 1 0"});
    // The ends of file are tried both in the first facet and after a complete one, since one good
    // facet does not save a cut file. The value 1e308 fits a double but not a float.
    const struct {
        const char* name;
        QByteArray text;
        const char* reason;
    } cases[] = {
        {"empty", "", "The file holds no facet."},
        {"only a name", "solid name\nendsolid name\n", "The file holds no facet."},
        {"8-bit name", "solid \xe9t\xe9\nendsolid\n", "The file holds no facet."},
        {"loop without corners", "solid\n facet normal 0 0 1\n outer loop\n endloop\n endfacet\nendsolid\n",
         "The file holds no facet."},
        {"cut in a vertex line", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvert",
         "The file ends inside a facet."},
        {"cut after a facet", "solid x\n" + facet + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\n",
         "The file ends inside a facet."},
        {"nan", "solid\n" + StlLoaderFacet("0 0 1", {"nan 0 0", "1 0 0", "0 1 0"}) + "endsolid\n",
         "A vertex position is not a finite number."},
        {"inf", "solid\n" + StlLoaderFacet("0 0 1", {"0 inf 0", "1 0 0", "0 1 0"}) + "endsolid\n",
         "A vertex position is not a finite number."},
        {"beyond a float", "solid\n" + StlLoaderFacet("0 0 1", {"1e308 0 0", "1 0 0", "0 1 0"}) + "endsolid\n",
         "A vertex position is not a finite number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StlLoaderRun run(c.text);
        EXPECT_FALSE(run.loader->m_loaded);
        // This separates a text with unusable content from input refused as binary.
        EXPECT_FALSE(run.loader->m_binary);
        ASSERT_EQ(run.sink.Messages().size(), 1u);
        EXPECT_EQ(run.sink.Messages()[0].text, "Failed to load the STL file " +
                                                   QDir::toNativeSeparators(run.folder.filePath("model.stl")) +
                                                   ": " + QLatin1String(c.reason));
        EXPECT_EQ(run.sink.Messages()[0].kind, kMessageInformation);
    }
    // Scaled past what a float holds is no position either.
    StlLoaderRun scaled("solid\n" + StlLoaderFacet("0 0 1", {"1e37 0 0", "1 0 0", "0 1 0"}) + "endsolid\n", 1000.0f);
    // 1e37 fits a float by itself; times 1000 it is 1e40, above the largest float of about 3.4e38.
    // The check therefore has to follow the scaling.
    EXPECT_FALSE(scaled.loader->m_loaded);
    // The counterpart to the refusals: the facet used in the cut case loads without a message once
    // the file is whole.
    StlLoaderRun kept("solid\n" + facet + "endsolid\n");
    EXPECT_TRUE(kept.loader->m_loaded);
    EXPECT_TRUE(kept.sink.Messages().empty());
}

TEST(StlLoaderRead, BinaryAndUnreadableInputIsRefusedOnce)
{
    // A binary STL has an 80-byte header, a little-endian facet count and 50 bytes for each facet.
    // Here the count is 1 and one facet follows.
    QByteArray binary(80, '\0');
    binary += QByteArray("\x01\x00\x00\x00", 4) + QByteArray(50, '\x3f');
    // The "f" of "from" starts a hunt for "facet" that runs through the data.
    QByteArray exported = QByteArray("Exported from a modeller").leftJustified(80, ' ');
    // A count of 2 and 100 bytes of data. The high bytes are what the search for a keyword runs
    // into.
    exported += QByteArray("\x02\x00\x00\x00", 4) + QByteArray(100, '\x80');
    const QByteArray cases[] = {
        binary,
        exported,
        "solid \xc3\xa9t\xc3\xa9\nendsolid\n",  // UTF-8: a high byte after a high byte
        "solid\nendsolid part1",           // ends inside a run of digits
        "solid\n  facet normal 0 0\n",     // a normal without three numbers
        "solid\n  facet normal 0 0 1\n outer loop\n vertex 1 2 x\n",
    };
    // Broken numbers in a text get the same answer as true binary data, so the message alone does
    // not prove that a file is binary.
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        StlLoaderRun run(text);
        EXPECT_FALSE(run.loader->m_loaded);
        EXPECT_TRUE(run.loader->m_binary);
        ASSERT_EQ(run.sink.Messages().size(), 1u);
        EXPECT_EQ(run.sink.Messages()[0].text, kStlLoaderBinaryMessage);
        EXPECT_EQ(run.sink.Messages()[0].kind, kMessageInformation);
    }

    // Declared ahead of the loader, which reports from within its constructor.
    Tandrel::Test::RecordingMessageSink sink;
    const StlLoader missing(QStringLiteral("/nonexistent/folder/model.stl"), 1.0f, false, 0, 1, 2, false, false, false);
    EXPECT_FALSE(missing.m_loaded);
    EXPECT_FALSE(missing.m_binary);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Faild file open");
}

TEST(StlLoaderRead, DigitsAtALineEndDropTheNextLine)
{
    // The opening name ends in a digit, so the facet line after it goes
    // unread and its facet keeps no normal.
    const QByteArray text = "solid part1\n" + StlLoaderFacet("0 0 1", {"0 0 0", "1 0 0", "0 1 0"}) + "endsolid\n";
    StlLoaderRun run(text);
    ASSERT_TRUE(run.loader->m_loaded);
    // A facet can thus be kept without a normal, so the number of normals may be lower than the
    // number of facets.
    EXPECT_TRUE(run.loader->m_normals.empty());
    EXPECT_EQ(run.loader->m_meshes[0].m_facetCornerCounts, std::vector<uint32_t>{3});
}

TEST(StlLoaderDamage, TruncationsAndBitFlips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray model = "solid s\n" + StlLoaderFacet("0 0 1", {"0 0 0", "1 0 0", "0 1 0"}) +
                             StlLoaderFacet("0 0 -1", {"0 0 0", "0 1 0", "1e3 1 -0"}) + "endsolid s\n";
    const QString path = folder.filePath("model.stl");
    Tandrel::Test::RecordingMessageSink sink;
    // Whether the load succeeds is left open, as some damage still gives a valid model. What must
    // hold either way is one mesh whose counts and indices stay in range.
    const auto check = [&](const QByteArray& bytes) {
        ASSERT_TRUE(StlLoaderWrite(path, bytes));
        // The swapped axes send the damaged input through the reversal of corner order too.
        const StlLoader loader(path, 1.0f, false, 0, 2, 1, false, false, false);
        ASSERT_EQ(loader.m_meshes.size(), 1u);
        std::size_t corners = 0;
        for (const uint32_t count : loader.m_meshes[0].m_facetCornerCounts)
            corners += count;
        // Walking the facets by their counts must not run past the index list. Indices beyond the
        // last counted facet are allowed.
        ASSERT_LE(corners, loader.m_meshes[0].m_vertexIndices.size());
        for (const uint32_t index : loader.m_meshes[0].m_vertexIndices)
            ASSERT_LT(index, loader.m_positions.size());
    };
    // Runs from the empty file up to and including the whole model.
    for (qsizetype length = 0; length <= model.size(); ++length)
        check(model.left(length));
    // The fixed seed makes a failing round repeat. Each round damages the intact model afresh, so
    // flips do not pile up.
    std::mt19937 random(2602);
    for (int round = 0; round < 400; ++round)
        check(Tandrel::Test::FlipRandomBits(model, 3, random));
}

}  // namespace
}  // namespace Tandrel
