// A new user's first garment, played through the pattern window's synthetic
// event driver on a real editor with a GL context: two rectangles drawn, one
// side of each sewn, one dragged with snapping on and turned on its box, and
// two undos; the window is painted after every step.
#include <GL/glew.h>

#include "Core/PatternMouseGarment.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReRotation.h"
#include "PatternEditor/Undo/UnReTranslation.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternMouseGarment;

constexpr int kDriverWindowSize = 256;

// Each test gets its own offscreen target, made after the GL context and dropped before the
// fixture goes. The static helpers read nothing of it: Paint draws into whatever framebuffer is
// bound.
class PatternWindowDriverGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // A skip raised in the base set-up returns only from that function, so without this check
        // the lines below would call GL with no context.
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kDriverWindowSize);
        // Paint judges a frame by glGetError, so an error left over from making the target would
        // fail the first paint.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { m_target.reset(); }

    // What the window's paint shows of the editor: its camera, the patterns,
    // the polyline in progress and the rubber band. False on a GL error.
    static bool Paint(PatternEditor& editor)
    {
        // The attribute stack holds the matrix mode but not the matrices, so both matrix stacks
        // are pushed as well.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        editor.GetCamera().ApplyProjection(false, false, true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        editor.GetCamera().ApplyViewMatrix(false, false, false);
        glClear(GL_COLOR_BUFFER_BIT);
        for (Pattern* pattern : editor.GetPatterns())
            pattern->Draw2D(0, false, editor.GetEditMode(), &editor.GetCamera());
        editor.DrawPolylineInProgress();
        editor.DrawRubberBand();
        // glPopMatrix works on the current mode's stack only, so each mode is chosen again before
        // its pop.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        return glGetError() == GL_NO_ERROR;
    }

    // World position of one point of the shape. The index is not checked, so it must be below the
    // number of points.
    static vec2 Corner(const Shape2D& shape, size_t index)
    {
        mat3 world;
        shape.GetWorldMatrix(world);
        return world.TransformPoint2D(shape.GetPoints()[index]->m_Position);
    }
    // Compares each axis by itself, the tolerance included: with 0.05, a point off by 0.05 in both
    // x and y still counts as near.
    static bool Near(const vec2& a, const vec2& b, float tolerance)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

private:
    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

TEST_F(PatternWindowDriverGL, NewUserDrawsSewsDragsTurnsAndUndoes)
{
    PatternMouseGarment garment;
    PatternEditor& editor = garment.editor;
    auto& driver = garment.driver;

    editor.SetEditMode(PatternEditor::ModeCreateRectangle);
    // Two squares of side 100, centred on (-100, 0) and (100, 0), with a gap from x = -50 to x =
    // 50 between their facing sides.
    driver.Drag(garment.At(-150, -50), garment.At(-50, 50));
    driver.Drag(garment.At(50, -50), garment.At(150, 50));
    // Fatal on failure, because the references below index both patterns.
    ASSERT_EQ(editor.GetPatterns().size(), 2u);
    EXPECT_TRUE(Paint(editor));
    Pattern& left = *editor.GetPatterns()[0];
    Pattern& right = *editor.GetPatterns()[1];
    // Corners are noted before any edit; the undo checks at the end compare against them.
    const vec2 leftCorner = Corner(left, 0);
    std::vector<vec2> rightCorners;
    for (size_t i = 0; i < right.GetPoints().size(); ++i)
        rightCorners.push_back(Corner(right, i));

    editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    // x = -50 is the left square's inner side, and y = 10 lies on it away from both its ends and
    // its middle.
    driver.Move(garment.At(-50, 10), 0, 0);
    EXPECT_EQ(driver.cursor, 20);
    driver.Click(garment.At(-50, 10));
    driver.Move(garment.At(50, 10), 0, 0);
    driver.Click(garment.At(50, 10));
    ASSERT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_TRUE(Paint(editor));

    editor.SetEditMode(PatternEditor::ModeEditPattern);
    editor.SetSnappingActive(true);
    // Grabs the right square at its centre and moves it 20 to the left, so its inner side goes
    // from x = 50 to x = 30. The check below leaves snapping no room to change that distance.
    driver.Drag(garment.At(100, 0), garment.At(80, 0));
    ASSERT_NE(garment.TopAs<UnReTranslation>(), nullptr);
    EXPECT_TRUE(Near(Corner(right, 0), rightCorners[0] + vec2(-20, 0), 0.05f));
    EXPECT_TRUE(Paint(editor));

    editor.SetEditMode(PatternEditor::ModeTransformShape);
    ASSERT_TRUE(right.IsSelected());
    std::vector<Shape2D*> selected{&right};
    // The box is set from the shape here, so the handle positions read next belong to the square
    // where the drag left it.
    editor.GetSelectionBounds().SetFromShapes(selected);
    const auto handles = editor.GetSelectionBounds().GetHandlePositions(&editor.GetCamera());
    const vec2 handle = handles[BoundingRectangle::kRotationHandle];
    const vec2 centre = editor.GetSelectionBounds().GetCenter();
    const vec2 arm = handle - centre;
    // A quarter turn of the arm at the same length: an arm of (0, 60) becomes (-60, 0).
    const vec2 turned = centre + vec2(-arm.y, arm.x);
    driver.Drag(garment.At(handle.x, handle.y), garment.At(turned.x, turned.y));
    ASSERT_NE(garment.TopAs<UnReRotation>(), nullptr);
    // Turning a square a quarter about its centre puts corner 0 where a neighbouring corner was,
    // 100 away, so a tolerance of 1 still tells the two apart.
    EXPECT_FALSE(Near(Corner(right, 0), rightCorners[0] + vec2(-20, 0), 1.0f));
    EXPECT_TRUE(Paint(editor));

    // The rotation is on top of the stack and the translation under it, so two undos take back
    // just these and leave the sewing and both rectangles.
    const int position = editor.GetCurrentStackPosition();
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(editor.GetCurrentStackPosition(), position - 2);
    for (size_t i = 0; i < rightCorners.size(); ++i)
        EXPECT_TRUE(Near(Corner(right, i), rightCorners[i], 0.05f)) << i;
    EXPECT_TRUE(Near(Corner(left, 0), leftCorner, 1e-3f));
    EXPECT_EQ(editor.GetPatterns().size(), 2u);
    EXPECT_EQ(editor.GetSeamLinePairs().size(), 1u);
    EXPECT_TRUE(Paint(editor));
    EXPECT_EQ(garment.messages.AssertionCount(), 0);
}

}  // namespace
}  // namespace Tandrel
