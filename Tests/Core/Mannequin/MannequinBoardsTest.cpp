#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/PathUtility.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

using namespace Tandrel;

namespace {

QString MannequinBoardsFile(const char* name)
{
    return GetApplicationDirPath() + QStringLiteral("Model/Avatar/") + QLatin1String(name);
}

// The shipped skin in its bind pose: positions and triangles.
struct MannequinBoardsSkin {
    std::vector<vec3> positions;
    std::vector<std::array<int, 3>> triangles;
};

void MannequinBoardsCollectSkins(Transformer3D* node, std::vector<SkinController*>& skins)
{
    if (node->GetName() == QStringLiteral("bodyShape_skin"))
        node->CollectSkinControllers(skins);
    for (Transformer* child : node->GetChildren()) {
        if (auto* child3D = dynamic_cast<Transformer3D*>(child))
            MannequinBoardsCollectSkins(child3D, skins);
    }
}

bool MannequinBoardsLoadSkin(MannequinBoardsSkin& skin)
{
    Library& library = Library::Instance();
    const size_t controllersBefore = library.GetControllers().size();
    const size_t materialsBefore = library.GetMaterials().size();
    Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root(loader.Load(MannequinBoardsFile("mannequin.dae"), true, 1.0f, false));
    bool loaded = false;
    if (root != nullptr) {
        root->UpdateWorldMatrix();
        std::vector<SkinController*> skins;
        MannequinBoardsCollectSkins(root.get(), skins);
        if (skins.size() == 1) {
            const Shape& shape = *skins.front()->GetBoundShape();
            const std::span<const vec3> rest = shape.GetPositions();
            skin.positions.assign(rest.begin(), rest.end());
            for (std::size_t m = 0; m < shape.GetMeshCount(); ++m) {
                const IndexedMesh& mesh = *shape.GetMesh(m);
                const auto corners = mesh.GetPositionIndexes();
                for (std::size_t k = 0; k + 2 < mesh.GetIndexCount(); k += 3)
                    skin.triangles.push_back({static_cast<int>(corners[k]), static_cast<int>(corners[k + 1]),
                                              static_cast<int>(corners[k + 2])});
            }
            loaded = !skin.triangles.empty();
        }
        root->DeleteAllChildren();
        root.reset();
    }
    library.GetRenderShapes().DeleteUnreferenced();
    library.GetShapes().DeleteUnreferenced();
    auto& controllers = library.GetControllers();
    while (controllers.size() > controllersBefore) {
        delete controllers.back();
        controllers.pop_back();
    }
    auto& materials = library.GetMaterials();
    while (materials.size() > materialsBefore) {
        delete materials.back();
        materials.pop_back();
    }
    return loaded;
}

// Inside a closed surface: an odd number of crossings along a ray.
bool MannequinBoardsInside(const MannequinBoardsSkin& skin, const vec3& p)
{
    const vec3 direction = vec3(0.0123f, 1.0f, 0.0317f).Normalized();
    int crossings = 0;
    for (const auto& t : skin.triangles) {
        const vec3& a = skin.positions[static_cast<size_t>(t[0])];
        const vec3 e1 = skin.positions[static_cast<size_t>(t[1])] - a;
        const vec3 e2 = skin.positions[static_cast<size_t>(t[2])] - a;
        const vec3 h = Cross(direction, e2);
        const float det = Dot(e1, h);
        if (std::fabs(det) < 1e-9f)
            continue;
        const vec3 s = p - a;
        const float u = Dot(s, h) / det;
        if (u < 0.0f || u > 1.0f)
            continue;
        const vec3 q = Cross(s, e1);
        const float v = Dot(direction, q) / det;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        if (Dot(e2, q) / det > 0.0f)
            ++crossings;
    }
    return crossings % 2 == 1;
}

TEST(MannequinBoards, EveryPointLiesOnItsBoardAndAPiecePlacedThereStaysOutsideTheSkin)
{
    Library files;
    ASSERT_TRUE(files.LoadPanFile(MannequinBoardsFile("mannequin.pan"), false));
    ASSERT_TRUE(files.LoadArrangementFile(MannequinBoardsFile("mannequin.arr"), false));
    ASSERT_EQ(files.GetPans().size(), 9u);
    ASSERT_EQ(files.GetArrangements().size(), 10u);
    MannequinBoardsSkin skin;
    ASSERT_TRUE(MannequinBoardsLoadSkin(skin));

    // The placement looks the boards up in the document.
    Library& library = Library::Instance();
    for (Pan* pan : files.GetPans())
        library.GetPans().push_back(pan);

    // A 60 x 60 piece meshed every 15 mm.
    Pattern piece(std::vector<vec2>{vec2(0, 0), vec2(60, 0), vec2(60, 60), vec2(0, 60)});
    for (float y = 0.0f; y <= 60.0f; y += 15.0f) {
        for (float x = 0.0f; x <= 60.0f; x += 15.0f)
            piece.m_Positions.emplace_back(x, y);
    }
    piece.m_VertexCount = static_cast<uint32_t>(piece.m_Positions.size());

    for (const Arrangement* point : files.GetArrangements()) {
        SCOPED_TRACE(point->GetName().toStdString());
        const Pan* pan = library.FindPanByName(point->GetPanName());
        ASSERT_NE(pan, nullptr);
        EXPECT_GE(pan->GetHeight(), 100.0f);
        EXPECT_GE(point->GetPositionX(), 0.0f);
        EXPECT_LT(point->GetPositionX(), 1.0f);
        EXPECT_LE(std::fabs(point->GetPositionY()), 0.5f);
        // The disk's place is on the board's surface, within its height.
        const vec3 onBoard = pan->FrameAt(pan->ToBoardCoordinates(point->GetPositionX(), point->GetPositionY()))
                                 .GetTranslation();
        const vec3 local = pan->GetLocalMatrix().InverseRigid().TransformPoint(onBoard);
        EXPECT_LE(std::fabs(local.y), pan->GetHeight() / 2.0f + 1e-2f);
        const float ellipse = std::hypot(local.x / pan->GetRadiusX(), local.z / pan->GetRadiusY());
        EXPECT_NEAR(ellipse, 1.0f, 0.01f);
        EXPECT_FALSE(MannequinBoardsInside(skin, onBoard));

        piece.GetArrangement() = *point;
        piece.ApplyArrangement(false);
        ASSERT_EQ(piece.GetPositions3D().size(), piece.m_Positions.size());
        for (const vec3& p : piece.GetPositions3D())
            EXPECT_FALSE(MannequinBoardsInside(skin, p)) << p.x << " " << p.y << " " << p.z;
    }
    for (Pan* pan : files.GetPans())
        std::erase(library.GetPans(), pan);
}

}  // namespace
