// The 3D window's cloth tools over render shapes drawn by GL: the region's
// visibility filter, the hover marker, the cloth drawn for picking and
// picking for a drop.
#include <GL/glew.h>
#include <GL/glu.h>

#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ScopedPatternEditor.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Shape.h"
#include "WindowTools/AvatarWindowEditClothWindowAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

constexpr int kClothToolsWidth = 400;
constexpr int kClothToolsHeight = 300;

// A single-sample colour and depth target of the view's size.
class ClothToolsTarget {
public:
    ClothToolsTarget()
    {
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kClothToolsWidth, kClothToolsHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kClothToolsWidth, kClothToolsHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        glViewport(0, 0, kClothToolsWidth, kClothToolsHeight);
    }
    ~ClothToolsTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, m_renderbuffers);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    ClothToolsTarget(const ClothToolsTarget&) = delete;
    ClothToolsTarget& operator=(const ClothToolsTarget&) = delete;

    bool IsComplete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {0, 0};
};

// A registered cloth of grid pieces with render shapes, seen from +z by a
// camera 1000 mm away, in interaction mode 13 with the left button as the
// plain select drag.
class ClothToolsGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        Tandrel::Test::GLTestFixture::SetUp();
        if (!HasContext())
            return;
        m_target = std::make_unique<ClothToolsTarget>();
        ASSERT_TRUE(m_target->IsComplete());
        Library& library = Library::Instance();
        m_savedButtons = library.GetCurrentMouseButtons();
        m_savedSettings = *library.GetViewControlSettings();
        m_savedToolKind = library.GetToolKind3D();
        library.SetToolKind3D(13);
        ViewControlSettings& s = *library.GetViewControlSettings();
        s.SetRotationKey1(0);
        s.SetRotationKey2(0);
        s.SetRotationMouse(1);
        s.SetZoomKey1(0);
        s.SetZoomKey2(0);
        s.SetZoomMouse(3);
        s.SetPanningKey1(2);
        s.SetPanningKey2(0);
        s.SetPanningMouse(2);
        s.SetPanningSubMouse(2);
        s.SetPopupMenuKey1(2);
        s.SetPopupMenuMouse(2);
        library.UnselectAll();
        m_camera.SetViewportRect(0, 0, kClothToolsWidth, kClothToolsHeight);
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
    }

    void TearDown() override
    {
        if (!HasContext())
            return;
        m_tool.reset();
        Library& library = Library::Instance();
        library.UnselectAll();
        int sync = -1;
        int saved = -1;
        m_editor.Get().RemoveNonAvatarRecords(sync, saved);
        DropGarment();
        library.SetCurrentMouseButtons(m_savedButtons);
        *library.GetViewControlSettings() = m_savedSettings;
        library.SetToolKind3D(m_savedToolKind);
        m_target.reset();
    }

    // The cloth, its render shapes and its pieces go; a new garment starts.
    void DropGarment()
    {
        for (const auto& pattern : m_garment->Patterns())
            m_editor.Get().RemoveChild(pattern.get());
        if (m_cloth != nullptr) {
            delete m_cloth->GetRenderTransformer();
            m_cloth->SetRenderTransformer(nullptr);
        }
        m_tool.reset();
        m_garment = std::make_unique<Tandrel::Test::ClothSceneGarment>();
        m_cloth = nullptr;
        Library::Instance().GetRenderShapes().DeleteUnreferenced();
        Library::Instance().GetShapes().DeleteUnreferenced();
    }

    // An n x n grid of the given cell side centred on the z axis at depth z.
    Pattern& AddPanel(int n, float cell, float z)
    {
        const float half = 0.5f * static_cast<float>(n) * cell;
        Pattern& pattern = m_garment->AddGrid(n, n, cell, vec3(-half, -half, z));
        pattern.SetFabric(&m_fabric);
        // The document finds selected pieces (and their vertices) among the
        // editor's children.
        m_editor.Get().AddChild(&pattern);
        return pattern;
    }

    // Registers the cloth, builds its render shapes and makes the tool.
    void Build()
    {
        m_cloth = &m_garment->Register();
        m_cloth->RebuildRenderTransformer(true);
        m_tool = std::make_unique<AvatarWindowEditClothWindowAction>(&m_camera, nullptr, 0, 0);
    }

    // Pixels per millimetre in the plane z = 0.
    float PixelsPerMillimetre() const
    {
        return m_camera.WorldToWindow(vec3(1.0f, 0.0f, 0.0f)).x - m_camera.WorldToWindow(vec3()).x;
    }

    Camera m_camera;
    Tandrel::Test::ScopedPatternEditor m_editor;
    Fabric m_fabric;
    std::unique_ptr<Tandrel::Test::ClothSceneGarment> m_garment = std::make_unique<Tandrel::Test::ClothSceneGarment>();
    ClothController* m_cloth = nullptr;
    std::unique_ptr<ClothToolsTarget> m_target;
    std::unique_ptr<AvatarWindowEditClothWindowAction> m_tool;
    int32_t m_savedButtons = 0;
    int32_t m_savedToolKind = 0;
    ViewControlSettings m_savedSettings;
};

TEST_F(ClothToolsGLTest, ABoxOverTheFrontTakesNoHiddenBackVertex)
{
    // The back piece lies 40 mm behind the front one and well inside its
    // outline: vertices next to a silhouette count as seen.
    AddPanel(4, 25.0f, 20.0f);
    AddPanel(4, 15.0f, -20.0f);
    Build();
    Library::Instance().SetCurrentMouseButtons(1);
    int32_t cursor = 0;
    const vec2 from(10.0f, 10.0f);
    const vec2 to(390.0f, 290.0f);
    AvatarWindowAction::DispatchMousePress(*m_tool, from, from, false, false, false, cursor);
    AvatarWindowAction::DispatchMouseMove(*m_tool, to, false, false, cursor);
    AvatarWindowAction::DispatchMouseRelease(*m_tool, to, to, cursor);

    size_t front = 0;
    size_t back = 0;
    for (int32_t v = 0; v < 25; ++v) {
        front += m_cloth->IsVertexSelected({0, v}) ? 1u : 0u;
        back += m_cloth->IsVertexSelected({1, v}) ? 1u : 0u;
    }
    EXPECT_EQ(front, 25u);
    EXPECT_EQ(back, 0u);
}

TEST_F(ClothToolsGLTest, HoverMarkerNeedsSixPixelsToTheCornerAndTwentyOfMeanEdge)
{
    struct Row {
        float cellPixels;
        float reach;
        bool shown;
    };
    const Row rows[] = {{30.0f, 5.0f, true}, {30.0f, 7.0f, false}, {12.0f, 3.0f, false}};
    for (const Row& row : rows) {
        // Each row gets a garment of its own cell size.
        DropGarment();
        ASSERT_GT(PixelsPerMillimetre(), 0.0f);
        // Vertex (2, 2) of the grid lies at the origin, the view's centre.
        Pattern& panel = AddPanel(4, row.cellPixels / PixelsPerMillimetre(), 0.0f);
        Build();
        Library::Instance().SetCurrentMouseButtons(0);
        int32_t cursor = 0;
        // Into the cell up and right of the vertex.
        const float d = row.reach / std::sqrt(2.0f);
        AvatarWindowAction::DispatchMouseMove(*m_tool, vec2(200.0f + d, 150.0f - d), false, false, cursor);
        EXPECT_EQ(panel.IsHoverMarkerShown(), row.shown) << row.cellPixels << " " << row.reach;
        EXPECT_EQ(panel.GetPicked3DVertex(), 12) << row.cellPixels << " " << row.reach;
    }
}

TEST_F(ClothToolsGLTest, PickForDropSelectsThePatternUnderTheCursorAlone)
{
    Library& library = Library::Instance();
    library.SetToolKind3D(0);
    Pattern& left = AddPanel(2, 25.0f, 0.0f);
    Pattern& right = AddPanel(2, 25.0f, 0.0f);
    for (vec3& p : left.GetPositions3D())
        p.x -= 60.0f;
    for (vec3& p : right.GetPositions3D())
        p.x += 60.0f;
    Build();
    View3DBase view;
    Camera& camera = *view.GetCamera();
    camera.SetViewportRect(0, 0, kClothToolsWidth, kClothToolsHeight);
    camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
    camera.SetOrientation(vec3(0.0f, 1.0f, 0.0f), 0.0f);
    right.Select();
    const size_t before = m_editor.Get().GetUndoStack().size();

    const vec2 onLeft = camera.WorldToWindow(vec3(-60.0f, 0.0f, 0.0f));
    EXPECT_EQ(view.PickForDrop(onLeft.x, static_cast<float>(kClothToolsHeight) - onLeft.y), &left);
    EXPECT_TRUE(left.IsSelected());
    EXPECT_FALSE(right.IsSelected());
    EXPECT_EQ(m_editor.Get().GetUndoStack().size(), before + 1);
    // Over empty space nothing is picked and the selection stays.
    EXPECT_EQ(view.PickForDrop(200.0f, 20.0f), nullptr);
    EXPECT_TRUE(left.IsSelected());
    EXPECT_EQ(m_editor.Get().GetUndoStack().size(), before + 1);
}

// A 40 x 40 print in the middle of a 100 x 100 panel facing the camera: a
// drop over the print lands on the print, beside it on the panel. The print
// lies in the cloth's own plane, so only its place in front of the cloth
// can make it win.
TEST_F(ClothToolsGLTest, PickForDropOverAPrintReturnsThePrint)
{
    Library& library = Library::Instance();
    library.SetToolKind3D(0);
    Pattern& panel = AddPanel(4, 25.0f, 0.0f);
    // The print keeps its own fabric and is deleted here, before its panel.
    auto* print = new PrintTexture(&panel, 40.0f, 40.0f, vec2(50.0f, 50.0f));
    panel.AddChild(print);
    panel.GetPrintTextures().push_back(print);
    panel.MapOverlaysToMesh();
    ASSERT_GT(print->GetMeshVertexCount(), 0u);
    Build();
    ASSERT_NE(print->GetMatMesh(0), nullptr);
    View3DBase view;
    Camera& camera = *view.GetCamera();
    camera.SetViewportRect(0, 0, kClothToolsWidth, kClothToolsHeight);
    camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
    camera.SetOrientation(vec3(0.0f, 1.0f, 0.0f), 0.0f);
    const auto dropAt = [&](const vec3& point) {
        const vec2 window = camera.WorldToWindow(point);
        return view.PickForDrop(window.x, static_cast<float>(kClothToolsHeight) - window.y);
    };
    struct Case {
        vec3 point;
        Element* expected;
    };
    // The print's centre, a point near its corner, and the panel beside it.
    const Case cases[] = {{vec3(0.0f, 0.0f, 0.0f), print}, {vec3(-15.0f, 15.0f, 0.0f), print},
                          {vec3(-40.0f, -40.0f, 0.0f), &panel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        library.UnselectAll();
        EXPECT_EQ(dropAt(c.point), c.expected);
        EXPECT_TRUE(c.expected->IsSelected());
    }
    // The print is selected beside the panel, not instead of it.
    library.UnselectAll();
    panel.Select();
    EXPECT_EQ(dropAt(vec3()), print);
    EXPECT_TRUE(print->IsSelected());
    EXPECT_TRUE(panel.IsSelected());

    // Teardown: records, render shapes, then the print out of its panel.
    library.UnselectAll();
    int sync = -1;
    int saved = -1;
    m_editor.Get().RemoveNonAvatarRecords(sync, saved);
    delete m_cloth->GetRenderTransformer();
    m_cloth->SetRenderTransformer(nullptr);
    library.GetRenderShapes().DeleteUnreferenced();
    library.GetShapes().DeleteUnreferenced();
    panel.GetPrintTextures().clear();
    panel.RemoveChild(print);
    delete print;
}

// The cloth drawn for picking in GL's selection mode, as the picks do: a
// small pick window over each of two panels hits that panel alone, named by
// its place in the piece list (its meshes must not rename it).
TEST_F(ClothToolsGLTest, PatternsDrawnForPickingAreHitUnderThePickWindow)
{
    Pattern& left = AddPanel(2, 25.0f, 0.0f);
    Pattern& right = AddPanel(2, 25.0f, 0.0f);
    for (vec3& p : left.GetPositions3D())
        p.x -= 60.0f;
    for (vec3& p : right.GetPositions3D())
        p.x += 60.0f;
    Build();
    const auto namesUnder = [&](const vec3& point) {
        const vec2 window = m_camera.WorldToWindow(point);
        std::vector<GLuint> buffer(512, 0u);
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        GLint viewport[4] = {0, 0, kClothToolsWidth, kClothToolsHeight};
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPickMatrix(window.x, window.y, 5.0, 5.0, viewport);
        m_camera.ApplyProjection(false, false, false);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        m_camera.ApplyViewMatrix(false, false, false);
        m_cloth->DrawPatternsForPicking(true);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        const GLint hits = glRenderMode(GL_RENDER);
        std::vector<GLuint> found;
        size_t at = 0;
        for (GLint h = 0; h < hits && at + 3 <= buffer.size(); ++h) {
            const GLuint names = buffer[at];
            if (names > 0 && at + 3 + names <= buffer.size())
                found.push_back(buffer[at + 2 + names]);
            at += 3 + names;
        }
        return found;
    };
    ASSERT_EQ(m_cloth->FindPatternIndex(&left), 0);
    ASSERT_EQ(m_cloth->FindPatternIndex(&right), 1);
    EXPECT_EQ(namesUnder(vec3(-60.0f, 0.0f, 0.0f)), std::vector<GLuint>{0u});
    EXPECT_EQ(namesUnder(vec3(60.0f, 0.0f, 0.0f)), std::vector<GLuint>{1u});
    EXPECT_TRUE(namesUnder(vec3(0.0f, 0.0f, 0.0f)).empty()) << "the gap between the panels";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace Tandrel
