// The selection frame of a shape in the 2D window, drawn with OpenGL or
// painted with a QPainter, and the shapes' passes that draw it.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementType.h"
#include "PatternEditor/Editor/BoundingRectangle.h"
#include "PatternEditor/Drawing/DrawingColours.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace Tandrel {

void BoundingRectangle::Draw(const Camera* camera, const vec3& colour, float pointSize) const
{
    // The frame is spanned by handles 0 and 4 alone, taken as opposite corners, so a change in the
    // order GetHandlePositions fills the array would break it.
    const std::array<vec2, kHandleCount> handles = GetHandlePositions(camera);
    const vec2 low = handles[0];
    const vec2 high = handles[4];
    const auto frame = [&] {
        glBegin(GL_LINE_STRIP);
        EmitVertex(low);
        EmitVertex(vec2(high.x, low.y));
        EmitVertex(high);
        EmitVertex(vec2(low.x, high.y));
        EmitVertex(low);
        glEnd();
    };
    const vec3& grey = DrawingColours::kMarkerGrey;
    const auto handle = [&](int first, int last) {
        // Points are laid down twice, the larger coloured ones first, so that the grey ones on top
        // leave a rim. With pointSize 1 that is 6 pixels under 4, a rim of one pixel.
        for (const auto& [size, c] : {std::pair{pointSize + 5.0f, colour}, std::pair{4.0f, grey}}) {
            glPointSize(size);
            glColor3f(c.x, c.y, c.z);
            glBegin(GL_POINTS);
            for (int i = first; i <= last; ++i)
                EmitVertex(handles[static_cast<size_t>(i)]);
            glEnd();
        }
    };

    glPushAttrib(GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_POINT_SMOOTH);
    glColor3f(0.8f, 0.8f, 0.8f);
    // A solid light frame goes under the dashed one, so the gaps between the dashes show light
    // grey instead of the background.
    frame();
    glColor3f(colour.x, colour.y, colour.z);
    glEnable(GL_LINE_STIPPLE);
    // Each pattern bit covers 4 pixels and 0xAAAA alternates them, giving 4 pixels off, then 4 on.
    glLineStipple(4, 0xAAAA);
    frame();
    handle(0, 7);
    // Smoothing is off for handles 0 to 7, which makes them square, and on from here so that the
    // rotation handle comes out round.
    glEnable(GL_POINT_SMOOTH);
    // The handle pass ended in grey, so the stem needs its colour set again. Stippling is still
    // enabled, so the stem is dashed too.
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_LINES);
    EmitVertex(handles[5]);
    EmitVertex(handles[kRotationHandle]);
    glEnd();
    handle(kRotationHandle, kRotationHandle);
    glPopAttrib();
}

void BoundingRectangle::Paint(QPainter& painter, const Camera* camera, const vec3& colour) const
{
    const std::array<vec2, kHandleCount> handles = GetHandlePositions(camera);
    const vec2 low = handles[0];
    const vec2 high = handles[4];
    painter.save();
    QPen pen = painter.pen();
    pen.setStyle(Qt::DashLine);
    pen.setWidth(1);
    pen.setColor(QColor(static_cast<int>(colour.x * 255.0f), static_cast<int>(colour.y * 255.0f),
                        static_cast<int>(colour.z * 255.0f), 255));
    painter.setPen(pen);
    painter.drawRect(QRectF(low.x, low.y, high.x - low.x, high.y - low.y));
    painter.drawLine(QPointF(handles[5].x, handles[5].y), QPointF(handles[kRotationHandle].x, handles[kRotationHandle].y));
    QPointF points[kHandleCount];
    for (int i = 0; i < kHandleCount; ++i)
        points[i] = QPointF(handles[static_cast<size_t>(i)].x, handles[static_cast<size_t>(i)].y);
    // The painter keeps its own copy of the pen, so each change takes effect only with the next
    // setPen. White dots of 4 on coloured ones of 6 leave a rim.
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(6);
    painter.setPen(pen);
    painter.drawPoints(points, kHandleCount);
    pen.setWidth(4);
    pen.setColor(Qt::white);
    painter.setPen(pen);
    painter.drawPoints(points, kHandleCount);
    painter.restore();
}

void Shape2D::DrawSelectionRectangle(Camera* camera)
{
    const auto* parent = dynamic_cast<const Shape2D*>(GetParent());
    // A fully selected parent pattern suppresses this frame, and the return skips the base class
    // pass as well.
    if (parent != nullptr && parent->GetType() == kElementTypePattern && parent->IsEntirelySelected(true))
        return;
    if (IsSelected())
        m_BoundingRectangle.Draw(camera, vec3(0.0f, 0.0f, 0.0f), 1.0f);
    Transformer2D::DrawSelectionRectangle(camera);
}

void Shape2D::PaintSelectionRectangle(QPainter* painter, Camera* camera)
{
    // A marked shape is painted even when unselected, and its blue wins over the black of a
    // selection. A null painter skips only this frame; the base class pass still runs.
    if (painter != nullptr && (IsSelected() || m_Marked))
        m_BoundingRectangle.Paint(*painter, camera, m_Marked ? DrawingColours::kHighlightBlue : vec3(0.0f, 0.0f, 0.0f));
    Transformer2D::PaintSelectionRectangle(painter, camera);
}

}  // namespace Tandrel
