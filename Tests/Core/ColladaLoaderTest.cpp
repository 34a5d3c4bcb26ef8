/*
 * Checks how the COLLADA loader turns a document into a node tree: axes, units and transforms,
 * names and instances, polygon data, and the refusal of damaged input. The helpers assemble a
 * document from an asset part, libraries and nodes, and ColladaLoaderRun writes it to a temporary
 * file, loads it and cleans the shared Library afterwards. Two kinds of failure are told apart.
 * Bad geometry leaves the tree standing but drops the shape and sets HadInvalidData, while a file
 * that yields no nodes gives a null root.
 */
#include "Common/ColladaLoader/ColladaLoader.h"
#include "Common/ColladaLoader/Joint.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

// The refusal test compares the sink's message with this text as a whole, so the two must match to
// the letter.
const char kColladaLoaderNoNodes[] =
    "Failed to load the COLLADA file. In order to solve this problem quickly, please send us the file at";

// A triangle geometry "tri" with positions, normals at offset 1 and one
// texture set at offset 2; the primitive body can be replaced.
QByteArray ColladaLoaderGeometry(const QByteArray& primitive = QByteArray())
{
    // The default index list is read in groups of three, as the offsets run from 0 to 2: (0, 0,
    // 0), (1, 0, 1), (2, 0, 2) for position, normal and texture set. The streams hold four
    // positions, one normal and three texture pairs, so the highest valid indexes are 3, 0 and 2.
    // The refusal cases are built around these limits.
    const QByteArray triangles = primitive.isEmpty()
        ? QByteArray("<triangles count=\"1\" material=\"skin\"><input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/>"
                     "<input semantic=\"NORMAL\" source=\"#tri-n\" offset=\"1\"/>"
                     "<input semantic=\"TEXCOORD\" source=\"#tri-t\" offset=\"2\" set=\"0\"/>"
                     "<p>0 0 0 1 0 1 2 0 2</p></triangles>")
        : primitive;
    return "<library_geometries><geometry id=\"tri\"><mesh>"
           "<source id=\"tri-p\"><float_array id=\"tri-pa\" count=\"12\">0 0 0 1 0 0 0 1 0 1 1 0</float_array>"
           "<technique_common><accessor source=\"#tri-pa\" count=\"4\" stride=\"3\"/></technique_common></source>"
           "<source id=\"tri-n\"><float_array id=\"tri-na\" count=\"3\">0 0 1</float_array>"
           "<technique_common><accessor source=\"#tri-na\" count=\"1\" stride=\"3\"/></technique_common></source>"
           "<source id=\"tri-t\"><float_array id=\"tri-ta\" count=\"6\">0 0 1 0 0 1</float_array>"
           "<technique_common><accessor source=\"#tri-ta\" count=\"3\" stride=\"2\"/></technique_common></source>"
           "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/></vertices>" +
           triangles + "</mesh></geometry></library_geometries>";
}

// The parts are inserted as they are, without escaping or checks, so a test can pass an empty or a
// faulty part on purpose.
QByteArray ColladaLoaderDocument(const QByteArray& asset, const QByteArray& libraries, const QByteArray& nodes)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n<asset>" +
           asset + "</asset>\n" + libraries + "\n<library_visual_scenes><visual_scene id=\"scene\">" + nodes +
           "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
}

// Loads the text from a file of its own and owns the result; the shapes and
// render shapes the load registered are released with it.
struct ColladaLoaderRun {
    explicit ColladaLoaderRun(const QByteArray& text, float scale = 1.0f)
    {
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath("model.dae");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // Both flags are false, so these are plain scene loads, neither avatar nor accessory. The
        // scale stays at 1 in the tests below, which leaves the document's unit to decide the
        // sizes.
        root.reset(loader.Load(path, false, scale, false));
    }
    ~ColladaLoaderRun()
    {
        // The root is null after a refused load, which several tests bring about on purpose.
        // Render shapes are swept before shapes because a MatShape refers to a Shape.
        if (root != nullptr)
            root->DeleteAllChildren();
        root.reset();
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
    }
    Transformer3D* Child(std::size_t index) const
    {
        // The root must not be null here, so tests assert it first. An index past the children
        // throws through at(), and a child of another type comes back as null.
        return dynamic_cast<Transformer3D*>(root->GetChildren().at(index));
    }
    QTemporaryDir folder;
    // The sink is declared before the loader and thus exists before the load in the constructor
    // body, so it can record what that load reports.
    Tandrel::Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root;
};

vec3 ColladaLoaderApply(const mat4& m, const vec3& p)
{
    // With w = 1 the matrix's translation takes part, so the result is a transformed point and not
    // a direction.
    const vec4 r = m.MultiplyVec4(vec4(p.x, p.y, p.z, 1.0f));
    return vec3(r.x, r.y, r.z);
}

void ExpectColladaLoaderNear(const vec3& a, const vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(ColladaLoaderNodes, UpAxisUnitsAndTransformElements)
{
    // The axis change is expected in the root's matrix and the unit in the child's translation.
    // With 0.01 m per unit, 1 2 3 becomes 10 20 30 mm. A unit of zero and a missing unit both
    // count as one metre, giving 1000 2000 3000.
    const struct {
        const char* asset;
        vec3 in;
        vec3 out;
        vec3 translation;
    } cases[] = {
        {"<unit meter=\"0.01\"/><up_axis>Z_UP</up_axis>", {0, 0, 1}, {0, 1, 0}, {10, 20, 30}},
        {"<unit meter=\"0\"/><up_axis>X_UP</up_axis>", {1, 0, 0}, {0, 1, 0}, {1000, 2000, 3000}},
        {"<up_axis>Y_UP</up_axis>", {1, 2, 3}, {1, 2, 3}, {1000, 2000, 3000}},
    };
    for (const auto& c : cases) {
        // The trace names the case, since a failure inside the comparison helper would otherwise
        // point only at the helper's own lines.
        SCOPED_TRACE(c.asset);
        ColladaLoaderRun run(ColladaLoaderDocument(c.asset, "", "<node id=\"a\"><translate>1 2 3</translate></node>"));
        ASSERT_NE(run.root, nullptr);
        EXPECT_EQ(run.root->GetName(), "Collada Root");
        ExpectColladaLoaderNear(ColladaLoaderApply(run.root->GetLocalMatrix(), c.in), c.out);
        ExpectColladaLoaderNear(run.Child(0)->GetLocalMatrix().GetTranslation(), c.translation);
    }

    // Rotations apply before later translations; wrong-sized elements are
    // skipped; a matrix is read by rows with its translation in millimetres.
    ColladaLoaderRun run(ColladaLoaderDocument(
        "", "",
        "<node id=\"r\"><rotate>0 0 1 90</rotate><translate>10 0</translate><translate>10 0 0</translate>"
        "<scale>2 2 2</scale></node>"
        "<node id=\"m\"><matrix>1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1</matrix><matrix>1 0 0 0 1 0</matrix></node>"));
    ASSERT_NE(run.root, nullptr);
    const mat4& rotated = run.Child(0)->GetLocalMatrix();
    // The two-number translate is passed over and the next one moves 10 m, or 10000 mm, along x,
    // which the quarter turn about z swings onto y. The point (1, 0, 0) is first doubled by the
    // scale to (2, 0, 0) and so ends at y = 10002.
    ExpectColladaLoaderNear(rotated.GetTranslation(), vec3(0, 10000, 0));
    ExpectColladaLoaderNear(ColladaLoaderApply(rotated, vec3(1, 0, 0)), vec3(0, 10002, 0));
    // Rotate, the valid translate and the scale are kept, so the skipped element leaves no entry
    // behind.
    EXPECT_EQ(run.Child(0)->GetTransformElements().size(), 3u);
    // The fourth number of each of the first three rows is the translation: 1, 2 and 3 m. The
    // second matrix has only six numbers and must not disturb this result.
    ExpectColladaLoaderNear(run.Child(1)->GetLocalMatrix().GetTranslation(), vec3(1000, 2000, 3000));
}

TEST(ColladaLoaderNodes, NamesKindsAndInstances)
{
    // The name attribute goes before the id, so the shape below is "Body_Shape". A node with only
    // an id, like hip, takes that as its name, and one with neither gets "noName_" and its element
    // id.
    const QByteArray nodes =
        "<node name=\"Body\" id=\"body\"><instance_geometry url=\"#tri\"/>"
        "  <instance_node url=\"#part\"/><instance_node url=\"#part\"/><instance_node url=\"#missing\"/>"
        "  <node id=\"hip\" type=\"JOINT\"/><node/></node>";
    const QByteArray libraries = ColladaLoaderGeometry() +
                                 "<library_nodes><node id=\"part\"><instance_geometry url=\"#tri\"/></node>"
                                 "</library_nodes>";
    ColladaLoaderRun run(ColladaLoaderDocument("", libraries, nodes));
    ASSERT_NE(run.root, nullptr);
    // The instance of "#missing" is passed over quietly: it adds no child, sets no invalid flag
    // and sends no message.
    EXPECT_FALSE(run.loader.HadInvalidData());
    EXPECT_TRUE(run.sink.Messages().empty());
    Transformer3D* body = run.Child(0);
    // The four children follow document order: two copies of the library node, then hip, then the
    // unnamed node.
    ASSERT_EQ(body->GetChildren().size(), 4u);
    const auto child = [&](std::size_t i) { return dynamic_cast<Transformer3D*>(body->GetChildren()[i]); };
    EXPECT_EQ(body->GetType(), kElementTypeTransformer);
    EXPECT_EQ(child(2)->GetName(), "hip");
    EXPECT_EQ(child(2)->GetType(), kElementTypeJoint);
    EXPECT_NE(dynamic_cast<Joint*>(child(2)), nullptr);
    EXPECT_EQ(child(3)->GetName(), QStringLiteral("noName_%1").arg(child(3)->GetId()));
    ASSERT_EQ(body->GetAttachedObjects().size(), 1u);
    EXPECT_EQ(body->GetAttachedObjects()[0]->GetName(), "Body_Shape");
    // Each instance of the library node carries its own geometry.
    for (std::size_t i : {0u, 1u}) {
        ASSERT_EQ(child(i)->GetAttachedObjects().size(), 1u);
        // The library node has an id but no name, and its shape is expected to carry the bare
        // suffix.
        EXPECT_EQ(child(i)->GetAttachedObjects()[0]->GetName(), "_Shape");
    }
    const auto* matShape = dynamic_cast<MatShape*>(body->GetAttachedObjects()[0]);
    ASSERT_NE(matShape, nullptr);
    const Shape* shape = matShape->GetShape();
    EXPECT_EQ(shape->GetName(), "tri");
    ASSERT_EQ(shape->GetMeshCount(), 1u);
}

TEST(ColladaLoaderGeometry, PrimitivesAndTheirRefusals)
{
    const char* vertexInputs = "<input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/>"
                               "<input semantic=\"NORMAL\" source=\"#tri-n\" offset=\"1\"/>";
    // The first two cases hold a triangle and a quad, which give 1 + 2 = 3 triangles, once through
    // vcount and once with a list for each polygon. The third has ten numbers where one triangle
    // with three offsets takes nine. Next come position 4 of a stream ending at 3, and normal 1 of
    // a stream with a single normal. The vcount 3 9 asks for twelve corners while eight numbers at
    // two per corner give four. The last two have no triangles and an unknown source.
    const struct {
        QByteArray primitive;
        int triangles;  // after the load's triangulation; -1: no shape
        bool invalid;
    } cases[] = {
        {"<polylist count=\"2\">" + QByteArray(vertexInputs) + "<vcount>3 4</vcount>"
         "<p>0 0 1 0 2 0  0 0 1 0 3 0 2 0</p></polylist>", 3, false},
        {"<polygons count=\"2\">" + QByteArray(vertexInputs) + "<p>0 0 1 0 2 0</p><p>1 0 3 0 2 0 0 0</p></polygons>",
         3, false},
        {"<triangles count=\"1\">" + QByteArray(vertexInputs) + "<input semantic=\"TEXCOORD\" source=\"#tri-t\" "
         "offset=\"2\"/><p>0 0 0 1 0 1 2 0 2 3</p></triangles>", -1, true},
        // indexes past their streams
        {"<triangles count=\"1\">" + QByteArray(vertexInputs) + "<p>0 0 1 0 4 0</p></triangles>", -1, true},
        {"<triangles count=\"1\">" + QByteArray(vertexInputs) + "<p>0 0 1 1 2 0</p></triangles>", -1, true},
        // vcount entries that ask for more than the list holds, or too few of them
        {"<polylist count=\"2\">" + QByteArray(vertexInputs) + "<vcount>3 9</vcount><p>0 0 1 0 2 0 1 0</p></polylist>",
         -1, true},
        {"<polylist count=\"3\">" + QByteArray(vertexInputs) + "<vcount>3</vcount><p>0 0 1 0 2 0</p></polylist>", -1,
         true},
        {"<triangles count=\"0\">" + QByteArray(vertexInputs) + "<p></p></triangles>", -1, true},
        {"<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#nowhere\" offset=\"0\"/><p>0 1 2</p>"
         "</triangles>", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primitive.toStdString());
        ColladaLoaderRun run(ColladaLoaderDocument("<unit meter=\"0.01\"/>", ColladaLoaderGeometry(c.primitive),
                                                   "<node name=\"n\"><instance_geometry url=\"#tri\"/></node>"));
        // The root stands even in the refused cases, because the document still has its node; only
        // the shape is dropped.
        ASSERT_NE(run.root, nullptr);
        EXPECT_EQ(run.loader.HadInvalidData(), c.invalid);
        // A refused geometry is reported once per load, and a valid one not at all.
        EXPECT_EQ(run.sink.Messages().size(), c.invalid ? 1u : 0u);
        const auto& attached = run.Child(0)->GetAttachedObjects();
        if (c.triangles < 0) {
            EXPECT_TRUE(attached.empty());
            // A refused case has no attached object, so the mesh checks below would have nothing
            // to look at.
            continue;
        }
        ASSERT_EQ(attached.size(), 1u);
        const Shape* shape = dynamic_cast<MatShape*>(attached[0])->GetShape();
        ASSERT_EQ(shape->GetMeshCount(), 1u);
        ASSERT_NE(shape->GetMesh(0), nullptr);
        // Three indexes per triangle: the mixed triangle and quad cases must give 9.
        EXPECT_EQ(shape->GetMesh(0)->GetIndexCount(), static_cast<uint32_t>(3 * c.triangles));
        // Positions in centimetres become millimetres.
        float largest = 0.0f;
        // The largest coordinate in the document is 1, and at 0.01 m per unit that is 10 mm. The z
        // values are all zero and are left out.
        for (const vec3& p : shape->GetPositions())
            largest = std::max({largest, p.x, p.y});
        EXPECT_FLOAT_EQ(largest, 10.0f);
    }
}

TEST(ColladaLoaderGeometry, ShortArraysAreRefused)
{
    QByteArray libraries = ColladaLoaderGeometry();
    // The array still announces twelve values but holds eleven, so the last position lacks its z.
    // The replaced text has to match the geometry helper's exactly, since replace() leaves the
    // document unchanged when it finds nothing.
    libraries.replace("<float_array id=\"tri-pa\" count=\"12\">0 0 0 1 0 0 0 1 0 1 1 0</float_array>",
                      "<float_array id=\"tri-pa\" count=\"12\">0 0 0 1 0 0 0 1 0 1 1</float_array>");
    ColladaLoaderRun run(ColladaLoaderDocument("", libraries, "<node><instance_geometry url=\"#tri\"/></node>"));
    ASSERT_NE(run.root, nullptr);
    EXPECT_TRUE(run.loader.HadInvalidData());
    EXPECT_TRUE(run.Child(0)->GetAttachedObjects().empty());
}

TEST(ColladaLoaderRefusal, FilesWithoutNodes)
{
    // An unknown element closed by another tag once sent the reader into an
    // endless loop.
    QByteArray mismatched = ColladaLoaderDocument("", ColladaLoaderGeometry(), "<node/>");
    mismatched.replace("<technique_common><accessor source=\"#tri-na\"", "<technique_commof><accessor source=\"#tri-na\"");
    // Proves that the replacement took place; without it a change in the geometry helper could
    // leave the document intact and the case would no longer test a mismatched tag.
    ASSERT_TRUE(mismatched.contains("technique_commof"));
    // The four texts are a scene without nodes, the mismatched tag, a document that breaks off
    // inside a tag, and an empty file.
    for (const QByteArray& text : {ColladaLoaderDocument("", ColladaLoaderGeometry(), ""), mismatched,
                                   QByteArray("<COLLADA><broken"), QByteArray()}) {
        ColladaLoaderRun run(text);
        EXPECT_EQ(run.root, nullptr);
    }
    ColladaLoaderRun run(ColladaLoaderDocument("", ColladaLoaderGeometry(), ""));
    // The message is checked for the empty scene only; the loop above asks no more of the other
    // texts than a null root.
    ASSERT_EQ(run.sink.Messages().size(), 1u);
    EXPECT_EQ(run.sink.Messages()[0].text, kColladaLoaderNoNodes);
    EXPECT_EQ(run.sink.Messages()[0].kind, kMessageWarning);
}

// Every truncation and bit flips of a document with each kind of content:
// the load either refuses or builds a tree, and never crashes or hangs.
TEST(ColladaLoaderDamage, TruncationsAndBitFlips)
{
    const QByteArray document = ColladaLoaderDocument(
        "<unit meter=\"0.01\"/><up_axis>Z_UP</up_axis>",
        ColladaLoaderGeometry() + "<library_nodes><node id=\"part\"><instance_geometry url=\"#tri\"/></node>"
                                  "</library_nodes>",
        "<node name=\"Body\"><matrix>1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1</matrix><instance_geometry url=\"#tri\"/>"
        "<node type=\"JOINT\" id=\"j\"><rotate>0 1 0 45</rotate></node><instance_node url=\"#part\"/></node>");
    // The cuts fall at 0, 13, 26 and so on, starting with an empty file. Nothing is asserted about
    // the result, as both a null root and a partial tree are accepted; the run's destructor copes
    // with either.
    for (qsizetype length = 0; length <= document.size(); length += 13) {
        ColladaLoaderRun run(document.left(length));
    }
    // The fixed seed gives the same damaged documents on each run, so a failing round can be
    // repeated.
    std::mt19937 random(2605);
    for (int round = 0; round < 100; ++round) {
        // Each round starts from the intact document, so damage does not pile up and a copy
        // differs from it by two bits at most.
        QByteArray damaged = document;
        for (int flip = 0; flip < 2; ++flip) {
            const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(damaged.size()));
            // The XOR turns over a single bit, 0 to 7, of the chosen byte. This can change a
            // digit, break a tag or make a byte that is not valid UTF-8. Two flips on the same bit
            // cancel out and leave the document whole.
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
        }
        ColladaLoaderRun run(damaged);
    }
}

}  // namespace
}  // namespace Tandrel
