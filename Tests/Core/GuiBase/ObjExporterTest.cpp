/*
 * Exports a small sewn cloth to real files in a temporary folder and judges the exporter by what
 * it finds there. The fixture builds two pieces, sews and links them, and makes one render shape
 * for each; a test then sets options, runs an export, and parses the result or compares it byte
 * for byte. Many expected counts rest on that geometry: 20 vertices apart, 15 once the five sewn
 * pairs are welded, and 16 triangles. Sequences and sampling use a recorded animation made from
 * the same pieces.
 */
#include "GuiBase/ObjExporter.h"

#include "Core/ClothControllerScenes.h"
#include "Core/PieceRenderShape.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// What an OBJ reader that knows nothing of the writer makes of a file.
struct ObjExportParsed {
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<vec2> uvs;
    // Corner k has its position number at 3k, its texture coordinate at 3k + 1 and its normal at
    // 3k + 2.
    std::vector<std::array<int, 9>> faces;  // position/uv/normal per corner, 1-based
    std::vector<std::string> mtllib;
    bool ok = true;
};

// Sorts lines by keyword including the space after it, so "v " does not also take the "vn " and
// "vt " lines; other keywords are passed over. Each corner of a face must have all three numbers:
// one such as "21//21", without a texture coordinate, clears ok, and ok never recovers. A file
// that cannot be opened gives no records and ok false.
ObjExportParsed ObjExportParse(const QString& path)
{
    ObjExportParsed parsed;
    QFile file(path);
    parsed.ok = file.open(QIODevice::ReadOnly);
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const std::string line = raw.toStdString();
        vec3 v;
        vec2 t;
        std::array<int, 9> f{};
        if (line.rfind("v ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "v %f %f %f", &v.x, &v.y, &v.z) == 3;
            parsed.positions.push_back(v);
        } else if (line.rfind("vn ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "vn %f %f %f", &v.x, &v.y, &v.z) == 3;
            parsed.normals.push_back(v);
        } else if (line.rfind("vt ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "vt %f %f", &t.x, &t.y) == 2;
            parsed.uvs.push_back(t);
        } else if (line.rfind("f ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "f %d/%d/%d %d/%d/%d %d/%d/%d", &f[0], &f[1], &f[2],
                                                 &f[3], &f[4], &f[5], &f[6], &f[7], &f[8]) == 9;
            parsed.faces.push_back(f);
        } else if (line.rfind("mtllib ", 0) == 0) {
            parsed.mtllib.push_back(line.substr(7));
        }
    }
    return parsed;
}

// Two 1 x 4 pieces of the document's cloth whose facing columns (five
// vertices each) are sewn, the second upright on the first's edge x = 10,
// each shown by a cloth render shape.
class ObjExporterTest : public ::testing::Test {
protected:
    // Each grid numbers its vertices two to a row, so the odd ones, 1 to 9, form the column x = 10
    // in the pattern. The order matters: the seam must exist before its vertices are linked, and
    // the linking is done before the render shapes are made.
    void SetUp() override
    {
        m_garment.AddGrid(1, 4, 10.0f, vec3());
        Pattern& upright = m_garment.AddGrid(1, 4, 10.0f, vec3());
        for (size_t v = 0; v < upright.m_Positions.size(); ++v) {
            const vec2 p = upright.m_Positions[v];
            // A pattern point at x = 10 goes to depth 0 and one at x = 0 to depth 10. Vertex 9, at
            // (10, 40) in the pattern, lands on (10, 40, 0), where the flat piece has its own
            // vertex 9. The 2D positions are not touched, so both pieces keep the same outline in
            // the pattern plane.
            upright.GetPositions3D()[v] = vec3(10.0f, p.y, 10.0f - p.x);
        }
        Pattern& flat = *m_garment.Patterns()[0];
        m_garment.AddSeam(flat, {1, 3, 5, 7, 9}, upright, {1, 3, 5, 7, 9}, true);
        ClothController& cloth = m_garment.Register();
        cloth.LinkSewnVertices(false);
        for (auto& pattern : m_garment.Patterns()) {
            Tandrel::Test::PieceRenderShape piece = Tandrel::Test::MakePieceRenderShape(*pattern, cloth);
            // The count before the insertion gives the names Piece 0 and Piece 1, which appear in
            // the file's group lines.
            piece.render->SetName(QStringLiteral("Piece %1").arg(m_shapes.size()));
            // Taken before the move; moving the unique_ptr leaves the object at its address, so
            // the raw pointer stays valid.
            m_renderShapes.push_back(piece.render.get());
            m_clothShapes.push_back(std::move(piece.shape));
            m_shapes.push_back(std::move(piece.render));
        }
    }
    void TearDown() override
    {
        // The ids are reset before the shapes go, so no piece is left with the id of a destroyed
        // shape.
        for (auto& pattern : m_garment.Patterns())
            pattern->SetMatShapeId(-1);
        m_shapes.clear();
        m_clothShapes.clear();
    }
    ClothController& Cloth() { return m_garment.Cloth(); }
    // Four recorded frames of the cloth 1/30 s apart, each 100 further
    // along z.
    DeformableBodyAnimation FourFramesAlongZ(const QString& name)
    {
        // A frame is one run of positions over both pieces, the flat one at 0 to 9 and the upright
        // one at 10 to 19; tests that read a frame rely on that offset.
        std::vector<std::vector<vec3>> frames;
        std::vector<float> times;
        for (int k = 0; k < 4; ++k) {
            std::vector<vec3> frame;
            for (auto& pattern : m_garment.Patterns()) {
                for (const vec3& p : pattern->GetPositions3D())
                    frame.push_back(p + vec3(0.0f, 0.0f, 100.0f * static_cast<float>(k)));
            }
            frames.push_back(frame);
            times.push_back(static_cast<float>(k) / 30.0f);
        }
        return DeformableBodyAnimation(name, &Cloth(), frames, times,
                                       static_cast<int32_t>(Cloth().CountPatternVertices()));
    }
    QString PathOf(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_folder;
    Tandrel::Test::ClothSceneGarment m_garment;
    std::vector<std::unique_ptr<ClothShape>> m_clothShapes;
    std::vector<std::unique_ptr<MatShape>> m_shapes;
    std::vector<MatShape*> m_renderShapes;
};

}  // namespace

// Runs the same export apart and welded. Welding takes positions and normals from 20 down to 15
// while the texture coordinates stay at 20, so in a welded file a corner's texture number can
// differ from its position number.
TEST_F(ObjExporterTest, WeldWritesSewnParticlesOnceAndFacesMatchTheirLines)
{
    struct Case {
        bool weld;
        size_t positions;
    };
    for (const Case c : {Case{false, 20}, Case{true, 15}}) {
        SCOPED_TRACE(c.weld);
        ObjExportOptions options;
        options.weld = c.weld;
        ObjExporter exporter(&Cloth(), options);
        const QString path = PathOf(c.weld ? "welded.obj" : "apart.obj");
        // Given in reverse: the pieces still come out in the cloth's order.
        ASSERT_TRUE(exporter.Export(path, {m_renderShapes[1], m_renderShapes[0]}, nullptr, 0, 0));
        const ObjExportParsed parsed = ObjExportParse(path);
        ASSERT_TRUE(parsed.ok);
        EXPECT_EQ(parsed.mtllib, (std::vector<std::string>{c.weld ? "welded.mtl" : "apart.mtl"}));
        ASSERT_EQ(parsed.positions.size(), c.positions);
        EXPECT_EQ(parsed.normals.size(), c.positions);
        // Every particle has its texture coordinate, welded or not.
        EXPECT_EQ(parsed.uvs.size(), 20u);
        // Four cells of two triangles in each of two pieces: 4 * 2 * 2 = 16, and welding drops
        // none.
        EXPECT_EQ(parsed.faces.size(), 16u);
        for (const auto& face : parsed.faces) {
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(face[3 * k], face[3 * k + 2]);  // position and normal numbers agree
                EXPECT_GE(face[3 * k], 1);
                EXPECT_LE(face[3 * k], static_cast<int>(c.positions));
                EXPECT_GE(face[3 * k + 1], 1);
                EXPECT_LE(face[3 * k + 1], 20);
            }
        }
        // The upright piece's last triangle (6, 9, 8): its vertex 9 lies on
        // the flat piece's vertex 9 at (10, 40, 0), and its texture
        // coordinate counts the flat piece's 10 first.
        const auto& last = parsed.faces.back();
        const vec3 sewn = parsed.positions[static_cast<size_t>(last[3] - 1)];
        EXPECT_NEAR(sewn.x, 10.0f, 1e-4f);
        EXPECT_NEAR(sewn.y, 40.0f, 1e-4f);
        EXPECT_NEAR(sewn.z, 0.0f, 1e-4f);
        // The flat piece's ten coordinates, the zero-based vertex 9, and one more because OBJ
        // counts from 1, give 20.
        EXPECT_EQ(last[4], 10 + 9 + 1);
        // Apart, the upright piece has its own copy of this point under number 20.
        EXPECT_EQ(last[3] == 10, c.weld);  // welded onto the flat piece's tenth "v"
        EXPECT_TRUE(QFile::exists(PathOf(c.weld ? "welded.mtl" : "apart.mtl")));
    }
}

// Exchanging two axes is a reflection, which would turn the triangles inside out unless their
// corner order is reversed with it. The same shapes go out once plain and once with y and z
// exchanged, and the two files are compared entry by entry.
TEST_F(ObjExporterTest, MirroringAxesReverseTheCornersAndMatchingUvsFitTheUnitSquare)
{
    ObjExportOptions plain;
    ObjExportOptions swapped;
    swapped.axes.axis[1] = 2;
    swapped.axes.axis[2] = 1;
    swapped.matchingUvLayout = true;
    ASSERT_TRUE(ObjExporter(&Cloth(), plain).Export(PathOf("plain.obj"), m_renderShapes, nullptr, 0, 0));
    ASSERT_TRUE(ObjExporter(&Cloth(), swapped).Export(PathOf("swapped.obj"), m_renderShapes, nullptr, 0, 0));
    const ObjExportParsed a = ObjExportParse(PathOf("plain.obj"));
    const ObjExportParsed b = ObjExportParse(PathOf("swapped.obj"));
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t i = 0; i < a.faces.size(); ++i) {
        // The first and third corners change places and the second stays, which reverses the
        // winding: (1, 2, 4) becomes (4, 2, 1).
        EXPECT_EQ(b.faces[i][0], a.faces[i][6]);
        EXPECT_EQ(b.faces[i][6], a.faces[i][0]);
    }
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (size_t i = 0; i < a.positions.size(); ++i) {
        EXPECT_FLOAT_EQ(b.positions[i].y, a.positions[i].z);
        EXPECT_FLOAT_EQ(b.positions[i].z, a.positions[i].y);
    }
    // Both pieces lie in the box (0, 0)-(10, 40): g = 70, 15 in on each side.
    for (const vec2& uv : b.uvs) {
        // The longer side, 40, plus 15 at both ends gives the 70. The same divisor serves both
        // axes, which keeps the proportions: x runs from 15/70 to (15 + 10)/70, about 0.357, and y
        // up to (15 + 40)/70, about 0.786.
        EXPECT_GE(uv.x, 15.0f / 70.0f - 1e-5f);
        EXPECT_LE(uv.x, 25.0f / 70.0f + 1e-5f);
        EXPECT_GE(uv.y, 15.0f / 70.0f - 1e-5f);
        EXPECT_LE(uv.y, 55.0f / 70.0f + 1e-5f);
    }
}

// The corner rule must also hold for a shape the cloth does not own, and must depend on whether
// the axes mirror, not on whether they moved: an odd number of exchanges and negations reverses
// the corners, an even number keeps them.
TEST_F(ObjExporterTest, MirroringAxesReverseTheFacesOfOtherShapesToo)
{
    // A triangle prop beside the cloth, outside any controller.
    const std::vector<vec3> points = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0)};
    const std::vector<vec3> normals(points.size(), vec3(0, 0, 1));
    Shape shape;
    // Three components for each of three points, passed as the address of the first float; this
    // relies on vec3 being three floats without padding.
    shape.SetPositionSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()), &points.front().x)));
    shape.SetNormalSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(normals.size()), &normals.front().x)));
    const std::array<uint32_t, 3> corners = {0, 1, 2};
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    // The index array is passed without a length, so the count is set first.
    list.SetPositionIndexes(shape.GetPositionSource(), corners.data());
    list.ShareNormalIndexes(shape.GetNormalSource());
    Material paint;
    paint.SetName(QStringLiteral("Paint"));
    const std::vector<Material*> materials = {&paint};
    MatShape prop(false, false, shape, &materials);
    prop.SetName(QStringLiteral("Prop"));
    std::vector<MatShape*> shapes = m_renderShapes;
    shapes.push_back(&prop);

    // The prop's one face, corner by corner.
    const auto propFace = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Each group line decides anew whether the faces after it belong to the prop, so those of
        // the pieces are skipped. The first match is returned split into corners; no match gives
        // an empty list, which the size check in the loop below catches.
        bool inProp = false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("g "))
                inProp = line == "g Prop";
            else if (inProp && line.startsWith("f "))
                return QString::fromLatin1(line.mid(2)).split(QLatin1Char(' '));
        }
        return QStringList();
    };
    struct Case {
        const char* name;
        std::array<int, 3> axes;
        bool negateX;
        bool reversed;
    };
    // One exchange mirrors; an exchange plus one negated axis makes two reflections, which cancel
    // into a rotation, so the corners keep their order. The plain case must stay first, since it
    // supplies the reference for the others.
    const Case cases[] = {
        {"plain", {0, 1, 2}, false, false},
        {"y and z swapped", {0, 2, 1}, false, true},
        {"swapped and x negated", {0, 2, 1}, true, false},
    };
    QStringList plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjExportOptions options;
        for (size_t k = 0; k < 3; ++k)
            options.axes.axis[k] = c.axes[k];
        options.axes.negate[0] = c.negateX;
        const QString path = PathOf(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".obj");
        ASSERT_TRUE(ObjExporter(&Cloth(), options).Export(path, shapes, nullptr, 0, 0));
        const QStringList face = propFace(path);
        ASSERT_EQ(face.size(), 3);
        // Unwelded pieces write 20 positions and normals ahead of the prop.
        if (plain.isEmpty()) {
            // The prop has no texture coordinates, hence the empty middle field, and its numbers
            // run on from the pieces: 20 + 1 to 20 + 3.
            plain = face;
            EXPECT_EQ(face,
                      (QStringList{QStringLiteral("21//21"), QStringLiteral("22//22"), QStringLiteral("23//23")}));
        }
        const QStringList expected = c.reversed ? QStringList{plain[2], plain[1], plain[0]} : plain;
        EXPECT_EQ(face, expected);
    }
}

// Both ends of the range are inclusive: frames 1 to 3 of the four give three files, with none for
// frame 0 and none past the last.
TEST_F(ObjExporterTest, SequencesWriteOneFilePerFrameAndOneMaterialLibrary)
{
    DeformableBodyAnimation animation = FourFramesAlongZ(QStringLiteral("tmpAni"));
    // Copied by value, because the pieces' positions after the export are compared with it.
    const std::vector<vec3> before = m_garment.Patterns()[0]->GetPositions3D();
    ObjExportOptions options;
    ObjExporter exporter(&Cloth(), options);
    // Shapes given are ignored: a sequence holds the cloth only.
    ASSERT_TRUE(exporter.Export(PathOf("coat.obj"), {}, &animation, 1, 3));
    for (int j = 1; j <= 3; ++j) {
        // File numbers are one above the frame index and padded to seven digits: frame 1 goes to
        // coat_0000002.obj.
        const QString name = QStringLiteral("coat_%1.obj").arg(j + 1, 7, 10, QLatin1Char('0'));
        SCOPED_TRACE(name.toStdString());
        const ObjExportParsed parsed = ObjExportParse(m_folder.filePath(name));
        ASSERT_TRUE(parsed.ok);
        EXPECT_EQ(parsed.mtllib, (std::vector<std::string>{"coat.mtl"}));
        ASSERT_EQ(parsed.positions.size(), 20u);
        EXPECT_NEAR(parsed.positions[0].z, 100.0f * static_cast<float>(j), 1e-3f);
    }
    EXPECT_FALSE(QFile::exists(PathOf("coat_0000001.obj")));
    EXPECT_FALSE(QFile::exists(PathOf("coat_0000005.obj")));
    EXPECT_TRUE(QFile::exists(PathOf("coat.mtl")));
    EXPECT_FALSE(QFile::exists(PathOf("coat.obj")));
    // The pieces are back where they were.
    EXPECT_EQ(m_garment.Patterns()[0]->GetPositions3D(), before);

    // A first frame after the last writes the library alone.
    ASSERT_TRUE(exporter.Export(PathOf("none.obj"), {}, &animation, 3, 1));
    EXPECT_TRUE(QFile::exists(PathOf("none.mtl")));
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("none_*")}).size(), 0);
    // Seven digits are a minimum width: frame 9999999 becomes 10000000 with all eight digits kept.
    EXPECT_EQ(ObjExporter::SequenceFileName(QStringLiteral("/a/coat.obj"), 9999999),
              QStringLiteral("/a/coat_10000000.obj"));
}

// Asks for the span from 0 to 0.1 s at two rates, with both ends included: 0.1 * 30 + 1 = 4 frames
// and 0.1 * 60 + 1 = 7. At 60 every second sample falls midway between two recorded frames, so the
// positions also show that sampling blends linearly.
TEST_F(ObjExporterTest, SampledClothAnimationCatchesEveryFrameAtTheMotionRate)
{
    const uint32_t count = Cloth().CountPatternVertices();
    DeformableBodyAnimation recorded = FourFramesAlongZ(QStringLiteral("Cloth"));
    const std::vector<vec3> before = m_garment.Patterns()[1]->GetPositions3D();
    AnimationController& motion = Library::Instance().GetMotionController();
    // The rate belongs to the library's shared controller, so it is kept here and put back once
    // the cases are done.
    const int32_t savedRate = motion.GetFramesPerSecond();
    MainFrameBase frame;

    struct Case {
        int32_t rate;
        size_t frames;
    };
    for (const Case c : {Case{30, 4}, Case{60, 7}}) {
        SCOPED_TRACE(c.rate);
        motion.SetFramesPerSecond(c.rate);
        const std::unique_ptr<DeformableBodyAnimation> sampled =
            frame.SampleClothAnimation({&recorded}, 0.0f, 3.0f / 30.0f);
        ASSERT_NE(sampled, nullptr);
        EXPECT_EQ(sampled->GetName(), QStringLiteral("tmpAni"));
        EXPECT_TRUE(sampled->DrivesCloth());
        ASSERT_EQ(sampled->GetFrameTimes().size(), c.frames);
        ASSERT_EQ(sampled->GetVertexCount(), count);
        std::vector<vec3> positions(count);
        for (size_t k = 0; k < c.frames; ++k) {
            // The recording advances 100 in 1/30 s, which is 3000 a second. At rate 60, sample 1
            // has t = 1/60 and lies 50 further along z, so the vertex at depth 10 is expected at
            // 60.
            const float t = sampled->GetFrameTimes()[k];
            EXPECT_NEAR(t, static_cast<float>(k) / static_cast<float>(c.rate), 1e-5f);
            ASSERT_TRUE(sampled->ReadFrame(k, positions.data()));
            // The first vertex of the second piece, played at t.
            EXPECT_NEAR(positions[10].z, before[0].z + 3000.0f * t, 1e-2f) << k;
            EXPECT_NEAR(positions[10].x, before[0].x, 1e-4f);
        }
        // Sampling is no playback: the pieces stay where they were.
        EXPECT_EQ(m_garment.Patterns()[1]->GetPositions3D(), before);
    }
    motion.SetFramesPerSecond(savedRate);
    EXPECT_EQ(frame.SampleClothAnimation({}, 0.0f, 1.0f), nullptr);
}

// The archive takes its name from the .obj path and stands in place of both the mesh and the
// material library.
TEST_F(ObjExporterTest, ZipLeavesOnlyTheArchive)
{
    ObjExportOptions options;
    options.zip = true;
    ASSERT_TRUE(ObjExporter(&Cloth(), options).Export(PathOf("coat.obj"), m_renderShapes, nullptr, 0, 0));
    EXPECT_TRUE(QFile::exists(PathOf("coat.zip")));
    EXPECT_FALSE(QFile::exists(PathOf("coat.obj")));
    EXPECT_FALSE(QFile::exists(PathOf("coat.mtl")));
}

// Covers three refusals: no shapes and no animation, a target folder that does not exist, and a
// base mesh whose expected vertex count differs from the cloth's.
TEST_F(ObjExporterTest, FailuresAreReportedAndLeaveNothingBehind)
{
    Tandrel::Test::RecordingMessageSink sink;
    ObjExportOptions options;
    ObjExporter exporter(&Cloth(), options);
    EXPECT_FALSE(exporter.Export(PathOf("empty.obj"), {}, nullptr, 0, 0));
    EXPECT_FALSE(QFile::exists(PathOf("empty.obj")));
    EXPECT_FALSE(exporter.Export(PathOf("missing/folder/coat.obj"), m_renderShapes, nullptr, 0, 0));

    // A cache base mesh for a cloth of another vertex count.
    uint32_t written = 0;
    MatShape::ObjPatternMaps maps;
    std::vector<MatShape*> shapes;
    EXPECT_FALSE(exporter.ExportCacheBaseMesh(PathOf("coat.mc"), Cloth().GetVertexCount() + 1, written, maps, shapes));
    // One message for the three refused calls together, so not every refusal goes through the
    // sink.
    EXPECT_EQ(sink.Messages().size(), 1u);
    // The base mesh is named after the cache path with .obj in place of .mc, so this is the name
    // to look for.
    EXPECT_FALSE(QFile::exists(PathOf("coat.obj")));
}

TEST_F(ObjExporterTest, CacheBaseMeshNumbersTheClothAsTheFramesFollowIt)
{
    ObjExportOptions options;
    options.weld = true;
    ObjExporter exporter(&Cloth(), options);
    uint32_t written = 0;
    MatShape::ObjPatternMaps maps;
    std::vector<MatShape*> shapes;
    ASSERT_TRUE(exporter.ExportCacheBaseMesh(PathOf("coat.mc"), Cloth().GetVertexCount(), written, maps, shapes));
    EXPECT_EQ(shapes, m_renderShapes);
    EXPECT_EQ(written, 15u);
    EXPECT_EQ(ObjExportParse(PathOf("coat.obj")).positions.size(), 15u);
    EXPECT_TRUE(QFile::exists(PathOf("coat.mtl")));
    // The keys are a piece and its vertex. Vertex 9 of both pieces is a sewn pair and must have
    // one written number.
    EXPECT_EQ(maps.vertex.at({1, 9}), maps.vertex.at({0, 9}));
}

namespace {

// Gives empty bytes for a file that cannot be opened, so a caller comparing two files must also
// check that one is not empty, or two missing files would pass as equal.
QByteArray ObjExportBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The text as printf's "%f" and "%d" write it, digit for digit: halfway
// cases, negative zero, large and tiny values, in the plain and in the
// mirrored, welded, scaled form.
TEST_F(ObjExporterTest, TextIsWrittenDigitForDigit)
{
    // 0.0078125 and 0.0234375 lie exactly halfway at six decimals and go to the even digit, giving
    // 0.007812 and 0.023438. -4e-7 rounds to zero but keeps its sign, as -0.000000. 16777217 has
    // no float of its own and is stored as 16777216.
    const float tricky[10] = {0.0078125f, 0.0234375f, -0.0f,  -4e-7f,   123456.789f,
                              1.5e20f,    999999.9375f, 0.1f, -2.5e-6f, 16777217.0f};
    std::vector<vec3>& flat = m_garment.Patterns()[0]->GetPositions3D();
    // One table feeds x forwards and z backwards, so each value is used in both coordinates:
    // vertex 0 gets 0.0078125 in x and 16777216 in z. In the column x = 10 the sum can absorb a
    // small value: 10 - 4e-7 prints as 10.000000.
    for (size_t v = 0; v < flat.size(); ++v)
        flat[v] = flat[v] + vec3(tricky[v], 0.0f, tricky[9 - v]);
    const std::vector<vec3> points = {vec3(-0.0f, 0.0000005f, 3.0e9f), vec3(1.0f / 3.0f, -2.0f / 3.0f, 0.5f),
                                      vec3(-123.4567f, 0.0f, 1e-6f)};
    const std::vector<vec3> normals = {vec3(0, 0, 1), vec3(0.6f, 0.8f, 0), vec3(0, -1, 0)};
    Shape shape;
    shape.SetPositionSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()), &points.front().x)));
    shape.SetNormalSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(normals.size()), &normals.front().x)));
    const std::array<uint32_t, 3> corners = {0, 1, 2};
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape.GetPositionSource(), corners.data());
    list.ShareNormalIndexes(shape.GetNormalSource());
    Material paint;
    paint.SetName(QStringLiteral("Paint"));
    const std::vector<Material*> materials = {&paint};
    MatShape prop(false, false, shape, &materials);
    prop.SetName(QStringLiteral("Prop"));

    struct Case {
        const char* name;
        bool mirroredWeldedHalf;
        // The whole file, compared byte for byte, so the space after an empty usemtl and the -nan
        // of some normals count too. Those normals come from vertices at 1.5e20, whose square,
        // 2.25e40, is beyond the float range.
        const char* text;
    };
    // The texts fix the layout as well as the digits. Plain, each shape's vertices stand right
    // before its own faces; welded, the vertices of both shapes come first and the groups follow.
    // Only the flat piece is exported with the prop, so welding merges nothing and the prop starts
    // at 11 in both. The scale halves positions, 0.0078125 to 0.003906, but neither normals nor
    // texture coordinates.
    const Case cases[] = {
        {"plain", false,
             "# Tandrel Loom OBJ export\n"
             "mtllib plain.mtl\n"
             "v 0.007812 0.000000 16777216.000000\n"
             "v 10.023438 0.000000 -0.000002\n"
             "v 0.000000 10.000000 0.100000\n"
             "v 10.000000 10.000000 999999.937500\n"
             "v 123456.789062 20.000000 150000003006131601408.000000\n"
             "v 150000003006131601408.000000 20.000000 123456.789062\n"
             "v 999999.937500 30.000000 -0.000000\n"
             "v 10.100000 30.000000 0.000000\n"
             "v -0.000002 40.000000 0.023438\n"
             "v 16777226.000000 40.000000 0.007812\n"
             "vn 0.706279 0.707934 0.000001\n"
             "vn 0.998359 -0.057260 0.000001\n"
             "vn 0.000000 -nan 0.000000\n"
             "vn 0.000000 0.000000 0.000000\n"
             "vn 1.000000 0.000000 0.000000\n"
             "vn 1.000000 0.000000 0.000000\n"
             "vn 0.000000 -0.000000 0.000000\n"
             "vn 0.000000 -nan 0.000000\n"
             "vn 0.000000 -0.002251 0.999997\n"
             "vn 0.000000 -0.002344 0.999997\n"
             "vt 0.000000 0.000000\n"
             "vt 0.100000 0.000000\n"
             "vt 0.000000 0.100000\n"
             "vt 0.100000 0.100000\n"
             "vt 0.000000 0.200000\n"
             "vt 0.100000 0.200000\n"
             "vt 0.000000 0.300000\n"
             "vt 0.100000 0.300000\n"
             "vt 0.000000 0.400000\n"
             "vt 0.100000 0.400000\n"
             "g Piece 0\n"
             "s 1\n"
             "usemtl \n"
             "f 1/1/1 2/2/2 4/4/4\n"
             "f 1/1/1 4/4/4 3/3/3\n"
             "f 3/3/3 4/4/4 6/6/6\n"
             "f 3/3/3 6/6/6 5/5/5\n"
             "f 5/5/5 6/6/6 8/8/8\n"
             "f 5/5/5 8/8/8 7/7/7\n"
             "f 7/7/7 8/8/8 10/10/10\n"
             "f 7/7/7 10/10/10 9/9/9\n"
             "v 0.000000 0.000000 3000000000.000000\n"
             "v 0.333333 -0.666667 0.500000\n"
             "v -123.456703 0.000000 0.000001\n"
             "vn 0.000000 0.000000 1.000000\n"
             "vn 0.600000 0.800000 0.000000\n"
             "vn 0.000000 -1.000000 0.000000\n"
             "g Prop\n"
             "s 1\n"
             "usemtl Paint\n"
             "f 11//11 12//12 13//13\n"},
        {"mirrored", true,
             "# Tandrel Loom OBJ export\n"
             "mtllib mirrored.mtl\n"
             "v 0.003906 8388608.000000 0.000000\n"
             "v 5.011719 -0.000001 0.000000\n"
             "v 0.000000 0.050000 5.000000\n"
             "v 5.000000 499999.968750 5.000000\n"
             "v 61728.394531 75000001503065800704.000000 10.000000\n"
             "v 75000001503065800704.000000 61728.394531 10.000000\n"
             "v 499999.968750 -0.000000 15.000000\n"
             "v 5.050000 0.000000 15.000000\n"
             "v -0.000001 0.011719 20.000000\n"
             "v 8388613.000000 0.003906 20.000000\n"
             "v 0.000000 1500000000.000000 0.000000\n"
             "v 0.166667 0.250000 -0.333333\n"
             "v -61.728352 0.000000 0.000000\n"
             "vn 0.706279 0.000001 0.707934\n"
             "vn 0.998359 0.000001 -0.057260\n"
             "vn 0.000000 0.000000 -nan\n"
             "vn 0.000000 0.000000 0.000000\n"
             "vn 1.000000 0.000000 0.000000\n"
             "vn 1.000000 0.000000 0.000000\n"
             "vn 0.000000 0.000000 -0.000000\n"
             "vn 0.000000 0.000000 -nan\n"
             "vn 0.000000 0.999997 -0.002251\n"
             "vn 0.000000 0.999997 -0.002344\n"
             "vn 0.000000 1.000000 0.000000\n"
             "vn 0.600000 0.000000 0.800000\n"
             "vn 0.000000 0.000000 -1.000000\n"
             "vt 0.000000 0.000000\n"
             "vt 0.100000 0.000000\n"
             "vt 0.000000 0.100000\n"
             "vt 0.100000 0.100000\n"
             "vt 0.000000 0.200000\n"
             "vt 0.100000 0.200000\n"
             "vt 0.000000 0.300000\n"
             "vt 0.100000 0.300000\n"
             "vt 0.000000 0.400000\n"
             "vt 0.100000 0.400000\n"
             "g Piece 0\n"
             "s 1\n"
             "usemtl \n"
             "f 4/4/4 2/2/2 1/1/1\n"
             "f 3/3/3 4/4/4 1/1/1\n"
             "f 6/6/6 4/4/4 3/3/3\n"
             "f 5/5/5 6/6/6 3/3/3\n"
             "f 8/8/8 6/6/6 5/5/5\n"
             "f 7/7/7 8/8/8 5/5/5\n"
             "f 10/10/10 8/8/8 7/7/7\n"
             "f 9/9/9 10/10/10 7/7/7\n"
             "g Prop\n"
             "s 1\n"
             "usemtl Paint\n"
             "f 13//13 12//12 11//11\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjExportOptions options;
        if (c.mirroredWeldedHalf) {
            options.axes.axis[1] = 2;
            options.axes.axis[2] = 1;
            options.weld = true;
            options.scale = 0.5f;
        }
        const QString path = PathOf(c.name) + QStringLiteral(".obj");
        ASSERT_TRUE(ObjExporter(&Cloth(), options).Export(path, {m_renderShapes[0], &prop}, nullptr, 0, 0));
        EXPECT_EQ(ObjExportBytes(path).toStdString(), std::string(c.text));
    }
}

// Every file of a sequence is the file a single export writes with the
// cloth where that frame has it.
TEST_F(ObjExporterTest, SequenceFramesEqualSingleExportsOfTheirPositions)
{
    DeformableBodyAnimation animation = FourFramesAlongZ(QStringLiteral("tmpAni"));
    for (const bool weld : {false, true}) {
        SCOPED_TRACE(weld);
        ObjExportOptions options;
        options.weld = weld;
        // Both exports use the name coat.obj in separate folders, because the base name goes into
        // the mtllib line; with different names the files could not be equal.
        QDir(m_folder.path()).mkpath(QStringLiteral("sequence"));
        QDir(m_folder.path()).mkpath(QStringLiteral("single"));
        ASSERT_TRUE(ObjExporter(&Cloth(), options).Export(PathOf("sequence/coat.obj"), {}, &animation, 0, 2));
        for (uint64_t k = 0; k <= 2; ++k) {
            SCOPED_TRACE(k);
            // The live pieces are shifted for one export and then restored from this copy, so
            // frame 2 moves by 200 and not by 100 + 200.
            std::vector<std::vector<vec3>> kept;
            for (auto& pattern : m_garment.Patterns()) {
                kept.push_back(pattern->GetPositions3D());
                // The same sum as in FourFramesAlongZ, so the positions agree exactly and the
                // texts can be compared without a tolerance.
                for (vec3& p : pattern->GetPositions3D())
                    p = p + vec3(0.0f, 0.0f, 100.0f * static_cast<float>(k));
            }
            ASSERT_TRUE(
                ObjExporter(&Cloth(), options).Export(PathOf("single/coat.obj"), m_renderShapes, nullptr, 0, 0));
            for (size_t i = 0; i < kept.size(); ++i)
                m_garment.Patterns()[i]->GetPositions3D() = kept[i];
            const QByteArray single = ObjExportBytes(PathOf("single/coat.obj"));
            ASSERT_FALSE(single.isEmpty());
            EXPECT_EQ(ObjExportBytes(ObjExporter::SequenceFileName(PathOf("sequence/coat.obj"), k)), single);
        }
    }
}
