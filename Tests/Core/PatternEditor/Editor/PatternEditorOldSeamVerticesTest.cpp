#include "PatternEditor/Editor/PatternEditor.h"

#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// A square piece with a square internal shape whose four lines carry mesh
// vertices 0 to 7 round its outline (three per line, the corners shared),
// and one seam from the internal shape's line 0 (at its middle) to the
// piece's line 0, holding five stored indices.
struct OldSeamVerticesScene {
    OldSeamVerticesScene(std::vector<std::vector<uint32_t>> lineVertices, bool forward)
    {
        piece = std::make_unique<Pattern>(Tandrel::Test::Square(0, 0, 100));
        inner = new Shape2D(Tandrel::Test::Square(20, 20, 40), nullptr, true, false);
        piece->AddChild(inner);
        piece->GetInternalShapes().push_back(inner);
        // The mesh positions are where the inner outline lies in the world.
        mat3 world;
        inner->GetWorldMatrix(world);
        std::vector<vec2>& ring = piece->GetMeshPositions();
        ring.clear();
        for (const Line* line : inner->GetLines()) {
            const vec2 start = world.TransformPoint2D(line->m_pStartPoint->m_Position);
            const vec2 end = world.TransformPoint2D(line->m_pEndPoint->m_Position);
            ring.push_back(start);
            ring.push_back((start + end) * 0.5f);
        }
        for (size_t i = 0; i < inner->GetLines().size(); ++i)
            inner->GetLines()[i]->m_MeshVertexIndices = lineVertices[i];
        seam = std::make_unique<SeamLinePair>();
        seam->m_SideA.ParametricLine::Set(inner, inner->GetLines()[0], inner->GetLines()[0], 0.5f, 0.5f, forward);
        seam->m_SideB.ParametricLine::Set(piece.get(), piece->GetLines()[0], piece->GetLines()[0], 0.0f, 1.0f, true);
        seam->m_SideA.m_MeshPointIndices = {99, 99, 99, 99, 99};
        editor.GetSeamLinePairs().push_back(seam.get());
    }
    ~OldSeamVerticesScene() { editor.GetSeamLinePairs().clear(); }
    OldSeamVerticesScene(const OldSeamVerticesScene&) = delete;
    OldSeamVerticesScene& operator=(const OldSeamVerticesScene&) = delete;

    PatternEditor editor;
    std::unique_ptr<Pattern> piece;
    Shape2D* inner = nullptr;
    std::unique_ptr<SeamLinePair> seam;
};

}  // namespace

TEST(PatternEditorOldSeamVertices, SidesOnInternalShapesAreWalkedAgain)
{
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> lines;
        bool forward;
        std::vector<int32_t> expected;
    };
    const std::vector<std::vector<uint32_t>> full = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
    const Case cases[] = {
        {"forward", full, true, {1, 2, 3, 4, 5}},
        {"backward", full, false, {1, 0, 7, 6, 5}},
        // The start line has no vertex: the walk starts on the next line.
        {"empty start line", {{}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}}, true, {2, 3, 4, 5, 6}},
        // A next line with one vertex has no second one to go on with.
        {"one-vertex line", {{0, 1, 2}, {3}, {4, 5, 6}, {6, 7, 0}}, true, {1, 2, 5, 6, 7}},
        {"no vertices anywhere", {{}, {}, {}, {}}, true, {99, 99, 99, 99, 99}},
        {"a vertex the mesh lacks", {{0, 1, 42}, {}, {}, {}}, true, {99, 99, 99, 99, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldSeamVerticesScene scene(c.lines, c.forward);
        testing::internal::CaptureStderr();
        scene.editor.RebuildInternalSeamVertices();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(scene.seam->m_SideA.m_MeshPointIndices, c.expected);
    }
}

TEST(PatternEditorOldSeamVertices, OtherSeamsKeepTheirIndices)
{
    const std::vector<std::vector<uint32_t>> full = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
    {
        // Both sides on patterns.
        OldSeamVerticesScene scene(full, true);
        scene.seam->m_SideA.ParametricLine::Set(scene.piece.get(), scene.piece->GetLines()[1],
                                                scene.piece->GetLines()[1], 0.0f, 1.0f, true);
        scene.seam->m_SideA.m_MeshPointIndices = {7, 8};
        scene.editor.RebuildInternalSeamVertices();
        EXPECT_EQ(scene.seam->m_SideA.m_MeshPointIndices, (std::vector<int32_t>{7, 8}));
    }
    {
        // A first side whose shape the file did not name.
        OldSeamVerticesScene scene(full, true);
        scene.seam->m_SideA.m_pShape = nullptr;
        testing::internal::CaptureStderr();
        scene.editor.RebuildInternalSeamVertices();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(scene.seam->m_SideA.m_MeshPointIndices, (std::vector<int32_t>{99, 99, 99, 99, 99}));
    }
}
