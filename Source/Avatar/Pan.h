#pragma once

#include "Ingredient/Transformer3D.h"

namespace Tandrel {

// An arrangement board around a body part (element type 37).
class Pan : public Transformer3D {
public:
    Pan() { SetTypeAndName(kElementTypePan, QStringLiteral("Pan")); }

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

private:
    bool m_shown = true;
};

}  // namespace Tandrel
