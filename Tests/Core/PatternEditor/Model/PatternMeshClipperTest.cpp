// Candidate search and clipping against a pattern mesh, above all for
// polygons far larger than the mesh (damaged stitch records), whose cells
// must not all be walked.
#include "PatternEditor/Model/PatternMeshClipper.h"

#include "Cloth/Solver/Voxel.h"
#include "PatternEditor/Model/Mesh2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace Tandrel;

namespace {

// The mesh part of a pattern on its own.
class ClipperTestMesh : public Mesh2D {};

// A 10 x 10 grid of squares of side 10 from the origin, two triangles each,
// with its grown boxes and the grid over them.
class ClipperMesh {
public:
    ClipperMesh()
    {
        constexpr uint32_t kSide = 10;
        for (uint32_t y = 0; y <= kSide; ++y) {
            for (uint32_t x = 0; x <= kSide; ++x)
                mesh.m_Positions.emplace_back(10.0f * static_cast<float>(x), 10.0f * static_cast<float>(y));
        }
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                const uint32_t a = y * (kSide + 1) + x;
                const uint32_t b = a + 1;
                const uint32_t c = a + kSide + 1;
                const uint32_t d = c + 1;
                mesh.m_Indices.insert(mesh.m_Indices.end(), {a, b, d, a, d, c});
            }
        }
        mesh.m_VertexCount = static_cast<uint32_t>(mesh.m_Positions.size());
        mesh.m_TriangleCount = static_cast<uint32_t>(mesh.m_Indices.size() / 3);
        mesh.BuildTriangleVoxel(positions, boxes, grid);
    }

    // The triangles whose grown boxes overlap the polygon's box.
    std::set<uint32_t> Overlapping(const std::vector<vec2>& polygon) const
    {
        vec2 min = polygon.front();
        vec2 max = polygon.front();
        for (const vec2& p : polygon) {
            min = vec2(std::min(min.x, p.x), std::min(min.y, p.y));
            max = vec2(std::max(max.x, p.x), std::max(max.y, p.y));
        }
        std::set<uint32_t> out;
        for (uint32_t k = 0; k < boxes.size(); ++k) {
            const TriangleBox2D& box = boxes[k];
            if (box.m_MinX <= max.x && min.x <= box.m_MaxX && box.m_MinY <= max.y && min.y <= box.m_MaxY)
                out.insert(k);
        }
        return out;
    }

    ClipperTestMesh mesh;
    std::vector<vec2> positions;
    std::vector<TriangleBox2D> boxes;
    Voxel grid;
};

std::vector<vec2> Box(float x0, float y0, float x1, float y1)
{
    return {vec2(x0, y0), vec2(x1, y0), vec2(x1, y1), vec2(x0, y1)};
}

}  // namespace

// Every triangle a polygon's box touches is found once, whether the polygon
// is a stitch-sized quad, overhangs the mesh, or spans a range of cells far
// beyond anything that could be walked one by one; one wholly off the mesh
// finds none.
TEST(PatternMeshClipper, CandidatesAreFoundOnceWhateverThePolygonsSize)
{
    ClipperMesh fixture;
    ASSERT_EQ(fixture.boxes.size(), 200u);
    ASSERT_GT(fixture.grid.GetCellSize(), 0.0f);
    PatternMeshClipper clipper(fixture.positions, fixture.boxes, fixture.grid,
                               PatternMeshClipper::HostWord::kCornerVertex);
    struct Case {
        const char* what;
        std::vector<vec2> polygon;
        size_t expected;  // 0: as many as overlap the polygon's box
    };
    const Case cases[] = {
        {"small quad", Box(41.0f, 41.0f, 43.0f, 48.0f), 0},
        {"overhanging strip", Box(-500.0f, 52.0f, 500.0f, 54.0f), 0},
        {"far larger than the mesh", Box(-3.0e9f, -3.0e9f, 3.0e9f, 3.0e9f), 200},
        {"thin but endless", Box(-1.0e30f, 45.0f, 1.0e30f, 46.0f), 0},
        {"off the mesh", Box(1.0e9f, 1.0e9f, 1.0e9f + 5.0f, 1.0e9f + 5.0f), 0},
        {"far off the mesh and huge", Box(1.0e20f, -1.0e20f, 3.0e20f, 1.0e20f), 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> found = clipper.CollectCandidates(c.polygon);
        const std::set<uint32_t> unique(found.begin(), found.end());
        EXPECT_EQ(unique.size(), found.size()) << c.what;
        const std::set<uint32_t> overlapping = fixture.Overlapping(c.polygon);
        EXPECT_TRUE(std::includes(unique.begin(), unique.end(), overlapping.begin(), overlapping.end())) << c.what;
        if (c.expected != 0)
            EXPECT_EQ(found.size(), c.expected) << c.what;
        // The scan leaves no box marked.
        EXPECT_TRUE(std::all_of(fixture.boxes.begin(), fixture.boxes.end(),
                                [](const TriangleBox2D& box) { return box.m_Extra == 0.0f; }))
            << c.what;
    }
    EXPECT_TRUE(clipper.CollectCandidates(Box(1.0e9f, 1.0e9f, 1.0e9f + 5.0f, 1.0e9f + 5.0f)).empty());
}

// A polygon covering the whole mesh many times over gives back exactly the
// mesh's triangles, each bound to its own corners.
TEST(PatternMeshClipper, AHugePolygonClipsToTheWholeMesh)
{
    ClipperMesh fixture;
    PatternMeshClipper clipper(fixture.positions, fixture.boxes, fixture.grid,
                               PatternMeshClipper::HostWord::kCornerVertex);
    clipper.ClipPolygon(Box(-2.0e9f, -2.0e9f, 2.0e9f, 2.0e9f), 5);
    ASSERT_EQ(clipper.GetPositions().size(), 600u);
    const std::vector<MeshVertexBinding>& bindings = clipper.GetBindings();
    for (size_t v = 0; v < bindings.size(); ++v) {
        const uint32_t host = bindings[v].m_HostVertex;
        ASSERT_LT(host, fixture.positions.size());
        EXPECT_EQ(clipper.GetPositions()[v], fixture.positions[host]) << v;
        EXPECT_EQ(clipper.GetSources()[v], 5u);
    }
}
