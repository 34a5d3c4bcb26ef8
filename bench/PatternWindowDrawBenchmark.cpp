// One repaint of the pattern window with 40 patterns of 200 outline points
// each and their line-length labels on. Run under an X server (xvfb-run)
// for a GL context; the labels need the label font beside the program.
#include <GL/glew.h>

#include "Ingredient/Library.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PatternEditor.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 900;
constexpr int kPatternCount = 40;
constexpr int kPointsPerPattern = 200;

struct PatternWindowHost {
    int argc = 1;
    char name[20] = "PatternWindowDraw";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    GLuint framebuffer = 0;
    GLuint buffers[2] = {0, 0};
    bool ready = false;

    PatternWindowHost()
    {
        app = std::make_unique<QGuiApplication>(argc, argv);
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(format);
        surface->create();
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (!context->create() || !context->makeCurrent(surface.get()))
            return;
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK)
            return;
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(2, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWindowWidth, kWindowHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWindowWidth, kWindowHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
        ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        Library::Instance().InitializeGraphics();
        Library::Instance().SetRenderEnabled(true);
    }
};

PatternWindowHost& Host()
{
    static PatternWindowHost host;
    return host;
}

// A wavy closed outline of kPointsPerPattern corners round (cx, cy).
std::vector<vec2> WavyOutline(float cx, float cy)
{
    std::vector<vec2> points;
    for (int i = 0; i < kPointsPerPattern; ++i) {
        const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kPointsPerPattern;
        const float r = 80.0f + 6.0f * std::sin(8.0f * t);
        points.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return points;
}

void BM_DrawPatternWindow(benchmark::State& state)
{
    PatternWindowHost& host = Host();
    if (!host.ready) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    PatternEditor editor;
    editor.m_ShowLineLength = true;
    std::vector<std::unique_ptr<Pattern>> patterns;
    for (int i = 0; i < kPatternCount; ++i) {
        const float x = 200.0f * static_cast<float>(i % 8);
        const float y = 200.0f * static_cast<float>(i / 8);
        patterns.push_back(std::make_unique<Pattern>(WavyOutline(x, y)));
        patterns.back()->UpdateGeometry(true);
        editor.AddChild(patterns.back().get());
        editor.m_Patterns.push_back(patterns.back().get());
    }
    editor.ZoomToAllPatterns();
    for (auto _ : state) {
        editor.Draw(kWindowWidth, kWindowHeight);
        glFinish();
    }
    state.counters["labels"] = Library::Instance().GetText10() != nullptr ? 1 : 0;
    editor.m_Patterns.clear();
    for (auto& pattern : patterns)
        editor.RemoveChild(pattern.get());
}
BENCHMARK(BM_DrawPatternWindow)->Unit(benchmark::kMillisecond);

}  // namespace
