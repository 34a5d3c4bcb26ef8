// What a gizmo drag leaves on the undo stack when it is let go.
#include <GL/glew.h>

#include "Core/ScopedPatternEditor.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/UndoScene/UnReRotateAvatar.h"
#include "Support/GLTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// A selected scene object at the origin, picked by the move-object tool with
// its gizmo shown over the view's centre (200, 150), and the left button as
// the plain select drag.
class GizmoReleaseGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        Tandrel::Test::GLTestFixture::SetUp();
        if (!HasContext())
            return;
        Library& library = Library::Instance();
        m_savedButtons = library.GetCurrentMouseButtons();
        m_savedSettings = *library.GetViewControlSettings();
        m_savedToolKind = library.GetToolKind3D();
        m_savedApplicationMode = library.GetApplicationMode();
        // The gizmo shows outside the animation mode.
        library.SetApplicationMode(1);
        library.SetToolKind3D(0);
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
        library.SetCurrentMouseButtons(1);
        library.UnselectAll();

        m_camera.SetViewportRect(0, 0, 400, 300);
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
        m_object.Select();
        m_tool = std::make_unique<AvatarWindowGizmoAction>(&m_camera, nullptr, Gizmo::kWorld);
        m_tool->SetPickedElementId(m_object.GetId());
        m_tool->SetPickedPoint(vec3());
        m_tool->ShowHandle(true);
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
        library.SetCurrentMouseButtons(m_savedButtons);
        *library.GetViewControlSettings() = m_savedSettings;
        library.SetToolKind3D(m_savedToolKind);
        library.SetApplicationMode(m_savedApplicationMode);
    }

    // A press, moves and a release, in view positions (y down).
    void Drag(const vec2& from, const std::vector<vec2>& moves, const vec2& to)
    {
        int32_t cursor = 0;
        AvatarWindowAction::DispatchMousePress(*m_tool, from, from, false, false, false, cursor);
        for (const vec2& p : moves)
            AvatarWindowAction::DispatchMouseMove(*m_tool, p, false, false, cursor);
        AvatarWindowAction::DispatchMouseRelease(*m_tool, to, to, cursor);
    }

    size_t UndoCount() { return m_editor.Get().GetUndoStack().size(); }

    Camera m_camera;
    Tandrel::Test::ScopedPatternEditor m_editor;
    Transformer3D m_object;
    std::unique_ptr<AvatarWindowGizmoAction> m_tool;
    int32_t m_savedButtons = 0;
    int32_t m_savedToolKind = 0;
    int32_t m_savedApplicationMode = 0;
    ViewControlSettings m_savedSettings;
};

// The z ring, seen face on, 45 degrees up and right of the centre: clear of
// the axes, the planes and the two rings seen edge on.
const vec2 kGizmoReleaseRingPoint(200.0f + 56.57f, 150.0f - 56.57f);

TEST_F(GizmoReleaseGLTest, ARingDragLetGoWhereItStartedRecordsNothing)
{
    const size_t before = UndoCount();
    Drag(kGizmoReleaseRingPoint, {vec2(200.0f, 60.0f), kGizmoReleaseRingPoint}, kGizmoReleaseRingPoint);
    EXPECT_EQ(UndoCount(), before);
    // The drag did reach the gizmo: the same turn let go elsewhere records it.
    Drag(kGizmoReleaseRingPoint, {vec2(200.0f, 60.0f)}, vec2(200.0f, 60.0f));
    ASSERT_EQ(UndoCount(), before + 1);
    EXPECT_NE(dynamic_cast<UnReRotateAvatar*>(m_editor.Get().GetUndoStack().back()), nullptr);
    EXPECT_FALSE(m_tool->GetGizmo().HasActiveHandle());
}

TEST_F(GizmoReleaseGLTest, AScaleDragRecordsNothingOfItsOwn)
{
    m_tool->GetGizmo().SetMode(Gizmo::kScale);
    const size_t before = UndoCount();
    // On the x arm, short of its cone.
    Drag(vec2(250.0f, 150.0f), {vec2(270.0f, 150.0f)}, vec2(270.0f, 150.0f));
    EXPECT_EQ(UndoCount(), before);
    EXPECT_NE(m_object.GetLocalMatrix(), mat4());
}

}  // namespace
}  // namespace Tandrel
