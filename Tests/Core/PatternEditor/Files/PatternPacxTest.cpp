/*
 * Writes a list of two pattern pieces to PACX XML in memory, parses the XML back and checks the
 * elements and attributes found. WriteList puts a root element around the list's own output, and
 * Parse relies on that nesting to tell pieces from their children. The GID counter is global
 * state, so the test sets it before the first write. The list is written twice, because the first
 * write changes the piece that had no GID.
 */
#include "Ingredient/PatternList.h"
#include "Common/PacxGid.h"
#include "PatternEditor/Model/Pattern.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

using namespace Tandrel;

namespace {

const std::vector<vec2> kPacxSquare = {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)};

// The list writes through an open writer, so the document and a root element are added around it.
// That puts the Pattern elements at depth 2, where Parse looks for them.
QByteArray WriteList(const PatternList& list, std::vector<uint32_t>& gids)
{
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Garment"));
    list.WritePacx(writer, gids);
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

// The names of the children of every "Pattern" element, and the attributes
// of each "Instance".
struct PacxWritten {
    std::vector<std::vector<QString>> children;
    std::vector<QXmlStreamAttributes> instances;
};

PacxWritten Parse(const QByteArray& xml)
{
    PacxWritten out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2 && reader.name() == QStringLiteral("Pattern"))
                out.children.emplace_back();
            // Garment is depth 1 and Pattern depth 2, so depth 3 holds a piece's direct children;
            // anything deeper is counted but not recorded.
            if (depth == 3 && !out.children.empty()) {
                out.children.back().push_back(reader.name().toString());
                if (reader.name() == QStringLiteral("Instance"))
                    out.instances.push_back(reader.attributes());
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // ASSERT_FALSE does not compile in a function that returns a value, so a parse error is
    // recorded and the caller still gets what was read.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

}  // namespace

TEST(PatternPacx, WritesOnePatternElementPerPieceWithItsInstanceAndShapes)
{
    // With the counter at 40 the piece without a GID must be given 41, while the one set to 7
    // below keeps its number.
    SetLastPacxGid(40);
    PatternList list(true);
    list.push_back(new Pattern(kPacxSquare));
    list.push_back(new Pattern(kPacxSquare));
    list[0]->SetName(QStringLiteral("Front"));
    list[1]->SetGID(7);
    auto* hole = new Shape2D({vec2(20, 20), vec2(40, 20), vec2(40, 40)}, list[1], true, true);
    list[1]->AddChild(hole);
    list[1]->GetInternalShapes().push_back(hole);
    list[1]->GetAllInternalShapes().SetOwnsElements(true);
    list[1]->GetAllInternalShapes().push_back(hole);
    // A quarter turn, moved: the rows of the 2x2 part and the translation.
    mat3 turn = mat3::Translation2D(12.5f, -3.0f);
    // turn[1] and turn[3] differ in sign, so a transposed write would show: R1 must be turn[3] =
    // -1 and R2 must be turn[1] = 1.
    turn[0] = 0.0f;
    turn[1] = 1.0f;
    turn[3] = -1.0f;
    turn[4] = 0.0f;
    list[0]->SetLocalMatrix(turn);

    // Numbers keep their decimal point under a comma locale.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    std::vector<uint32_t> gids;
    const PacxWritten written = Parse(WriteList(list, gids));
    // A null result means the German locale is not installed and nothing was changed, so there is
    // nothing to set back.
    if (previous != nullptr)
        std::setlocale(LC_NUMERIC, "C");

    ASSERT_EQ(written.children.size(), 2u);
    const std::vector<QString> plain = {QStringLiteral("Instance"), QStringLiteral("BoundaryShape")};
    EXPECT_EQ(written.children[0], plain);
    std::vector<QString> withHole = plain;
    withHole.push_back(QStringLiteral("InternalShape"));
    EXPECT_EQ(written.children[1], withHole);

    ASSERT_EQ(written.instances.size(), 2u);
    const QXmlStreamAttributes& first = written.instances[0];
    EXPECT_EQ(first.value(QStringLiteral("GID")).toString(), QStringLiteral("41"));
    EXPECT_EQ(first.value(QStringLiteral("PatternName")).toString(), QStringLiteral("Front"));
    EXPECT_EQ(first.value(QStringLiteral("R0")).toString(), QStringLiteral("0"));
    EXPECT_EQ(first.value(QStringLiteral("R1")).toString(), QStringLiteral("-1"));
    EXPECT_EQ(first.value(QStringLiteral("R2")).toString(), QStringLiteral("1"));
    EXPECT_EQ(first.value(QStringLiteral("R3")).toString(), QStringLiteral("0"));
    EXPECT_EQ(first.value(QStringLiteral("X")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(first.value(QStringLiteral("Y")).toString(), QStringLiteral("-3"));
    EXPECT_EQ(written.instances[1].value(QStringLiteral("GID")).toString(), QStringLiteral("7"));

    // Both piece GIDs are reported; a piece that had none keeps the new one.
    EXPECT_NE(std::find(gids.begin(), gids.end(), 41u), gids.end());
    EXPECT_NE(std::find(gids.begin(), gids.end(), 7u), gids.end());
    EXPECT_EQ(list[0]->GetGID(), 41u);
    // Had the first write not stored 41 in the piece, this one would have to hand out a new
    // number.
    std::vector<uint32_t> again;
    const PacxWritten second = Parse(WriteList(list, again));
    ASSERT_EQ(second.instances.size(), 2u);
    EXPECT_EQ(second.instances[0].value(QStringLiteral("GID")).toString(), QStringLiteral("41"));
}
