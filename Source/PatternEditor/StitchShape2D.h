#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// The geometry of one topstitch (element type 28): a span on a shape
// outline and the strip built from it. Its owners rebuild the strip whenever
// the span, the stitch property or the shape's geometry changes.
class StitchShape2D : public Element {
public:
    StitchShape2D() { SetType(kElementTypeStitchShape2D); }
    StitchShape2D(const StitchShape2D& other) = default;
    StitchShape2D& operator=(const StitchShape2D&) = delete;
    ~StitchShape2D() override = default;

    // Rebuilds the path and strip; the base builds nothing.
    virtual void Rebuild() {}
};

}  // namespace Tandrel
