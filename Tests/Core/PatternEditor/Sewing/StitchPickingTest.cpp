/*
 * Tests how a stitch inside a piece's outline is hit, how the piece remembers its picked stitch,
 * and how render shapes are gathered from stitches. A hit gives 1 for the start of the strip, 2
 * for its end and 3 for the strip between them, and 0 is a miss. Hit points are in world space, so
 * the scene converts the stitch's own positions first.
 */
#include "Ingredient/MatShape.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"
#include "PatternEditor/Model/Pattern.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A 100 x 100 piece with an open stitch 5 inside its first line, from 0.2
// to 0.8 of it; the piece's list holds the stitch while the scene lives.
struct StitchPickingScene {
    StitchPickingScene()
        : piece(std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}))
    {
        // The offset and the span are both set before Rebuild, which makes the quads from them.
        stitch.m_Offset = 5.0f;
        stitch.Set(piece.get(), piece->GetLines()[0], piece->GetLines()[0], 0.2f, 0.8f, true);
        stitch.Rebuild();
        piece->GetOuterLineStitches().push_back(&stitch);
    }
    // The list holds a bare pointer to the stitch member, which is destroyed before the piece.
    // Clearing it first keeps the piece from ever holding a dead stitch.
    ~StitchPickingScene() { piece->GetOuterLineStitches().clear(); }
    StitchPickingScene(const StitchPickingScene&) = delete;
    StitchPickingScene& operator=(const StitchPickingScene&) = delete;

    vec2 World(const vec2& local) const
    {
        mat3 world;
        piece->GetWorldMatrix(world);
        return world.TransformPoint2D(local);
    }

    std::unique_ptr<Pattern> piece;
    OuterLineStitchShape2D stitch;
};

TEST(StitchPicking, HitTestNamesTheEndsAndTheStrip)
{
    StitchPickingScene scene;
    ASSERT_FALSE(scene.stitch.GetSegments().empty());
    const vec2 start = scene.World(scene.stitch.GetStripStartPosition());
    const vec2 end = scene.World(scene.stitch.GetStripEndPosition());
    // With a hit distance of 1, ends this far apart keep the midpoint clear of both, so it can
    // only hit the strip.
    ASSERT_GT(Distance(start, end), 10.0f);
    const struct {
        vec2 point;
        int32_t code;
        bool endLine;
        float parameter;
    } cases[] = {
        {start + vec2(0.3f, 0), 1, true, 0.2f},
        {end - vec2(0.3f, 0), 2, true, 0.8f},
        {(start + end) * 0.5f, 3, false, -1.0f},
        {(start + end) * 0.5f + vec2(0, 30), 0, false, -1.0f},
    };
    for (const auto& c : cases) {
        // Only a hit on an end writes the parameter and the line. For the strip and for a miss,
        // the -1 and the null set here must still be there.
        float parameter = -1.0f;
        Line* line = nullptr;
        EXPECT_EQ(scene.stitch.HitTest(c.point, 1.0f, parameter, line), c.code);
        EXPECT_EQ(line, c.endLine ? scene.piece->GetLines()[0] : nullptr);
        EXPECT_FLOAT_EQ(parameter, c.parameter);
    }
}

TEST(StitchPicking, PickedStitchOnlyReevaluatesItsPart)
{
    StitchPickingScene scene;
    Pattern& piece = *scene.piece;
    const vec2 start = scene.World(scene.stitch.GetStripStartPosition());
    const vec2 end = scene.World(scene.stitch.GetStripEndPosition());

    // This has to come before any successful pick, since the same kind of miss later still answers
    // true.
    EXPECT_FALSE(piece.PickOutlineStitch((start + end) * 0.5f + vec2(0, 30), 1.0f));
    EXPECT_EQ(piece.GetPickedOuterLineStitch(), nullptr);

    ASSERT_TRUE(piece.PickOutlineStitch(start, 1.0f));
    EXPECT_EQ(piece.GetPickedOuterLineStitch(), &scene.stitch);
    EXPECT_EQ(piece.GetPickedStitchPart(), 1);
    EXPECT_EQ(piece.GetPickedLine(), piece.GetLines()[0]);
    EXPECT_FLOAT_EQ(piece.GetPickedParameter(), 0.2f);

    // Once picked, every point answers: the end, else the whole stitch.
    EXPECT_TRUE(piece.PickOutlineStitch(end, 1.0f));
    EXPECT_EQ(piece.GetPickedStitchPart(), 2);
    EXPECT_TRUE(piece.PickOutlineStitch(vec2(500, 500), 1.0f));
    EXPECT_EQ(piece.GetPickedStitchPart(), 3);
}

TEST(StitchPicking, RenderShapesAreCollectedOnlyForRenderShapeIds)
{
    StitchPickingScene scene;
    OuterLineStitchShape2D other;
    OuterLineStitchShape2D none;
    MatShape renderShape;
    scene.stitch.SetRenderShapeId(renderShape.GetId());
    other.SetRenderShapeId(none.GetId());  // names an element that is no render shape
    OuterLineStitchShape2DList list;
    // The stitch with a real render shape stands between one whose id names something else and one
    // with no id set, so both must be skipped without ending the search. Shapes and names stay in
    // step, one name for each shape.
    list.push_back(&other);
    list.push_back(&scene.stitch);
    list.push_back(&none);

    std::vector<MatShape*> shapes;
    QStringList names;
    list.CollectRenderShapes(shapes, names);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0], &renderShape);
    EXPECT_EQ(names, QStringList{scene.stitch.GetName()});
    EXPECT_EQ(other.GetMatMesh(0), nullptr);
    EXPECT_EQ(none.GetMatMesh(0), nullptr);

    // A piece gathers its own stitches' shapes the same way.
    shapes.clear();
    names.clear();
    // The piece's list holds only the scene's stitch, so the one shape found must come from there.
    scene.piece->CollectAttachedMatShapes(shapes, names);
    EXPECT_EQ(shapes, std::vector<MatShape*>{&renderShape});
}

}  // namespace
}  // namespace Tandrel
