#pragma once

#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "Math/vec2.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/UsualViewBindings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tandrel::Test {

// Plays the pattern window's host with synthetic events: it holds the keys
// and buttons in the library, turns window pixels (y from the top) into
// pattern points through the editor's camera, and calls the editor's press,
// move and release the way the window does, including the shapes the host
// builds from the drawing tools after a release. The view-control bindings
// are set to a usual set-up (select: left; pop-up: right; panning: middle;
// zoom: Alt with the right button) and put back, with the held keys and
// buttons, when the driver goes.
class PatternWindowDriver {
public:
    static constexpr int32_t kShift = PatternEditor::kShiftModifier;
    static constexpr int32_t kControl = PatternEditor::kControlModifier;
    static constexpr int32_t kAlt = ViewControlSettings::kAltMask;
    static constexpr int32_t kLeft = ViewControlSettings::kLeftButton;
    static constexpr int32_t kRight = ViewControlSettings::kRightButton;
    static constexpr int32_t kMiddle = ViewControlSettings::kMiddleButton;

    // The window is width x height pixels showing halfWidth millimetres
    // either side of the pattern origin.
    explicit PatternWindowDriver(PatternEditor& editor, int32_t width = 1000, int32_t height = 1000,
                                 float halfWidth = 500.0f)
        : m_editor(editor), m_height(height)
    {
        Library& library = Library::Instance();
        if (ViewControlSettings* settings = library.GetViewControlSettings()) {
            m_savedSettings = *settings;
            m_hadSettings = true;
            ApplyUsualViewBindings(*settings);
        }
        editor.GetCamera().SetViewportRect(0, 0, width, height);
        editor.GetCamera().SetOrthoWidth(halfWidth);
        Hold(0, 0);
    }
    ~PatternWindowDriver()
    {
        Library& library = Library::Instance();
        if (ViewControlSettings* settings = library.GetViewControlSettings(); settings != nullptr && m_hadSettings)
            *settings = m_savedSettings;
        Hold(0, 0);
    }
    PatternWindowDriver(const PatternWindowDriver&) = delete;
    PatternWindowDriver& operator=(const PatternWindowDriver&) = delete;

    static void Hold(int32_t keys, int32_t buttons)
    {
        Library::Instance().SetCurrentModifierKeys(keys);
        Library::Instance().SetCurrentMouseButtons(buttons);
    }

    // The pattern point under the window pixel (y counted from the top).
    vec2 ToPattern(float x, float y) const
    {
        const vec2 n = m_editor.GetCamera().WindowToNormalized(x, static_cast<float>(m_height) - y);
        return m_editor.GetCamera().NormalizedToWorld2D(n);
    }
    // The window pixel (y from the top) over the pattern point.
    vec2 ToWindow(const vec2& point) const
    {
        vec2 window;
        m_editor.GetCamera().WorldToWindow(window, point);
        return vec2(window.x, static_cast<float>(m_height) - window.y);
    }

    // A press at the pixel; the editor's snapped press point comes back.
    vec2 Press(const vec2& pixel, int32_t keys = 0, int32_t buttons = kLeft, bool doubleClick = false)
    {
        Hold(keys, buttons);
        m_editor.ToggleHeldButton(buttons);
        vec2 point = ToPattern(pixel.x, pixel.y);
        m_last = pixel;
        m_editor.OnMousePress(static_cast<int32_t>(static_cast<float>(m_height) - pixel.y), point, cursor,
                              doubleClick, pixel);
        return point;
    }
    // What the window delivers for a double-click: a press, then the flag.
    void DoubleClick(const vec2& pixel, int32_t keys = 0)
    {
        Press(pixel, keys);
        Release(pixel, keys);
        Press(pixel, keys, kLeft, true);
        Release(pixel, keys);
    }
    // A move to the pixel with the buttons held; true when the editor asks
    // for a redraw.
    bool Move(const vec2& pixel, int32_t keys = 0, int32_t buttons = kLeft)
    {
        Hold(keys, buttons);
        const vec2 point = ToPattern(pixel.x, pixel.y);
        const vec2 delta = point - ToPattern(m_last.x, m_last.y);
        m_last = pixel;
        return m_editor.OnMouseMove(static_cast<int32_t>(static_cast<float>(m_height) - pixel.y), point, delta,
                                    buttons != 0, cursor);
    }
    // A drag in steps from one pixel to another, pressed and released.
    int32_t Drag(const vec2& from, const vec2& to, int32_t keys = 0, int steps = 4)
    {
        Press(from, keys);
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            Move(from + (to - from) * f, keys);
        }
        return Release(to, keys);
    }
    // The release, then what the host does for the drawing tools; the
    // context-menu code comes back.
    int32_t Release(const vec2& pixel, int32_t keys = 0, int32_t buttons = kLeft)
    {
        Hold(keys, buttons);
        const int32_t mode = m_editor.GetEditMode();
        const int32_t code = m_editor.OnMouseRelease(ToPattern(pixel.x, pixel.y));
        m_editor.ToggleHeldButton(buttons);
        Hold(keys, 0);
        BuildDrawnShape(mode);
        return code;
    }
    // A click (press and release at one pixel).
    int32_t Click(const vec2& pixel, int32_t keys = 0, int32_t buttons = kLeft)
    {
        Press(pixel, keys, buttons);
        return Release(pixel, keys, buttons);
    }

    int32_t cursor = 0;

private:
    // Modes 1, 2, 4, 15 and 16 hand their outline over after the release;
    // a drag without extent makes nothing (the host's dialogs are not played).
    void BuildDrawnShape(int32_t mode)
    {
        const std::vector<vec2> points = m_editor.GetDrawnPoints();
        const bool rectangle =
            mode == PatternEditor::ModeCreateRectangle || mode == PatternEditor::ModeCreateInnerRectangle;
        const bool dart = mode == PatternEditor::ModeCreateDart;
        if (!rectangle && !dart)
            return;
        if (points.size() == 4 && HasExtent(points)) {
            if (mode == PatternEditor::ModeCreateRectangle)
                m_editor.CreateDrawnPattern(points, {});
            else
                m_editor.CreateDrawnInnerShape(points.front(), points, {}, dart);
        }
        m_editor.StartOverOperation();
    }
    static bool HasExtent(const std::vector<vec2>& points)
    {
        vec2 low = points.front();
        vec2 high = points.front();
        for (const vec2& p : points) {
            low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        return high.x - low.x > 1.0f && high.y - low.y > 1.0f;
    }

    PatternEditor& m_editor;
    int32_t m_height;
    vec2 m_last;
    ViewControlSettings m_savedSettings;
    bool m_hadSettings = false;
};

}  // namespace Tandrel::Test
