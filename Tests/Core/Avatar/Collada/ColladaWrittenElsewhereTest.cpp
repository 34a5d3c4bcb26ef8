// A document written by another program (pycollada, see
// tools/make_collada_fixtures.py), loaded with the numbers it was made from.
#include "Avatar/Collada/ColladaLoader.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "Support/PyColladaScene.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// Uses an absolute tolerance of 0.001 per component. The checks are non-fatal, so one call can
// report several components.
void ExpectWrittenElsewhereNear(const vec3& a, const vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// The point goes in with w = 1 so that the matrix's translation counts. The resulting w is dropped
// without a divide, which suits the affine node matrices passed here.
vec3 WrittenElsewhereApply(const mat4& m, const vec3& p)
{
    const vec4 r = m.MultiplyVec4(vec4(p.x, p.y, p.z, 1.0f));
    return vec3(r.x, r.y, r.z);
}

// The node's one render shape: named after the node, three triangles (the
// quad and the triangle of the polylist) over corners of the plate in
// millimetres, drawn with the phong material.
void ExpectWrittenElsewherePlate(const Transformer3D& node, const QString& shapeName)
{
    // A failed ASSERT leaves just this helper, and the calling test goes on with its next line.
    // The size is checked first because the next line indexes element 0.
    ASSERT_EQ(node.GetAttachedObjects().size(), 1u);
    const auto* matShape = dynamic_cast<const MatShape*>(node.GetAttachedObjects()[0]);
    ASSERT_NE(matShape, nullptr);
    EXPECT_EQ(matShape->GetName(), shapeName);
    const Shape* shape = matShape->GetShape();
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetMeshCount(), 1u);
    EXPECT_EQ(shape->GetMesh(0)->GetPrimitiveCount(), 3u);
    const vec3 corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {20, 0, 0}};
    // Each position has to lie on one of the corners, but a corner that no position uses goes
    // unnoticed.
    for (const vec3& position : shape->GetPositions()) {
        bool known = false;
        for (const vec3& corner : corners)
            known = known || (position - corner).Length() < 1e-4f;
        EXPECT_TRUE(known) << position.x << ' ' << position.y << ' ' << position.z;
    }
    ASSERT_EQ(matShape->GetMeshCount(), 1u);
    const Material* material = matShape->GetMeshAt(0)->GetMeshMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName(), "Cloth");
    ExpectWrittenElsewhereNear(
        vec3(material->GetFrontDiffuse().x, material->GetFrontDiffuse().y, material->GetFrontDiffuse().z),
        vec3(0.2f, 0.4f, 0.6f));
    EXPECT_FLOAT_EQ(material->GetFrontShininess(), 20.0f);
}

TEST(ColladaWrittenElsewhere, PyColladaScene)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("scene.dae");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Tandrel::Test::kPyColladaScene);
    // Closing flushes the buffered text, so the loader finds a complete file.
    file.close();

    Tandrel::Test::RecordingMessageSink sink;
    // Taken before the load because the cleanup at the end deletes the materials past this size.
    const std::size_t materialsBefore = Library::Instance().GetMaterials().size();
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root(loader.Load(path, false, 1.0f, false));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(loader.HadInvalidData());

    // Z up stands y up; the document is in centimetres.
    ExpectWrittenElsewhereNear(WrittenElsewhereApply(root->GetLocalMatrix(), vec3(0, 0, 1)), vec3(0, 1, 0));
    ASSERT_EQ(root->GetChildren().size(), 1u);
    auto* body = dynamic_cast<Transformer3D*>(root->GetChildren()[0]);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetName(), "Body");
    // The three transforms stay separate elements, and the last one acts on a point first. For the
    // point checked next, (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), then moved by
    // (10, 20, 30) mm to (10, 22, 30).
    EXPECT_EQ(body->GetTransformElements().size(), 3u);
    // Translate (1, 2, 3) cm, then 90 degrees about z, then scale 2.
    ExpectWrittenElsewhereNear(WrittenElsewhereApply(body->GetLocalMatrix(), vec3(1, 0, 0)), vec3(10, 22, 30));
    ExpectWrittenElsewherePlate(*body, "Body_Shape");

    ASSERT_EQ(body->GetChildren().size(), 1u);
    auto* hand = dynamic_cast<Transformer3D*>(body->GetChildren()[0]);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetName(), "Hand");
    // This is the local matrix, so the parent's scale of 2 and its turn don't show in the
    // translation.
    ExpectWrittenElsewhereNear(hand->GetLocalMatrix().GetTranslation(), vec3(40, 50, 60));
    ExpectWrittenElsewherePlate(*hand, "Hand_Shape");

    // Teardown runs from users to used: nodes first, then render shapes, then the shapes they
    // draw, and materials last, once nothing should refer to them.
    root->DeleteAllChildren();
    root.reset();
    Library& library = Library::Instance();
    library.GetRenderShapes().DeleteUnreferenced();
    library.GetShapes().DeleteUnreferenced();
    auto& materials = library.GetMaterials();
    while (materials.size() > materialsBefore) {
        Material* material = materials.back();
        // Taken off the list before the delete, so the library holds no dangling pointer. This
        // relies on the load having appended its materials at the back.
        materials.pop_back();
        EXPECT_EQ(material->GetReferCount(), 0);
        delete material;
    }
}

}  // namespace
}  // namespace Tandrel
