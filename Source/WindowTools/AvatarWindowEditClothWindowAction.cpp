/*
 * Selects or pins cloth vertices by a box or lasso drawn over the 3D view. A press starts the
 * region, moves extend it, and the release projects the cloth's vertices, keeps those inside the
 * region, drops the hidden ones and applies the rest according to m_pinMode and the modifiers.
 * Hidden vertices are found by drawing cloth and avatar into a depth buffer and comparing each
 * vertex with the depth at its pixel. Region points are kept in window coordinates with y up,
 * while the mouse handlers receive y down.
 */
#include "Common/CursorKind.h"
#include "WindowTools/AvatarWindowEditClothWindowAction.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Ingredient/SelectionStatesEqual.h"
#include "PatternEditor/Undo/UnReSelection.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tandrel {

namespace {

// The two colours handed to DrawStippled for the region's outline, light and dark; the pinning
// table below has the same layout.
constexpr float kSelectionColours[2][3] = {{0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f}};
constexpr float kPinningColours[2][3] = {{0.8f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}};
// Cursor kinds by row (selection hover, pinning hover, selection box,
// selection lasso, pinning box, pinning lasso) and modifiers (Shift and
// Control, Shift, Control, none).
constexpr int32_t kCursorRows[6] = {kCursorSelectPoint3D, kCursorPinPoint3D, kCursorSelectBox3D,
                                    kCursorSelectLasso3D, kCursorPinBox3D,   kCursorPinLasso3D};
// Added to a row's base kind, so the cursor kinds must be numbered to allow the sum: a pinning
// lasso with Control alone is row 5, column 2, or kCursorPinLasso3D + kCursorMinus.
constexpr int32_t kCursorColumns[4] = {kCursorPlus, kCursorPlusMinus, kCursorMinus, kCursorPlain};

// Depth bits of the framebuffer being drawn into: a framebuffer object's
// depth attachment, or the window's depth buffer.
int DepthBits()
{
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    GLint bits = 0;
    if (bound != 0)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    else
        glGetIntegerv(GL_DEPTH_BITS, &bits);
    // Empties the GL error queue, so that a query refused above does not show up in a later check.
    // In that case bits is still 0 and the result falls back to 24.
    while (glGetError() != GL_NO_ERROR) {
    }
    return bits > 0 ? bits : 24;
}

// A single-sample target of the viewport's size for the depth pass while
// the view's own buffer is multisampled (its depth cannot be read back).
class DepthTarget {
public:
    DepthTarget(int width, int height)
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_previousDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_previousRead);
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        // When the current buffer has a single sample, or framebuffer objects are not to be had,
        // m_framebuffer stays 0: the depth pass then draws into the buffer already bound, and the
        // destructor has nothing to undo.
        if (samples <= 0 || glGenFramebuffers == nullptr)
            return;
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers);
        // GL_FRAMEBUFFER binds both the draw and the read side, so the depth pass and the later
        // glReadPixels use the same target.
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
    }
    DepthTarget(const DepthTarget&) = delete;
    DepthTarget& operator=(const DepthTarget&) = delete;
    ~DepthTarget()
    {
        if (m_framebuffer == 0)
            return;
        // The earlier draw and read buffers may differ, so each is bound again by itself before
        // the temporary objects are deleted.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_previousDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_previousRead));
        glDeleteRenderbuffers(2, m_renderbuffers);
        glDeleteFramebuffers(1, &m_framebuffer);
    }

private:
    GLint m_previousDraw = 0;
    GLint m_previousRead = 0;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {0, 0};
};

}  // namespace

AvatarWindowEditClothWindowAction::AvatarWindowEditClothWindowAction(Camera* camera, Transformer3D* sceneRoot,
                                                                     int32_t pinMode, int32_t gizmoMode)
    : AvatarWindowEditClothAction(camera, sceneRoot, pinMode, gizmoMode)
{
}

void AvatarWindowEditClothWindowAction::ClearSelectionRegion()
{
    m_region.Clear();
    m_hoverVertex = false;
    m_regionDrag = false;
}

bool AvatarWindowEditClothWindowAction::UpdateCursor(int32_t& cursor)
{
    int row = 0;
    // Over a vertex the region's kind does not matter. Elsewhere rows 2 and 3 are the selection
    // box and lasso, and rows 4 and 5 the same for pinning.
    if (m_hoverVertex)
        row = m_pinMode == 0 ? 0 : 1;
    else
        row = 2 + (m_pinMode == 0 ? 0 : 2) + (m_region.GetKind() == SelectingTool3D::kLasso ? 1 : 0);
    const int column = m_shift && m_control ? 0 : (m_shift ? 1 : (m_control ? 2 : 3));
    const int32_t kind = kCursorRows[row] + kCursorColumns[column];
    const bool changed = kind != cursor;
    cursor = kind;
    // Kept for the key handlers, which have no cursor of their own to compare with.
    m_cursor = kind;
    return changed;
}

void AvatarWindowEditClothWindowAction::Draw()
{
    AvatarWindowEditClothAction::Draw();
    // The matrix stacks are touched only past this point, so the early return needs no pops.
    if (m_camera == nullptr || m_region.IsEmpty())
        return;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const auto x = static_cast<double>(m_camera->GetViewportX());
    const auto y = static_cast<double>(m_camera->GetViewportY());
    // One unit is one pixel, with y growing upwards as in the stored region points, so these need
    // no further conversion.
    glOrtho(x, x + m_camera->GetViewportWidth(), y, y + m_camera->GetViewportHeight(), -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const auto& colours = m_pinMode == 0 ? kSelectionColours : kPinningColours;
    m_region.DrawStippled(colours[0], colours[1]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

bool AvatarWindowEditClothWindowAction::OnMousePress(const vec2& p, const vec2& screenPos, bool doubleClick,
                                                     bool shift, bool control, int32_t& cursor)
{
    const bool result = AvatarWindowEditClothAction::OnMousePress(p, screenPos, doubleClick, shift, control, cursor);
    // A press on a hovered vertex starts no region, as that vertex is handled alone through the
    // pick. Without the plain select binding, the cloth or a camera there is nothing to start
    // either.
    if (m_handled || Library::Instance().GetClothController() == nullptr || m_camera == nullptr ||
        !IsPlainSelectDrag() || m_hoverVertex)
        return result;
    m_regionDrag = true;
    // Turns y over: in a viewport 600 high, a press at p.y = 100 is stored as 500.
    const vec2 window(p.x, static_cast<float>(m_camera->GetViewportHeight()) - p.y);
    m_region.Clear();
    m_region.AddPoint(window);
    m_region.SetCurrentPoint(window);
    m_handled = true;
    return true;
}

bool AvatarWindowEditClothWindowAction::OnMouseMove(const vec2& p, bool shift, bool control, int32_t& cursor)
{
    const bool result = AvatarWindowEditClothAction::OnMouseMove(p, shift, control, cursor);
    if (m_handled || Library::Instance().GetClothController() == nullptr || m_camera == nullptr)
        return result;
    // No region is being drawn, so the move only brings the cursor up to date with the modifiers.
    if (!IsPlainSelectDrag()) {
        UpdateCursor(cursor);
        return result;
    }
    if (m_hoverVertex)
        return result;
    // The drag did not start a region, so it is marked as handled and adds no points.
    if (m_region.IsEmpty()) {
        m_handled = true;
        return result;
    }
    const vec2 window(p.x, static_cast<float>(m_camera->GetViewportHeight()) - p.y);
    // A lasso gains a corner only when the mouse is more than kLassoStep from the last one, which
    // keeps the outline short. The current point below follows each move, and for a box it is the
    // only thing that changes.
    if (m_region.GetKind() == SelectingTool3D::kLasso && Distance(window, m_region.LastPoint()) > SelectingTool3D::kLassoStep)
        m_region.AddPoint(window);
    m_region.SetCurrentPoint(window);
    m_handled = true;
    return true;
}

bool AvatarWindowEditClothWindowAction::OnMouseRelease(const vec2& p, const vec2& screenPos, int32_t& cursor)
{
    const bool result = AvatarWindowEditClothAction::OnMouseRelease(p, screenPos, cursor);
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    if (cloth == nullptr)
        return result;
    // The base handlers have already used this release, for instance as the end of a camera drag,
    // so only the cursor is refreshed before the region goes.
    if (m_handled) {
        UpdateCursor(cursor);
    } else if (IsPlainSelectDrag() && !m_hoverVertex && m_camera != nullptr) {
        std::vector<ElementSelectionState> before;
        // Taken before ApplyRegion changes the selection; together with the states gathered
        // afterwards it makes the undo entry. Pinning records no entry here.
        if (m_pinMode == 0)
            library.CollectSelectionStates(before);
        if (!m_region.IsEmpty()) {
            if (MainFrameBase* frame = library.GetMainFrame()) {
                // FilterVisible draws and reads pixels, so the view's GL context must be current
                // first.
                if (View3DBase* view = frame->GetScene3D())
                    view->MakeViewContextCurrent();
            }
            std::vector<std::vector<vec2>> positions;
            cloth->ProjectVertices(positions, *m_camera);
            VertexRefSet vertices;
            m_region.CollectInside(positions, vertices);
            // Has to run while m_region still holds its points, since the read rectangle comes
            // from the region's bounds.
            FilterVisible(vertices);
            ApplyRegion(vertices);
        }
        if (m_pinMode == 0) {
            std::vector<ElementSelectionState> after;
            library.CollectSelectionStates(after);
            // A region that changed nothing leaves no empty step in the undo list.
            if (!SelectionStatesEqual(before, after)) {
                if (PatternEditor* editor = library.FindPatternEditor())
                    editor->PushUndo(new UnReSelection(editor, std::move(before), std::move(after)));
            }
        }
        UpdatePickedPoint(nullptr);
        PickFirstSelected();
        UpdateCursor(cursor);
        m_handled = true;
    }
    // Reached on both paths above, so a region does not outlive the drag, even if the camera took
    // the release.
    m_region.Clear();
    return true;
}

void AvatarWindowEditClothWindowAction::ApplyRegion(VertexRefSet& vertices)
{
    ClothController* cloth = Library::Instance().GetClothController();
    if (m_pinMode != 0) {
        // Shift alone toggles and Control alone removes. Both keys together, or neither, create
        // pins. The filters narrow the caller's set in place before the change is made.
        if (m_shift && !m_control) {
            cloth->TogglePins(vertices);
        } else if (m_control && !m_shift) {
            cloth->FilterVerticesByPinned(true, vertices);
            cloth->RemovePins(vertices);
        } else {
            cloth->FilterVerticesByPinned(false, vertices);
            cloth->CreatePins(vertices, false);
        }
        return;
    }
    for (const auto& r : vertices) {
        const Pattern* pattern = cloth->GetPatterns()[static_cast<size_t>(r.first)];
        const std::vector<uint8_t>& pinned = pattern->GetPinnedVertices();
        // A pinned vertex belongs to its pin, not to the vertex selection.
        if (static_cast<size_t>(r.second) < pinned.size() && pinned[static_cast<size_t>(r.second)] != 0)
            continue;
        // Shift with Control only adds and Control alone only removes. With Shift alone or no
        // modifier each vertex flips, so a selected vertex inside the region becomes unselected.
        if (m_shift && m_control)
            cloth->SelectVertex(r);
        else if (m_control)
            cloth->UnselectVertex(r);
        else if (cloth->IsVertexSelected(r))
            cloth->UnselectVertex(r);
        else
            cloth->SelectVertex(r);
    }
}

void AvatarWindowEditClothWindowAction::RenderDepth() const
{
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    // Sets GL state without restoring it: the caller must have saved the attributes and set
    // viewport and matrices. Whatever the bound buffer held is cleared.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // With back faces culled, a surface turned away from the camera writes no depth and so hides
    // no vertex.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (cloth != nullptr)
        DrawGeometryOf(cloth->GetRenderTransformer());
    const Transformer3D* avatarNode = library.GetAvatar().GetRoot();
    if (avatarNode != nullptr && avatarNode->IsVisible()) {
        if (MatShape* skin = library.GetAvatar().FindSkinMatShape())
            skin->DrawGeometry(0);
    }
    // The cloth's edges as lines too, so that vertices on silhouettes and
    // seams still find their own depth.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1.0f);
    if (cloth != nullptr)
        DrawGeometryOf(cloth->GetRenderTransformer());
}

void AvatarWindowEditClothWindowAction::FilterVisible(VertexRefSet& vertices) const
{
    const ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr || m_camera == nullptr || vertices.empty())
        return;
    const int vx = m_camera->GetViewportX();
    const int vy = m_camera->GetViewportY();
    const int vw = m_camera->GetViewportWidth();
    const int vh = m_camera->GetViewportHeight();
    // Covers the many switches that RenderDepth changes; the matrix stacks are not part of it and
    // are pushed one by one below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Sized to the viewport's far corner, not just its width and height, so that window
    // coordinates with an offset fit: a viewport at x = 200, 800 wide, needs 1000 columns. It
    // lives to the end of the function, since the pixels are read from it.
    const DepthTarget target(vx + vw, vy + vh);
    glViewport(vx, vy, vw, vh);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    m_camera->ApplyProjection(false, false, true);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    m_camera->ApplyViewMatrix(false, false, false);
    RenderDepth();

    // The read rectangle around the region, never outside the viewport.
    vec2 lo;
    vec2 hi;
    m_region.GetBounds(lo, hi);
    // The margin leaves room for the neighbour test below: lo.x = 100.4 and hi.x = 150.7 give x0 =
    // 99 and x1 = 153, so a width of 55. The viewport must be at least one pixel each way, or the
    // bounds given to std::clamp would cross.
    const int x0 = std::clamp(static_cast<int>(std::floor(lo.x)) - 1, vx, vx + vw - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(lo.y)) - 1, vy, vy + vh - 1);
    const int x1 = std::clamp(static_cast<int>(hi.x) + 3, vx, vx + vw - 1);
    const int y1 = std::clamp(static_cast<int>(hi.y) + 3, vy, vy + vh - 1);
    const int width = x1 - x0 + 1;
    const int height = y1 - y0 + 1;
    // Starts at 1, the far end, so if the read delivers nothing, vertices nearer than that count
    // as hidden.
    std::vector<float> depths(static_cast<size_t>(width) * static_cast<size_t>(height), 1.0f);
    // Rows must follow each other without padding, as depthAt assumes. With an alignment of 8, a
    // row of 55 floats, 220 bytes, would take 224 and shift each later row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    // Ten steps of the depth buffer: with 24 bits that is 10 / 16777216, about 0.0000006. Asked
    // for while the target is bound, so the bits are those of the buffer that was read.
    const double tolerance = 10.0 / std::pow(2.0, DepthBits());

    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    // Read back from GL before the stacks are popped, so that gluProject sends each vertex through
    // the very matrices the depth pass used.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Valid only for pixels inside the read rectangle. With x0 = 99, y0 = 40 and a width of 55,
    // pixel (101, 42) is entry 2 * 55 + 2 = 112.
    const auto depthAt = [&](int x, int y) {
        return static_cast<double>(depths[static_cast<size_t>(y - y0) * static_cast<size_t>(width) +
                                          static_cast<size_t>(x - x0)]);
    };
    std::erase_if(vertices, [&](const SelectingTool3D::VertexRef& r) {
        vec3 p;
        if (!cloth->GetClothVertexPosition(r, p))
            return true;
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        if (gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
            return true;
        const int x = static_cast<int>(wx);
        const int y = static_cast<int>(wy);
        // The lower edges are tested on wx and wy themselves, because the cast cuts towards zero
        // and would turn -0.4 into pixel 0. The tests against the read rectangle keep depthAt
        // within the vector.
        if (wx < vx || wy < vy || x >= vx + vw || y >= vy + vh || x < x0 || y < y0 || x > x1 || y > y1)
            return true;
        if (std::fabs(depthAt(x, y) - wz) < tolerance)
            return false;
        // Only the neighbours that lie inside the read rectangle count.
        double lowest = 1.0;
        // The two start crossed over, and the vertex's own pixel, which lies inside the rectangle,
        // sets both at once.
        double highest = 0.0;
        for (int j = std::max(y - 1, y0); j <= std::min(y + 1, y1); ++j) {
            for (int i = std::max(x - 1, x0); i <= std::min(x + 1, x1); ++i) {
                lowest = std::min(lowest, depthAt(i, j));
                highest = std::max(highest, depthAt(i, j));
            }
        }
        // On a slope or an edge the pixel's depth can differ from the vertex's, so lying within
        // the span of the neighbours is enough: with depths from 0.40 to 0.60 a vertex at 0.50
        // stays and one at 0.70 goes.
        return !(wz > lowest - tolerance && wz < highest + tolerance);
    });

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

bool AvatarWindowEditClothWindowAction::OnKeyPress(QKeyEvent& event)
{
    const bool redraw = AvatarWindowEditClothAction::OnKeyPress(event);
    int32_t cursor = m_cursor;
    // UpdateCursor stands first, since a true redraw on the left would skip the call and leave
    // m_cursor out of date. The local cursor is only a copy of m_cursor to compare with.
    return UpdateCursor(cursor) || redraw;
}

bool AvatarWindowEditClothWindowAction::OnKeyRelease(QKeyEvent& event)
{
    const bool redraw = AvatarWindowEditClothAction::OnKeyRelease(event);
    int32_t cursor = m_cursor;
    return UpdateCursor(cursor) || redraw;
}

}  // namespace Tandrel
