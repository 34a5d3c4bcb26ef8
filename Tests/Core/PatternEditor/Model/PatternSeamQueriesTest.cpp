#include "Core/ClothPreparationFixture.h"
#include "Cloth/Solver/Voxel.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamOverlapList.h"
#include "PatternEditor/Sewing/StitchShape2DList.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::PreparationScene;

namespace {

const std::vector<vec2> kSeamQuerySquare = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};

// A span by line positions of the shape's outline.
struct SpanPlace {
    size_t startLine;
    float startT;
    size_t endLine;
    float endT;
    bool along;
};

// Seam sides on the shapes of a preparation scene; the test owns them.
struct SeamSides {
    SeamLine& Add(Shape2D& shape, const SpanPlace& place)
    {
        sides.push_back(std::make_unique<SeamLine>());
        SeamLine& side = *sides.back();
        const LineList& lines = shape.GetLines();
        side.Set(&shape, 0.0f, 0.0f, 0.0f, lines[place.startLine], lines[place.endLine], place.startT, place.endT,
                 place.along);
        return side;
    }
    std::vector<std::unique_ptr<SeamLine>> sides;
};

// The 10 x 10 square's lines run bottom, right, top, left; the right side
// (line 1) covers the outline parameters 0.25 to 0.5.
struct OverlapCase {
    const char* name;
    SpanPlace a;
    SpanPlace b;
    bool overlap;
};

const OverlapCase kOverlapCases[] = {
    {"partly shared", {1, 0.2f, 1, 0.6f, true}, {1, 0.4f, 1, 0.8f, true}, true},
    {"meeting end to end", {1, 0.2f, 1, 0.5f, true}, {1, 0.5f, 1, 0.8f, true}, false},
    {"apart", {1, 0.1f, 1, 0.3f, true}, {1, 0.6f, 1, 0.9f, true}, false},
    {"the same stretch walked the other way", {1, 0.2f, 1, 0.6f, true}, {1, 0.6f, 1, 0.2f, false}, true},
    {"one inside the other", {1, 0.1f, 1, 0.9f, true}, {1, 0.3f, 1, 0.4f, true}, true},
    {"identical", {1, 0.3f, 1, 0.7f, true}, {1, 0.3f, 1, 0.7f, true}, true},
    {"across a corner into the line", {0, 0.5f, 1, 0.5f, true}, {1, 0.2f, 1, 0.8f, true}, true},
    {"across a corner up to the line's start", {0, 0.5f, 1, 0.0f, true}, {1, 0.0f, 1, 0.8f, true}, false},
    {"the whole outline", {0, 0.0f, 0, 0.0f, true}, {1, 0.2f, 1, 0.4f, true}, true},
};

TEST(PatternSeamQueries, LineFindsTheSeamSidesThatOverlapOnIt)
{
    for (const OverlapCase& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        PreparationScene scene;
        Pattern& pattern = scene.AddPattern(kSeamQuerySquare);
        pattern.UpdateGeometry(false);
        SeamSides sides;
        SeamLine& a = sides.Add(pattern, c.a);
        SeamLine& b = sides.Add(pattern, c.b);
        ASSERT_TRUE(a.IsValid(false));
        ASSERT_TRUE(b.IsValid(false));
        Line* line = pattern.GetLines()[1];
        line->m_SeamBookkeepingList = {&a, &b};

        SeamOverlapList overlaps;
        line->FindOverlappingSeams(overlaps);
        if (!c.overlap) {
            EXPECT_TRUE(overlaps.empty());
            continue;
        }
        ASSERT_EQ(overlaps.size(), 1u);
        EXPECT_EQ(overlaps[0].m_pFirst, &a);
        EXPECT_EQ(overlaps[0].m_pSecond, &b);
    }
}

TEST(PatternSeamQueries, PatternReportsEachOverlapOnceOutlineFirst)
{
    PreparationScene scene;
    Pattern& pattern = scene.AddPattern(kSeamQuerySquare);
    Pattern& other = scene.AddPattern({vec2(10, 0), vec2(20, 0), vec2(20, 10), vec2(10, 10)});
    Shape2D& inner = scene.AddInternal(pattern, {vec2(2, 2), vec2(4, 2), vec2(4, 4), vec2(2, 4)}, true, false);
    pattern.UpdateGeometry(false);
    other.UpdateGeometry(false);
    inner.UpdateGeometry(false);

    SeamSides sides;
    // From the middle of the bottom up to the middle of the right side,
    // listed on both lines, and twice on the right one (registering again
    // lists a side again).
    SeamLine& corner = sides.Add(pattern, {0, 0.5f, 1, 0.5f, true});
    SeamLine& right = sides.Add(pattern, {1, 0.2f, 1, 0.8f, true});
    // At the same parameters, but on the neighbouring piece.
    SeamLine& elsewhere = sides.Add(other, {1, 0.2f, 1, 0.8f, true});
    SeamLine& innerA = sides.Add(inner, {2, 0.1f, 2, 0.7f, true});
    SeamLine& innerB = sides.Add(inner, {2, 0.5f, 2, 0.9f, true});
    pattern.GetLines()[0]->m_SeamBookkeepingList = {&corner, &corner};
    pattern.GetLines()[1]->m_SeamBookkeepingList = {&corner, &right, &elsewhere, &corner};
    inner.GetLines()[2]->m_SeamBookkeepingList = {&innerA, &innerB};

    SeamOverlapList overlaps;
    pattern.FindOverlappingSeams(overlaps);
    ASSERT_EQ(overlaps.size(), 2u);
    EXPECT_EQ(overlaps[0].m_pFirst, &corner);
    EXPECT_EQ(overlaps[0].m_pSecond, &right);
    EXPECT_EQ(overlaps[1].m_pFirst, &innerA);
    EXPECT_EQ(overlaps[1].m_pSecond, &innerB);

    // Asking again adds nothing new.
    pattern.FindOverlappingSeams(overlaps);
    EXPECT_EQ(overlaps.size(), 2u);
    EXPECT_TRUE(overlaps.Contains(&right, &corner));
    EXPECT_FALSE(overlaps.Contains(&right, &elsewhere));
}

TEST(PatternSeamQueries, LineMeasuresItsMeshChainIn3D)
{
    const std::vector<vec3> points = {vec3(0, 0, 0), vec3(3, 4, 0), vec3(3, 4, 12)};
    Line line;
    line.m_MeshVertexIndices = {0, 1, 2};
    ASSERT_TRUE(line.UpdateLength3D(points));
    EXPECT_FLOAT_EQ(line.m_Length3D, 17.0f);
    ASSERT_EQ(line.m_MeshVertexParameters.size(), 3u);
    EXPECT_FLOAT_EQ(line.m_MeshVertexParameters[1], 5.0f / 17.0f);
    EXPECT_FLOAT_EQ(line.m_MeshVertexParameters[2], 1.0f);

    // A chain naming a vertex without a point (a damaged file) measures
    // nothing rather than reading past the points.
    line.m_MeshVertexIndices = {0, 3};
    EXPECT_FALSE(line.UpdateLength3D(points));
    EXPECT_EQ(line.m_Length3D, 0.0f);
    EXPECT_TRUE(line.m_MeshVertexParameters.empty());

    line.m_MeshVertexIndices.clear();
    EXPECT_TRUE(line.UpdateLength3D(points));
    EXPECT_EQ(line.m_Length3D, 0.0f);
}

TEST(PatternSeamQueries, ListMeasuresTheLinesOfEveryPieceAndItsInternalShapes)
{
    PreparationScene scene;
    Pattern& first = scene.AddPattern(kSeamQuerySquare);
    Pattern& second = scene.AddPattern(kSeamQuerySquare);
    Shape2D& inner = scene.AddInternal(first, {vec2(2, 2), vec2(4, 2), vec2(4, 4)}, false, false);
    first.GetPositions3D() = {vec3(0, 0, 0), vec3(0, 0, 2), vec3(0, 0, 7)};
    second.GetPositions3D() = {vec3(0, 0, 0), vec3(4, 0, 0)};
    first.GetLines()[0]->m_MeshVertexIndices = {0, 1};
    inner.GetLines()[1]->m_MeshVertexIndices = {1, 2};
    second.GetLines()[3]->m_MeshVertexIndices = {1, 0};

    PatternList list;
    list.push_back(&first);
    list.push_back(&second);
    EXPECT_TRUE(list.UpdateLine3DLengths());
    EXPECT_FLOAT_EQ(first.GetLines()[0]->m_Length3D, 2.0f);
    EXPECT_FLOAT_EQ(inner.GetLines()[1]->m_Length3D, 5.0f);
    EXPECT_FLOAT_EQ(second.GetLines()[3]->m_Length3D, 4.0f);

    // One line past the points fails the piece; the others are still measured.
    first.GetLines()[2]->m_MeshVertexIndices = {0, 9};
    inner.GetLines()[1]->m_MeshVertexIndices = {0, 2};
    EXPECT_FALSE(list.UpdateLine3DLengths());
    EXPECT_FLOAT_EQ(inner.GetLines()[1]->m_Length3D, 7.0f);
    EXPECT_FLOAT_EQ(second.GetLines()[3]->m_Length3D, 4.0f);
    list.clear();
}

// Records what it was given instead of cutting.
class RecordingStitch : public StitchShape2D {
public:
    explicit RecordingStitch(std::vector<const RecordingStitch*>& calls) : m_Calls(calls) {}

    void ClipToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t vertexCount, uint32_t triangleCount,
                           const std::vector<uint32_t>& triangleIndices, std::vector<TriangleBox2D>& triangleBoxes,
                           const Voxel& triangleGrid) override
    {
        m_Calls.push_back(this);
        m_Positions = meshPositions;
        m_VertexCount = vertexCount;
        m_TriangleCount = triangleCount;
        m_Indices = triangleIndices;
        m_BoxCount = triangleBoxes.size();
        // The grid must find the triangle under a point of the mesh.
        const std::array<int32_t, 2> cell = triangleGrid.GetCell2D(vec2(7.5f, 2.5f));
        m_FoundUnderPoint = triangleGrid.GetCellBucket2D(cell[0], cell[1]).size();
    }

    std::vector<const RecordingStitch*>& m_Calls;
    std::vector<vec2> m_Positions;
    uint32_t m_VertexCount = 0;
    uint32_t m_TriangleCount = 0;
    std::vector<uint32_t> m_Indices;
    size_t m_BoxCount = 0;
    size_t m_FoundUnderPoint = 0;
};

TEST(PatternSeamQueries, SeamStitchesAreCutAlongTheMeshInListOrder)
{
    Pattern pattern(kSeamQuerySquare);
    pattern.m_Positions = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
    pattern.m_VertexCount = 4;
    pattern.m_Indices = {0, 1, 2, 0, 2, 3};
    pattern.m_TriangleCount = 2;

    std::vector<const RecordingStitch*> calls;
    StitchShape2DList stitches;
    pattern.MapSeamStitchesToMesh(stitches);
    EXPECT_TRUE(calls.empty());

    RecordingStitch first(calls);
    RecordingStitch second(calls);
    stitches.push_back(&second);
    stitches.push_back(nullptr);
    stitches.push_back(&first);
    pattern.MapSeamStitchesToMesh(stitches);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], &second);
    EXPECT_EQ(calls[1], &first);
    EXPECT_EQ(first.m_Positions, pattern.m_Positions);
    EXPECT_EQ(first.m_VertexCount, 4u);
    EXPECT_EQ(first.m_TriangleCount, 2u);
    EXPECT_EQ(first.m_Indices, pattern.m_Indices);
    EXPECT_EQ(first.m_BoxCount, 2u);
    EXPECT_GE(first.m_FoundUnderPoint, 1u);
    stitches.clear();
}

TEST(PatternSeamQueries, ListCollectsTheStitchImagesOfOutlinesThenInternalShapes)
{
    PreparationScene scene;
    Pattern& first = scene.AddPattern(kSeamQuerySquare);
    Pattern& second = scene.AddPattern(kSeamQuerySquare);
    Shape2D& inner = scene.AddInternal(first, {vec2(2, 2), vec2(4, 2), vec2(4, 4)}, false, false);
    const auto addStitch = [](Shape2D& shape, const QString& image) {
        auto* stitch = new OuterLineStitchShape2D();
        shape.GetOuterLineStitchStore().push_back(stitch);
        shape.GetOuterLineStitches().push_back(stitch);
        stitch->StitchProperty::SetImagePath(image);
    };
    // The internal shape's stitch is added first; the outline's still comes first.
    addStitch(inner, QStringLiteral("/stitches/Inner.png"));
    addStitch(first, QStringLiteral("/stitches/Zigzag.png"));
    addStitch(second, QStringLiteral("/stitches/Basic.png"));

    PatternList list;
    list.push_back(&first);
    list.push_back(&second);
    QStringList paths = {QStringLiteral("kept")};
    list.CollectStitchImagePaths(paths);
    list.clear();

    QStringList expected = {QStringLiteral("kept")};
    for (const char* name : {"Zigzag", "Inner", "Basic"}) {
        const QString base = QStringLiteral("/stitches/") + QLatin1String(name);
        for (const char* suffix : {"", ".verythin", ".thin", ".thick", ".verythick"})
            expected.append(base + QLatin1String(suffix) + QStringLiteral(".png"));
    }
    EXPECT_EQ(paths, expected);
}

}  // namespace
