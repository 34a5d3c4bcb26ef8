#pragma once

#include "Avatar/SkinBinding.h"
#include "Math/vec3.h"

namespace Tandrel {

class SkinController;

// One point of a measure on the skin: where it is, which way the skin faces
// there (drawing lifts the point along it) and what binds it to the skin.
class MeasurePoint {
public:
    MeasurePoint() = default;
    MeasurePoint(const MeasurePoint&) = default;
    MeasurePoint& operator=(const MeasurePoint&) = default;
    virtual ~MeasurePoint() = default;

    // Moves the point to the weighted corners of its triangle on the skin's
    // current positions. A point whose triangle the skin does not have (or
    // an unbound one, or a null skin) stays where it is; normal and binding
    // never change.
    void UpdatePosition(const SkinController* skin);

    vec3 position;
    vec3 normal;
    SkinBinding binding;
};

}  // namespace Tandrel
