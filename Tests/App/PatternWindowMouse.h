#pragma once
// A hand on the mouse over the real pattern window: points of the pattern
// plane become pixels of the window through the editor's camera, and the
// presses, moves and releases go to the window as the window system sends
// them.

#include "HostEvents.h"

#include "Math/vec2.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QPoint>
#include <QWidget>
#include <cmath>

namespace TandrelAppTest {

class PatternWindowMouse {
public:
    PatternWindowMouse(QWidget& window, Tandrel::PatternEditor& editor) : m_window(window), m_editor(editor) {}

    // The window's pixel (y from the top) over a point of the pattern plane.
    QPoint Pixel(const Tandrel::vec2& point) const
    {
        Tandrel::vec2 pixel;
        m_editor.m_Camera.WorldToWindow(pixel, point);
        return QPoint(static_cast<int>(std::lround(pixel.x)),
                      m_window.height() - static_cast<int>(std::lround(pixel.y)));
    }
    void Drag(const Tandrel::vec2& from, const Tandrel::vec2& to) const
    {
        Tandrel::Test::Press(&m_window, Pixel(from));
        Tandrel::Test::Move(&m_window, Pixel((from + to) * 0.5f), Qt::LeftButton);
        Tandrel::Test::Move(&m_window, Pixel(to), Qt::LeftButton);
        Tandrel::Test::Release(&m_window, Pixel(to));
    }
    void Click(const Tandrel::vec2& point) const
    {
        Tandrel::Test::Move(&m_window, Pixel(point));
        Tandrel::Test::Press(&m_window, Pixel(point));
        Tandrel::Test::Release(&m_window, Pixel(point));
    }

private:
    QWidget& m_window;
    Tandrel::PatternEditor& m_editor;
};

}  // namespace TandrelAppTest
