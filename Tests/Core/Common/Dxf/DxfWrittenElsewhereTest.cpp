// DXF files written by an independent writer (ezdxf, tools/make_dxf_fixtures.py),
// and our own output read back by it.
#include "Common/Dxf/DxfImporter.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/BitFlips.h"
#include "Support/EzdxfFixtures.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

class DxfWrittenElsewhereTest : public ::testing::Test {
protected:
    // Opening with WriteOnly truncates, so a reused name never shows the tail of a longer earlier
    // file. The QFile closes on return, which flushes the bytes before a reader opens the path.
    // The checks are EXPECT because a gtest ASSERT cannot leave a function that returns a value.
    QString Write(const QString& name, std::string_view bytes)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The size goes along explicitly, since damaged bytes may hold zeros that would end a
        // plain C string.
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // BuildPieces works on what Load has taken in, so the order is fixed. The importer itself is
    // handed back because the tests go on to question it.
    std::unique_ptr<DxfImporter> Import(const QString& path)
    {
        auto importer = std::make_unique<DxfImporter>(1.0f, true);
        EXPECT_TRUE(importer->Load(path.toLocal8Bit().constData()));
        importer->BuildPieces();
        return importer;
    }

    QTemporaryDir m_folder;
    ::Tandrel::Test::RecordingMessageSink m_sink;
};

// The same drawing ends its lines with LF, CRLF and a lone CR, and one set of expectations covers
// all three. A reader that splits at LF alone would see the CR copy as one long line.
TEST_F(DxfWrittenElsewhereTest, EzdxfBlocksReadAlikeWithEveryLineEnd)
{
    const std::pair<const char*, std::string_view> files[] = {{"lf.dxf", ::Tandrel::Test::kEzdxfAamaR12Dxf},
                                                              {"crlf.dxf", ::Tandrel::Test::kEzdxfAamaR12CrlfDxf},
                                                              {"cr.dxf", ::Tandrel::Test::kEzdxfAamaR12CrDxf}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const auto importer = Import(Write(QString::fromLatin1(name), bytes));
        const auto& pieces = importer->GetPieces();
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces[0].name, "Front");
        EXPECT_EQ(pieces[1].name, "Back");
        EXPECT_EQ(pieces[2].name, "Sleeve");
        EXPECT_EQ(importer->GetAuthorText(), "ezdxf fixture");
        EXPECT_FALSE(importer->IsWrittenByThisProgram());
        for (const DxfImportPiece& piece : pieces) {
            ASSERT_EQ(piece.cutLines.size(), 1u);  // the two parts joined
            EXPECT_TRUE(piece.cutLines[0].closed);
            EXPECT_EQ(piece.cutLines[0].points.size(), 6u);
            // vertexKinds runs parallel to points: six points, six kinds, with 2 at indexes 2 and
            // 3 and 0 elsewhere.
            EXPECT_EQ(piece.cutLines[0].vertexKinds, (std::vector<int32_t>{0, 0, 2, 2, 0, 0}));
            ASSERT_EQ(piece.sewLines.size(), 1u);
            EXPECT_EQ(piece.sewLines[0].points.size(), 4u);
            EXPECT_EQ(piece.notches.size(), 2u);
            EXPECT_EQ(piece.grainLines.size(), 1u);
            EXPECT_EQ(piece.internalLines.size(), 1u);
        }
        EXPECT_FLOAT_EQ(pieces[0].notches[1].angle, 270.0f);
    }
}

TEST_F(DxfWrittenElsewhereTest, EzdxfLightweightPolylineAndSpline)
{
    const auto importer = Import(Write(QStringLiteral("r2000.dxf"), ::Tandrel::Test::kEzdxfLwR2000Dxf));
    const auto& pieces = importer->GetPieces();
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(pieces[0].otherPolylines.size(), 1u);
    EXPECT_EQ(pieces[0].otherPolylines[0].points.size(), 5u);
    EXPECT_EQ(pieces[0].otherPolylines[0].points[3], vec2(5, 15));
    ASSERT_EQ(pieces[1].otherPolylines.size(), 1u);
    EXPECT_EQ(pieces[1].otherPolylines[0].points.size(), 7u);  // the control points
}

// python3 with ezdxf, or empty.
QString DxfWrittenElsewherePython()
{
    // The fixed system path is tried before whatever PATH finds. Importing ezdxf is the probe
    // itself: an interpreter without the module exits with a nonzero code and the next candidate
    // gets its turn.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
        // waitForFinished is false if the program cannot start or takes over 60 seconds. The exit
        // status is checked first because the exit code means nothing after a crash.
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

TEST_F(DxfWrittenElsewhereTest, EzdxfReadsOurExport)
{
    const QString python = DxfWrittenElsewherePython();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with the ezdxf module (package python3-ezdxf) is not installed";

    PatternEditor editor;
    Library& library = Library::Instance();
    library.GetSceneRoot().AddChild(&editor);
    {
        DxfImporter importer(1.0f, true);
        ASSERT_TRUE(importer.Load(Write(QStringLiteral("in.dxf"), ::Tandrel::Test::kEzdxfAamaR12Dxf).toLocal8Bit().constData()));
        importer.BuildPieces();
        editor.GetPatterns().CreateFromDxf(&editor, importer, 0);
    }
    const QString out = m_folder.filePath(QStringLiteral("ours.dxf"));
    // The export result and the pattern count are kept and checked only after the clean-up: a
    // failing ASSERT returns at once and would leave this stack-allocated editor in the scene root
    // of the library singleton.
    const bool exported = editor.ExportDXF(out, false, false);
    const std::size_t patternCount = editor.GetPatterns().size();
    // The references are counted down to zero, then editor and library list let go of the pattern
    // before the delete. The container being walked is cleared only after the loop, as changing it
    // here would upset the iteration.
    for (Pattern* pattern : editor.GetPatterns()) {
        while (pattern->GetReferCount() > 0)
            pattern->MinusRefer();
        editor.RemoveChild(pattern);
        std::erase(library.GetPatterns(), pattern);
        delete pattern;
    }
    editor.GetPatterns().clear();
    library.GetSceneRoot().RemoveChild(&editor);
    ASSERT_EQ(patternCount, 3u);
    ASSERT_TRUE(exported);

    // Prints five lines for three pieces: the audit error count, one line per block and the names
    // of the inserts. A block line holds its name, the vertex count and layer of the first
    // polyline, the number of layer 4 points, whether their angles all lie in [0, 360), and the
    // number of layer 7 lines.
    const char* const script =
        "import sys\n"
        "import ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "auditor = doc.audit()\n"
        "print('errors', len(auditor.errors))\n"
        "blocks = [b for b in doc.blocks if not b.name.startswith('*') and not b.name.startswith('$')]\n"
        "for b in blocks:\n"
        "    polylines = [e for e in b if e.dxftype() == 'POLYLINE']\n"
        "    notches = [e.dxf.angle for e in b if e.dxftype() == 'POINT' and e.dxf.layer == '4']\n"
        "    print(b.name, len(polylines[0].vertices), polylines[0].dxf.layer, len(notches),\n"
        "          all(0 <= a < 360 for a in notches),\n"
        "          sum(1 for e in b if e.dxftype() == 'LINE' and e.dxf.layer == '7'))\n"
        "inserts = [e.dxf.name for e in doc.modelspace() if e.dxftype() == 'INSERT']\n"
        "print('inserts', ' '.join(inserts))\n";
    QProcess reader;
    // No shell stands between, so script and path need no quoting. With -c, the path arrives as
    // sys.argv[1].
    reader.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), out});
    ASSERT_TRUE(reader.waitForFinished(120000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], "errors 0");
    // Four outline vertices: three corners and the curve point the file
    // marked on the fourth; two notches with angles in [0, 360).
    EXPECT_EQ(lines[1], "Front 4 1 2 True 1");
    EXPECT_EQ(lines[2], "Back 4 1 2 True 1");
    EXPECT_EQ(lines[3], "Sleeve 4 1 2 True 1");
    EXPECT_EQ(lines[4], "inserts Front Back Sleeve");
}

}  // namespace
}  // namespace Tandrel

namespace Tandrel {
namespace {

// Cut and flipped copies of a file another writer made go through the whole
// import to piece records without harm; what is kept stays whole.
TEST_F(DxfWrittenElsewhereTest, DamagedCopiesImportWithoutHarm)
{
    const std::string_view fixture = ::Tandrel::Test::kEzdxfAamaR12Dxf;
    // A refused Load is a fine outcome. If it succeeds, every polyline must keep one vertex kind
    // per point, and choosing a boundary has to run through; its result is not looked at.
    const auto check = [&](std::string_view bytes) {
        const QString path = Write(QStringLiteral("damaged.dxf"), bytes);
        DxfImporter importer(1.0f, true);
        if (!importer.Load(path.toLocal8Bit().constData()))
            return;
        importer.BuildPieces();
        for (DxfImportPiece& piece : importer.GetPieces()) {
            for (const auto* list : {&piece.cutLines, &piece.sewLines, &piece.internalLines, &piece.otherPolylines})
                for (const DxfPolyline& polyline : *list)
                    ASSERT_EQ(polyline.vertexKinds.size(), polyline.points.size());
            DxfPolyline boundary;
            piece.ChooseBoundary(boundary, true);
        }
    };
    for (std::size_t length = 0; length < fixture.size(); length += 7)
        check(fixture.substr(0, length));
    // The fixed seed gives the same random sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    const QByteArray whole(fixture.data(), static_cast<qsizetype>(fixture.size()));
    for (int round = 0; round < 150; ++round) {
        // The requested flips cycle from 1 to 6: round 0 asks for 1, round 5 for 6 and round 6 for
        // 1 again.
        const QByteArray damaged = ::Tandrel::Test::FlipRandomBits(whole, 1 + round % 6, random);
        check(std::string_view(damaged.constData(), static_cast<std::size_t>(damaged.size())));
    }
}

}  // namespace
}  // namespace Tandrel
