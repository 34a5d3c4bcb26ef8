// Dragging the texture handle on the draped cloth: scale points, the body
// and the one undo record a drag leaves.
#include <GL/glew.h>

#include "Cloth/ClothController.h"
#include "Core/ScopedPatternEditor.h"
#include "WindowTools/AvatarWindowEditTextureAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"
#include "Support/GLTestFixture.h"
#include "Support/TexturedFabric.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

constexpr int32_t kTextureDragWidth = 400;
constexpr int32_t kTextureDragHeight = 300;

// Two patterns sharing a textured fabric (the first selected and picked), a
// third on a plain one, the library's camera looking down -z at the origin
// and the left button as the plain select drag.
class TextureHandleDragGLTest : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        Tandrel::Test::GLTestFixture::SetUp();
        if (!HasContext())
            return;
        InstallUndoRecordBuilders();
        Library& library = Library::Instance();
        m_savedButtons = library.GetCurrentMouseButtons();
        m_savedSettings = *library.GetViewControlSettings();
        m_savedMode = library.GetToolKind3D();
        library.SetToolKind3D(6);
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

        m_camera.SetViewportRect(0, 0, kTextureDragWidth, kTextureDragHeight);
        m_camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
        m_cameraNode.AddChild(&m_camera);
        library.GetSceneRoot().AddChild(&m_cameraNode);
        m_cloth = new ClothController;
        library.AddController(m_cloth);

        m_textured.SetTextureSize(0, vec2(100.0f, 50.0f));
        for (size_t i = 0; i < m_patterns.size(); ++i) {
            m_patterns[i] =
                std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)});
            m_patterns[i]->SetFabric(i < 2 ? static_cast<Fabric*>(&m_textured) : &m_plain);
            m_patterns[i]->SetTextureOffset(vec2(static_cast<float>(i), 2.0f));
            // Shapes sharing a fabric are found among the editor's children.
            m_editor.Get().AddChild(m_patterns[i].get());
            m_editor.Get().GetPatterns().push_back(m_patterns[i].get());
        }
        m_patterns[0]->Select();
        m_tool = std::make_unique<AvatarWindowEditTextureAction>(&m_camera, nullptr);
        m_tool->SetPickedElementId(m_patterns[0]->GetId());
    }

    void TearDown() override
    {
        if (!HasContext())
            return;
        m_tool.reset();
        Library& library = Library::Instance();
        library.UnselectAll();
        library.RemoveController(m_cloth);
        library.GetSceneRoot().RemoveChild(&m_cameraNode);
        m_cameraNode.RemoveChild(&m_camera);
        // The records give their fabric counts back while the fabrics live.
        int sync = -1;
        int saved = -1;
        m_editor.Get().RemoveNonAvatarRecords(sync, saved);
        m_editor.Get().GetPatterns().clear();
        for (const auto& pattern : m_patterns)
            m_editor.Get().RemoveChild(pattern.get());
        library.SetCurrentMouseButtons(m_savedButtons);
        *library.GetViewControlSettings() = m_savedSettings;
        library.SetToolKind3D(m_savedMode);
    }

    // The handle at the origin with the given texture axes.
    void PlaceHandle(const vec3& u, const vec3& v)
    {
        TextureEdit3D& handle = m_tool->GetHandle();
        handle.Place(vec3(), u, v, Dot(m_camera.GetViewDirection(), Cross(u, v)));
        handle.SetTarget(m_patterns[0].get());
    }

    // The first piece as a flat cloth of two triangles facing the camera,
    // 10 x 10, with the handle on its corner at the origin, far from its
    // middle (5, 5).
    Pattern& FlatClothUnderTheHandle()
    {
        Pattern& piece = *m_patterns[0];
        piece.m_Positions = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
        piece.m_Indices = {0, 1, 2, 0, 2, 3};
        piece.m_VertexCount = 4;
        piece.m_TriangleCount = 2;
        piece.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
        piece.SetTextureOffset(vec2(0.0f, 2.0f));
        piece.SetTextureAngle(0.0f);
        PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
        m_tool->GetHandle().SetTriangle(0);
        return piece;
    }

    // A press, optional moves and a release, in view positions (y down).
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
    Transformer3D m_cameraNode;
    ClothController* m_cloth = nullptr;
    // The editor outlives the fabrics, which outlive the patterns.
    Tandrel::Test::ScopedPatternEditor m_editor;
    Tandrel::Test::TexturedFabric m_textured;
    Fabric m_plain{QStringLiteral("Plain")};
    std::array<std::unique_ptr<Pattern>, 3> m_patterns;
    std::unique_ptr<AvatarWindowEditTextureAction> m_tool;
    int32_t m_savedButtons = 0;
    int32_t m_savedMode = 0;
    ViewControlSettings m_savedSettings;
};

TEST_F(TextureHandleDragGLTest, RightPointDraggedToTwiceTheRadiusDoublesTheWidthInOneRecord)
{
    PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    const size_t before = UndoCount();
    const float width = m_patterns[0]->GetTextureSize(0).x;
    const float height = m_patterns[0]->GetTextureSize(0).y;
    const float plainWidth = m_patterns[2]->GetTextureSize(0).x;
    const auto span = [](const Pattern& p) {
        return p.m_CornerTextureCoordinates[1].x - p.m_CornerTextureCoordinates[0].x;
    };
    m_patterns[1]->UpdateTextureCoordinates(0);
    const float otherSpan = span(*m_patterns[1]);
    // The handle's centre lies at the view's centre, its right point 90
    // pixels to the right of it.
    const vec2 rightPoint(200.0f + TextureEdit3D::kRadius, 150.0f);
    const vec2 end(200.0f + 2.0f * TextureEdit3D::kRadius, 150.0f);
    Drag(rightPoint, {vec2(rightPoint.x + 40.0f, 150.0f), end}, end);
    // The other piece wearing the fabric shows the texture twice as wide.
    EXPECT_NEAR(span(*m_patterns[1]), otherSpan / 2.0f, 1e-5f);

    EXPECT_EQ(m_tool->GetAuxIndex(), TextureEdit3D::kRightPoint);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(m_patterns[i]->GetTextureSize(0).x, 2.0f * width, 1e-3f) << i;
        EXPECT_NEAR(m_patterns[i]->GetTextureSize(0).y, height, 1e-3f) << i;
    }
    EXPECT_EQ(m_patterns[2]->GetTextureSize(0).x, plainWidth);
    ASSERT_EQ(UndoCount(), before + 1);
    auto* record = dynamic_cast<UnReTransformTexture*>(m_editor.Get().GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    record->Undo(&m_editor.Get());
    EXPECT_NEAR(m_patterns[1]->GetTextureSize(0).x, width, 1e-3f);
}

TEST_F(TextureHandleDragGLTest, AClickWithinAHundredthOfAPixelRecordsNothing)
{
    PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    const size_t before = UndoCount();
    const vec2 rightPoint(200.0f + TextureEdit3D::kRadius, 150.0f);
    Drag(rightPoint, {}, vec2(rightPoint.x + 0.005f, rightPoint.y));
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(m_patterns[0]->GetTextureSize(0).x, 100.0f);
}

TEST_F(TextureHandleDragGLTest, AMoveRayInTheTexturePlaneMovesNothing)
{
    // The texture plane holds the view direction: every ray through the
    // view's middle row runs inside it.
    PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f));
    std::vector<vec2> offsets;
    for (const auto& pattern : m_patterns)
        offsets.push_back(pattern->GetTextureOffset());
    int32_t cursor = 0;
    AvatarWindowAction::DispatchMousePress(*m_tool, vec2(200.0f, 150.0f), vec2(200.0f, 150.0f), false, false, false,
                                           cursor);
    ASSERT_FALSE(TextureEdit3D::IsScalePoint(m_tool->GetAuxIndex()));
    ASSERT_NE(m_tool->GetAuxIndex(), TextureEdit3D::kRing);
    AvatarWindowAction::DispatchMouseMove(*m_tool, vec2(250.0f, 150.0f), false, false, cursor);
    for (size_t i = 0; i < m_patterns.size(); ++i)
        EXPECT_EQ(m_patterns[i]->GetTextureOffset(), offsets[i]) << i;
    EXPECT_EQ(m_tool->GetHandle().GetCentre(), vec3());
}

// A point of the ring at the given angle (degrees, counter-clockwise on
// screen) in view positions (y down).
vec2 TextureHandleDragRingPoint(float degrees)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    return vec2(200.0f + TextureEdit3D::kRadius * std::cos(radians),
                150.0f - TextureEdit3D::kRadius * std::sin(radians));
}

TEST_F(TextureHandleDragGLTest, TheRingTurnsHandleAndTexturesByTheAngleTheMouseTurned)
{
    PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    const float handleBefore = m_tool->GetHandle().GetAngle();
    const float angles[2] = {m_patterns[0]->GetTextureAngle(), m_patterns[1]->GetTextureAngle()};
    m_patterns[1]->Select();
    // A quarter turn of the mouse, from 22.5 to 67.5 degrees, in steps.
    std::vector<vec2> moves;
    for (float a = 30.0f; a <= 67.5f; a += 7.5f)
        moves.push_back(TextureHandleDragRingPoint(a));
    Drag(TextureHandleDragRingPoint(22.5f), moves, TextureHandleDragRingPoint(67.5f));

    ASSERT_EQ(m_tool->GetAuxIndex(), TextureEdit3D::kRing);
    EXPECT_NEAR(m_tool->GetHandle().GetAngle() - handleBefore, 45.0f, 1.0f);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(m_patterns[i]->GetTextureAngle() - angles[i], 45.0f, 1.0f) << i;
    ASSERT_FALSE(m_editor.Get().GetUndoStack().empty());
    m_editor.Get().GetUndoStack().back()->Undo(&m_editor.Get());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(m_patterns[i]->GetTextureAngle(), angles[i]) << i;
}

// Undoing a drag puts the handle back on the texture as it stood before the
// drag, and redoing it where the drag left it: the next frame draws it so.
TEST_F(TextureHandleDragGLTest, UndoAndRedoOfATurnTurnTheHandleWithTheTexture)
{
    PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    const float before = m_tool->GetHandle().GetAngle();
    std::vector<vec2> moves;
    for (float a = 30.0f; a <= 67.5f; a += 7.5f)
        moves.push_back(TextureHandleDragRingPoint(a));
    Drag(TextureHandleDragRingPoint(22.5f), moves, TextureHandleDragRingPoint(67.5f));
    const float after = m_tool->GetHandle().GetAngle();
    ASSERT_NEAR(after - before, 45.0f, 1.0f);
    ASSERT_FALSE(m_editor.Get().GetUndoStack().empty());
    UnReFunction& record = *m_editor.Get().GetUndoStack().back();

    record.Undo(&m_editor.Get());
    m_tool->Draw();
    EXPECT_FLOAT_EQ(m_tool->GetHandle().GetAngle(), before) << "undo";
    // Redo runs the exchange again.
    record.Undo(&m_editor.Get());
    m_tool->Draw();
    EXPECT_FLOAT_EQ(m_tool->GetHandle().GetAngle(), after) << "redo";
}

// Wherever the texture's placement comes from (a drag of the handle, the
// pattern window's texture tools, their undo and redo), the next frame shows
// the handle on the point of the texture it was put on, turned with it.
TEST_F(TextureHandleDragGLTest, TheHandleFollowsThePlacementWhateverChangedIt)
{
    struct Case {
        const char* what;
        // Changes the first piece's placement and leaves one undo record.
        std::function<void(Pattern&)> change;
        vec3 centre;
        float turn;
        // The mouse turns the handle within a degree of the texture.
        float turnTolerance;
    };
    const auto recordedInTheWindow = [this](Pattern& piece, const std::function<void()>& edit) {
        const std::vector<vec2> offsets{piece.GetTextureOffset()};
        const std::vector<vec2> sizes{piece.GetTextureSize(0)};
        const std::vector<float> angles{piece.GetTextureAngle()};
        edit();
        m_editor.Get().PushUndo(new UnReTransformTexture(&m_editor.Get(), {&piece}, offsets, sizes, angles, {0u}));
    };
    const Case cases[] = {
        {"ring in 3D",
         [this](Pattern&) {
             const vec2 end = TextureHandleDragRingPoint(67.5f);
             Drag(TextureHandleDragRingPoint(22.5f), {TextureHandleDragRingPoint(45.0f), end}, end);
         },
         vec3(), 45.0f, 1.0f},
        {"moved in 2D",
         [&](Pattern& piece) { recordedInTheWindow(piece, [&piece] { piece.TranslateTexture(vec2(3.0f, 4.0f), 0); }); },
         vec3(3.0f, 4.0f, 0.0f), 0.0f, 1e-2f},
        {"turned in 2D",
         [&](Pattern& piece) {
             recordedInTheWindow(piece, [&piece] { piece.RotateTexture(90.0f, vec2(0.0f, 5.0f), 0); });
         },
         vec3(5.0f, 5.0f, 0.0f), 90.0f, 1e-2f},
        // Twice the size: the texture grows about its origin, offset (0, 2)
        // from the piece's frame at its middle (5, 5), and the handle's point
        // of it goes off the piece, onto the plane of its triangle.
        {"sized on the fabric page",
         [&](Pattern& piece) {
             recordedInTheWindow(piece, [&piece] { piece.SetTextureSize(0, vec2(200.0f, 100.0f)); });
         },
         vec3(-5.0f, -7.0f, 0.0f), 0.0f, 1e-2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click on the ring of the handle.
        Pattern& piece = FlatClothUnderTheHandle();
        Drag(TextureHandleDragRingPoint(22.5f), {}, TextureHandleDragRingPoint(22.5f));
        const TextureEdit3D& handle = m_tool->GetHandle();
        const float before = handle.GetAngle();
        const auto expectHandle = [&](const vec3& centre, float turn, float tolerance, const char* when) {
            m_tool->Draw();
            EXPECT_NEAR(Distance(handle.GetCentre(), centre), 0.0f, 1e-4f) << when;
            EXPECT_NEAR(handle.GetAngle() - before, turn, tolerance) << when;
        };
        const size_t records = UndoCount();
        c.change(piece);
        ASSERT_EQ(UndoCount(), records + 1);
        UnReFunction& record = *m_editor.Get().GetUndoStack().back();
        expectHandle(c.centre, c.turn, c.turnTolerance, "changed");
        const float turned = piece.GetTextureAngle();
        record.Undo(&m_editor.Get());
        expectHandle(vec3(), 0.0f, 1e-2f, "undo");
        // Redo runs the exchange again.
        record.Undo(&m_editor.Get());
        expectHandle(c.centre, turned, 1e-2f, "redo");
        record.Undo(&m_editor.Get());
    }
}

// The texture turns and scales about the point under the handle, not about
// the middle of the piece: there the texture stays where it was.
TEST_F(TextureHandleDragGLTest, TheTextureUnderTheHandleStaysWhileTurningOrScaling)
{
    struct Case {
        const char* what;
        vec2 from;
        vec2 to;
    };
    const Case cases[] = {
        {"ring", TextureHandleDragRingPoint(22.5f), TextureHandleDragRingPoint(67.5f)},
        {"right point", vec2(200.0f + TextureEdit3D::kRadius, 150.0f),
         vec2(200.0f + 2.0f * TextureEdit3D::kRadius, 150.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern& piece = FlatClothUnderTheHandle();
        const auto underHandle = [&piece] {
            mat3 m;
            EXPECT_TRUE(piece.FabricShape2D::GetTextureMatrix(m, 0));
            return m.TransformPoint2D(vec2(0.0f, 0.0f));
        };
        const vec2 before = underHandle();
        const float angle = piece.GetTextureAngle();
        const vec2 size = piece.GetTextureSize(0);
        Drag(c.from, {vec2((c.from.x + c.to.x) / 2.0f, (c.from.y + c.to.y) / 2.0f), c.to}, c.to);

        ASSERT_TRUE(piece.GetTextureAngle() != angle || piece.GetTextureSize(0).x != size.x) << "nothing changed";
        EXPECT_NEAR(underHandle().x, before.x, 1e-4f);
        EXPECT_NEAR(underHandle().y, before.y, 1e-4f);
        m_editor.Get().GetUndoStack().back()->Undo(&m_editor.Get());
    }
}

// The body moves the texture as far as the mouse moved, wherever on the
// body the drag began.
TEST_F(TextureHandleDragGLTest, TheBodyMovesTheTextureByTheMouseMoveWhereverItIsGrabbed)
{
    Pattern& piece = *m_patterns[0];
    const vec2 start = piece.GetTextureOffset();
    const auto moveBy20Pixels = [&](float grabbedAt) {
        PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
        const vec2 from(200.0f + grabbedAt, 150.0f);
        const vec2 to(from.x + 20.0f, 150.0f);
        // Let go where the press was: the fixture's piece has no render mesh
        // to take the placement before the drag from, so no record is made.
        Drag(from, {vec2(from.x + 10.0f, 150.0f), to}, from);
        const vec2 moved = piece.GetTextureOffset() - start;
        piece.SetTextureOffset(start);
        return moved;
    };
    const vec2 atCentre = moveBy20Pixels(0.0f);
    ASSERT_GT(std::fabs(atCentre.x), 1e-3f) << "the texture did not move";
    // Grabbed on the move line 60 pixels right of the centre.
    const vec2 offCentre = moveBy20Pixels(60.0f);
    EXPECT_NEAR(offCentre.x, atCentre.x, 1e-3f);
    EXPECT_NEAR(offCentre.y, atCentre.y, 1e-3f);
}

TEST_F(TextureHandleDragGLTest, HoverShowsTheRingAndScalePointCursors)
{
    PlaceHandle(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    Library::Instance().SetCurrentMouseButtons(0);
    const float ringAngle = 22.5f * 3.14159265f / 180.0f;
    struct Row {
        vec2 at;
        int32_t name;
        int32_t cursor;
    };
    const Row rows[] = {
        {vec2(200.0f + TextureEdit3D::kRadius, 150.0f), TextureEdit3D::kRightPoint, 8},
        {vec2(200.0f + TextureEdit3D::kRadius * std::cos(ringAngle), 150.0f - TextureEdit3D::kRadius * std::sin(ringAngle)),
         TextureEdit3D::kRing, 3},
    };
    for (const Row& row : rows) {
        int32_t cursor = 0;
        AvatarWindowAction::DispatchMouseMove(*m_tool, row.at, false, false, cursor);
        EXPECT_EQ(m_tool->GetAuxIndex(), row.name) << row.name;
        EXPECT_EQ(cursor, row.cursor) << row.name;
    }
}

}  // namespace
}  // namespace Tandrel
