/*
 * Drives AmxLoader with small AMX texts and checks the records, messages and gid counter that come
 * out. Fixture tests write a text into a temporary folder, load it from there and compare the
 * loader's lists with what the text said and the recorded messages with what was due. The tests
 * without a fixture skip the file and hand lines built in memory to the loader's static clean-up
 * steps. The damage test feeds Parse from memory buffers instead. Table-driven tests make a new
 * loader for each case, so a result cannot carry over from the case before.
 */
#include "Common/AmxLoader.h"
#include "Common/PacxGid.h"
#include "Support/AmxFixtures.h"
#include "Support/BitFlips.h"
#include "Support/RecordingMessageSink.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace Tandrel {
namespace {

using ::Tandrel::Test::RecordingMessageSink;

// Reads AMX texts from files in a folder of its own, recording every message.
class AmxLoaderTest : public ::testing::Test {
protected:
    // The name may hold subfolders, which mkpath creates first. The file is closed when it goes
    // out of scope on return, so a loader given the returned path sees the whole text. The checks
    // are EXPECT and not ASSERT because a failing ASSERT returns without a value, which compiles
    // only in a void function.
    QString WriteFile(const QString& name, std::string_view text)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // The path is asked for after the save because canonicalFilePath gives an empty string for a
    // file that does not exist. Tests compare it with m_Path as a whole string, so it must be the
    // resolved form: the temporary folder itself may lie behind a link.
    QString WritePicture(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return QFileInfo(path).canonicalFilePath();
    }

    // The counter gives a new file name per call, but the loader stays the same, so a second call
    // in one test also shows what an earlier load leaves behind.
    bool Load(std::string_view text)
    {
        return m_loader.Load(WriteFile(QStringLiteral("test%1.amx").arg(m_count++), text));
    }

    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& message : m_sink.Messages())
            texts.push_back(message.text);
        return texts;
    }

    QTemporaryDir m_folder;
    // Also receives the messages of loaders it was not handed to: table-driven tests build their
    // own AmxLoader and still read its messages here. Messages add up over the loads of one test,
    // so Clear must come before a new count.
    RecordingMessageSink m_sink;
    AmxLoader m_loader;
    int m_count = 0;
};

// A document with the given size table entries, view and body.
std::string AmxDocument(const std::string& body, const std::string& indexes = "<index row=\"0\" col=\"0\" value=\"1\"/>",
                        const std::string& view = "<view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/>")
{
    // The size table stands before the views because the view's row and column are looked up in
    // it; the other order fails the size. With the defaults, row 0 and column 0 give value 1, so
    // the current size is 1.
    return "<amx gid=\"1\"><size><indexes>" + indexes + "</indexes></size><views>" + view + "</views>" + body +
           "</amx>";
}

// The default attributes match the default document: size 1 is its current size, and layer 0 with
// loop state 1 is the combination the loader keeps. A caller that changes the size table must
// change the size here too, or the part is dropped.
std::string AmxPartText(const std::string& children, const std::string& attributes = "size=\"1\" layer=\"0\" loopStat=\"1\"")
{
    return "<parts " + attributes + ">" + children + "</parts>";
}

void ExpectPoints(const AmxLine& line, const std::vector<AmxPoint>& expected, const char* what)
{
    // Guards the indexing below against a shorter list. A failing ASSERT leaves only this helper,
    // so the calling test goes on with its next check.
    ASSERT_EQ(line.m_Points.size(), expected.size()) << what;
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_FLOAT_EQ(line.m_Points[index].m_X, expected[index].m_X) << what << " point " << index;
        EXPECT_FLOAT_EQ(line.m_Points[index].m_Y, expected[index].m_Y) << what << " point " << index;
        EXPECT_EQ(line.m_Points[index].m_Type, expected[index].m_Type) << what << " point " << index;
    }
}

TEST_F(AmxLoaderTest, ReadsEveryKindOfRecordOfTheCurrentSize)
{
    const QString print = WritePicture(QStringLiteral("print.png"));
    const QString under = WritePicture(QStringLiteral("under.png"));
    // The counter is global and outlives a loader, so an earlier test may have raised it. Starting
    // from 0 makes the 500 expected below come from the file's own gids.
    SetLastPacxGid(0);
    ASSERT_TRUE(Load(::Tandrel::Test::kAmxBasic));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(GetLastPacxGid(), 500u);
    EXPECT_EQ(m_loader.CurrentSize(), 2);

    // Only the part of size 2, layer 0 and loop state 1 is kept.
    ASSERT_EQ(m_loader.Parts().size(), 1u);
    const AmxPart& part = m_loader.Parts()[0];
    EXPECT_EQ(part.m_Name, QStringLiteral("Front"));
    EXPECT_EQ(part.m_GID, 10);
    EXPECT_FLOAT_EQ(part.m_X, 5.0f);

    ASSERT_EQ(part.m_Positions.size(), 1u);
    const AmxPosition& position = part.m_Positions[0];
    EXPECT_EQ(position.m_GID, 11);
    EXPECT_EQ(position.m_MirrorGID, 12);
    EXPECT_TRUE(position.m_ArrangeNormal);
    EXPECT_TRUE(position.m_IsMirrored);
    EXPECT_FLOAT_EQ(position.m_PartY, 6.0f);
    EXPECT_FLOAT_EQ(position.m_Y1, 100.0f);
    // Both arrangement records are visible.
    EXPECT_TRUE(position.m_NormalVisible);
    EXPECT_TRUE(position.m_MirrorVisible);

    // Sew lines lose the joint they share with the next line; the types
    // become the program's.
    ASSERT_EQ(part.m_SewLines.size(), 4u);
    ExpectPoints(part.m_SewLines[0], {{0, 0, 0}}, "sew line 0");
    ExpectPoints(part.m_SewLines[1], {{100, 0, 0}, {110, 30, 3}, {110, 70, 3}}, "sew line 1");
    ExpectPoints(part.m_SewLines[2], {{100, 100, 0}, {50, 110, 4}}, "sew line 2");
    EXPECT_EQ(part.m_SewLines[2].m_GID, 103);
    EXPECT_EQ(part.m_SewLines[2].m_MirGID, 203);
    EXPECT_EQ(part.m_SewLines[2].m_Kind, kAmxSewLine);

    // A line of the part keeps all its points.
    ASSERT_EQ(part.m_Lines.size(), 1u);
    ExpectPoints(part.m_Lines[0], {{20, 20, 0}, {40, 20, 0}}, "line");

    // Notch and button lines keep the file's types.
    ASSERT_EQ(part.m_Notches.size(), 1u);
    EXPECT_FLOAT_EQ(part.m_Notches[0].m_Radius, 1.5f);
    ExpectPoints(part.m_Notches[0].m_Lines[0], {{50, 0, 1}, {50, 4, 5}}, "notch");
    ASSERT_EQ(part.m_Buttons.size(), 2u);
    EXPECT_TRUE(part.m_Buttons[0].m_HasEllipse);
    EXPECT_FLOAT_EQ(part.m_Buttons[0].m_Radius, 0.0f);  // 8 x 6 is not round
    EXPECT_FLOAT_EQ(part.m_Buttons[0].m_CenterX, 32.0f);
    ExpectPoints(part.m_Buttons[0].m_Lines[0], {{30, 60, 1}, {34, 60, 5}}, "button");
    EXPECT_FLOAT_EQ(part.m_Buttons[1].m_Radius, 2.0f);

    ASSERT_EQ(part.m_LinkMarks.size(), 1u);
    ASSERT_EQ(part.m_LinkMarks[0].size(), 2u);
    EXPECT_EQ(part.m_LinkMarks[0][1].m_Kind, kAmxLinkMarkLine);
    ExpectPoints(part.m_LinkMarks[0][1], {{20, 90, 0}, {30, 95, 0}}, "link mark");

    ASSERT_EQ(part.m_InternalGroups.size(), 2u);
    const AmxInternalGroup& lines = part.m_InternalGroups[0];
    EXPECT_TRUE(lines.m_Closed);
    EXPECT_TRUE(lines.m_IsHole);
    EXPECT_FLOAT_EQ(lines.m_FoldAngle, 90.0f);
    EXPECT_EQ(lines.m_GID, 300);
    EXPECT_EQ(lines.m_MirrorGID, 301);
    ASSERT_EQ(lines.m_Lines.size(), 2u);
    EXPECT_EQ(lines.m_Lines[1].m_GID, 320);
    EXPECT_EQ(lines.m_Lines[1].m_MirGID, 321);
    ExpectPoints(lines.m_Lines[0], {{40, 40, 0}, {60, 40, 0}}, "internal line 0");
    ExpectPoints(lines.m_Lines[1], {{60, 60, 0}, {40, 60, 0}}, "internal line 1");
    // The internal point: a short line towards smaller x; the part has a
    // mirrored position, so the line carries the point's gid as mirror gid.
    const AmxInternalGroup& point = part.m_InternalGroups[1];
    // The point at 10, 20 becomes a line of two points that ends at x 9.4, which is 0.6 long. Code
    // that handles internal lines can then treat a point like any other group.
    EXPECT_EQ(point.m_GID, 400);
    EXPECT_FLOAT_EQ(point.m_FoldAngle, 180.0f);
    ASSERT_EQ(point.m_Lines.size(), 1u);
    EXPECT_EQ(point.m_Lines[0].m_MirGID, 400);
    ExpectPoints(point.m_Lines[0], {{10, 20, 0}, {9.4f, 20, 0}}, "internal point");

    ASSERT_EQ(part.m_BaseImages.size(), 1u);
    const AmxBaseImage& image = part.m_BaseImages[0];
    EXPECT_EQ(image.m_ImageID, 7);
    EXPECT_TRUE(image.m_IsVisibleNormal);
    EXPECT_FALSE(image.m_IsVisibleMirror);
    EXPECT_EQ(image.m_MirrorGID, 12u);
    EXPECT_FLOAT_EQ(image.m_Texture.m_Angle, 45.0f);
    EXPECT_EQ(image.m_Texture.m_Path, under);

    ASSERT_EQ(m_loader.Seams().size(), 1u);
    const AmxSeam& seam = m_loader.Seams()[0];
    EXPECT_EQ(seam.m_GID, 600);
    EXPECT_FLOAT_EQ(seam.m_FoldAngle, 180.0f);
    ASSERT_EQ(seam.m_Sides.size(), 2u);
    EXPECT_TRUE(seam.m_Sides[0].m_IsReverse);
    EXPECT_FALSE(seam.m_Sides[0].m_OnInternalLine);
    ASSERT_EQ(seam.m_Sides[0].m_Ratios.size(), 2u);
    EXPECT_FLOAT_EQ(seam.m_Sides[0].m_Ratios[1].m_Ratio, 0.75f);
    EXPECT_EQ(seam.m_Sides[0].m_Ratios[1].m_GID, 602);
    EXPECT_EQ(seam.m_Sides[1].m_PosID, 11);
    EXPECT_TRUE(seam.m_Sides[1].m_OnInternalLine);  // the internal point's gid

    // Texture, normal gid 11, mirror gid 12: one placement, used twice.
    ASSERT_EQ(m_loader.Arrangements().size(), 2u);
    const AmxArrangement& normal = m_loader.Arrangements()[0];
    const AmxArrangement& mirror = m_loader.Arrangements()[1];
    EXPECT_FALSE(normal.m_IsMirror);
    EXPECT_TRUE(mirror.m_IsMirror);
    EXPECT_EQ(mirror.m_NormalGID, 11);
    EXPECT_EQ(mirror.m_Placement, QStringLiteral("Back Waist"));
    EXPECT_EQ(mirror.m_Offset, 40);
    EXPECT_FLOAT_EQ(mirror.m_Orientation, 270.0f);
    ASSERT_NE(normal.m_Texture, nullptr);
    EXPECT_EQ(normal.m_Texture, mirror.m_Texture);
    // Exactly two owners: both arrangements point to the same texture object and the loader keeps
    // no further reference after the load. A change made through one arrangement therefore shows
    // in the other.
    EXPECT_EQ(normal.m_Texture.use_count(), 2);
    EXPECT_EQ(normal.m_Texture->m_Path, print);
    EXPECT_FLOAT_EQ(normal.m_Texture->m_ScaleY, 4.0f);
}

TEST_F(AmxLoaderTest, TheGidCounterOnlyRises)
{
    // The file's highest gid gives 500, as the test above shows, so a counter that stands at 1000
    // must not fall back, or gids already given out could be given again.
    SetLastPacxGid(1000);
    ASSERT_TRUE(Load(::Tandrel::Test::kAmxBasic));
    EXPECT_EQ(GetLastPacxGid(), 1000u);
    // The setter itself may lower the counter; only a load may not. This document holds no gid at
    // all, so 7 must survive unchanged.
    SetLastPacxGid(7);
    ASSERT_TRUE(Load("<amx/>"));
    EXPECT_EQ(GetLastPacxGid(), 7u);
}

// A view that comes first finds no size entry to match, so the size stays -1 and no part can equal
// it. The load still returns true: a failed size is reported by a message, not by the return
// value.
TEST_F(AmxLoaderTest, ViewsBeforeSizeFailsTheSizeAndDropsEveryPart)
{
    ASSERT_TRUE(Load(::Tandrel::Test::kAmxViewsBeforeSize));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Size Load Failed")});
    EXPECT_EQ(m_loader.CurrentSize(), -1);
    EXPECT_TRUE(m_loader.Parts().empty());
}

TEST_F(AmxLoaderTest, SizeTableRules)
{
    // Each case gives a table, a view and the outcome. In the comment case the table holds 1, 1
    // with value 3 plus an entry 0, 0 with value 0 made from the comment node; the view asks for
    // 0, 0, so the size becomes 0 and not a failure.
    const struct {
        const char* name;
        std::string indexes;
        std::string view;
        int32_t size;
        // Tells whether a message is due, which the size alone does not show: -1 comes with a
        // message when no entry matches, and without one when there is no view. The negative value
        // is both kept as the size and reported.
        bool failed;
    } cases[] = {
        {"the later of two equal entries wins",
         "<index row=\"0\" col=\"0\" value=\"3\"/><index row=\"0\" col=\"0\" value=\"5\"/>",
         "<view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/>", 5, false},
        {"a comment is an entry 0, 0, 0", "<!-- note --><index row=\"1\" col=\"1\" value=\"3\"/>",
         "<view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/>", 0, false},
        {"no entry matches", "<index row=\"1\" col=\"1\" value=\"3\"/>",
         "<view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/>", -1, true},
        {"a negative value fails", "<index row=\"0\" col=\"0\" value=\"-2\"/>",
         "<view curSizeRowIdx=\"0\" curSizeColIdx=\"0\"/>", -2, true},
        {"no view element keeps -1 silently", "<index row=\"0\" col=\"0\" value=\"3\"/>", "<other/>", -1, false},
    };
    for (const auto& c : cases) {
        // A new loader starts at size -1. With a reused one, the last case could not tell an
        // untouched size from one left by the case before.
        AmxLoader loader;
        m_sink.Clear();
        ASSERT_TRUE(loader.Load(WriteFile(QStringLiteral("size%1.amx").arg(m_count++),
                                          AmxDocument(AmxPartText("", "size=\"0\" layer=\"0\" loopStat=\"1\""),
                                                      c.indexes, c.view))))
            << c.name;
        EXPECT_EQ(loader.CurrentSize(), c.size) << c.name;
        EXPECT_EQ(!Messages().isEmpty(), c.failed) << c.name;
        // The part of size 0 is kept only where the size is 0.
        EXPECT_EQ(loader.Parts().size(), c.size == 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(AmxLoaderTest, FailuresToOpenOrParse)
{
    // An empty name and a missing file are refused in silence, unlike the folder further down,
    // which exists but cannot be read and does give a message.
    EXPECT_FALSE(m_loader.Load(QString()));
    EXPECT_FALSE(m_loader.Load(m_folder.filePath(QStringLiteral("absent.amx"))));
    EXPECT_TRUE(Messages().isEmpty());

    EXPECT_FALSE(Load(::Tandrel::Test::kAmxMalformed));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Parse error at line 6, column ")))
        << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QLatin1Char('\n')));

    // A folder by the name cannot be read as a file.
    m_sink.Clear();
    QDir(m_folder.path()).mkdir(QStringLiteral("folder.amx"));
    EXPECT_FALSE(m_loader.Load(m_folder.filePath(QStringLiteral("folder.amx"))));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Cannot read file "))) << Messages()[0].toStdString();

    // A document without any known child reads, with nothing in it.
    m_sink.Clear();
    // The name of the root element is not checked, and unknown children are passed over without a
    // message.
    EXPECT_TRUE(Load("<anything><else/></anything>"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(m_loader.Parts().empty());
}

TEST_F(AmxLoaderTest, ParseReportsARefusedDocumentOnce)
{
    std::string nested;
    for (int level = 0; level < 10000; ++level)
        nested += "<a>";
    EXPECT_FALSE(Load(nested));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Parse error at line 1, column ")));
}

TEST_F(AmxLoaderTest, StrayNodesInLinesGiveOneMessageWithACount)
{
    // One line holds 5000 comments and one unknown element, so 5001 stray nodes. The part gets the
    // line twice, which makes the 10002 of the expected message: the count runs over the whole
    // document, not per line.
    std::string line = "<line><startpt x=\"0\" y=\"0\" type=\"1\"/>";
    for (int comment = 0; comment < 5000; ++comment)
        line += "<!-- c -->";
    line += "<bogus/><pt x=\"10\" y=\"0\" type=\"1\"/></line>";
    ASSERT_TRUE(Load(AmxDocument(AmxPartText("<pos gid=\"1\"/>" + line + line))));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], QStringLiteral("Invalid Element Type (10002 times)"));
    ASSERT_EQ(m_loader.Parts().size(), 1u);
    // Stray nodes are skipped without ending the line, so the point that follows them is still
    // read.
    EXPECT_EQ(m_loader.Parts()[0].m_Lines[1].m_Points.size(), 2u);
}

TEST_F(AmxLoaderTest, MirrorAxisOfTwoSewLinesBecomesOneMarkedLine)
{
    ASSERT_TRUE(Load(::Tandrel::Test::kAmxMirrorAxis));
    ASSERT_EQ(m_loader.Parts().size(), 1u);
    const std::vector<AmxLine>& lines = m_loader.Parts()[0].m_SewLines;
    ASSERT_EQ(lines.size(), 6u);
    // Exactly one line may carry the mark, so the loop also checks that the other five do not.
    for (size_t index = 0; index < lines.size(); ++index)
        EXPECT_EQ(lines[index].m_MirrorAxis, index == 4) << index;
    // The merged line takes the higher line's ids; after the clean-up its
    // end point, the joint with the next line, is gone.
    EXPECT_EQ(lines[4].m_GID, 13);
    ExpectPoints(lines[4], {{0, 0, 0}}, "axis");
    EXPECT_EQ(lines[5].m_GID, 14);
}

TEST(AmxMirrorAxisTest, ChainRules)
{
    const auto line = [](float x0, float y0, float x1, float y1) {
        AmxLine l;
        l.m_Kind = kAmxSewLine;
        l.m_Points = {{x0, y0, 1}, {x1, y1, 0}};
        return l;
    };
    // The axis in the cases below runs from 0, 0 to 0, 30, so a line belongs to it when it lies on
    // x 0 and links up with one of these ends.
    const AmxPoint p1{0, 0, 0};
    const AmxPoint p2{0, 30, 0};
    {
        // One line that is the axis: marked, nothing inserted or removed.
        AmxPart part;
        part.m_SewLines = {line(5, 5, 9, 9), line(0, 0, 0, 30)};
        AmxLoader::ResolveMirrorAxis(part, p1, p2);
        ASSERT_EQ(part.m_SewLines.size(), 2u);
        EXPECT_FALSE(part.m_SewLines[0].m_MirrorAxis);
        EXPECT_TRUE(part.m_SewLines[1].m_MirrorAxis);
    }
    {
        // Collinear lines of opposite direction meeting at q do not chain.
        AmxPart part;
        // The first line starts at the axis end 0, 0 and is marked although it stops at y 10: a
        // chain need not reach the other end. The second also ends at y 10 but runs downwards, so
        // it is left alone.
        part.m_SewLines = {line(0, 0, 0, 10), line(0, 20, 0, 10)};
        AmxLoader::ResolveMirrorAxis(part, p1, p2);
        ASSERT_EQ(part.m_SewLines.size(), 2u);
        EXPECT_TRUE(part.m_SewLines[0].m_MirrorAxis);
        EXPECT_FALSE(part.m_SewLines[1].m_MirrorAxis);
    }
    {
        // Nothing touches the axis end points: no change.
        AmxPart part;
        part.m_SewLines = {line(5, 5, 9, 9)};
        AmxLoader::ResolveMirrorAxis(part, p1, p2);
        EXPECT_FALSE(part.m_SewLines[0].m_MirrorAxis);
    }
    {
        // A chain found out of list order, within the tolerance: one line
        // from the lowest line's first point to the highest's second.
        AmxPart part;
        // Along the axis the order is entry 2, entry 3, entry 0, and 10.000001 against 10 tests
        // the tolerance. The merged line takes its points by list position, not by place on the
        // axis: entry 0 starts at y 20 and entry 3 ends at y 20, hence both values of 20 below. It
        // takes the place of entry 0, and the unrelated line moves up to index 1.
        part.m_SewLines = {line(0, 20, 0, 30), line(7, 7, 8, 8), line(0, 0, 0, 10.000001f), line(0, 10, 0, 20)};
        AmxLoader::ResolveMirrorAxis(part, p1, p2);
        ASSERT_EQ(part.m_SewLines.size(), 2u);
        EXPECT_TRUE(part.m_SewLines[0].m_MirrorAxis);
        EXPECT_FLOAT_EQ(part.m_SewLines[0].m_Points[0].m_Y, 20.0f);
        EXPECT_FLOAT_EQ(part.m_SewLines[0].m_Points[1].m_Y, 20.0f);
        EXPECT_FALSE(part.m_SewLines[1].m_MirrorAxis);
    }
}

TEST(AmxMirrorAxisTest, AHundredThousandPiecesOfOneAxisMergeWithoutRecursion)
{
    constexpr int kPieces = 100000;
    AmxPart part;
    // The pieces are listed from the far end of the axis back to its start, so the chain runs
    // against the list order. A search that recursed once per joint would go 100000 calls deep
    // here.
    for (int piece = kPieces - 1; piece >= 0; --piece) {
        AmxLine l;
        l.m_Kind = kAmxSewLine;
        l.m_GID = piece + 1;
        // Whole numbers of this size are exact in a float, so neighbouring pieces meet at equal
        // coordinates and the result does not hang on the tolerance.
        l.m_Points = {{0, static_cast<float>(piece), 1}, {0, static_cast<float>(piece + 1), 0}};
        part.m_SewLines.push_back(l);
    }
    AmxLoader::ResolveMirrorAxis(part, AmxPoint{0, 0, 0}, AmxPoint{0, kPieces, 0});
    ASSERT_EQ(part.m_SewLines.size(), 1u);
    EXPECT_TRUE(part.m_SewLines[0].m_MirrorAxis);
    // From the first point of the line listed first to the second point of
    // the line listed last (which carries the ids).
    EXPECT_EQ(part.m_SewLines[0].m_GID, 1);
    EXPECT_FLOAT_EQ(part.m_SewLines[0].m_Points[0].m_Y, static_cast<float>(kPieces - 1));
    EXPECT_FLOAT_EQ(part.m_SewLines[0].m_Points[1].m_Y, 1.0f);
}

TEST(AmxCleanUpTest, InternalGroupsAndSewLines)
{
    const auto groupOf = [](std::vector<std::vector<AmxPoint>> lines) {
        AmxInternalGroup group;
        for (auto& points : lines) {
            AmxLine l;
            l.m_Kind = kAmxInternalLine;
            l.m_Points = std::move(points);
            group.m_Lines.push_back(l);
        }
        return std::vector<AmxInternalGroup>{group};
    };
    // Points that share a place but differ in type stand for the same corner seen as a line's end
    // (type 0) and as a line's start (type 1): c with cStart, and aEnd with a.
    const AmxPoint a{0, 0, 1}, b{10, 0, 1}, c{10, 10, 0}, cStart{10, 10, 1}, d{0, 10, 1}, aEnd{0, 0, 0},
        e{5, 20, 0};

    // The last line ends where the first one starts, so the group is closed and both lines lose
    // their end point: c is repeated by cStart, and aEnd by a. The types left over all become 0.
    std::vector<AmxInternalGroup> closed = groupOf({{a, b, c}, {cStart, d, aEnd}});
    AmxLoader::CleanInternalGroups(closed);
    EXPECT_TRUE(closed[0].m_Closed);
    ExpectPoints(closed[0].m_Lines[0], {{0, 0, 0}, {10, 0, 0}}, "closed A");
    ExpectPoints(closed[0].m_Lines[1], {{10, 10, 0}, {0, 10, 0}}, "closed B");

    // This differs from the closed group only in its last point, e instead of aEnd, both of type
    // 0. So the position decides whether a group is closed. As a free end that no other line
    // repeats, e must stay, while c still goes.
    std::vector<AmxInternalGroup> open = groupOf({{a, b, c}, {cStart, d, e}});
    AmxLoader::CleanInternalGroups(open);
    EXPECT_FALSE(open[0].m_Closed);
    ExpectPoints(open[0].m_Lines[0], {{0, 0, 0}, {10, 0, 0}}, "open A");
    ExpectPoints(open[0].m_Lines[1], {{10, 10, 0}, {0, 10, 0}, {5, 20, 0}}, "open B");

    // An empty last line cannot close the group; nothing is read out of it.
    std::vector<AmxInternalGroup> empty = groupOf({{a, b}, {}});
    AmxLoader::CleanInternalGroups(empty);
    EXPECT_FALSE(empty[0].m_Closed);

    // A sew line whose points are all of type 0 ends empty.
    std::vector<AmxLine> sew(1);
    sew[0].m_Kind = kAmxSewLine;
    sew[0].m_Points = {{1, 1, 0}, {2, 2, 0}};
    AmxLoader::CleanLines(sew);
    EXPECT_TRUE(sew[0].m_Points.empty());
}

TEST_F(AmxLoaderTest, ArrangementVisibilityRules)
{
    // A mirror gid of 0 describes a position without a mirror.
    const auto positions = [](int gid, int mirrorGid) {
        return AmxPartText("<pos gid=\"" + std::to_string(gid) + "\" mirrorGid=\"" + std::to_string(mirrorGid) + "\"/>");
    };
    // In the second case the position has gid 7 and no mirror. No position has mirror gid 8, so
    // the record's normal gid 7 finds it instead; the position is marked mirror visible and takes
    // over 8 as its mirror gid. In the fourth case there is no normal record to go by, so nothing
    // is found.
    const struct {
        const char* name;
        std::string body;
        // The value is compared by exact spelling: "true" marks a position as visible, "True" does
        // not.
        bool normal;
        bool mirror;
        int32_t mirrorGid;
    } cases[] = {
        {"a visible mirror record names a position's mirror gid",
         positions(7, 8) + "<arrangement><g><mirrorPos gid=\"8\" visible=\"true\"/></g></arrangement>", false, true,
         8},
        {"a mirror record without a mirror position takes its normal record's position",
         positions(7, 0) +
             "<arrangement><g><normalPos gid=\"7\" visible=\"false\"/><mirrorPos gid=\"8\" visible=\"true\"/></g>"
             "</arrangement>",
         false, true, 8},
        {"a record that is not visible marks nothing",
         positions(7, 0) + "<arrangement><g><normalPos gid=\"7\" visible=\"True\"/></g></arrangement>", false, false,
         0},
        {"a mirror record without a normal one and no position of gid 0",
         positions(7, 0) + "<arrangement><g><mirrorPos gid=\"8\" visible=\"true\"/></g></arrangement>", false, false,
         0},
        {"the arrangement may come before the part",
         "<arrangement><g><normalPos gid=\"7\" visible=\"true\"/></g></arrangement>" + positions(7, 0), true, false,
         0},
    };
    // The last case puts the arrangement ahead of the part it names, so visibility can be settled
    // only once both have been read.
    for (const auto& c : cases) {
        AmxLoader loader;
        ASSERT_TRUE(loader.Load(WriteFile(QStringLiteral("arrangement%1.amx").arg(m_count++), AmxDocument(c.body))))
            << c.name;
        ASSERT_EQ(loader.Parts().size(), 1u) << c.name;
        const AmxPosition& position = loader.Parts()[0].m_Positions[0];
        EXPECT_EQ(position.m_NormalVisible, c.normal) << c.name;
        EXPECT_EQ(position.m_MirrorVisible, c.mirror) << c.name;
        EXPECT_EQ(position.m_MirrorGID, c.mirrorGid) << c.name;
    }
}

TEST_F(AmxLoaderTest, TextureAndImageFilesMustBePicturesInsideTheFilesFolder)
{
    const QString inside = WritePicture(QStringLiteral("sub/inner.png"));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(elsewhere.filePath(QStringLiteral("outside.png")), "PNG"));
    QFile::link(elsewhere.filePath(QStringLiteral("outside.png")), m_folder.filePath(QStringLiteral("link.png")));
    WriteFile(QStringLiteral("text.png"), "not a picture at all");
    // Both temporary folders are made side by side in the system's folder for temporary files, so
    // one step up and down again leads from one into the other. The path does name an existing
    // picture; only its place rules it out.
    const QString relativeOutside =
        QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/outside.png");

    // An empty expected path means the name was refused. A name counts only if it resolves to a
    // picture inside the folder of the AMX file, so "./sub/../sub/inner.png" gives the same path
    // as "sub/inner.png", while a link inside the folder is judged by its target.
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("sub/inner.png"), inside},
        {QStringLiteral("./sub/../sub/inner.png"), inside},
        {QStringLiteral("missing.png"), QString()},
        {QStringLiteral("text.png"), QString()},
        {QStringLiteral("link.png"), QString()},
        {relativeOutside, QString()},
        {elsewhere.filePath(QStringLiteral("outside.png")), QString()},
        {QStringLiteral("../../../../../../../../etc/passwd"), QString()},
        {QStringLiteral("sub"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        AmxLoader loader;
        // The same name is tried in two ways: directly as a texture path, and as an image source
        // that the part's base image refers to by id 3. The source follows the part, so the id has
        // to be resolved after the part was read.
        const std::string body = AmxPartText("<pos gid=\"1\"/><baseimage imageid=\"3\"/>") +
                                 "<arrangement><g><texture path=\"" + c.name.toStdString() +
                                 "\"/><normalPos gid=\"1\"/></g></arrangement><imagesrc id=\"3\" filename=\"" +
                                 c.name.toStdString() + "\"/>";
        ASSERT_TRUE(loader.Load(WriteFile(QStringLiteral("paths%1.amx").arg(m_count++), AmxDocument(body))));
        ASSERT_EQ(loader.Arrangements().size(), 1u);
        // A refused name empties the path but leaves the texture object in place, so users must
        // test the path and not the pointer.
        ASSERT_NE(loader.Arrangements()[0].m_Texture, nullptr);
        EXPECT_EQ(loader.Arrangements()[0].m_Texture->m_Path, c.expected) << c.name.toStdString();
        EXPECT_EQ(loader.Parts()[0].m_BaseImages[0].m_Texture.m_Path, c.expected) << c.name.toStdString();
    }
    EXPECT_TRUE(Messages().isEmpty());
}

// Every truncation, random bit flips, and every line dropped or doubled:
// the reader returns, whatever it makes of the damage.
TEST_F(AmxLoaderTest, DamagedFilesNeverCrashOrHang)
{
    std::vector<QByteArray> damaged;
    for (std::string_view fixture : {::Tandrel::Test::kAmxBasic, ::Tandrel::Test::kAmxMirrorAxis, ::Tandrel::Test::kAmxPieces}) {
        const QByteArray whole(fixture.data(), static_cast<qsizetype>(fixture.size()));
        // Starts at length 0, so the empty file is covered, and stops one byte short of the whole
        // text.
        for (qsizetype length = 0; length < whole.size(); ++length)
            damaged.push_back(whole.left(length));
        // The fixed seed repeats the same random sequence in each run, so a failure can be
        // reproduced. The trials go through 1, 2, 3 and 4 flips in turn.
        std::mt19937 random(43);
        for (int trial = 0; trial < 300; ++trial)
            damaged.push_back(::Tandrel::Test::FlipRandomBits(whole, 1 + trial % 4, random));
        const QList<QByteArray> lines = whole.split('\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            QList<QByteArray> dropped = lines;
            dropped.removeAt(line);
            damaged.push_back(dropped.join('\n'));
            QList<QByteArray> doubled = lines;
            doubled.insert(line, lines[line]);
            damaged.push_back(doubled.join('\n'));
        }
    }
    size_t read = 0;
    // The reference is not const because QBuffer takes a pointer to a byte array it may change.
    // The array must outlive the buffer, which uses it without a copy.
    for (QByteArray& bytes : damaged) {
        AmxLoader loader;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        if (loader.Parse(buffer))
            ++read;
        // Parse takes a device that is already open and leaves it closed, whether the document was
        // read or refused.
        EXPECT_FALSE(buffer.isOpen());
    }
    // Some damage still parses (dropped comment lines, flips in values).
    EXPECT_GT(read, 0u);
    // The two bounds keep the test meaningful: if nothing parsed, the code behind the parser would
    // not be reached, and the refused texts, such as the empty one, must not count as read.
    EXPECT_LT(read, damaged.size());
}

}  // namespace
}  // namespace Tandrel
