#pragma once

#include "Math/vec2.h"

#include <cstdint>

namespace Tandrel {

class SketchEditor;

// The 3D window's pointer in sketch mode, handed to the active sketch's
// tools: 23 free pen, 22 polyline pen (leaders of notes included), 17 paste
// and 24 the note box. Points are in the sketch's 2D world; viewY is the
// window y the zoom drag measures. Navigation and the popup button go
// through the editor's common handling first.
class SketchEditorPointer {
public:
    static void OnMousePress(SketchEditor& sketch, int32_t viewY, const vec2& point, int32_t& cursor,
                             bool doubleClick, const vec2& screenPoint);
    // True when the view must be redrawn.
    static bool OnMouseMove(SketchEditor& sketch, int32_t viewY, const vec2& point, const vec2& delta,
                            bool buttonHeld, int32_t& cursor);
    // The kind of context menu opened (2 the paste menu), 0 for none.
    static int32_t OnMouseRelease(SketchEditor& sketch, const vec2& point, const vec2& screenPoint);
    // The centre of the box around every clipboard stroke, which the paste
    // places at the pointer.
    static vec2 ClipboardCentre(const SketchEditor& sketch);
};

}  // namespace Tandrel
