// A seam side in the pattern window.
#include <GL/glew.h>

#include "Ingredient/Camera.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/SeamLine.h"

#include <QByteArray>
#include <QString>

namespace Tandrel {
namespace {

// Where along the span the direction tick and the length label sit.
constexpr float kDirectionTickFraction = 0.2f;
constexpr float kLengthLabelFraction = 0.5f;
// The tick's half length and the label's distance from the span are this
// part of the camera's half width, so they keep their size on screen.
constexpr float kScreenSizeDivisor = 50.0f;

// The world point at the span fraction and the world chord of the outline
// line it lies on, from the line's end to its start.
bool SpanPointAndChord(const SeamLine& side, float fraction, vec2& point, vec2& chord)
{
    float t = 0.0f;
    const Line* line = side.m_pShape->GetLines().FindLineAtParameter(side.GetParameterAt(fraction, false), t);
    if (line == nullptr || line->m_pStartPoint == nullptr || line->m_pEndPoint == nullptr)
        return false;
    vec2 local;
    line->Evaluate(local, t);
    mat3 world;
    side.m_pShape->GetWorldMatrix(world);
    point = world.TransformPoint2D(local);
    chord = world.TransformPoint2D(line->m_pStartPoint->m_Position) -
            world.TransformPoint2D(line->m_pEndPoint->m_Position);
    return true;
}

}  // namespace

void SeamLine::Draw(int32_t mode, bool showLength, bool useOwnColor, const Camera* camera) const
{
    glLoadName(GetId());
    glPushMatrix();
    const float alpha = mode == 0 ? 0.6f : 1.0f;
    const vec3 color = GetDrawColor(mode, useOwnColor);
    const int32_t highlight = m_SelectionState;
    ParametricLine::Draw(highlight == 1 || highlight == 3 ? 8.0f : 6.0f, highlight == 2 || highlight == 3 ? 8.0f : 6.0f,
                         kEndMarkerColor, kEndMarkerColor, highlight == 3 ? 4.0f : 2.0f, color, alpha);
    if (m_pShape != nullptr && camera != nullptr && IsValid(false)) {
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
        const float size = camera->GetHalfWidth() / kScreenSizeDivisor;
        vec2 at;
        vec2 chord;
        if (SpanPointAndChord(*this, kDirectionTickFraction, at, chord)) {
            chord.Normalize();
            const vec2 across(-chord.y * size, chord.x * size);
            glColor4f(color.x, color.y, color.z, alpha);
            glBegin(GL_LINES);
            glVertex2f(at.x + across.x, at.y + across.y);
            glVertex2f(at.x - across.x, at.y - across.y);
            glEnd();
        }
        const Text* font = Library::Instance().GetText10();
        if (showLength && font != nullptr && SpanPointAndChord(*this, kLengthLabelFraction, at, chord)) {
            glColor4f(0.0f, 0.0f, 0.0f, alpha);
            const float length = Library::Instance().ToDisplayUnit(GetLength(false));
            const QByteArray label = QString::number(static_cast<double>(length), 'f', 2).toUtf8();
            font->DrawAt2D(at.x + size, at.y, label.constData());
        }
        glPopAttrib();
    }
    glPopMatrix();
}

}  // namespace Tandrel
