#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/PathUtility.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"
#include "Mannequin/MannequinBodyLines.h"
#include "Mannequin/MannequinColladaWriter.h"
#include "Mannequin/MannequinFigures.h"
#include "Support/RecordingMessageSink.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace Tandrel::Mannequin {
// The catalogue avatar by its short name in the tests' output.
void PrintTo(const CatalogueAvatar& avatar, std::ostream* out)
{
    *out << avatar.name;
}
}  // namespace Tandrel::Mannequin

namespace {

// A catalogue body's file beside its model: the model's name with the
// extension.
QString MannequinBoardsFile(const char* model, const char* extension)
{
    return GetApplicationDirPath() + QStringLiteral("Model/Avatar/Bodies/") +
           QFileInfo(QLatin1String(model)).completeBaseName() + QLatin1Char('.') + QLatin1String(extension);
}

// The inside test's ray: off every axis, so that it meets no edge of the
// skin's grid of rings head on.
const vec3 kMannequinBoardsRay = vec3(0.0123f, 1.0f, 0.0317f).Normalized();

// The shipped skin in its bind pose: positions and triangles, and the
// triangles filed by where they lie seen along the inside test's ray. A ray
// crosses only triangles whose shadow holds its start, so a test looks at
// one cell's few dozen instead of the skin's thirty thousand.
struct MannequinBoardsSkin {
    std::vector<vec3> positions;
    std::vector<std::array<int, 3>> triangles;

    // Cells of the plane across the ray, kCell mm square; each triangle is
    // filed in every cell its shadow's box, widened by kMargin, touches.
    static constexpr float kCell = 20.0f;
    // Far more than the rounding of the crossing test's sums, so a triangle
    // it counts is never one left out of the cell.
    static constexpr float kMargin = 1.0f;
    vec2 low;
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<uint32_t>> cells;

    static vec2 Across(const vec3& p)
    {
        const vec3 side = Cross(kMannequinBoardsRay, vec3(1, 0, 0)).Normalized();
        const vec3 other = Cross(kMannequinBoardsRay, side);
        return vec2(Dot(p, side), Dot(p, other));
    }
    std::pair<int, int> Cell(const vec2& q) const
    {
        return {std::clamp(static_cast<int>(std::floor((q.x - low.x) / kCell)), 0, columns - 1),
                std::clamp(static_cast<int>(std::floor((q.y - low.y) / kCell)), 0, rows - 1)};
    }
    void FileTriangles()
    {
        std::vector<std::array<vec2, 2>> boxes;
        vec2 high = low = Across(positions.front());
        for (const auto& t : triangles) {
            std::array<vec2, 2> box{Across(positions[static_cast<size_t>(t[0])]), vec2()};
            box[1] = box[0];
            for (int k = 1; k < 3; ++k) {
                const vec2 q = Across(positions[static_cast<size_t>(t[static_cast<size_t>(k)])]);
                box[0] = vec2(std::min(box[0].x, q.x), std::min(box[0].y, q.y));
                box[1] = vec2(std::max(box[1].x, q.x), std::max(box[1].y, q.y));
            }
            box[0] = box[0] - vec2(kMargin, kMargin);
            box[1] = box[1] + vec2(kMargin, kMargin);
            low = vec2(std::min(low.x, box[0].x), std::min(low.y, box[0].y));
            high = vec2(std::max(high.x, box[1].x), std::max(high.y, box[1].y));
            boxes.push_back(box);
        }
        columns = static_cast<int>((high.x - low.x) / kCell) + 1;
        rows = static_cast<int>((high.y - low.y) / kCell) + 1;
        cells.assign(static_cast<size_t>(columns * rows), {});
        for (uint32_t t = 0; t < boxes.size(); ++t) {
            const auto [x0, y0] = Cell(boxes[t][0]);
            const auto [x1, y1] = Cell(boxes[t][1]);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    cells[static_cast<size_t>(y * columns + x)].push_back(t);
        }
    }
    // The triangles whose shadow may hold p's; none beyond the skin's shadow.
    std::span<const uint32_t> Under(const vec3& p) const
    {
        const vec2 q = Across(p);
        if (q.x < low.x || q.y < low.y || q.x >= low.x + kCell * columns || q.y >= low.y + kCell * rows)
            return {};
        const auto [x, y] = Cell(q);
        return cells[static_cast<size_t>(y * columns + x)];
    }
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

bool MannequinBoardsLoadSkin(const char* model, MannequinBoardsSkin& skin)
{
    Library& library = Library::Instance();
    const size_t controllersBefore = library.GetControllers().size();
    const size_t materialsBefore = library.GetMaterials().size();
    Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root(loader.Load(MannequinBoardsFile(model, "dae"), true, 1.0f, false));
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
            if (loaded)
                skin.FileTriangles();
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

// A catalogue body's skin, loaded once in the process: no test changes it.
// Empty where it did not load.
const MannequinBoardsSkin& MannequinBoardsSkinOf(const char* model)
{
    static std::map<std::string, MannequinBoardsSkin, std::less<>> skins;
    static const MannequinBoardsSkin none;
    if (const auto known = skins.find(model); known != skins.end())
        return known->second;
    MannequinBoardsSkin skin;
    if (!MannequinBoardsLoadSkin(model, skin))
        return none;
    return skins.emplace(model, std::move(skin)).first->second;
}

// Inside a closed surface: an odd number of crossings along a ray.
bool MannequinBoardsInside(const MannequinBoardsSkin& skin, const vec3& p)
{
    const vec3& direction = kMannequinBoardsRay;
    int crossings = 0;
    for (const uint32_t index : skin.Under(p)) {
        const auto& t = skin.triangles[index];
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

// A catalogue body's boards and points in the document, as its style file
// brings them; taken off again at the end.
class MannequinBoardsOf {
public:
    explicit MannequinBoardsOf(const char* model) : skin(MannequinBoardsSkinOf(model))
    {
        loaded = m_files.LoadPanFile(MannequinBoardsFile(model, "pan"), false) &&
                 m_files.LoadArrangementFile(MannequinBoardsFile(model, "arr"), false) && !skin.triangles.empty();
        // The placement looks the boards up in the document.
        for (Pan* pan : m_files.GetPans())
            Library::Instance().GetPans().push_back(pan);
    }
    ~MannequinBoardsOf()
    {
        for (Pan* pan : m_files.GetPans())
            std::erase(Library::Instance().GetPans(), pan);
    }
    const ElementVector<Pan*>& Pans() { return m_files.GetPans(); }
    const ElementVector<Arrangement*>& Points() { return m_files.GetArrangements(); }
    const Arrangement* Point(const char* name)
    {
        for (const Arrangement* point : Points()) {
            if (point->GetName() == QLatin1String(name))
                return point;
        }
        return nullptr;
    }

    const MannequinBoardsSkin& skin;
    bool loaded = false;

private:
    Library m_files;
};

// The piece meshed at the corners of its outline's box and every step
// between.
void MannequinBoardsMesh(Pattern& piece, const std::vector<vec2>& outline, float step)
{
    vec2 low = outline.front();
    vec2 high = outline.front();
    for (const vec2& p : outline) {
        low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    for (float y = low.y; y <= high.y + 1e-3f; y += step) {
        for (float x = low.x; x <= high.x + 1e-3f; x += step)
            piece.m_Positions.emplace_back(x, y);
    }
    piece.m_VertexCount = static_cast<uint32_t>(piece.m_Positions.size());
}

// The lowest and highest height of the placed piece.
std::pair<float, float> MannequinBoardsHeights(const Pattern& piece)
{
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (const vec3& p : piece.GetPositions3D()) {
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    return {lowest, highest};
}

class MannequinBoards : public ::testing::TestWithParam<Mannequin::CatalogueAvatar> {};

TEST_P(MannequinBoards, EveryPointLiesOnItsBoardAndAPiecePlacedThereStaysOutsideTheSkin)
{
    MannequinBoardsOf body(GetParam().model);
    ASSERT_TRUE(body.loaded);
    ASSERT_EQ(body.Pans().size(), 9u);
    ASSERT_EQ(body.Points().size(), 14u);

    // A 60 x 60 piece meshed every 15 mm.
    const std::vector<vec2> square{vec2(0, 0), vec2(60, 0), vec2(60, 60), vec2(0, 60)};
    Pattern piece(square);
    MannequinBoardsMesh(piece, square, 15.0f);
    Library& library = Library::Instance();
    for (const Arrangement* point : body.Points()) {
        SCOPED_TRACE(point->GetName().toStdString());
        const Pan* pan = library.FindPanByName(point->GetPanName());
        ASSERT_NE(pan, nullptr);
        EXPECT_GE(pan->GetHeight(), 100.0f);
        EXPECT_EQ(point->GetArrangementType(), 1);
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
        EXPECT_FALSE(MannequinBoardsInside(body.skin, onBoard));

        piece.GetArrangement() = *point;
        piece.ApplyArrangement(false);
        ASSERT_EQ(piece.GetPositions3D().size(), piece.m_Positions.size());
        for (const vec3& p : piece.GetPositions3D())
            EXPECT_FALSE(MannequinBoardsInside(body.skin, p)) << p.x << " " << p.y << " " << p.z;
    }
}

// A piece drawn as seen from outside lands so: on a front point it faces
// +Z, its right toward the avatar's left (+X); on a back point it faces -Z,
// its right toward the avatar's right; upright on both; on the side its
// point names.
TEST_P(MannequinBoards, APieceStandsUprightFacingOutAndUnmirrored)
{
    MannequinBoardsOf body(GetParam().model);
    ASSERT_TRUE(body.loaded);
    // 100 wide, 160 tall; corners 0 (lower left), 1 (lower right), 3
    // (upper left) are the mesh's vertices 0, 1 and 2.
    Pattern piece({vec2(0, 0), vec2(100, 0), vec2(100, 160), vec2(0, 160)});
    for (const vec2& corner : {vec2(0, 0), vec2(100, 0), vec2(0, 160), vec2(100, 160)})
        piece.m_Positions.push_back(corner);
    piece.m_VertexCount = 4;
    for (const Arrangement* point : body.Points()) {
        const QString name = point->GetName();
        SCOPED_TRACE(name.toStdString());
        piece.GetArrangement() = *point;
        piece.ApplyArrangement(false);
        const std::vector<vec3>& placed = piece.GetPositions3D();
        ASSERT_EQ(placed.size(), 4u);
        const vec3 right = placed[1] - placed[0];
        const vec3 up = placed[2] - placed[0];
        const vec3 centre = (placed[0] + placed[1] + placed[2] + placed[3]) * 0.25f;
        const Pan* pan = Library::Instance().FindPanByName(point->GetPanName());
        ASSERT_NE(pan, nullptr);
        const vec3 axis = pan->GetLocalMatrix().GetTranslation();
        EXPECT_GT(up.y, 60.0f);
        if (name.endsWith(QStringLiteral("Front"))) {
            EXPECT_GT(right.x, 30.0f);
            EXPECT_GT(centre.z, axis.z + 20.0f);
        } else {
            ASSERT_TRUE(name.endsWith(QStringLiteral("Back")));
            EXPECT_LT(right.x, -30.0f);
            EXPECT_LT(centre.z, axis.z - 20.0f);
        }
        if (name.startsWith(QStringLiteral("Left")))
            EXPECT_GT(centre.x, 40.0f);
        else if (name.startsWith(QStringLiteral("Right")))
            EXPECT_LT(centre.x, -40.0f);
        else
            EXPECT_LT(std::fabs(centre.x), 1.0f);
    }
}

// A knee-length skirt panel put on a hip point hangs from about the waist
// over the hips, not above the waist; a top's panel on a chest point
// reaches from about the shoulder to about the waist.
TEST_P(MannequinBoards, HipAndChestPointsHoldASkirtAndATopWhereTheyBelong)
{
    MannequinBoardsOf body(GetParam().model);
    ASSERT_TRUE(body.loaded);
    std::vector<Mannequin::SkeletonJoint> joints;
    for (const Mannequin::SkeletonJoint& joint : Mannequin::FileSkeleton(GetParam().proportions,
                                                                       Mannequin::FigureOf(GetParam().kind)))
        joints.push_back(joint);
    std::vector<Mannequin::V3> positions;
    for (const vec3& p : body.skin.positions)
        positions.push_back({p.x, p.y, p.z});
    Mannequin::BodyLines lines;
    std::string error;
    ASSERT_TRUE(Mannequin::MeasureBodyLines(joints, positions, body.skin.triangles, lines, error)) << error;

    // A panel as long as the body's waist is above its knee: 380 wide at the
    // band, 600 at the hem for a grown-up, in proportion for a child.
    const float length = static_cast<float>(lines.waist - lines.knee);
    const float hem = length * 600.0f / 550.0f;
    const float band = length * 380.0f / 550.0f;
    const std::vector<vec2> panel{vec2(0, 0), vec2(hem, 0), vec2((hem + band) / 2, length),
                                  vec2((hem - band) / 2, length)};
    Pattern skirt(panel);
    MannequinBoardsMesh(skirt, panel, length / 10.0f);
    for (const char* name : {"Hip Front", "Hip Back"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(body.Point(name), nullptr);
        skirt.GetArrangement() = *body.Point(name);
        skirt.ApplyArrangement(false);
        const auto [lowest, highest] = MannequinBoardsHeights(skirt);
        EXPECT_GE(highest, lines.hip + 50.0);
        EXPECT_LE(highest, lines.waist + 30.0);
        EXPECT_GE(lowest, lines.knee - 30.0);
        EXPECT_LE(lowest, lines.crotch);
    }
    const float topLength = static_cast<float>(lines.shoulder - lines.waist);
    const std::vector<vec2> bodice{vec2(0, 0), vec2(400, 0), vec2(400, topLength), vec2(0, topLength)};
    Pattern front(bodice);
    MannequinBoardsMesh(front, bodice, topLength / 8.0f);
    for (const char* name : {"Chest Front", "Chest Back"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(body.Point(name), nullptr);
        front.GetArrangement() = *body.Point(name);
        front.ApplyArrangement(false);
        const auto [lowest, highest] = MannequinBoardsHeights(front);
        EXPECT_NEAR(highest, lines.shoulder, 30.0);
        EXPECT_NEAR(lowest, lines.waist, 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(CatalogueBodies, MannequinBoards, ::testing::ValuesIn(Mannequin::CatalogueAvatars()),
                         [](const ::testing::TestParamInfo<Mannequin::CatalogueAvatar>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
