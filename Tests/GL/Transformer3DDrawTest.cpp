/*
 * Tests Transformer3D drawing in OpenGL feedback mode, where primitives come back as tokens in a
 * buffer instead of pixels. Capture runs one draw call and decodes that buffer. Probes attached to
 * the nodes write numbered pass-through tokens, so the order of the markers is the order of
 * drawing. Scene builds a small tree with one numbered probe per node, and the tests compare
 * marker lists, matrices and polygon colours. The fixture sets the projection, viewport and shared
 * quadric before each test and withdraws the quadric afterwards.
 */
#include "Support/GLTestFixture.h"

#include "Core/ModelTestSupport.h"

#include "Common/DrawingHelpers.h"
#include "Ingredient/Controller.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/GL/glShader.h"

#include <GL/glu.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Tandrel;

namespace {

// What one feedback-mode run saw: pass-through markers in drawing order and
// the colours of the polygons drawn.
struct Feedback {
    std::vector<int> markers;
    std::vector<std::vector<float>> polygonColours;
    int points = 0;
};

Feedback Capture(const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(1 << 18);
    // The buffer has to be registered before feedback mode is entered, and it must stay alive and
    // unresized until the mode is left.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number on
    // overflow. In that case the loop below does not run and the result stays empty.
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";

    // GL_3D_COLOR vertex: x, y, z, then RGBA.
    constexpr int kVertex = 7;
    Feedback out;
    for (GLint i = 0; i < count;) {
        const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i++)]);
        switch (token) {
        case GL_PASS_THROUGH_TOKEN:
            out.markers.push_back(static_cast<int>(buffer[static_cast<size_t>(i++)]));
            break;
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            ++out.points;
            i += kVertex;
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            i += 2 * kVertex;
            break;
        case GL_POLYGON_TOKEN: {
            const int n = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            // After the vertex count, i stands on the first vertex, so its RGBA begins three
            // floats later. Only this vertex's colour is kept for the polygon. A triangle takes 1
            // + 1 + 3 * 7 = 23 floats in all.
            const auto* colour = &buffer[static_cast<size_t>(i + 3)];
            out.polygonColours.emplace_back(colour, colour + 4);
            i += n * kVertex;
            break;
        }
        default:
            // The length of an unknown token is unknown too, so the next one cannot be found and
            // decoding ends with what was read so far.
            ADD_FAILURE() << "unexpected feedback token " << token;
            return out;
        }
    }
    return out;
}

// Marks each drawing pass in the feedback stream and remembers the matrix it
// was drawn under.
class Probe : public SceneObject {
public:
    explicit Probe(int marker) : m_marker(marker) {}

    // The offset tells which method was called: the pass number here, 1000 for geometry and 2000
    // for simulation. Probe 400 thus shows 402 in pass 2, 1400 in the geometry pass and 2400 in
    // the simulation pass.
    void Draw(uint32_t pass, glShader*) override { Emit(static_cast<int>(pass)); }
    void DrawGeometry(uint32_t) override { Emit(1000); }
    void DrawSimulation(int, const mat4&, int) override { Emit(2000); }

    mat4 lastModelView;

private:
    void Emit(int offset)
    {
        glGetFloatv(GL_MODELVIEW_MATRIX, lastModelView.m);
        // A pass-through token may not be issued between glBegin and glEnd, so it goes out before
        // the point.
        glPassThrough(static_cast<GLfloat>(m_marker + offset));
        glBegin(GL_POINTS);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glEnd();
    }

    int m_marker;
};

// Writes its bare marker with no offset, which tells a controller's simulation call apart from a
// Probe's.
class SimulationProbe : public Controller {
public:
    explicit SimulationProbe(int marker) : m_marker(marker) {}
    void DrawSimulation(int, const mat4&, int) override { glPassThrough(static_cast<GLfloat>(m_marker)); }

private:
    int m_marker;
};

// A render shape whose first mesh may be a print overlay.
class ProbeShape : public MatShape {
public:
    ProbeShape(int marker, bool overlay) : m_marker(marker), m_overlay(overlay) {}
    MatMesh* GetMatMesh(uint32_t index) override
    {
        // Only index 0 has a mesh; its type is what marks the whole shape as a print overlay or a
        // plain one.
        if (index != 0)
            return nullptr;
        return m_overlay ? static_cast<MatMesh*>(&m_overlayMesh) : &m_plainMesh;
    }
    void DrawGeometry(uint32_t) override { glPassThrough(static_cast<GLfloat>(m_marker)); }

private:
    int m_marker;
    bool m_overlay;
    MatMesh m_plainMesh;
    PrintOverlayMatMesh m_overlayMesh;
};

class Transformer3DDraw : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // The base class may skip the test, and then none of the GL calls below may run.
        if (IsSkipped())
            return;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A parallel projection keeps sizes proportional at every depth: 400 units across 64
        // pixels. The box is wide enough for the scene's offsets of up to 30, since clipped
        // primitives would leave no token.
        glOrtho(-200, 200, -200, 200, -200, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, 64, 64);
        glDisable(GL_LIGHTING);
        // Drops errors left from earlier, so that the checks at the end of a test see only its
        // own.
        while (glGetError() != GL_NO_ERROR) {
        }
        m_quadric = gluNewQuadric();
        SetSharedQuadric(m_quadric);
    }

    void TearDown() override
    {
        // The shared pointer is cleared before the quadric is deleted, so that no drawing code can
        // reach a dead one. TearDown also runs after a skipped SetUp, when m_quadric is still
        // null.
        SetSharedQuadric(nullptr);
        if (m_quadric != nullptr)
            gluDeleteQuadric(m_quadric);
        Transformer3D::SetRootJointIds(nullptr);
    }

    GLUquadric* m_quadric = nullptr;
};

// root (10, 0, 0) -> (child (0, 20, 0) -> grandChild, hidden (0, 0, 30) -> underHidden)
struct Scene {
    Transformer3D root, child, grandChild, hidden, underHidden;
    Probe rootProbe{100}, childProbe{200}, grandChildProbe{300}, hiddenProbe{400}, underHiddenProbe{500};

    Scene()
    {
        root.SetLocalMatrix(mat4::Translation(vec3(10, 0, 0)));
        child.SetLocalMatrix(mat4::Translation(vec3(0, 20, 0)));
        hidden.SetLocalMatrix(mat4::Translation(vec3(0, 0, 30)));
        root.AddChild(&child);
        child.AddChild(&grandChild);
        root.AddChild(&hidden);
        hidden.AddChild(&underHidden);
        // Needed once the tree is linked and the local matrices are set: the tests expect world
        // positions such as (10, 0, 0) + (0, 20, 0) = (10, 20, 0) for child.
        root.UpdateWorldMatrix();
        root.AttachObject(&rootProbe);
        child.AttachObject(&childProbe);
        grandChild.AttachObject(&grandChildProbe);
        hidden.AttachObject(&hiddenProbe);
        underHidden.AttachObject(&underHiddenProbe);
        // Only this node is switched off. underHidden keeps its own visible state, so its absence
        // from a drawing is due to its parent.
        hidden.SetVisible(false);
    }
    ~Scene()
    {
        // Members are destroyed in reverse order, which ends the probes before the nodes.
        // Detaching them first keeps a node from holding a pointer to a dead probe.
        root.DetachObject(&rootProbe);
        child.DetachObject(&childProbe);
        grandChild.DetachObject(&grandChildProbe);
        hidden.DetachObject(&hiddenProbe);
        underHidden.DetachObject(&underHiddenProbe);
    }
};

}  // namespace

TEST_F(Transformer3DDraw, SubtreeDrawsChildrenFirstEachUnderItsOwnWorldMatrix)
{
    Scene scene;
    const Feedback seen = Capture([&] { scene.root.Draw(0, nullptr); });
    // Children before the node's own contents; the hidden branch not at all.
    EXPECT_EQ(seen.markers, (std::vector<int>{300, 200, 100}));
    // grandChild has no local matrix of its own, so it is expected at the same place as child.
    EXPECT_EQ(scene.grandChildProbe.lastModelView, mat4::Translation(vec3(10, 20, 0)));
    EXPECT_EQ(scene.childProbe.lastModelView, mat4::Translation(vec3(10, 20, 0)));
    EXPECT_EQ(scene.rootProbe.lastModelView, mat4::Translation(vec3(10, 0, 0)));

    // Starts as zero, so that a failed read cannot pass for the identity. The draw must have put
    // the matrix back.
    mat4 modelView = mat4::Zero();
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    EXPECT_EQ(modelView, mat4::Identity());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Transformer3DDraw, InvisibleNodeHidesItsWholeSubtreeInEveryPass)
{
    Scene scene;
    SimulationProbe controller(600);
    scene.hidden.AttachController(&controller);

    EXPECT_TRUE(Capture([&] { scene.hidden.Draw(0, nullptr); }).markers.empty());
    EXPECT_TRUE(Capture([&] { scene.hidden.DrawGeometry(0); }).markers.empty());
    EXPECT_TRUE(Capture([&] { scene.hidden.DrawSimulation(0, mat4(), 0); }).markers.empty());

    scene.hidden.SetVisible(true);
    // The child's probe comes first (500 + 2000), then the node's own (400 + 2000), and the
    // controller last. Having markers now also shows that the empty lists above came from
    // visibility alone.
    EXPECT_EQ(Capture([&] { scene.hidden.DrawSimulation(0, mat4(), 0); }).markers,
              (std::vector<int>{2500, 2400, 600}));
    EXPECT_EQ(Capture([&] { scene.hidden.DrawGeometry(0); }).markers, (std::vector<int>{1500, 1400}));
    // The controller is declared after the scene and so is destroyed before it; it must be
    // detached while both exist.
    scene.hidden.DetachController(&controller);
}

TEST_F(Transformer3DDraw, GeometryPassSkipsPrintOverlays)
{
    Transformer3D node;
    ProbeShape overlay(700, true);
    ProbeShape plain(800, false);
    // The overlay is attached ahead of the plain shape, so the result also shows that skipping one
    // object does not end the walk over the rest.
    node.AttachObject(&overlay);
    node.AttachObject(&plain);
    EXPECT_EQ(Capture([&] { node.DrawGeometry(0); }).markers, std::vector<int>{800});
    node.DetachObject(&overlay);
    node.DetachObject(&plain);
}

TEST_F(Transformer3DDraw, DisplayListReplacesTheSubtreeInPassesZeroAndTwo)
{
    Scene scene;
    // Compiling calls the probes once and records their pass-through tokens in the list.
    ASSERT_TRUE(scene.root.CompileDisplayList());
    const uint32_t first = scene.root.GetDisplayList();
    EXPECT_NE(first, 0u);

    // The probes are no longer asked: a pass that does not replay the list
    // shows nothing, and the replay shows what was recorded (pass 0).
    scene.rootProbe.lastModelView = mat4::Zero();
    EXPECT_TRUE(Capture([&] { scene.root.Draw(1, nullptr); }).markers.empty());
    // Direct calls would give 302, 202 and 102 here, and 1300, 1200 and 1100 in the geometry pass.
    // The plain numbers can only come from the recorded pass 0.
    EXPECT_EQ(Capture([&] { scene.root.Draw(2, nullptr); }).markers, (std::vector<int>{300, 200, 100}));
    EXPECT_EQ(Capture([&] { scene.root.DrawGeometry(0); }).markers, (std::vector<int>{300, 200, 100}));
    EXPECT_EQ(scene.rootProbe.lastModelView, mat4::Zero());

    glShader noProgram;
    EXPECT_EQ(Capture([&] { scene.root.Draw(0, &noProgram); }).markers, (std::vector<int>{300, 200, 100}));

    ASSERT_TRUE(scene.root.CompileDisplayList());
    // Compiling again must both store a new list name and free the old list.
    EXPECT_NE(scene.root.GetDisplayList(), first);
    EXPECT_FALSE(glIsList(first));
    glDeleteLists(scene.root.GetDisplayList(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Transformer3DDraw, ADisplayListThatCannotBeMadeFailsTheAssertionAtItsFixedPlace)
{
    ::Tandrel::Test::AssertionRecorder recorder;
    Transformer3D node;
    // Between begin and end the driver hands out no list.
    glBegin(GL_POINTS);
    const bool compiled = node.CompileDisplayList();
    glEnd();
    // Errors raised inside the begin/end pair are drained only after glEnd, because glGetError is
    // itself not allowed within the pair.
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_FALSE(compiled);
    EXPECT_EQ(node.GetDisplayList(), 0u);
    // One entry in each list means the assertion fired once; its reported file and line are
    // compared exactly.
    EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/Ingredient/Transformer3D.cpp")});
    EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{96});
}

TEST_F(Transformer3DDraw, MarkersShowJointsAndRootJointsInTheirColours)
{
    struct Case {
        int32_t type;
        bool accessory;
        bool selected;
        bool rootJoint;
        std::vector<float> colour;  // empty: no sphere
    };
    // A plain joint gets a green sphere and an accessory joint none, while a listed root joint
    // gets one even when its type is not joint. Selection wins over the other colours, as the last
    // row shows: accessory, selected and root joint together give yellow.
    const std::vector<Case> cases{
        {kElementTypeJoint, false, false, false, {0.3f, 0.9f, 0.3f, 1.0f}},
        {kElementTypeJoint, false, true, false, {1.0f, 1.0f, 0.0f, 1.0f}},
        {kElementTypeJoint, true, false, false, {}},
        {kElementTypeTransformer, false, false, false, {}},
        {kElementTypeTransformer, false, false, true, {0.46666667f, 0.050980393f, 0.72156864f, 1.0f}},
        {kElementTypeJoint, true, true, true, {1.0f, 1.0f, 0.0f, 1.0f}},
    };
    // Both states are switched on so that the checks after the loop can tell whether the marker
    // restores them. The expected colours are the unlit ones, although lighting is on when the
    // draw begins.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    for (const Case& c : cases) {
        Transformer3D node;
        node.SetType(c.type);
        node.SetAccessory(c.accessory);
        node.SetShowMarker(true);
        if (c.selected)
            node.Select();
        // The list always holds one foreign id, so a node must be found by its own id and not just
        // because the list has entries.
        std::vector<uint32_t> rootIds{Element::TakeNextId()};
        if (c.rootJoint)
            rootIds.push_back(node.GetId());
        // The class keeps a pointer to this local vector, so it is reset to null before the vector
        // goes out of scope.
        Transformer3D::SetRootJointIds(&rootIds);

        const Feedback seen = Capture([&] { node.Draw(0, nullptr); });
        Transformer3D::SetRootJointIds(nullptr);
        if (c.colour.empty()) {
            EXPECT_TRUE(seen.polygonColours.empty()) << c.type << c.accessory;
            continue;
        }
        ASSERT_FALSE(seen.polygonColours.empty()) << c.type << c.rootJoint;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(seen.polygonColours.front()[static_cast<size_t>(i)], c.colour[static_cast<size_t>(i)], 1e-3f);
    }
    // The marker leaves the enable and colour state as it found it.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[0], 0.1f, 1e-3f);
    EXPECT_NEAR(colour[3], 0.4f, 1e-3f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Transformer3DDraw, RootJointMarkerIsTheLargerSphere)
{
    auto extent = [](bool rootJoint) {
        Transformer3D node;
        node.SetType(kElementTypeJoint);
        node.SetShowMarker(true);
        std::vector<uint32_t> ids;
        if (rootJoint)
            ids.push_back(node.GetId());
        Transformer3D::SetRootJointIds(&ids);
        // Window x of every vertex: the sphere's width on screen.
        std::vector<GLfloat> buffer(1 << 16);
        // GL_3D gives three floats per vertex and no colour, unlike the layout that Capture
        // decodes, hence the separate loop here.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        node.Draw(0, nullptr);
        const GLint count = glRenderMode(GL_RENDER);
        Transformer3D::SetRootJointIds(nullptr);
        // With nothing drawn these start values give a negative width, which the check before the
        // division catches.
        float minX = 1e9f, maxX = -1e9f;
        for (GLint i = 0; i < count;) {
            if (static_cast<GLenum>(buffer[static_cast<size_t>(i)]) != GL_POLYGON_TOKEN) {
                ADD_FAILURE() << "unexpected token";
                break;
            }
            const int n = static_cast<int>(buffer[static_cast<size_t>(i + 1)]);
            for (int v = 0; v < n; ++v) {
                // The token is at i, the vertex count at i + 1 and the first x at i + 2. A
                // four-sided polygon thus takes 2 + 4 * 3 = 14 floats.
                const float x = buffer[static_cast<size_t>(i + 2 + v * 3)];
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
            i += 2 + n * 3;
        }
        return maxX - minX;
    };
    // Radius 15 against 10, drawn with the same tessellation.
    const float joint = extent(false);
    ASSERT_GT(joint, 0.0f);
    // Diameters of 20 and 30 units span about 3.2 and 4.8 pixels here. Feedback coordinates are
    // not rounded to whole pixels, so the ratio stays exact enough for this tolerance.
    EXPECT_NEAR(extent(true) / joint, 1.5f, 1e-3f);
}
