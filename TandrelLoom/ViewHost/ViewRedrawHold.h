#pragma once

// While one lives, showing a selection in the object browser and the
// property page leaves the pattern and 3D windows alone: its owner knows
// which windows the change shows in and asks those itself. Main thread only.
class ViewRedrawHold {
public:
    ViewRedrawHold();
    ~ViewRedrawHold();
    ViewRedrawHold(const ViewRedrawHold&) = delete;
    ViewRedrawHold& operator=(const ViewRedrawHold&) = delete;

    static bool IsHeld();
};
