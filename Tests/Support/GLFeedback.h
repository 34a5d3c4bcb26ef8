#pragma once

#include <GL/glew.h>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

// What a drawing routine sends down the fixed pipeline, caught in GL's
// feedback mode, for tests that check geometry and colours without pixels.
namespace Tandrel::Test {

struct FeedbackVertex {
    float x, y, z;
    float r, g, b, a;
};

struct FeedbackPrimitive {
    // GL_LINE_TOKEN (also for resets), GL_POINT_TOKEN or GL_POLYGON_TOKEN;
    // GL_BITMAP_TOKEN (a glyph at its raster position) only when asked for.
    GLenum token;
    std::vector<FeedbackVertex> vertices;
};

// Window coordinates equal object coordinates in a size x size viewport.
inline void SetPixelProjection(int size)
{
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size, 0, size, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Everything draw() sends down the pipeline, after clipping, as
// window-coordinate primitives with their colours; with bitmaps, the glyphs
// of bitmap text too, one primitive at each raster position.
inline std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw, bool withBitmaps = false)
{
    std::vector<GLfloat> buffer(1 << 18);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";

    std::vector<FeedbackPrimitive> primitives;
    GLint i = 0;
    const auto readVertex = [&]() {
        FeedbackVertex v{};
        for (float* field : {&v.x, &v.y, &v.z, &v.r, &v.g, &v.b, &v.a})
            *field = buffer[static_cast<size_t>(i++)];
        return v;
    };
    while (i < count) {
        const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i++)]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            const FeedbackVertex a = readVertex();
            primitives.push_back({GL_LINE_TOKEN, {a, readVertex()}});
        } else if (token == GL_POINT_TOKEN) {
            primitives.push_back({GL_POINT_TOKEN, {readVertex()}});
        } else if (token == GL_POLYGON_TOKEN) {
            FeedbackPrimitive p{GL_POLYGON_TOKEN, {}};
            const int n = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            for (int k = 0; k < n; ++k)
                p.vertices.push_back(readVertex());
            primitives.push_back(std::move(p));
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            const FeedbackVertex at = readVertex();
            if (withBitmaps && token == GL_BITMAP_TOKEN)
                primitives.push_back({GL_BITMAP_TOKEN, {at}});
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return primitives;
}

}  // namespace Tandrel::Test
