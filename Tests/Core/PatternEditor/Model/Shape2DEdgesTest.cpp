/*
 * Checks how shapes turn their outline lines into LineEdge lists, depending on what is selected.
 * One mode collects lines away from the selection and numbers them from a running counter, another
 * collects all of them under one index with a kind that tells which ends are selected, and a third
 * collects the selected lines with their neighbours. A straight line gives one edge and a curve
 * one per pair of neighbouring samples. Points are shared between adjoining lines, so selecting
 * one line's end also selects the next line's start.
 */
#include "Core/ClothPreparationFixture.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/Shape2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

// Five lines are enough that a selected line and its two neighbours still leave two others.
const std::vector<vec2> kPentagon = {vec2(0, 0), vec2(10, 0), vec2(14, 8), vec2(5, 14), vec2(-4, 8)};
const std::vector<vec2> kEdgesSquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

std::vector<uint32_t> LineIndices(const std::vector<LineEdge>& edges)
{
    std::vector<uint32_t> out;
    for (const LineEdge& edge : edges)
        out.push_back(edge.m_LineIndex);
    return out;
}

std::vector<int32_t> EdgeIndices(const std::vector<LineEdge>& edges)
{
    std::vector<int32_t> out;
    for (const LineEdge& edge : edges)
        out.push_back(edge.m_EdgeIndex);
    return out;
}

// A closed square whose first line is a quadratic through (5, -4).
std::unique_ptr<Shape2D> CurvedSquare()
{
    // The kind 1 on the second point makes it the curve's control point, so these five points form
    // four lines.
    auto shape = std::make_unique<Shape2D>(std::vector<vec2>{vec2(0, 0), vec2(5, -4), vec2(10, 0), vec2(10, 10),
                                                             vec2(0, 10)},
                                           std::vector<int32_t>{0, 1, 0, 0, 0}, nullptr, true, false);
    shape->UpdateGeometry(false);
    return shape;
}

}  // namespace

TEST(Shape2DEdges, EdgesAwayFromTheSelectionGetRunningIndices)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kPentagon);
    ASSERT_EQ(pattern.GetLines().size(), 5u);
    pattern.GetLines()[4]->Select();

    std::vector<LineEdge> edges;
    // The counter is passed by reference and moves on by one per edge: two edges take it from 7 to
    // 9.
    int32_t next = 7;
    pattern.CollectOutlineEdges(edges, false, next);
    // Line 4 is selected, lines 3 and 0 are its neighbours.
    EXPECT_EQ(LineIndices(edges), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(EdgeIndices(edges), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(next, 9);
    for (const LineEdge& edge : edges) {
        EXPECT_EQ(edge.m_Kind, 4);
        EXPECT_EQ(edge.m_OnPatternOrHole, 1);
        EXPECT_EQ(edge.m_VisitMark, -1);
        // A straight line is a single piece, so it holds both the start and the end of its line.
        EXPECT_TRUE(edge.m_StartFlag && edge.m_EndFlag);
    }
    // World ends through the shape's matrix.
    mat3 world;
    pattern.GetWorldMatrix(world);
    EXPECT_EQ(edges[0].m_Start, world.TransformPoint2D(pattern.GetLines()[1]->m_pStartPoint->m_Position));
    EXPECT_EQ(edges[0].m_pLine, pattern.GetLines()[1]);
    EXPECT_EQ(edges[0].m_pShape, &pattern);

    // A selected point shuts out both lines at it and their neighbours.
    pattern.GetLines()[4]->Unselect();
    pattern.GetLines()[2]->m_pStartPoint->m_Selected = true;
    edges.clear();
    next = 0;
    pattern.CollectOutlineEdges(edges, false, next);
    EXPECT_EQ(LineIndices(edges), (std::vector<uint32_t>{4}));
}

TEST(Shape2DEdges, AllEdgesCarryTheSelectionKindAndOneIndex)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kPentagon);
    LineList& lines = pattern.GetLines();
    // Kinds by line: 0 selected (4); 1 end only (2); 2 start only (1);
    // 3 end only (2); 4 both ends (4).
    lines[0]->Select();
    lines[1]->m_pEndPoint->m_Selected = true;
    lines[3]->m_pEndPoint->m_Selected = true;
    lines[4]->m_pEndPoint->m_Selected = true;
    std::vector<LineEdge> edges;
    int32_t index = 3;
    pattern.CollectOutlineEdges(edges, true, index);
    ASSERT_EQ(edges.size(), 5u);
    EXPECT_EQ(EdgeIndices(edges), (std::vector<int32_t>(5, 3)));
    // In this mode the index is handed to each edge unchanged and the counter does not advance.
    EXPECT_EQ(index, 3);
    const int32_t kinds[] = {4, 2, 1, 2, 4};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(edges[i].m_Kind, kinds[i]) << "line " << i;

    for (auto* line : lines)
        line->Unselect();
    // The points were selected directly, so their flags are cleared here as well as the lines'.
    for (Point* point : pattern.GetPoints())
        point->m_Selected = false;
    edges.clear();
    pattern.CollectOutlineEdges(edges, true, index);
    for (const LineEdge& edge : edges)
        EXPECT_EQ(edge.m_Kind, 0);
}

TEST(Shape2DEdges, CurvesGiveOneEdgePerSamplePiece)
{
    auto shape = CurvedSquare();
    Line* curve = shape->GetLines()[0];
    ASSERT_EQ(curve->m_CurveType, kCurveQuadratic);
    const size_t samples = curve->m_Samples.size();
    ASSERT_GE(samples, 3u);
    mat3 world;
    shape->GetWorldMatrix(world);

    std::vector<LineEdge> edges;
    // The 10 is the index of the first piece, and piece k gets 10 + k.
    Shape2D::AppendLineEdges(edges, shape.get(), curve, &shape->GetLines(), world, 0, false, 10, false);
    ASSERT_EQ(edges.size(), samples - 1);
    for (size_t k = 0; k + 1 < samples; ++k) {
        const LineEdge& edge = edges[k];
        EXPECT_EQ(edge.m_EdgeIndex, 10 + static_cast<int32_t>(k));
        // Edges hold addresses inside the curve's sample array, so they are usable only while that
        // array stays as it is.
        EXPECT_EQ(edge.m_pStartPoint, &curve->m_Samples[k]);
        EXPECT_EQ(edge.m_pEndPoint, &curve->m_Samples[k + 1]);
        EXPECT_EQ(edge.m_T0, curve->m_SampleParameters[k]);
        EXPECT_EQ(edge.m_T1, curve->m_SampleParameters[k + 1]);
        EXPECT_EQ(edge.m_StartFlag, k == 0);
        // With samples - 1 pieces the last k is samples - 2; that piece alone ends where the curve
        // ends.
        EXPECT_EQ(edge.m_EndFlag, k + 2 == samples);
        EXPECT_EQ(edge.m_Kind, 4);
        EXPECT_EQ(edge.m_OnPatternOrHole, 0);
    }
    EXPECT_EQ(edges.front().m_T0, 0.0f);
    EXPECT_EQ(edges.back().m_T1, 1.0f);

    // An end point selected marks the curve's pieces 3.
    curve->m_pEndPoint->m_Selected = true;
    edges.clear();
    Shape2D::AppendLineEdges(edges, shape.get(), curve, &shape->GetLines(), world, 0, false, 0, false);
    EXPECT_EQ(edges.front().m_Kind, 3);
    curve->m_pEndPoint->m_Selected = false;

    // Anchor only: one point-sized edge at the first selected point, or none.
    edges.clear();
    Shape2D::AppendLineEdges(edges, shape.get(), curve, &shape->GetLines(), world, 0, false, 0, true);
    // Nothing is selected on the curve at this point, so there is no anchor to return.
    EXPECT_TRUE(edges.empty());
    Point* control = curve->GetPointAt(1);
    control->m_Selected = true;
    Shape2D::AppendLineEdges(edges, shape.get(), curve, &shape->GetLines(), world, 0, false, 5, true);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].m_pStartPoint, control);
    EXPECT_EQ(edges[0].m_pEndPoint, control);
    EXPECT_EQ(edges[0].m_Start, world.TransformPoint2D(control->m_Position));
    EXPECT_EQ(edges[0].m_Kind, 4);
    EXPECT_EQ(edges[0].m_EdgeIndex, 5);

    // A curve of a single sample gives no edge.
    curve->m_Samples.resize(1);
    // Samples and their parameters are parallel arrays and must shrink together.
    curve->m_SampleParameters.resize(1);
    edges.clear();
    Shape2D::AppendLineEdges(edges, shape.get(), curve, &shape->GetLines(), world, 0, false, 0, false);
    EXPECT_TRUE(edges.empty());
}

TEST(Shape2DEdges, PatternsGoOnIntoTheirInternalShapes)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kEdgesSquare);
    scene.AddInternal(pattern, {vec2(2, 2), vec2(8, 2), vec2(8, 8)}, false, false);
    scene.AddInternal(pattern, {vec2(3, 5), vec2(4, 5), vec2(4, 6)}, true, true);
    std::vector<LineEdge> edges;
    int32_t next = 0;
    pattern.CollectOutlineEdges(edges, false, next);
    // The outline has 4 lines, the open internal shape of three points 2, and the closed one 3.
    // The counter runs on through all of them: 0 to 3, 4 to 5 and 6 to 8.
    ASSERT_EQ(edges.size(), 4u + 2u + 3u);
    EXPECT_EQ(next, 9);
    EXPECT_EQ(edges[4].m_pShape, pattern.GetInternalShapes()[0]);
    EXPECT_EQ(edges[4].m_EdgeIndex, 4);
    EXPECT_EQ(edges[4].m_OnPatternOrHole, 0);  // a plain internal line
    EXPECT_EQ(edges[6].m_OnPatternOrHole, 1);  // a hole
    EXPECT_EQ(edges[8].m_EdgeIndex, 8);
}

TEST(Shape2DEdges, EdgesAroundTheSelectionTakeTheNeighbours)
{
    struct Case {
        const char* name;
        bool closed;
        uint32_t selected;
        std::vector<uint32_t> lines;
    };
    const Case cases[] = {
        {"middle line", true, 1, {0, 1, 2}},
        {"first line wraps back", true, 0, {3, 0, 1}},
        {"last line wraps on", true, 3, {2, 3, 0}},
        {"open outline ends", false, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        PreparationScene scene;
        Pattern& pattern = scene.AddPattern(kEdgesSquare, c.closed);
        pattern.GetLines()[c.selected]->Select();
        std::vector<LineEdge> edges;
        pattern.CollectEdgesAroundSelection(edges, 2, false);
        EXPECT_EQ(LineIndices(edges), c.lines) << c.name;
        EXPECT_EQ(EdgeIndices(edges), std::vector<int32_t>(c.lines.size(), 2)) << c.name;
    }

    // A selected corner gives the two lines at it; their far neighbours
    // follow only a selected line or a selected end on their side.
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kEdgesSquare);
    pattern.GetLines()[1]->m_pEndPoint->m_Selected = true;
    std::vector<LineEdge> edges;
    pattern.CollectEdgesAroundSelection(edges, 0, false);
    EXPECT_EQ(LineIndices(edges), (std::vector<uint32_t>{1, 2}));
    pattern.GetLines()[2]->m_pEndPoint->m_Selected = true;
    edges.clear();
    pattern.CollectEdgesAroundSelection(edges, 0, false);
    EXPECT_EQ(LineIndices(edges), (std::vector<uint32_t>{1, 2, 3}));
}
