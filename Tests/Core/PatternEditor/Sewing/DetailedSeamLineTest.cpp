/*
 * Checks the bands laid along the two sides of a seam: which mesh edges they cover, in what order,
 * on which side of the outline, and how texture runs across them. Most tests share one hand-made
 * mesh, describe a span with Side, build a DetailedSeamLine from it and read back the quad corners
 * after BuildStripMesh. One test goes on to MapToPatternMesh, which cuts the band into triangles
 * along the piece's mesh. Others cover who holds the bands: the sides of a SeamLinePair, the pair
 * list that rebuilds them, and copies of a side. The curved case builds a pattern of its own.
 */
#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/Voxel.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/DetailedSeamLine.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// The corners of one quad in corner order.
struct DetailedSeamQuad {
    // Corners 1 and 2 lie on the outline and 0 and 3 one band width off it. Corners 0 and 1 are
    // the end the span reaches first, so the order also tells the direction of travel.
    vec2 c[4];
};

// The band keeps its corners in one flat list, four in a row per quad; quad q starts at 4 * q.
std::vector<DetailedSeamQuad> DetailedSeamQuads(const DetailedParametricLine& band)
{
    const std::vector<vec2>& corners = band.GetQuadCorners();
    std::vector<DetailedSeamQuad> quads(corners.size() / 4);
    for (size_t q = 0; q < quads.size(); ++q) {
        for (size_t k = 0; k < 4; ++k)
            quads[q].c[k] = corners[4 * q + k];
    }
    return quads;
}

// Compares corner by corner, so a quad with the right area but another starting corner or
// direction fails.
void ExpectDetailedSeamQuad(const DetailedSeamQuad& quad, const DetailedSeamQuad& expected)
{
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(quad.c[k].x, expected.c[k].x, 1e-4f) << "corner " << k;
        EXPECT_NEAR(quad.c[k].y, expected.c[k].y, 1e-4f) << "corner " << k;
    }
}

// A 100 x 100 square piece whose four straight lines (bottom, right, top,
// left in outline order) each run over two mesh edges, meshed as a fan of
// eight triangles about the centre, and a square hole around the centre
// (its own four mesh points, lines of one mesh edge).
class DetailedSeamLineTest : public ::testing::Test {
protected:
    DetailedSeamLineTest()
        : m_Pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)})
    {
        // The order matters to the index sums below: 0 to 7 go round the outline from (0, 0), with
        // corners at even and midpoints at odd places, 8 is the centre, and 9 to 12 are the hole's
        // corners.
        m_Pattern.m_Positions = {vec2(0, 0),   vec2(50, 0),   vec2(100, 0),  vec2(100, 50), vec2(100, 100),
                                 vec2(50, 100), vec2(0, 100),  vec2(0, 50),   vec2(50, 50),  vec2(40, 40),
                                 vec2(60, 40),  vec2(60, 60),  vec2(40, 60)};
        // The last triangle wraps to {8, 7, 0}. No triangle uses points 9 to 12, so the fan also
        // covers the area of the hole.
        for (uint32_t k = 0; k < 8; ++k)
            m_Pattern.m_Indices.insert(m_Pattern.m_Indices.end(), {8, k, (k + 1) % 8});
        m_Pattern.m_VertexCount = static_cast<uint32_t>(m_Pattern.m_Positions.size());
        m_Pattern.m_TriangleCount = 8;
        // Neighbouring lines share their corner vertex; the left line closes the ring with {6, 7,
        // 0}.
        for (uint32_t k = 0; k < 4; ++k)
            OutlineLine(k)->m_MeshVertexIndices = {2 * k, 2 * k + 1, (2 * k + 2) % 8};

        m_Hole = std::make_unique<Shape2D>(std::vector<vec2>{vec2(40, 40), vec2(60, 40), vec2(60, 60), vec2(40, 60)},
                                           &m_Pattern, true, true);
        // The pattern gets raw pointers in two places, while m_Hole keeps the ownership.
        m_Pattern.AddChild(m_Hole.get());
        m_Pattern.GetInternalShapes().push_back(m_Hole.get());
        for (uint32_t k = 0; k < 4; ++k)
            m_Hole->GetLines()[k]->m_MeshVertexIndices = {9 + k, 9 + (k + 1) % 4};
    }

    // m_Hole is declared after m_Pattern and so is destroyed first. Both raw pointers have to be
    // taken out before that, or the pattern would be destroyed while still holding a dead shape.
    ~DetailedSeamLineTest() override
    {
        m_Pattern.GetInternalShapes().clear();
        m_Pattern.RemoveChild(m_Hole.get());
    }

    Line* OutlineLine(size_t i) { return m_Pattern.GetLines()[i]; }

    SeamLine Side(size_t startLine, float startT, size_t endLine, float endT, bool along)
    {
        SeamLine side;
        side.Set(&m_Pattern, 1, 0, 0, OutlineLine(startLine), OutlineLine(endLine), startT, endT, along);
        return side;
    }

    Pattern m_Pattern;
    std::unique_ptr<Shape2D> m_Hole;
};

TEST_F(DetailedSeamLineTest, StraightSideGivesOneInnerQuadPerMeshEdgeOfItsRange)
{
    struct Case {
        float startT;
        float endT;
        bool along;
        std::vector<DetailedSeamQuad> quads;
    };
    const DetailedSeamQuad left = {{vec2(0, 15), vec2(0, 0), vec2(50, 0), vec2(50, 15)}};
    const DetailedSeamQuad right = {{vec2(50, 15), vec2(50, 0), vec2(100, 0), vec2(100, 15)}};
    const DetailedSeamQuad leftBack = {{vec2(50, 15), vec2(50, 0), vec2(0, 0), vec2(0, 15)}};
    const DetailedSeamQuad rightBack = {{vec2(100, 15), vec2(100, 0), vec2(50, 0), vec2(50, 15)}};
    // On this straight line both ends drop to the mesh vertex at or before them in outline order,
    // whichever way the span runs: 0.25 becomes x = 0, while 0.6 and 0.75 become x = 50. From 0.1
    // to 0.4 both ends land on x = 0, which leaves no quad.
    const Case cases[] = {
        {0.0f, 1.0f, true, {left, right}},
        // Each end takes the whole mesh edge that holds it.
        {0.25f, 1.0f, true, {left, right}},
        {0.5f, 1.0f, true, {right}},
        {0.1f, 0.4f, true, {}},
        {0.0f, 0.6f, true, {left}},
        // Against the outline the quads run back from the span's start.
        {1.0f, 0.0f, false, {rightBack, leftBack}},
        {0.75f, 0.0f, false, {leftBack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startT << " to " << c.endT << (c.along ? " along" : " against"));
        const SeamLine side = Side(0, c.startT, 0, c.endT, c.along);
        // Start and end name the same line, as they do for a whole outline, but with different
        // parameters; such a span must not be taken for the full way round.
        ASSERT_FALSE(side.IsWholeOutline(false));
        DetailedSeamLine band(side, true);
        band.BuildStripMesh();
        const std::vector<DetailedSeamQuad> quads = DetailedSeamQuads(band);
        ASSERT_EQ(quads.size(), c.quads.size());
        for (size_t q = 0; q < quads.size(); ++q)
            ExpectDetailedSeamQuad(quads[q], c.quads[q]);
    }
}

TEST_F(DetailedSeamLineTest, SpanAcrossTwoLinesFollowsItsDirection)
{
    // From the middle of the bottom line round the corner (100, 0) to the
    // middle of the right line, and the same way back.
    const SeamLine along = Side(0, 0.5f, 1, 0.5f, true);
    DetailedSeamLine forward(along, true);
    forward.BuildStripMesh();
    std::vector<DetailedSeamQuad> quads = DetailedSeamQuads(forward);
    ASSERT_EQ(quads.size(), 2u);
    // The corner is not mitred: this quad runs on to x = 100 and the next starts at y = 0, so they
    // overlap in the 15 x 15 square at the corner.
    ExpectDetailedSeamQuad(quads[0], {{vec2(50, 15), vec2(50, 0), vec2(100, 0), vec2(100, 15)}});
    ExpectDetailedSeamQuad(quads[1], {{vec2(85, 0), vec2(100, 0), vec2(100, 50), vec2(85, 50)}});

    const SeamLine against = Side(1, 0.5f, 0, 0.5f, false);
    DetailedSeamLine backward(against, true);
    backward.BuildStripMesh();
    quads = DetailedSeamQuads(backward);
    ASSERT_EQ(quads.size(), 2u);
    // The same two quads as before, with both the list and the corners within each quad reversed.
    ExpectDetailedSeamQuad(quads[0], {{vec2(85, 50), vec2(100, 50), vec2(100, 0), vec2(85, 0)}});
    ExpectDetailedSeamQuad(quads[1], {{vec2(100, 15), vec2(100, 0), vec2(50, 0), vec2(50, 15)}});
}

TEST_F(DetailedSeamLineTest, SpanWrappingPastTheFirstLineEndsOnItsEndLine)
{
    // Along from the left line's middle, through the first corner, to the
    // bottom line's middle: the walk wraps round the line list.
    const SeamLine side = Side(3, 0.5f, 0, 0.5f, true);
    DetailedSeamLine band(side, true);
    band.BuildStripMesh();
    const std::vector<DetailedSeamQuad> quads = DetailedSeamQuads(band);
    ASSERT_EQ(quads.size(), 2u);
    ExpectDetailedSeamQuad(quads[0], {{vec2(15, 50), vec2(0, 50), vec2(0, 0), vec2(15, 0)}});
    ExpectDetailedSeamQuad(quads[1], {{vec2(0, 15), vec2(0, 0), vec2(50, 0), vec2(50, 15)}});
}

TEST_F(DetailedSeamLineTest, WholeOutlineBandsLieOnTheClothSide)
{
    struct Case {
        bool hole;
        size_t quads;
    };
    // The piece has four lines of two mesh edges each, the hole four lines of one.
    for (const Case c : {Case{false, 8}, Case{true, 4}}) {
        SCOPED_TRACE(c.hole);
        Shape2D& shape = c.hole ? *m_Hole : static_cast<Shape2D&>(m_Pattern);
        SeamLine side;
        Line* first = shape.GetLines()[0];
        // The same line and the same parameter at both ends stand for the whole outline, not for
        // an empty span.
        side.Set(&shape, 1, 0, 0, first, first, 0.0f, 0.0f, true);
        ASSERT_TRUE(side.IsWholeOutline(false));
        DetailedSeamLine band(side, false);
        band.BuildStripMesh();
        const std::vector<DetailedSeamQuad> quads = DetailedSeamQuads(band);
        ASSERT_EQ(quads.size(), c.quads);
        const vec2 low = c.hole ? vec2(40, 40) : vec2(0, 0);
        const vec2 high = c.hole ? vec2(60, 60) : vec2(100, 100);
        for (const DetailedSeamQuad& quad : quads) {
            // Corners 1 and 2 on the outline, 0 and 3 one band width off it:
            // inside the piece, outside the hole.
            EXPECT_NEAR(Distance(quad.c[0], quad.c[1]), DetailedSeamLine::kWidth, 1e-4f);
            EXPECT_NEAR(Distance(quad.c[3], quad.c[2]), DetailedSeamLine::kWidth, 1e-4f);
            // The middle of the far edge is tested because a far corner can sit on the bounds
            // itself: (0, 15) fails the strict comparison, while the middle (25, 15) passes.
            const vec2 inner = (quad.c[0] + quad.c[3]) * 0.5f;
            const bool inside = inner.x > low.x && inner.x < high.x && inner.y > low.y && inner.y < high.y;
            EXPECT_EQ(inside, !c.hole) << inner.x << ", " << inner.y;
        }
    }
}

TEST_F(DetailedSeamLineTest, TextureOffsetMirrorsSideBAboutTheSeamLine)
{
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> boxes;
    Voxel grid;
    m_Pattern.BuildTriangleVoxel(positions, boxes, grid);
    const SeamLine side = Side(0, 0.0f, 0, 1.0f, true);
    for (const bool sideA : {true, false}) {
        SCOPED_TRACE(sideA);
        DetailedSeamLine band(side, sideA);
        EXPECT_EQ(band.GetTextureOffset(), sideA ? 0.0f : 1.0f);
        EXPECT_EQ(band.GetTextureRatio(), 0.5f);
        EXPECT_EQ(band.GetRepeatLength(), 120.0f);
        // Needs the positions, boxes and grid filled by BuildTriangleVoxel above, but no
        // BuildStripMesh call first.
        band.MapToPatternMesh(positions, m_Pattern.m_VertexCount, boxes, grid);
        const uint32_t n = band.GetVertexCount();
        ASSERT_GT(n, 0u);
        ASSERT_EQ(band.GetStripTextureCoordinates().size(), n);
        float area = 0.0f;
        // Each three vertices form a triangle of their own. Their areas must add up to the full
        // 100 x 15 band, so a piece lost or doubled in the cutting shows; the absolute value makes
        // the winding irrelevant.
        for (uint32_t t = 0; t + 2 < n; t += 3)
            area += std::abs(Cross(band.m_Positions[t + 1] - band.m_Positions[t],
                                   band.m_Positions[t + 2] - band.m_Positions[t])) * 0.5f;
        EXPECT_NEAR(area, 100.0f * DetailedSeamLine::kWidth, 1e-2f);
        // u is 0.5 on the seam line and the offset on the band's inner edge.
        for (uint32_t i = 0; i < n; ++i) {
            // The seam line is y = 0, so y over the width is the share of the way across. Halfway,
            // at y = 7.5, side A has u = 0.25 and side B 0.75.
            const float across = band.m_Positions[i].y / DetailedSeamLine::kWidth;
            const float expected = 0.5f + (band.GetTextureOffset() - 0.5f) * across;
            EXPECT_NEAR(band.GetStripTextureCoordinates()[i].x, expected, 1e-4f) << i;
        }
    }
}

TEST_F(DetailedSeamLineTest, NothingIsBuiltOffAPattern)
{
    // The null parent means there is no pattern whose mesh edges the band could follow, although
    // the side itself is set as usual.
    Shape2D loose({vec2(0, 0), vec2(10, 0), vec2(10, 10)}, nullptr, true, false);
    SeamLine side;
    side.Set(&loose, 1, 0, 0, loose.GetLines()[0], loose.GetLines()[0], 0.0f, 1.0f, true);
    DetailedSeamLine band(side, true);
    band.BuildStripMesh();
    EXPECT_TRUE(band.GetQuadCorners().empty());
}

TEST_F(DetailedSeamLineTest, ReplacingEmptiesBothSidesAndLaysOneBandEach)
{
    SeamLinePair pair(Side(0, 0.0f, 0, 1.0f, true), Side(2, 0.0f, 2, 1.0f, true));
    // The second round shows that old bands are replaced: if they were only added to, each side
    // would hold two.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pair.ReplaceDetailedSeamLines();
        ASSERT_EQ(pair.m_SideA.m_DetailedLines.size(), 1u);
        ASSERT_EQ(pair.m_SideB.m_DetailedLines.size(), 1u);
        const DetailedParametricLine& a = pair.m_SideA.m_DetailedLines[0];
        const DetailedParametricLine& b = pair.m_SideB.m_DetailedLines[0];
        EXPECT_EQ(a.GetTextureOffset(), 0.0f);
        EXPECT_EQ(b.GetTextureOffset(), 1.0f);
        EXPECT_EQ(a.m_pStartLine, OutlineLine(0));
        EXPECT_EQ(b.m_pStartLine, OutlineLine(2));
    }
    // A side on no shape gets no band, and loses the one it had.
    pair.m_SideB.Reset();
    pair.ReplaceDetailedSeamLines();
    EXPECT_EQ(pair.m_SideA.m_DetailedLines.size(), 1u);
    EXPECT_TRUE(pair.m_SideB.m_DetailedLines.empty());
}

TEST_F(DetailedSeamLineTest, ListLaysBandsOnlyWithASceneShader)
{
    // The library is a shared instance, so this test depends on nothing having set a scene shader
    // before it.
    ASSERT_EQ(Library::Instance().GetSceneShader(), nullptr);
    auto* pair = new SeamLinePair(Side(0, 0.0f, 0, 1.0f, true), Side(2, 0.0f, 2, 1.0f, true));
    SeamLinePairList seams(true);
    seams.push_back(pair);
    // The pair lays its bands without asking for a shader; the check for one belongs to the list's
    // rebuild.
    pair->ReplaceDetailedSeamLines();
    seams.RebuildDetailedSeamLines();
    // Without shaded rendering the bands laid before stay as they were.
    EXPECT_EQ(pair->m_SideA.m_DetailedLines.size(), 1u);
    EXPECT_EQ(pair->m_SideB.m_DetailedLines.size(), 1u);
}

TEST_F(DetailedSeamLineTest, CopiedSideStartsWithoutBands)
{
    SeamLine side = Side(0, 0.0f, 0, 1.0f, true);
    side.m_DetailedLines.Append(std::make_unique<DetailedSeamLine>(side, true));
    // The address is kept to show at the end that the source still has this very band and not a
    // new one.
    const DetailedParametricLine* band = &side.m_DetailedLines[0];

    const SeamLine copy(side);
    EXPECT_TRUE(copy.m_DetailedLines.empty());
    EXPECT_EQ(copy.m_pStartLine, OutlineLine(0));

    SeamLine assigned = Side(2, 0.0f, 2, 1.0f, true);
    assigned.m_DetailedLines.Append(std::make_unique<DetailedSeamLine>(assigned, false));
    assigned = side;
    EXPECT_TRUE(assigned.m_DetailedLines.empty());
    EXPECT_EQ(assigned.m_pStartLine, OutlineLine(0));

    // The source keeps its own band; each band is released once (ASan).
    ASSERT_EQ(side.m_DetailedLines.size(), 1u);
    EXPECT_EQ(&side.m_DetailedLines[0], band);
}


TEST(DetailedSeamLineCurve, CurvedLineStartsAtTheMeshVertexNearestItsSample)
{
    // A square whose top is a spline bulging up through (50, 120); the
    // spline's mesh chain is every fourth of its samples.
    Pattern pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(50, 120), vec2(0, 100)},
                    std::vector<int32_t>{0, 0, 0, 2, 0});
    const LineList& lines = pattern.GetLines();
    ASSERT_EQ(lines.size(), 4u);
    Line& curve = *lines[2];
    ASSERT_TRUE(curve.IsCurve());
    // With at least ten samples the chain below has four or more vertices, enough for several
    // quads after the middle.
    ASSERT_GT(curve.m_Samples.size(), 9u);
    mat3 world;
    // Samples and evaluated points are in the shape's own frame, so they pass through this matrix
    // before they are stored as mesh positions or compared with them.
    pattern.GetWorldMatrix(world);
    pattern.m_Positions = {vec2(0, 0), vec2(100, 0)};
    std::vector<uint32_t> chain;
    const size_t last = curve.m_Samples.size() - 1;
    // Steps by four but always takes the last sample, so the chain ends at the end of the curve:
    // for last = 10 it visits 0, 4, 8 and 10. The jump to last + 1 ends the loop, since the clamp
    // alone would stay at last for good.
    for (size_t k = 0; k <= last; k = k == last ? last + 1 : std::min(k + 4, last)) {
        chain.push_back(static_cast<uint32_t>(pattern.m_Positions.size()));
        pattern.m_Positions.push_back(world.TransformPoint2D(curve.m_Samples[k].m_Position));
    }
    curve.m_MeshVertexIndices = chain;
    lines[0]->m_MeshVertexIndices = {0, 1};
    // The straight neighbours share the chain's end vertices, so the lines together give the
    // closed outline that the polygon check needs.
    lines[1]->m_MeshVertexIndices = {1, chain.front()};
    lines[3]->m_MeshVertexIndices = {chain.back(), 0};
    pattern.m_VertexCount = static_cast<uint32_t>(pattern.m_Positions.size());

    SeamLine side;
    side.Set(&pattern, 1, 0, 0, &curve, &curve, 0.5f, 1.0f, true);
    DetailedSeamLine band(side, true);
    band.BuildStripMesh();
    const std::vector<DetailedSeamQuad> quads = DetailedSeamQuads(band);

    vec2 middle;
    curve.Evaluate(middle, 0.5f);
    middle = world.TransformPoint2D(middle);
    size_t nearest = 0;
    for (size_t j = 1; j < chain.size(); ++j) {
        // Unlike the straight line, where an end drops back to the vertex before it, the curve
        // starts at the closest vertex, even one past the middle. The strict comparison keeps the
        // earlier of two equally near.
        if (Distance(pattern.m_Positions[chain[j]], middle) < Distance(pattern.m_Positions[chain[nearest]], middle))
            nearest = j;
    }
    ASSERT_GT(quads.size(), 1u);
    // A chain of n vertices has n - 1 edges, and those before the nearest vertex are left out: 7
    // vertices with nearest = 3 leave 3 quads.
    ASSERT_EQ(quads.size(), chain.size() - 1 - nearest);
    std::vector<vec2> outline;
    lines.CollectMeshVertexPositions(pattern.m_Positions, outline);
    for (size_t q = 0; q < quads.size(); ++q) {
        // Compared exactly, because these corners are the mesh positions themselves; the far
        // corners are computed and only tested for their side.
        EXPECT_EQ(quads[q].c[1], pattern.m_Positions[chain[nearest + q]]);
        EXPECT_EQ(quads[q].c[2], pattern.m_Positions[chain[nearest + q + 1]]);
        // Below the bulge, in the piece.
        EXPECT_TRUE(PointInPolygon2D(outline, (quads[q].c[0] + quads[q].c[3]) * 0.5f)) << q;
    }
}

}  // namespace
}  // namespace Tandrel
