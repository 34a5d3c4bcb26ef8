// Where internal lines touch or cross other lines of a pattern: split
// parameters on the lines and virtual seam point pairs between them.
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/VirtualSeamPointPair.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// One 100 mm square pattern in an editor, with internal shapes added by
// the test; the junction search runs over the editor's own seams.
class JunctionsScene {
public:
    JunctionsScene() : m_pattern(std::make_unique<Pattern>(Tandrel::Test::Square(0, 0, 100)))
    {
        m_editor.AddChild(m_pattern.get());
        m_editor.GetPatterns().push_back(m_pattern.get());
    }
    ~JunctionsScene()
    {
        for (auto& inner : m_inner)
            m_pattern->RemoveChild(inner.get());
        m_pattern->GetInternalShapes().clear();
        m_editor.GetPatterns().clear();
        m_editor.RemoveChild(m_pattern.get());
    }
    JunctionsScene(const JunctionsScene&) = delete;
    JunctionsScene& operator=(const JunctionsScene&) = delete;

    Shape2D& AddLine(const std::vector<vec2>& points, const std::vector<int32_t>& kinds = {})
    {
        auto inner = kinds.empty() ? std::make_unique<Shape2D>(points, m_pattern.get(), false, false)
                                   : std::make_unique<Shape2D>(points, kinds, m_pattern.get(), false, false);
        m_pattern->AddChild(inner.get());
        m_pattern->GetInternalShapes().push_back(inner.get());
        m_inner.push_back(std::move(inner));
        return *m_inner.back();
    }

    bool Run()
    {
        m_pattern->UpdateGeometry(false);
        for (auto& inner : m_inner)
            inner->UpdateGeometry(false);
        m_pattern->UpdateLineTransforms(true);
        return m_editor.FindLineJunctions(m_editor.GetSeamLinePairs());
    }

    // Outline line 2 runs along the top from (100, 100) to (0, 100); line 1
    // up the right side.
    Line& OutlineLine(size_t i) { return *m_pattern->GetLines()[i]; }
    Pattern& GetPattern() { return *m_pattern; }

private:
    PatternEditor m_editor;
    std::unique_ptr<Pattern> m_pattern;
    std::vector<std::unique_ptr<Shape2D>> m_inner;
};

TEST(LineJunctions, AnInternalLineEndTouchingTheOutlineSplitsItAndPairsOnce)
{
    struct Case {
        float gap;
        size_t splits;
        size_t pairs;
    };
    for (const Case c : {Case{0.3f, 1, 1}, Case{0.6f, 0, 0}}) {
        JunctionsScene scene;
        Shape2D& line = scene.AddLine({vec2(40, 50), vec2(40, 100 - c.gap)});
        ASSERT_TRUE(scene.Run());
        Line& top = scene.OutlineLine(2);
        ASSERT_EQ(top.m_SeamPointParameters.size(), c.splits) << c.gap;
        EXPECT_EQ(scene.GetPattern().GetVirtualSeamPointPairs().size(), c.pairs);
        EXPECT_EQ(top.m_SeamPointPairs.size(), c.pairs);
        if (c.splits == 0)
            continue;
        // The split lies under the end: 60 mm along the top from its start.
        EXPECT_NEAR(top.m_SeamPointParameters[0], 0.6f, 1e-4f);
        const VirtualSeamPointPair& pair = *top.m_SeamPointPairs[0];
        EXPECT_EQ(pair.m_A.m_pLine, line.GetLines()[0]);
        EXPECT_FLOAT_EQ(pair.m_A.m_T, 1.0f);
        EXPECT_EQ(pair.m_B.m_pLine, &top);
        EXPECT_NEAR(pair.m_B.m_T, 0.6f, 1e-4f);
        EXPECT_EQ(line.GetLines()[0]->m_SeamPointPairs.size(), 1u);
    }
}

// The place a pair marks on the line (either of its two ends), and on the
// other line.
const VirtualSeamPoint* JunctionsSpotOn(const VirtualSeamPointPair& pair, const Line& line)
{
    return pair.m_A.m_pLine == &line ? &pair.m_A : pair.m_B.m_pLine == &line ? &pair.m_B : nullptr;
}

TEST(LineJunctions, AnEndAtACornerPairsWithBothCornerEndsWithoutSplitting)
{
    JunctionsScene scene;
    Shape2D& inner = scene.AddLine({vec2(50, 50), vec2(99.8f, 99.8f)});
    ASSERT_TRUE(scene.Run());
    const Line& diagonal = *inner.GetLines()[0];
    Line& right = scene.OutlineLine(1);
    Line& top = scene.OutlineLine(2);
    EXPECT_TRUE(right.m_SeamPointParameters.empty());
    EXPECT_TRUE(top.m_SeamPointParameters.empty());
    // Each outline line holds one pair: its corner end with the diagonal's
    // end (the right side ends at the corner, the top starts there).
    struct Expected {
        Line* line;
        float t;
    };
    for (const Expected e : {Expected{&right, 1.0f}, Expected{&top, 0.0f}}) {
        ASSERT_EQ(e.line->m_SeamPointPairs.size(), 1u);
        const VirtualSeamPointPair& pair = *e.line->m_SeamPointPairs[0];
        const VirtualSeamPoint* onLine = JunctionsSpotOn(pair, *e.line);
        const VirtualSeamPoint* onDiagonal = JunctionsSpotOn(pair, diagonal);
        ASSERT_NE(onLine, nullptr);
        ASSERT_NE(onDiagonal, nullptr);
        EXPECT_FLOAT_EQ(onLine->m_T, e.t);
        EXPECT_FLOAT_EQ(onDiagonal->m_T, 1.0f);
    }
    EXPECT_EQ(diagonal.m_SeamPointPairs.size(), 2u);
}

TEST(LineJunctions, CrossingInternalLinesSplitBothUnlessNearAnEnd)
{
    struct Case {
        float x;
        size_t splits;
    };
    // At x = 79.4 the crossing lies 0.6 mm from the first line's end.
    for (const Case c : {Case{50.0f, 1}, Case{79.4f, 0}}) {
        JunctionsScene scene;
        Shape2D& across = scene.AddLine({vec2(20, 50), vec2(80, 50)});
        Shape2D& down = scene.AddLine({vec2(c.x, 20), vec2(c.x, 80)});
        ASSERT_TRUE(scene.Run());
        Line& a = *across.GetLines()[0];
        Line& b = *down.GetLines()[0];
        ASSERT_EQ(a.m_SeamPointParameters.size(), c.splits) << c.x;
        ASSERT_EQ(b.m_SeamPointParameters.size(), c.splits);
        EXPECT_EQ(scene.GetPattern().GetVirtualSeamPointPairs().size(), c.splits);
        if (c.splits == 0)
            continue;
        EXPECT_NEAR(a.m_SeamPointParameters[0], 0.5f, 1e-5f);
        EXPECT_NEAR(b.m_SeamPointParameters[0], 0.5f, 1e-5f);
        EXPECT_EQ(a.m_SeamPointPairs.size(), 1u);
        EXPECT_EQ(a.m_SeamPointPairs[0], b.m_SeamPointPairs[0]);
    }
}

TEST(LineJunctions, ACurveRunningAlongsideALineTouchesItInsideTheCurve)
{
    JunctionsScene scene;
    Shape2D& straight = scene.AddLine({vec2(20, 50), vec2(80, 50)});
    // A spline through (50, 49.8): its samples come within reach of the
    // straight line well away from both lines' ends.
    Shape2D& curve = scene.AddLine({vec2(20, 30), vec2(50, 49.8f), vec2(80, 30)}, {0, 2, 0});
    ASSERT_TRUE(curve.GetLines()[0]->IsCurve());
    ASSERT_TRUE(scene.Run());
    Line& s = *straight.GetLines()[0];
    Line& c = *curve.GetLines()[0];
    ASSERT_EQ(s.m_SeamPointParameters.size(), 1u);
    ASSERT_EQ(c.m_SeamPointParameters.size(), 1u);
    EXPECT_NEAR(s.m_SeamPointParameters[0], 0.5f, 0.05f);
    EXPECT_NEAR(c.m_SeamPointParameters[0], 0.5f, 0.05f);
    ASSERT_EQ(s.m_SeamPointPairs.size(), 1u);
    EXPECT_EQ(s.m_SeamPointPairs[0], c.m_SeamPointPairs[0]);
}

TEST(LineJunctions, OutlineLinesNeverJoinEachOtherAndARerunStartsAfresh)
{
    JunctionsScene scene;
    Shape2D& line = scene.AddLine({vec2(40, 50), vec2(40, 99.7f)});
    ASSERT_TRUE(scene.Run());
    ASSERT_TRUE(scene.Run());
    // The second search cleared what the first found before searching.
    EXPECT_EQ(scene.OutlineLine(2).m_SeamPointParameters.size(), 1u);
    EXPECT_EQ(scene.GetPattern().GetVirtualSeamPointPairs().size(), 1u);
    EXPECT_EQ(line.GetLines()[0]->m_SeamPointPairs.size(), 1u);
    for (size_t i : {0u, 1u, 3u}) {
        EXPECT_TRUE(scene.OutlineLine(i).m_SeamPointParameters.empty()) << i;
        EXPECT_TRUE(scene.OutlineLine(i).m_SeamPointPairs.empty()) << i;
    }
}

}  // namespace
}  // namespace Tandrel
