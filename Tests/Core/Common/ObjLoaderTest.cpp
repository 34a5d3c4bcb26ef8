/*
 * Writes small OBJ models to a temporary folder, loads them with ObjLoader and compares the
 * positions, indices, mesh splits, materials and messages that come out. ObjLoaderRun does the
 * writing and loading for most tests; the material and damage tests set up their own folder,
 * because they need further files beside the model or rewrite it many times. A message sink has to
 * be alive before a loader is built, since loading happens in the loader's constructor.
 * ExpectObjLoaderConsistent holds the index rules that a loaded model must meet, and the damage
 * test applies it before triangulating.
 */
#include "Support/BitFlips.h"
#include "Common/ObjLoader.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

// The refusals below are compared as the beginning of a message, so the loader may add text after
// them; the mismatch warning is compared in full.
const char kObjLoaderEmptyData[] = "Failed to load the OBJ file: Empty object data. Please check out the OBJ file.";
const char kObjLoaderNoPositions[] = "Failed to load the OBJ file: No position data. Please check out the OBJ file.";
const char kObjLoaderOutsideVertex[] =
    "Failed to load the OBJ file: A face names a vertex that the file does not hold. Please check out the OBJ file.";
const char kObjLoaderNotANumber[] =
    "Failed to load the OBJ file: A vertex position is not a number. Please check out the OBJ file.";
const char kObjLoaderMismatch[] =
    "Warning: Mismatched position and texcoord indices. Some texture images might not be loaded properly.";

// True only when the file opened and every byte was taken. Opening for writing empties an existing
// file, so the damage test can put a shorter model over a longer one, and the file is closed on
// return, before a loader reads it.
bool ObjLoaderWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct ObjLoaderRun {
    // axisY and axisZ choose which coordinate of the file becomes y and z; the defaults 1 and 2
    // leave them as they are. The checks are EXPECTs because an ASSERT returns from the function,
    // which a constructor does not allow.
    explicit ObjLoaderRun(const QByteArray& text, bool autoUnits = false, int axisY = 1, int axisZ = 2,
                          bool negateZ = false)
    {
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath("model.obj");
        EXPECT_TRUE(ObjLoaderWrite(path, text));
        loader = std::make_unique<ObjLoader>(path, 1.0f, true, autoUnits, 0, axisY, axisZ, false, false, negateZ);
    }
    QTemporaryDir folder;
    // Not handed to the loader, yet it receives the loader's messages. As a member it is built
    // before the constructor body runs the load, and it is destroyed after the loader declared
    // below it.
    Tandrel::Test::RecordingMessageSink sink;
    std::unique_ptr<ObjLoader> loader;
};

// Every index of a loaded model lies inside its list, and the per-corner
// lists line up with the positions, whatever the file said.
void ExpectObjLoaderConsistent(const ObjLoader& loader)
{
    // A refused file makes no promise about its lists.
    if (!loader.m_loaded)
        return;
    for (const ObjMesh& mesh : loader.m_meshes) {
        // A mesh without faces is not kept. An ASSERT here leaves just this function, so the
        // caller goes on with the failure recorded.
        ASSERT_FALSE(mesh.m_positionIndices.empty());
        for (const uint32_t index : mesh.m_positionIndices)
            ASSERT_LT(index, loader.m_positions.size());
        for (const uint32_t index : mesh.m_texCoordIndices)
            ASSERT_LT(index, loader.m_texCoords.size());
        for (const uint32_t index : mesh.m_normalIndices)
            ASSERT_LT(index, loader.m_normals.size());
        // A list is either absent or complete, so corner i can be looked up at position i in each
        // list that is present.
        ASSERT_TRUE(mesh.m_texCoordIndices.empty() || mesh.m_texCoordIndices.size() == mesh.m_positionIndices.size());
        ASSERT_TRUE(mesh.m_normalIndices.empty() || mesh.m_normalIndices.size() == mesh.m_positionIndices.size());
    }
}

TEST(ObjLoaderRead, PositionsFacesAndRelativeIndices)
{
    // The vp line is taken as the first position with z = 0, so "v 1 2 3" has index 1. With three
    // positions, -3 becomes 3 - 3 = 0, and the first two faces name the same corners. The o and s
    // lines start no mesh.
    ObjLoaderRun run("# a model\r\n"
                     "vp 0.5 0.5\n"
                     "v 1 2 3\n"
                     "v 4 5 6   # trailing comment\n"
                     "vt 0.25 0.75 0.0\n"
                     "vn 0 0 1\n"
                     "o ignored object\n"
                     "s off\n"
                     "f -3 -2 -1\n"
                     "f 1 2 3 \r\n"
                     "f 1/1/1 2//1 3/1 # comment\n");
    const ObjLoader& loader = *run.loader;
    ASSERT_TRUE(loader.m_loaded);
    ASSERT_EQ(loader.m_positions.size(), 3u);
    EXPECT_EQ(loader.m_positions[0], vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(loader.m_positions[2], vec3(4.0f, 5.0f, 6.0f));
    ASSERT_EQ(loader.m_texCoords.size(), 1u);
    EXPECT_EQ(loader.m_texCoords[0], vec2(0.25f, 0.75f));
    ASSERT_EQ(loader.m_meshes.size(), 1u);
    const ObjMesh& mesh = loader.m_meshes[0];
    EXPECT_EQ(mesh.m_faceCornerCounts, (std::vector<uint32_t>{3, 3, 3}));
    EXPECT_EQ(mesh.m_positionIndices, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    // Only two corners named a texture coordinate: the mismatch drops them all.
    EXPECT_TRUE(mesh.m_texCoordIndices.empty());
    ASSERT_EQ(run.sink.Messages().size(), 1u);
    EXPECT_EQ(run.sink.Messages()[0].text, kObjLoaderMismatch);
    EXPECT_EQ(mesh.m_materialIndex, -1);
}

TEST(ObjLoaderRead, RefusedFiles)
{
    // A text without a face line counts as empty even if it has vertices; a face that yields no
    // corner, or that has no vertices to name, counts as having no positions. With three vertices,
    // -4 gives 3 - 4 = -1. 1e39 is beyond the range of a float and is refused like nan.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"# only comments\nv 1 2 3\nv 4 5 6\n", kObjLoaderEmptyData},
        {"", kObjLoaderEmptyData},
        {"v 1 2 3\nf\n", kObjLoaderNoPositions},
        {"f 1 2 3\n", kObjLoaderNoPositions},  // faces without any position
        // Corners at vertices the file does not hold: past the last one (and
        // a last line cut short), index 0, before the first one.
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 999\nv 1.0 2.", kObjLoaderOutsideVertex},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 2 3\n", kObjLoaderOutsideVertex},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n", kObjLoaderOutsideVertex},
        {"v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n", kObjLoaderNotANumber},
        {"v 0 0 0\nv 1 0 1e39\nv 0 1 0\nf 1 2 3\n", kObjLoaderNotANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ObjLoaderRun run(c.text);
        EXPECT_FALSE(run.loader->m_loaded);
        // Each case has its own run and sink, so exactly one message belongs to it; the ASSERT
        // also guards the access to the first.
        ASSERT_EQ(run.sink.Messages().size(), 1u);
        EXPECT_TRUE(run.sink.Messages()[0].text.startsWith(QLatin1String(c.message)));
        EXPECT_EQ(run.sink.Messages()[0].kind, kMessageWarning);
    }
}

// The two lists go for different reasons: three texture indices match the three corners but point
// into nothing, while the one normal index is valid but leaves two corners without. Positions
// alone are enough to load.
TEST(ObjLoaderRead, IndexListsThatCannotLineUpAreDropped)
{
    // Texture coordinates into an empty list, normals on only some corners.
    ObjLoaderRun run("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1/1/1 2/2 3/3\n");
    ASSERT_TRUE(run.loader->m_loaded);
    const ObjMesh& mesh = run.loader->m_meshes[0];
    EXPECT_TRUE(mesh.m_texCoordIndices.empty());
    EXPECT_TRUE(mesh.m_normalIndices.empty());
    ExpectObjLoaderConsistent(*run.loader);
}

TEST(ObjLoaderRead, LongFaceLineReadsEveryCorner)
{
    // The text starts at 25 bytes and each corner adds 4, so the loop stops at 463 corners, all in
    // one face. The texture coordinates follow the face that names them.
    QByteArray text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    int corners = 0;
    while (text.size() < 1874) {
        text += " " + QByteArray::number(corners % 3 + 1) + "/" + QByteArray::number(corners % 3 + 1);
        ++corners;
    }
    text += "\nvt 0 0\nvt 1 0\nvt 0 1\n";
    ObjLoaderRun run(text);
    ASSERT_TRUE(run.loader->m_loaded);
    EXPECT_EQ(run.loader->m_meshes[0].m_faceCornerCounts, std::vector<uint32_t>{static_cast<uint32_t>(corners)});
}

TEST(ObjLoaderRead, MeshesSplitAtGroupsAndMaterials)
{
    // Two groups and a material in a row give one mesh, named by the last of them. Repeating
    // "usemtl skin" still starts a new mesh, and trailing blanks are cut from a name while its
    // case is kept.
    ObjLoaderRun run("v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                     "f 1 2 3\n"
                     "g a\ng b\nusemtl skin\n"
                     "f 1 2 3\n"
                     "usemtl skin\n"
                     "f 1 2 3\n"
                     "usemtl Skin  \n"
                     "f 1 2 3\n");
    ASSERT_TRUE(run.loader->m_loaded);
    ASSERT_EQ(run.loader->m_meshes.size(), 4u);
    EXPECT_EQ(run.loader->m_meshes[0].m_name, "");
    EXPECT_EQ(run.loader->m_meshes[1].m_name, "skin");
    EXPECT_EQ(run.loader->m_meshes[2].m_name, "skin");
    EXPECT_EQ(run.loader->m_meshes[3].m_name, "Skin");
}

TEST(ObjLoaderRead, UnitDetectionScalesByTheLargestExtent)
{
    // The y extent is the largest in each case and selects the factor, which then scales x as
    // well: 1.8 becomes 1800 and 0.5 becomes 1219.2.
    const struct {
        const char* top;
        float factor;
    } cases[] = {{"1.8", 1000.0f}, {"180", 10.0f}, {"1800", 1.0f}, {"0.5", 2438.4f}, {"5", 304.8f}, {"50", 25.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        ObjLoaderRun run(QByteArray("v 0 0 0\nv 0.1 ") + c.top + " 0\nv 0 0 0.2\nf 1 2 3\n", true);
        ASSERT_TRUE(run.loader->m_loaded);
        EXPECT_FLOAT_EQ(run.loader->m_positions[1].y, std::stof(c.top) * c.factor);
        EXPECT_FLOAT_EQ(run.loader->m_positions[1].x, 0.1f * c.factor);
    }
}

TEST(ObjLoaderRead, MirroringAxisChoiceReversesCorners)
{
    const QByteArray text = "v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n";
    // Swapping y and z mirrors the model, so the corners are reversed to keep the faces' front
    // side, and the texture indices turn with them. Negating z as well mirrors a second time,
    // which cancels the first, so the order stays.
    ObjLoaderRun swapped(text, false, 2, 1, false);
    ASSERT_TRUE(swapped.loader->m_loaded);
    EXPECT_EQ(swapped.loader->m_positions[0], vec3(1.0f, 3.0f, 2.0f));
    EXPECT_EQ(swapped.loader->m_meshes[0].m_positionIndices, (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_EQ(swapped.loader->m_meshes[0].m_texCoordIndices, (std::vector<uint32_t>{2, 1, 0}));

    ObjLoaderRun negated(text, false, 2, 1, true);
    EXPECT_EQ(negated.loader->m_positions[0], vec3(1.0f, 3.0f, -2.0f));
    EXPECT_EQ(negated.loader->m_meshes[0].m_positionIndices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(ObjLoaderTriangulate, FansDropDegenerateAndShortFaces)
{
    // The quad fans out from its first corner into 0 1 2 and 0 2 3. The corners share one texture
    // coordinate, so the quad's survival shows that repeated positions, not repeated texture
    // indices, make a triangle degenerate.
    ObjLoaderRun run("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\n"
                     "f 1/1 2/1 3/1 4/1\n"
                     "f 1/1 2/1\n"
                     "f 1/1 1/1 2/1\n");
    ASSERT_TRUE(run.loader->m_loaded);
    ASSERT_TRUE(run.loader->TriangulateMeshes());
    const ObjMesh& mesh = run.loader->m_meshes[0];
    EXPECT_EQ(mesh.m_positionIndices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.m_texCoordIndices.size(), 6u);
    EXPECT_EQ(run.loader->GetFaceCount(), 2u);

    ObjMesh empty;
    EXPECT_FALSE(empty.Triangulate());
}

TEST(ObjLoaderMaterials, LibrariesWrittenElsewhereResolveInTheModelFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The model asks for models\looks.mtl and the library for C:\tex\Face.PNG: the folders are
    // dropped and case is ignored, and the result has the spelling on disk. The picture holds
    // plain text, so resolving it needs no decoding.
    ASSERT_TRUE(ObjLoaderWrite(folder.filePath("Looks.MTL"), "newmtl skin\nKd 0.5 0.25 1\nmap_Kd C:\\tex\\Face.PNG\n"
                                                             "newmtl Skin\nnewmtl skin\n"));
    ASSERT_TRUE(ObjLoaderWrite(folder.filePath("face.png"), "not a picture"));
    ASSERT_TRUE(ObjLoaderWrite(folder.filePath("more.mtl"), "newmtl cloth\nd 0.5\n"));
    ASSERT_TRUE(ObjLoaderWrite(folder.filePath("model.obj"), "mtllib models\\looks.mtl\nmtllib more.mtl\n"
                                                             "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                                             "usemtl Skin\nf 1 2 3\nusemtl cloth\nf 1 2 3\n"
                                                             "usemtl skin\nf 1 2 3\nusemtl none\nf 1 2 3\n"));
    Tandrel::Test::RecordingMessageSink sink;
    const ObjLoader loader(folder.filePath("model.obj"), 1.0f, true, false, 0, 1, 2, false, false, false);
    ASSERT_TRUE(loader.m_loaded);
    ASSERT_EQ(loader.m_mtlLoader.m_materials.size(), 4u);
    const MtlMaterial& skin = loader.m_mtlLoader.m_materials[0];
    EXPECT_EQ(skin.m_material.GetName(), "skin");
    EXPECT_EQ(skin.m_diffuseMap, folder.filePath("face.png"));
    EXPECT_EQ(skin.m_material.GetFrontDiffuse().y, 0.25f);
    std::vector<int32_t> indices;
    for (const ObjMesh& mesh : loader.m_meshes)
        indices.push_back(mesh.m_materialIndex);
    // The libraries are joined in order: skin 0, Skin 1, a second skin 2, cloth 3. Names match
    // with their case, the first of two equal names wins, and an unknown name gives -1.
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 3, 0, -1}));

    const ObjLoader withoutMaterials(folder.filePath("model.obj"), 1.0f, false, false, 0, 1, 2, false, false, false);
    EXPECT_TRUE(withoutMaterials.m_mtlLoader.m_materials.empty());
}

// Every truncation and a run of bit flips of a model with all statement kinds
// either loads consistently or is refused; none may crash or hang.
TEST(ObjLoaderDamage, TruncationsAndBitFlips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(ObjLoaderWrite(folder.filePath("a.mtl"), "newmtl m\nKa 0.1 0.2 0.3\nNs 20\nd 0.5\nmap_Kd a.png\n"));
    const QByteArray model = "mtllib a.mtl\n# comment\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n"
                             "vn 0 0 1\ng part\nusemtl m\nf 1/1/1 2/2/1 3/1/1 4/2/1\nf -1 -2 -3\nf 1//1 3//1 4//1\n";
    const QString path = folder.filePath("model.obj");
    Tandrel::Test::RecordingMessageSink sink;
    const auto check = [&](const QByteArray& bytes) {
        ASSERT_TRUE(ObjLoaderWrite(path, bytes));
        // Unit detection and swapped axes are switched on so that damaged models also pass through
        // scaling and corner reversal.
        ObjLoader loader(path, 1.0f, true, true, 0, 2, 1, false, false, false);
        ExpectObjLoaderConsistent(loader);
        if (loader.m_loaded)
            loader.TriangulateMeshes();
    };
    // Runs from the empty file up to and including the undamaged model.
    for (qsizetype length = 0; length <= model.size(); ++length)
        check(model.left(length));
    // The fixed seed repeats the same damage in each run of the test, so a failure can be
    // reproduced. Each round starts from the intact model, and flips do not pile up.
    std::mt19937 random(26);
    for (int round = 0; round < 400; ++round)
        check(Tandrel::Test::FlipRandomBits(model, 3, random));
}

}  // namespace
}  // namespace Tandrel
