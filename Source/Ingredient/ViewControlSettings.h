#pragma once

#include <cstdint>

namespace Tandrel {

// The user's 3D view-control bindings: which modifier keys and mouse buttons
// pan, rotate, zoom, select and open the pop-up menu, the zoom increment and
// direction, and the key that restricts a move to one axis.
//
// Fields hold masks, never the codes of the settings store:
// modifiers Shift 0x2000000, Ctrl 0x4000000, Alt 0x8000000 and 0x20 for a held
// space bar (a binding of two keys is the OR of its two fields); buttons left
// 1, right 2, middle 4. The code setters convert the settings store's codes
// (keys 0 none, 1 Ctrl, 2 Alt, 3 Shift, 4 Space; buttons 0 left, 1 right,
// 2 middle, 3 left and right) into masks; the fields may also be written
// directly with masks.
class ViewControlSettings {
public:
    static constexpr int32_t kShiftMask = 0x2000000;
    static constexpr int32_t kCtrlMask = 0x4000000;
    static constexpr int32_t kAltMask = 0x8000000;
    static constexpr int32_t kSpaceMask = 0x20;
    static constexpr int32_t kLeftButton = 1;
    static constexpr int32_t kRightButton = 2;
    static constexpr int32_t kMiddleButton = 4;

    // Code conversions; an unknown code gives 0 (no key, no button).
    static int32_t KeyCodeToMask(int32_t code);
    static int32_t MouseCodeToMask(int32_t code);
    // The panning mouse reads code 3 as the left button alone.
    static int32_t PanningMouseCodeToMask(int32_t code);

    // Setters from settings-store codes.
    void SetPanningKey1(int32_t code) { m_panningKey1 = KeyCodeToMask(code); }
    void SetPanningKey2(int32_t code) { m_panningKey2 = KeyCodeToMask(code); }
    void SetPopupMenuKey1(int32_t code) { m_popupMenuKey1 = KeyCodeToMask(code); }
    void SetPopupMenuKey2(int32_t code) { m_popupMenuKey2 = KeyCodeToMask(code); }
    void SetRotationKey1(int32_t code) { m_rotationKey1 = KeyCodeToMask(code); }
    void SetRotationKey2(int32_t code) { m_rotationKey2 = KeyCodeToMask(code); }
    void SetSelectKey1(int32_t code) { m_selectKey1 = KeyCodeToMask(code); }
    void SetSelectKey2(int32_t code) { m_selectKey2 = KeyCodeToMask(code); }
    void SetMultiSelectKey1(int32_t code) { m_multiSelectKey1 = KeyCodeToMask(code); }
    void SetMultiSelectKey2(int32_t code) { m_multiSelectKey2 = KeyCodeToMask(code); }
    void SetZoomKey1(int32_t code) { m_zoomKey1 = KeyCodeToMask(code); }
    void SetZoomKey2(int32_t code) { m_zoomKey2 = KeyCodeToMask(code); }
    void SetZoomIncrement(float increment) { m_zoomIncrement = increment; }
    void SetZoomDirection(int32_t direction) { m_zoomDirection = direction; }
    void SetPanningMouse(int32_t code) { m_panningMouse = PanningMouseCodeToMask(code); }
    void SetPanningSubMouse(int32_t code) { m_panningSubMouse = MouseCodeToMask(code); }
    void SetPopupMenuMouse(int32_t code) { m_popupMenuMouse = MouseCodeToMask(code); }
    void SetRotationMouse(int32_t code) { m_rotationMouse = MouseCodeToMask(code); }
    void SetZoomMouse(int32_t code) { m_zoomMouse = MouseCodeToMask(code); }
    void SetSelectMouse(int32_t code) { m_selectMouse = MouseCodeToMask(code); }
    void SetAxisMovementKey(int32_t code) { m_axisMovementKey = KeyCodeToMask(code); }

    // Getters of the stored masks and values.
    int32_t GetPanningKey1() const { return m_panningKey1; }
    int32_t GetPanningKey2() const { return m_panningKey2; }
    int32_t GetPopupMenuKey1() const { return m_popupMenuKey1; }
    int32_t GetPopupMenuKey2() const { return m_popupMenuKey2; }
    int32_t GetRotationKey1() const { return m_rotationKey1; }
    int32_t GetRotationKey2() const { return m_rotationKey2; }
    int32_t GetSelectKey1() const { return m_selectKey1; }
    int32_t GetSelectKey2() const { return m_selectKey2; }
    int32_t GetMultiSelectKey1() const { return m_multiSelectKey1; }
    int32_t GetMultiSelectKey2() const { return m_multiSelectKey2; }
    int32_t GetZoomKey1() const { return m_zoomKey1; }
    int32_t GetZoomKey2() const { return m_zoomKey2; }
    float GetZoomIncrement() const { return m_zoomIncrement; }
    int32_t GetZoomDirection() const { return m_zoomDirection; }
    int32_t GetPanningMouse() const { return m_panningMouse; }
    int32_t GetPanningSubMouse() const { return m_panningSubMouse; }
    int32_t GetPopupMenuMouse() const { return m_popupMenuMouse; }
    int32_t GetRotationMouse() const { return m_rotationMouse; }
    int32_t GetZoomMouse() const { return m_zoomMouse; }
    int32_t GetSelectMouse() const { return m_selectMouse; }
    int32_t GetAxisMovementKey() const { return m_axisMovementKey; }

    // Masks (keys) and values, in the record's order.
    int32_t m_panningKey1 = 0;
    int32_t m_panningKey2 = 0;
    int32_t m_popupMenuKey1 = 0;
    int32_t m_popupMenuKey2 = 0;
    int32_t m_rotationKey1 = 0;
    int32_t m_rotationKey2 = 0;
    int32_t m_selectKey1 = 0;
    int32_t m_selectKey2 = 0;
    int32_t m_multiSelectKey1 = 0;
    int32_t m_multiSelectKey2 = 0;
    int32_t m_zoomKey1 = 0;
    int32_t m_zoomKey2 = 0;
    float m_zoomIncrement = 0.0f;
    int32_t m_zoomDirection = 0;
    int32_t m_panningMouse = 0;
    int32_t m_panningSubMouse = 0;
    int32_t m_popupMenuMouse = 0;
    int32_t m_rotationMouse = 0;
    int32_t m_zoomMouse = 0;
    int32_t m_selectMouse = 0;
    int32_t m_axisMovementKey = 0;
};

}  // namespace Tandrel
