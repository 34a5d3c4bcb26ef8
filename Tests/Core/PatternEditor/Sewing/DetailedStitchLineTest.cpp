#include "PatternEditor/Sewing/DetailedStitchLine.h"

#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/Voxel.h"
#include "PatternEditor/Drawing/ClothShape.h"
#include "Math/Geometry.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

const std::vector<vec2> kDetailedSquare = {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)};

// Where the cloth holds a 2D mesh point: stretched twice and lifted by 1.
vec3 DetailedClothPoint(const vec2& p) { return vec3(2.0f * p.x, 2.0f * p.y, 1.0f); }

// A square piece meshed by two triangles, draped as DetailedClothPoint
// says, with a render shape over those points, and one outline stitch
// along its bottom line offset 10 (the path runs (0,10)-(100,10)).
class DetailedStitchLineTest : public ::testing::Test {
protected:
    DetailedStitchLineTest() : m_Pattern(kDetailedSquare)
    {
        m_Pattern.m_Positions = kDetailedSquare;
        m_Pattern.m_VertexCount = 4;
        m_Pattern.m_TriangleCount = 2;
        m_Pattern.m_Indices = {0, 1, 2, 0, 2, 3};
        for (const vec2& p : kDetailedSquare)
            m_Pattern.GetPositions3D().push_back(DetailedClothPoint(p));
        ClothShape::Geometry geometry;
        geometry.m_positions = m_Pattern.GetPositions3D();
        geometry.m_lists = {m_Pattern.m_Indices};
        m_ClothShape = std::make_unique<ClothShape>(geometry, std::span<const uint32_t>(),
                                                    std::span<const uint32_t>(),
                                                    std::span<const std::pair<int32_t, int32_t>>(), &m_Pattern);
        m_RenderShape = std::make_unique<MatShape>(*m_ClothShape);
        m_Pattern.SetMatShapeId(static_cast<int32_t>(m_RenderShape->GetId()));

        m_Stitch = new OuterLineStitchShape2D();
        m_Pattern.GetOuterLineStitchStore().push_back(m_Stitch);
        m_Pattern.GetOuterLineStitches().push_back(m_Stitch);
        m_Stitch->m_Offset = 10.0f;
        m_Stitch->Set(&m_Pattern, m_Pattern.GetLines()[0], m_Pattern.GetLines()[0], 0.0f, 1.0f, true);
    }

    ~DetailedStitchLineTest() override { m_Pattern.SetMatShapeId(0); }

    const DetailedParametricLine& Band() const { return *m_Stitch->GetDetailedLines().front(); }

    Pattern m_Pattern;
    std::unique_ptr<ClothShape> m_ClothShape;
    std::unique_ptr<MatShape> m_RenderShape;
    OuterLineStitchShape2D* m_Stitch = nullptr;
};

TEST_F(DetailedStitchLineTest, EdgesSplitIntoPiecesOfTwentyWidths)
{
    struct Case {
        float endT;  // of the 100 long bottom line
        std::vector<float> lengths;
    };
    // 70 at width 3 holds 70 / 6 >= 10 widths: 60 and the rest; 50 does not.
    const Case cases[] = {{0.7f, {60.0f, 10.0f}}, {0.5f, {50.0f}}, {1.0f, {60.0f, 40.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endT);
        m_Stitch->m_Offset = 0.0f;
        m_Stitch->Set(&m_Pattern, m_Pattern.GetLines()[0], m_Pattern.GetLines()[0], 0.0f, c.endT, true);
        m_Stitch->Rebuild();
        ASSERT_EQ(m_Stitch->GetPathEdges().size(), 1u);
        DetailedStitchLine band(*m_Stitch);
        band.BuildStripMesh();
        const std::vector<vec2>& corners = band.GetQuadCorners();
        ASSERT_EQ(corners.size(), 4 * c.lengths.size());
        for (size_t q = 0; q < c.lengths.size(); ++q) {
            EXPECT_NEAR(Distance(corners[4 * q], corners[4 * q + 3]), c.lengths[q], 1e-3f);
            // Centred on the path, 3 to either side.
            EXPECT_NEAR(Distance(corners[4 * q], corners[4 * q + 1]), 6.0f, 1e-4f);
            EXPECT_NEAR((corners[4 * q] + corners[4 * q + 1]).y * 0.5f, 0.0f, 1e-4f);
        }
    }
}

TEST_F(DetailedStitchLineTest, BandIsCutFromTheMeshAndFollowsTheCloth)
{
    m_Stitch->ReplaceDetailedLines();
    m_Stitch->Rebuild();
    const DetailedParametricLine& band = Band();
    const uint32_t n = band.GetVertexCount();
    ASSERT_GT(n, 0u);
    ASSERT_EQ(n % 3, 0u);
    ASSERT_EQ(band.GetFrontPositions().size(), n);
    ASSERT_EQ(band.GetStripTextureCoordinates().size(), n);

    // The pieces cover the two quads (0..60 and 60..100, 6 wide) exactly.
    float area = 0.0f;
    for (uint32_t t = 0; t + 2 < n; t += 3) {
        const vec2& a = band.m_Positions[t];
        const vec2& b = band.m_Positions[t + 1];
        const vec2& c = band.m_Positions[t + 2];
        area += std::abs(Cross(b - a, c - a)) * 0.5f;
    }
    EXPECT_NEAR(area, 600.0f, 1e-2f);

    std::vector<float> vPlusX(2, NAN);
    for (uint32_t i = 0; i < n; ++i) {
        const vec2& p = band.m_Positions[i];
        const vec3 front = band.GetFrontPositions()[i];
        const vec3 expected = DetailedClothPoint(p);
        EXPECT_NEAR(front.x, expected.x, 1e-3f);
        EXPECT_NEAR(front.y, expected.y, 1e-3f);
        EXPECT_NEAR(front.z, expected.z, 1e-4f);
        EXPECT_NEAR(std::abs(band.GetFrontNormals()[i].z), 1.0f, 1e-4f);
        // u runs across the band from the corner-0 side (y = 13) to the
        // other (y = 7); v falls by one repeat (30) along each quad.
        const vec2 uv = band.GetStripTextureCoordinates()[i];
        EXPECT_NEAR(uv.x, (13.0f - p.y) / 6.0f, 1e-4f);
        const uint32_t q = band.GetVertexQuadIndex()[i];
        ASSERT_LT(q, 2u);
        if (std::isnan(vPlusX[q]))
            vPlusX[q] = uv.y + p.x / 30.0f;
        EXPECT_NEAR(uv.y + p.x / 30.0f, vPlusX[q], 1e-4f);
    }
    // The first quad spans v 4 (at its start) to 2 = (0 + 1) 60 / 30; the
    // second starts one rounded length (40 / 30) above the first's start.
    EXPECT_NEAR(vPlusX[0], 4.0f, 1e-4f);
    EXPECT_NEAR(vPlusX[1], 4.0f + 40.0f / 30.0f + 60.0f / 30.0f, 1e-4f);
}

TEST_F(DetailedStitchLineTest, BackLayerMirrorsTheFront)
{
    m_Stitch->ReplaceDetailedLines();
    m_Stitch->Rebuild();
    auto& band = const_cast<DetailedParametricLine&>(Band());
    band.UpdateBackFace();
    const size_t n = band.GetFrontPositions().size();
    ASSERT_GT(n, 0u);
    ASSERT_EQ(band.GetBackIndices().size(), n);
    for (size_t i = 0; i < n; ++i) {
        // Not the thick display: the back layer is the piece's own points.
        EXPECT_NEAR(Distance(band.GetBackPositions()[i], band.GetFrontPositions()[i]), 0.0f, 1e-4f);
        EXPECT_NEAR(band.GetBackNormals()[i].z, -band.GetFrontNormals()[i].z, 1e-6f);
        EXPECT_EQ(band.GetBackIndices()[i], n - 1 - i);
    }
}

TEST_F(DetailedStitchLineTest, BandsMoveOnlyForStitchesShownInThreeD)
{
    m_Stitch->ReplaceDetailedLines();
    m_Stitch->Rebuild();
    const auto firstZ = [this] { return Band().GetFrontPositions().front().z; };
    ASSERT_NEAR(firstZ(), 1.0f, 1e-4f);
    for (vec3& p : m_Pattern.GetPositions3D())
        p.z = 4.0f;
    // No render shape of its own: the stitch is not drawn, its band stays.
    m_Pattern.UpdateDetailedStitchLines();
    EXPECT_NEAR(firstZ(), 1.0f, 1e-4f);

    Shape stitchShape;
    MatShape stitchRender(stitchShape);
    m_Stitch->SetRenderShapeId(stitchRender.GetId());
    m_Pattern.UpdateDetailedStitchLines();
    EXPECT_NEAR(firstZ(), 4.0f, 1e-4f);
    m_Stitch->SetRenderShapeId(0);
}

TEST_F(DetailedStitchLineTest, NothingIsMappedWithoutAMeshOrAPieceRenderShape)
{
    m_Pattern.SetMatShapeId(0);
    m_Stitch->ReplaceDetailedLines();
    m_Stitch->Rebuild();
    EXPECT_EQ(Band().GetVertexCount(), 0u);

    m_Pattern.SetMatShapeId(static_cast<int32_t>(m_RenderShape->GetId()));
    auto& band = const_cast<DetailedParametricLine&>(Band());
    std::vector<vec2> noPositions;
    std::vector<TriangleBox2D> noBoxes;
    Voxel noGrid;
    band.MapToPatternMesh(noPositions, 0, noBoxes, noGrid);
    EXPECT_EQ(band.GetVertexCount(), 0u);
    EXPECT_TRUE(band.m_Bindings.empty());
}

TEST_F(DetailedStitchLineTest, RebuildAfterRemeshLaysBandsOnlyWithASceneShader)
{
    m_Stitch->ReplaceDetailedLines();
    // Without a scene shader no band is laid, but the stitch is rebuilt and
    // its strip cut from the mesh.
    m_Pattern.RebuildDetailedStitchLines();
    EXPECT_EQ(m_Stitch->GetDetailedLines().size(), 1u);
    EXPECT_FALSE(m_Stitch->GetPathEdges().empty());
    EXPECT_GT(m_Stitch->GetVertexCount(), 0u);
}

}  // namespace
}  // namespace Tandrel
