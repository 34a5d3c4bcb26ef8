// The sub-layer arrow and its direction marker in the 2D view.
#include <GL/glew.h>

#include "Common/DrawingHelpers.h"
#include "Ingredient/Camera.h"
#include "PatternEditor/Drawing/DrawingColours.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/SubLayer.h"

namespace Tandrel {

// m_pLower and m_pUpper are dereferenced straight after the IsValid test, so that test has to stay
// first.
void SubLayer::Draw(const Camera& camera) const
{
    if (!IsValid())
        return;
    const vec2 lower = m_pLower->GetBoundingBoxCenter();
    const vec2 upper = m_pUpper->GetBoundingBoxCenter();
    vec3 colour(0.1f, 0.1f, 0.1f);
    // Selection wins over hovering: a selected arrow stays yellow while the cursor is on it.
    if (m_Selected)
        colour = vec3(1.0f, 1.0f, 0.0f);
    else if (m_Hovered)
        colour = DrawingColours::kHighlightBlue;
    // Ten pixels turned into a world length, so the head keeps its size on screen at any zoom.
    const float head = camera.PixelsToWorldLength(10);
    const float rgb[3] = {colour.x, colour.y, colour.z};
    DrawArrow2D(lower, upper, 1.0f, head, head, rgb);
    DrawMarker((lower + upper) * 0.5f, colour, camera);
}

void SubLayer::DrawMarker(const vec2& position, const vec3& colour, const Camera& camera) const
{
    // Colour, point size and line width change below; saving them keeps the changes from reaching
    // the caller's drawing.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    const vec3 main = m_MarkerHighlighted ? DrawingColours::kHighlightBlue : colour;
    const auto point = [&position](float size) {
        glPointSize(size);
        glBegin(GL_POINTS);
        glVertex2f(position.x, position.y);
        glEnd();
    };
    glColor3f(main.x, main.y, main.z);
    // The 10-pixel grey point covers the middle of this 12-pixel one and leaves a rim one pixel
    // wide.
    point(12.0f);
    glColor3f(199.0f / 255.0f, 199.0f / 255.0f, 199.0f / 255.0f);
    point(10.0f);
    // A minus sign, crossed into a plus when the direction is set.
    const float s = camera.PixelsToWorldLength(3);
    // The grey is still current here, so the sign needs its colour set again.
    glColor3f(main.x, main.y, main.z);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glVertex2f(position.x - s, position.y);
    glVertex2f(position.x + s, position.y);
    if (m_Direction) {
        glVertex2f(position.x, position.y - s);
        glVertex2f(position.x, position.y + s);
    }
    glEnd();
    glPopAttrib();
}

}  // namespace Tandrel
