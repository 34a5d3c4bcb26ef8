#pragma once

#include "Math/vec2.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>
#include <vector>

namespace Tandrel {

class Camera;
class CommentView;
class Shape2D;
class SketchEditor;

// A note of a sketch: a rich-text box floating over the 3D window at a
// position of the sketch's 2D world, with the leader lines drawn from it.
// The sketch owns its notes; the leaders are strokes of the sketch.
class Comment {
public:
    // The model position is the box's top-left corner; the size is in pixels.
    Comment(SketchEditor* sketch, const QString& html, const vec2& modelPosition, double width, double height,
            float stacking);
    Comment(const Comment&) = delete;
    Comment& operator=(const Comment&) = delete;
    ~Comment();

    // The widget that shows the note (not owned); see CommentView.
    CommentView* GetView() const { return m_view; }
    void SetView(CommentView* view) { m_view = view; }

    SketchEditor* GetSketch() const { return m_sketch; }
    const QString& GetHtml() const { return m_html; }
    void SetHtml(const QString& html);
    const vec2& GetModelPosition() const { return m_modelPosition; }
    void SetModelPosition(const vec2& position) { m_modelPosition = position; }
    float GetStacking() const { return m_stacking; }
    void SetStacking(float stacking);
    const QSizeF& GetSize() const { return m_size; }
    void SetSize(const QSizeF& size);
    // Where the sketch last placed the note's top-left corner in the 3D
    // window (pixels, y from the top).
    const QPointF& GetWindowPosition() const { return m_windowPosition; }
    // Shows the note at its model position seen through the camera.
    void Place(const Camera& camera);

    // A new note is hidden until its sketch places it; hiding also closes
    // its text editing.
    bool IsVisible() const { return m_visible; }
    void Show();
    void Hide();
    // Whether the note's text box is being edited (a new note starts so).
    bool IsEditing() const { return m_editing; }
    void EndEdit() { m_editing = false; }

    // The box in model coordinates through the camera: the pixel size
    // becomes world lengths; corners counter-clockwise from the top left.
    void Relayout(const Camera& camera);
    float GetLeft() const { return m_left; }
    float GetTop() const { return m_top; }
    float GetRight() const { return m_right; }
    float GetBottom() const { return m_bottom; }
    const std::array<vec2, 4>& GetCorners() const { return m_corners; }
    vec2 GetCenter() const { return vec2((m_left + m_right) * 0.5f, (m_top + m_bottom) * 0.5f); }
    // Edges included.
    bool Contains(const vec2& point) const;
    // Where the segment from the point to the centre first crosses the box's
    // edges (edge i from corner i to corner i + 1); false when it does not.
    bool BorderCrossing(const vec2& point, vec2& crossing) const;

    // The leader strokes drawn from this note (not owned).
    const std::vector<Shape2D*>& GetLeaders() const { return m_leaders; }
    void AddLeader(Shape2D* leader);
    void RemoveLeader(Shape2D* leader);
    // A leader whose free end lies inside the box is hidden, any other shown.
    void UpdateLeaderVisibility();

private:
    void Notify();

    SketchEditor* m_sketch;
    CommentView* m_view = nullptr;
    QPointF m_windowPosition;
    QString m_html;
    vec2 m_modelPosition;
    float m_stacking;
    QSizeF m_size;
    bool m_visible = false;
    bool m_editing = true;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;
    std::array<vec2, 4> m_corners;
    std::vector<Shape2D*> m_leaders;
};

}  // namespace Tandrel
