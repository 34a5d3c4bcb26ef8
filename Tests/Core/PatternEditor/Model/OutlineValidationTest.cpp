// The outline check of the cloth preparation: touching or crossing outer
// lines refuse the pattern; internal lines are welded where they touch or
// cross.
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Segment.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/UBP.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// One pattern in an editor, its segments and boundary points built the way
// the preparation builds them before the check.
class OutlineCheckScene {
public:
    explicit OutlineCheckScene(const std::vector<vec2>& outline) : OutlineCheckScene(std::make_unique<Pattern>(outline))
    {
    }
    // Takes a ready pattern so that a derived kind, such as CurvedPattern, can be put in the
    // scene. The editor gets raw pointers only, both as a child and in its pattern list, while
    // ownership stays with m_pattern.
    explicit OutlineCheckScene(std::unique_ptr<Pattern> pattern) : m_pattern(std::move(pattern))
    {
        m_pattern->SetName("Front");
        m_editor.AddChild(m_pattern.get());
        m_editor.GetPatterns().push_back(m_pattern.get());
    }
    // Detaches everything before the members are destroyed. Members go in reverse order of
    // declaration, so the inner shapes and the pattern are freed while the editor still exists;
    // without this step the editor and the pattern would be left with pointers to freed shapes.
    ~OutlineCheckScene()
    {
        for (auto& inner : m_inner)
            m_pattern->RemoveChild(inner.get());
        m_pattern->GetInternalShapes().clear();
        m_editor.GetPatterns().clear();
        m_editor.RemoveChild(m_pattern.get());
    }
    OutlineCheckScene(const OutlineCheckScene&) = delete;
    OutlineCheckScene& operator=(const OutlineCheckScene&) = delete;

    // Adds an internal shape both as a child and to the pattern's internal shape list. The
    // returned reference stays valid when more shapes are added, because the vector moves the
    // owning pointers and not the shapes. Call it before Build, which creates the segments and
    // boundary points.
    Shape2D& AddInner(const std::vector<vec2>& points, bool closed, bool hole)
    {
        auto inner = std::make_unique<Shape2D>(points, m_pattern.get(), closed, hole);
        m_pattern->AddChild(inner.get());
        m_pattern->GetInternalShapes().push_back(inner.get());
        m_inner.push_back(std::move(inner));
        return *m_inner.back();
    }

    // A false result can also come from a failed Build, in which case the check never runs and the
    // message is untouched. Cases that expect a refusal therefore compare the message text too.
    bool Check(QString& message) { return Build() && m_editor.ValidateOutlines(message); }

    // Segments and boundary points, no check.
    bool Build()
    {
        Pattern& pattern = *m_pattern;
        // The steps run from geometry to break parameters, segments, point counts and finally
        // boundary points, each working on what the earlier ones set up. Binding the segments and
        // building the points can fail, and either failure ends the build.
        pattern.UpdateGeometry(false);
        for (auto& inner : m_inner)
            inner->UpdateGeometry(false);
        pattern.UpdateLineTransforms(true);
        pattern.CollectSegmentBreakParameters();
        pattern.RebuildSegments(m_sets);
        if (!pattern.BindSegmentsToLines())
            return false;
        pattern.UpdateSegmentPointCounts();
        if (!pattern.BuildBoundaryPoints())
            return false;
        pattern.RebuildLineSegmentLists();
        return true;
    }

    // Runs the check alone, for cases that need to look at the scene between Build and the check,
    // or that skip Build altogether.
    bool Validate(QString& message) { return m_editor.ValidateOutlines(message); }

    // The root of the boundary point at the end of the internal shape's
    // last segment.
    static UBP* LastPointRoot(Shape2D& shape)
    {
        return shape.GetSegments().back()->m_BoundaryPoints.back()->GetUBP();
    }

    Pattern& GetPattern() { return *m_pattern; }
    PatternEditor& GetEditor() { return m_editor; }

private:
    PatternEditor m_editor;
    std::unique_ptr<Pattern> m_pattern;
    std::vector<std::unique_ptr<Shape2D>> m_inner;
    SegmentSetList m_sets;
};

TEST(OutlineValidation, ASimpleOutlinePasses)
{
    OutlineCheckScene scene(Tandrel::Test::Square(0, 0, 100));
    QString message;
    EXPECT_TRUE(scene.Check(message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(OutlineValidation, OuterLinesTouchingOrCrossingNameThePattern)
{
    {
        // The outline comes back to (50, 50) without a shared corner there.
        OutlineCheckScene scene({vec2(0, 0), vec2(100, 0), vec2(50, 50), vec2(100, 100), vec2(0, 100),
                                 vec2(50, 50.000005f)});
        QString message;
        EXPECT_FALSE(scene.Check(message));
        EXPECT_EQ(message, "Outer lines are too close. Please move them apart. Pattern Name : Front");
    }
    {
        OutlineCheckScene scene(Tandrel::Test::Square(0, 0, 200));
        // Both shapes are closed holes, so their edges count as outer lines. The squares span 20
        // to 70 and 45 to 95, which makes their edges cross at (70, 45) and (45, 70).
        scene.AddInner(Tandrel::Test::Square(20, 20, 50), true, true);
        scene.AddInner(Tandrel::Test::Square(45, 45, 50), true, true);
        QString message;
        EXPECT_FALSE(scene.Check(message));
        EXPECT_EQ(message, "Outer lines are crossed. Please decrease the Particle Distance. Pattern Name : Front");
    }
}

TEST(OutlineValidation, ACurvedPatternIsNotChecked)
{
    // The outline that is refused as too close above, on a piece whose
    // mesh came from 3D: its outline is not what gets meshed.
    auto curved = std::make_unique<CurvedPattern>();
    ASSERT_TRUE(curved->InitFromPositions({vec2(0, 0), vec2(100, 0), vec2(50, 50), vec2(100, 100), vec2(0, 100),
                                           vec2(50, 50.000005f)},
                                          nullptr, true, false));
    OutlineCheckScene scene(std::move(curved));
    QString message;
    // Build is not called, so the pass does not depend on any segments or boundary points.
    EXPECT_TRUE(scene.Validate(message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(OutlineValidation, AnInternalLineEndNearTheOutlineIsWelded)
{
    struct Case {
        float gap;
        bool welded;
    };
    // The line stops at y = 99.6 or y = 99.4 below the top edge at 100. The first end is pulled up
    // onto the edge and the second stays free, so the weld distance lies between 0.4 and 0.6 here.
    for (const Case c : {Case{0.4f, true}, Case{0.6f, false}}) {
        OutlineCheckScene scene(Tandrel::Test::Square(0, 0, 100));
        Shape2D& line = scene.AddInner({vec2(40, 50), vec2(40, 100 - c.gap)}, false, false);
        QString message;
        ASSERT_TRUE(scene.Check(message)) << c.gap;
        UBP* end = OutlineCheckScene::LastPointRoot(line);
        EXPECT_EQ(end->IsOnPatternOrHole(), c.welded) << c.gap;
        if (c.welded)
            EXPECT_NEAR(end->GetPosition().y, 100.0f, 1e-4f);
    }
}

TEST(OutlineValidation, AnInternalLineCrossingTheOutlineSharesOnePoint)
{
    struct Case {
        float x;
        size_t created;
    };
    // The outline's top has boundary points every 100 / 6 mm: one at x = 50
    // is reused, at x = 58 a new one is made on both lines.
    for (const Case c : {Case{50.0f, 1}, Case{58.0f, 2}}) {
        OutlineCheckScene scene(Tandrel::Test::Square(0, 0, 100));
        Shape2D& line = scene.AddInner({vec2(c.x, 40), vec2(c.x, 140)}, false, false);
        ASSERT_TRUE(scene.Build());
        // Counted after Build, so the difference below is just what the check itself adds.
        const size_t before = scene.GetPattern().GetBoundaryPoints().size();
        QString message;
        ASSERT_TRUE(scene.Validate(message));
        // At x = 50 only the internal line needs a new point. x = 58 falls between the outline's
        // points at 50 and 66.67, so both lines get one.
        EXPECT_EQ(scene.GetPattern().GetBoundaryPoints().size() - before, c.created) << c.x;
        // Compares the roots of the boundary points, since welded entries remain separate objects
        // that lead to the same root. Even when two points were created, the outline and the line
        // must meet in exactly one.
        size_t onTop = 0;
        for (const Segment* segment : scene.GetPattern().GetSegments())
            for (const UBPOnSegment* entry : segment->m_BoundaryPoints)
                for (const Segment* inner : line.GetSegments())
                    for (const UBPOnSegment* other : inner->m_BoundaryPoints)
                        onTop += entry->GetUBP() == other->GetUBP() ? 1 : 0;
        EXPECT_EQ(onTop, 1u) << c.x;
    }
}

// A line drawn from inside the piece out across its top edge, through the
// whole preparation: the piece meshes as a plain square, the line's inner
// part lies on mesh edges and its outer part is left out.
TEST(OutlineValidation, AnInternalLineLeavingThePieceIsMeshedInsideOnly)
{
    OutlineCheckScene scene(Tandrel::Test::Square(0, 0, 100));
    Shape2D& line = scene.AddInner({vec2(58, 40), vec2(58, 140)}, false, false);
    Pattern& pattern = scene.GetPattern();
    ASSERT_TRUE(pattern.SetMeshResolution(10.0f));
    ASSERT_TRUE(pattern.Validate(false));
    // Unlike the cases above, this one leaves building the segments to the editor's own
    // preparation, so Build is not called.
    ASSERT_TRUE(scene.GetEditor().PrepareForSimulation(false, true));

    const std::vector<vec2>& positions = pattern.GetMeshPositions();
    for (const vec2& p : positions) {
        EXPECT_TRUE(p.x > -1e-3f && p.x < 100.001f && p.y > -1e-3f && p.y < 100.001f)
            << "vertex at " << p.x << ", " << p.y;
    }
    const std::vector<uint32_t> triangles(pattern.GetTriangleIndices().begin(), pattern.GetTriangleIndices().end());
    ASSERT_FALSE(triangles.empty());
    double area = 0.0;
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const vec2& a = positions[triangles[t]];
        const vec2& b = positions[triangles[t + 1]];
        const vec2& c = positions[triangles[t + 2]];
        // Absolute values are summed so that a flipped or overlapping triangle adds to the total
        // instead of cancelling out, which would push it above 10000.
        area += 0.5 * std::abs(static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)));
        for (int k = 0; k < 3; ++k) {
            const uint32_t u = triangles[t + k];
            const uint32_t v = triangles[t + (k + 1) % 3];
            // The smaller index goes first because two neighbouring triangles may run along their
            // shared edge in opposite directions.
            edges.insert({std::min(u, v), std::max(u, v)});
        }
    }
    EXPECT_NEAR(area, 100.0 * 100.0, 1e-2);

    float meshedLength = 0.0f;
    bool anyExcluded = false;
    for (const Segment* segment : line.GetSegments()) {
        anyExcluded = anyExcluded || segment->m_Excluded;
        if (segment->m_Excluded)
            continue;
        // Writing k + 1 < size() instead of subtracting from the size keeps the loop from wrapping
        // around on an empty index list.
        for (size_t k = 0; k + 1 < segment->m_MeshIndices.size(); ++k) {
            const auto u = static_cast<uint32_t>(segment->m_MeshIndices[k]);
            const auto v = static_cast<uint32_t>(segment->m_MeshIndices[k + 1]);
            // Consecutive mesh indices of the line must form a triangle edge, which shows that the
            // mesh follows the line and does not just have vertices on it.
            EXPECT_TRUE(edges.count({std::min(u, v), std::max(u, v)}) == 1) << "line piece " << u << "-" << v;
            meshedLength += (positions[v] - positions[u]).Length();
        }
    }
    EXPECT_TRUE(anyExcluded);
    // The line runs from y = 40 to 140 and the piece ends at 100, so 60 of its 100 units are
    // meshed.
    EXPECT_NEAR(meshedLength, 60.0f, 1e-2f);
}

}  // namespace
}  // namespace Tandrel
