#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/Voxel.h"
#include "Core/ClothPreparationFixture.h"
#include "Core/ModelTestSupport.h"
#include "Math/mat3.h"
#include "Math/mat4.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Model/TriangulationAdapter.h"
#include "PatternEditor/Model/UBP.h"
#include "Core/TriangleMeshChecks.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

using namespace Tandrel;

namespace {

const std::vector<vec2> kPiece = {vec2(0, 0), vec2(200, 0), vec2(200, 500), vec2(0, 500)};
const std::vector<vec2> kHole = {vec2(50, 300), vec2(150, 300), vec2(150, 400), vec2(50, 400)};
const std::vector<vec2> kLine = {vec2(20, 50), vec2(180, 250)};

// The cloth preparation a piece goes through before it is meshed: segments
// at the line starts, division counts for the particle distance, boundary
// points, internal segments outside the piece excluded.
bool Prepare(Tandrel::Test::PreparationScene& scene, Pattern& pattern)
{
    pattern.UpdateGeometry(false);
    for (Shape2D* inner : pattern.GetInternalShapes())
        inner->UpdateGeometry(false);
    pattern.CollectSegmentBreakParameters();
    pattern.RebuildSegments(scene.m_Sets);
    if (!pattern.BindSegmentsToLines())
        return false;
    pattern.UpdateSegmentPointCounts();
    if (!pattern.BuildBoundaryPoints())
        return false;
    pattern.RebuildLineSegmentLists();
    if (!scene.Normalize(pattern))
        return false;
    pattern.MarkExcludedInternalSegments();
    return true;
}

Tandrel::Test::TriangleMeshView View(const Pattern& pattern)
{
    Tandrel::Test::TriangleMeshView view;
    for (const vec2& p : pattern.GetMeshPositions()) {
        view.points.push_back(p.x);
        view.points.push_back(p.y);
    }
    view.triangles.assign(pattern.GetTriangleIndices().begin(), pattern.GetTriangleIndices().end());
    return view;
}

// Consecutive mesh indices of every non-excluded segment of a shape.
std::vector<int64_t> SegmentEdges(Shape2D& shape)
{
    std::vector<int64_t> edges;
    for (const Segment* segment : shape.GetSegments()) {
        if (segment->m_Excluded)
            continue;
        for (size_t k = 0; k + 1 < segment->m_MeshIndices.size(); ++k) {
            edges.push_back(segment->m_MeshIndices[k]);
            edges.push_back(segment->m_MeshIndices[k + 1]);
        }
    }
    return edges;
}

// An affine drape: barycentric interpolation reproduces it exactly, inside
// a triangle and beyond it.
vec3 Drape(const vec2& p) { return vec3(0.8f * p.x + 5.0f, 0.6f * p.y - 20.0f, 0.3f * p.x - 0.2f * p.y + 7.0f); }

struct MeshedPiece {
    Tandrel::Test::PreparationScene scene;
    Pattern* pattern = nullptr;
    Shape2D* hole = nullptr;
    Shape2D* line = nullptr;

    explicit MeshedPiece(float distance)
    {
        pattern = &scene.AddPattern(kPiece);
        hole = &scene.AddInternal(*pattern, kHole, true, true);
        line = &scene.AddInternal(*pattern, kLine, false, false);
        EXPECT_TRUE(pattern->SetMeshResolution(distance));
        EXPECT_TRUE(Prepare(scene, *pattern));
    }
};

// A board the document lists while it lives.
struct BoardInLibrary {
    explicit BoardInLibrary(Pan& board) : m_board(board) { Library::Instance().GetPans().push_back(&board); }
    ~BoardInLibrary() { std::erase(Library::Instance().GetPans(), &m_board); }
    BoardInLibrary(const BoardInLibrary&) = delete;
    BoardInLibrary& operator=(const BoardInLibrary&) = delete;
    Pan& m_board;
};

}  // namespace

TEST(PatternMesh, DivisionCountsFollowTheParticleDistance)
{
    Tandrel::Test::PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kPiece);
    Shape2D& line = scene.AddInternal(pattern, kLine, false, false);  // 256.1 mm
    for (const auto& [distance, shortSide, longSide, lineCount] :
         {std::tuple{10.0f, 20, 50, 25}, std::tuple{30.0f, 6, 16, 8}, std::tuple{600.0f, 0, 0, 0}}) {
        ASSERT_TRUE(pattern.SetMeshResolution(distance));
        pattern.UpdateGeometry(false);
        line.UpdateGeometry(false);
        pattern.CollectSegmentBreakParameters();
        pattern.RebuildSegments(scene.m_Sets);
        ASSERT_TRUE(pattern.BindSegmentsToLines());
        pattern.UpdateSegmentPointCounts();
        ASSERT_EQ(pattern.GetSegments().size(), 4u);
        EXPECT_EQ(pattern.GetSegments()[0]->m_DivisionCount, shortSide) << distance;
        EXPECT_EQ(pattern.GetSegments()[1]->m_DivisionCount, longSide) << distance;
        ASSERT_EQ(line.GetSegments().size(), 1u);
        EXPECT_EQ(line.GetSegments()[0]->m_DivisionCount, lineCount) << distance;
    }
}

TEST(PatternMesh, PieceWithHoleAndInternalLineMeshesAtTheParticleDistance)
{
    MeshedPiece piece(10.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));

    // The used boundary points are the first vertices, in store order, at
    // their exact positions.
    int32_t expected = 0;
    for (const UBP* ubp : pattern.GetBoundaryPoints()) {
        if (!ubp->IsFreeRoot())
            continue;
        ASSERT_EQ(ubp->GetIndex(), expected);
        EXPECT_EQ(pattern.GetMeshPositions()[static_cast<size_t>(expected)], ubp->GetPosition());
        ++expected;
    }
    ASSERT_GT(expected, 100);
    EXPECT_GT(pattern.GetMeshVertexCount(), static_cast<uint32_t>(expected));

    const Tandrel::Test::TriangleMeshView mesh = View(pattern);
    TriangulationSwitches switches;
    ASSERT_TRUE(ParseTriangulationSwitches(BuildMeshSwitches(10.0f), switches));
    Tandrel::Test::ExpectSoundTriangles(mesh, 200.0 * 500.0 - 100.0 * 100.0, switches.maxArea, 1.5);
    Tandrel::Test::ExpectSegmentsAreEdges(mesh, SegmentEdges(pattern), 1);
    Tandrel::Test::ExpectSegmentsAreEdges(mesh, SegmentEdges(*piece.hole), 1);
    const std::vector<int64_t> lineEdges = SegmentEdges(*piece.line);
    EXPECT_EQ(lineEdges.size(), 2u * 26u);
    Tandrel::Test::ExpectSegmentsAreEdges(mesh, lineEdges, 2);
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        double x = 0.0;
        double y = 0.0;
        mesh.Centroid(t, x, y);
        EXPECT_FALSE(x > 50.0 && x < 150.0 && y > 300.0 && y < 400.0) << "triangle " << t << " lies in the hole";
    }

    // Per-vertex tables follow the new mesh; the lines know their vertices.
    const uint32_t vertices = pattern.GetMeshVertexCount();
    EXPECT_EQ(pattern.GetPositions3D().size(), vertices);
    EXPECT_EQ(pattern.GetVertexTriangles().size(), vertices);
    EXPECT_EQ(pattern.GetLinkedVertices().size(), vertices);
    float outline3D = 0.0f;
    for (const Line* line : pattern.GetLines()) {
        EXPECT_GE(line->m_MeshVertexIndices.size(), 2u);
        outline3D += line->m_Length3D;
    }
    // Laid flat, the outline keeps its length in 3D.
    EXPECT_NEAR(outline3D, 1400.0f, 0.1f);
    EXPECT_EQ(piece.line->GetLines()[0]->m_MeshVertexIndices.size(), 27u);

    // The first generation placed the flat piece by its placement matrix.
    EXPECT_FALSE(pattern.NeedsInitialPlacement());
    const vec2 centre = pattern.GetBoundingBoxCenter();
    for (uint32_t v = 0; v < vertices; v += 97) {
        const vec2 p = pattern.GetMeshPositions()[v];
        const vec3 expectedPoint = pattern.GetPlacementMatrix().TransformPoint(vec3(p.x - centre.x, p.y - centre.y, 0));
        EXPECT_NEAR(pattern.GetPositions3D()[v].x, expectedPoint.x, 1e-3f);
        EXPECT_NEAR(pattern.GetPositions3D()[v].z, expectedPoint.z, 1e-3f);
    }
}

TEST(PatternMesh, RemeshingWithKeepPositionsCarriesTheDrapeOver)
{
    MeshedPiece piece(20.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const uint32_t coarse = pattern.GetMeshVertexCount();
    for (uint32_t v = 0; v < coarse; ++v)
        pattern.GetPositions3D()[v] = Drape(pattern.GetMeshPositions()[v]);

    ASSERT_TRUE(pattern.SetMeshResolution(10.0f));
    ASSERT_TRUE(Prepare(piece.scene, pattern));
    ASSERT_TRUE(pattern.GenerateMesh(true, false));
    ASSERT_GT(pattern.GetMeshVertexCount(), coarse);
    for (uint32_t v = 0; v < pattern.GetMeshVertexCount(); ++v) {
        const vec3 expected = Drape(pattern.GetMeshPositions()[v]);
        const vec3& actual = pattern.GetPositions3D()[v];
        ASSERT_NEAR(actual.x, expected.x, 0.02f) << "vertex " << v;
        ASSERT_NEAR(actual.y, expected.y, 0.02f) << "vertex " << v;
        ASSERT_NEAR(actual.z, expected.z, 0.02f) << "vertex " << v;
    }

    // Without keep the drape is gone: the piece lies flat again.
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const float z = pattern.GetPositions3D()[0].z;
    for (const vec3& p : pattern.GetPositions3D())
        ASSERT_NEAR(p.z, z, 1e-3f);
}

// A piece wrapped around a board whose hole is filled again: the new
// vertices where the hole was lie on the wrap, moved as the old cloth was,
// and not on the plane of some old triangle at the hole's edge.
TEST(PatternMesh, FillingAHoleOfAWrappedPieceKeepsTheFillOnTheWrap)
{
    // The cloth around the hole as wrapped, and as a re-meshed or draped
    // cloth leaves it: a little off the wrap, by a different amount at
    // neighbouring vertices. The fill may sit no farther off than that.
    for (const float roughness : {0.0f, 0.5f}) {
        SCOPED_TRACE(roughness);
        Pan board;
        board.SetName(QStringLiteral("Torso"));
        board.SetRadiusX(50.0f);
        board.SetRadiusY(40.0f);
        board.SetHeight(1000.0f);
        Arrangement point;
        point.SetPanName(board.GetName());
        point.SetArrangementType(1);
        point.SetPositionX(0.25f);
        point.SetOffset(15.0f);
        const BoardInLibrary listed(board);

        MeshedPiece piece(20.0f);
        Pattern& pattern = *piece.pattern;
        pattern.GetArrangement().CopyPlacement(point);
        ASSERT_TRUE(pattern.IsWrappedByArrangement());
        ASSERT_TRUE(pattern.GenerateMesh(false, false));
        // The whole cloth moved after it was wrapped.
        const vec3 moved(30.0f, -20.0f, 10.0f);
        std::vector<vec3>& cloth = pattern.GetPositions3D();
        for (size_t v = 0; v < cloth.size(); ++v)
            cloth[v] += moved + vec3(0.0f, 0.0f, v % 2 == 0 ? roughness : -roughness);

        piece.hole->SetHole(false);
        ASSERT_TRUE(Prepare(piece.scene, pattern));
        ASSERT_TRUE(pattern.GenerateMesh(true, false));
        const std::vector<vec3> wrapped = pattern.ArrangedPoints(pattern.GetMeshPositions(), false);
        ASSERT_EQ(wrapped.size(), pattern.GetPositions3D().size());
        size_t filled = 0;
        for (size_t v = 0; v < wrapped.size(); ++v) {
            const vec2& p = pattern.GetMeshPositions()[v];
            filled += p.x > 50.0f && p.x < 150.0f && p.y > 300.0f && p.y < 400.0f;
            // Within the sag of a 20 mm chord of the wrap, and the cloth's own roughness.
            ASSERT_LT(Distance(pattern.GetPositions3D()[v], wrapped[v] + moved), 1.0f + roughness) << "vertex " << v;
        }
        EXPECT_GT(filled, 10u);
    }
}

TEST(PatternMesh, OpenOrTooSmallOutlinesAndUnpreparedGraphsLeaveThePieceUnchanged)
{
    MeshedPiece piece(20.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const std::vector<vec2> before = pattern.GetMeshPositions();
    const std::vector<uint32_t> triangles = pattern.GetTriangleIndices();

    // A segment whose boundary points lost their numbers: the graph must
    // be prepared again before meshing.
    pattern.GetSegments()[0]->m_BoundaryPoints[1]->GetUBP()->m_pShape = nullptr;
    pattern.GetSegments()[0]->m_BoundaryPoints[1]->GetUBP()->m_OnPatternOrHole = false;
    pattern.GetSegments()[0]->m_BoundaryPoints[1]->GetUBP()->m_Marked = true;
    EXPECT_FALSE(pattern.GenerateMesh(false, false));
    EXPECT_EQ(pattern.GetMeshPositions(), before);
    EXPECT_EQ(pattern.GetTriangleIndices(), triangles);

    Tandrel::Test::PreparationScene scene;
    Pattern& open = scene.AddPattern(kPiece, false);
    ASSERT_TRUE(open.SetMeshResolution(20.0f));
    Prepare(scene, open);
    EXPECT_FALSE(open.GenerateMesh(false, false));
    EXPECT_EQ(open.GetMeshVertexCount(), 0u);

    Pattern& empty = scene.AddPattern({vec2(0, 0), vec2(10, 0)});
    EXPECT_FALSE(empty.GenerateMesh(false, false));
    EXPECT_EQ(empty.GetMeshVertexCount(), 0u);
}

TEST(PatternMesh, AVertexNoOldTriangleCanWeighKeepsItsPlacement)
{
    MeshedPiece piece(20.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const std::vector<vec3> placed = pattern.GetPositions3D();

    // An old mesh of one degenerate (collinear) triangle.
    const std::vector<vec2> old2D = {vec2(0, 0), vec2(100, 0), vec2(200, 0)};
    const std::vector<vec3> old3D = {vec3(0, 0, 50), vec3(1, 0, 50), vec3(2, 0, 50)};
    std::vector<TriangleBox2D> boxes(1);
    boxes[0].m_Corners[0] = 0;
    boxes[0].m_Corners[1] = 1;
    boxes[0].m_Corners[2] = 2;
    boxes[0].m_MinX = -1;
    boxes[0].m_MinY = -1;
    boxes[0].m_MaxX = 201;
    boxes[0].m_MaxY = 1;
    Voxel grid;
    grid.Init(2, 10);
    grid.SetCellSize(100.0f);
    grid.Build2DBoxes(boxes);
    pattern.TransferVertexPositions(old3D, old2D, boxes, grid);
    EXPECT_EQ(pattern.GetPositions3D().size(), placed.size());
    for (size_t v = 0; v < placed.size(); ++v) {
        ASSERT_EQ(pattern.GetPositions3D()[v].x, placed[v].x) << v;
        ASSERT_EQ(pattern.GetPositions3D()[v].z, placed[v].z) << v;
    }
}

TEST(PatternMesh, PinsBindToTheNearestVertex)
{
    MeshedPiece piece(20.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const vec2 a = pattern.GetMeshPositions()[0];
    const vec2 b = pattern.GetMeshPositions()[1];

    // A pattern pin keeps its place in the piece's own frame.
    mat3 world;
    pattern.GetWorldMatrix(world);
    mat3 toLocal;
    pattern.GetInverseWorldMatrix(toLocal);
    auto pin = std::make_unique<Pin>(0.0f, -1, 1, static_cast<int32_t>(pattern.GetId()));
    pin->m_Position = toLocal.TransformPoint2D(a + (b - a) * 0.3f);  // nearer to vertex 0
    pattern.GetPins().push_back(pin.get());
    Line* first = pattern.GetLines()[0];
    auto linePin = std::make_unique<Pin>(0.0f, -1, 2, static_cast<int32_t>(pattern.GetId()));
    first->m_PinList.push_back(linePin.get());

    pattern.BindPinsToMesh(world);
    EXPECT_EQ(pin->m_VertexIndex, 0);
    vec2 start;
    first->Evaluate(start, 0.0f);
    EXPECT_EQ(pattern.GetMeshPositions()[static_cast<size_t>(linePin->m_VertexIndex)],
              world.TransformPoint2D(start));

    pin->m_Position = toLocal.TransformPoint2D(a + (b - a) * 0.7f);
    pattern.BindPinsToMesh(world);
    EXPECT_EQ(pin->m_VertexIndex, 1);

    pattern.GetPins().clear();
    first->m_PinList.clear();
}

TEST(PatternMesh, RemeshingRecordsThePinsDrapedPointsOnlyWhenKeepingTheDrape)
{
    MeshedPiece piece(20.0f);
    Pattern& pattern = *piece.pattern;
    const auto id = static_cast<int32_t>(pattern.GetId());
    auto pin = std::make_unique<Pin>(0.0f, 5, 1, id);
    auto linePin = std::make_unique<Pin>(0.0f, 2, 2, id);
    auto lostPin = std::make_unique<Pin>(0.0f, 0, 3, id);
    pattern.GetPins().push_back(pin.get());
    pattern.GetPins().push_back(lostPin.get());
    Line* first = pattern.GetLines()[0];
    first->m_PinList.push_back(linePin.get());

    // Keeping the drape of a piece that has no mesh yet records nothing.
    ASSERT_TRUE(pattern.GenerateMesh(true, false));
    EXPECT_FALSE(pin->m_HasRecorded3DPoint);
    EXPECT_FALSE(linePin->m_HasRecorded3DPoint);

    for (uint32_t v = 0; v < pattern.GetMeshVertexCount(); ++v)
        pattern.GetPositions3D()[v] = Drape(pattern.GetMeshPositions()[v]);
    // The mesh bound every pin to a vertex; name the ones to follow.
    pin->m_VertexIndex = 5;
    linePin->m_VertexIndex = 2;
    lostPin->m_VertexIndex = 1000000;
    const vec3 pinPoint = pattern.GetPositions3D()[5];
    const vec3 linePinPoint = pattern.GetPositions3D()[2];

    ASSERT_TRUE(pattern.GenerateMesh(true, false));
    EXPECT_TRUE(pin->m_HasRecorded3DPoint);
    EXPECT_EQ(pin->m_Recorded3DPoint, pinPoint);
    EXPECT_TRUE(linePin->m_HasRecorded3DPoint);
    EXPECT_EQ(linePin->m_Recorded3DPoint, linePinPoint);
    EXPECT_FALSE(lostPin->m_HasRecorded3DPoint);

    // A copy starts without a recorded point.
    EXPECT_FALSE(Pin(*pin).m_HasRecorded3DPoint);

    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    EXPECT_FALSE(pin->m_HasRecorded3DPoint);
    EXPECT_FALSE(linePin->m_HasRecorded3DPoint);

    pattern.GetPins().clear();
    first->m_PinList.clear();
}

TEST(PatternMesh, RemeshingLetsGoOfTheSelectedPinsVerticesAndPickedPoint)
{
    MeshedPiece piece(20.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const auto id = static_cast<int32_t>(pattern.GetId());
    auto pin = std::make_unique<Pin>(vec2(100.0f, 100.0f), 5, 1, id);
    auto linePin = std::make_unique<Pin>(0.5f, 2, 2, id);
    pattern.GetPins().push_back(pin.get());
    Line* first = pattern.GetLines()[0];
    first->m_PinList.push_back(linePin.get());
    pin->Select();
    linePin->Select();
    pattern.GetSelected3DVertices().insert(3);
    pattern.SetPickedTriangle(4, 0.25f, 0.25f);

    // The old vertex and triangle numbers name other places of the new mesh.
    ASSERT_TRUE(piece.pattern->SetMeshResolution(10.0f));
    ASSERT_TRUE(Prepare(piece.scene, pattern));
    ASSERT_TRUE(pattern.GenerateMesh(true, false));
    EXPECT_FALSE(pin->IsSelected());
    EXPECT_FALSE(linePin->IsSelected());
    EXPECT_TRUE(pattern.GetSelected3DVertices().empty());
    EXPECT_EQ(pattern.GetPickedTriangle(), -1);

    pattern.GetPins().clear();
    first->m_PinList.clear();
}

TEST(PatternMesh, ClosedInternalShapeThatIsNoHoleIsMeshedOnBothSides)
{
    Tandrel::Test::PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kPiece);
    Shape2D& inner = scene.AddInternal(pattern, kHole, true, false);
    ASSERT_TRUE(pattern.SetMeshResolution(20.0f));
    ASSERT_TRUE(Prepare(scene, pattern));
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    const Tandrel::Test::TriangleMeshView mesh = View(pattern);
    TriangulationSwitches switches;
    ASSERT_TRUE(ParseTriangulationSwitches(BuildMeshSwitches(20.0f), switches));
    Tandrel::Test::ExpectSoundTriangles(mesh, 200.0 * 500.0, switches.maxArea, 1.5);
    Tandrel::Test::ExpectSegmentsAreEdges(mesh, SegmentEdges(inner), 2);
}

TEST(PatternMesh, MeshingLaysEdgeBandsAlongTheOutlineAndTheHoles)
{
    MeshedPiece piece(10.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    ASSERT_TRUE(pattern.HasNormalMapSeam());
    ASSERT_TRUE(piece.hole->HasNormalMapSeam());
    EXPECT_FALSE(piece.line->HasNormalMapSeam());

    // The outline's band lies in the piece, the hole's around the hole,
    // both in the cloth and never more than a band width from their edge.
    const auto bandOf = [](const Shape2D& shape) { return shape.GetNormalMapSeam(); };
    const SeamLineWithNormalMap* outline = bandOf(pattern);
    const SeamLineWithNormalMap* hole = bandOf(*piece.hole);
    ASSERT_GT(outline->GetVertexCount(), 0u);
    ASSERT_GT(hole->GetVertexCount(), 0u);
    for (const vec2& p : outline->m_Positions) {
        EXPECT_TRUE(p.x >= -1e-3f && p.x <= 200.001f && p.y >= -1e-3f && p.y <= 500.001f);
        EXPECT_TRUE(p.x <= 2.01f || p.x >= 197.99f || p.y <= 2.01f || p.y >= 497.99f);
    }
    for (const vec2& p : hole->m_Positions) {
        EXPECT_FALSE(p.x > 50.001f && p.x < 149.999f && p.y > 300.001f && p.y < 399.999f);
        EXPECT_TRUE(p.x >= 47.99f && p.x <= 152.01f && p.y >= 297.99f && p.y <= 402.01f);
    }

    // A remesh builds the bands afresh on the new mesh.
    ASSERT_TRUE(pattern.GenerateMesh(true, false));
    ASSERT_NE(pattern.GetNormalMapSeam(), nullptr);
    EXPECT_GT(pattern.GetNormalMapSeam()->GetVertexCount(), 0u);
}

TEST(PatternMesh, TextureCoordinateUpdateReachesTheEdgeBands)
{
    MeshedPiece piece(10.0f);
    Pattern& pattern = *piece.pattern;
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    pattern.UpdateTextureCoordinates(0);

    // Without a fabric texture the piece spans 0..1 across its 200 mm width;
    // every band vertex takes the fabric coordinate of the point it lies on.
    const mat3 m = pattern.GetTextureMatrix(0);
    for (const Shape2D* shape : {static_cast<const Shape2D*>(&pattern), static_cast<const Shape2D*>(piece.hole)}) {
        const SeamLineWithNormalMap* band = shape->GetNormalMapSeam();
        ASSERT_NE(band, nullptr);
        const std::vector<float>& uv = band->GetFrontMaterialCoordinates();
        ASSERT_EQ(uv.size(), 2 * band->m_Positions.size());
        ASSERT_FALSE(band->m_Positions.empty());
        for (size_t i = 0; i < band->m_Positions.size(); ++i) {
            const vec2 expected = m.TransformPoint2D(band->m_Positions[i]);
            EXPECT_NEAR(uv[2 * i], expected.x, 1e-5f) << i;
            EXPECT_NEAR(uv[2 * i + 1], expected.y, 1e-5f) << i;
        }
        EXPECT_GT(*std::max_element(uv.begin(), uv.end()), 0.5f);
    }
}

TEST(PatternMesh, OutlineStitchesKeepTheirStripsThroughARecord)
{
    MeshedPiece piece(10.0f);
    Pattern& pattern = *piece.pattern;
    auto* stitch = new OuterLineStitchShape2D();
    stitch->Set(&pattern, pattern.GetLines()[0], pattern.GetLines()[3], 0.0f, 1.0f, true);
    pattern.GetOuterLineStitches().push_back(stitch);
    pattern.GetOuterLineStitchStore().push_back(stitch);
    ASSERT_TRUE(pattern.GenerateMesh(false, false));
    // Meshing rebuilds the stitch and cuts its strip from the new mesh.
    ASSERT_GT(stitch->GetVertexCount(), 0u);

    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    {
        // Still open: the stitch's strip is cut by the meshing, its texture
        // coordinates only by its drawing, and the record's writer asserts
        // on the difference. Named here so that the mend shows.
        Tandrel::Test::AssertionRecorder assertions;
        ASSERT_TRUE(pattern.Write(file.get()));
        EXPECT_EQ(assertions.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/PatternEditor/Mesh2D")});
    }
    std::rewind(file.get());
    Fabric fabric;
    Pattern back;
    back.SetFabric(&fabric);
    ASSERT_TRUE(back.Read(file.get(), 223, QString(), 0, Library::Instance().GetFabricCount()));
    ASSERT_EQ(back.GetOuterLineStitches().size(), 1u);
    const OuterLineStitchShape2D& copy = *back.GetOuterLineStitches()[0];
    EXPECT_EQ(copy.GetVertexCount(), stitch->GetVertexCount());
    EXPECT_EQ(copy.m_Positions, stitch->m_Positions);
    EXPECT_EQ(copy.m_TextureCoordinates, stitch->m_TextureCoordinates);
}
