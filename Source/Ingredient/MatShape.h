#pragma once

#include "Ingredient/SceneObject.h"

namespace Tandrel {

// A render shape: the drawable meshes of a pattern, avatar part or prop,
// attached to a 3D node (element type 22).
class MatShape : public SceneObject {
public:
    MatShape()
    {
        SetType(kElementTypeMatShape);
        SetName(QStringLiteral("Shape"));
    }
};

}  // namespace Tandrel
