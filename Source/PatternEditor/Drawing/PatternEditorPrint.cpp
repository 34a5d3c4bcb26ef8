#include "PatternEditor/Editor/PatternEditor.h"

#include <QPainter>
#include <QPen>

namespace Tandrel {

namespace {

// The seam, texture and grain-line tools print the patterns in the style
// they draw them in.
int32_t PrintStyleForMode(int mode)
{
    return mode == 9 || mode == 11 || mode == 36 ? 2 : 0;
}

}  // namespace

void PatternEditor::PrintPatterns(QPainter& painter, int width, int height)
{
    // The page takes the place of the window; no GL state is touched, so a
    // print needs no context.
    m_Camera.SetViewportRect(0, 0, width, height);
    const float halfWidth = m_Camera.GetHalfWidth();
    const float halfHeight = m_Camera.GetHalfHeight();
    painter.setWindow(static_cast<int>(-halfWidth), static_cast<int>(halfHeight), static_cast<int>(2.0f * halfWidth),
                      static_cast<int>(-2.0f * halfHeight));
    // The view matrix's offset puts the point the window centres on at the
    // page's centre.
    const vec3 offset = m_Camera.GetLocalMatrix().GetTranslation();
    painter.translate(offset.x, offset.y);
    QPen pen(Qt::black, 0.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    m_Patterns.PaintAll(painter, PrintStyleForMode(GetMode()));
}

}  // namespace Tandrel
