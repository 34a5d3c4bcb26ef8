// Lines and points in the 2D pattern window, gathered into line batches in
// the caller's frame, and the QPainter pass of points.
#include "PatternEditor/Drawing/DisplayState2D.h"
#include "PatternEditor/Drawing/DrawingColours.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Drawing/LineBatch2D.h"
#include "PatternEditor/Model/Point.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace Tandrel {
namespace {

// A point of size + ring in the outer colour with a point of size in the
// inner colour on it.
void AddOutlinedPoint(LineBatch2D& batch, const vec2& at, const vec3& inner, const vec3& outer, float size, float ring)
{
    // The batch keeps drawing order, so the wider point must go in first. A size of 5 with a ring
    // of 4 puts 9 under 5, a rim of two pixels.
    batch.AddPoint(at, outer, size + ring);
    batch.AddPoint(at, inner, size);
}

void AddPointDot(LineBatch2D& batch, const Point& point, const vec3& colour)
{
    batch.AddPoint(point.m_Position, colour, 6.0f);
}

}  // namespace

void Point::Draw(const DisplayStatePointLine& style) const
{
    // Nothing is drawn until the local batch goes out of scope, when its destructor flushes it.
    // AddTo leaves that moment to the owner of the batch.
    LineBatch2D batch;
    AddTo(batch, style);
}

void Point::AddTo(LineBatch2D& batch, const DisplayStatePointLine& style) const
{
    const auto state = DisplayStatePointLine::StateOf(m_Selected, m_Highlighted);
    batch.AddPoint(m_Position, style.m_Colors[state], style.m_Sizes[state]);
}

void Point::Paint(QPainter& painter, const vec3& colour) const
{
    QPen pen;
    // A cosmetic pen keeps its width in device pixels whatever the painter's scale, and the round
    // cap turns the point into a disc.
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidth(6);
    // The colour parameter is used as 0 to 255 without scaling, so the blue, stored as 0 to 1, is
    // brought to that range first.
    const vec3 blue = DrawingColours::kHighlightBlue * 255.0f;
    const vec3 c = m_Highlighted ? blue : colour;
    pen.setColor(QColor(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z), 255));
    painter.setPen(pen);
    const QPointF at(m_Position.x, m_Position.y);
    painter.drawPoint(at);
    // Only a point that is selected and not highlighted stays a solid dot; the others get a white
    // centre.
    if (!m_Selected || m_Highlighted) {
        pen.setWidth(4);
        pen.setColor(Qt::white);
        painter.setPen(pen);
        painter.drawPoint(at);
    }
}

void Line::Draw2D(const DisplayStatePointLine& style) const
{
    LineBatch2D batch;
    AddTo2D(batch, style);
}

void Line::AddTo2D(LineBatch2D& batch, const DisplayStatePointLine& style) const
{
    // A selected handle lends its line the selected look only while the
    // line is not under the cursor: hovered, the line's own selection counts.
    const bool selected = m_Selected || (!m_Highlighted && HasSelectedControlPoint());
    const auto state = DisplayStatePointLine::StateOf(selected, m_Highlighted);
    const vec3& colour = style.m_Colors[state];
    const float width = style.m_Sizes[state];

    // Bit 0x8 shows the control points. Bit 0x10, tested further down, has an effect only together
    // with it.
    const bool handles = (style.m_Mode & 0x8) != 0;
    const bool hasSamples = !m_Samples.empty();
    // A curve without samples falls through to the straight segment between its end points, and
    // draws no line if either is missing.
    if (m_CurveType != kCurveStraight && hasSamples) {
        // The strip's vertices must follow before any other item, since AddStripVertex ignores a
        // vertex once the last run is not a strip.
        batch.BeginStrip(colour, width);
        for (const Point& sample : m_Samples)
            batch.AddStripVertex(sample.m_Position);
        const vec3& handle = DrawingColours::kControlPoint;
        // A quadratic curve shows just its first control point, and being highlighted takes
        // precedence over the control point mode. With neither, the centre is lightened by 0.4 per
        // channel: green goes from about 0.27 to 0.67, while red passes 1 and is clamped by GL.
        if (handles && m_CurveType == kCurveQuadratic && !m_ControlPointList.empty()) {
            const vec2 at = m_ControlPointList.front()->m_Position;
            if (m_ControlPointHighlighted)
                AddOutlinedPoint(batch, at, handle, DrawingColours::kHighlightBlue, 5.0f, 4.0f);
            else if (m_ControlPointMode)
                AddOutlinedPoint(batch, at, handle, handle, 5.0f, 2.0f);
            else
                AddOutlinedPoint(batch, at, handle + vec3(0.4f, 0.4f, 0.4f), handle, 5.0f, 2.0f);
        } else if (handles && m_CurveType != kCurveQuadratic) {
            for (const Point* control : m_ControlPointList)
                AddPointDot(batch, *control, handle);
        }
    } else if (m_pStartPoint != nullptr && m_pEndPoint != nullptr) {
        batch.AddSegment(m_pStartPoint->m_Position, m_pEndPoint->m_Position, colour, width);
    }

    // Added last so that the yellow dots cover the handles drawn above. This also runs for a curve
    // without samples.
    if (m_CurveType != kCurveStraight && handles && (style.m_Mode & 0x10) != 0) {
        for (const Point* control : m_ControlPointList) {
            if (control->m_Selected || control->m_Highlighted)
                AddPointDot(batch, *control, DrawingColours::kSelectionYellow);
        }
    }
}

}  // namespace Tandrel
