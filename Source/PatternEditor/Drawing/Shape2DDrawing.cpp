// Shapes in the 2D pattern window and on the sketch layer: the drawing
// modes, the sketch strokes, the QPainter passes and the length labels.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "Ingredient/ElementType.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/GL/TextBatch2D.h"
#include "PatternEditor/Drawing/DisplayState2D.h"
#include "PatternEditor/Drawing/DrawingColours.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Drawing/LineBatch2D.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <string>

namespace Tandrel {
namespace {

namespace Colours = DrawingColours;

// The result is not clamped: 0.9 lightened by 0.3 gives 1.2. PaintOutlinePolygon clamps before it
// builds its pen colour.
vec3 Lighter(const vec3& c, float by) { return c + vec3(by, by, by); }

// The 2D affine matrix as a column-major 4x4 for glMultMatrixf.
void MultiplyByAffine(const mat3& m)
{
    // The translation in m[6] and m[7] lands in elements 12 and 13, where GL expects it. A shift
    // by (10, 20) gives four[12] = 10 and four[13] = 20.
    const GLfloat four[16] = {m.m[0], m.m[1], 0, 0, m.m[3], m.m[4], 0, 0, 0, 0, 1, 0, m.m[6], m.m[7], 0, 1};
    glMultMatrixf(four);
}

// QTransform takes its two rows and then the shift, which is the same order in which mat3 stores
// its columns.
QTransform ToQTransform(const mat3& m) { return QTransform(m.m[0], m.m[1], m.m[3], m.m[4], m.m[6], m.m[7]); }

// The note a clipped arrow hides in: the active sketch's current note.
const Comment* CurrentComment()
{
    // With no active sketch the result is null, and DrawSketch then shows the clipped arrow.
    const SketchEditor* sketch = Library::Instance().GetActiveSketchEditor();
    return sketch != nullptr ? sketch->GetCurrentComment() : nullptr;
}

}  // namespace

// Sets up the GL state and the shape's matrix, then picks colours and widths by mode. The colour
// argument counts in mode 8, and in mode 0 when kDrawCallerColour is set; the other modes use the
// shape's own colours.
void Shape2D::Draw(int32_t mode, int32_t flags, const vec3& colour)
{
    if (!IsVisible())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The local matrix is multiplied onto the current modelview, so the drawing below works in the
    // shape's own coordinates. The label methods instead transform their points by the world
    // matrix.
    MultiplyByAffine(GetLocalMatrix());
    // Hidden points lose their flag before the switch, so this holds in every mode.
    if (m_PointsHidden)
        flags &= ~kDrawPoints;

    const bool callerColour = (flags & kDrawCallerColour) != 0;
    switch (mode) {
    case 0:
        // With a caller's colour the points turn uniform too, while the lines keep their marked
        // colours.
        DrawStyled(callerColour ? colour : m_Color, 1.0f, flags, false, false, callerColour);
        break;
    case 1:
        DrawStyled(Lighter(m_Color, 0.3f), 1.0f, flags, false, false, false);
        break;
    case 2:
        // Modes 2 and 3 draw every line and point state in one colour, so marks do not show in
        // them.
        DrawStyled(Lighter(m_Color, 0.2f), 1.0f, flags, false, true, true);
        break;
    case 3:
        DrawStyled(m_Color + vec3(0.0f, 0.0f, 0.3f), 1.0f, flags, false, true, true);
        break;
    case 5:
    case 6:
        // These modes use the small points, 3 wide where others get 6.
        DrawStyled(m_Color, 1.0f, flags, true, false, true);
        break;
    case 7:
        DrawSketch(vec3(m_StrokeColor.x, m_StrokeColor.y, m_StrokeColor.z), m_StrokeWidth, flags);
        break;
    case 8:
        DrawInColour(colour, 1.0f, flags);
        break;
    default: {
        const bool selected = IsSelected();
        DrawStyled(selected ? Colours::kSelectedShapeOrange : m_Color, selected ? 2.0f : 1.0f, flags, false, false,
                   false);
        break;
    }
    }
    glPopMatrix();
    glPopAttrib();
}

// Fills the four colour and size entries that lines and points choose from. Entry 0 is the plain
// look and entries 1 to 3 are the marked ones, unless the uniform arguments or a lock make them
// all alike.
void Shape2D::DrawStyled(const vec3& colour, float width, int32_t flags, bool smallPoints, bool uniformLineStates,
                         bool uniformPointStates)
{
    DisplayState2D state;
    vec3 base = colour;
    // A lock overrides the colour asked for, and the tests below then keep the marks off as well.
    if (m_Locked)
        base = GetType() == kElementTypePattern ? Colours::kLockedPattern : Colours::kLockedShape;
    const vec3 marked[3] = {Colours::kSelectionYellow, Colours::kHighlightBlue, Colours::kSelectionYellow};

    DisplayStatePointLine& lines = state.m_Lines;
    lines.m_Mode = flags;
    lines.SetAll(width, base);
    if (!m_Locked && !uniformLineStates) {
        // Entries 1, 2 and 3 become yellow, blue and yellow. Their width is 2 whatever width was
        // passed for entry 0.
        for (int i = 1; i < 4; ++i) {
            lines.m_Colors[static_cast<size_t>(i)] = marked[i - 1];
            lines.m_Sizes[static_cast<size_t>(i)] = 2.0f;
        }
    }

    DisplayStatePointLine& points = state.m_Points;
    points.m_Mode = flags;
    // Points are 1 wide when locked, otherwise 3 or 6. Marked points change only their colour
    // below, not their size.
    points.SetAll(m_Locked ? 1.0f : (smallPoints ? 3.0f : 6.0f), base);
    if (!m_Locked && !uniformPointStates) {
        for (int i = 1; i < 4; ++i)
            points.m_Colors[static_cast<size_t>(i)] = marked[i - 1];
    }
    DrawWithDisplayState(state);
}

// All four entries get the same colour and size, so marks are invisible, and the size serves as
// both line width and point size.
void Shape2D::DrawInColour(const vec3& colour, float size, int32_t flags)
{
    DisplayState2D state;
    state.m_Lines.m_Mode = flags;
    state.m_Lines.SetAll(size, colour);
    state.m_Points.m_Mode = flags;
    state.m_Points.SetAll(size, colour);
    DrawWithDisplayState(state);
}

// Lines are added before points, so that the points come later in the batch.
void Shape2D::DrawWithDisplayState(const DisplayState2D& state)
{
    LineBatch2D batch;
    for (const Line* line : m_Lines)
        line->AddTo2D(batch, state.m_Lines);
    if ((state.m_Points.m_Mode & kDrawPoints) == 0)
        return;
    for (const Point* point : m_Points)
        point->AddTo(batch, state.m_Points);
}

// An arrow is drawn directly in grey with a head and ignores the colour and width passed in. Any
// other stroke goes through the batch, in the given colour, with green marked lines and cyan
// marked points.
void Shape2D::DrawSketch(const vec3& colour, float width, int32_t flags)
{
    if (m_Arrow) {
        // A damaged sketch record may leave an arrow without its two points.
        if (m_Points.size() < 2 || m_Lines.empty())
            return;
        // The last point is the arrow's tip. When it lies inside the current note, the whole arrow
        // is left out, not just the covered part. The tip is taken to world coordinates first, as
        // the note is tested there.
        if (m_ArrowClip) {
            const Comment* note = CurrentComment();
            if (note != nullptr && note->Contains(GetWorld2D().TransformPoint2D(m_Points.back()->m_Position)))
                return;
        }
        for (size_t i = 1; i < m_Lines.size(); ++i) {
            const Line* line = m_Lines[i];
            glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
            SetColour(Colours::kArrowGrey);
            glBegin(GL_LINES);
            glVertex2f(line->m_pStartPoint->m_Position.x, line->m_pStartPoint->m_Position.y);
            glVertex2f(line->m_pEndPoint->m_Position.x, line->m_pEndPoint->m_Position.y);
            glEnd();
            glPopAttrib();
        }
        if ((flags & kDrawPoints) != 0) {
            for (size_t i = 1; i < m_Points.size(); ++i) {
                const Point* point = m_Points[i];
                // A clipped arrow shows its points lit even when none is highlighted or selected.
                const bool lit = point->m_Highlighted || point->m_Selected || m_ArrowClip;
                glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
                glPointSize(6.0f);
                SetColour(lit ? Colours::kSketchPointCyan : Colours::kArrowGrey);
                glBegin(GL_POINTS);
                glVertex2f(point->m_Position.x, point->m_Position.y);
                glEnd();
                glPopAttrib();
            }
        }
        // The head is aimed from the first point to the last, whatever bends lie between.
        DrawArrowHead(m_Points.front()->m_Position, m_Points.back()->m_Position, 50.0f, 30.0f);
        return;
    }

    // Style 1 is the second entry of GetLineStyleNames, so the two must keep the same order.
    const bool dotted = m_LineStyle == 1;
    if (dotted) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
        glEnable(GL_LINE_STIPPLE);
        // The pattern alternates single bits and each bit is stretched to 4 fragments, giving 4
        // off, 4 on, and so on along the line.
        glLineStipple(4, 0xAAAA);
    }
    DisplayState2D state;
    state.m_Lines.m_Mode = flags;
    // Marked strokes are 2 wider than plain ones: a width of 3 gives 3, 5, 5, 5.
    state.m_Lines.m_Sizes = {width, width + 2.0f, width + 2.0f, width + 2.0f};
    state.m_Lines.m_Colors = {colour, Colours::kSketchLineGreen, Colours::kSketchLineGreen, Colours::kSketchLineGreen};
    state.m_Points.m_Mode = flags;
    state.m_Points.m_Sizes.fill(6.0f);
    state.m_Points.m_Colors = {colour, Colours::kSketchPointCyan, Colours::kSketchPointCyan, Colours::kSketchPointCyan};
    LineBatch2D batch;
    for (const Line* line : m_Lines)
        line->AddTo2D(batch, state.m_Lines);
    // The dots are drawn solid, so the stippled lines go down first.
    batch.Flush();
    if (dotted) {
        glDisable(GL_LINE_STIPPLE);
        glPopAttrib();
    }
    // This is a second switch for hiding points, on top of m_PointsHidden, which Draw has already
    // applied to the flags.
    if ((flags & kDrawPoints) != 0 && !m_SketchPointsHidden) {
        for (const Point* point : m_Points)
            point->AddTo(batch, state.m_Points);
    }
}

// The tip sits at the end point and the base lies back units behind it. From (0, 0) to (100, 0)
// with 50 and 30, the corners are (100, 0), (50, 15) and (50, -15). An arrow shorter than back has
// its base behind the start point. When both points coincide, the angle is 0 and the head points
// along x.
void Shape2D::DrawArrowHead(const vec2& from, const vec2& to, float back, float width)
{
    const vec2 d = to - from;
    const float angle = std::atan2(d.y, d.x);
    const float length = d.Length();
    const vec2 along(std::cos(angle), std::sin(angle));
    const vec2 across(-along.y, along.x);
    const vec2 base = from + along * (length - back);
    const vec2 left = base + across * (width / 2.0f);
    const vec2 right = base - across * (width / 2.0f);
    glPushAttrib(GL_CURRENT_BIT);
    SetColour(Colours::kArrowGrey);
    glBegin(GL_TRIANGLES);
    glVertex3f(to.x, to.y, 0.0f);
    glVertex3f(left.x, left.y, 0.0f);
    glVertex3f(right.x, right.y, 0.0f);
    glEnd();
    glPopAttrib();
}

// Kind 0 is the plain colour, 2 is lighter by 0.4 and 3 is bluer; any other kind is lighter by
// 0.3.
void Shape2D::PaintOutline(QPainter& painter, int32_t kind)
{
    if (!IsVisible())
        return;
    painter.save();
    // The true argument combines the shape's matrix with the transform already on the painter, so
    // the caller's page or zoom setup is kept.
    painter.setTransform(ToQTransform(GetWorld2D()), true);
    vec3 colour = Lighter(m_Color, 0.3f);
    if (kind == 0)
        colour = m_Color;
    else if (kind == 2)
        colour = Lighter(m_Color, 0.4f);
    else if (kind == 3)
        colour = m_Color + vec3(0.0f, 0.0f, 0.3f);
    PaintOutlinePolygon(painter, colour);
    painter.restore();
}

void Shape2D::PaintOutlinePolygon(QPainter& painter, const vec3& colour)
{
    // Lightened colours can pass 1: 1.2 becomes 306 and is clamped to 255, since QColor takes only
    // 0 to 255.
    const auto channel = [](float c) { return std::clamp(static_cast<int>(c * 255.0f), 0, 255); };
    QPen pen(QColor(channel(colour.x), channel(colour.y), channel(colour.z), 255));
    // A cosmetic pen keeps its width on the device, whatever scale the shape's matrix carries.
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (!m_Lines.empty()) {
        std::vector<QPointF> polygon;
        polygon.reserve(m_Lines.CountPolygonPoints());
        m_Lines.FillPolygon(polygon);
        const QPolygonF outline(QList<QPointF>(polygon.begin(), polygon.end()));
        // drawPolygon joins the last point to the first and fills with the painter's brush. An
        // open outline must go through drawPolyline, which does neither.
        if (m_Lines.IsClosed())
            painter.drawPolygon(outline, Qt::OddEvenFill);
        else
            painter.drawPolyline(outline);
    }
    // Points take their colour in the 0 to 255 range, and it is passed on unclamped.
    for (const Point* point : m_Points)
        point->Paint(painter, colour * 255.0f);
}

namespace {

// A length already in the display unit, two decimals.
QString FormatDisplayLength(float length)
{
    // A length of 12.5 gives "12.50". The plain %1 marker formats in the C locale, so the decimal
    // sign is a dot on every system.
    return QStringLiteral("%1").arg(static_cast<double>(length), 0, 'f', 2, QLatin1Char(' '));
}

// A plain function, so that its address can be handed to the text batch as the formatter.
std::string FormatDisplayLengthUtf8(float length) { return FormatDisplayLength(length).toStdString(); }

}  // namespace

// Converts to the display unit first, so the argument must be in millimetres and not already
// converted.
QString Shape2D::FormatLengthLabel(float millimetres)
{
    return FormatDisplayLength(Library::Instance().ToDisplayUnit(millimetres));
}

// Patterns get black, holes blue and the remaining shapes red. The pattern test comes first, so a
// pattern marked as a hole is still black.
vec3 Shape2D::GetLabelColour() const
{
    if (GetType() == kElementTypePattern)
        return vec3(0.0f, 0.0f, 0.0f);
    return m_Hole ? vec3(0.0f, 0.0f, 0.8f) : vec3(0.8f, 0.0f, 0.0f);
}

// Uses a batch of its own for one shape; AddLineLengthLabels lets a caller gather several shapes
// into one.
void Shape2D::DrawLineLengthLabels()
{
    TextBatch2D batch;
    AddLineLengthLabels(batch);
}

// Puts each label at parameter 0.5 of its line, in world coordinates. The length is measured
// through the world matrix as well, so a scaled shape shows its scaled lengths. Without a 12 point
// text or its font, nothing is added.
void Shape2D::AddLineLengthLabels(TextBatch2D& batch)
{
    const Text* text = Library::Instance().GetText12();
    if (text == nullptr || !text->HasFont())
        return;
    const vec3 colour = GetLabelColour();
    const mat3 world = GetWorld2D();
    for (const Line* line : m_Lines) {
        vec2 middle;
        line->Evaluate(middle, 0.5f);
        // The text is made only when the batch cannot reuse last frame's.
        batch.Add(text, world.TransformPoint2D(middle), colour,
                  Library::Instance().ToDisplayUnit(line->GetLength(world)), &FormatDisplayLengthUtf8);
    }
}

// The painter's counterpart of AddLineLengthLabels. Positions are transformed by hand and the
// painter's matrix is left alone, so the text is not turned or scaled with the shape.
void Shape2D::PaintLineLengthLabels(QPainter& painter)
{
    const vec3 c = GetLabelColour() * 255.0f;
    painter.save();
    painter.setPen(QColor(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z), 255));
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    const mat3 world = GetWorld2D();
    for (const Line* line : m_Lines) {
        vec2 middle;
        line->Evaluate(middle, 0.5f);
        const vec2 at = world.TransformPoint2D(middle);
        painter.drawText(QPointF(at.x, at.y), FormatLengthLabel(line->GetLength(world)));
    }
    painter.restore();
}

// Uses m_Index as a mark: 1 for a point that is selected or ends a selected line, 0 for the rest.
// Any earlier index is overwritten.
void Shape2D::MarkSelectedPoints()
{
    for (Point* point : m_Points)
        point->m_Index = point->m_Selected ? 1 : 0;
    // Must follow the loop above, which would otherwise reset to 0 the unselected end points of a
    // selected line.
    for (const Line* line : m_Lines) {
        if (!line->m_Selected)
            continue;
        line->m_pStartPoint->m_Index = 1;
        line->m_pEndPoint->m_Index = 1;
    }
}

QStringList Shape2D::GetLineStyleNames() { return {QStringLiteral("Normal Line"), QStringLiteral("Dotted Line")}; }

// The width is stored in millimetres and handed out in the display unit, the unit SetStrokeWidth
// takes.
float Shape2D::GetStrokeWidth() const { return Library::Instance().ToDisplayUnit(m_StrokeWidth); }

// Widths under 1 mm are refused and the old one stays. The return value is the requested width in
// millimetres either way: asking for the equivalent of 0.5 mm returns 0.5 and changes nothing, so
// a caller can tell from it whether the width was taken.
float Shape2D::SetStrokeWidth(float width)
{
    const float millimetres = Library::Instance().FromDisplayUnit(width);
    if (millimetres >= 1.0f)
        m_StrokeWidth = millimetres;
    return millimetres;
}

QColor Shape2D::GetStrokeColor() const
{
    return QColor(static_cast<int>(m_StrokeColor.x * 255.0f), static_cast<int>(m_StrokeColor.y * 255.0f),
                  static_cast<int>(m_StrokeColor.z * 255.0f), 255);
}

// The alpha of the colour passed in is dropped, and strokes are stored as opaque.
void Shape2D::SetStrokeColor(const QColor& colour)
{
    m_StrokeColor = vec4(static_cast<float>(colour.red()) / 255.0f, static_cast<float>(colour.green()) / 255.0f,
                         static_cast<float>(colour.blue()) / 255.0f, 1.0f);
}

// Black is only a filler for the colour argument; it shows in mode 8, or in mode 0 with the caller
// colour flag.
void Shape2DList::DrawAll(int32_t mode, int32_t flags)
{
    for (Shape2D* shape : *this) {
        if (shape != nullptr)
            shape->Draw(mode, flags, vec3(0.0f, 0.0f, 0.0f));
    }
}

// Draws the dots where a line would be split and the lengths of the parts. Points are taken to
// world coordinates here, so the shape's matrix must not be on the modelview stack as well.
void Shape2D::DrawPickMarker(const vec3& colour) const
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    const mat3 world = GetWorld2D();
    // The smaller grey dot covers the middle of the larger one and leaves a ring in the caller's
    // colour.
    const auto marker = [&](const vec2& local) {
        const vec2 at = world.TransformPoint2D(local);
        glPointSize(8.0f);
        SetColour(colour);
        glBegin(GL_POINTS);
        glVertex2f(at.x, at.y);
        glEnd();
        glPointSize(5.0f);
        SetColour(Colours::kMarkerGrey);
        glBegin(GL_POINTS);
        glVertex2f(at.x, at.y);
        glEnd();
    };
    // Split positions replace the picked position; the single marker is drawn only when there are
    // none.
    if (m_SplitPositions.empty())
        marker(m_PickedPosition);
    for (const vec2& position : m_SplitPositions)
        marker(position);

    const Text* text = Library::Instance().GetText12();
    if (m_pPickedLine != nullptr && text != nullptr) {
        const float length = m_pPickedLine->GetLength(world);
        const float t = m_PickedParameter;
        // The markers leave grey as the current colour, so the caller's colour is set again for
        // the text.
        SetColour(colour);
        // The first argument is where on the line the text stands, the second the length it shows.
        const auto label = [&](float s, float millimetres) {
            vec2 local;
            m_pPickedLine->Evaluate(local, s);
            const vec2 at = world.TransformPoint2D(local);
            text->DrawAt2D(at.x, at.y, FormatLengthLabel(millimetres).toUtf8().constData());
        };
        // Here t is the share of one part. With 3 splits, t = 0.2 and a 200 mm line, the middle
        // label reads 40 mm and the other shows the remainder, (1 - 0.6) * 200 = 80 mm.
        if (!m_SplitPositions.empty()) {
            const float n = static_cast<float>(m_SplitPositions.size());
            label(0.5f, t * length);
            label(m_SplitLabelMode ? 0.1f : 1.0f, (1.0f - n * t) * length);
        } else {
            // Each label stands halfway along its own part. For t = 0.25 on a 200 mm line, 50 mm
            // is written at 0.125 and 150 mm at 0.625.
            label(t * 0.5f, t * length);
            label(t * 0.5f + 0.5f, (1.0f - t) * length);
        }
    }
    glPopAttrib();
}

}  // namespace Tandrel
