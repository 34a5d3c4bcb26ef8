/*
 * Builds render shapes from loaded STL and OBJ data and checks the lists, normals and materials
 * that come out. Input is written to a temporary folder or put into a loader by hand, and the
 * loader is then passed to a render shape, which adds its shape and materials to the Library's
 * lists. These additions outlast the render shape, so a guard object made beforehand removes them
 * once it is gone.
 */
#include "Ingredient/MatShape.h"

#include "Common/ObjLoader.h"
#include "Common/StlLoader.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Core/MathExpect.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Tandrel;

namespace {

// Fails if the file can't be opened or is only partly written. The file is closed when the
// function returns, so a loader can read it straight afterwards.
bool LoadersTestWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Takes out of the document whatever a render shape built from a file added
// to its shape and material lists, once the render shape is gone.
class LoadersTestDocument {
public:
    // The list sizes are taken here, so the guard has to be made before the render shape; whatever
    // is added later counts as the test's own.
    LoadersTestDocument()
        : m_shapes(Library::Instance().GetShapes().size()), m_materials(Library::Instance().GetMaterials().size())
    {
    }
    // Must run after the render shape is destroyed, because it deletes the shape and materials
    // that shape uses.
    ~LoadersTestDocument()
    {
        Trim(Library::Instance().GetShapes(), m_shapes);
        Trim(Library::Instance().GetMaterials(), m_materials);
    }
    LoadersTestDocument(const LoadersTestDocument&) = delete;
    LoadersTestDocument& operator=(const LoadersTestDocument&) = delete;

private:
    template <typename List>
    static void Trim(List& list, size_t keep)
    {
        // Entries below the recorded size belong to others and are left alone.
        for (size_t i = keep; i < list.size(); ++i)
            delete list[i];
        // The minimum keeps resize from growing the list: with 5 recorded and 3 left, nothing is
        // deleted and the size stays 3.
        list.resize(std::min(keep, list.size()));
    }
    size_t m_shapes;
    size_t m_materials;
};

// Three groups: a quad with texture coordinates, a triangle without them under a material the
// library lacks, and a triangle with them. Corners are written as position/texture, counted from
// 1.
constexpr char kLoadersTestObj[] = "mtllib look.mtl\n"
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   "usemtl red\nf 1/1 2/2 3/3 4/4\n"
                                   "usemtl unknown\nf 1 2 3\n"
                                   "usemtl blue\nf 1/1 3/3 4/4\n";
// Blue comes before red here but after it in the model, so materials handed out merely in file
// order would be caught.
constexpr char kLoadersTestMtl[] = "newmtl blue\nKd 0 0 1\nnewmtl red\nKd 1 0 0\n";

}  // namespace

// The two facets have six corners, but (0, 0, 0) and (1, 1, 0) occur in both, so merging leaves
// four vertices. Each facet stays a polygon of its own with three corners.
TEST(MatShapeLoaders, StlFacetsBecomeOnePolygonListWithFaceNormalsInTheDocument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("part.stl");
    ASSERT_TRUE(LoadersTestWrite(path, "solid part\n"
                                       " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                                       "   vertex 1 1 0\n  endloop\n endfacet\n"
                                       " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 1 0\n"
                                       "   vertex 0 1 0\n  endloop\n endfacet\n"
                                       "endsolid part\n"));
    Tandrel::Test::RecordingMessageSink sink;
    const StlLoader loader(path, 1.0f, false, 0, 1, 2, false, false, false);
    ASSERT_TRUE(loader.m_loaded);

    LoadersTestDocument document;
    {
        MatShape render(loader);
        Shape* shape = render.GetShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(Library::Instance().GetShapes().back(), shape);
        // Only the render shape refers to the new shape; its place in the Library's list isn't
        // counted.
        EXPECT_EQ(shape->GetReferCount(), 1);
        EXPECT_EQ(shape->GetVertexCount(), 4u);
        ASSERT_EQ(render.GetMeshCount(), 1u);
        const IndexedMesh* list = render.GetMeshAt(0)->GetIndexedMesh();
        EXPECT_EQ(list->GetMode(), IndexedMesh::kPolygon);
        EXPECT_EQ(list->GetPolygonCounts(), (std::vector<int32_t>{3, 3}));
        EXPECT_EQ(list->GetTexCoordSetCount(), 0u);
        for (const vec3& normal : shape->GetNormals())
            EXPECT_TRUE(Tandrel::Test::Near(normal, vec3(0, 0, 1)));
        const Material* material = render.GetMeshAt(0)->GetMeshMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(Library::Instance().GetMaterials().back(), material);
    }
}

// Two materials come from the library file and one default is added for the group whose index fits
// neither. Index 7 is put in by hand after loading, as only two records exist.
TEST(MatShapeLoaders, ObjGroupsTakeTheirMtlMaterialsAndUnknownOnesTheDefault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(LoadersTestWrite(folder.filePath("look.mtl"), kLoadersTestMtl));
    ASSERT_TRUE(LoadersTestWrite(folder.filePath("model.obj"), kLoadersTestObj));
    Tandrel::Test::RecordingMessageSink sink;
    ObjLoader loader(folder.filePath("model.obj"), 1.0f, true, false, 0, 1, 2, false, false, false);
    ASSERT_TRUE(loader.m_loaded);
    ASSERT_EQ(loader.m_meshes.size(), 3u);
    // A group whose index runs past the delivered records, as a short
    // library would leave it.
    loader.m_meshes[1].m_materialIndex = 7;

    LoadersTestDocument document;
    // Earlier content of the list is unknown, so the new materials are found relative to this
    // count.
    const size_t materialsBefore = Library::Instance().GetMaterials().size();
    {
        MatShape render(loader);
        auto& materials = Library::Instance().GetMaterials();
        // The two records, then a default material for the unknown group.
        ASSERT_EQ(materials.size(), materialsBefore + 3);
        // Materials are added in the order of the material file, so blue is first.
        Material* blue = materials[materialsBefore];
        Material* red = materials[materialsBefore + 1];
        Material* fallback = materials[materialsBefore + 2];
        EXPECT_EQ(fallback->GetFrontDiffuse(), Material().GetFrontDiffuse());
        EXPECT_FLOAT_EQ(blue->GetFrontDiffuse().z, 1.0f);
        EXPECT_FLOAT_EQ(red->GetFrontDiffuse().x, 1.0f);

        ASSERT_EQ(render.GetMeshCount(), 3u);
        // Meshes keep the order of the groups in the model: red, unknown, blue.
        EXPECT_EQ(render.GetMeshAt(0)->GetMeshMaterial(), red);
        EXPECT_EQ(render.GetMeshAt(1)->GetMeshMaterial(), fallback);
        EXPECT_EQ(render.GetMeshAt(2)->GetMeshMaterial(), blue);
        for (size_t i = 0; i < render.GetMeshCount(); ++i) {
            const MatMesh* mesh = render.GetMeshAt(i);
            EXPECT_EQ(mesh->GetTextureChannels().size(), mesh->GetMeshMaterial()->GetTextureList().size());
        }

        // Texture coordinates only where the group carries them.
        EXPECT_EQ(render.GetMeshAt(0)->GetIndexedMesh()->GetTexCoordSetCount(), 1u);
        EXPECT_EQ(render.GetMeshAt(1)->GetIndexedMesh()->GetTexCoordSetCount(), 0u);
        // The quad stays one polygon with four corners and isn't split into triangles.
        EXPECT_EQ(render.GetMeshAt(0)->GetIndexedMesh()->GetPolygonCounts(), (std::vector<int32_t>{4}));
        // The model file has no normals, so these are computed from the faces, which lie at z = 0
        // and run counterclockwise.
        for (const vec3& normal : render.GetShape()->GetNormals())
            EXPECT_TRUE(Tandrel::Test::Near(normal, vec3(0, 0, 1)));
    }
}

// One bad group must not cost the others: it keeps its place as an empty list, so mesh numbers
// still match group numbers.
TEST(MatShapeLoaders, AGroupWhoseIndexesDoNotHoldTogetherStaysAnEmptyList)
{
    Tandrel::Test::RecordingMessageSink sink;
    // The path leads to no file; the loader only serves as a container whose fields are filled in
    // below.
    ObjLoader loader(QStringLiteral("/nonexistent/tandrel-loaders-test.obj"), 1.0f, false, false, 0, 1, 2, false,
                     false, false);
    loader.m_positions = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0)};
    ObjMesh good;
    good.m_faceCornerCounts = {3};
    good.m_positionIndices = {0, 1, 2};
    ObjMesh bad = good;
    // Index 9 is past the three positions, while the face count still matches the number of
    // indices.
    bad.m_positionIndices = {0, 1, 9};
    loader.m_meshes = {bad, good};

    // Declared before the render shape, so it is destroyed after it.
    LoadersTestDocument document;
    MatShape render(loader);
    ASSERT_EQ(render.GetMeshCount(), 2u);
    EXPECT_EQ(render.GetMeshAt(0)->GetIndexedMesh()->GetIndexCount(), 0u);
    EXPECT_EQ(render.GetMeshAt(1)->GetIndexedMesh()->GetIndexCount(), 3u);
}
