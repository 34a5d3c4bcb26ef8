// Frames of the 3D view over a scene of 100k triangles (a 70k-triangle body
// and a 30k-triangle cloth), split into the shadow pass, the scene pass(es)
// and the HUD. Run under an X server (xvfb-run) for a GL context.
#include "BenchGLContext.h"
#include "HeapPad.h"

#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/Light.h"
#include "Ingredient/Transformer3D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 800;

// A closed grid surface of rows x columns quads (two triangles each) drawn
// from vertex arrays: r(u, v) places the vertex at parameters in [0, 1].
class GridMesh : public Transformer3D {
public:
    // The constructor samples r at (rows + 1) x (columns + 1) points. On a surface closed in v the
    // last column repeats the positions of the first, so the index loop needs no wrap-around.
    template <typename Surface>
    GridMesh(int rows, int columns, const float colour[3], Surface r) : Transformer3D(QStringLiteral("Grid"))
    {
        for (int i = 0; i < 3; ++i)
            m_colour[i] = colour[i];
        // Step of the forward differences that give the tangents. On the last row and column r is
        // asked for 1.001, so a surface must also be defined just past 1.
        const float eps = 1e-3f;
        for (int i = 0; i <= rows; ++i) {
            for (int j = 0; j <= columns; ++j) {
                const float u = static_cast<float>(i) / rows;
                const float v = static_cast<float>(j) / columns;
                const vec3 p = r(u, v);
                // The u tangent comes first in the cross product. On the tubes below, u runs
                // upwards and v around from x towards z, which makes the normals point outwards;
                // swapping the factors would light the surfaces from inside.
                vec3 n = Cross(r(u + eps, v) - p, r(u, v + eps) - p);
                n.Normalize();
                m_positions.insert(m_positions.end(), {p.x, p.y, p.z});
                m_normals.insert(m_normals.end(), {n.x, n.y, n.z});
            }
        }
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                // A row holds columns + 1 vertices, so b is the vertex one row after a. With 250
                // columns, quad (1, 2) has a = 253 and b = 504 and gives the triangles 253, 504,
                // 254 and 254, 504, 505. Both wind counter-clockwise around the normals computed
                // above.
                const auto a = static_cast<uint32_t>(i * (columns + 1) + j);
                const auto b = a + static_cast<uint32_t>(columns + 1);
                m_indexes.insert(m_indexes.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
    }
    size_t TriangleCount() const { return m_indexes.size() / 3; }

    void Draw(uint32_t pass, glShader*) override
    {
        // The grids are opaque, so they sit out the translucent pass; in other passes they draw in
        // full.
        if (pass == SceneGraph::kPassTranslucent)
            return;
        const float colour[4] = {m_colour[0], m_colour[1], m_colour[2], 1.0f};
        // The colour is set twice because fixed-function lighting reads the material, while unlit
        // drawing takes the current colour.
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
        glColor4fv(colour);
        // The cast needs vec3 to be exactly three packed floats. The body passes 141 x 251 =
        // 35,391 points here.
        ShadowFootprint::AddPoints({reinterpret_cast<const vec3*>(m_positions.data()), m_positions.size() / 3});
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        // These are addresses in main memory, which GL accepts only while no array buffer is
        // bound; otherwise they would count as offsets into it. The same goes for the indexes and
        // the element buffer.
        glVertexPointer(3, GL_FLOAT, 0, m_positions.data());
        glNormalPointer(GL_FLOAT, 0, m_normals.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indexes.size()), GL_UNSIGNED_INT, m_indexes.data());
        // Switched off again so that later drawing doesn't read this mesh's arrays.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    float m_colour[3] = {1, 1, 1};
    std::vector<float> m_positions;
    std::vector<float> m_normals;
    std::vector<uint32_t> m_indexes;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    // GL queues its commands, so without this wait the clock would show only the time to submit
    // them, and the drawing would be charged to the next part.
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderFrames(benchmark::State& state, bool shadows, int32_t shadowMapLimit, bool stereo)
{
    if (!BenchGLContext::Ready(kFrameWidth, kFrameHeight)) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    // The benchmark library may call this function several times while it settles the iteration
    // count; each call builds its own view and scene, outside the timed loop.
    View3DBase view;
    view.SetShadowMapLimit(shadowMapLimit);
    view.InitializeGL(true, shadows);
    constexpr float kPi = 3.1415927f;
    const float skin[3] = {0.8f, 0.65f, 0.55f};
    const float fabric[3] = {0.3f, 0.45f, 0.8f};
    // Body: a 250 x 140 quad capsule-like surface, 1700 tall.
    auto* body = new GridMesh(140, 250, skin, [kPi](float u, float v) {
        // The radius swells from 180 at both ends to 240 at half height.
        const float radius = 180.0f + 60.0f * std::sin(u * kPi);
        return vec3(radius * std::cos(v * 2 * kPi), u * 1700.0f, radius * std::sin(v * 2 * kPi));
    });
    // Cloth: a 150 x 100 quad tube around the body's middle.
    auto* cloth = new GridMesh(100, 150, fabric, [kPi](float u, float v) {
        // The radius waves between 245 and 275 in 20 folds, each 7.5 columns wide. Its smallest
        // value stays above the body's largest, 240, so the two surfaces don't cut through each
        // other.
        const float radius = 260.0f + 15.0f * std::sin(v * 40 * kPi);
        return vec3(radius * std::cos(v * 2 * kPi), 700.0f + u * 600.0f, radius * std::sin(v * 2 * kPi));
    });
    // 140 x 250 x 2 = 70,000 triangles for the body and 100 x 150 x 2 = 30,000 for the cloth.
    const size_t triangles = body->TriangleCount() + cloth->TriangleCount();
    view.GetRoot()->AddChild(body);
    view.GetRoot()->AddChild(cloth);
    const Light::Color grey{0.3f, 0.3f, 0.3f, 1.0f};
    const Light::Color bright{0.8f, 0.8f, 0.8f, 1.0f};
    view.AddLight(new Light(vec4(1500.0f, 4000.0f, 2000.0f, 0.0f), grey, bright, grey, false, true));
    view.GetCamera()->SetPosition(vec3(0.0f, 900.0f, 3000.0f));
    view.SetShowInfo(true);

    // One untimed frame: the driver builds its programs on first use.
    view.ApplyBaseGLState();
    view.RenderPasses(kFrameWidth, kFrameHeight, stereo);
    // Waits for the warm-up frame, so that none of its work runs into the first timed part.
    glFinish();

    double shadowSeconds = 0.0;
    double sceneSeconds = 0.0;
    double hudSeconds = 0.0;
    for (auto _ : state) {
        // Runs before the first clock is read: it counts in the frame time but in none of the
        // three parts, so their sum falls a little short of the whole.
        view.ApplyBaseGLState();
        auto start = std::chrono::steady_clock::now();
        if (view.AreShadowsOn())
            view.RenderShadowMap();
        // With shadows off this still adds the cost of an idle glFinish, so shadow_ms comes out
        // near zero rather than exactly zero.
        shadowSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (stereo) {
            view.RenderScenePass(kFrameWidth, kFrameHeight, true, true);
            // Only the depth is cleared between the two stereo passes: the first picture's colours
            // have to stay, but its depths would hide parts of the second.
            glClear(GL_DEPTH_BUFFER_BIT);
            view.RenderScenePass(kFrameWidth, kFrameHeight, true, false);
        } else {
            view.RenderScenePass(kFrameWidth, kFrameHeight, false, false);
        }
        sceneSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        view.DrawHud();
        hudSeconds += Seconds(start);
    }
    // The sums are divided by the frames drawn: 0.5 s of shadow passes over 100 frames reads as 5
    // ms.
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["shadow_ms"] = shadowSeconds * 1000.0 / frames;
    state.counters["scene_ms"] = sceneSeconds * 1000.0 / frames;
    state.counters["hud_ms"] = hudSeconds * 1000.0 / frames;
    state.counters["triangles"] = static_cast<double>(triangles);
    // The size is asked of the view, as the argument is only a limit; 0 stands for shadows off.
    state.counters["map"] = view.AreShadowsOn() ? view.GetShadowMapSize() : 0;
}

// Args: shadows (0/1), shadow map size, stereo (0/1).
void BM_SceneFrame(benchmark::State& state)
{
    RenderFrames(state, state.range(0) != 0, static_cast<int32_t>(state.range(1)), state.range(2) != 0);
}

// Shadowed frames with the C library's heap padding given in bytes (0: the
// library's default); one padding per process (HeapPad.h).
void BM_SceneFrameHeapPad(benchmark::State& state)
{
    // When Apply returns false, no frame is rendered, since a run under another padding would
    // carry a wrong label.
    if (HeapPad::Apply(state, state.range(0)))
        RenderFrames(state, true, 1024, false);
}

}  // namespace

// The values in each Args follow the order of the names, which is also the order BM_SceneFrame
// reads them in.
BENCHMARK(BM_SceneFrame)
    ->ArgNames({"shadows", "map", "stereo"})
    ->Args({1, 4096, 0})
    ->Args({1, 1024, 0})
    ->Args({0, 1024, 0})
    ->Args({1, 4096, 1})
    ->Args({0, 1024, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// 8 << 20 is 8,388,608 bytes. The scene settings equal the {1, 1024, 0} row above, so the two can
// be compared.
BENCHMARK(BM_SceneFrameHeapPad)
    ->ArgName("pad")
    ->Arg(0)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
