// DXF files written by an independent writer (ezdxf, tools/make_dxf_fixtures.py),
// and our own output read back by it.
#include "Common/Dxf/DxfImporter.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/BitFlips.h"
#include "Support/EditorGarment.h"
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
    QString Write(const QString& name, std::string_view bytes)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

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
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// Runs an ezdxf script on a file; its output lines, or a failure.
::testing::AssertionResult RunEzdxf(const QString& python, const char* script, const QString& path,
                                    QStringList& lines)
{
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0)
        return ::testing::AssertionFailure() << reader.readAllStandardError().toStdString();
    lines = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    return ::testing::AssertionSuccess();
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
    const bool exported = editor.ExportDXF(out, false, false);
    const std::size_t patternCount = editor.GetPatterns().size();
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
    QStringList lines;
    ASSERT_TRUE(RunEzdxf(python, script, out, lines));
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], "errors 0");
    // Five outline vertices: three corners, the curve point the file
    // marked on the fourth, and the first corner again that closes it; two
    // notches with angles in [0, 360).
    EXPECT_EQ(lines[1], "Front 5 1 2 True 1");
    EXPECT_EQ(lines[2], "Back 5 1 2 True 1");
    EXPECT_EQ(lines[3], "Sleeve 5 1 2 True 1");
    EXPECT_EQ(lines[4], "inserts Front Back Sleeve");
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The outline of each piece in the editor's plane, and its name.
std::vector<std::pair<QString, std::vector<vec2>>> PlacedOutlines(const PatternEditor& editor)
{
    std::vector<std::pair<QString, std::vector<vec2>>> outlines;
    for (const Pattern* pattern : editor.GetPatterns()) {
        mat3 world;
        pattern->GetWorldMatrix(world);
        std::vector<vec2> points;
        for (const Point* point : pattern->GetPoints())
            points.push_back(world.TransformPoint2D(point->m_Position));
        outlines.emplace_back(pattern->GetName(), points);
    }
    return outlines;
}

// A garment of ours: two pieces of one name away from the origin, one with
// a closed internal shape, both with no grain line but their own; exported,
// read by ezdxf and by our import, and exported again.
TEST_F(DxfWrittenElsewhereTest, OurExportRoundTripsThroughEzdxfAndOurImport)
{
    const QString python = DxfWrittenElsewherePython();
    Tandrel::Test::EditorImportScope<> garment;
    garment.AddSquares(2);
    PatternList& pieces = garment.editor.GetPatterns();
    ASSERT_EQ(pieces.size(), 2u);
    for (Pattern* piece : pieces) {
        piece->SetName(QStringLiteral("Front"));
        piece->UpdateBoundingRectangle(true);
    }
    Pattern& first = *pieces[0];
    auto* pocket = new Shape2D(Tandrel::Test::Square(20, 20, 40), std::vector<int32_t>(4, 0), &first, true, false);
    first.AddChild(pocket);
    first.GetInternalShapes().push_back(pocket);
    first.GetAllInternalShapes().assign(first.GetInternalShapes().begin(), first.GetInternalShapes().end());
    first.GetAllInternalShapes().SetOwnsElements(true);
    ASSERT_TRUE(first.Validate(false));
    std::vector<std::pair<vec3, vec3>> grains;
    for (const Pattern* piece : pieces) {
        ASSERT_GT(piece->GetGrainLine().GetLength(), 0.0f);
        grains.emplace_back(piece->GetGrainLine().m_Start, piece->GetGrainLine().m_End);
    }

    const QString path = m_folder.filePath(QStringLiteral("garment.dxf"));
    const QString again = m_folder.filePath(QStringLiteral("again.dxf"));
    ASSERT_TRUE(garment.editor.ExportDXF(path, false, false));
    ASSERT_TRUE(garment.editor.ExportDXF(again, false, false));
    const QByteArray written = ReadWhole(path);
    EXPECT_EQ(ReadWhole(again), written);

    // Our import, replacing the garment: the names as written, each piece
    // where it was, the internal shape closed with its four corners, the
    // grain lines kept.
    const auto before = PlacedOutlines(garment.editor);
    PatternEditor& back = garment.editor;
    ASSERT_TRUE(back.LoadPatterns(nullptr, 223, false, path, 1.0f, 0.0f, true, PatternEditor::kSourceDxf, false, false));
    const auto after = PlacedOutlines(back);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, QStringLiteral("Front"));
    EXPECT_EQ(after[1].first, QStringLiteral("Front_Add0"));
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].second.size(), before[i].second.size()) << i;
        for (std::size_t k = 0; k < after[i].second.size(); ++k) {
            EXPECT_NEAR(after[i].second[k].x, before[i].second[k].x, 1e-3f) << i << " " << k;
            EXPECT_NEAR(after[i].second[k].y, before[i].second[k].y, 1e-3f) << i << " " << k;
        }
        const Pattern* piece = back.GetPatterns()[i];
        std::vector<vec2> grain;
        for (const DummyShape2D* dummy : piece->GetDummyShapes()) {
            if (dummy->GetSourceLayer() != DummyShape2D::kGrainLineLayer)
                continue;
            mat3 world;
            dummy->GetWorldMatrix(world);
            for (const Point* point : dummy->GetPoints())
                grain.push_back(world.TransformPoint2D(point->m_Position));
        }
        ASSERT_EQ(grain.size(), 2u) << i;
        EXPECT_NEAR(grain[0].x, grains[i].first.x, 1e-3f);
        EXPECT_NEAR(grain[0].y, grains[i].first.y, 1e-3f);
        EXPECT_NEAR(grain[1].x, grains[i].second.x, 1e-3f);
        EXPECT_NEAR(grain[1].y, grains[i].second.y, 1e-3f);
    }
    ASSERT_EQ(back.GetPatterns()[0]->GetInternalShapes().size(), 1u);
    const Shape2D* shape = back.GetPatterns()[0]->GetInternalShapes().front();
    EXPECT_TRUE(shape->GetLines().IsClosed());
    EXPECT_EQ(shape->GetPoints().size(), 4u);
    // What came back goes out as the same bytes.
    const QString third = m_folder.filePath(QStringLiteral("third.dxf"));
    ASSERT_TRUE(back.ExportDXF(third, false, false));
    EXPECT_EQ(ReadWhole(third), written);

    if (python.isEmpty())
        GTEST_SKIP() << "python3 with the ezdxf module (package python3-ezdxf) is not installed";
    // ezdxf: a clean audit; the layer table holds exactly the layers the
    // entities use; every closed polyline repeats its first vertex; each
    // block has its grain line; the outlines lie where the pieces do.
    const char* const script =
        "import sys\n"
        "import ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "print('errors', len(doc.audit().errors))\n"
        "print('table', ' '.join(sorted((l.dxf.name for l in doc.layers if l.dxf.name.isdigit()), key=int)))\n"
        "used = {e.dxf.layer for e in doc.modelspace()}\n"
        "blocks = [b for b in doc.blocks if not b.name.startswith('*') and not b.name.startswith('$')]\n"
        "for b in blocks:\n"
        "    used.add(b.block.dxf.layer)\n"
        "    for e in b:\n"
        "        used.add(e.dxf.layer)\n"
        "        if e.dxftype() == 'POLYLINE':\n"
        "            used.update(v.dxf.layer for v in e.vertices)\n"
        "print('used', ' '.join(sorted(used, key=int)))\n"
        "for b in blocks:\n"
        "    closed = [e for e in b if e.dxftype() == 'POLYLINE' and e.is_closed]\n"
        "    repeated = all(tuple(p.vertices[0].dxf.location) == tuple(p.vertices[-1].dxf.location) for p in closed)\n"
        "    xs = [v.dxf.location[0] for v in closed[0].vertices]\n"
        "    print(b.name, len(closed), repeated, sum(1 for e in b if e.dxftype() == 'LINE' and e.dxf.layer == '7'),\n"
        "          '%.3f %.3f' % (min(xs), max(xs)))\n"
        "print('inserts', ' '.join(e.dxf.name for e in doc.modelspace() if e.dxftype() == 'INSERT'))\n";
    QStringList lines;
    ASSERT_TRUE(RunEzdxf(python, script, path, lines));
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], "errors 0");
    EXPECT_EQ(lines[1], "table 0 1 2 7 8");
    EXPECT_EQ(lines[2], "used 0 1 2 7 8");
    EXPECT_EQ(lines[3], "Front 2 True 1 0.000 100.000");
    EXPECT_EQ(lines[4], "Front_Add0 1 True 1 200.000 300.000");
    EXPECT_EQ(lines[5], "inserts Front Front_Add0");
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
    std::mt19937 random(7);
    const QByteArray whole(fixture.data(), static_cast<qsizetype>(fixture.size()));
    for (int round = 0; round < 150; ++round) {
        const QByteArray damaged = ::Tandrel::Test::FlipRandomBits(whole, 1 + round % 6, random);
        check(std::string_view(damaged.constData(), static_cast<std::size_t>(damaged.size())));
    }
}

}  // namespace
}  // namespace Tandrel
