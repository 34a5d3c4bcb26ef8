// The sketch drawn over the 3D view.
#include <GL/glew.h>
#include "PatternEditor/Editor/SketchEditor.h"

#include "Common/CurrentGLContext.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/GL/TranslucentBlend.h"
#include "Math/mat3.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/SketchEditorPointer.h"

#include <algorithm>
#include <vector>

namespace Tandrel {

namespace {

// How strokes are drawn over the view, and with which marks: points and
// selection in the edit tools and paste, the plain strokes otherwise.
constexpr int32_t kSketchDrawMode = 7;
constexpr int32_t kEditDrawFlags = 12;
constexpr int32_t kPlainDrawFlags = 0;
// The edit flags, 12, are the bits 8 and 4; pasted strokes keep only bit 4.
constexpr int32_t kClipboardDrawFlags = 4;
// The sketch camera's orthographic half height, as a new sketch has it.
constexpr float kOverlayHalfHeight = 1500.0f;

// Each two points make a separate line, and an odd last point is ignored: 5 points give 2 lines.
// Writing the test as i + 1 < size also keeps an empty list from wrapping below zero.
void DrawStippledPairs(const std::vector<vec2>& points)
{
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glBegin(GL_LINES);
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        glVertex2f(points[i].x, points[i].y);
        glVertex2f(points[i + 1].x, points[i + 1].y);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

// Where a point would go on the hovered stroke's picked line: an orange dot
// with a smaller one inside.
void DrawInsertionMarker(const Shape2D& stroke)
{
    // The picked position is in the stroke's own coordinates, while the overlay is drawn in world
    // coordinates.
    mat3 world;
    stroke.GetWorldMatrix(world);
    const vec2 at = world.TransformPoint2D(stroke.GetPickedPosition());
    glPointSize(8.0f);
    glColor3f(202.0f / 255.0f, 69.0f / 255.0f, 3.0f / 255.0f);
    glBegin(GL_POINTS);
    glVertex2f(at.x, at.y);
    glEnd();
    glPointSize(5.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    glVertex2f(at.x, at.y);
    glEnd();
}

// Lets DrawOverlay hold back the insertion marker while one of the line's control points is
// highlighted. Null entries are skipped.
bool HasHighlightedControlPoint(const Line& line)
{
    for (const Point* control : line.m_ControlPointList) {
        if (control != nullptr && control->m_Highlighted)
            return true;
    }
    return false;
}

void DrawNoteOutline(const Comment& note)
{
    glColor3f(0.647f, 0.647f, 0.647f);
    glBegin(GL_LINE_LOOP);
    for (const vec2& corner : note.GetCorners())
        glVertex2f(corner.x, corner.y);
    glEnd();
}

}  // namespace

// Draws from bottom to top: strokes, note outlines, the marks of the current mode, the pasted
// shapes, the polyline being drawn and the previews. The camera is set up first, since the notes
// are placed by it.
void SketchEditor::DrawOverlay(int viewportWidth, int viewportHeight)
{
    if (!HasCurrentGLContext())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);
    // With depth testing off, the sketch covers the 3D view whatever depths that has left, and
    // later strokes cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    BlendTranslucent();
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);

    // The sketch's world is the view's screen plane at the view's size now.
    m_Camera.SetViewportRect(0, 0, viewportWidth, viewportHeight);
    // The height shown is fixed at 2 * 1500 = 3000 units, so resizing the view scales the sketch
    // with its height. In a view 1000 pixels high, one pixel is 3 units.
    m_Camera.SetOrthoHeight(kOverlayHalfHeight);
    m_Camera.ApplyProjection(false, false, true);
    glMatrixMode(GL_MODELVIEW);
    // Clears the 3D view's own modelview, so that only the sketch camera's view matrix applies.
    glLoadIdentity();
    m_Camera.ApplyViewMatrix(false, false, false);
    glPushMatrix();

    UpdateLeaders();
    const bool editing = m_mode == kSketchEditMode || m_mode == kPasteMode;
    m_shapes->DrawAll(kSketchDrawMode, editing ? kEditDrawFlags : kPlainDrawFlags);
    if (editing)
        DrawRubberBand();

    // Notes read from a file get their widgets when first shown.
    if (std::any_of(m_Comments.begin(), m_Comments.end(), [](const Comment* note) { return note->GetView() == nullptr; })) {
        // One call serves however many notes lack a widget. Without a main frame they stay as they
        // are, and the test runs again on the next draw.
        if (MainFrameBase* frame = GetMainFrame())
            frame->OnCommentAdded();
    }
    for (Comment* note : m_Comments) {
        // Placing and laying out again on every draw keeps the notes in step with the view size
        // set above. The outline comes last so that it uses the corners after both.
        note->Place(m_Camera);
        note->Relayout(m_Camera);
        DrawNoteOutline(*note);
    }

    // Once a shape is picked, its guide lines are shown. Before that, the hovered stroke shows
    // where a point would be inserted, unless a control point on that line is highlighted.
    if (m_mode == kCurvePointMode) {
        glLineWidth(1.0f);
        if (m_PickedShape != nullptr && !m_GuideLines.empty()) {
            glColor3f(149.0f / 255.0f, 97.0f / 255.0f, 177.0f / 255.0f);
            DrawStippledPairs(m_GuideLines);
        } else if (m_PickedShape == nullptr && m_HoveredShape != nullptr &&
                   m_HoveredShape->GetPickedLine() != nullptr &&
                   !HasHighlightedControlPoint(*m_HoveredShape->GetPickedLine())) {
            DrawInsertionMarker(*m_HoveredShape);
        }
    }

    if (m_mode == kPasteMode && !m_Clipboard->empty()) {
        glPushMatrix();
        // GL applies these to a point in reverse order: centre to the origin, flip x, then move to
        // the centre plus the offset. With the centre at x = 100 and an offset of 20, a point at
        // 130 goes to 30, to -30 and ends at 90.
        if (m_MirrorPaste) {
            const vec2 centre = SketchEditorPointer::ClipboardCentre(*this);
            glTranslatef(centre.x + m_PasteOffset.x, centre.y + m_PasteOffset.y, 0.0f);
            glScalef(-1.0f, 1.0f, 1.0f);
            glTranslatef(-centre.x, -centre.y, 0.0f);
        } else {
            glTranslatef(m_PasteOffset.x, m_PasteOffset.y, 0.0f);
        }
        m_Clipboard->DrawAll(kSketchDrawMode, kClipboardDrawFlags);
        glPopMatrix();
    }

    if (m_mode == kPolylinePenMode || m_mode == kFreePenMode)
        DrawPolylineInProgress();

    // The previews get the edit flags in every mode, even when the strokes themselves are drawn
    // plain.
    m_PreviewShapes.DrawAll(kSketchDrawMode, kEditDrawFlags);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel
