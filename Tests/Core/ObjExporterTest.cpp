/*
 * Exports a small sewn garment to OBJ files in a temporary folder and reads them back with a
 * separate minimal parser. The fixture builds two pieces of ten particles joined along one edge,
 * with a render shape for each; the tests vary welding, axes, texture layout, frame ranges and
 * zipping, then check numbering, winding and which files exist. Pieces are numbered in the cloth's
 * order, so the second piece's particles follow the first's, and numbers in the file start at 1.
 * Failure cases and the sampling of cloth animations are covered as well.
 */
#include "GuiBase/ObjExporter.h"

#include "ClothControllerScenes.h"
#include "PieceRenderShape.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/AnimationController.h"
#include "Ingredient/ClothShape.h"
#include "Ingredient/DeformableBodyAnimation.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library.h"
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
    std::vector<std::array<int, 9>> faces;  // position/uv/normal per corner, 1-based
    std::vector<std::string> mtllib;
    bool ok = true;
};

// Reads the whole file, tells lines apart by their prefix and ignores other kinds. If the file
// cannot be opened, ok is false and the lists are empty.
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
        // The space belongs to the prefix: without it, "vn" and "vt" lines would match here too.
        // rfind with position 0 matches at the start of the line only.
        if (line.rfind("v ", 0) == 0) {
            // Once ok is false the scan is skipped, but an entry with default values is still
            // added, so the list sizes go on counting lines.
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "v %f %f %f", &v.x, &v.y, &v.z) == 3;
            parsed.positions.push_back(v);
        } else if (line.rfind("vn ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "vn %f %f %f", &v.x, &v.y, &v.z) == 3;
            parsed.normals.push_back(v);
        } else if (line.rfind("vt ", 0) == 0) {
            parsed.ok = parsed.ok && std::sscanf(line.c_str(), "vt %f %f", &t.x, &t.y) == 2;
            parsed.uvs.push_back(t);
        } else if (line.rfind("f ", 0) == 0) {
            // Needs all three numbers at each corner. A face without texture coordinates, such as
            // one with 21//21, fails here, so this parser suits files that hold cloth alone.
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
    void SetUp() override
    {
        // One by four cells of 10 give 2 x 5 = 10 vertices, numbered row by row from y = 0: the
        // odd ones lie on x = 10, with vertex 9 at (10, 40).
        m_garment.AddGrid(1, 4, 10.0f, vec3());
        Pattern& upright = m_garment.AddGrid(1, 4, 10.0f, vec3());
        for (size_t v = 0; v < upright.m_Positions.size(); ++v) {
            const vec2 p = upright.m_Positions[v];
            // Turns the piece about its own x = 10 edge: pattern x = 10 lands on z = 0 and x = 0
            // on z = 10. Vertex 9 at (10, 40) becomes (10, 40, 0), the place of the flat piece's
            // vertex 9.
            upright.GetPositions3D()[v] = vec3(10.0f, p.y, 10.0f - p.x);
        }
        Pattern& flat = *m_garment.Patterns()[0];
        m_garment.AddSeam(flat, {1, 3, 5, 7, 9}, upright, {1, 3, 5, 7, 9}, true);
        ClothController& cloth = m_garment.Register();
        cloth.LinkSewnVertices(false);
        for (auto& pattern : m_garment.Patterns()) {
            Tandrel::Test::PieceRenderShape piece = Tandrel::Test::MakePieceRenderShape(*pattern, cloth);
            piece.render->SetName(QStringLiteral("Piece %1").arg(m_shapes.size()));
            // The plain pointer is taken before the unique_ptr is moved away; the shape itself
            // stays where it is, so the pointer remains valid.
            m_renderShapes.push_back(piece.render.get());
            m_clothShapes.push_back(std::move(piece.shape));
            m_shapes.push_back(std::move(piece.render));
        }
    }
    void TearDown() override
    {
        // The patterns' shape ids are cleared before the shapes are destroyed, and the render
        // shapes go before the cloth shapes they were made with.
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
        std::vector<std::vector<vec3>> frames;
        std::vector<float> times;
        for (int k = 0; k < 4; ++k) {
            // One frame strings the pieces together in pattern order: entries 0 to 9 are the flat
            // piece, 10 to 19 the upright one.
            std::vector<vec3> frame;
            for (auto& pattern : m_garment.Patterns()) {
                for (const vec3& p : pattern->GetPositions3D())
                    frame.push_back(p + vec3(0.0f, 0.0f, 100.0f * static_cast<float>(k)));
            }
            frames.push_back(frame);
            // 100 per 1/30 s is a speed of 3000 along z, which the sampling test relies on.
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

TEST_F(ObjExporterTest, WeldWritesSewnParticlesOnceAndFacesMatchTheirLines)
{
    struct Case {
        bool weld;
        size_t positions;
    };
    // Two pieces of 10 particles give 20 positions; welding merges the five sewn pairs, 20 - 5 =
    // 15.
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
        // 2 pieces x 4 cells x 2 triangles.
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
        EXPECT_EQ(last[4], 10 + 9 + 1);
        EXPECT_EQ(last[3] == 10, c.weld);  // welded onto the flat piece's tenth "v"
        EXPECT_TRUE(QFile::exists(PathOf(c.weld ? "welded.mtl" : "apart.mtl")));
    }
}

TEST_F(ObjExporterTest, MirroringAxesReverseTheCornersAndMatchingUvsFitTheUnitSquare)
{
    ObjExportOptions plain;
    ObjExportOptions swapped;
    // Writes z as y and y as z. Exchanging two axes mirrors the model, so the winding has to be
    // turned round for the faces to keep their outer side.
    swapped.axes.axis[1] = 2;
    swapped.axes.axis[2] = 1;
    swapped.matchingUvLayout = true;
    ASSERT_TRUE(ObjExporter(&Cloth(), plain).Export(PathOf("plain.obj"), m_renderShapes, nullptr, 0, 0));
    ASSERT_TRUE(ObjExporter(&Cloth(), swapped).Export(PathOf("swapped.obj"), m_renderShapes, nullptr, 0, 0));
    const ObjExportParsed a = ObjExportParse(PathOf("plain.obj"));
    const ObjExportParsed b = ObjExportParse(PathOf("swapped.obj"));
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t i = 0; i < a.faces.size(); ++i) {
        // Reversing exchanges the first and third corners, whose position numbers are entries 0
        // and 6; the second corner keeps its place.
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
        // 40 + 2 * 15 = 70 is the side of the square. Both directions are divided by it, so the
        // box keeps its proportions and covers 15/70 to 25/70 in x and 15/70 to 55/70 in y.
        EXPECT_GE(uv.x, 15.0f / 70.0f - 1e-5f);
        EXPECT_LE(uv.x, 25.0f / 70.0f + 1e-5f);
        EXPECT_GE(uv.y, 15.0f / 70.0f - 1e-5f);
        EXPECT_LE(uv.y, 55.0f / 70.0f + 1e-5f);
    }
}

TEST_F(ObjExporterTest, MirroringAxesReverseTheFacesOfOtherShapesToo)
{
    // A triangle prop beside the cloth, outside any controller.
    const std::vector<vec3> points = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0)};
    const std::vector<vec3> normals(points.size(), vec3(0, 0, 1));
    Shape shape;
    shape.SetPositionSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(points.size()), &points.front().x)));
    shape.SetNormalSource(
        shape.AddSource(std::make_unique<Source>(3, static_cast<int32_t>(normals.size()), &normals.front().x)));
    const std::array<uint32_t, 3> corners = {0, 1, 2};
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    // SetPositionIndexes gets a bare pointer without a length, so the count is set before it.
    list.SetIndexCount(3);
    list.SetPositionIndexes(shape.GetPositionSource(), corners.data());
    // Normals reuse the position numbers and the prop has no texture source, which is why its
    // corners read like 21//21 in the file.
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
        bool inProp = false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Each group line sets the flag anew, so a face counts only inside the group "Prop",
            // and the first one found ends the search.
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
    // A swap mirrors and so does a negated axis; the two together cancel out and leave a rotation,
    // whose corners keep their order. The plain case has to stay first, as the others are compared
    // with its face.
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
            plain = face;
            EXPECT_EQ(face,
                      (QStringList{QStringLiteral("21//21"), QStringLiteral("22//22"), QStringLiteral("23//23")}));
        }
        const QStringList expected = c.reversed ? QStringList{plain[2], plain[1], plain[0]} : plain;
        EXPECT_EQ(face, expected);
    }
}

TEST_F(ObjExporterTest, SequencesWriteOneFilePerFrameAndOneMaterialLibrary)
{
    DeformableBodyAnimation animation = FourFramesAlongZ(QStringLiteral("tmpAni"));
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
        // The flat piece's first vertex rests at z = 0, so its z tells which frame was written:
        // 100, 200 or 300.
        EXPECT_NEAR(parsed.positions[0].z, 100.0f * static_cast<float>(j), 1e-3f);
    }
    // Number 1 would be frame 0, before the range, and number 5 would be frame 4, one past the
    // recording.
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
    // 9999999 + 1 needs eight digits; the number grows past the padding and is not cut.
    EXPECT_EQ(ObjExporter::SequenceFileName(QStringLiteral("/a/coat.obj"), 9999999),
              QStringLiteral("/a/coat_10000000.obj"));
}

TEST_F(ObjExporterTest, SampledClothAnimationCatchesEveryFrameAtTheMotionRate)
{
    const uint32_t count = Cloth().CountPatternVertices();
    DeformableBodyAnimation recorded = FourFramesAlongZ(QStringLiteral("Cloth"));
    const std::vector<vec3> before = m_garment.Patterns()[1]->GetPositions3D();
    AnimationController& motion = Library::Instance().GetMotionController();
    // The motion controller belongs to the shared Library, so its rate is put back at the end for
    // other tests in the process.
    const int32_t savedRate = motion.GetFramesPerSecond();
    MainFrameBase frame;

    struct Case {
        int32_t rate;
        size_t frames;
    };
    // The range of 0.1 s holds 3 steps at 30 per second and 6 at 60; both ends are sampled, hence
    // 4 and 7 frames.
    for (const Case c : {Case{30, 4}, Case{60, 7}}) {
        SCOPED_TRACE(c.rate);
        motion.SetFramesPerSecond(c.rate);
        const std::unique_ptr<DeformableBodyAnimation> sampled =
            frame.SampleClothAnimation({&recorded}, 0.0f, 3.0f / 30.0f);
        ASSERT_NE(sampled, nullptr);
        EXPECT_EQ(sampled->GetName(), QStringLiteral("tmpAni"));
        EXPECT_TRUE(sampled->DrivesCloth());
        ASSERT_EQ(sampled->GetFrameTimes().size(), c.frames);
        // Asserted before any read, since ReadFrame is given a buffer of count positions.
        ASSERT_EQ(sampled->GetVertexCount(), count);
        std::vector<vec3> positions(count);
        for (size_t k = 0; k < c.frames; ++k) {
            // At 60 per second the odd samples fall between recorded frames: t = 1/60 has to give
            // z = 10 + 50 = 60, halfway between 10 and 110.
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

TEST_F(ObjExporterTest, ZipLeavesOnlyTheArchive)
{
    ObjExportOptions options;
    options.zip = true;
    ASSERT_TRUE(ObjExporter(&Cloth(), options).Export(PathOf("coat.obj"), m_renderShapes, nullptr, 0, 0));
    EXPECT_TRUE(QFile::exists(PathOf("coat.zip")));
    EXPECT_FALSE(QFile::exists(PathOf("coat.obj")));
    EXPECT_FALSE(QFile::exists(PathOf("coat.mtl")));
}

TEST_F(ObjExporterTest, FailuresAreReportedAndLeaveNothingBehind)
{
    Tandrel::Test::RecordingMessageSink sink;
    ObjExportOptions options;
    ObjExporter exporter(&Cloth(), options);
    // With neither shapes nor an animation there is nothing to write, and no empty file is
    // created.
    EXPECT_FALSE(exporter.Export(PathOf("empty.obj"), {}, nullptr, 0, 0));
    EXPECT_FALSE(QFile::exists(PathOf("empty.obj")));
    EXPECT_FALSE(exporter.Export(PathOf("missing/folder/coat.obj"), m_renderShapes, nullptr, 0, 0));

    // A cache base mesh for a cloth of another vertex count.
    uint32_t written = 0;
    MatShape::ObjPatternMaps maps;
    std::vector<MatShape*> shapes;
    EXPECT_FALSE(exporter.ExportCacheBaseMesh(PathOf("coat.mc"), Cloth().GetVertexCount() + 1, written, maps, shapes));
    // The sink holds one message after the three failing calls.
    EXPECT_EQ(sink.Messages().size(), 1u);
    // The mesh takes its name from the cache file, coat.mc giving coat.obj.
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
    // The welded count, which matches the positions in the file, and not the 20 particles of the
    // two pieces.
    EXPECT_EQ(written, 15u);
    EXPECT_EQ(ObjExportParse(PathOf("coat.obj")).positions.size(), 15u);
    EXPECT_TRUE(QFile::exists(PathOf("coat.mtl")));
    // Keys are the piece and its vertex. Both ends of a sewn pair map to the same number, because
    // welding wrote that particle once.
    EXPECT_EQ(maps.vertex.at({1, 9}), maps.vertex.at({0, 9}));
}
