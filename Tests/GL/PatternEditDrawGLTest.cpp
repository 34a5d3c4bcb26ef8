// The pattern window keeps what it drew between repaints; after an edit,
// its undo and its redo the window shows exactly what a window that never
// drew the earlier state shows.
#include "Core/PatternEditorCommandScene.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/Text.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::PatternEditorCommandScene;

namespace {

constexpr int kEditDrawSize = 128;

// The edits a window must follow, each one undo step.
struct EditDrawCase {
    const char* what;
    std::function<void(PatternEditor&, Pattern&)> edit;
};

class PatternEditDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kEditDrawSize);
        Library::Instance().InitializeGraphics();
        Library::Instance().SetRenderEnabled(true);
    }
    void TearDown() override { m_target.reset(); }

    // A 60 mm square at (20, 20) in a window showing 0 to 100 mm, with line
    // lengths on and the grid off.
    static Pattern* Prepare(PatternEditorCommandScene& scene)
    {
        PatternEditor& editor = scene.editor;
        editor.SetGridVisible(false);
        editor.SetShowLineLength(true);
        editor.GetCamera().SetViewportRect(0, 0, kEditDrawSize, kEditDrawSize);
        editor.GetCamera().SetOrthoWidth(50.0f);
        editor.GetCamera().SetPosition(vec3(50.0f, 50.0f, 1000.0f));
        return scene.PlaceSquare(20.0f, 20.0f, 60.0f);
    }
    // Edits with the pattern selected, as the commands need, then leaves
    // nothing selected so that every frame is drawn in the same colours.
    static void Apply(const EditDrawCase& edit, PatternEditor& editor, Pattern& pattern)
    {
        Library::Instance().UnselectAll();
        pattern.Select();
        edit.edit(editor, pattern);
        Library::Instance().UnselectAll();
    }
    static std::vector<uint8_t> Render(PatternEditor& editor)
    {
        Library::Instance().UnselectAll();
        editor.Draw(kEditDrawSize, kEditDrawSize);
        std::vector<uint8_t> pixels(static_cast<size_t>(kEditDrawSize * kEditDrawSize * 4));
        glReadPixels(0, 0, kEditDrawSize, kEditDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The frame of a window that draws for the first time, after the edit
    // when there is one.
    static std::vector<uint8_t> FreshFrame(const EditDrawCase* edit)
    {
        PatternEditorCommandScene scene;
        Pattern* pattern = Prepare(scene);
        if (edit != nullptr)
            Apply(*edit, scene.editor, *pattern);
        return Render(scene.editor);
    }
    static size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        size_t differing = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
                ++differing;
        }
        return differing;
    }

    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

}  // namespace

TEST_F(PatternEditDrawGL, TheWindowFollowsAnEditItsUndoAndItsRedo)
{
    ASSERT_TRUE(Library::Instance().GetText12() != nullptr && Library::Instance().GetText12()->HasFont());
    const std::vector<EditDrawCase> edits = {
        // Every line longer: the outline and every length label change.
        {"scaled", [](PatternEditor& editor, Pattern&) { editor.ScaleSelection(10, vec2(1.25f, 1.0f)); }},
        // Moved by a fraction of a pixel: the labels keep their text and
        // land on other pixels, or not.
        {"nudged", [](PatternEditor& editor, Pattern&) { editor.CommitNudge(vec2(0.3f, 0.0f)); }},
        {"turned", [](PatternEditor& editor, Pattern&) { editor.RotateSelection(90.0f); }},
    };
    const std::vector<uint8_t> plain = FreshFrame(nullptr);
    for (const EditDrawCase& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::vector<uint8_t> edited = FreshFrame(&edit);

        PatternEditorCommandScene scene;
        Pattern* pattern = Prepare(scene);
        EXPECT_EQ(DifferingPixels(plain, Render(scene.editor)), 0u);
        // The same frame drawn twice comes out the same.
        EXPECT_EQ(DifferingPixels(plain, Render(scene.editor)), 0u);
        Apply(edit, scene.editor, *pattern);
        ASSERT_EQ(scene.Records(), 1u);
        EXPECT_EQ(DifferingPixels(edited, Render(scene.editor)), 0u);
        scene.editor.Undo();
        EXPECT_EQ(DifferingPixels(plain, Render(scene.editor)), 0u);
        scene.editor.Redo();
        EXPECT_EQ(DifferingPixels(edited, Render(scene.editor)), 0u);
    }
    // The scaled square really draws differently.
    EXPECT_GT(DifferingPixels(plain, FreshFrame(&edits.front())), 100u);
}

TEST_F(PatternEditDrawGL, ALengthLabelFollowsAPointDraggedByHand)
{
    // A point moved in place, with no undo step and nothing else told:
    // the next repaint still shows the new outline and length, and the old
    // ones again once the point is put back.
    ASSERT_TRUE(Library::Instance().GetText12() != nullptr && Library::Instance().GetText12()->HasFont());
    const EditDrawCase moved = {"moved", [](PatternEditor&, Pattern& pattern) {
                                    pattern.GetPoints()[1]->m_Position += vec2(7.0f, 0.0f);
                                    pattern.UpdateGeometry(true);
                                }};
    const std::vector<uint8_t> plain = FreshFrame(nullptr);
    const std::vector<uint8_t> edited = FreshFrame(&moved);
    ASSERT_GT(DifferingPixels(plain, edited), 20u);

    PatternEditorCommandScene scene;
    Pattern* pattern = Prepare(scene);
    EXPECT_EQ(DifferingPixels(plain, Render(scene.editor)), 0u);
    Apply(moved, scene.editor, *pattern);
    EXPECT_EQ(DifferingPixels(edited, Render(scene.editor)), 0u);
    EXPECT_EQ(DifferingPixels(edited, Render(scene.editor)), 0u);
    // Put back by hand: outline, point and labels return with it.
    pattern->GetPoints()[1]->m_Position -= vec2(7.0f, 0.0f);
    pattern->UpdateGeometry(true);
    EXPECT_EQ(DifferingPixels(plain, Render(scene.editor)), 0u);
}
