#pragma once

namespace Tandrel {

// The core's side of the 2D pattern window. The window host derives from it.
class View2DBase {
public:
    View2DBase() = default;
    View2DBase(const View2DBase&) = delete;
    View2DBase& operator=(const View2DBase&) = delete;
    virtual ~View2DBase();

    // Repaints the whole 2D view; nothing in this base.
    virtual void RequestRedraw();
    // The mouse buttons held in the view now (1 left, 2 right, 4 middle,
    // or-ed); 0 in this base.
    virtual int GetHeldMouseButtons() const;
};

}  // namespace Tandrel
