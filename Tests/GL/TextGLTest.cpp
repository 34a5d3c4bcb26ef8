/*
 * Loads label fonts and checks what drawing with them leaves behind: lit pixels in an offscreen
 * texture, the texturing switch and the raster position. The fixture maps one unit to one pixel
 * and draws in white, so a label's position is a pixel position. A text whose font failed to load
 * must draw nothing and leave the GL state alone.
 */
#include "Ingredient/GL/Text.h"

#include "Ingredient/Library/Library.h"
#include "Support/GLTestFixture.h"
#include "Support/TextureRenderTarget.h"

#include <QFile>

#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

class TextGLTest : public Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        // The labels land in a texture of our own.
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kTextViewSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kTextViewSize, 0, kTextViewSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
    }

    void TearDown() override
    {
        m_target.reset();
    }

    // Lit pixels in the lower-left square the text is drawn into.
    static int LitPixels()
    {
        std::vector<GLubyte> pixels(kTextViewSize * kTextViewSize * 4);
        glReadPixels(0, 0, kTextViewSize, kTextViewSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int lit = 0;
        // Each pixel takes four bytes and only red is read, which is enough for white text; faint
        // smoothed edges stay at or below 128 and do not count.
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] > 128 ? 1 : 0;
        return lit;
    }

    static constexpr int kTextViewSize = 64;
    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

}  // namespace

TEST_F(TextGLTest, AMissingFontFallsBackAndDrawsWithTexturingRestored)
{
    ASSERT_FALSE(Text::SystemFallbackFonts().isEmpty());
    Text text;
    text.LoadFont(QStringLiteral("/nonexistent/nanumgothic.ttf"), 15);
    ASSERT_TRUE(text.HasFont());
    // Texturing is switched on first, so a draw that left it off would be noticed.
    glEnable(GL_TEXTURE_2D);
    text.DrawAt2D(4.0f, 20.0f, "Wg");
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    EXPECT_GT(LitPixels(), 10);

    // Without this clear the first label's pixels would satisfy the second count.
    glClear(GL_COLOR_BUFFER_BIT);
    text.DrawWideAt3D(4.0f, 20.0f, 0.0f, u"\uAC00W");
    EXPECT_GT(LitPixels(), 10);
}

TEST_F(TextGLTest, WithoutALoadableFontNothingIsTouched)
{
    Text text;
    // The list given here takes the place of the system fonts, which would otherwise step in for
    // the missing file.
    text.LoadFont(QStringLiteral("/nonexistent/a.ttf"), 12, {QStringLiteral("/nonexistent/b.ttf")});
    EXPECT_FALSE(text.HasFont());
    GLfloat before[4] = {};
    // A known raster position away from the labels' (30, 30): a draw that set its own would change
    // the values read back.
    glRasterPos2f(1.0f, 2.0f);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
    text.DrawAt2D(30.0f, 30.0f, "label");
    text.DrawWideAt2D(30.0f, 30.0f, u"label");
    GLfloat after[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(TextGLTest, AFaceSizeThatCannotBeSetIsReported)
{
    Text text;
    testing::internal::CaptureStderr();
    // The font is one of the system's own, so it is the size that fails. That failure must also
    // leave the text without a font.
    text.LoadFont(Text::SystemFallbackFonts().value(0), 70000);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Failed to set size"), std::string::npos) << log;
    EXPECT_FALSE(text.HasFont());
    text.DrawAt2D(4.0f, 20.0f, "label");
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(TextGLTest, TheLibraryMakesTheThreeLabelFonts)
{
    Library& library = Library::Instance();
    library.InitializeGraphics();
    for (Text* text : {library.GetText10(), library.GetText12(), library.GetText15()}) {
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->HasFont());
    }
}
