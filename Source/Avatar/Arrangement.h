#pragma once

#include "Ingredient/Element.h"

namespace Tandrel {

// An arrangement point on a board (element type 38).
class Arrangement : public Element {
public:
    Arrangement()
    {
        SetType(kElementTypeArrangement);
        SetName(QStringLiteral("Arrangement"));
    }

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

private:
    bool m_shown = true;
};

}  // namespace Tandrel
