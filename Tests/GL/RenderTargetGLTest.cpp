/*
 * Checks offscreen targets by asking GL itself what is bound, attached and drawn.
 * FramebufferObject must attach images without changing the caller's binding, and
 * PartialPhysicalPropertyHelper must register its texture with the library under its key, resolve
 * and save what was drawn, and withdraw the texture when it goes. The library and the binding are
 * shared state, so the order in which objects are made, bound and destroyed matters throughout.
 */
#include "Ingredient/GL/FramebufferObject.h"

#include "Ingredient/GL/CPBuffer.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PartialPhysicalPropertyHelper.h"
#include "Support/GLTestFixture.h"

#include <QFile>
#include <QImage>

#include <string>

using namespace Tandrel;

namespace {

class RenderTargetGLTest : public Test::GLTestFixture {
protected:
    void TearDown() override
    {
        // Leaves the default framebuffer bound and no error pending, whatever point the test
        // reached.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    static GLint BoundFramebuffer()
    {
        // Starts at -1, so a query that fails is not taken for the default framebuffer, which is
        // 0.
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }

    static GLint AttachedName(GLuint framebuffer, GLenum attachment)
    {
        // The query reads the bound framebuffer, so this binds the one asked about and leaves it
        // bound.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    }

    static GLuint RenderTargetTexture(int size)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A null pointer reserves the storage without filling it; one level is enough for an
        // attachment at level 0.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }
};

}  // namespace

TEST_F(RenderTargetGLTest, AttachingKeepsTheCallersBindingAndDefaultsToColourAttachments)
{
    FramebufferObject other;
    other.Bind();
    FramebufferObject target;
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(other.GetName()));

    GLuint textures[2] = {RenderTargetTexture(8), RenderTargetTexture(8)};
    const GLenum targets[2] = {GL_TEXTURE_2D, GL_TEXTURE_2D};
    // The three null arguments ask for the defaults: attachments counted up from colour 0, and
    // level 0, both checked below.
    target.AttachTextures(2, targets, textures, nullptr, nullptr, nullptr);
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(other.GetName()));
    EXPECT_EQ(AttachedName(target.GetName(), GL_COLOR_ATTACHMENT0), static_cast<GLint>(textures[0]));
    EXPECT_EQ(AttachedName(target.GetName(), GL_COLOR_ATTACHMENT1), static_cast<GLint>(textures[1]));
    GLint level = -1;
    // Reads the target because the AttachedName calls above left it bound.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    EXPECT_EQ(level, 0);

    // While bound itself, it stays bound.
    target.Bind();
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 8, 8);
    target.AttachRenderBuffer(renderbuffer, GL_DEPTH_ATTACHMENT);
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(target.GetName()));
    // Two colour images and a depth buffer, all 8 by 8, make the target complete.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    FramebufferObject::Disable();
    EXPECT_EQ(BoundFramebuffer(), 0);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteTextures(2, textures);

    CPBuffer fallback;
    EXPECT_FALSE(fallback.Create(512, 512, true, 0));
    EXPECT_FALSE(fallback.IsCreated());
}

TEST_F(RenderTargetGLTest, PropertyTargetsRegisterTheirKeysAndSaveWhatWasDrawn)
{
    Library& library = Library::Instance();
    {
        // The inner scope ends the helper's life before the last check, which expects its slot to
        // be empty again.
        PartialPhysicalPropertyHelper normalMap(16, 8, 4, 0, 0, false);
        ASSERT_TRUE(normalMap.IsComplete());
        EXPECT_EQ(library.GetNormalMapTargetTexture(), normalMap.GetColourTexture());

        // Key 1 is no slot: the textures exist, nothing is registered.
        const uint32_t registered[] = {library.GetRenderTargetTexture(0), library.GetRenderTargetTexture(2)};
        PartialPhysicalPropertyHelper unkeyed(16, 8, 1, 0, 1, false);
        EXPECT_NE(unkeyed.GetColourTexture(), 0u);
        EXPECT_EQ(library.GetRenderTargetTexture(1), 0u);
        EXPECT_EQ(library.GetRenderTargetTexture(0), registered[0]);
        EXPECT_EQ(library.GetRenderTargetTexture(2), registered[1]);

        // Nothing is drawn between beginning and resolving, so the saved picture must be
        // transparent at all of its 16 by 8 pixels.
        normalMap.BeginDraw();
        normalMap.Resolve();
        const QString path = normalMap.SaveImage();
        ASSERT_FALSE(path.isEmpty());
        // QImage reads the whole file in its constructor, so the file can go at once, before a
        // fatal check could leave it behind.
        const QImage saved(path);
        QFile::remove(path);
        ASSERT_EQ(saved.size(), QSize(16, 8));
        EXPECT_TRUE(saved.hasAlphaChannel());
        for (int y = 0; y < saved.height(); ++y) {
            for (int x = 0; x < saved.width(); ++x)
                ASSERT_EQ(qAlpha(saved.pixel(x, y)), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(library.GetNormalMapTargetTexture(), 0u);
}

TEST_F(RenderTargetGLTest, MultisampledTargetResolvesIntoItsTexture)
{
    PartialPhysicalPropertyHelper target(8, 8, 2, 4, 3, true);
    ASSERT_TRUE(target.IsComplete());
    EXPECT_EQ(Library::Instance().GetPuckeringTexture(), target.GetColourTexture());
    target.BeginDraw();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target.Resolve();
    // Samples of a multisampled framebuffer cannot be read by glReadPixels, so the read goes to
    // the one holding the resolved texture.
    glBindFramebuffer(GL_FRAMEBUFFER, target.GetTextureFramebuffer());
    // A framebuffer object reads from colour attachment 0 unless told otherwise.
    glReadBuffer(GL_COLOR_ATTACHMENT2);
    // Zeros to start with, so a read that fails cannot pass for red.
    GLubyte pixel[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[3], 255);
    // The clear colour belongs to the context, not the target, so GL's initial value is put back.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(RenderTargetGLTest, AnIncompleteTargetIsReleasedAndDrawsNothing)
{
    // The message is printed while the target is constructed, so the capture has to start first;
    // it ends before the checks, whose own output would otherwise be caught too.
    testing::internal::CaptureStdout();
    // A zero size never completes.
    PartialPhysicalPropertyHelper target(0, 0, 1, 0, 4, false);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(target.IsComplete());
    EXPECT_EQ(target.GetColourTexture(), 0u);
    EXPECT_EQ(Library::Instance().GetStitchTexture(), 0u);
    EXPECT_NE(log.find("incomplete"), std::string::npos);
    // With no framebuffer of its own left, beginning to draw must leave the default one bound.
    target.BeginDraw();
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_TRUE(target.SaveImage().isEmpty());
}
