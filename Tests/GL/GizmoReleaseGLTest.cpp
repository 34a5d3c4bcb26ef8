// What a gizmo drag moves, and what it leaves on the undo stack when it is
// let go.
#include <GL/glew.h>

#include "Core/ScopedPatternEditor.h"
#include "WindowTools/AvatarWindowGizmoAction.h"
#include "WindowTools/ElementMoves.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Controller.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/UndoScene/UnReRotateAvatar.h"
#include "PatternEditor/Editor/PatternEditor.h"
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

// A prop's mesh, picked as the 3D tools pick it: a drag acts on the mesh,
// which moves and turns the node that places it. A mesh that a skin drives
// stays where its controller puts it.
TEST_F(GizmoReleaseGLTest, APlainMeshMovesAndTurnsItsNodeAndASkinDrivenOneStays)
{
    Shape shape;
    const float corners[] = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, 4, corners)));
    IndexedMesh& list = shape.AddMesh(IndexedMesh::kTriangles);
    list.SetIndexCount(6);
    list.SetPositionIndexes(shape.GetPositionSource(), {0, 1, 2, 0, 2, 3});
    auto prop = std::make_unique<MatShape>(shape);
    m_object.AttachObject(prop.get());
    MatMesh* mesh = prop->GetMeshAt(0);
    ASSERT_NE(mesh, nullptr);
    Library::Instance().UnselectAll();
    mesh->Select();
    m_tool->SetPickedElementId(mesh->GetId());
    ASSERT_TRUE(mesh->IsTransformable());

    // What a gizmo drag does to the picked element.
    TranslatePicked(*mesh, vec3(30.0f, 0.0f, 0.0f), false);
    EXPECT_NEAR(m_object.GetWorldMatrix().GetTranslation().x, 30.0f, 1e-3f);
    EXPECT_NEAR(mesh->GetPosition().x, 30.0f, 1e-3f);
    RotatePicked(*mesh, vec3(0.0f, 0.0f, 1.0f), 0.5f, vec3(30.0f, 0.0f, 0.0f), false);
    EXPECT_NE(m_object.GetWorldMatrix().GetMatrix3(), mat4().GetMatrix3());
    EXPECT_NEAR(m_object.GetWorldMatrix().GetTranslation().x, 30.0f, 1e-3f);

    // Driven by a controller: no move reaches the node.
    Controller skin;
    shape.SetBoundController(&skin);
    EXPECT_FALSE(mesh->IsTransformable());
    const mat4 held = m_object.GetWorldMatrix();
    TranslatePicked(*mesh, vec3(50.0f, 0.0f, 0.0f), false);
    RotatePicked(*mesh, vec3(0.0f, 0.0f, 1.0f), 1.0f, vec3(), false);
    EXPECT_EQ(m_object.GetWorldMatrix(), held);
    shape.SetBoundController(nullptr);
    m_object.DetachObject(prop.get());
}

}  // namespace
}  // namespace Tandrel
