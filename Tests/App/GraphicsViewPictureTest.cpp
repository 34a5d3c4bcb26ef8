// A picture Qt takes of a window that holds a GL window shows what the
// screen shows there: the frame's colours as they stand, whatever the
// picture held before, also where the frame is not opaque.
#include <GL/glew.h>

#include "ViewHost/GLWindowWidget.h"
#include "ViewHost/GraphicsView.h"

#include <QGraphicsScene>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr QSize kPictureViewSize(64, 48);

// Draws a half-covering green: the framebuffer holds green 128 with alpha
// 128, which the screen shows as green 128 on black.
class HalfCoveringGLWindow : public GLWindowWidget {
public:
    using GLWindowWidget::GLWindowWidget;

protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The first pixel that is not the screen's green, named for the failure.
std::string FirstPixelNotShownGreen(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qRed(pixel) > 1 || std::abs(qGreen(pixel) - 128) > 1 || qBlue(pixel) > 1)
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(qRed(pixel)) + " " +
                       std::to_string(qGreen(pixel)) + " " + std::to_string(qBlue(pixel));
        }
    }
    return "";
}

TEST(GraphicsViewPicture, APictureShowsTheFrameOverBlackWhateverItHeldBefore)
{
    QGraphicsScene scene;
    GraphicsView view(nullptr);
    auto* window = new HalfCoveringGLWindow(&view);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    window->setFormat(format);
    view.Attach(window, &scene);
    view.resize(kPictureViewSize);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_NE(window->context(), nullptr);

    QImage picture(view.size(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    // The widget's render, which QGraphicsView's scene render hides.
    static_cast<QWidget&>(view).render(&picture);
    EXPECT_EQ(FirstPixelNotShownGreen(picture), "");
}

}  // namespace
