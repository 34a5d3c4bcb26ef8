/*
 * Checks the band of quads laid along a piece's outline to carry a normal map. BuildQuads gives
 * four corners per outline line; MapToPatternMesh cuts those quads against the mesh triangles and
 * binds every resulting vertex to one triangle by weights. The update calls then use these
 * bindings to place the band on the cloth, so mapping has to come first. The scene is a square
 * with a four-triangle fan, small enough for corners and weights to be worked out by hand.
 */
#include "Cloth/Solver/Voxel.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A 10 x 10 square meshed as a fan of four triangles about its centre; the
// outline lines run corner to corner, each over one mesh edge.
struct NormalMapBandScene {
    // Deriving from Mesh2D lets the scene fill in the mesh members directly instead of running a
    // mesher.
    class FanMesh : public Mesh2D {
    public:
        FanMesh()
        {
            m_Positions = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10), vec2(5, 5)};
            m_Indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
            m_VertexCount = 5;
            m_TriangleCount = 4;
        }
    };

    explicit NormalMapBandScene(bool hole)
        : shape(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, nullptr, true, hole)
    {
        for (uint32_t k = 0; k < 4; ++k)
            shape.GetLines()[k]->m_MeshVertexIndices = {k, (k + 1) % 4};
        // The positions, boxes and grid come from one build and are handed to the band together,
        // so they describe the same mesh.
        mesh.BuildTriangleVoxel(positions, boxes, grid);
    }

    Shape2D shape;
    FanMesh mesh;
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> boxes;
    Voxel grid;
};

// Entries 0 and 4 are the first two on the diagonal of the nine, so both pattern axes are scaled
// by f.
mat3 NormalMapBandScaling(float f)
{
    mat3 m;
    m[0] = f;
    m[4] = f;
    return m;
}

bool NormalMapBandNear(const vec2& a, const vec2& b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

// For a hole the same square is the cut-out and the cloth lies around it, so the band has to grow
// the other way: the first inner corner is (2, 2) for the outline and (-2, -2) for the hole.
TEST(SeamLineWithNormalMap, QuadsLieInTheClothOnBothSidesOfAHoleEdge)
{
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole);
        NormalMapBandScene scene(hole);
        SeamLineWithNormalMap band(scene.shape.GetLines(), hole);
        band.BuildQuads(scene.positions);
        const std::vector<vec2>& q = band.GetQuadCorners();
        // Four lines with one quad each give 16 corners. Within a quad, corners 0 and 3 are the
        // inner ones and 1 and 2 lie on the outline.
        ASSERT_EQ(q.size(), 16u);
        // The first line's quad: its start moved along the corner miter,
        // its end (a line of one edge) along the edge normal, 2 wide.
        const float s = hole ? -1.0f : 1.0f;
        EXPECT_TRUE(NormalMapBandNear(q[0], vec2(2 * s, 2 * s)));
        EXPECT_TRUE(NormalMapBandNear(q[1], vec2(0, 0)));
        EXPECT_TRUE(NormalMapBandNear(q[2], vec2(10, 0)));
        EXPECT_TRUE(NormalMapBandNear(q[3], vec2(10, 2 * s)));
        // Every inner corner lies inside the square for an outline and
        // outside it, in the cloth, for a hole.
        for (size_t k = 0; k < q.size(); k += 4) {
            for (const size_t c : {k, k + 3}) {
                // The bounds are inclusive because an inner end corner moves straight along the
                // normal and stays on the neighbouring edge, as (10, 2) does at x = 10.
                const bool inside = q[c].x >= 0 && q[c].x <= 10 && q[c].y >= 0 && q[c].y <= 10;
                EXPECT_EQ(inside, !hole) << c;
            }
        }
    }
}

TEST(SeamLineWithNormalMap, LineWidthsOverrideTheDefault)
{
    NormalMapBandScene scene(false);
    SeamLineWithNormalMap band(scene.shape.GetLines(), false);
    // A width of 0 does not give a line without a band: it reads back as the default, the same as
    // a line that was never set.
    band.SetLineWidth(1, 0.0f);
    band.SetLineWidth(2, 4.0f);
    EXPECT_FLOAT_EQ(band.GetLineWidth(0), SeamLineWithNormalMap::kDefaultWidth);
    EXPECT_FLOAT_EQ(band.GetLineWidth(1), SeamLineWithNormalMap::kDefaultWidth);
    band.BuildQuads(scene.positions);
    // Line 2 runs from (10, 10) to (0, 10); its end moves 4 down.
    EXPECT_TRUE(NormalMapBandNear(band.GetQuadCorners()[8 + 3], vec2(0, 6)));
}

TEST(SeamLineWithNormalMap, MappingCutsTheBandAndGivesTheCornerCoordinates)
{
    NormalMapBandScene scene(false);
    SeamLineWithNormalMap band(scene.shape.GetLines(), false);
    band.MapToPatternMesh(scene.positions, 5, scene.boxes, scene.grid);
    const uint32_t n = band.GetVertexCount();
    ASSERT_GT(n, 0u);
    ASSERT_EQ(n % 3, 0u);
    EXPECT_EQ(band.GetTriangleCount(), n / 3);
    ASSERT_EQ(band.m_Bindings.size(), n);
    ASSERT_EQ(band.GetVertexQuads().size(), n);
    EXPECT_TRUE(band.AreBackBuffersStale());
    EXPECT_TRUE(band.AreCoordinatesStale());
    for (uint32_t i = 0; i < n; ++i) {
        // Each triangle keeps three vertices of its own. Neighbouring quads meet at the same
        // position with different map coordinates, so a joined vertex could not hold both.
        EXPECT_EQ(band.m_Indices[i], i);  // no welding
        const MeshVertexBinding& b = band.m_Bindings[i];
        EXPECT_LT(b.m_HostVertex, 4u);  // the mesh triangle's index
        // The three weights sum to 1, so a bound vertex is a weighted mean of its triangle's
        // corners and moves with them.
        EXPECT_NEAR(b.m_WA + b.m_WB + b.m_WC, 1.0f, 1e-4f);
    }
    // The corners of the first quad carry the four corners of the map.
    const struct {
        vec2 position;
        vec2 uv;
    } corners[] = {{vec2(2, 2), vec2(0.2f, 0.9f)},
                   {vec2(0, 0), vec2(0.9f, 0.9f)},
                   {vec2(10, 0), vec2(0.9f, 0.2f)},
                   {vec2(10, 2), vec2(0.2f, 0.2f)}};
    const std::vector<float>& uv = band.GetFrontNormalMapCoordinates();
    ASSERT_EQ(uv.size(), 2u * n);
    for (const auto& corner : corners) {
        // Without this flag a corner missing from the band would pass unnoticed, because the loop
        // would simply compare nothing.
        bool seen = false;
        for (uint32_t i = 0; i < n; ++i) {
            // Position alone is not enough to find the vertex: (0, 0) is the outline start of quad
            // 0 and also the outline end of quad 3, so other quads are left out.
            if (band.GetVertexQuads()[i] != 0 || !NormalMapBandNear(band.m_Positions[i], corner.position))
                continue;
            seen = true;
            EXPECT_NEAR(uv[2 * i], corner.uv.x, 1e-4f);
            EXPECT_NEAR(uv[2 * i + 1], corner.uv.y, 1e-4f);
        }
        EXPECT_TRUE(seen) << corner.position.x << ", " << corner.position.y;
    }
    EXPECT_EQ(band.GetBackNormalMapCoordinates(), uv);
}

TEST(SeamLineWithNormalMap, AnEmptyMeshLeavesTheBandAsItWas)
{
    NormalMapBandScene scene(false);
    SeamLineWithNormalMap band(scene.shape.GetLines(), false);
    band.MapToPatternMesh(scene.positions, 5, scene.boxes, scene.grid);
    const uint32_t n = band.GetVertexCount();
    // An empty mesh must not wipe the band: the earlier vertices stay until there is something to
    // map to.
    band.MapToPatternMesh({}, 0, scene.boxes, scene.grid);
    EXPECT_EQ(band.GetVertexCount(), n);
}

TEST(SeamLineWithNormalMap, ClothPositionsNormalsAndCoordinatesFollowTheBindings)
{
    NormalMapBandScene scene(false);
    SeamLineWithNormalMap band(scene.shape.GetLines(), false);
    band.MapToPatternMesh(scene.positions, 5, scene.boxes, scene.grid);
    const size_t n = band.GetVertexCount();
    std::vector<vec3> front;
    std::vector<vec3> back;
    for (const vec2& p : scene.positions) {
        front.push_back(vec3(p.x, p.y, 3.0f));
        back.push_back(vec3(p.x, p.y, -1.0f));
    }
    // The normals have length 2 on purpose. The band is expected to return length 1, which shows
    // that they are normalised after blending.
    const std::vector<vec3> normals(5, vec3(0, 0, 2));
    band.UpdateFrontGeometry(front, normals);
    // No normals are passed for the back, yet they are expected to be the front's reversed, -1 in
    // z.
    band.UpdateBackGeometry(back);
    band.UpdateMaterialCoordinates(NormalMapBandScaling(0.1f), false);
    EXPECT_FALSE(band.AreBackBuffersStale());
    EXPECT_FALSE(band.AreCoordinatesStale());
    for (size_t i = 0; i < n; ++i) {
        const vec2& p = band.m_Positions[i];
        // The cloth lies flat with the pattern's own x and y, so weighting the three corners must
        // give back each vertex's pattern position. The constant z then tells front from back.
        EXPECT_NEAR(band.GetFrontPositions()[3 * i], p.x, 1e-4f);
        EXPECT_NEAR(band.GetFrontPositions()[3 * i + 1], p.y, 1e-4f);
        EXPECT_NEAR(band.GetFrontPositions()[3 * i + 2], 3.0f, 1e-4f);
        EXPECT_NEAR(band.GetFrontNormals()[3 * i + 2], 1.0f, 1e-5f);
        EXPECT_NEAR(band.GetBackPositions()[3 * i + 2], -1.0f, 1e-4f);
        EXPECT_NEAR(band.GetBackNormals()[3 * i + 2], -1.0f, 1e-5f);
        // Reading the indices backwards reverses the winding of each triangle, so the back faces
        // the other way. With n = 6 the order is 5, 4, 3, 2, 1, 0.
        EXPECT_EQ(band.GetBackIndices()[i], n - 1 - i);
        EXPECT_NEAR(band.GetFrontMaterialCoordinates()[2 * i], 0.1f * p.x, 1e-5f);
        // Outside the thick display the back keeps no fabric coordinates.
        EXPECT_EQ(band.GetBackMaterialCoordinates()[2 * i], 0.0f);
    }
    band.UpdateMaterialCoordinates(NormalMapBandScaling(0.1f), true);
    EXPECT_EQ(band.GetBackMaterialCoordinates(), band.GetFrontMaterialCoordinates());

    // Positions of another mesh, too few for the bindings, move nothing.
    const std::vector<float> kept = band.GetFrontPositions();
    // The bindings refer to a mesh of five vertices, so two positions can't serve them. The whole
    // update is skipped, leaving the earlier positions in place rather than a partly moved band.
    band.UpdateFrontGeometry(std::vector<vec3>(2), std::vector<vec3>(2));
    EXPECT_EQ(band.GetFrontPositions(), kept);
}

}  // namespace
}  // namespace Tandrel
