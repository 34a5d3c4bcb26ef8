/*
 * Checks how a piece's mesh reaches the cloth solver: merging vertices, finding edges and
 * degenerate triangles, numbering solver elements, and sending fabric and piece values to the
 * solver. Most tests work on one small square mesh. SolverController stands between pieces and
 * solver: its Build numbers the vertices and triangles of the listed pieces and sets up a solver
 * from them. Pieces must be in the list before Build, and values set afterwards are looked for in
 * the solver triangles at the numbers Build gave.
 */
#include "PatternEditor/Model/Pattern.h"

#include "Cloth/ClothController.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tandrel;

namespace {

// Four vertices, two triangles sharing the edge 1-2:
//   2---3
//   | \ |
//   0---1
void MakeSquareMesh(Pattern& pattern)
{
    // The counts are plain fields beside the arrays and must agree with them: 4 positions, and 2
    // triangles of 3 indices each.
    pattern.m_VertexCount = 4;
    pattern.m_TriangleCount = 2;
    pattern.m_Positions = {vec2(0, 0), vec2(10, 0), vec2(0, 10), vec2(10, 10)};
    // The shared edge runs from 1 to 2 in the first triangle and from 2 to 1 in the second, so
    // both have the same winding.
    pattern.m_Indices = {0, 1, 2, 1, 3, 2};
    pattern.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0), vec3(10, 10, 0)};
}

// A controller whose solver cloth is built from the pieces it lists, as
// the cloth controller numbers them.
class SolverController : public ClothController {
public:
    // Before Build the solver has no positions, and the controller then reports that there is no
    // mesh.
    Mesh* GetSolverMesh() override { return m_solver.GetPositions().empty() ? nullptr : &m_solver; }
    DeforTandrel& Solver() { return m_solver; }

    // Every vertex and non-degenerate triangle of every piece, in order.
    void Build()
    {
        // Solver numbers are running totals over the pieces. Old map entries are cleared first
        // because adding a key that is already present is refused and would keep the old number.
        PatternList& patterns = GetPatterns();
        patterns.ClearSolverMaps();
        patterns.UpdateIndices();
        std::vector<vec3> positions;
        std::vector<uint32_t> triangles;
        int32_t triangleCount = 0;
        for (size_t p = 0; p < patterns.size(); ++p) {
            Pattern& pattern = *patterns[p];
            // Lets the piece find this controller later, when a setter is called without one.
            pattern.SetClothController(this);
            // The number of vertices already added. With two squares the second piece has base 4,
            // so its triangle 1, 3, 2 becomes 5, 7, 6.
            const auto base = static_cast<uint32_t>(positions.size());
            for (uint32_t v = 0; v < pattern.GetMeshVertexCount(); ++v) {
                patterns.AddSolverVertex(PatternList::MakeSolverKey(v, static_cast<uint32_t>(p)),
                                         static_cast<int32_t>(base + v));
                positions.push_back(pattern.GetPositions3D()[v]);
            }
            for (uint32_t t = 0; t < pattern.m_TriangleCount; ++t) {
                // A refused triangle does not advance the count, so the solver numbers stay
                // without gaps and match the order of the index array.
                if (!patterns.AddSolverTriangle(PatternList::MakeSolverKey(t, static_cast<uint32_t>(p)),
                                                triangleCount))
                    continue;
                ++triangleCount;
                for (int k = 0; k < 3; ++k)
                    triangles.push_back(base + pattern.m_Indices[3 * t + k]);
            }
        }
        // The assertion needs a function returning void, and a failure leaves only Build: the
        // calling test goes on.
        ASSERT_TRUE(m_solver.SetupCloth(static_cast<uint32_t>(positions.size()), positions, {},
                                        static_cast<uint32_t>(triangleCount), triangles, triangles, {}, {}, {}, {},
                                        {}, {}, {}, DeforTandrelProperties()));
    }

private:
    // Held by value, so a reference from Solver() is valid as long as the controller lives.
    DeforTandrel m_solver;
};

}  // namespace

TEST(PatternSimulation, SolverKeysPackVertexAndPosition)
{
    // The vertex fills the upper 32 bits and the piece's place in the list the lower ones: 3 and 1
    // give 12884901889.
    EXPECT_EQ(PatternList::MakeSolverKey(3, 1), (uint64_t{3} << 32) + 1);
    PatternList list(false);
    EXPECT_EQ(list.GetSolverVertexIndex(PatternList::MakeSolverKey(3, 1)), -1);
    EXPECT_TRUE(list.AddSolverVertex(PatternList::MakeSolverKey(3, 1), 7));
    // A second number for the same key is refused and the first, 7, stays.
    EXPECT_FALSE(list.AddSolverVertex(PatternList::MakeSolverKey(3, 1), 9));
    EXPECT_EQ(list.GetSolverVertexIndex(PatternList::MakeSolverKey(3, 1)), 7);
    // Swapping vertex and piece makes a different key, which is unknown and answers -1.
    EXPECT_EQ(list.GetSolverVertexIndex(PatternList::MakeSolverKey(1, 3)), -1);
    // The pair form names the same key.
    EXPECT_EQ(list.GetSolverVertexIndex(PatternList::SolverKey{3, 1}), 7);
}

TEST(PatternSimulation, DegenerateTrianglesAndUnknownPiecesNeverEnterTheTriangleMap)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    // Both triangles contain the edge 1-2, so merging its ends leaves each with two equal corners.
    pattern.MergeVertices(1, 2);
    PatternList list(false);
    list.push_back(&pattern);
    EXPECT_FALSE(list.AddSolverTriangle(PatternList::MakeSolverKey(0, 0), 0));
    EXPECT_FALSE(list.AddSolverTriangle(PatternList::MakeSolverKey(0, 5), 0));  // no piece 5
    EXPECT_EQ(list.GetSolverTriangleIndex(PatternList::MakeSolverKey(0, 0)), -1);
}

TEST(PatternSimulation, MergingJoinsGroupsUnderTheirSmallestVertex)
{
    Pattern pattern;
    // Merging works on vertex numbers alone, so the count is enough and no positions or triangles
    // are set.
    pattern.m_VertexCount = 8;
    pattern.MergeVertices(2, 5);
    pattern.MergeVertices(7, 3);
    // Merging a vertex with itself, or repeating a merge as on the next line, changes nothing.
    pattern.MergeVertices(5, 5);
    pattern.MergeVertices(2, 5);
    // Joins two groups through members that are not their smallest: 5 stands for {2, 5} and 7 for
    // {3, 7}. The smaller representative 2 takes over all four, and 3, until now a representative
    // itself, becomes a member.
    pattern.MergeVertices(5, 7);
    const std::set<uint32_t> group = {2, 3, 5, 7};
    EXPECT_EQ(pattern.GetMergedVertices()[2], group);
    for (const uint32_t v : {3u, 5u, 7u}) {
        EXPECT_EQ(pattern.GetMergedVertices()[v], std::set<uint32_t>{2}) << v;
        EXPECT_EQ(pattern.GetMergedVertex(v), 2u);
    }
    // A vertex that was never merged represents itself.
    EXPECT_EQ(pattern.GetMergedVertex(4), 4u);
}

TEST(PatternSimulation, CornerQueriesWorkOnRepresentatives)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    uint32_t a = 0;
    uint32_t b = 0;
    ASSERT_TRUE(pattern.FindSharedEdge(0, 1, a, b));
    // Compared as a set, because the order of the two ends is left open.
    EXPECT_EQ(std::set<uint32_t>({a, b}), std::set<uint32_t>({1, 2}));
    EXPECT_EQ(pattern.GetThirdVertex(0, 2, 1), 0u);
    EXPECT_EQ(pattern.GetThirdVertex(1, 1, 2), 3u);
    // Triangle 1 has the corners 1, 3, 2, so 2 follows 3.
    EXPECT_EQ(pattern.GetNextVertex(1, 3), 2u);
    EXPECT_EQ(pattern.GetNextVertex(1, 0), 1u);  // not a corner: corner 0
    EXPECT_FALSE(pattern.IsTriangleDegenerate(0));

    // The lists of triangles per vertex are filled by this call, so it comes before they are read.
    pattern.BuildVertexTriangles();
    const std::vector<uint32_t> both = {0, 1};
    EXPECT_EQ(pattern.GetVertexTriangles()[1], both);
    EXPECT_EQ(pattern.GetVertexTriangles()[3], std::vector<uint32_t>{1});
}

TEST(PatternSimulation, LinkedRepresentativeIsTheSmallestPair)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    pattern.GetLinkedVertices().assign(4, {});
    // A link names the piece's list position first and the vertex second, the reverse of a solver
    // key.
    pattern.GetLinkedVertices()[3] = {{0, 9}};
    pattern.GetLinkedVertices()[1] = {{2, 0}};
    // Pairs compare by their first number, so (0, 9) comes before (1, 3) although 9 is the larger
    // vertex.
    EXPECT_EQ(pattern.GetLinkedRepresentative({1, 3}), Pattern::LinkedVertex(0, 9));
    EXPECT_EQ(pattern.GetLinkedRepresentative({1, 1}), Pattern::LinkedVertex(1, 1));  // (2, 0) is larger
    EXPECT_EQ(pattern.GetLinkedRepresentative({1, 0}), Pattern::LinkedVertex(1, 0));
}

TEST(PatternSimulation, EdgeTablesNumberSharedEdgesOnce)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    // Links name pieces by list position, so the piece needs its own before the sewn case below
    // can be recognised as a link to itself.
    pattern.SetIndex(0);
    pattern.BuildEdgeTables();
    // Two triangles have six sides, and the shared one counts once, which leaves five.
    EXPECT_EQ(pattern.GetEdgeHash().GetCount(), 5u);
    ElementInfo info;
    ASSERT_TRUE(pattern.GetEdgeHash().Find(1, 2, info));
    const std::vector<uint32_t> both = {0, 1};
    // The value stored for an edge is its row in the table of triangles per edge.
    EXPECT_EQ(pattern.GetEdgeTriangles()[static_cast<size_t>(info.m_Value)], both);

    // Vertices 1 and 2 sewn to one particle: both triangles collapse.
    pattern.GetLinkedVertices().assign(4, {});
    pattern.GetLinkedVertices()[2] = {{0, 1}};
    pattern.BuildEdgeTables();
    // Rebuilding the tables also turns the link into a merge, with the smaller vertex 1 as
    // representative.
    EXPECT_EQ(pattern.GetMergedVertex(2), 1u);
    EXPECT_TRUE(pattern.IsTriangleDegenerate(0));
    EXPECT_FALSE(pattern.GetEdgeHash().Find(1, 2, info));
    // Collapsed triangles are entered under no edge, so whatever rows exist are empty.
    for (const std::vector<uint32_t>& triangles : pattern.GetEdgeTriangles())
        EXPECT_TRUE(triangles.empty());
}

TEST(PatternSimulation, ShortAndAreaDegenerateTriangles)
{
    Pattern pattern;
    pattern.m_VertexCount = 6;
    pattern.m_TriangleCount = 2;
    pattern.m_Positions = {vec2(0, 0), vec2(5, 0), vec2(5, 0.2f), vec2(0, 0), vec2(0.2f, 0), vec2(0.1f, 0.2f)};
    pattern.m_Indices = {0, 1, 2, 3, 4, 5};
    // 9 is no vertex of this mesh, so the checks below show that the outputs were really written.
    uint32_t opposite = 9;
    uint32_t a = 9;
    uint32_t b = 9;
    // The sides are 5, 0.2 and about 5.004 long, a ratio of about 25, so the side 1-2 counts as
    // short and vertex 0 lies opposite.
    ASSERT_TRUE(pattern.FindShortEdge(0, opposite, a, b));
    EXPECT_EQ(opposite, 0u);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_FALSE(pattern.FindShortEdge(1, opposite, a, b));  // all short, no ratio over 10

    // The first triangle now has an area of about 0.000005 although two of its sides are longer
    // than 1; the second has 0.5.
    pattern.m_Positions = {vec2(0, 0), vec2(1, 1), vec2(1, 1.00001f), vec2(0, 0), vec2(1, 0), vec2(0, 1)};
    EXPECT_TRUE(pattern.IsTriangleAreaDegenerate(0));
    EXPECT_FALSE(pattern.IsTriangleAreaDegenerate(1));
}

TEST(PatternSimulation, ValuesReachOnlyThePiecesOwnSolverTriangles)
{
    // Declared before the pieces and so destroyed after them, because Build leaves a pointer to
    // the controller in each piece.
    auto controller = std::make_unique<SolverController>();
    Pattern first;
    Pattern second;
    MakeSquareMesh(first);
    MakeSquareMesh(second);
    controller->GetPatterns().push_back(&first);
    controller->GetPatterns().push_back(&second);
    controller->Build();
    DeforTandrel& solver = controller->Solver();
    // Triangles 0 and 1 belong to the first piece, 2 and 3 to the second; the checks below rely on
    // these numbers.
    ASSERT_EQ(solver.GetSolverTriangles().size(), 4u);

    second.SetShrinkageWeft(0.8f, controller.get());
    second.SetPressure(12.0f, controller.get());
    EXPECT_FLOAT_EQ(second.GetShrinkageWeft(), 0.8f);
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[0].m_ShrinkageWeft, 1.0f);
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[2].m_ShrinkageWeft, 0.8f);
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[3].m_Pressure, 12.0f);

    // Strengthen forces the bending values, and clearing it restores the fabric's.
    Fabric* fabric = first.GetFabric();
    // A new piece may have no fabric, and then there are no bending values to compare.
    if (fabric != nullptr) {
        first.SetStrengthened(true);
        first.ApplyFabricPhysicalProperties(controller.get());
        EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[0].m_BendingWeft, Pattern::kStrengthenedBending);
        EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[2].m_BendingWeft, fabric->m_BendingWeft);
    }

    // A piece that is neither active nor frozen keeps the value but sends nothing.
    second.SetActive(false);
    second.SetShrinkageWeft(0.5f, controller.get());
    EXPECT_FLOAT_EQ(second.GetShrinkageWeft(), 0.5f);
    // The piece now says 0.5 while the solver still has the 0.8 sent earlier, so the two can
    // differ.
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[2].m_ShrinkageWeft, 0.8f);
    // Frozen pieces still receive values.
    second.SetFrozen(true);
    second.SetShrinkageWeft(0.6f, controller.get());
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[2].m_ShrinkageWeft, 0.6f);

    // Without a controller and outside the global cloth nothing is sent.
    first.SetClothController(nullptr);
    // No controller is passed, so the piece falls back on its own, which has just been cleared.
    first.SetShrinkageWarp(0.7f);
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[0].m_ShrinkageWarp, 1.0f);
}

TEST(PatternSimulation, AFabricGivenToAPieceOfTheBuiltClothTakesItsValuesIntoTheSolver)
{
    // The fabric is declared before the pieces so that it outlives their pointers to it.
    Fabric wool(QStringLiteral("Wool"));
    wool.m_StretchWeft = 1234.0f;
    wool.m_Shear = 56.0f;
    wool.m_Friction = 0.7f;
    auto* controller = new SolverController;
    Library& library = Library::Instance();
    library.AddController(controller);
    Pattern piece;
    Pattern outside;
    MakeSquareMesh(piece);
    controller->GetPatterns().push_back(&piece);
    controller->Build();
    const DeforTandrel& solver = controller->Solver();
    ASSERT_EQ(solver.GetSolverTriangles().size(), 2u);

    // The fabric is given after Build, so these values can only have come through SetFabric, not
    // through the setup of the cloth.
    piece.SetFabric(&wool);
    for (const DeforTandrelTriangle& triangle : solver.GetSolverTriangles()) {
        EXPECT_FLOAT_EQ(triangle.m_StretchWeft, 1234.0f);
        EXPECT_FLOAT_EQ(triangle.m_Shear, 56.0f);
        EXPECT_FLOAT_EQ(triangle.m_Friction, 0.7f);
    }
    // A piece outside the cloth sends nothing.
    wool.m_StretchWeft = 99.0f;
    outside.SetFabric(&wool);
    // Both pieces use the same fabric, yet the solver keeps 1234: changing the fabric's field
    // sends nothing by itself, and neither does giving it to a piece that is not in the cloth.
    EXPECT_FLOAT_EQ(solver.GetSolverTriangles()[0].m_StretchWeft, 1234.0f);

    // The piece outlives this block, so it forgets the controller and the list forgets the piece
    // before the controller is removed.
    piece.SetClothController(nullptr);
    controller->GetPatterns().clear();
    library.RemoveController(controller);
}
