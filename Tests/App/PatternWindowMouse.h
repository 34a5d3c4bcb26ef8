#pragma once
// The mouse on the main window's pattern window at points of the pattern
// plane, as a hand gives it: a move over the point before each press.

#include "HostEvents.h"

#include "Math/vec2.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QPoint>
#include <QWidget>
#include <cmath>

namespace Tandrel::Test {

class PatternWindowMouse {
public:
    PatternWindowMouse(QWidget* viewport, PatternEditor* editor) : m_viewport(viewport), m_editor(editor) {}

    // The window's pixel over a point of the pattern plane.
    QPoint Pixel(const vec2& point) const
    {
        vec2 window;
        m_editor->GetCamera().WorldToWindow(window, point);
        return QPoint(static_cast<int>(std::lround(window.x)),
                      m_viewport->height() - static_cast<int>(std::lround(window.y)));
    }
    void Drag(const vec2& from, const vec2& to) const
    {
        Press(m_viewport, Pixel(from));
        Move(m_viewport, Pixel((from + to) * 0.5f), Qt::LeftButton);
        Move(m_viewport, Pixel(to), Qt::LeftButton);
        Release(m_viewport, Pixel(to));
    }
    void Hover(const vec2& point) const { Move(m_viewport, Pixel(point)); }
    // A press and release where the pointer already is.
    void ClickHere(const vec2& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        Press(m_viewport, Pixel(point), Qt::LeftButton, Qt::NoButton, modifiers);
        Release(m_viewport, Pixel(point), Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // The events of a double-click where the pointer already is.
    void DoubleClickHere(const vec2& point) const
    {
        ClickHere(point);
        SendMouse(m_viewport, QEvent::MouseButtonDblClick, Pixel(point), Qt::LeftButton, Qt::LeftButton);
        Release(m_viewport, Pixel(point));
    }
    void Click(const vec2& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        Hover(point);
        ClickHere(point, modifiers);
    }

private:
    QWidget* m_viewport;
    PatternEditor* m_editor;
};

}  // namespace Tandrel::Test
