/*
 * Holds a note's content and place, and works out its box in model coordinates. Changes to text,
 * stacking, size, visibility or window position are passed to the attached view through Notify.
 * The box edges are a cache filled by Relayout: the hit test, the border crossing and the leaders'
 * visibility read it, so Relayout has to run first whenever position, size or zoom has changed.
 */
#include "PatternEditor/Editor/Comment.h"

#include "Ingredient/Camera.h"
#include "PatternEditor/Editor/CommentView.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tandrel {

namespace {

// Far beyond any view: keeps a damaged size from overflowing the conversion.
constexpr double kLargestSide = 1.0e6;

// The world position of a stroke's last point; false for a stroke without points.
bool LastPointOf(const Shape2D& stroke, vec2& point)
{
    const PointList& points = stroke.GetPoints();
    // The output point is left untouched on failure, so callers must test the result before using
    // it.
    if (points.empty() || points.back() == nullptr)
        return false;
    mat3 world;
    stroke.GetWorldMatrix(world);
    point = world.TransformPoint2D(points.back()->m_Position);
    return true;
}

}  // namespace

Comment::Comment(SketchEditor* sketch, const QString& html, const vec2& modelPosition, double width, double height,
                 float stacking)
    : m_sketch(sketch), m_html(html), m_modelPosition(modelPosition), m_stacking(stacking), m_size(width, height)
{
    // Until the first Relayout the box is a single point at the note's position.
    m_left = m_right = modelPosition.x;
    m_top = m_bottom = modelPosition.y;
    m_corners.fill(modelPosition);
}

Comment::~Comment()
{
    // The pointer is cleared before the call, so the note no longer refers to the view while
    // NoteFreed runs.
    if (CommentView* view = std::exchange(m_view, nullptr))
        view->NoteFreed();
}

void Comment::Notify()
{
    if (m_view != nullptr)
        m_view->NoteChanged();
}

void Comment::SetHtml(const QString& html)
{
    m_html = html;
    Notify();
}

void Comment::SetStacking(float stacking)
{
    m_stacking = stacking;
    Notify();
}

void Comment::SetSize(const QSizeF& size)
{
    m_size = size;
    Notify();
}

void Comment::Show()
{
    m_visible = true;
    Notify();
}

void Comment::Hide()
{
    // Ending the edit is one-way: Show brings the note back but does not reopen its text.
    m_visible = false;
    m_editing = false;
    Notify();
}

void Comment::Place(const Camera& camera)
{
    const vec2 screen = camera.WorldToScreen(vec3(m_modelPosition.x, m_modelPosition.y, 1.0f));
    m_windowPosition = QPointF(screen.x, screen.y);
    m_visible = true;
    Notify();
}

void Comment::Relayout(const Camera& camera)
{
    // A note read from a damaged file can hold any size, NaN too.
    const auto pixels = [](double value) {
        // NaN fails the comparison and gives 0, as do negative sizes. The cap comes before the
        // cast, since converting a double outside the target's range is undefined.
        return value > 0.0 ? static_cast<uint32_t>(std::min(std::round(value), kLargestSide)) : 0u;
    };
    const float width = camera.PixelsToWorldLength(pixels(m_size.width()));
    const float height = camera.PixelsToWorldLength(pixels(m_size.height()));
    m_left = m_modelPosition.x;
    m_top = m_modelPosition.y;
    m_right = m_left + width;
    // Model y grows upwards, so the bottom edge is the top minus the height.
    m_bottom = m_top - height;
    m_corners = {vec2(m_left, m_top), vec2(m_left, m_bottom), vec2(m_right, m_bottom), vec2(m_right, m_top)};
}

bool Comment::Contains(const vec2& point) const
{
    return m_left <= point.x && point.x <= m_right && m_bottom <= point.y && point.y <= m_top;
}

bool Comment::BorderCrossing(const vec2& point, vec2& crossing) const
{
    const vec2 centre = GetCenter();
    for (size_t i = 0; i < m_corners.size(); ++i) {
        // The modulo closes the loop: edge 3 runs from corner 3 back to corner 0. A point well
        // inside the box has no crossing, as its segment ends at the centre without reaching an
        // edge.
        if (IntersectSegments2D(point, centre, m_corners[i], m_corners[(i + 1) % m_corners.size()], crossing))
            return true;
    }
    return false;
}

void Comment::AddLeader(Shape2D* leader)
{
    if (leader != nullptr && std::find(m_leaders.begin(), m_leaders.end(), leader) == m_leaders.end())
        m_leaders.push_back(leader);
}

void Comment::RemoveLeader(Shape2D* leader)
{
    std::erase(m_leaders, leader);
}

void Comment::UpdateLeaderVisibility()
{
    for (Shape2D* leader : m_leaders) {
        vec2 end;
        // A stroke without a last point keeps the visibility it had.
        if (leader != nullptr && LastPointOf(*leader, end))
            leader->SetVisible(!Contains(end));
    }
}

}  // namespace Tandrel
