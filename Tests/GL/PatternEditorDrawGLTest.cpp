// The repaint of the pattern window, read back at probe pixels.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "Ingredient/GL/Text.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// The window shows 100 mm over 64 pixels, or 0.64 pixels per mm. The expected positions follow
// from that: 20 mm is 12.8, 50 mm is 32 and 80 mm is 51.2.
constexpr int kPatternWindowSize = 64;
constexpr uint8_t kPatternWindowGrey = 199;

// A 60 mm square at (20, 20) in an editor under the document's scene root
// whose 64-pixel window shows x and y from 0 to 100 mm; the grid is hidden.
class PatternEditorDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kPatternWindowSize);
        // This switch belongs to the shared library, not to the editor, and one test turns it off.
        // It is set here and again in TearDown so that no test inherits the wrong state.
        Library::Instance().SetRenderEnabled(true);
        m_editor.SetGridVisible(false);
        m_editor.GetCamera().SetViewportRect(0, 0, kPatternWindowSize, kPatternWindowSize);
        // The value is half the visible width: 50 mm to either side of the camera at x = 50 gives
        // 0 to 100.
        m_editor.GetCamera().SetOrthoWidth(50.0f);
        m_editor.GetCamera().SetPosition(vec3(50.0f, 50.0f, 1000.0f));
        m_pattern = new Pattern(std::vector<vec2>{vec2(20, 20), vec2(80, 20), vec2(80, 80), vec2(20, 80)});
        m_pattern->UpdateGeometry(true);
        // The piece is entered twice, as a child in the scene tree and in the editor's pattern
        // list. TearDown has to undo both.
        m_editor.AddChild(m_pattern);
        m_editor.GetPatterns().push_back(m_pattern);
        // The cloth tools find the editor through the document.
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
    }
    void TearDown() override
    {
        // The tool is changed back first, while the editor is still in the scene and the piece
        // still exists. Both entries of the piece are then removed before it is deleted, so the
        // editor keeps no pointer to it. GoogleTest also runs this after a skipped set-up, when
        // m_pattern is null and the editor was never attached.
        m_editor.SetEditMode(PatternEditor::ModeEditPattern);
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
        m_editor.GetPatterns().clear();
        m_editor.RemoveChild(m_pattern);
        delete m_pattern;
        m_target.reset();
        Library::Instance().SetRenderEnabled(true);
    }

    std::array<uint8_t, 4> Pixel(int x, int y) const
    {
        std::array<uint8_t, 4> rgba{};
        // OpenGL counts rows from the bottom, so y grows upwards here just as it does in the
        // pattern's millimetres.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    static bool IsBackground(const std::array<uint8_t, 4>& rgba)
    {
        for (int i = 0; i < 3; ++i) {
            // Two steps of tolerance per channel allow for rounding; alpha is not compared.
            if (std::abs(static_cast<int>(rgba[static_cast<size_t>(i)]) - kPatternWindowGrey) > 2)
                return false;
        }
        return true;
    }
    // The left edge of the square, x = 20 mm, lies on pixel 12.8.
    bool OutlineShownAt(int y) const
    {
        // Four columns around 12.8 are searched, so the test does not depend on which pixel the
        // rasteriser picks or on how smoothing spreads the line.
        for (int x = 11; x <= 14; ++x) {
            if (!IsBackground(Pixel(x, y)))
                return true;
        }
        return false;
    }
    std::vector<Tandrel::Test::FeedbackPrimitive> CaptureDraw()
    {
        return Tandrel::Test::CaptureFeedback([&] { m_editor.Draw(kPatternWindowSize, kPatternWindowSize); });
    }
    // A line along the left edge of the square among the primitives.
    static bool HasOutlineEdge(const std::vector<Tandrel::Test::FeedbackPrimitive>& primitives)
    {
        for (const auto& p : primitives) {
            // The edge is 60 mm, or 38.4 pixels, long. Asking for more than 30 leaves out short
            // marks that happen to lie on the same x.
            if (p.token == GL_LINE_TOKEN && std::abs(p.vertices[0].x - 12.8f) < 0.5f &&
                std::abs(p.vertices[1].x - 12.8f) < 0.5f && std::abs(p.vertices[0].y - p.vertices[1].y) > 30.0f)
                return true;
        }
        return false;
    }

    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
    PatternEditor m_editor;
    Pattern* m_pattern = nullptr;
};

TEST_F(PatternEditorDrawGL, WithRenderingOffNothingIsDrawnNotEvenTheClear)
{
    // Red is painted first as a marker. A clear by the editor would leave its grey, with green
    // near 199, so a green value of 0 at the centre shows that the window was not touched.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Library::Instance().SetRenderEnabled(false);
    m_editor.Draw(kPatternWindowSize, kPatternWindowSize);
    const std::array<uint8_t, 4> centre = Pixel(32, 32);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PatternEditorDrawGL, ThePatternIsDrawnOverTheClearedWindow)
{
    m_editor.Draw(kPatternWindowSize, kPatternWindowSize);
    // Row 32 is 50 mm, halfway up the left edge. The two background probes lie at about 3 mm and
    // 94 mm, on either side of the square's 20 to 80.
    EXPECT_TRUE(OutlineShownAt(32));
    EXPECT_TRUE(IsBackground(Pixel(2, 2)));
    EXPECT_TRUE(IsBackground(Pixel(60, 60)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PatternEditorDrawGL, InTheSubLayerAndClothToolsOnlyTheActionDrawsPatterns)
{
    for (const int32_t mode : {int32_t{PatternEditor::ModeSetSubLayer}, int32_t{PatternEditor::ModeBoxPinClothVertices}}) {
        SCOPED_TRACE(mode);
        m_editor.SetEditMode(mode);
        ASSERT_NE(m_editor.GetAction(), nullptr);
        EXPECT_TRUE(HasOutlineEdge(CaptureDraw()));
        // The edit mode stays as it is and only the action goes, so an outline that disappears
        // here must have been drawn by the action and not by the editor.
        m_editor.ReleaseAction();
        EXPECT_FALSE(HasOutlineEdge(CaptureDraw())) << "without the action the patterns do not appear";
    }
}

TEST_F(PatternEditorDrawGL, ALockedPatternShowsOnlyItsSelectedTopstitches)
{
    m_editor.SetShowStitchLines(true);
    // The amount drawn is measured by counting primitives. This count, taken before any stitch
    // exists, is the base for the later ones.
    const size_t bare = CaptureDraw().size();
    auto* selected = new OuterLineStitchShape2D();
    selected->Set(m_pattern, m_pattern->GetLines()[0], m_pattern->GetLines()[0], 0.0f, 1.0f, true);
    selected->Rebuild();
    selected->Select();
    auto* unselected = new OuterLineStitchShape2D();
    unselected->Set(m_pattern, m_pattern->GetLines()[2], m_pattern->GetLines()[2], 0.0f, 1.0f, true);
    unselected->Rebuild();
    m_pattern->GetOuterLineStitches().push_back(selected);
    m_pattern->GetOuterLineStitches().push_back(unselected);

    const size_t both = CaptureDraw().size();
    m_pattern->SetLocked(true);
    const size_t locked = CaptureDraw().size();
    m_pattern->SetLocked(false);
    // The list holds plain pointers, so it is emptied before the stitches are deleted. The counts
    // are compared only after this clean-up.
    m_pattern->GetOuterLineStitches().clear();
    delete selected;
    delete unselected;
    EXPECT_GT(both, bare);
    EXPECT_LT(locked, both) << "the unselected stitch is left out while locked";
    EXPECT_GT(locked, bare - 1) << "the selected stitch stays";
}

TEST_F(PatternEditorDrawGL, TheDrawLeavesTheAttributeAndMatrixStacksAsItFoundThem)
{
    GLint attribDepth = 0;
    GLint matrixDepth = 0;
    // A push without its pop would add a level with every repaint until the stack overflows, so
    // both depths are compared with these values after each mode.
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixDepth);
    for (const int32_t mode : {0, 1, 5, 6, 9, 14, 15, 17, 19, 31, 32}) {
        m_editor.SetEditMode(mode);
        // Points, a press position and a pointer position are supplied in every mode, so that
        // tools which preview a shape have something to draw and their branches are run too.
        m_editor.SetDrawnPoints({vec2(10, 10), vec2(30, 10), vec2(30, 30)});
        m_editor.SetPressPosition(vec2(40, 40));
        m_editor.SetMousePosition(vec2(50, 50));
        m_editor.Draw(kPatternWindowSize, kPatternWindowSize);
        GLint attribAfter = 0;
        GLint matrixAfter = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribAfter);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixAfter);
        EXPECT_EQ(attribAfter, attribDepth) << mode;
        EXPECT_EQ(matrixAfter, matrixDepth) << mode;
        // Reading the error also resets it, so a failure is reported for the mode that caused it
        // and not for the next one.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << mode;
        m_editor.SetDrawnPoints({});
    }
}

// The glyphs of the bitmap labels a repaint writes.
std::vector<Tandrel::Test::FeedbackVertex> PatternEditorDrawGlyphs(const std::vector<Tandrel::Test::FeedbackPrimitive>& all)
{
    std::vector<Tandrel::Test::FeedbackVertex> glyphs;
    for (const auto& p : all) {
        // Feedback returns one bitmap token per glyph, and its single vertex is the raster
        // position with the colour that was current when the position was set. The first glyph of
        // a label therefore tells where the label starts.
        if (p.token == GL_BITMAP_TOKEN)
            glyphs.push_back(p.vertices.front());
    }
    return glyphs;
}

TEST_F(PatternEditorDrawGL, TheSewingLabelFollowsThePointerOnlyWhileAPairIsPending)
{
    // The document's GL set-up loads the label fonts beside the program.
    Library::Instance().InitializeGraphics();
    const Text* font = Library::Instance().GetText10();
    ASSERT_TRUE(font != nullptr && font->HasFont()) << "nanumgothic.ttf beside the program";
    m_editor.SetEditMode(PatternEditor::ModeSegmentSewing);
    // The pointer is placed high in the window because the label starts 45 pixels below it: 51.2 -
    // 45 = 6.2 is still inside. A raster position that is clipped away would yield no glyph.
    m_editor.SetMousePosition(vec2(20.0f, 80.0f));
    const auto capture = [&] {
        return PatternEditorDrawGlyphs(Tandrel::Test::CaptureFeedback(
            [&] { m_editor.Draw(kPatternWindowSize, kPatternWindowSize); }, true));
    };
    // An empty capture here also shows that no other label is drawn in this mode, so the first
    // glyph found later belongs to the sewing label.
    EXPECT_TRUE(capture().empty()) << "no pending pair, no label";

    SeamLinePair pending;
    m_editor.GetPendingSeamLinePairs().push_back(&pending);
    const auto glyphs = capture();
    // The list holds the address of a local. It is emptied before the assertion, which could leave
    // the test early.
    m_editor.GetPendingSeamLinePairs().clear();
    ASSERT_FALSE(glyphs.empty());
    // The pointer lies on pixel (12.8, 51.2); the label starts 20 pixels
    // right of it and 45 below, in the seam label colour.
    EXPECT_NEAR(glyphs.front().x, 32.8f, 0.6f);
    EXPECT_NEAR(glyphs.front().y, 6.2f, 0.6f);
    EXPECT_NEAR(glyphs.front().r, 10.0f / 255.0f, 0.01f);
    EXPECT_NEAR(glyphs.front().g, 22.0f / 255.0f, 0.01f);
    EXPECT_NEAR(glyphs.front().b, 190.0f / 255.0f, 0.01f);
}

TEST_F(PatternEditorDrawGL, SeamLengthsAreWrittenBesideBothSidesWhenShownOrSelected)
{
    Library::Instance().InitializeGraphics();
    const Text* font = Library::Instance().GetText10();
    ASSERT_TRUE(font != nullptr && font->HasFont()) << "nanumgothic.ttf beside the program";
    // The bottom of the square sewn to its top.
    SeamLinePair seam;
    Line* bottom = m_pattern->GetLines()[0];
    Line* top = m_pattern->GetLines()[2];
    seam.m_SideA.Set(m_pattern, 1, 0, 0, bottom, bottom, 0, 1, true);
    seam.m_SideB.Set(m_pattern, 0, 1, 0, top, top, 1, 0, false);
    m_editor.GetSeamLinePairs().push_back(&seam);
    const auto blackGlyphs = [&] {
        std::vector<Tandrel::Test::FeedbackVertex> black;
        for (const auto& g : PatternEditorDrawGlyphs(Tandrel::Test::CaptureFeedback(
                 [&] { m_editor.Draw(kPatternWindowSize, kPatternWindowSize); }, true))) {
            // Only black glyphs are kept, which separates the seam lengths from labels in other
            // colours.
            if (g.r < 0.01f && g.g < 0.01f && g.b < 0.01f)
                black.push_back(g);
        }
        return black;
    };
    const auto labelStartsAt = [](const std::vector<Tandrel::Test::FeedbackVertex>& glyphs, float x, float y) {
        // Any glyph may match, since the labels can come in any order and the later glyphs of a
        // label lie further right.
        return std::any_of(glyphs.begin(), glyphs.end(), [&](const Tandrel::Test::FeedbackVertex& g) {
            return std::abs(g.x - x) < 0.6f && std::abs(g.y - y) < 0.6f;
        });
    };

    m_editor.SetShowSeamLineLength(false);
    const auto hidden = blackGlyphs();
    m_editor.SetShowSeamLineLength(true);
    const auto shown = blackGlyphs();
    // The option goes off again before the seam is selected, so the third capture shows what
    // selection does by itself.
    m_editor.SetShowSeamLineLength(false);
    seam.Select();
    const auto selected = blackGlyphs();
    m_editor.GetSeamLinePairs().clear();

    EXPECT_TRUE(hidden.empty());
    // Each label starts a fiftieth of the 50 mm half width right of its
    // side's middle: (51, 20) and (51, 80) mm, pixels (32.6, 12.8) and (32.6, 51.2).
    for (const auto* glyphs : {&shown, &selected}) {
        EXPECT_TRUE(labelStartsAt(*glyphs, 32.64f, 12.8f));
        EXPECT_TRUE(labelStartsAt(*glyphs, 32.64f, 51.2f));
    }
}

TEST_F(PatternEditorDrawGL, LineLengthsAreWrittenExceptInTheSubLayerTool)
{
    Library::Instance().InitializeGraphics();
    // Without a font there would be no glyphs in any mode, and the zero expected for the sub-layer
    // tool would prove nothing.
    ASSERT_TRUE(Library::Instance().GetText12() != nullptr && Library::Instance().GetText12()->HasFont());
    m_editor.SetShowLineLength(true);
    const auto glyphsIn = [&](int32_t mode) {
        m_editor.SetEditMode(mode);
        return PatternEditorDrawGlyphs(Tandrel::Test::CaptureFeedback(
                                           [&] { m_editor.Draw(kPatternWindowSize, kPatternWindowSize); }, true))
            .size();
    };
    EXPECT_GT(glyphsIn(PatternEditor::ModeEditPattern), 0u);
    EXPECT_EQ(glyphsIn(PatternEditor::ModeSetSubLayer), 0u);
    // A mode that writes lengths is checked after the sub-layer tool too, so the labels must come
    // back once that tool is left.
    EXPECT_GT(glyphsIn(PatternEditor::ModeBoxSelectClothVertices), 0u);
}

TEST_F(PatternEditorDrawGL, TheGrainLineBoxShowsOnlyOverAPickedPattern)
{
    m_editor.SetEditMode(PatternEditor::ModeEditGrainLine);
    m_editor.GetGrainLineEdit().Init(&m_editor);
    m_editor.GetGrainLineEdit().Place(vec2(50.0f, 50.0f), 0.0f);
    m_editor.GetGrainLinePivot().Init(&m_editor);
    // The box's cross and radius lines start at its centre, pixel (32, 32);
    // its ring lies outside this small window.
    const auto ringLines = [&] {
        long n = 0;
        for (const auto& p : CaptureDraw()) {
            const auto& v = p.vertices.front();
            // Lines are recognised by their first vertex alone. The square's outline cannot be
            // counted by mistake, as its corners lie at 12.8 and 51.2.
            n += p.token == GL_LINE_TOKEN && std::abs(v.x - 32.0f) < 0.5f && std::abs(v.y - 32.0f) < 0.5f ? 1 : 0;
        }
        return n;
    };
    m_editor.SetPickedShape(m_pattern);
    EXPECT_GT(ringLines(), 0);
    // Visibility is asked only after a repaint, in both states, so it does not matter whether
    // picking or drawing updates it.
    EXPECT_TRUE(m_editor.GetGrainLineEdit().IsVisible());
    m_editor.SetPickedShape(nullptr);
    EXPECT_EQ(ringLines(), 0);
    EXPECT_FALSE(m_editor.GetGrainLineEdit().IsVisible());
}

}  // namespace
