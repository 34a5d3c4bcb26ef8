#pragma once

#include "Ingredient/Transformer3D.h"

namespace Tandrel {

// A node of an avatar's skeleton. It is a plain 3D transform node that the
// avatar and skin code tell apart by its element type.
class Joint : public Transformer3D {
public:
    Joint();
    explicit Joint(const QString& name);
    ~Joint() override;
};

}  // namespace Tandrel
