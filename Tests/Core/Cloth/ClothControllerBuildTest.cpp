/*
 * Builds the solver's cloth from small hand-made grids and checks how pieces, seams and lines end
 * up numbered in it. Pieces and seams go into a fresh garment before its cloth is taken;
 * BuildCloth then welds, pulls or leaves out their vertices, and the results are read back through
 * the controller, the patterns and the seam pairs. A vertex is named by piece and mesh index, and
 * GetSolverVertex turns that pair into a solver number, or -1 for a vertex that was left out.
 */
#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "PatternEditor/Model/Line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

using namespace Tandrel;
using Tandrel::Test::ClothSceneColumn;
using Tandrel::Test::ClothSceneGarment;

namespace {

// Scans the springs of the whole cloth, so the result is a total over all seams and not the count
// of one pair.
int ClothBuildCountSprings(const ClothController& cloth, int32_t type)
{
    const auto springs = cloth.GetSprings();
    return static_cast<int>(std::count_if(springs.begin(), springs.end(),
                                          [type](const DeforTandrelSpring& s) { return s.m_Type == type; }));
}

// Two 2 x 2 grids of 10 mm cells, B 10 mm to the right of A; the seam pairs
// A's right column with B's left column.
struct ClothBuildCase {
    std::string name;
    // Runs on the two finished grids before the cloth is taken, so the build sees whatever it
    // changes.
    std::function<void(ClothSceneGarment&, Pattern& a, Pattern& b)> setup;
    // Solver vertices after welding: a welded group counts once.
    uint32_t vertices;
    // Length of the leading range of solver vertices that takes part in the simulation. Vertices
    // held still along a seam are inside it too, so this is not the number of kFree vertices.
    uint32_t freeVertices;
    uint32_t triangles;
    // Triangles of the active pieces plus the seam strip of a held one. In the table it falls
    // below the total where a frozen piece brings in the rest of its mesh.
    uint32_t clothTriangles;
    int pullSprings;
    int linkSprings;
    // Hinges, one for each pair of neighbouring triangles joined over an edge.
    size_t wings;
};

// Pairs the columns row by row: A's vertices 2, 5, 8 meet B's 0, 3, 6. With sewn set the pairs
// become one solver vertex each; without it they stay apart and are drawn together by springs.
void ClothBuildSew(ClothSceneGarment& g, Pattern& a, Pattern& b, bool sewn)
{
    g.AddSeam(a, ClothSceneColumn(2, 2, 2), b, ClothSceneColumn(2, 2, 0), sewn);
}

}  // namespace

// The expected numbers follow from one grid: 9 vertices, 8 triangles and 8 inner edges, hence 8
// wings. Welding two grids merges three vertex pairs, 18 - 3 = 15, and turns the two seam edges
// into inner edges, 8 + 8 + 2 = 18 wings. Unsewn, the 18 vertices and 16 wings stay and three pull
// springs are added.
TEST(ClothControllerBuild, EdgeCasesOfTheNumbering)
{
    const std::vector<ClothBuildCase> cases = {
        {"one active piece, no seams", [](ClothSceneGarment&, Pattern&, Pattern& b) { b.SetActive(false); },
         9, 9, 8, 8, 0, 0, 8},
        {"welded seam between two active pieces",
         [](ClothSceneGarment& g, Pattern& a, Pattern& b) { ClothBuildSew(g, a, b, true); }, 15, 15, 16, 16, 0, 0, 18},
        {"the same seam not yet sewn",
         [](ClothSceneGarment& g, Pattern& a, Pattern& b) { ClothBuildSew(g, a, b, false); }, 18, 18, 16, 16, 3, 0,
         16},
        {"seam to an inactive piece: its seam strip joins the free range",
         [](ClothSceneGarment& g, Pattern& a, Pattern& b) {
             // The strip is made of B's triangles with an edge on the seam: two triangles over the
             // three column vertices and two more. That gives 9 + 5 = 14 vertices and 8 + 2 = 10
             // triangles. The two strip triangles share no edge, so the wings stay at A's 8.
             b.SetActive(false);
             ClothBuildSew(g, a, b, false);
         },
         14, 14, 10, 10, 3, 0, 8},
        {"frozen piece welded to an active one",
         [](ClothSceneGarment& g, Pattern& a, Pattern& b) {
             // The three welded vertices are already among A's 9, so the strip adds two to the
             // free range: 11. B's other four vertices follow behind it, 15 in all. Wings are A's
             // 8 and the two across the seam.
             b.SetFrozen(true);
             ClothBuildSew(g, a, b, true);
         },
         15, 11, 16, 10, 0, 0, 10},
        {"seam onto an internal line: 1 mm links, never welded",
         [](ClothSceneGarment& g, Pattern& a, Pattern& b) {
             // The internal line lies on B's left column, so the mesh vertices are the same as in
             // the other cases. What differs is the shape they belong to, and that alone turns a
             // sewn seam from a weld into three links.
             Shape2D& line = g.AddInternal(b, {vec2(0, 0), vec2(0, 20)}, false, false);
             g.AddSeam(a, ClothSceneColumn(2, 2, 2), line, ClothSceneColumn(2, 2, 0), true);
         },
         18, 18, 16, 16, 0, 3, 16},
    };
    for (const ClothBuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClothSceneGarment garment;
        Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3(0, 0, 0));
        Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
        c.setup(garment, a, b);
        ClothController& cloth = garment.Cloth();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        EXPECT_EQ(cloth.GetMeshVertexCount(), c.vertices);
        EXPECT_EQ(cloth.GetSimulatedVertexCount(), c.freeVertices);
        EXPECT_EQ(cloth.GetTriangleCount(), c.triangles);
        EXPECT_EQ(cloth.GetClothTriangleCount(), c.clothTriangles);
        EXPECT_EQ(ClothBuildCountSprings(cloth, DeforTandrelSpring::kSeamFirst), c.pullSprings);
        EXPECT_EQ(ClothBuildCountSprings(cloth, DeforTandrelSpring::kSeamSecond), c.linkSprings);
        EXPECT_EQ(cloth.GetHinges().size(), c.wings);
        for (const DeforTandrelSpring& s : cloth.GetSprings()) {
            if (s.m_Type == DeforTandrelSpring::kSeamFirst) {
                // A pull spring has no length of its own and closes the seam completely, while a
                // link keeps its two vertices 1 mm apart.
                EXPECT_EQ(s.m_RestLength, 0.0f);
            } else if (s.m_Type == DeforTandrelSpring::kSeamSecond) {
                EXPECT_EQ(s.m_RestLength, 1.0f);
            }
        }

        // A second build numbers everything the same way.
        const auto vertexMap = cloth.GetPatterns().GetSolverVertexMap();
        const auto triangleMap = cloth.GetPatterns().GetSolverTriangleMap();
        // The two maps are held as copies. A reference would follow the rebuild, and the
        // comparison below would test the new map against itself.
        cloth.InvalidateCloth();
        EXPECT_FALSE(cloth.IsClothBuilt());
        cloth.BuildCloth();
        EXPECT_EQ(cloth.GetPatterns().GetSolverVertexMap(), vertexMap);
        EXPECT_EQ(cloth.GetPatterns().GetSolverTriangleMap(), triangleMap);
    }
}

// Follows one seam vertex by vertex. Sewn, both mesh vertices must give the same solver vertex,
// placed at the mean of A's x = 20 and B's x = 30. Unsewn, the pair's spring list must hold one
// spring for each vertex pair, in seam order, with side A as its first end.
TEST(ClothControllerBuild, WeldedAndPulledSeamVerticesAndTheirSprings)
{
    for (const bool sewn : {false, true}) {
        SCOPED_TRACE(sewn ? "sewn" : "unsewn");
        ClothSceneGarment garment;
        Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3(0, 0, 0));
        Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
        ClothBuildSew(garment, a, b, sewn);
        ClothController& cloth = garment.Cloth();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        const SeamLinePair& pair = *cloth.GetSeamLinePairs()[0];
        for (size_t k = 0; k < 3; ++k) {
            const int32_t va = cloth.GetSolverVertex({0, pair.m_SideA.m_MeshPointIndices[k]});
            const int32_t vb = cloth.GetSolverVertex({1, pair.m_SideB.m_MeshPointIndices[k]});
            if (sewn) {
                EXPECT_EQ(va, vb);
                // Nobody holds the group still: it meets half way.
                EXPECT_FLOAT_EQ(cloth.GetPositions()[static_cast<size_t>(va)].x, 25.0f);
            } else {
                ASSERT_EQ(pair.m_SpringIndices.size(), 3u);
                const DeforTandrelSpring& s = cloth.GetSprings()[pair.m_SpringIndices[k]];
                EXPECT_EQ(s.m_Type, DeforTandrelSpring::kSeamFirst);
                EXPECT_EQ(s.m_VertexA, static_cast<uint32_t>(va));
                EXPECT_EQ(s.m_VertexB, static_cast<uint32_t>(vb));
            }
        }
        if (sewn) {
            // Hinges inside the pieces are numbered first, 8 for each grid, so the seam's own
            // begin at 16. Three welded vertices make two seam edges and so two hinges. An unsewn
            // seam has none, which -1 marks.
            EXPECT_EQ(pair.m_FirstHinge, 16);
            EXPECT_EQ(pair.m_HingeCount, 2);
        } else {
            EXPECT_EQ(pair.m_FirstHinge, -1);
        }
    }
}

// A piece that does not move still has to hold the seam. Its seam vertices therefore get solver
// numbers inside the simulated range but are marked kFixed, so the active side is drawn to them
// and cannot drag them along.
TEST(ClothControllerBuild, InactiveAndFrozenSidesHoldTheSeam)
{
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "inactive");
        ClothSceneGarment garment;
        Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3(0, 0, 0));
        Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
        if (frozen)
            b.SetFrozen(true);
        else
            b.SetActive(false);
        // The flag doubles as the sewn state: the frozen piece is welded to A, the inactive one is
        // joined by pull springs.
        ClothBuildSew(garment, a, b, frozen);
        ClothController& cloth = garment.Cloth();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        for (const int32_t v : ClothSceneColumn(2, 2, 0)) {
            const int32_t s = cloth.GetSolverVertex({1, v});
            ASSERT_GE(s, 0);
            EXPECT_LT(static_cast<uint32_t>(s), cloth.GetSimulatedVertexCount());
            EXPECT_EQ(cloth.GetConstraintKinds()[static_cast<size_t>(s)], DeforTandrel::kFixed);
            // The held vertices are also marked in the piece's own list, which is indexed by mesh
            // vertex and not by solver vertex.
            EXPECT_EQ(b.GetVertexFlags()[static_cast<size_t>(v)], 1);
            if (frozen) {
                // The welded group stands where the frozen piece is.
                EXPECT_FLOAT_EQ(cloth.GetPositions()[static_cast<size_t>(s)].x, 30.0f);
                // B's vertex v in the left column faces A's v + 2 in the right one, for instance 3
                // and 5. The build writes the welded place back into A's 3D positions, moving them
                // from 20 to 30.
                EXPECT_FLOAT_EQ(a.GetPositions3D()[static_cast<size_t>(v + 2)].x, 30.0f);
            }
        }
        // A's own vertices stay free.
        EXPECT_EQ(cloth.GetConstraintKinds()[static_cast<size_t>(cloth.GetSolverVertex({0, 0}))], DeforTandrel::kFree);
        // Outside the strip an inactive piece is left out; a frozen one
        // comes after the free range.
        if (frozen)
            EXPECT_GE(static_cast<uint32_t>(cloth.GetSolverVertex({1, 2})), cloth.GetSimulatedVertexCount());
        else
            EXPECT_EQ(cloth.GetSolverVertex({1, 2}), -1);
    }
}

// Linked vertices form groups kept under their smallest member, compared by piece first and by
// vertex second. Here {0, 2} is smallest, so it stores the whole group and the others store just a
// pointer to it. Joining a with c has to move the group that a had led until then.
TEST(ClothControllerBuild, LinkedGroupsKeepTheirSmallestMember)
{
    ClothSceneGarment garment;
    for (int i = 0; i < 3; ++i)
        garment.AddGrid(1, 1, 10.0f, vec3(20.0f * static_cast<float>(i), 0, 0));
    ClothController& cloth = garment.Cloth();
    cloth.LinkSewnVertices(false);
    const ClothController::VertexRef a{1, 0};
    const ClothController::VertexRef b{2, 3};
    const ClothController::VertexRef c{0, 2};
    const ClothController::VertexRef d{2, 1};
    cloth.LinkVertices(a, b);
    cloth.LinkVertices(c, d);
    cloth.LinkVertices(a, c);
    cloth.LinkVertices(d, b);  // already one group: nothing changes
    cloth.LinkVertices(a, a);
    const std::set<ClothController::VertexRef> group = {a, b, c, d};
    EXPECT_EQ(garment.Patterns()[0]->GetLinkedVertices()[2], group);
    for (const auto& member : {a, b, d}) {
        const Pattern& owner = *garment.Patterns()[static_cast<size_t>(member.first)];
        EXPECT_EQ(owner.GetLinkedVertices()[static_cast<size_t>(member.second)], std::set<ClothController::VertexRef>{c});
        EXPECT_EQ(owner.GetLinkedRepresentative(member), c);
    }
}

// The whole needle becomes one vertex, its 3 mm sides included, not just the 0.2 mm edge. Five
// mesh vertices shrink to three: the merged one and the two other corners of the second triangle,
// which stays in the cloth.
TEST(ClothControllerBuild, NeedleTriangleCollapsesIntoOneSolverVertex)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(1, 1, 10.0f, vec3());
    // A needle with a 0.2 mm edge and 3 mm sides, and a triangle that only
    // touches its tip.
    p.m_Positions = {vec2(0, 0), vec2(0.2f, 0), vec2(0.1f, 3.0f), vec2(3, 3), vec2(2, 6)};
    p.GetPositions3D() = {vec3(0, 0, 0), vec3(0.2f, 0, 0), vec3(0.1f, 3, 0), vec3(3, 3, 0), vec3(2, 6, 0)};
    // The grid came with four vertices, so the count has to be set along with the arrays that
    // replace its mesh.
    p.m_VertexCount = 5;
    p.m_Indices = {0, 1, 2, 2, 3, 4};
    p.m_TriangleCount = 2;
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    EXPECT_EQ(cloth.GetMeshVertexCount(), 3u);
    EXPECT_EQ(cloth.GetTriangleCount(), 1u);
    EXPECT_EQ(cloth.GetPatterns().GetSolverTriangleIndex(PatternList::MakeSolverKey(0, 0)), -1);
    // Solver triangles are numbered without gaps: the collapsed triangle 0 maps to -1 and triangle
    // 1 moves up to 0.
    EXPECT_EQ(cloth.GetPatterns().GetSolverTriangleIndex(PatternList::MakeSolverKey(1, 0)), 0);
    const int32_t tip = cloth.GetSolverVertex({0, 0});
    EXPECT_EQ(cloth.GetSolverVertex({0, 1}), tip);
    EXPECT_EQ(cloth.GetSolverVertex({0, 2}), tip);
    EXPECT_EQ(p.GetLinkedVertices()[0].size(), 3u);
}

// Three triangles on one edge are not paired each with each: the wings join the first with the
// second and the second with the third, giving 2 instead of 3.
TEST(ClothControllerBuild, EdgeOfThreeTrianglesGivesTwoConsecutiveWings)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(1, 1, 10.0f, vec3());
    p.m_Positions = {vec2(0, 0), vec2(10, 0), vec2(5, 5), vec2(5, -5), vec2(5, 8)};
    p.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(5, 5, 0), vec3(5, -5, 0), vec3(5, 0, 8)};
    p.m_VertexCount = 5;
    // Triangle 0 runs along the shared edge from 0 to 1, triangles 1 and 2 from 1 to 0. Neighbours
    // wound alike cross their edge in opposite directions, so the first wing fits as it is and the
    // second does not.
    p.m_Indices = {0, 1, 2, 1, 0, 3, 1, 0, 4};
    p.m_TriangleCount = 3;
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    const auto wings = cloth.GetHinges();
    ASSERT_EQ(wings.size(), 2u);
    const auto solverTriangle = [&cloth](uint32_t t) {
        return static_cast<uint32_t>(cloth.GetPatterns().GetSolverTriangleIndex(PatternList::MakeSolverKey(t, 0)));
    };
    EXPECT_EQ(wings[0].m_Triangle1, solverTriangle(0));
    EXPECT_EQ(wings[0].m_Triangle2, solverTriangle(1));
    EXPECT_EQ(wings[1].m_Triangle1, solverTriangle(1));
    EXPECT_EQ(wings[1].m_Triangle2, solverTriangle(2));
    // Triangles 0 and 1 are wound alike across the edge; hinge 2 follows tip 1.
    EXPECT_FALSE(wings[0].m_Flip);
    // Triangle 0 has the corners 0, 1, 2. Its tip is 2, the corner off the edge; going round from
    // there comes 0 as hinge 2, then 1 as hinge 1.
    EXPECT_EQ(wings[0].m_Tip1, static_cast<uint32_t>(cloth.GetSolverVertex({0, 2})));
    EXPECT_EQ(wings[0].m_Hinge2, static_cast<uint32_t>(cloth.GetSolverVertex({0, 0})));
    EXPECT_EQ(wings[0].m_Hinge1, static_cast<uint32_t>(cloth.GetSolverVertex({0, 1})));
    // Triangles 1 and 2 run the same way along the edge: triangle 2 is
    // turned for this wing.
    EXPECT_TRUE(wings[1].m_Flip);
}

// Two elastic lines run over the segment from vertex 0 to 1. They must share one spring instead of
// adding a second, and the smaller ratio wins whichever line brings it: 0.5 of 10 mm beats 0.8.
TEST(ClothControllerBuild, ElasticLinesOverOneSpringKeepTheShorterTarget)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(2, 2, 10.0f, vec3());
    Line& bottom = *p.GetLines()[0];
    bottom.m_MeshVertexIndices = {0, 1, 2};
    bottom.m_MeshVertexFlags = {true, true, true};
    bottom.SetElastic(true, nullptr);
    bottom.SetElasticRatio(p.GetMeshPositions(), 0.8f, nullptr);
    Line& right = *p.GetLines()[1];
    right.m_MeshVertexIndices = {2, 5, 8};
    // Three vertices make two segments, and the last flag being false leaves one of them with a
    // spring.
    right.m_MeshVertexFlags = {true, true, false};
    Shape2D& inner = garment.AddInternal(p, {vec2(0, 0), vec2(10, 0)}, false, false);
    Line& over = *inner.GetLines()[0];
    over.m_MeshVertexIndices = {0, 1};
    over.m_MeshVertexFlags = {true, true};
    over.SetElastic(true, nullptr);
    over.SetElasticRatio(p.GetMeshPositions(), 0.5f, nullptr);
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    ASSERT_EQ(bottom.m_SpringIndices.size(), 2u);
    ASSERT_EQ(over.m_SpringIndices.size(), 1u);
    EXPECT_EQ(over.m_SpringIndices[0], bottom.m_SpringIndices[0]);
    const DeforTandrelSpring& shared = cloth.GetSprings()[bottom.m_SpringIndices[0]];
    EXPECT_TRUE(shared.m_Elastic);
    EXPECT_FLOAT_EQ(shared.m_ElasticRatio, 0.5f);
    // The ratio is stored beside the rest length and not multiplied into it, so the flat 10 mm
    // remain.
    EXPECT_FLOAT_EQ(shared.m_RestLength, 10.0f);
    const DeforTandrelSpring& own = cloth.GetSprings()[bottom.m_SpringIndices[1]];
    EXPECT_FLOAT_EQ(own.m_ElasticRatio, 0.8f);
    // A plain line rests at its flat length; a cleared segment flag binds nothing.
    ASSERT_EQ(right.m_SpringIndices.size(), 1u);
    EXPECT_FALSE(cloth.GetSprings()[right.m_SpringIndices[0]].m_Elastic);
    EXPECT_FLOAT_EQ(cloth.GetSprings()[right.m_SpringIndices[0]].m_RestLength, 10.0f);
}

// The grain handed over for each flat vertex includes the rotation of the piece: a turn of 90
// degrees and a grain line at 0 give 90.
TEST(ClothControllerBuild, TurnedPieceTakesItsTurnAsGrain)
{
    ClothSceneGarment garment;
    Pattern& p = garment.AddGrid(1, 1, 10.0f, vec3());
    p.RotateAboutOrigin(90.0f);
    p.GetGrainLine().SetAngle(0.0f, 0.0f);
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    const uint32_t m = cloth.CountFlatVertices();
    ASSERT_EQ(m, 4u);
    std::vector<vec3> flat(m);
    std::vector<uint32_t> corners(3 * cloth.GetTriangleCount());
    // Filled with -1 so that an entry CollectFlatLayout does not write fails the check for 90.
    std::vector<float> grain(m, -1.0f);
    cloth.CollectFlatLayout(flat, corners, grain);
    for (const float g : grain)
        EXPECT_NEAR(g, 90.0f, 1e-3f);
    EXPECT_EQ(flat[1], vec3(p.GetMeshPositions()[1].x, p.GetMeshPositions()[1].y, 1.0f));
}

// Welding merges vertices in 3D but not in the flat layout, where each piece keeps its own
// outline. The two pairs bring the solver down to 8 - 2 = 6 vertices while the flat count stays at
// 8.
TEST(ClothControllerBuild, WeldedSeamKeepsOneFlatVertexPerPiece)
{
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(1, 1, 10.0f, vec3());
    Pattern& b = garment.AddGrid(1, 1, 10.0f, vec3(20, 0, 0));
    garment.AddSeam(a, {1, 3}, b, {0, 2}, true);
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    EXPECT_EQ(cloth.GetMeshVertexCount(), 6u);
    EXPECT_EQ(cloth.CountFlatVertices(), 8u);
}

// With no usable piece BuildCloth returns without a cloth: IsClothBuilt stays false, and the first
// case also finds no solver mesh.
TEST(ClothControllerBuild, NothingToBuildLeavesTheClothUnbuilt)
{
    {
        ClothSceneGarment garment;
        garment.AddGrid(1, 1, 10.0f, vec3(), false);
        garment.Cloth().BuildCloth();
        EXPECT_FALSE(garment.Cloth().IsClothBuilt());
        EXPECT_EQ(garment.Cloth().GetSolverMesh(), nullptr);
    }
    {
        ClothSceneGarment garment;
        garment.Cloth().BuildCloth();
        EXPECT_FALSE(garment.Cloth().IsClothBuilt());
    }
    {
        // A piece without a mesh.
        ClothSceneGarment garment;
        Pattern& p = garment.AddGrid(1, 1, 10.0f, vec3());
        p.m_VertexCount = 0;
        p.m_TriangleCount = 0;
        p.m_Indices.clear();
        garment.Cloth().BuildCloth();
        EXPECT_FALSE(garment.Cloth().IsClothBuilt());
    }
}

// A piece whose lists do not agree with each other is dropped as a whole, and the other piece is
// still built. The seam to it then welds nothing, which leaves A's 9 vertices.
TEST(ClothControllerBuild, PieceWithADamagedMeshIsLeftOut)
{
    for (const int damage : {0, 1, 2}) {
        SCOPED_TRACE(damage);
        ClothSceneGarment garment;
        Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
        Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
        // B's mesh has the vertices 0 to 8, so 99 points outside it.
        if (damage == 0)
            b.m_Indices[4] = 99;  // a corner past the mesh
        else if (damage == 1)
            b.GetPositions3D().resize(3);
        else
            b.m_Positions.resize(3);
        garment.AddSeam(a, ClothSceneColumn(2, 2, 2), b, ClothSceneColumn(2, 2, 0), true);
        ClothController& cloth = garment.Cloth();
        cloth.BuildCloth();
        ASSERT_TRUE(cloth.IsClothBuilt());
        EXPECT_EQ(cloth.GetMeshVertexCount(), 9u);
        EXPECT_EQ(cloth.GetSolverVertex({1, 0}), -1);
        // Steps the cloth while the seam still names the dropped piece; there is no value to
        // compare, the call just has to come back.
        cloth.RunSteps(2, 1, 0.01f, nullptr);
    }
}

// The seams are left unsewn so that an accepted one would show up as pull springs. A count of zero
// and the full 2 x 9 vertices mean that none was used.
TEST(ClothControllerBuild, DamagedSeamListsTakeNoPart)
{
    ClothSceneGarment garment;
    Pattern& a = garment.AddGrid(2, 2, 10.0f, vec3());
    Pattern& b = garment.AddGrid(2, 2, 10.0f, vec3(30, 0, 0));
    garment.AddSeam(a, {2, 5, 8}, b, {0, 3}, false);           // unequal lengths
    // The first pair, 2 with 0, would be valid by itself; one index outside the mesh rules out the
    // whole seam.
    garment.AddSeam(a, {2, 5}, b, {0, 300}, false);            // outside the mesh
    SeamLinePair& loose = garment.AddSeam(a, {2}, b, {0}, false);
    loose.m_SideB.m_pShape = nullptr;                          // no pattern
    ClothController& cloth = garment.Cloth();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    EXPECT_EQ(ClothBuildCountSprings(cloth, DeforTandrelSpring::kSeamFirst), 0);
    EXPECT_EQ(cloth.GetMeshVertexCount(), 18u);
}
