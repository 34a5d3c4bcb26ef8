/*
 * Builds COLLADA documents as text, loads them through ColladaLoader and checks the resulting
 * nodes, shapes, materials, skins, progress steps and warnings. Small builders produce the
 * geometry, material and skin parts, ColladaLoaderDocument joins them, and ColladaLoaderRun writes
 * the text to its own folder, loads it and owns the tree. A file without a usable node gives a
 * null root, while bad data inside a usable file drops or invalidates that part, sets
 * HadInvalidData and sends one warning. Loads register objects in the shared Library, so counts
 * are taken beforehand and the run's destructor removes the additions.
 */
#include "Support/BitFlips.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Avatar/Collada/Joint.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"
#include "Common/TRProgressManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

// The refusal test compares the whole message with this text, so nothing may follow it; the
// warning about invalid data, in contrast, ends with a line break and the file's path.
const char kColladaLoaderNoNodes[] =
    "Failed to load the COLLADA file. In order to solve this problem quickly, please send us the file at";

// A triangle geometry "tri" with positions, normals at offset 1 and one
// texture set at offset 2; the primitive body can be replaced.
QByteArray ColladaLoaderGeometry(const QByteArray& primitive = QByteArray())
{
    // With three offsets a corner takes three indices: position, normal, texture. The list 0 0 0,
    // 1 0 1, 2 0 2 thus uses positions 0 to 2, the one normal three times and a texture coordinate
    // for each corner. The material attribute skin is the symbol that a bind_material must name. A
    // caller's primitive replaces the whole element, so it has to bring its own inputs.
    const QByteArray triangles = primitive.isEmpty()
        ? QByteArray("<triangles count=\"1\" material=\"skin\"><input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/>"
                     "<input semantic=\"NORMAL\" source=\"#tri-n\" offset=\"1\"/>"
                     "<input semantic=\"TEXCOORD\" source=\"#tri-t\" offset=\"2\" set=\"0\"/>"
                     "<p>0 0 0 1 0 1 2 0 2</p></triangles>")
        : primitive;
    // The stream sizes matter to the tests that go past them: four positions, one normal and three
    // texture coordinates make 4, 1 and 3 the first indices out of range. The positions lie in the
    // unit square, so the largest coordinate is one unit.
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

// The three parts go in raw. An empty asset leaves out unit and up axis; the tests then expect
// metres, so one unit loads as 1000 mm.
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
    // A failed load is no error at this point: root stays null and the test decides what that
    // means.
    explicit ColladaLoaderRun(const QByteArray& text, float scale = 1.0f)
    {
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath("model.dae");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // The baselines must come before Load. The destructor trims both lists to them, and
        // ColladaLoaderSkin uses the controller count to find what the load added.
        materialsBefore = Library::Instance().GetMaterials().size();
        controllersBefore = Library::Instance().GetControllers().size();
        root.reset(loader.Load(path, false, scale, false));
    }
    ~ColladaLoaderRun()
    {
        // The tree goes first, so that the render shapes it held have no user left and
        // DeleteUnreferenced takes them, then the shapes they pointed to. Materials come last
        // because the meshes of the render shapes refer to them.
        if (root != nullptr)
            root->DeleteAllChildren();
        root.reset();
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
        auto& controllers = Library::Instance().GetControllers();
        while (controllers.size() > controllersBefore) {
            delete controllers.back();
            controllers.pop_back();
        }
        // Only the materials this load registered: the document's own stay.
        auto& materials = Library::Instance().GetMaterials();
        while (materials.size() > materialsBefore) {
            Material* material = materials.back();
            materials.pop_back();
            // A count above zero means that something still points at the material. EXPECT reports
            // it and lets the clean-up go on, so the list is back at its old size for the next
            // test.
            EXPECT_EQ(material->GetReferCount(), 0);
            delete material;
        }
    }
    // Needs a root that is not null, so the callers check that first. A child of another class
    // gives null.
    Transformer3D* Child(std::size_t index) const
    {
        return dynamic_cast<Transformer3D*>(root->GetChildren().at(index));
    }
    QTemporaryDir folder;
    Tandrel::Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root;
    std::size_t materialsBefore = 0;
    std::size_t controllersBefore = 0;
};

vec3 ColladaLoaderApply(const mat4& m, const vec3& p)
{
    // The w of 1 makes the matrix's translation count, as for a point rather than a direction.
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
    // The up axis shows in the root's matrix, the unit in the node translations. With Z_UP the
    // root turns 0 0 1 into 0 1 0 without scaling it, and with a unit of 0.01 m the translation 1
    // 2 3 becomes 10 20 30 mm. A unit of 0 and a missing unit both count as one metre, giving 1000
    // 2000 3000.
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
    // The elements multiply in document order, so the last one acts first on a point. The point 1
    // 0 0 is doubled to 2, moved by 10 m to 10002 and turned by 90 degrees about z to 0 10002 0;
    // the origin lands on 0 10000 0 in the same way.
    ExpectColladaLoaderNear(rotated.GetTranslation(), vec3(0, 10000, 0));
    ExpectColladaLoaderNear(ColladaLoaderApply(rotated, vec3(1, 0, 0)), vec3(0, 10002, 0));
    // Four elements are written and three kept: the translate with two numbers is left out of the
    // list too, not stored as an empty step.
    EXPECT_EQ(run.Child(0)->GetTransformElements().size(), 3u);
    // The fourth number of the first three rows, 1 2 3 in metres, is the translation. The second
    // matrix has six numbers and leaves the result unchanged.
    ExpectColladaLoaderNear(run.Child(1)->GetLocalMatrix().GetTranslation(), vec3(1000, 2000, 3000));
}

TEST(ColladaLoaderNodes, NamesKindsAndInstances)
{
    // Body should end up with four children: the two instances of part, hip and the nameless node.
    // The instance of an unknown node adds nothing, and it does not count as invalid data either.
    const QByteArray nodes =
        "<node name=\"Body\" id=\"body\"><instance_geometry url=\"#tri\"/>"
        "  <instance_node url=\"#part\"/><instance_node url=\"#part\"/><instance_node url=\"#missing\"/>"
        "  <node id=\"hip\" type=\"JOINT\"/><node/></node>";
    const QByteArray libraries = ColladaLoaderGeometry() +
                                 "<library_nodes><node id=\"part\"><instance_geometry url=\"#tri\"/></node>"
                                 "</library_nodes>";
    ColladaLoaderRun run(ColladaLoaderDocument("", libraries, nodes));
    ASSERT_NE(run.root, nullptr);
    EXPECT_FALSE(run.loader.HadInvalidData());
    EXPECT_TRUE(run.sink.Messages().empty());
    Transformer3D* body = run.Child(0);
    ASSERT_EQ(body->GetChildren().size(), 4u);
    const auto child = [&](std::size_t i) { return dynamic_cast<Transformer3D*>(body->GetChildren()[i]); };
    EXPECT_EQ(body->GetType(), kElementTypeTransformer);
    // Without a name attribute the id serves as the node's name. With neither, the name is made
    // from the element's own id number, which is why the expected text for child 3 is computed.
    EXPECT_EQ(child(2)->GetName(), "hip");
    EXPECT_EQ(child(2)->GetType(), kElementTypeJoint);
    EXPECT_NE(dynamic_cast<Joint*>(child(2)), nullptr);
    EXPECT_EQ(child(3)->GetName(), QStringLiteral("noName_%1").arg(child(3)->GetId()));
    ASSERT_EQ(body->GetAttachedObjects().size(), 1u);
    EXPECT_EQ(body->GetAttachedObjects()[0]->GetName(), "Body_Shape");
    // Each instance of the library node carries its own geometry.
    for (std::size_t i : {0u, 1u}) {
        // The library node has an id but no name attribute, and the id does not stand in for it in
        // the shape's name, which leaves just the suffix.
        ASSERT_EQ(child(i)->GetAttachedObjects().size(), 1u);
        EXPECT_EQ(child(i)->GetAttachedObjects()[0]->GetName(), "_Shape");
    }
    const auto* matShape = dynamic_cast<MatShape*>(body->GetAttachedObjects()[0]);
    ASSERT_NE(matShape, nullptr);
    // Two names are in play: the MatShape is called after its node, the Shape under it after the
    // geometry's id.
    const Shape* shape = matShape->GetShape();
    EXPECT_EQ(shape->GetName(), "tri");
    ASSERT_EQ(shape->GetMeshCount(), 1u);
}

TEST(ColladaLoaderGeometry, PrimitivesAndTheirRefusals)
{
    // Two inputs with offsets 0 and 1 make a corner two indices: 0 0 1 0 2 0 is the corners 0, 1
    // and 2, each with normal 0.
    const char* vertexInputs = "<input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/>"
                               "<input semantic=\"NORMAL\" source=\"#tri-n\" offset=\"1\"/>";
    const struct {
        // In the first case vcount 3 4 is a triangle and a quad; the quad is split in two, which
        // gives 3 triangles and 9 indices. The polygons case has the same two faces with one p for
        // each. One bad face refuses the whole primitive: vcount 3 9 asks for 12 corners where p
        // has 4, and the good first triangle is not kept.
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
        // The unit of 0.01 lets the size check below see the conversion as well: one unit in the
        // file is 10 mm.
        ColladaLoaderRun run(ColladaLoaderDocument("<unit meter=\"0.01\"/>", ColladaLoaderGeometry(c.primitive),
                                                   "<node name=\"n\"><instance_geometry url=\"#tri\"/></node>"));
        ASSERT_NE(run.root, nullptr);
        // A refused primitive is told once, through the message sink. The node that instances it
        // stays in the tree, without an attached object.
        EXPECT_EQ(run.loader.HadInvalidData(), c.invalid);
        EXPECT_EQ(run.sink.Messages().size(), c.invalid ? 1u : 0u);
        const auto& attached = run.Child(0)->GetAttachedObjects();
        if (c.triangles < 0) {
            EXPECT_TRUE(attached.empty());
            continue;
        }
        ASSERT_EQ(attached.size(), 1u);
        const Shape* shape = dynamic_cast<MatShape*>(attached[0])->GetShape();
        ASSERT_EQ(shape->GetMeshCount(), 1u);
        ASSERT_NE(shape->GetMesh(0), nullptr);
        EXPECT_EQ(shape->GetMesh(0)->GetIndexCount(), static_cast<uint32_t>(3 * c.triangles));
        // Positions in centimetres become millimetres.
        float largest = 0.0f;
        for (const vec3& p : shape->GetPositions())
            largest = std::max({largest, p.x, p.y});
        EXPECT_FLOAT_EQ(largest, 10.0f);
    }
}

TEST(ColladaLoaderGeometry, ShortArraysAreRefused)
{
    QByteArray libraries = ColladaLoaderGeometry();
    // The array still claims 12 values but holds 11, so the last position is incomplete and the
    // geometry is dropped rather than filled up. The searched text has to match
    // ColladaLoaderGeometry character for character; without a match the document stays whole and
    // the expectations below fail.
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
    // The closing tag keeps its old name, which makes the file ill-formed in its middle. It does
    // contain a node, so a null root here comes from the broken markup and not from an empty
    // scene. The assertion that follows makes sure that the edit took place.
    mismatched.replace("<technique_common><accessor source=\"#tri-na\"", "<technique_commof><accessor source=\"#tri-na\"");
    ASSERT_TRUE(mismatched.contains("technique_commof"));
    // The inputs are a scene without nodes, mismatched tags, a file cut inside a tag and an empty
    // file.
    for (const QByteArray& text : {ColladaLoaderDocument("", ColladaLoaderGeometry(), ""), mismatched,
                                   QByteArray("<COLLADA><broken"), QByteArray()}) {
        ColladaLoaderRun run(text);
        EXPECT_EQ(run.root, nullptr);
    }
    // The loop checks just the null root, so the document without nodes is loaded once more for
    // its message: a single warning with the fixed text.
    ColladaLoaderRun run(ColladaLoaderDocument("", ColladaLoaderGeometry(), ""));
    ASSERT_EQ(run.sink.Messages().size(), 1u);
    EXPECT_EQ(run.sink.Messages()[0].text, kColladaLoaderNoNodes);
    EXPECT_EQ(run.sink.Messages()[0].kind, kMessageWarning);
}

// An effect "fx" with the given profile_COMMON body (and anything after it),
// a material "mat" that instances it, and a node binding it to the "skin"
// primitive of the triangle.
QByteArray ColladaLoaderMaterialDocument(const QByteArray& profile, const QByteArray& asset = QByteArray(),
                                         const QByteArray& instanceEffectBody = QByteArray())
{
    // The names form a chain: the primitive's material skin matches the symbol of
    // instance_material, whose target is mat, and mat instances fx. A break in it leaves the
    // primitive without this material. The profile goes in raw, so a caller can pass two in a row,
    // and instanceEffectBody is the place for setparam elements.
    return ColladaLoaderDocument(
        asset,
        ColladaLoaderGeometry() + "<library_effects><effect id=\"fx\">" + profile +
            "</effect></library_effects><library_materials><material id=\"mat\" name=\"Cloth\">"
            "<instance_effect url=\"#fx\">" + instanceEffectBody + "</instance_effect></material></library_materials>",
        "<node name=\"n\"><instance_geometry url=\"#tri\"><bind_material><technique_common>"
        "<instance_material symbol=\"skin\" target=\"#mat\"/></technique_common></bind_material>"
        "</instance_geometry></node>");
}

QByteArray ColladaLoaderTechnique(const QByteArray& block, const QByteArray& newparams = QByteArray())
{
    // The parameters stand before the technique inside the same profile; param elements in the
    // technique refer to them by sid.
    return "<profile_COMMON>" + newparams + "<technique sid=\"t\">" + block + "</technique></profile_COMMON>";
}

const Material* ColladaLoaderBoundMaterial(const ColladaLoaderRun& run)
{
    // Null means no tree, not exactly one attached object, an object that is no MatShape, or no
    // mesh. The material is that of the first mesh, which is enough for a geometry with one
    // primitive.
    if (run.root == nullptr || run.Child(0)->GetAttachedObjects().size() != 1)
        return nullptr;
    const auto* matShape = dynamic_cast<MatShape*>(run.Child(0)->GetAttachedObjects()[0]);
    return matShape == nullptr || matShape->GetMeshCount() == 0 ? nullptr
                                                                 : matShape->GetMeshAt(0)->GetMeshMaterial();
}

TEST(ColladaLoaderMaterials, ShadingTransparencyAndParameters)
{
    const QByteArray sketchUp =
        "<contributor><authoring_tool>Google SketchUp 8</authoring_tool></contributor>";
    // Alpha is 1 and transparency 0.4, so the opacity is 1 * 0.4 = 0.4. For a file whose authoring
    // tool is SketchUp the transparency counts the other way round, and 1 - 0.4 = 0.6 is expected.
    const QByteArray aOne = "<transparent opaque=\"A_ONE\"><color>0 0 0 1</color></transparent>"
                            "<transparency><float>0.4</float></transparency>";
    const struct {
        const char* name;
        QByteArray profile;
        QByteArray asset;
        // A setparam replaces the value of a newparam of the same name, so 0.8 beats 0.5. It does
        // not create one: with no newparam called missing, the reference stays unresolved and the
        // diffuse colour keeps its default.
        QByteArray setparams;
        // A negative x means that the effect gives no usable colour and the value of a new
        // Material is expected; a negative shininess or mode works the same way.
        vec3 diffuse;
        // Phong values are taken as they are up to a top of 128, so 20 stays and 500 becomes 128.
        // Blinn values run the other way: 0.25 gives 96, which is 128 * (1 - 0.25), and 1 gives 1,
        // where that product would be 0. When a technique has both, blinn wins.
        float shininess;
        // Mode 0 works with one opacity, mode 1 with a colour. RGB_ZERO white at transparency 1
        // comes out as opacity 0 and black as 1, both in mode 0, while grey needs mode 1. In the
        // parameter case alpha 0.5 times amount 0.5 gives the opacity 0.25.
        int mode;
        float opacity;          // mode 0
        vec4 transparencyColor; // mode 1
    } cases[] = {
        {"phong", ColladaLoaderTechnique("<phong><diffuse><color>0.8 0.2 0.2 1</color></diffuse>"
                                         "<shininess><float>20</float></shininess></phong>"),
         "", "", {0.8f, 0.2f, 0.2f}, 20.0f, -1, 1.0f, {}},
        {"blinn glossiness", ColladaLoaderTechnique("<blinn><shininess><float>0.25</float></shininess></blinn>"),
         "", "", {-1, -1, -1}, 96.0f, -1, 1.0f, {}},
        {"blinn over phong", ColladaLoaderTechnique("<blinn><shininess><float>1</float></shininess></blinn>"
                                                    "<phong><shininess><float>50</float></shininess></phong>"),
         "", "", {-1, -1, -1}, 1.0f, -1, 1.0f, {}},
        {"phong clamps", ColladaLoaderTechnique("<phong><shininess><float>500</float></shininess></phong>"),
         "", "", {-1, -1, -1}, 128.0f, -1, 1.0f, {}},
        {"A_ONE", ColladaLoaderTechnique("<lambert>" + aOne + "</lambert>"), "", "", {-1, -1, -1}, -1, 0, 0.4f, {}},
        {"A_ONE from SketchUp", ColladaLoaderTechnique("<lambert>" + aOne + "</lambert>"), sketchUp, "",
         {-1, -1, -1}, -1, 0, 0.6f, {}},
        {"RGB_ZERO white", ColladaLoaderTechnique("<constant><transparent opaque=\"RGB_ZERO\"><color>1 1 1 1</color>"
                                                  "</transparent><transparency><float>1</float></transparency>"
                                                  "</constant>"),
         "", "", {-1, -1, -1}, -1, 0, 0.0f, {}},
        {"RGB_ZERO black", ColladaLoaderTechnique("<constant><transparent opaque=\"RGB_ZERO\"><color>0 0 0 1</color>"
                                                  "</transparent></constant>"),
         "", "", {-1, -1, -1}, -1, 0, 1.0f, {}},
        {"RGB_ZERO grey", ColladaLoaderTechnique("<constant><transparent opaque=\"RGB_ZERO\"><color>0.5 0.5 0.5 1"
                                                 "</color></transparent></constant>"),
         "", "", {-1, -1, -1}, -1, 1, -1, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"colour and float parameters",
         ColladaLoaderTechnique("<lambert><diffuse><param ref=\"tint\"/></diffuse>"
                                "<transparent><param ref=\"clear\"/></transparent>"
                                "<transparency><param ref=\"amount\"/></transparency></lambert>",
                                "<newparam sid=\"tint\"><float4>0.1 0.2 0.3 1</float4></newparam>"
                                "<newparam sid=\"clear\"><float4>0 0 0 0.5</float4></newparam>"
                                "<newparam sid=\"amount\"><float>0.5</float></newparam>"),
         "", "", {0.1f, 0.2f, 0.3f}, -1, 0, 0.25f, {}},
        {"instance setparams win",
         ColladaLoaderTechnique("<lambert><diffuse><param ref=\"tint\"/></diffuse>"
                                "<transparency><param ref=\"amount\"/></transparency></lambert>",
                                "<newparam sid=\"tint\"><float4>0.1 0.2 0.3 1</float4></newparam>"
                                "<newparam sid=\"amount\"><float>0.5</float></newparam>"),
         "", "<setparam ref=\"tint\"><float4>0.7 0.6 0.5 1</float4></setparam>"
             "<setparam ref=\"amount\"><float>0.8</float></setparam>",
         {0.7f, 0.6f, 0.5f}, -1, 0, 0.8f, {}},
        {"unresolved parameter keeps the channel",
         ColladaLoaderTechnique("<lambert><diffuse><param ref=\"missing\"/></diffuse></lambert>"), "",
         "<setparam ref=\"missing\"><float4>0.7 0.6 0.5 1</float4></setparam>", {-1, -1, -1}, -1, -1, 1.0f, {}},
        {"first profile only",
         ColladaLoaderTechnique("<phong><shininess><float>20</float></shininess></phong>") +
             ColladaLoaderTechnique("<phong><shininess><float>40</float></shininess></phong>"),
         "", "", {-1, -1, -1}, 20.0f, -1, 1.0f, {}},
    };
    // Defaults are read from a new Material instead of being written out, so the table stays right
    // if they change.
    const Material defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColladaLoaderRun run(ColladaLoaderMaterialDocument(c.profile, c.asset, c.setparams));
        const Material* material = ColladaLoaderBoundMaterial(run);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetName(), "Cloth");
        const vec3 diffuse = c.diffuse.x < 0 ? vec3(defaults.GetFrontDiffuse().x, defaults.GetFrontDiffuse().y,
                                                    defaults.GetFrontDiffuse().z)
                                             : c.diffuse;
        ExpectColladaLoaderNear(
            vec3(material->GetFrontDiffuse().x, material->GetFrontDiffuse().y, material->GetFrontDiffuse().z),
            diffuse);
        // The load is expected to set both sides alike; for the back colour the red channel stands
        // in for the rest.
        EXPECT_FLOAT_EQ(material->GetBackDiffuse().x, diffuse.x);
        const float shininess = c.shininess < 0 ? defaults.GetFrontShininess() : c.shininess;
        EXPECT_FLOAT_EQ(material->GetFrontShininess(), shininess);
        EXPECT_FLOAT_EQ(material->GetBackShininess(), shininess);
        const int mode = c.mode < 0 ? defaults.GetTransparencyMode() : c.mode;
        EXPECT_EQ(material->GetTransparencyMode(), mode);
        // The two modes keep their result in different members, so each branch reads its own. A
        // case with mode -1 takes the branch of the default mode.
        if (mode == 1) {
            EXPECT_EQ(material->GetBlendSourceFactor(), 0x8002);
            EXPECT_EQ(material->GetBlendDestinationFactor(), 0x8001);
            const vec4& colour = material->GetTransparencyColor();
            EXPECT_NEAR(colour.x, c.transparencyColor.x, 1e-5f);
            EXPECT_NEAR(colour.y, c.transparencyColor.y, 1e-5f);
            EXPECT_NEAR(colour.z, c.transparencyColor.z, 1e-5f);
            EXPECT_NEAR(colour.w, c.transparencyColor.w, 1e-5f);
        } else {
            EXPECT_NEAR(material->GetOpacity(), c.opacity, 1e-5f);
        }
    }
}

// A material is made only when its effect is found, and lands only on the
// primitives whose material name is the binding's symbol.
TEST(ColladaLoaderMaterials, BindingBySymbol)
{
    const QByteArray effect = ColladaLoaderTechnique("<phong><shininess><float>20</float></shininess></phong>");
    // Two things vary: the effect that the material asks for and the symbol that the node binds.
    // The primitive's own material name stays skin.
    const auto document = [&](const QByteArray& effectUrl, const QByteArray& symbol) {
        return ColladaLoaderDocument(
            "",
            ColladaLoaderGeometry() + "<library_effects><effect id=\"fx\">" + effect +
                "</effect></library_effects><library_materials><material id=\"mat\" name=\"Cloth\">"
                "<instance_effect url=\"" + effectUrl + "\"/></material></library_materials>",
            "<node name=\"n\"><instance_geometry url=\"#tri\"><bind_material><technique_common>"
            "<instance_material symbol=\"" + symbol + "\" target=\"#mat\"/></technique_common></bind_material>"
            "</instance_geometry></node>");
    };
    const struct {
        const char* effectUrl;
        const char* symbol;
        bool made;
        bool bound;
    } cases[] = {
        {"#fx", "skin", true, true},
        {"#fx", "Skin", true, false},
        {"#nothing", "skin", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effectUrl) + " " + c.symbol);
        // Taken anew in each round, after the previous run's destructor has removed the material
        // of that round.
        const std::size_t before = Library::Instance().GetMaterials().size();
        ColladaLoaderRun run(document(c.effectUrl, c.symbol));
        ASSERT_NE(run.root, nullptr);
        const auto& materials = Library::Instance().GetMaterials();
        // The material exists even when the symbol Skin matches no primitive, since it is made
        // from the library and not from the binding. An effect that is not found prevents it.
        ASSERT_EQ(materials.size(), before + (c.made ? 1u : 0u));
        const Material* bound = ColladaLoaderBoundMaterial(run);
        if (c.bound) {
            EXPECT_EQ(bound, materials.back());
            EXPECT_TRUE(materials.back()->IsSelected());
        } else {
            // A primitive left without a binding has the Library's root material, not null.
            EXPECT_EQ(bound, Library::Instance().GetRootMaterial());
        }
    }
}

// A skin "sk" of the triangle geometry (four positions) with the given
// joints, inverse-bind value count and vertex weights over three weights.
QByteArray ColladaLoaderSkinLibrary(const QByteArray& joints, int inverseBindValues, const QByteArray& weightCount,
                                    const QByteArray& vcount, const QByteArray& v,
                                    const QByteArray& jointArray = "Name_array")
{
    QByteArray matrices;
    for (int i = 0; i < inverseBindValues; ++i)
        matrices += (i % 5 == 0 ? "1 " : "0 ");
    // Names are counted by the spaces between them, so the list needs single spaces and none at
    // its ends. The matrix accessor further down divides by 16 and drops the rest: 50 values claim
    // 3 matrices, 47 claim 2.
    const int jointCount = static_cast<int>(joints.count(' ')) + 1;
    // The weight source is fixed at 1, 0.5 and 0.25, so weight indices run from 0 to 2. The v list
    // holds pairs of joint and weight index, and vcount says how many pairs a vertex takes.
    // jointArray becomes the tag name: Name_array for joints by SID, IDREF_array for joints by id.
    // The bind shape matrix lifts the skin by 0.1 along y.
    return "<library_controllers><controller id=\"sk\"><skin source=\"#tri\">"
           "<bind_shape_matrix>1 0 0 0 0 1 0 0.1 0 0 1 0 0 0 0 1</bind_shape_matrix>"
           "<source id=\"sk-j\"><" + jointArray + " id=\"sk-ja\" count=\"" + QByteArray::number(jointCount) + "\">" +
           joints + "</" + jointArray + "><technique_common><accessor source=\"#sk-ja\" count=\"" + QByteArray::number(jointCount) +
           "\"/></technique_common></source>"
           "<source id=\"sk-m\"><float_array id=\"sk-ma\" count=\"" + QByteArray::number(inverseBindValues) + "\">" +
           matrices + "</float_array><technique_common><accessor source=\"#sk-ma\" count=\"" +
           QByteArray::number(inverseBindValues / 16) + "\" stride=\"16\"/></technique_common></source>"
           "<source id=\"sk-w\"><float_array id=\"sk-wa\" count=\"3\">1 0.5 0.25</float_array>"
           "<technique_common><accessor source=\"#sk-wa\" count=\"3\"/></technique_common></source>"
           "<joints><input semantic=\"JOINT\" source=\"#sk-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#sk-m\"/>"
           "</joints><vertex_weights count=\"" + weightCount + "\"><input semantic=\"JOINT\" source=\"#sk-j\" offset=\"0\"/>"
           "<input semantic=\"WEIGHT\" source=\"#sk-w\" offset=\"1\"/><vcount>" + vcount + "</vcount><v>" + v +
           "</v></vertex_weights></skin></controller></library_controllers>";
}

QByteArray ColladaLoaderSkinDocument(const QByteArray& joints, int inverseBindValues, const QByteArray& weightCount,
                                     const QByteArray& vcount, const QByteArray& v)
{
    // The node instances the geometry and not the controller, so the tests see what the load reads
    // from the controller library itself, without any binding to joint nodes.
    return ColladaLoaderDocument("",
                                 ColladaLoaderGeometry() +
                                     ColladaLoaderSkinLibrary(joints, inverseBindValues, weightCount, vcount, v),
                                 "<node name=\"n\"><instance_geometry url=\"#tri\"/></node>");
}

const SkinController* ColladaLoaderSkin(const ColladaLoaderRun& run)
{
    // The skin is found as the controller that the load appended. With none or more than one new
    // controller the result is null, as it is when the new one is no SkinController.
    const auto& controllers = Library::Instance().GetControllers();
    return controllers.size() == run.controllersBefore + 1 ? dynamic_cast<SkinController*>(controllers.back())
                                                           : nullptr;
}

TEST(ColladaLoaderSkins, JointsInverseBindsAndWeights)
{
    const struct {
        const char* name;
        QByteArray joints;
        // Three joints need 3 * 16 = 48 values. Two values too many are ignored, one too few makes
        // the skin invalid.
        int inverseBindValues;
        // This has to equal the four positions of the geometry. The huge count is refused just as
        // 3 is, although vcount and v would suit four vertices.
        QByteArray weightCount;
        QByteArray vcount;
        // With vcount 1 1 1 1 the list 0 0 1 1 2 2 0 0 gives the vertices 0 to 3 the pairs 0 0, 1
        // 1, 2 2 and 0 0. A vcount of 1 1 1 2 would need five pairs and finds four.
        QByteArray v;
        bool valid;
        bool invalidData;  // the load warns that the file held invalid data
    } cases[] = {
        {"48 inverse-bind values", "a b c", 48, "4", "1 1 1 1", "0 0 1 1 2 2 0 0", true, false},
        {"50 inverse-bind values", "a b c", 50, "4", "1 1 1 1", "0 0 1 1 2 2 0 0", true, false},
        {"47 inverse-bind values", "a b c", 47, "4", "1 1 1 1", "0 0 1 1 2 2 0 0", false, true},
        {"weight count differs", "a b c", 48, "3", "1 1 1", "0 0 1 1 2 2", false, true},
        {"weight count of two thousand million", "a b c", 48, "2000000000", "1 1 1 1", "0 0 1 1 2 2 0 0", false,
         true},
        {"no vcount", "a b c", 48, "4", "", "0 0 1 1 2 2 0 0", false, true},
        {"joint index past the joints", "a b c", 48, "4", "1 1 1 1", "0 0 1 1 3 2 0 0", false, true},
        {"vcount past v", "a b c", 48, "4", "1 1 1 2", "0 0 1 1 2 2 0 0", false, true},
        {"vcount shorter than the vertices", "a b c", 48, "4", "1 1 1", "0 0 1 1 2 2 0 0", false, true},
        {"weight index past the weights", "a b c", 48, "4", "1 1 1 1", "0 0 1 1 2 3 0 0", false, true},
        {"negative weight index", "a b c", 48, "4", "1 1 1 1", "0 0 1 1 2 -1 0 0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColladaLoaderRun run(ColladaLoaderSkinDocument(c.joints, c.inverseBindValues, c.weightCount, c.vcount, c.v));
        ASSERT_NE(run.root, nullptr);
        const SkinController* skin = ColladaLoaderSkin(run);
        // A skin with bad data is still registered under its id; IsValid is what tells it apart.
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->GetName(), "sk");
        EXPECT_EQ(skin->IsValid(), c.valid);
        EXPECT_EQ(run.loader.HadInvalidData(), c.invalidData);
        // However the data is bad, the load warns once, and the message ends with the file's path
        // in the platform's notation.
        ASSERT_EQ(run.sink.Messages().size(), c.invalidData ? 1u : 0u);
        if (c.invalidData)
            EXPECT_TRUE(run.sink.Messages()[0].text.endsWith(
                "\n" + QDir::toNativeSeparators(run.folder.filePath("model.dae"))));
        if (!c.valid)
            continue;
        ASSERT_EQ(skin->GetInverseBindMatrices().size(), 3u);
        ASSERT_EQ(skin->GetJointWeights().size(), 4u);
        // Vertex 1 keeps its joint index 1. For vertex 2 the weight index 2 has been resolved to
        // the value 0.25.
        EXPECT_EQ(skin->GetJointWeights()[1].m_jointIndexes, (std::vector<uint32_t>{1}));
        EXPECT_EQ(skin->GetJointWeights()[2].m_weights, (std::vector<float>{0.25f}));
    }
}

// The bind shape's joint index (-1) goes to the last joint; a vertex of no
// pairs has an empty weight; the bind shape matrix moves the positions by
// its translation in millimetres.
TEST(ColladaLoaderSkins, BindShapeJointAndBindShapeMatrix)
{
    // Five joints take 80 values. The vcount 2 1 0 1 splits the four pairs: vertex 0 gets -1 0 and
    // 4 1, vertex 1 gets 3 2, vertex 2 gets none and vertex 3 gets 2 1. As -1 becomes the last
    // joint, index 4, vertex 0 names joint 4 twice, with the weights 1 and 0.5; the two entries
    // are not merged.
    ColladaLoaderRun run(ColladaLoaderSkinDocument("a b c d e", 80, "4", "2 1 0 1", "-1 0 4 1 3 2 2 1"));
    ASSERT_NE(run.root, nullptr);
    const SkinController* skin = ColladaLoaderSkin(run);
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->IsValid());
    // The builder's default array is Name_array, so these joints go by SID.
    EXPECT_EQ(skin->GetJointsBySid(), 1);
    EXPECT_EQ(skin->GetJointNames().back(), "e");
    const auto& weights = skin->GetJointWeights();
    ASSERT_EQ(weights.size(), 4u);
    EXPECT_EQ(weights[0].m_count, 2);
    EXPECT_EQ(weights[0].m_jointIndexes, (std::vector<uint32_t>{4, 4}));
    EXPECT_EQ(weights[0].m_weights, (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(weights[1].m_jointIndexes, (std::vector<uint32_t>{3}));
    EXPECT_EQ(weights[2].m_count, 0);
    EXPECT_TRUE(weights[2].m_jointIndexes.empty());
    EXPECT_EQ(weights[3].m_jointIndexes, (std::vector<uint32_t>{2}));
    // The document is in metres: 0.1 becomes 100 mm.
    ASSERT_NE(skin->GetBoundShape(), nullptr);
    ExpectColladaLoaderNear(skin->GetBoundShape()->GetPositions()[0], vec3(0.0f, 100.0f, 0.0f));
}

// The instance's skeletons decide which nodes move the skin: joints by SID
// are looked for under each skeleton root, joints by IDREF by id; a plain
// node named by id takes its slot too. A joint no skeleton holds leaves the
// skin invalid.
TEST(ColladaLoaderSkins, JointSlotsFromSkeletons)
{
    // Ids and SIDs differ where it matters: hip has the id n-hip, so finding it as hip proves a
    // lookup by SID, and prop is a plain node with the SID b. These are three top nodes, so the
    // Body node appended after them is child 3 of the root.
    const QByteArray nodes =
        "<node name=\"rig\" id=\"rig\"><node name=\"hip\" id=\"n-hip\" sid=\"hip\" type=\"JOINT\">"
        "<node name=\"knee\" id=\"knee\" sid=\"knee\" type=\"JOINT\"><matrix sid=\"m\">"
        "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node></node></node>"
        "<node name=\"left\" id=\"left\"><node name=\"a\" id=\"a\" sid=\"a\" type=\"JOINT\"/></node>"
        "<node name=\"right\" id=\"right\"><node name=\"prop\" id=\"prop\" sid=\"b\"/></node>";
    const struct {
        const char* name;
        // The name m(4)(0) addresses a number inside knee's matrix, whose SID is m. That is no
        // node that could move a skin, so its slot must stay empty.
        QByteArray joints;
        // The array kind decides how far the search goes: as an IDREF, prop is found although it
        // lies outside rig, while as a Name the joint a outside rig is not.
        QByteArray jointArray;
        QByteArray skeletons;
        std::vector<QString> bound;  // empty: no node
        bool valid;
    } cases[] = {
        {"by SID under one root", "hip knee", "Name_array", "<skeleton>#rig</skeleton>", {"hip", "knee"}, true},
        {"no skeleton", "hip knee", "Name_array", "", {"", ""}, false},
        {"joint outside the root", "hip a", "Name_array", "<skeleton>#rig</skeleton>", {"hip", ""}, false},
        {"two skeletons", "a b", "Name_array", "<skeleton>#left</skeleton><skeleton>#right</skeleton>",
         {"a", "prop"}, true},
        {"by IDREF with a plain node", "knee prop", "IDREF_array", "<skeleton>#rig</skeleton>", {"knee", "prop"},
         true},
        // The DOM once read the matrix's 17th value for the selection.
        {"a member selection in a joint name", "hip m(4)(0)", "Name_array", "<skeleton>#rig</skeleton>",
         {"hip", ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColladaLoaderRun run(ColladaLoaderDocument(
            "",
            ColladaLoaderGeometry() + ColladaLoaderSkinLibrary(c.joints, 32, "4", "1 1 1 1", "0 0 1 1 0 0 1 1",
                                                               c.jointArray),
            nodes + "<node name=\"Body\"><instance_controller url=\"#sk\">" + c.skeletons +
                "</instance_controller></node>"));
        ASSERT_NE(run.root, nullptr);
        const SkinController* skin = ColladaLoaderSkin(run);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->IsValid(), c.valid);
        // A skin left without a joint is told.
        EXPECT_EQ(run.loader.HadInvalidData(), !c.valid);
        EXPECT_EQ(run.sink.Messages().size(), c.valid ? 0u : 1u);
        const Transformer3D* body = run.Child(3);
        // The shape hangs on the node whether or not the joints were found; just the skin's
        // validity differs.
        ASSERT_EQ(body->GetAttachedObjects().size(), 1u);
        EXPECT_EQ(body->GetAttachedObjects()[0]->GetName(), "Body_Shape");
        // There is one slot per joint name, and a joint that found no node has a null one, so
        // slots and names share their index.
        ASSERT_EQ(skin->GetJointSlots().size(), c.bound.size());
        for (std::size_t j = 0; j < c.bound.size(); ++j) {
            const Transformer3D* slot = skin->GetJointSlots()[j];
            // A null slot is turned into a null QString, which compares equal to the empty name in
            // the table.
            EXPECT_EQ(slot == nullptr ? QString() : slot->GetName(), c.bound[j]) << j;
        }
    }
}

// The progress window walks through the passes in the order they run:
// materials one by one, shapes, nodes, skins, the scene, the geometry.
TEST(ColladaLoaderProgress, ThePassesReportInLoadOrder)
{
    const QByteArray effect = ColladaLoaderTechnique("<phong><shininess><float>20</float></shininess></phong>");
    const QByteArray text = ColladaLoaderDocument(
        "",
        ColladaLoaderGeometry() + "<library_effects><effect id=\"fx\">" + effect +
            "</effect></library_effects><library_materials>"
            "<material id=\"a\"><instance_effect url=\"#fx\"/></material>"
            "<material id=\"b\"><instance_effect url=\"#fx\"/></material></library_materials>",
        "<node name=\"n\"><instance_geometry url=\"#tri\"/></node>");
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    // The Library is shared, so the manager may exist already and is created just when it is
    // missing. Begin and End enclose the load, which reports its steps in between.
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    library.GetProgressManager()->Begin(false);
    {
        const ColladaLoaderRun run(text);
        EXPECT_NE(run.root, nullptr);
    }
    library.GetProgressManager()->End();
    // The steps fit two materials sharing the stretch from 40 to 50: the pass is announced at 40,
    // then the first material reports 40 and the second 45. The list thus depends on the number of
    // materials in the text above.
    const QStringList expected = {
        "progress Reading Collada .dae File 2", "progress Reading Collada .dae File 20",
        "progress Loading Materials 40",        "progress Loading Materials 40",
        "progress Loading Materials 45",        "progress Loading Shapes 50",
        "progress Loading Transformers 55",     "progress Loading Controllers 60",
        "progress Constructing SceneGraph 70",  "progress Optimizing Geometry 0",
    };
    // The shapes' own optimisation reports after the loader's last step.
    EXPECT_EQ(displays.Log().filter(QStringLiteral("progress ")).mid(0, expected.size()), expected)
        << displays.Log().join(QLatin1Char('|')).toStdString();
}

// Every truncation and bit flips of a document with each kind of content:
// the load either refuses or builds a tree, and never crashes or hangs.
TEST(ColladaLoaderDamage, TruncationsAndBitFlips)
{
    // The document combines units, a library node, a textured effect with parameters, a skin and
    // its skeleton, so that damage can fall on many parts of the reader. Even undamaged it has a
    // weight pair that names joint 7 of three, so the refusal of skin weights is on the path as
    // well.
    const QByteArray document = ColladaLoaderDocument(
        "<unit meter=\"0.01\"/><up_axis>Z_UP</up_axis>",
        ColladaLoaderGeometry() + "<library_nodes><node id=\"part\"><instance_geometry url=\"#tri\"/></node>"
                                  "</library_nodes><library_images><image id=\"img\"><init_from>a.png</init_from>"
                                  "</image></library_images><library_effects><effect id=\"fx\">" +
            ColladaLoaderTechnique(
                "<phong><diffuse><texture texture=\"smp\" texcoord=\"uv\"/></diffuse><specular><param ref=\"c\"/>"
                "</specular><shininess><float>20</float></shininess><transparent opaque=\"RGB_ZERO\">"
                "<color>0.5 0.5 0.5 1</color></transparent><transparency><param ref=\"f\"/></transparency></phong>",
                "<newparam sid=\"srf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
                "<newparam sid=\"smp\"><sampler2D><source>srf</source><wrap_s>MIRROR</wrap_s></sampler2D></newparam>"
                "<newparam sid=\"c\"><float4>1 0 0 1</float4></newparam><newparam sid=\"f\"><float>0.5</float>"
                "</newparam>") +
            "</effect></library_effects><library_materials><material id=\"mat\"><instance_effect url=\"#fx\">"
            "<setparam ref=\"f\"><float>0.7</float></setparam></instance_effect></material></library_materials>" +
            ColladaLoaderSkinLibrary("a b c", 48, "4", "1 2 0 1", "0 0 -1 1 7 2 1 1"),
        "<node name=\"Body\"><matrix>1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1</matrix><instance_geometry url=\"#tri\">"
        "<bind_material><technique_common><instance_material symbol=\"skin\" target=\"#mat\">"
        "<bind_vertex_input semantic=\"uv\" input_semantic=\"TEXCOORD\" input_set=\"0\"/></instance_material>"
        "</technique_common></bind_material></instance_geometry>"
        "<node type=\"JOINT\" id=\"j\" sid=\"a\"><rotate>0 1 0 45</rotate><node id=\"k\" sid=\"b\"/></node>"
        "<instance_node url=\"#part\"/><instance_controller url=\"#sk\"><skeleton>#j</skeleton>"
        "</instance_controller></node>");
    // Cuts are tried at every 13th byte, from the empty file upwards. The whole document is among
    // them just when its size is a multiple of 13.
    for (qsizetype length = 0; length <= document.size(); length += 13) {
        // There is no expectation on the result, as a null root and a partial tree are both fine.
        // The run is released at once, and its destructor still checks that no new material is
        // referenced any more.
        ColladaLoaderRun run(document.left(length));
    }
    // The fixed seed gives the same sequence in each execution, so a failing round can be
    // repeated. The generator stands outside the loop; made anew inside it, it would give each
    // round the same flips.
    std::mt19937 random(2605);
    for (int round = 0; round < 100; ++round)
        ColladaLoaderRun run(Tandrel::Test::FlipRandomBits(document, 2, random));
}

}  // namespace
}  // namespace Tandrel
